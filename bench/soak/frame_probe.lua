
-- Soak probe, appended to the demo game's script by bench/soak/soak.py.
-- Logs the time between two calls of lua_loop, taken with the engine's
-- millisecond clock before the game's own frame code runs, so the period is
-- the whole frame as the user sees it (the engine's own period stops at
-- 200 ms):
--   lua print: soak frame T P     T = getTime() now, P = ms since the last call
local soakGameLoop = lua_loop
local soakLastTime = nil

function lua_loop()
  local now = getTime()
  if soakLastTime ~= nil then
    print("soak frame " .. now .. " " .. (now - soakLastTime))
  end
  soakLastTime = now
  return soakGameLoop()
end
