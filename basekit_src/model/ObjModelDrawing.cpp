#include "model/ObjModel.h"

#include "gl/Image.h"
#include "gl/Sprite.h"

#include <GL/glew.h>

#include <iostream>

namespace {

// The parts of the model that take part in drawing; a model lacking one is
// drawn without it.
struct DrawnParts {
  bool normals;
  bool textureCoordinates;
  bool materials;
};

DrawnParts drawnPartsOf(const ObjModelData& model) {
  return {model.numnormals != 0, model.numtexcoords != 0, model.nummaterials != 0};
}

void warnAboutMissingParts(const DrawnParts& parts) {
  if (!parts.normals)
    std::cout << "glmDraw() warning: smooth render mode requested with no normals defined." << std::endl;
  if (!parts.textureCoordinates)
    std::cout << "glmDraw() warning: texture render mode requested with no texture coordinates defined." << std::endl;
  if (!parts.materials)
    std::cout << "glmDraw() warning: material render mode requested with no materials defined." << std::endl;
}

// What texture coordinates are multiplied by: the material's scale, or 1
// when the model has no materials.
struct TextureScale {
  float s = 1.0f;
  float t = 1.0f;
};

// Sets the GL material of the group and binds its texture (when it has one).
TextureScale applyGroupMaterial(const ObjModelData& model, const ObjGroup& group) {
  CHECK(group.material < model.nummaterials);
  const ObjMaterial* m = &model.materials[group.material];
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m->ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m->diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m->specular);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m->shininess);
  if (m->texture != nullptr) {
    CHECK(!m->texture->getImages().empty());
    glBindTexture(GL_TEXTURE_2D, m->texture->getImages().front()->getTexture());
  }
  return {m->textureScale[0], m->textureScale[1]};
}

// The normal, the texture coordinate and the vertex of one corner.
void emitCorner(const ObjModelData& model, const ObjTriangle& triangle, int corner, const DrawnParts& parts,
                const TextureScale& scale) {
  if (parts.normals) {
    CHECK(triangle.nindices[corner] <= model.numnormals);
    glNormal3fv(&model.normals[3 * size_t{triangle.nindices[corner]}]);
  }
  if (parts.textureCoordinates) {
    CHECK(triangle.tindices[corner] <= model.numtexcoords);
    const float* uv = &model.texcoords[2 * size_t{triangle.tindices[corner]}];
    glTexCoord2f(uv[0] * scale.s, uv[1] * scale.t);
  }
  glVertex3fv(modelVertex(model, triangle.vindices[corner]));
}

void drawGroupTriangles(const ObjModelData& model, const ObjGroup& group, const DrawnParts& parts,
                        const TextureScale& scale) {
  glBegin(GL_TRIANGLES);
  for (uint32_t t : group.triangles) {
    CHECK(t < model.numtriangles);
    const ObjTriangle& triangle = model.triangles[t];
    for (int corner = 0; corner < 3; ++corner) emitCorner(model, triangle, corner, parts, scale);
  }
  glEnd();
}

}  // namespace

void glmDraw(const ObjModelData& model) {
  const DrawnParts parts = drawnPartsOf(model);
  warnAboutMissingParts(parts);
  if (parts.materials) glDisable(GL_COLOR_MATERIAL);
  for (const ObjGroup& group : model.groups) {
    const TextureScale scale = parts.materials ? applyGroupMaterial(model, group) : TextureScale();
    drawGroupTriangles(model, group, parts, scale);
  }
}
