// The data checker's flat views of the model: vertex crosses, segments and
// plane outlines at z = 0, coloured by kind and state, with the progressive
// planes play that presents each plane and holds it on the platform clock.
#include "render/checker_drawing.h"

#include <GL/gl.h>

#include "host/platform/plat_timer.h"
#include "model/boundary_walk.h"
#include "model/model_records.h"
#include "render/colour_table.h"
#include "render/gl_check.h"
#include "render/texture_faces.h"
#include "shell/parameter_blocks.h"
#include "ui/view_environment.h"

namespace {

// Draws the model in gModelState with immediate-mode GL, shifted so that the centre from the view
// environment falls on the origin. Each checker view runs between BeginCheckerView and
// EndCheckerView, which carry the texture and lighting state across in a SwitchedOff record. The
// planes view sends its planes through DrawPlaneStep, which draws them at once or plays them one
// by one, then puts the base highlight on top. Without a model a view draws nothing, but still
// restores the state and returns kNoErr.
constexpr int32_t kColourRed = 2;
constexpr int32_t kColourOrange = 4;
constexpr int32_t kColourGreen = 6;
constexpr int32_t kColourOlive = 7;
constexpr int32_t kColourLightGrey = 14;

// How long a progressively played plane stays highlighted.
constexpr uint64_t kHighlightHoldMs = 200;

// ColourOf's answer can be ignored: for an index without an entry it has still written opaque
// black.
void UseColour(int32_t index) {
  float colour[4];
  ColourOf(index, colour);
  glColor4fv(colour);
}

// Without a view environment the centre is (0, 0), so document coordinates are drawn unshifted,
// and the half extent is 0, which shrinks each cross to a point.
double CentreX() { return gViewEnvironment ? gViewEnvironment->modelCentreX : 0.0; }
double CentreY() { return gViewEnvironment ? gViewEnvironment->modelCentreY : 0.0; }
double HalfExtent() { return gViewEnvironment ? gViewEnvironment->modelSize : 0.0; }

// The two diagonals are separate strips, since a single strip would also join the end of one to
// the start of the other. r is half the side of the square that the cross spans.
void DrawCrossAt(const BaseVertex* v, int32_t colour, double r) {
  double x = v->x - CentreX(), y = v->y - CentreY();
  UseColour(colour);
  glBegin(GL_LINE_STRIP);
  glVertex3d(x + r, y + r, 0.0);
  glVertex3d(x - r, y - r, 0.0);
  glEnd();
  glBegin(GL_LINE_STRIP);
  glVertex3d(x + r, y - r, 0.0);
  glVertex3d(x - r, y + r, 0.0);
  glEnd();
}

// The missing record is tested first because the state is read through it. Cut and crease colours
// therefore appear on any segment that has a record and is not pruned.
int32_t SegmentColour(const BaseSeg* s) {
  if (!s->dataExt) return kColourRed;
  if (s->dataExt->state == kSegPruned) return kColourLightGrey;
  return s->kind == kCutSeg ? (int32_t)kColourBlack : kColourGreen;
}

// kPlaneInvalid has no case of its own and comes out red through the default, as does any state
// not listed.
int32_t PlaneColour(const Plane* p) {
  switch (p->state) {
    case kPlanePanel: return kColourBlack;
    case kPlaneOutside: return kColourOrange;
    case kPlaneHole: return kColourGreen;
    case kPlaneInner: return kColourOlive;
    case kPlaneUnreachable: return kColourLightGrey;
    default: return kColourRed;
  }
}

// A vertex needs a count of at least 2; one with no record, or a count of 0 or 1, is drawn only
// with kShowAll.
bool VertexValid(const BaseVertex* v) { return v->ext && v->ext->count > 1; }
bool SegmentValid(const BaseSeg* s) { return s->dataExt && s->dataExt->state == kSegLive; }

// A busy wait: no messages are processed while a plane is held.
void HoldFor(uint64_t ms) {
  // The end time is fixed once, so a hold of 0 ms returns without waiting.
  uint64_t end = PlatReadClock() + ms;
  while (PlatReadClock() < end) {
  }
}

void PresentNow() {
  // The swap waits for GL to complete, so the hold that follows does not run while the plane is
  // still being drawn.
  glFinish();
  SwapViewerBuffers();
}

// With a speed of 4 the palette passes 4 × 15 = 60, so the plane stays 200 ms highlighted and then
// 600 ms in its state colours. A delay of 0 or less skips the second hold.
void DrawPlaneStep(const Plane* p, int32_t playMode, int32_t delay) {
  if (playMode != kPlayProgressively) {
    DrawPlaneWithContours(p, kStateColour);
    return;
  }
  DrawPlaneWithContours(p, kColourHighlight);
  PresentNow();
  HoldFor(kHighlightHoldMs);
  DrawPlaneWithContours(p, kStateColour);
  PresentNow();
  HoldFor(delay > 0 ? (uint64_t)delay * 10 : 0);
}

// What a view switched off and puts back when it ends.
struct SwitchedOff {
  // True means that the view found it on and has to switch it on again.
  bool textures;
  bool lighting;
};

// Every view draws unlit and without textures: lines take their table
// colours whatever the model view drew before.
SwitchedOff BeginCheckerView() {
  // Errors left by earlier drawing are dropped first, so that the CheckGL at the end reports under
  // this view's name only what the view caused.
  DiscardGLErrors();
  SwitchedOff off = {TexturesActive(), glIsEnabled(GL_LIGHTING) == GL_TRUE};
  if (off.textures) SetTextureDisplay(false);
  if (off.lighting) DisableLighting();
  return off;
}

// The check comes before the restoring calls, which keeps their errors out of the view's report.
// Lighting or textures that were off before the view stay off.
void EndCheckerView(const SwitchedOff& off, const char* view) {
  glFinish();
  CheckGL(view);
  if (off.lighting) EnableLighting();
  if (off.textures) SetTextureDisplay(true);
}

}  // namespace

