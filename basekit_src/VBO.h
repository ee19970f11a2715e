#pragma once

#include <cstdint>

// Vertex buffer support: decided once, right after the GL context exists.
extern bool vboSupported;

// True when `name` is a whole blank-separated entry of `extensions`
// (a name containing a blank never is).
bool isExtensionInList(const char* extensions, const char* name);

void initVBO();

// One pair of static buffers (positions, texture coordinates) drawn with one
// texture as quads or triangles. Without buffer support it holds no buffers
// and draws nothing.
class VBO {
 public:
  // positions: nbVertices * 3 floats; texCoords: nbVertices * 2 floats.
  VBO(int32_t nbVertices, uint32_t texture, bool isQuads, const float* positions,
      const float* texCoords);
  ~VBO();
  VBO(const VBO&) = delete;
  VBO& operator=(const VBO&) = delete;

  void draw() const;

  int32_t getNbVertices() const { return nbVertices; }
  uint32_t getTexture() const { return texture; }
  bool getIsQuads() const { return isQuads; }

 private:
  uint32_t vertexBuffer = 0;
  uint32_t texCoordBuffer = 0;
  int32_t nbVertices = 0;
  uint32_t texture = 0;
  bool isQuads = true;
  // The buffers exist only when they were made with support present.
  bool hasBuffers = false;
};
