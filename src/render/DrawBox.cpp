/*
 * Builds the six faces of a box as a table of corners and sends them through immediate mode,
 * textured or as lines. Size, texture scale and viewing side only shape the table, so one loop
 * serves every case. The textured path sets no state but the texture binding and relies on the
 * caller for the rest.
 */
#include "render/DrawBox.h"

namespace {

struct BoxCorner {
  float x, y, z;
  float u, v;
};

struct BoxQuad {
  float normal[3];
  // Counter-clockwise as seen from the side the normal points to, which back face culling relies
  // on.
  BoxCorner corners[4];
};

}  // namespace

void drawBox(const GLuint* textures, bool inside, Float3 size, Float3 t) {
  const Float3 h = size * 0.5f;
  // With -1 the +y quad moves to the bottom but keeps its normal and winding, so its front now
  // faces into the box and survives culling.
  const float f = inside ? -1.f : 1.f;
  const float hx = h.x(), hy = h.y(), hz = h.z();
  const float tx = t.x(), ty = t.y(), tz = t.z();
  const BoxQuad quads[6] = {
      {{0, 1, 0}, {{-hx, f * hy, -hz, tx, tz}, {-hx, f * hy, hz, tx, 0}, {hx, f * hy, hz, 0, 0}, {hx, f * hy, -hz, 0, tz}}},
      {{0, -1, 0}, {{-hx, -f * hy, -hz, tx, tz}, {hx, -f * hy, -hz, 0, tz}, {hx, -f * hy, hz, 0, 0}, {-hx, -f * hy, hz, tx, 0}}},
      {{0, 0, 1}, {{-hx, -hy, f * hz, 0, ty}, {hx, -hy, f * hz, tx, ty}, {hx, hy, f * hz, tx, 0}, {-hx, hy, f * hz, 0, 0}}},
      {{0, 0, -1}, {{-hx, hy, -f * hz, tx, 0}, {hx, hy, -f * hz, 0, 0}, {hx, -hy, -f * hz, 0, ty}, {-hx, -hy, -f * hz, tx, ty}}},
      {{-1, 0, 0}, {{-f * hx, -hy, -hz, 0, ty}, {-f * hx, -hy, hz, tz, ty}, {-f * hx, hy, hz, tz, 0}, {-f * hx, hy, -hz, 0, 0}}},
      {{1, 0, 0}, {{f * hx, -hy, -hz, tz, ty}, {f * hx, hy, -hz, tz, 0}, {f * hx, hy, hz, 0, 0}, {f * hx, -hy, hz, 0, ty}}},
  };

  if (textures == nullptr) {
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDisable(GL_CULL_FACE);
  } else {
    // The loop only binds on a change from the previous face, so the first texture must be bound
    // here.
    glBindTexture(GL_TEXTURE_2D, textures[0]);
  }
  glBegin(GL_QUADS);
  for (int q = 0; q < 6; ++q) {
    // A texture change ends the batch: binding is not allowed inside one.
    if (textures != nullptr && q > 0 && textures[q] != textures[q - 1]) {
      glEnd();
      glBindTexture(GL_TEXTURE_2D, textures[q]);
      glBegin(GL_QUADS);
    }
    glNormal3fv(quads[q].normal);
    for (const BoxCorner& c : quads[q].corners) {
      glTexCoord2f(c.u, c.v);
      glVertex3f(c.x, c.y, c.z);
    }
  }
  glEnd();
  if (textures == nullptr) {
    glEnable(GL_TEXTURE_2D);
    glPolygonMode(GL_BACK, GL_LINE);
    glPolygonMode(GL_FRONT, GL_FILL);
    glEnable(GL_CULL_FACE);
  }
}
