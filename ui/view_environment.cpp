// Defaults of the view environment.
#include "ui/view_environment.h"

#include <cstring>

#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"

namespace {


// The viewer palette's default bounds; the drawing area is 400 × 400.
constexpr int32_t kDefaultViewerWidth = 406, kDefaultViewerHeight = 419;

void SetColour(float* c, float r, float g, float b, float a) {
  c[0] = r, c[1] = g, c[2] = b, c[3] = a;
}

void SetIdentity(float* m) {
  std::memset(m, 0, 16 * sizeof(float));
  m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void SetDefaultLights(ViewEnvironment* env) {
  // Lights 0 to 3 shine from the four sides (directional), 4 to 7 from points
  // on the same axes (positional).
  static const float kAxis[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
  for (int i = 0; i < 8; i++) {
    bool positional = i >= 4;
    SetColour(env->lightAmbient[i], 0.05f, 0.05f, 0.05f, 1);
    float d = positional ? 0.7f : 0.3f;
    SetColour(env->lightDiffuse[i], d, d, d, i == 5 ? 0.7f : 1.0f);
    SetColour(env->lightSpecular[i], 0.5f, 0.5f, 0.5f, 1);
    SetColour(env->lightPosition[i], kAxis[i % 4][0], kAxis[i % 4][1], 0, positional ? 1.0f : 0.0f);
    env->lightConstantAttenuation[i] = positional ? 0.9f : 2.0f;
    env->lightLinearAttenuation[i] = positional ? 0.001f : 1.0f;
    env->lightQuadraticAttenuation[i] = positional ? 0.0f : 0.5f;
  }
}

}  // namespace

void SetViewArea(ViewEnvironment* env, int32_t width, int32_t height) {
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  if (width >= height) {
    env->aspectX = (float)width / (float)height;
    env->aspectY = 1.0f;
  } else {
    env->aspectX = 1.0f;
    env->aspectY = (float)height / (float)width;
  }
  env->viewportRect[0] = 0;
  env->viewportRect[1] = 0;
  env->viewportRect[2] = width;
  env->viewportRect[3] = height;
}

VLErr InitViewEnvironment(ViewEnvironment* env) {
  if (!env) return kMissingDataErr;
  std::memset(env, 0, sizeof *env);
  env->textureResolution = 256.0f;
  env->textureOn = 1;
  SetColour(env->backgroundColour, 0, 0, 0, 1);
  SetColour(env->ambientLight, 0.5f, 0.5f, 0.5f, 1);
  SetDefaultLights(env);
  SetViewArea(env, kDefaultViewerWidth - kViewerFrameWidth, kDefaultViewerHeight - kViewerFrameHeight);
  env->presetAngleX = -90.0f;
  SetIdentity(env->rotation);
  env->zoom = env->flatZoom = 1.0f;
  return kNoErr;
}

void ResetRotation() {
  if (gViewEnvironment) SetIdentity(gViewEnvironment->rotation);
}
