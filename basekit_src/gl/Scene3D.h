#pragma once

#include "core/BasicVector.h"
#include "core/Color.h"
#include "gl/Camera.h"

#include <cstdint>

constexpr int NB_LIGHTS = 8;

// Camera turning target for smoothLookAt after one frame of the given period.
Float3 smoothLookAtTarget(float angleX, float angleY, float pitch, float yaw, float roll,
                          int64_t framePeriodMicros);

// The camera position placeAround puts at distance from target.
Float3 positionAround(Float3 target, float distance, float angleX, float angleY);

struct FogParameters {
  float start;
  float end;
  float color[4];
};
FogParameters fogParameters(Color4 color, float distance);

struct LightAttenuation {
  float constant;
  float linear;
  float quadratic;
};
LightAttenuation lightAttenuation(float range);

// The process-wide 3D drawing context: perspective, camera, lights, fog.
class Scene3D {
 public:
  void apply();
  void setFog(Color4 color, float distance);
  void mouseLook(Int2 position, bool rotate);
  void smoothLookAt(float pitch, float yaw, float roll);
  void placeAround(Float3 target, float distance);

  float fieldOfView = 110.f;
  bool lightingEnabled = false;
  Int2 lastMousePosition;
  float aspectRatio = 4.f / 3.f;
  float viewMatrix[16] = {};
  float lightPositions[NB_LIGHTS][4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},
                                        {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
  bool lightEnabled[NB_LIGHTS] = {};
  float lightRange[NB_LIGHTS] = {1, 1, 1, 1, 1, 1, 1, 1};
  float farPlane = 10000.f;
  Camera camera;
  float fogDistance = 150.f;
};
