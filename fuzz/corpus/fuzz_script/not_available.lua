load3DModel('a.obj')
