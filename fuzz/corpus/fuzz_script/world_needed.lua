print(isCollidingPoint(1, 2, 3))
