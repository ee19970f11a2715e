#pragma once

#include <cstdint>
#include <vector>

// Vertex buffer support: decided once, right after the GL context exists.
extern bool vboSupported;

// True when `name` is a whole blank-separated entry of `extensions`
// (a name containing a blank never is).
bool isExtensionInList(const char* extensions, const char* name);

void initVBO();

// Of the texture's base level; the binding of the current texture is kept.
bool textureHasNoAlpha(uint32_t texture);

// Consecutive vertices of one buffer object.
struct VertexRange {
  int32_t first = 0;
  int32_t count = 0;
};

// The vertex and texture coordinate arrays enabled for a scope of
// VBO::drawArrays calls.
class EnabledVertexArrays {
 public:
  EnabledVertexArrays();
  ~EnabledVertexArrays();
  EnabledVertexArrays(const EnabledVertexArrays&) = delete;
  EnabledVertexArrays& operator=(const EnabledVertexArrays&) = delete;
};

// One pair of static buffers (positions, texture coordinates) drawn with one
// texture as quads or triangles. Without buffer support it holds no buffers
// and draws nothing.
class VBO {
 public:
  // positions: nbVertices * 3 floats; texCoords: nbVertices * 2 floats.
  VBO(int32_t nbVertices, uint32_t texture, bool isQuads, const float* positions, const float* texCoords);
  ~VBO();
  VBO(const VBO&) = delete;
  VBO& operator=(const VBO&) = delete;

  // Enables the vertex and texture coordinate arrays, draws, disables them.
  void draw() const;
  // Draws with both arrays already enabled (a pass over many buffers).
  void drawArrays() const;
  // The same for the ranges, in order, binding the buffers once; nothing
  // when there is none.
  void drawRanges(const std::vector<VertexRange>& ranges) const;

  int32_t getNbVertices() const { return nbVertices; }
  // Triangles drawn by every buffer since the last call (a quad counts two).
  static int64_t takeTrianglesDrawn();
  // True when the texture has no alpha: drawn with a colour of full alpha,
  // its fragments pass the alpha test and replace what they blend over, so
  // the test and blending can be off for it without changing a pixel.
  bool isOpaque() const { return opaque; }
  uint32_t getTexture() const { return texture; }
  bool getIsQuads() const { return isQuads; }

 private:
  uint32_t vertexBuffer = 0;
  uint32_t texCoordBuffer = 0;
  int32_t nbVertices = 0;
  uint32_t texture = 0;
  bool isQuads = true;
  bool opaque = false;
  // The buffers exist only when they were made with support present.
  bool hasBuffers = false;
};
