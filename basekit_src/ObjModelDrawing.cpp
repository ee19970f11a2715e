/*
 * Draws an OBJ model in OpenGL immediate mode, group by group. Counts in the model decide once, up
 * front, whether normals, texture coordinates and materials are used; a missing kind gives a
 * warning on standard output at each call and is then left out. For each group the material state
 * is set first, then its triangles are sent corner by corner, with indices checked before the
 * arrays are read.
 */
#include "ObjModel.h"

#include "Image.h"
#include "Sprite.h"

#include <GL/glew.h>

#include <iostream>

void glmDraw(const ObjModelData& model) {
  const bool smooth = model.numnormals != 0;
  const bool texture = model.numtexcoords != 0;
  const bool material = model.nummaterials != 0;
  if (!smooth) std::cout << "glmDraw() warning: smooth render mode requested with no normals defined." << std::endl;
  if (!texture)
    std::cout << "glmDraw() warning: texture render mode requested with no texture coordinates defined." << std::endl;
  if (!material)
    std::cout << "glmDraw() warning: material render mode requested with no materials defined." << std::endl;
  // With colour material enabled, the current glColor would override material colours set by
  // glMaterialfv.
  if (material) glDisable(GL_COLOR_MATERIAL);

  for (const ObjGroup& group : model.groups) {
    // Stays null when the model has no materials; the texture scale below then falls back to 1.
    const ObjMaterial* m = nullptr;
    if (material) {
      CHECK(group.material < model.nummaterials);
      m = &model.materials[group.material];
      glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m->ambient);
      glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m->diffuse);
      glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m->specular);
      glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m->shininess);
      if (m->texture != nullptr) {
        CHECK(!m->texture->getImages().empty());
        // Texture binding is not allowed between glBegin and glEnd, so it happens before the
        // triangles start. Only the first image of the sprite is used.
        glBindTexture(GL_TEXTURE_2D, m->texture->getImages().front()->getTexture());
      }
    }
    glBegin(GL_TRIANGLES);
    for (uint32_t t : group.triangles) {
      CHECK(t < model.numtriangles);
      const ObjTriangle& triangle = model.triangles[t];
      for (int corner = 0; corner < 3; ++corner) {
        if (smooth) {
          // The index may equal numnormals, so the array needs numnormals + 1 triples: index 2
          // reads floats 6 to 8.
          CHECK(triangle.nindices[corner] <= model.numnormals);
          glNormal3fv(&model.normals[3 * size_t{triangle.nindices[corner]}]);
        }
        if (texture) {
          // Same bound as for normals, with two floats per entry: index 2 reads floats 4 and 5.
          CHECK(triangle.tindices[corner] <= model.numtexcoords);
          const float* uv = &model.texcoords[2 * size_t{triangle.tindices[corner]}];
          const float s = m != nullptr ? m->textureScale[0] : 1.0f;
          const float tScale = m != nullptr ? m->textureScale[1] : 1.0f;
          glTexCoord2f(uv[0] * s, uv[1] * tScale);
        }
        // The vertex comes last because glVertex emits the corner with the normal and texture
        // coordinate current at that moment.
        glVertex3fv(modelVertex(model, triangle.vindices[corner]));
      }
    }
    glEnd();
  }
}
