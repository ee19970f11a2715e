setGlobalVar('x')
