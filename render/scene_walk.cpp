// The scene draw over the panel walk of fold_geometry: each panel is drawn
// under the camera times its own transform, loaded whole, so that GL's
// modelview stack, whose 32 entries a long chain of panels would overflow,
// is never used; the camera's matrix is back when the walk ends.
#include "render/scene_walk.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "model/boundary_walk.h"
#include "model/model_records.h"
#include "render/colour_table.h"
#include "render/draw_modes.h"
#include "render/fold_geometry.h"
#include "render/gl_check.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"
#include "shell/suites.h"
#include "ui/view_environment.h"

namespace {

// The scene draw's visitor: loads the camera times the panel's transform,
// then draws the crease's gap and the panel.
struct SceneDraw {
  double camera[16];
  int32_t drawMode;
  BoardLook look;
};

VLErr DrawFoldedPanel(const FoldedPanel* f, void* data) {
  const SceneDraw* scene = (const SceneDraw*)data;
  double m[16];
  MultiplyMatrix(scene->camera, f->matrix, m);
  glLoadMatrixd(m);
  DrawFoldGap(f, scene->drawMode, &scene->look);
  VLErr rc = DrawPanel(f->panel, scene->drawMode, &scene->look);
  CheckGL("a panel");
  return rc;
}

// The box of the panels' printed corners, in drawing coordinates.
struct CornerBox {
  double low[3], high[3];
  int32_t corners;
};

VLErr MeasurePanel(const FoldedPanel* f, void* data) {
  CornerBox* box = (CornerBox*)data;
  BoundaryWalk w;
  for (StartBoundaryWalk(&w, f->panel); OnBoundary(&w); StepBoundaryWalk(&w)) {
    const double local[3] = {(double)w.from->x - gViewEnvironment->modelCentreX,
                             (double)w.from->y - gViewEnvironment->modelCentreY, 0.0};
    double v[3];
    TransformPoint(f->matrix, local, v);
    for (int i = 0; i < 3; i++) {
      if (box->corners == 0 || v[i] < box->low[i]) box->low[i] = v[i];
      if (box->corners == 0 || v[i] > box->high[i]) box->high[i] = v[i];
    }
    box->corners++;
  }
  return kNoErr;
}

// Pixels a point of the model frame spans on screen at the model centre,
// through the current camera and viewport.
double PixelsPerPoint(const double camera[16]) {
  double projection[16];
  GLint viewport[4];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  const double origin[3] = {0, 0, 0};
  double eye[3];
  TransformPoint(camera, origin, eye);
  double x[2];
  for (int k = 0; k < 2; k++) {
    const double e[4] = {eye[0] + k, eye[1], eye[2], 1};
    double clipX = 0, clipW = 0;
    for (int i = 0; i < 4; i++) {
      clipX += projection[i * 4] * e[i];
      clipW += projection[i * 4 + 3] * e[i];
    }
    if (clipW == 0) return 0;
    x[k] = clipX / clipW * viewport[2] / 2;
  }
  return std::fabs(x[1] - x[0]);
}

void SetUpScene(int32_t drawMode, SceneDraw* scene) {
  glGetDoublev(GL_MODELVIEW_MATRIX, scene->camera);
  scene->drawMode = drawMode;
  double caliper = gModelState && gModelState->caliper > 0 ? gModelState->caliper : 0.0;
  BoardFaces(caliper, &scene->look.front, &scene->look.back);
  scene->look.edges = caliper > 0 && caliper * PixelsPerPoint(scene->camera) >= 1.0;
  GLint stencilBits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
  scene->look.markFaces = stencilBits >= 2;
}

// Steps 1 to 6 of a scene draw; lighting is left on.
VLErr DrawFoldedModel(int32_t drawMode) {
  DiscardGLErrors();
  FoldState state = FoldStateAt(gDisplayControls ? gDisplayControls->currentFrame : 0);
  EnableLighting();
  ClearViewer();
  SceneDraw scene;
  SetUpScene(drawMode, &scene);
  VLErr rc = WalkFoldedPanels(&state, DrawFoldedPanel, &scene);
  glLoadMatrixd(scene.camera);
  glFinish();
  CheckGL("the scene");
  return rc;
}

}  // namespace

