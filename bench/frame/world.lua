-- Frame benchmark script: holds the camera still over the benchmark
-- landscape, then flies it across, and logs what draw3DWorld returns every
-- frame:
--   lua print: camera X Y Z ANGLEX ANGLEY DISTANCE   (once, the still view)
--   lua print: warm T / still T / move T             (one per frame, in us)
-- then quits. run_frame_bench may define the frame counts before this file.

WARM_FRAMES = WARM_FRAMES or 10
STILL_FRAMES = STILL_FRAMES or 150
MOVE_FRAMES = MOVE_FRAMES or 300

-- The player stands (no gravity: movement type none) above the middle of
-- the 20 x 20 region landscape; the camera looks along +x and down.
local START_X, START_Y, START_Z = 1600, 300, 3200
local MOVE_STEP = 10 -- world units per frame along +x while moving
local ANGLE_X, ANGLE_Y, DISTANCE = -20, -90, 30

local frame = 0

function lua_onInitGame()
  setFogColor(176, 204, 232)
  setWaterEnable(1)
  setPlayerMovementNone()
  print("camera " .. START_X .. " " .. START_Y .. " " .. START_Z .. " " ..
        ANGLE_X .. " " .. ANGLE_Y .. " " .. DISTANCE)
end

function lua_onUninitGame()
end

function lua_getNbObjects()
  return 0
end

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
  setPlayerPosition(START_X + moved * MOVE_STEP, START_Y, START_Z)
  setCameraAngleAndDistance(ANGLE_X, ANGLE_Y, DISTANCE)
  clearBackground()
  local micros = draw3DWorld()
  draw2DWorld()
  print(name .. " " .. micros)
  if frame >= WARM_FRAMES + STILL_FRAMES + MOVE_FRAMES then
    quitGame()
  end
end
