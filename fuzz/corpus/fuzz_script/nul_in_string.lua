setGlobalVar('a\0b', 3)
print(getGlobalVar('a\0b'))
