function lua_manage_0() end
