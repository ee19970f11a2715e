local t = {}
for i = 1, 1000 do t[i] = {i, tostring} end
print(#t)
