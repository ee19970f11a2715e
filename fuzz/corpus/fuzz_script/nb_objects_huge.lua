function lua_getNbObjects() return 1e12 end
