// The draw modes. Each mode's GL state changes are made in one place,
// BeginModeState and EndModeState, shared by the panel and the fold-gap
// drawers; EndModeState puts back what BeginModeState changed, and
// BeginBackingFill / EndBackingFill the polygon offset of fills that must lie
// behind their lines.
#include "render/draw_modes.h"

#include <GL/gl.h>

#include <cmath>

#include "model/boundary_walk.h"
#include "model/model_records.h"
#include "render/colour_table.h"
#include "render/texture_faces.h"
#include "shell/parameter_blocks.h"
#include "ui/view_environment.h"

namespace {

const float kTransparentLine[4] = {0.6f, 0.6f, 0.6f, 0.6f};
const float kTransparentFill[4] = {0.7f, 0.7f, 0.7f, 0.6f};

void SetColourEntry(int32_t index) {
  float c[4];
  ColourOf(index, c);
  glColor4fv(c);
}

// Whether the hidden-line mode switched the texture off for its draw.
bool sTextureSuspended = false;

// Hidden line: unlit, untextured, lines in the background's contrast colour.
// Transparent: unlit, blended, no depth writes. The lit modes change nothing.
void BeginModeState(int32_t mode) {
  if (mode == kDrawHiddenLine) {
    float line[4];
    HiddenLineColour(line);
    sTextureSuspended = TexturesActive();
    if (sTextureSuspended) SetTexturePresent(false);
    glDisable(GL_LIGHTING);
    glColor4fv(line);
  } else if (mode == kDrawTransparent) {
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4fv(kTransparentLine);
  } else {
    SetColourEntry(kColourWhite);
  }
}

void EndModeState(int32_t mode) {
  if (mode == kDrawTransparent) {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  if (mode == kDrawHiddenLine && sTextureSuspended) {
    SetTexturePresent(true);
    sTextureSuspended = false;
  }
  if (mode == kDrawHiddenLine || mode == kDrawTransparent) glEnable(GL_LIGHTING);
}

// The fill of the hidden-line mode takes the background colour (it hides
// what lies behind it); the transparent fill its grey.
void BeginBackingFill(int32_t mode) {
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 1.0f);
  if (mode == kDrawHiddenLine) glColor4fv(gViewEnvironment->backgroundColour);
  else glColor4fv(kTransparentFill);
}

void EndBackingFill() {
  glPolygonOffset(0.0f, 0.0f);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void DrawContourLoop(const Plane* contour) {
  float cx = gViewEnvironment->modelCentreX, cy = gViewEnvironment->modelCentreY;
  glBegin(GL_LINE_LOOP);
  BoundaryWalk w;
  for (StartBoundaryWalk(&w, contour); OnBoundary(&w); StepBoundaryWalk(&w)) {
    BaseVertex* v = w.from;
    v->work[0] = v->x - cx;
    v->work[1] = v->y - cy;
    v->work[2] = kSurfaceHeight;
    glVertex3dv(v->work);
  }
  glEnd();
}

void DrawOutline(const Plane* panel) {
  DrawContourLoop(panel);
  for (const Plane* c = panel->holes; c; c = c->link) DrawContourLoop(c);
  for (const Plane* c = panel->innerContours; c; c = c->link) DrawContourLoop(c);
}

// The solid modes: the untextured pass covers both sides, then the artwork
// goes on the +z side only (the tessellator's triangles face +z) at the same
// depth, which the less-or-equal depth test lets through.
void DrawSolidArea(const Plane* panel) {
  if (!TexturesActive()) {
    TessellateArea(panel, kSurfaceHeight);
    return;
  }
  SetTexturePresent(false);
  TessellateArea(panel, kSurfaceHeight);
  SetTexturePresent(true);
  glEnable(GL_CULL_FACE);
  DrawAreaPasses(panel, kSurfaceHeight);
  glDisable(GL_CULL_FACE);
}

// The gap quadrilateral: Q1, Q2 on the child's surface edge over A and B,
// Q3, Q4 where the parent's surface edge lies in the child's frame.
struct GapCorners {
  double q[4][3];
  double st[4][2];  // texture coordinates: Q1, Q4 those of A; Q2, Q3 those of B
};

void GapGeometry(double angle, const BaseSeg* crease, int32_t arrivalEnd, GapCorners* g) {
  const BaseVertex* a = VertexAtEnd(crease, arrivalEnd);
  const BaseVertex* b = VertexAtEnd(crease, 1 - arrivalEnd);
  double cx = gViewEnvironment->modelCentreX, cy = gViewEnvironment->modelCentreY;
  double dx = (double)b->x - a->x, dy = (double)b->y - a->y;
  double theta = angle * kDegreesToRadians;
  double h = kSurfaceHeight, sinT = std::sin(theta);
  double m = std::sqrt(sinT * sinT * h * h / (dx * dx + dy * dy));
  double wx = -dy * m, wy = dx * m, zOff = std::cos(-theta) * h;
  double ax = a->x - cx, ay = a->y - cy, bx = b->x - cx, by = b->y - cy;
  const double q[4][3] = {
      {ax, ay, h}, {bx, by, h}, {bx + wx, by + wy, zOff}, {ax + wx, ay + wy, zOff}};
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 3; j++) g->q[i][j] = q[i][j];
  for (int i = 0; i < 4; i++) {
    bool atA = i == 0 || i == 3;
    g->st[i][0] = atA ? ax : bx;
    g->st[i][1] = atA ? ay : by;
  }
}

void DrawGapLoop(const GapCorners* g) {
  glBegin(GL_LINE_LOOP);
  for (const auto& q : g->q) glVertex3dv(q);
  glEnd();
}

void DrawGapPolygon(const GapCorners* g, bool textured) {
  glBegin(GL_POLYGON);
  for (int i = 0; i < 4; i++) {
    if (textured) {
      double s, t;
      TexCoordFor(g->st[i][0], g->st[i][1], &s, &t);
      glTexCoord2d(s, t);
    }
    glVertex3dv(g->q[i]);
  }
  glEnd();
}

// Textured when textures are active, then once per export tile, each pass
// binding its own texture.
void DrawGapPolygonPasses(const GapCorners* g) {
  if (!TexturesActive()) {
    DrawGapPolygon(g, false);
    return;
  }
  int32_t passes = 1;
  if (gExportTiles.tiledMode) {
    int32_t n = gExportTiles.perSide > 0 ? gExportTiles.perSide : 1;
    passes = n * n < kModelTileCount ? n * n : kModelTileCount;
  }
  for (int32_t i = 0; i < passes; i++) {
    gExportTiles.current = i;
    glBindTexture(GL_TEXTURE_2D, CurrentTextureName());
    DrawGapPolygon(g, true);
  }
  gExportTiles.current = 0;
}

}  // namespace

