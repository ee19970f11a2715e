-- The game script of the demo world.
--
-- The engine calls four functions of this file: lua_onInitGame once at the
-- start, lua_loop once per frame (it draws the frame), lua_getNbObjects
-- whenever it needs the number of script object types, and
-- lua_onUninitGame once at the end. No standard library is opened: only the
-- engine's own functions (drawText, setColor, print, ...) are available.

-- A hazy sky blue: the fog fades distant cubes into the sky box.
local FOG_RED, FOG_GREEN, FOG_BLUE = 176, 204, 232

local frameCount = 0

function lua_onInitGame()
  print("demo world started")
  setFogColor(FOG_RED, FOG_GREEN, FOG_BLUE)
  setWaterEnable(1)
end

function lua_onUninitGame()
  print("demo world stopped")
end

function lua_getNbObjects()
  return 0
end

-- A small text overlay with a dark shadow so it reads on bright skies.
local function drawOverlay()
  local width, height = getWindowSize()
  setColor(0, 0, 0, 160)
  drawText("Cube world demo", 11, 11)
  setColor(255, 255, 255, 255)
  drawText("Cube world demo", 10, 10)
  setColor(230, 230, 230, 255)
  drawText("Esc: menu", 10, height - 30)
  setColor(255, 255, 255, 255)
end

function lua_loop()
  frameCount = frameCount + 1
  clearBackground()
  draw3DWorld()
  draw2DWorld()
  drawOverlay()
end
