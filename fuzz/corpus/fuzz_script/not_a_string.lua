getGlobalVar({})
