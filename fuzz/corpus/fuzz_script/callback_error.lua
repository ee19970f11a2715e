function lua_loop() local t = nil; t() end
