function lua_loop(
  print('x'
end
