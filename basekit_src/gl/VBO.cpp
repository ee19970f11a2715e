/*
 * Keeps vertex positions and texture coordinates in GL buffers and draws them with one texture as
 * quads or triangles. initVBO must run with a current context before a VBO is built, because the
 * constructor makes buffers only when vboSupported is set. Drawing goes from draw through
 * drawArrays to drawRanges, which adds to a triangle counter shared by all VBOs and emptied by
 * takeTrianglesDrawn.
 */
#include "gl/VBO.h"

#include <GL/glew.h>
#include <GL/glx.h>

#include <cstring>
#include <iostream>

bool vboSupported = false;

bool isExtensionInList(const char* extensions, const char* name) {
  // A name with a space could match across two entries, and an empty one would keep the search
  // below from advancing.
  if (std::strchr(name, ' ') != nullptr || extensions == nullptr || *name == '\0') return false;
  const size_t length = std::strlen(name);
  for (const char* match = std::strstr(extensions, name); match != nullptr; match = std::strstr(match + length, name)) {
    // Only whole entries count: "GL_EXT_fog" inside "GL_EXT_fog_coord" is followed by an
    // underscore and is passed over. The character before the match is read only when the match is
    // not at the start of the list.
    bool starts = match == extensions || match[-1] == ' ';
    bool ends = match[length] == ' ' || match[length] == '\0';
    if (starts && ends) return true;
  }
  return false;
}

// Asked once when a buffer is made.
bool textureHasNoAlpha(uint32_t texture) {
  // The caller's binding is saved and put back, so the query leaves the texture state as it was.
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint alphaBits = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  return alphaBits == 0;
}

namespace {

template <typename Function>
void resolve(Function& entry, const char* name) {
  entry = reinterpret_cast<Function>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

}  // namespace

// The entry points are GLEW's own pointer variables, set here by name so
// that code written against GLEW's names calls them.
void initVBO() {
  vboSupported =
      isExtensionInList(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_ARB_vertex_buffer_object");
  if (!vboSupported) {
    std::cout << "!!! ERROR !!! vertex buffer objects are not supported, nothing will be displayed." << std::endl;
    return;
  }
  resolve(__glewGenBuffersARB, "glGenBuffersARB");
  resolve(__glewBindBufferARB, "glBindBufferARB");
  resolve(__glewBufferDataARB, "glBufferDataARB");
  resolve(__glewDeleteBuffersARB, "glDeleteBuffersARB");
}

EnabledVertexArrays::EnabledVertexArrays() {
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

// The arrays are switched off, not restored to an earlier state, so an enclosing scope that had
// them on loses them here.
EnabledVertexArrays::~EnabledVertexArrays() {
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

VBO::VBO(int32_t nbVertices_, uint32_t texture_, bool isQuads_, const float* positions, const float* texCoords)
    : nbVertices(nbVertices_), texture(texture_), isQuads(isQuads_) {
  // Without support the object keeps its description (the set's order can
  // be inspected) but owns no buffers and is never drawn.
  if (!vboSupported) return;
  const GLsizeiptrARB count = static_cast<GLsizeiptrARB>(nbVertices);
  glGenBuffersARB(1, &vertexBuffer);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vertexBuffer);
  // A position is three floats (12 bytes) and a texture coordinate two (8 bytes), so 100 vertices
  // take 1200 and 800 bytes. GL copies the data, and the caller's arrays need not outlive the
  // constructor.
  glBufferDataARB(GL_ARRAY_BUFFER_ARB, count * 12, positions, GL_STATIC_DRAW_ARB);
  glGenBuffersARB(1, &texCoordBuffer);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, texCoordBuffer);
  glBufferDataARB(GL_ARRAY_BUFFER_ARB, count * 8, texCoords, GL_STATIC_DRAW_ARB);
  // The texture must already have its picture, since its alpha size is read now and not asked
  // again.
  opaque = textureHasNoAlpha(texture);
  hasBuffers = true;
}

VBO::~VBO() {
  if (!hasBuffers || !vboSupported) return;
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vertexBuffer);
  glDeleteBuffersARB(1, &vertexBuffer);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, texCoordBuffer);
  glDeleteBuffersARB(1, &texCoordBuffer);
}

void VBO::draw() const {
  if (!hasBuffers || !vboSupported) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  drawArrays();
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

namespace {
int64_t trianglesDrawn = 0;
}  // namespace

int64_t VBO::takeTrianglesDrawn() {
  const int64_t drawn = trianglesDrawn;
  trianglesDrawn = 0;
  return drawn;
}

void VBO::drawArrays() const { drawRanges({VertexRange{0, nbVertices}}); }

// The vertex and texture coordinate arrays must already be enabled, by draw or by an
// EnabledVertexArrays in scope, which lets several VBOs be drawn under one switch.
void VBO::drawRanges(const std::vector<VertexRange>& ranges) const {
  if (!hasBuffers || !vboSupported || ranges.empty()) return;
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, vertexBuffer);
  // The pointer call takes the buffer bound at that moment, so each bind must directly precede its
  // own pointer. The null pointer means offset 0 in that buffer.
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, texCoordBuffer);
  glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
  glBindTexture(GL_TEXTURE_2D, texture);
  for (const VertexRange& range : ranges) {
    glDrawArrays(isQuads ? GL_QUADS : GL_TRIANGLES, range.first, range.count);
    // A quad counts as two triangles: 8 vertices give 8 / 4 * 2 = 4. Dividing first drops an
    // incomplete last quad, which GL does not draw either.
    trianglesDrawn += isQuads ? range.count / 4 * 2 : range.count / 3;
  }
}
