local x = {} .. 1
