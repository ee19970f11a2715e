setFogColor(256, 0, 0)
