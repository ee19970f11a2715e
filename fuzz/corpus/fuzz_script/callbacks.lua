-- a small game
local count = 0
function lua_onInitGame()
  setGlobalVar("level", 1)
  setGlobalVar(7, 2.75)
  print(getGlobalVar("level"))
  print(addToGlobalVar("level", -3))
  setFogColor(10, 20.5, 255)
  setWaterEnable(0)
end
function lua_loop()
  count = count + 1
  if getTime() < 0 then quitGame() end
  print("frame " .. count)
end
function lua_getNbObjects() return 2.5 end