void HiddenLineColour(float colour[4]) {
  const float* bg = gViewEnvironment->backgroundColour;
  bool light = bg[0] > 0.6 || bg[1] > 0.6 || bg[2] > 0.6;
  ColourOf(light ? kColourBlack : kColourWhite, colour);
}

VLErr DrawPanel(const Plane* panel, int32_t drawMode) {
  switch (drawMode) {
    case kDrawSolid:
    case kDrawWhitePaper:
      BeginModeState(drawMode);
      DrawSolidArea(panel);
      EndModeState(drawMode);
      break;
    case kDrawWireFrame:
      BeginModeState(drawMode);
      DrawOutline(panel);
      EndModeState(drawMode);
      break;
    case kDrawHiddenLine:
      BeginModeState(drawMode);
      DrawOutline(panel);
      BeginBackingFill(drawMode);
      TessellateArea(panel, kSurfaceHeight);
      EndBackingFill();
      EndModeState(drawMode);
      break;
    case kDrawTransparent:
      BeginModeState(drawMode);
      DrawOutline(panel);
      BeginBackingFill(drawMode);
      DrawAreaPasses(panel, kSurfaceHeight);
      EndBackingFill();
      EndModeState(drawMode);
      break;
    default:
      break;
  }
  return kNoErr;
}

void DrawFoldGap(double angle, const BaseSeg* crease, int32_t arrivalEnd, int32_t drawMode) {
  if (angle < 0) return;
  GapCorners g;
  GapGeometry(angle, crease, arrivalEnd, &g);
  switch (drawMode) {
    case kDrawSolid:
    case kDrawWhitePaper:
      BeginModeState(drawMode);
      DrawGapPolygonPasses(&g);
      EndModeState(drawMode);
      break;
    case kDrawWireFrame:
      BeginModeState(drawMode);
      DrawGapLoop(&g);
      EndModeState(drawMode);
      break;
    case kDrawHiddenLine:
      BeginModeState(drawMode);
      DrawGapLoop(&g);
      BeginBackingFill(drawMode);
      DrawGapPolygon(&g, false);
      EndBackingFill();
      EndModeState(drawMode);
      break;
    case kDrawTransparent:
      BeginModeState(drawMode);
      DrawGapLoop(&g);
      BeginBackingFill(drawMode);
      DrawGapPolygonPasses(&g);
      EndBackingFill();
      EndModeState(drawMode);
      break;
    default:
      break;
  }
}
