function lua_load_1() setGlobalVar("loaded", 1) end
function lua_manage_1()
  local x, y, z = getCurrentObjectPosition()
  setObjectLocalVariable1(x + getObjectLocalVariable1())
  setObjectLocalVariable2(getDistanceToPlayer())
  print(getObjectLocalVariable2())
end
function lua_unload_1() aable1(x + getObjectLocalVariable1())
  setObjectd_2() end
function lua_manage_4() setModelAnimationSpeed(nil, 0) end
