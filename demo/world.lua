-- Coin Island: the game script of the demo world.
--
-- The engine calls these functions of this file:
--   lua_onInitGame / lua_onUninitGame   once at the start and at the end
--   lua_loop                            once per frame; it draws the frame
--   lua_getNbObjects                    the number of script object types
--   lua_load_N, lua_manage_N, lua_draw_N, lua_unload_N
--                                       for the script objects of type N
--                                       placed in world.dat
-- Besides the engine's functions, Lua's safe standard functions exist
-- (pairs, tostring, math, string, table; see docs/scripting.md).

-- Script object types placed in the world.
local COIN = 0      -- a coin that spins and bobs; walk into it to collect it
local BEACON = 1    -- a large spinning coin that hovers above the island

local SAVE_FILE = "coin_island.sav"
local PICKUP_DISTANCE = 14
local GONE_DEPTH = -5000   -- collected coins are moved far below the world

-- Sky-blue fog: distant cubes fade into the sky box.
local FOG = { 176, 204, 232 }

local title = nil           -- full-screen help picture, shown until Enter
local showTitle = true
local coinModel = nil
local pickupSound = nil
local message = ""
local messageUntil = 0
local keyWasDown = {}       -- for key presses: true while the key was held

-- A triangle wave between -1 and 1 with the given period in milliseconds
-- (math.sin would do too; this reads just as well on screen).
local function wave(periodMs)
  local t = getTime() % periodMs
  local half = periodMs / 2
  if t < half then
    return t / half * 2 - 1
  end
  return 1 - (t - half) / half * 2
end

-- True once when the key goes down.
local function pressed(key)
  local down = getKey(key) == 1
  local before = keyWasDown[key]
  keyWasDown[key] = down
  return down and not before
end

local function say(text)
  message = text
  messageUntil = getTime() + 2500
end

function lua_onInitGame()
  setFogColor(FOG[1], FOG[2], FOG[3])
  setWaterEnable(1)
  title = load2DSprite("title.png")
  pickupSound = loadSound("sound/pickup.wav")
  setGlobalVar("coins", 0)
  setGlobalVar("coinsTotal", 0)
  setCameraAngleAndDistance(-15, 0, 40)
end

function lua_onUninitGame()
  -- Every sprite and textured model must be given back before the end.
  unload2DSprite(title)
  if coinModel ~= nil then
    unload3DModel(coinModel)
    coinModel = nil
  end
end

function lua_getNbObjects()
  return 2
end

-- Coins ---------------------------------------------------------------------

function lua_load_0()
  if coinModel == nil then
    coinModel = load3DModel("models/coin.obj")
  end
end

function lua_manage_0()
  -- Local variable 2 marks a coin as counted in the total.
  if getObjectLocalVariable2() == 0 then
    setObjectLocalVariable2(1)
    addToGlobalVar("coinsTotal", 1)
  end
  if getDistanceToPlayer() < PICKUP_DISTANCE then
    local x, y, z = getCurrentObjectPosition()
    setCurrentObjectPosition(x, y + GONE_DEPTH, z)
    local coins = addToGlobalVar("coins", 1)
    playSound(pickupSound)
    print("coin " .. coins)
    if coins == getGlobalVar("coinsTotal") then
      say("You found every coin!")
    else
      say("Coin " .. coins .. " of " .. getGlobalVar("coinsTotal"))
    end
  end
end

function lua_draw_0()
  -- Drawn relative to the object's position.
  move3DPosition(0, 6 + 1.5 * wave(2000), 0)
  rotatePosition(0, getTime() % 3600 / 10, 0)
  draw3DModel(coinModel)
end

function lua_unload_0()
  -- The beacon uses the same model: keep it while either type is loaded.
end

-- The beacon ----------------------------------------------------------------

function lua_load_1()
  if coinModel == nil then
    coinModel = load3DModel("models/coin.obj")
  end
end

function lua_manage_1() end

function lua_draw_1()
  move3DPosition(0, 40 + 6 * wave(6000), 0)
  rotatePosition(0, getTime() % 7200 / 20, 0)
  draw3DModel(coinModel)
  move3DPosition(0, 0, 0.5)
  draw3DModel(coinModel)
end

function lua_unload_1() end

-- The frame -----------------------------------------------------------------

local function drawShadowedText(text, x, y)
  setColor(0, 0, 0, 170)
  drawText(text, x + 1, y + 1)
  setColor(255, 255, 255, 255)
  drawText(text, x, y)
end

local function drawHud()
  local width, height = getWindowSize()
  drawShadowedText("Coins: " .. getGlobalVar("coins") .. " / " .. getGlobalVar("coinsTotal"), 12, 10)
  drawShadowedText("K save   L load   H help   Esc menu", 12, height - 34)
  if getTime() < messageUntil then
    drawShadowedText(message, width / 2 - 120, height / 2 - 80)
  end
end

local function handleKeys()
  if pressed("k") then
    print("saving")
    saveGame(SAVE_FILE)
    say("Game saved")
  end
  if pressed("l") then
    loadGame(SAVE_FILE)
    say("Game loaded")
  end
  if pressed("h") then
    showTitle = true
  end
end

function lua_loop()
  if showTitle then
    -- The help picture hides the world and holds the player still.
    drawSpriteFullscreenStretched(title)
    draw2DWorld()
    if getKey("\r") == 1 then
      showTitle = false
    end
    return
  end
  -- In the world editor the keys and the screen belong to the editor.
  local editing = isEditorMode() == 1
  if not editing then
    handleKeys()
  end
  clearBackground()
  draw3DWorld()
  draw2DWorld()
  if not editing then
    drawHud()
  end
end
