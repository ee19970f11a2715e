function lua_getNbObjects() return 'two' end