void DrawCross(const BaseVertex* vertex, int32_t colourChoice) {
  if (!vertex) return;
  // The cross scales with the model: a half extent of 300 gives r = 3 for the highlighted base
  // point and r = 1 for the others.
  double s = HalfExtent();
  if (colourChoice == kColourHighlight) DrawCrossAt(vertex, kColourHighlight, s / 100);
  else if (colourChoice == kColourRed) DrawCrossAt(vertex, kColourRed, s / 300);
  else DrawCrossAt(vertex, kColourBlack, s / 300);
}

void DrawPlaneOutline(const Plane* plane, int32_t colourChoice) {
  if (!plane) return;
  // The state colour is resolved here for each contour separately, so with kStateColour a panel's
  // outline is black while its holes are green and its inner contours olive.
  UseColour(colourChoice == kStateColour ? PlaneColour(plane) : colourChoice);
  double cx = CentreX(), cy = CentreY();
  // The loop mode draws the closing edge itself, so the walk emits just the start vertex of each
  // boundary step.
  glBegin(GL_LINE_LOOP);
  BoundaryWalk w;
  for (StartBoundaryWalk(&w, plane); OnBoundary(&w); StepBoundaryWalk(&w))
    glVertex3d(w.from->x - cx, w.from->y - cy, 0.0);
  glEnd();
}

void DrawPlaneWithContours(const Plane* plane, int32_t colourChoice) {
  if (!plane) return;
  DrawPlaneOutline(plane, colourChoice);
  // Contours hang together by link, whereas the model's list of planes runs by next; mixing them
  // up would walk into unrelated planes.
  for (const Plane* c = plane->holes; c; c = c->link) DrawPlaneOutline(c, colourChoice);
  for (const Plane* c = plane->innerContours; c; c = c->link) DrawPlaneOutline(c, colourChoice);
}

void DrawBaseHighlight() {
  const ModelState* model = gModelState;
  if (!model) return;
  if (model->basePlane) {
    DrawPlaneWithContours(model->basePlane, kColourHighlight);
    DrawCross(model->basePoint, kColourHighlight);
    glFinish();
  } else {
    // The base point may be null here, which DrawCross ignores.
    DrawCross(model->basePoint, kColourRed);
  }
}

VLErr DrawCheckerVertices(int32_t showMode) {
  SwitchedOff off = BeginCheckerView();
  if (gModelState)
    for (const BaseVertex* v = gModelState->vertices; v; v = v->next)
      if (showMode == kShowAll || VertexValid(v)) DrawCross(v, kColourBlack);
  EndCheckerView(off, "the checker's vertices");
  return kNoErr;
}

VLErr DrawCheckerSegments(int32_t showMode) {
  SwitchedOff off = BeginCheckerView();
  const ModelState* model = gModelState;
  if (model) {
    double cx = CentreX(), cy = CentreY();
    for (const BaseSeg* s = model->segments; s; s = s->next) {
      // With kShowValid only live segments pass, so the red and light grey of SegmentColour show
      // up only with kShowAll.
      if (showMode != kShowAll && !SegmentValid(s)) continue;
      UseColour(SegmentColour(s));
      glBegin(GL_LINE_STRIP);
      glVertex3d(s->start->x - cx, s->start->y - cy, 0.0);
      glVertex3d(s->end->x - cx, s->end->y - cy, 0.0);
      glEnd();
    }
    // Drawn after the segments so that they do not paint over it.
    if (model->basePoint) DrawCross(model->basePoint, kColourHighlight);
  }
  EndCheckerView(off, "the checker's segments");
  return kNoErr;
}

// Played progressively, the call blocks until the last plane has been held: 20 planes at a delay
// of 60 take at least 20 × 800 ms, or 16 seconds.
VLErr DrawCheckerPlanes(int32_t showMode, int32_t playMode, int32_t delay) {
  SwitchedOff off = BeginCheckerView();
  const ModelState* model = gModelState;
  if (model) {
    for (const Plane* p = model->planes; p; p = p->next) {
      int32_t state = p->state;
      // Holes and inner contours are drawn along with the plane that lists them, so taking them
      // here as well would play them twice. Outside planes wait for the second loop.
      if (state == kPlaneOutside || state == kPlaneHole || state == kPlaneInner) continue;
      if ((state == kPlaneInvalid || state == kPlaneUnreachable) && showMode != kShowAll) continue;
      DrawPlaneStep(p, playMode, delay);
    }
    // Outside contours go last, over the panels they surround.
    for (const Plane* p = model->planes; p; p = p->next)
      if (p->state == kPlaneOutside) DrawPlaneStep(p, playMode, delay);
    DrawBaseHighlight();
  }
  EndCheckerView(off, "the checker's planes");
  return kNoErr;
}
