// Defaults of the view environment and its GL side: the state of a new
// context, the material, the three cameras, the accumulated rotation and the
// orientation presets.
#include "ui/view_environment.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "host/platform/platform.h"
#include "model/model_records.h"
#include "render/colour_table.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"
#include "ui/view_object.h"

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

void LoadFrustum(const ViewFrustum& f) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(f.left, f.right, f.bottom, f.top, f.zNear, f.zFar);
}

// The folded frame's size; the layout's when none was measured.
double FoldedSize(const ViewEnvironment* env) {
  return env->foldedSize > 0.0f ? env->foldedSize : env->modelSize;
}

// Eye distance and pan for a frame of size d; a positive panY moves the model down.
void LoadEyeAndPan(float zoom, float panX, float panY, double d) {
  const ViewEnvironment* env = gViewEnvironment;
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslated(0.0, 0.0, -3.5 * d);
  glTranslated(0.625 * env->aspectX * d * panX * zoom, -0.625 * env->aspectY * d * panY * zoom, 0.0);
}

// The folded carton turns about the centre of its frame; the fixed quarter
// turn about X stands the document plane upright before the accumulated
// rotation.
void LoadModelView() {
  const ViewEnvironment* env = gViewEnvironment;
  LoadEyeAndPan(env->zoom, env->panX, env->panY, FoldedSize(env));
  glMultMatrixf(env->rotation);
  glRotated(90.0, 1.0, 0.0, 0.0);
  glTranslated(-env->foldedCentreX, -env->foldedCentreY, -env->foldedCentreZ);
}

// Column-major 4 × 4 products and the turn about one axis, as glRotate makes it.
void Multiply(const double* a, const double* b, double* out) {
  double r[16];
  for (int col = 0; col < 4; col++)
    for (int row = 0; row < 4; row++) {
      double sum = 0.0;
      for (int k = 0; k < 4; k++) sum += a[k * 4 + row] * b[col * 4 + k];
      r[col * 4 + row] = sum;
    }
  std::memcpy(out, r, sizeof r);
}

void AxisRotation(double degrees, int axis, double* m) {
  double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  for (int i = 0; i < 16; i++) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
  int i = (axis + 1) % 3, j = (axis + 2) % 3;  // the plane the turn moves
  m[i * 4 + i] = c;
  m[j * 4 + j] = c;
  m[i * 4 + j] = s;
  m[j * 4 + i] = -s;
}

}  // namespace

ViewFrustum CameraFrustum(float zoom, double size) {
  const ViewEnvironment* env = gViewEnvironment;
  double x = 0.625 * zoom * env->aspectX * size, y = 0.625 * zoom * env->aspectY * size;
  return {-x, x, -y, y, 1.8 * size, 8.0 * size};
}

ViewFrustum ModelCameraFrustum() {
  return CameraFrustum(gViewEnvironment->zoom, FoldedSize(gViewEnvironment));
}

ViewFrustum FlatCameraFrustum() {
  return CameraFrustum(gViewEnvironment->flatZoom, gViewEnvironment->modelSize);
}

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

void InitGLState() {
  const ViewEnvironment* env = gViewEnvironment;
  const DisplayControls* controls = gDisplayControls;
  glShadeModel(GL_SMOOTH);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  float clear[4];
  bool modelView = !controls || controls->viewerMode == 0 || controls->viewerMode == 1;
  ColourOf(modelView ? kColourBackground : kColourWhite, clear);
  SetClearColour(clear[0], clear[1], clear[2], clear[3]);
  glClearDepth(1.0);
  glClearAccum(0.0f, 0.0f, 0.0f, 0.0f);
  ClearViewer();
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  ApplyMaterial();
  if (!env) return;
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, env->ambientLight);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  for (int i = 0; i < 8; i++) {
    GLenum light = GL_LIGHT0 + i;
    glLightfv(light, GL_AMBIENT, env->lightAmbient[i]);
    glLightfv(light, GL_DIFFUSE, env->lightDiffuse[i]);
    glLightfv(light, GL_SPECULAR, env->lightSpecular[i]);
    glLightfv(light, GL_POSITION, env->lightPosition[i]);
    glLightf(light, GL_CONSTANT_ATTENUATION, env->lightConstantAttenuation[i]);
    glLightf(light, GL_LINEAR_ATTENUATION, env->lightLinearAttenuation[i]);
    glLightf(light, GL_QUADRATIC_ATTENUATION, env->lightQuadraticAttenuation[i]);
    if (controls && controls->lightOn[i]) glEnable(light);
    else glDisable(light);
  }
  glPopMatrix();
}

void ApplyMaterial() {
  if (!gDocumentData) return;
  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, gDocumentData->frontColour);
  glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, gDocumentData->backColour);
}

void SetModelCamera() {
  LoadFrustum(ModelCameraFrustum());
  LoadModelView();
}

void SetFlatCamera() {
  const ViewEnvironment* env = gViewEnvironment;
  LoadFrustum(FlatCameraFrustum());
  LoadEyeAndPan(env->flatZoom, env->flatPanX, env->flatPanY, env->modelSize);
}

void SetJitteredCamera(int32_t pass) {
  double jx, jy;
  JitterOffset(gDisplayControls ? gDisplayControls->accumPasses : 0, pass, &jx, &jy);
  ViewFrustum f = ModelCameraFrustum();
  glMatrixMode(GL_PROJECTION);
  JitteredFrustum(f.left, f.right, f.bottom, f.top, f.zNear, f.zFar, jx, jy);
  LoadModelView();
}

void RotateView(float angleX, float angleY, float angleZ) {
  ViewEnvironment* env = gViewEnvironment;
  if (!env) return;
  double m[16], turn[16], r[16];
  AxisRotation(angleX, 0, m);
  AxisRotation(angleY, 1, turn);
  Multiply(m, turn, m);
  AxisRotation(angleZ, 2, turn);
  Multiply(m, turn, m);
  for (int i = 0; i < 16; i++) r[i] = env->rotation[i];
  Multiply(m, r, m);
  for (int i = 0; i < 16; i++) env->rotation[i] = (float)m[i];
}

void OrientationPresetAngles(int32_t preset, float* angleX, float* angleY, float* angleZ) {
  *angleX = 20.0f, *angleY = 0.0f, *angleZ = 0.0f;
  if (preset >= 1 && preset <= 7) *angleY = 45.0f * (float)preset;
  if (preset == 8) *angleX = 90.0f;
  if (preset == 9) *angleX = -90.0f;
}

void ApplyOrientationPreset(int32_t preset) {
  ViewEnvironment* env = gViewEnvironment;
  if (!env) return;
  OrientationPresetAngles(preset, &env->presetAngleX, &env->presetAngleY, &env->presetAngleZ);
  ResetRotation();
  RotateView(env->presetAngleX, env->presetAngleY, env->presetAngleZ);
}

void ClearViewer() {
  glClear(GL_COLOR_BUFFER_BIT);
  glClear(GL_DEPTH_BUFFER_BIT);
  glClear(GL_STENCIL_BUFFER_BIT);  // the hidden-line effect marks faces in it
}

void SetClearColour(float red, float green, float blue, float alpha) {
  glClearColor(red, green, blue, alpha);
}

void SwapViewerBuffers() {
  if (gViewObject && gViewObject->windowDC) PlatSwapBuffers(gViewObject->windowDC);
}

void EnableLighting() { glEnable(GL_LIGHTING); }
void DisableLighting() { glDisable(GL_LIGHTING); }
