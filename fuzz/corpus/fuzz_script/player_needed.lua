function lua_onInitGame() setPlayerMovementFly() end