FoldState FoldStateAt(int32_t frame) {
  FoldState state = {0, 0.0, kOrderListFirst, 1};
  int32_t n = gDisplayControls && gDisplayControls->framesPerStep > 0
                  ? gDisplayControls->framesPerStep : 1;
  state.framesPerStep = n;
  if (frame > 0) {
    state.step = (frame - 1) / n + 1;
    state.subFrame = (double)((frame - 1) % n);
  }
  if (!gModelState) return state;
  int32_t lastStep = gModelState->orderCount + 1;
  if (gModelState->orderCount < 0 || gModelState->orderCount > kMaxFoldOrders) lastStep = 0;
  if (state.step > lastStep) {
    // Past the last frame every crease stays folded.
    state.step = lastStep;
    state.subFrame = 0.0;
  }
  state.order = gModelState->orderList[state.step];
  return state;
}

bool CreaseTurn(int32_t order, double angle, const FoldState* state, double* turn) {
  // The sentinel order marks creases outside the tree, which never fold; at
  // the last two frames it is also the turning order, and would turn them.
  if (order > state->order || order >= kNeverFoldOrder) return false;
  *turn = order < state->order ? angle : angle * state->subFrame / state->framesPerStep;
  return true;
}

VLErr DrawScene(int32_t drawMode) {
  VLErr rc = DrawFoldedModel(drawMode);
  DisableLighting();
  return rc;
}

VLErr StepFoldAnimation(int32_t drawMode) {
  VLErr rc = DrawFoldedModel(drawMode);
  SwapViewerBuffers();
  DisableLighting();
  if (rc || !gDisplayControls) return rc;
  DisplayControls* c = gDisplayControls;
  if (c->playDirection == 1 && ++c->currentFrame > c->lastFrame) c->currentFrame = c->lastFrame;
  if (c->playDirection == 2 && --c->currentFrame < c->firstFrame) c->currentFrame = c->firstFrame;
  return kNoErr;
}

void RewindFoldAnimation() {
  DisplayControls* c = gDisplayControls;
  if (!c) return;
  if (c->playDirection == 1) c->currentFrame = c->firstFrame;
  if (c->playDirection == 2) c->currentFrame = c->lastFrame;
}

VLErr SetViewerMode(int32_t mode) {
  float clear[4];
  ColourOf(mode == kViewerStill || mode == kViewerAnimating ? kColourBackground : kColourWhite,
           clear);
  SetClearColour(clear[0], clear[1], clear[2], clear[3]);
  if (gDisplayControls) gDisplayControls->viewerMode = mode;
  return kNoErr;
}

void SyncModelFrame() {
  if (!gModelState || !gViewEnvironment) return;
  ViewEnvironment* env = gViewEnvironment;
  env->modelCentreX = gModelState->centreX;
  env->modelCentreY = gModelState->centreY;
  env->modelSize = gModelState->halfExtent;
  // The folded carton's frame; the layout's until a walk measures one.
  env->foldedCentreX = env->foldedCentreY = env->foldedCentreZ = 0.0f;
  env->foldedSize = env->modelSize;
  double centre[3], radius;
  if (!MeasureFoldedModel(centre, &radius) || radius <= 0.0) return;
  env->foldedCentreX = (float)centre[0];
  env->foldedCentreY = (float)centre[1];
  env->foldedCentreZ = (float)centre[2];
  env->foldedSize = (float)radius;
}

bool MeasureFoldedModel(double centre[3], double* radius) {
  ModelState* model = gModelState;
  if (!model || !model->valid || !model->basePlane || !gViewEnvironment) return false;
  FoldState folded = FoldStateAt(INT32_MAX);  // every crease at its full angle
  CornerBox box = {};
  if (WalkFoldedPanels(&folded, MeasurePanel, &box) || box.corners == 0) return false;
  double r2 = 0.0;
  for (int i = 0; i < 3; i++) {
    centre[i] = (box.low[i] + box.high[i]) / 2.0;
    double half = (box.high[i] - box.low[i]) / 2.0;
    r2 += half * half;
  }
  *radius = std::sqrt(r2);
  return true;
}

void SyncStepCount() {
  if (gModelState && gDisplayControls) gDisplayControls->stepCount = gModelState->orderCount;
}

bool ModelFromOtherDocument() {
  if (!gModelState || !sDocument || !sDocument->GetDocumentFileSpecification) return true;
  HostFileSpec file;
  if (sDocument->GetDocumentFileSpecification(&file)) return true;
  // Both are zero-terminated within their 300 bytes; the bound keeps an
  // unterminated one from running on.
  static_assert((int)kHostFileSpecLength == (int)kFileSpecLength);
  return std::strncmp(file.path, gModelState->documentPath, kFileSpecLength) != 0;
}
