draw2DSprite(nil, 1, 2)
playSound(5)
