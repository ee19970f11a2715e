#pragma once

#include "core/BasicVector.h"

#include <GL/glew.h>

// Six quads of a box centred at the current modelview origin, in immediate
// mode. `textures` holds six texture names (quad order: +y, -y, +z, -z, -x,
// +x) or is null for a wire box: texturing off, both faces as lines, no
// culling, restored afterwards to texturing on, back faces as lines, front
// faces filled, culling on. `inside` moves each quad to the opposite side so
// that the textures are seen from within.
void drawBox(const GLuint* textures, bool inside, Float3 size, Float3 textureScale);
