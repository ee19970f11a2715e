/*
 * Sets up perspective, camera, fog and lights for fixed-function GL. The free functions turn
 * angles, distances and ranges into plain numbers without touching GL, and the Scene3D methods
 * pass these on to GL or the camera. apply() rebuilds the render state and both matrices from the
 * public fields, so a changed field shows only after the next apply(). placeAround() makes that
 * call itself, mouseLook() and smoothLookAt() do not, and setFog() acts on GL at once.
 */
#include "gl/Scene3D.h"

#include "gl/DeviceManager.h"

#include <GL/glew.h>
#include <GL/glu.h>

namespace {

// Brings a turning difference into -180..180 (one step each way).
float wrapDifference(float d) {
  // 350 becomes -10, but 800 only becomes 440, so the two angles must not lie more than 540 apart.
  if (d > 180.f) d -= 360.f;
  if (d < -180.f) d += 360.f;
  return d;
}

}  // namespace

// Returns the target angles plus the part of each difference left after this frame. From angleX 90
// towards pitch 0 with a period of 50000, o is 0.5 and the result is 45; from 100000 up the target
// is reached at once. Roll is treated as starting from 0.
Float3 smoothLookAtTarget(float angleX, float angleY, float pitch, float yaw, float roll,
                          int64_t framePeriodMicros) {
  float f = wrapDifference(angleX - pitch);
  float g = wrapDifference(angleY - yaw);
  float h = wrapDifference(0.f - roll);
  float o = static_cast<float>(framePeriodMicros) / 100000.f;
  if (o > 1.f) o = 1.f;
  return Float3(pitch + (f - f * o), yaw + (g - g * o), roll + (h - h * o));
}

Float3 positionAround(Float3 target, float distance, float angleX, float angleY) {
  float theta = angleX * DEGREES_TO_RADIANS + HALF_PI;
  float phi = HALF_PI - angleY * DEGREES_TO_RADIANS;
  return target + sphericalToCartesian(distance, theta, phi);
}

FogParameters fogParameters(Color4 color, float distance) {
  FogParameters fog;
  // Fog begins at three quarters of the distance: 150 gives 112.5 to 150.
  fog.start = distance * 3.f * 0.25f;
  fog.end = distance;
  // 255 gives 255/256, not 1.
  const float scale = 1.f / 256.f;
  fog.color[0] = color.r * scale;
  fog.color[1] = color.g * scale;
  fog.color[2] = color.b * scale;
  fog.color[3] = color.a * scale;
  return fog;
}

LightAttenuation lightAttenuation(float range) {
  // GL divides a positional light by constant + linear * d + quadratic * d * d, so with range 10 a
  // point 10 away gets about half, 1 / 2.005. A range of 0 or less means no falloff.
  if (range > 0.f) return LightAttenuation{1.f, 1.f / range, 0.00005f};
  return LightAttenuation{1.f, 0.f, 0.f};
}

void Scene3D::apply() {
  if (lightingEnabled)
    glEnable(GL_LIGHTING);
  else
    glDisable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glCullFace(GL_BACK);
  glEnable(GL_TEXTURE_2D);
  glPolygonMode(GL_BACK, GL_LINE);
  glPolygonMode(GL_FRONT, GL_FILL);
  glEnable(GL_CULL_FACE);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fieldOfView, aspectRatio, 0.1, farPlane);

  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The view matrix is the inverse of the camera's placement. For a unit quaternion the conjugate
  // is the inverse rotation, and it must be multiplied in before the negated translation.
  Quaternion conjugate{-camera.orientation.x, -camera.orientation.y, -camera.orientation.z,
                       camera.orientation.w};
  float rotation[16];
  quaternionToMatrix(conjugate, rotation);
  glMultMatrixf(rotation);
  glTranslatef(-camera.position.x(), -camera.position.y(), -camera.position.z());
  // Read back while the modelview matrix holds the view alone, before model transforms are stacked
  // on it.
  glGetFloatv(GL_MODELVIEW_MATRIX, viewMatrix);

  const float diffuse[4] = {0.8f, 0.8f, 0.8f, 0.8f};
  const float specular[4] = {1.f, 1.f, 1.f, 1.f};
  const float ambient[4] = {0.5f, 0.5f, 0.5f, 1.f};
  for (int i = 0; i < NB_LIGHTS; ++i) {
    if (!lightEnabled[i]) continue;
    GLenum light = GL_LIGHT0 + i;
    LightAttenuation attenuation = lightAttenuation(lightRange[i]);
    glLightf(light, GL_CONSTANT_ATTENUATION, attenuation.constant);
    glLightf(light, GL_LINEAR_ATTENUATION, attenuation.linear);
    glLightf(light, GL_QUADRATIC_ATTENUATION, attenuation.quadratic);
    glLightfv(light, GL_DIFFUSE, diffuse);
    glLightfv(light, GL_SPECULAR, specular);
    glLightfv(light, GL_AMBIENT, ambient);
  }
  // GL transforms a light position by the modelview matrix current at this call, so it must follow
  // the camera setup for the positions to count as world coordinates.
  for (int i = 0; i < NB_LIGHTS; ++i)
    if (lightEnabled[i]) glLightfv(GL_LIGHT0 + i, GL_POSITION, lightPositions[i]);
}

void Scene3D::setFog(Color4 color, float distance) {
  fogDistance = distance;
  FogParameters fog = fogParameters(color, distance);
  glEnable(GL_FOG);
  glHint(GL_FOG_HINT, GL_NICEST);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_START, fog.start);
  glFogf(GL_FOG_END, fog.end);
  glFogf(GL_FOG_DENSITY, 0.35f);
  glFogfv(GL_FOG_COLOR, fog.color);
}

void Scene3D::mouseLook(Int2 position, bool rotate) {
  if (rotate) {
    camera.rotateX(static_cast<float>(lastMousePosition.y() - position.y()));
    camera.rotateY(static_cast<float>(lastMousePosition.x() - position.x()));
  }
  // Stored even when not rotating, so that the next rotation does not jump by the distance moved
  // in between.
  lastMousePosition = position;
}

void Scene3D::smoothLookAt(float pitch, float yaw, float roll) {
  camera.setRotation(
      smoothLookAtTarget(camera.angleX, camera.angleY, pitch, yaw, roll, deviceManager->framePeriod));
}

void Scene3D::placeAround(Float3 target, float distance) {
  camera.position = positionAround(target, distance, camera.angleX, camera.angleY);
  apply();
}
