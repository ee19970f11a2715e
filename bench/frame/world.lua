-- Frame benchmark script: holds the camera still over a landscape, then
-- flies it across, and logs what draw3DWorld returns every frame:
--   lua print: camera X Y Z ANGLEX ANGLEY DISTANCE   (once, the still view)
--   lua print: warm T / still T / move T             (one per frame, in us)
-- then quits. run_frame_bench may define the frame counts and the view
-- before this file.

WARM_FRAMES = WARM_FRAMES or 10
STILL_FRAMES = STILL_FRAMES or 150
MOVE_FRAMES = MOVE_FRAMES or 300

-- By default the player stands (no gravity: movement type none) above the
-- middle of the 20 x 20 region benchmark landscape; the camera looks along
-- +x and down. With ON_GROUND set the player stands on the ground below
-- START_Y wherever it is, also while moving.
START_X = START_X or 1600
START_Y = START_Y or 300
START_Z = START_Z or 3200
MOVE_STEP = MOVE_STEP or 10 -- world units per frame along +x while moving
ANGLE_X = ANGLE_X or -20
ANGLE_Y = ANGLE_Y or -90
DISTANCE = DISTANCE or 30

-- The first height below START_Y, in steps of one cube, whose point lies
-- in solid ground: the feet stand on the top of that cube.
local function groundHeight(x, z)
  local y = START_Y
  while y > -2000 and isCollidingPoint(x, y - 1, z) == 0 do
    y = y - 10
  end
  return y
end

local function playerHeight(x, z)
  if ON_GROUND then
    return groundHeight(x, z)
  end
  return START_Y
end

local frame = 0
local coinModel = nil

function lua_onInitGame()
  setFogColor(176, 204, 232)
  setWaterEnable(1)
  setPlayerMovementNone()
  print("camera " .. START_X .. " " .. playerHeight(START_X, START_Z) .. " " .. START_Z .. " " ..
        ANGLE_X .. " " .. ANGLE_Y .. " " .. DISTANCE)
end

function lua_onUninitGame()
  if coinModel ~= nil then
    unload3DModel(coinModel)
    coinModel = nil
  end
end

-- The demo world's coins and beacon (script object types 0 and 1), when
-- COIN_OBJECTS is set, drawn still: nothing is picked up, nothing moves.

function lua_getNbObjects()
  if COIN_OBJECTS then
    return 2
  end
  return 0
end

local function loadCoin()
  if coinModel == nil then
    coinModel = load3DModel("models/coin.obj")
  end
end

local function drawCoin()
  move3DPosition(0, 6, 0)
  draw3DModel(coinModel)
end

lua_load_0, lua_load_1 = loadCoin, loadCoin
lua_draw_0, lua_draw_1 = drawCoin, drawCoin
function lua_manage_0() end
function lua_manage_1() end
function lua_unload_0() end
function lua_unload_1() end

local function phase()
  if frame <= WARM_FRAMES then
    return "warm", 0
  elseif frame <= WARM_FRAMES + STILL_FRAMES then
    return "still", 0
  end
  return "move", frame - WARM_FRAMES - STILL_FRAMES
end

function lua_loop()
  frame = frame + 1
  local name, moved = phase()
  local x = START_X + moved * MOVE_STEP
  setPlayerPosition(x, playerHeight(x, START_Z), START_Z)
  setCameraAngleAndDistance(ANGLE_X, ANGLE_Y, DISTANCE)
  clearBackground()
  local micros = draw3DWorld()
  draw2DWorld()
  print(name .. " " .. micros)
  if frame >= WARM_FRAMES + STILL_FRAMES + MOVE_FRAMES then
    quitGame()
  end
end
