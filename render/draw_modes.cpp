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
#include "render/fold_geometry.h"
#include "render/hiding_faces.h"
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

void DrawContourLoop(const Plane* contour, double z) {
  float cx = gViewEnvironment->modelCentreX, cy = gViewEnvironment->modelCentreY;
  glBegin(GL_LINE_LOOP);
  BoundaryWalk w;
  for (StartBoundaryWalk(&w, contour); OnBoundary(&w); StepBoundaryWalk(&w)) {
    BaseVertex* v = w.from;
    v->work[0] = v->x - cx;
    v->work[1] = v->y - cy;
    v->work[2] = z;
    glVertex3dv(v->work);
  }
  glEnd();
}

void DrawOutline(const Plane* panel, double z) {
  DrawContourLoop(panel, z);
  for (const Plane* c = panel->holes; c; c = c->link) DrawContourLoop(c, z);
  for (const Plane* c = panel->innerContours; c; c = c->link) DrawContourLoop(c, z);
}

bool IsBoard(const BoardLook* look) { return look->back != look->front; }

void DrawOutlines(const Plane* panel, const BoardLook* look) {
  DrawOutline(panel, look->front);
  if (IsBoard(look)) DrawOutline(panel, look->back);
}

// The panel's area on the printed face and, for a board, on its back.
void FillFaces(const Plane* panel, const BoardLook* look) {
  TessellateArea(panel, look->front);
  if (IsBoard(look)) TessellateArea(panel, look->back);
}

// Switches the artwork off for an untextured pass; gives back whether it was on.
bool SuspendTexture() {
  bool active = TexturesActive();
  if (active) SetTexturePresent(false);
  return active;
}

void ResumeTexture(bool active) {
  if (active) SetTexturePresent(true);
}

// The solid modes: the untextured pass covers both sides, then the artwork
// goes on the +z side only (the tessellator's triangles face +z) at the same
// depth, which the less-or-equal depth test lets through. A board's back is
// untextured.
void DrawSolidArea(const Plane* panel, const BoardLook* look) {
  const bool textured = SuspendTexture();
  FillFaces(panel, look);
  if (!textured) return;
  ResumeTexture(textured);
  glEnable(GL_CULL_FACE);
  DrawAreaPasses(panel, look->front);
  glDisable(GL_CULL_FACE);
}

void EmitEdgeQuad(const double corners[4][3], const double*, void*) {
  for (int i = 0; i < 4; i++) glVertex3dv(corners[i]);
}

// The band of the panel's cut edges between the board's two faces.
void DrawCutEdges(const Plane* panel, const BoardLook* look) {
  glBegin(GL_QUADS);
  ForEachCutEdgeQuad(panel, look->front, look->back, EmitEdgeQuad, nullptr);
  glEnd();
}

// A board's faces in the marked hidden-line drawing: its printed face and
// its back, each with its outline.
struct PanelFace {
  const Plane* panel;
  double z;
};

void FillPanelFace(const void* face) {
  const PanelFace* f = (const PanelFace*)face;
  TessellateArea(f->panel, f->z);
}

void OutlinePanelFace(const void* face) {
  const PanelFace* f = (const PanelFace*)face;
  DrawOutline(f->panel, f->z);
}

// The corners of a panel's outline's bounding box at z, drawing coordinates.
void PanelSpan(const Plane* panel, double z, double span[4][3]) {
  double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
  BoundaryWalk w;
  for (StartBoundaryWalk(&w, panel); OnBoundary(&w); StepBoundaryWalk(&w)) {
    const double p[2] = {w.from->x - gViewEnvironment->modelCentreX, w.from->y - gViewEnvironment->modelCentreY};
    for (int i = 0; i < 2; i++) lo[i] = std::fmin(lo[i], p[i]), hi[i] = std::fmax(hi[i], p[i]);
  }
  const double corners[4][2] = {{lo[0], lo[1]}, {hi[0], lo[1]}, {hi[0], hi[1]}, {lo[0], hi[1]}};
  for (int k = 0; k < 4; k++) span[k][0] = corners[k][0], span[k][1] = corners[k][1], span[k][2] = z;
}

// The cut edges, a band that is not flat, are a plain fill: their rims are
// the faces' outlines, which the faces draw.
void DrawHidingBoard(const Plane* panel, const BoardLook* look) {
  float line[4];
  HiddenLineColour(line);
  const PanelFace front = {panel, look->front}, back = {panel, look->back};
  double frontSpan[4][3], backSpan[4][3];
  PanelSpan(panel, look->front, frontSpan);
  for (int k = 0; k < 4; k++) backSpan[k][0] = frontSpan[k][0], backSpan[k][1] = frontSpan[k][1], backSpan[k][2] = look->back;
  const HidingFace faces[2] = {{FillPanelFace, OutlinePanelFace, &front, frontSpan},
                               {FillPanelFace, OutlinePanelFace, &back, backSpan}};
  for (const HidingFace& face : faces) DrawHidingFace(&face, line);
  if (!look->edges) return;
  glColor4fv(gViewEnvironment->backgroundColour);
  DrawCutEdges(panel, look);
}

// The lit modes draw the board's cut material unlit, in the board colour;
// gives back whether the artwork was on.
bool BeginBoardColour() {
  bool textured = SuspendTexture();
  glDisable(GL_LIGHTING);
  glColor4fv(gDocumentData ? gDocumentData->boardColour : kTransparentLine);
  return textured;
}

void EndBoardColour(bool textured) {
  glEnable(GL_LIGHTING);
  ResumeTexture(textured);
}

void DrawLitModeEdges(const Plane* panel, const BoardLook* look) {
  if (!IsBoard(look) || !look->edges) return;
  bool textured = BeginBoardColour();
  DrawCutEdges(panel, look);
  EndBoardColour(textured);
}

// The gap quadrilateral: Q1, Q2 on the child's edge over A and B, Q3, Q4
// where the parent's edge lies in the child's frame.
struct GapCorners {
  double q[4][3];
  double st[4][2];  // texture coordinates: Q1, Q4 those of A; Q2, Q3 those of B
};

void GapGeometry(const FoldedPanel* f, double z, GapCorners* g) {
  HingeGapCorners(f, z, g->q);
  for (int i = 0; i < 4; i++) {
    const BaseVertex* v = VertexAtEnd(f->crease, i == 0 || i == 3 ? f->arrivalEnd : 1 - f->arrivalEnd);
    g->st[i][0] = v->x - gViewEnvironment->modelCentreX;
    g->st[i][1] = v->y - gViewEnvironment->modelCentreY;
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

void FillGap(const void* face) { DrawGapPolygon((const GapCorners*)face, false); }

void OutlineGap(const void* face) { DrawGapLoop((const GapCorners*)face); }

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

// One gap in a draw mode; the printed faces' gap carries the artwork.
void DrawGap(const GapCorners* g, int32_t drawMode, const BoardLook* look, bool printed) {
  switch (drawMode) {
    case kDrawSolid:
    case kDrawWhitePaper:
      BeginModeState(drawMode);
      if (printed) {
        DrawGapPolygonPasses(g);
      } else {
        bool textured = SuspendTexture();
        DrawGapPolygon(g, false);
        ResumeTexture(textured);
      }
      EndModeState(drawMode);
      break;
    case kDrawWireFrame:
      BeginModeState(drawMode);
      DrawGapLoop(g);
      EndModeState(drawMode);
      break;
    case kDrawHiddenLine:
      BeginModeState(drawMode);
      if (look->markFaces && IsBoard(look)) {
        float line[4];
        HiddenLineColour(line);
        const HidingFace face = {FillGap, OutlineGap, g, g->q};
        DrawHidingFace(&face, line);
      } else {
        DrawGapLoop(g);
        BeginBackingFill(drawMode);
        DrawGapPolygon(g, false);
        EndBackingFill();
      }
      EndModeState(drawMode);
      break;
    case kDrawTransparent:
      BeginModeState(drawMode);
      DrawGapLoop(g);
      BeginBackingFill(drawMode);
      DrawGapPolygonPasses(g);
      EndBackingFill();
      EndModeState(drawMode);
      break;
    default:
      break;
  }
}

// The bent board at each end of a hinge: the section between the two
// faces' gaps, from the parent's edge to the child's, which a panel moved
// out from its parent widens by its move. Drawn with the cut edges, whose
// band it continues across the crease.
void DrawHingeEndPolygons(const GapCorners* front, const GapCorners* back) {
  // Q1 and Q4 lie over the crease's arrival end, Q2 and Q3 over the other.
  const int ends[2][2] = {{0, 3}, {1, 2}};
  for (const auto& end : ends) {
    glBegin(GL_POLYGON);
    glVertex3dv(front->q[end[0]]);
    glVertex3dv(front->q[end[1]]);
    glVertex3dv(back->q[end[1]]);
    glVertex3dv(back->q[end[0]]);
    glEnd();
  }
}

void DrawHingeEnds(const GapCorners* front, const GapCorners* back, int32_t drawMode,
                   const BoardLook* look) {
  switch (drawMode) {
    case kDrawSolid:
    case kDrawWhitePaper: {
      bool textured = BeginBoardColour();
      DrawHingeEndPolygons(front, back);
      EndBoardColour(textured);
      break;
    }
    case kDrawHiddenLine:
      BeginModeState(drawMode);
      if (look->markFaces) {
        glColor4fv(gViewEnvironment->backgroundColour);
      } else {
        BeginBackingFill(drawMode);
      }
      DrawHingeEndPolygons(front, back);
      if (!look->markFaces) EndBackingFill();
      EndModeState(drawMode);
      break;
    default:
      break;
  }
}

}  // namespace

void HiddenLineColour(float colour[4]) {
  const float* bg = gViewEnvironment->backgroundColour;
  bool light = bg[0] > 0.6 || bg[1] > 0.6 || bg[2] > 0.6;
  ColourOf(light ? kColourBlack : kColourWhite, colour);
}

VLErr DrawPanel(const Plane* panel, int32_t drawMode, const BoardLook* look) {
  switch (drawMode) {
    case kDrawSolid:
    case kDrawWhitePaper:
      BeginModeState(drawMode);
      DrawSolidArea(panel, look);
      EndModeState(drawMode);
      DrawLitModeEdges(panel, look);
      break;
    case kDrawWireFrame:
      BeginModeState(drawMode);
      DrawOutlines(panel, look);
      EndModeState(drawMode);
      break;
    case kDrawHiddenLine:
      BeginModeState(drawMode);
      if (look->markFaces && IsBoard(look)) {
        DrawHidingBoard(panel, look);
      } else {
        DrawOutlines(panel, look);
        BeginBackingFill(drawMode);
        FillFaces(panel, look);
        if (IsBoard(look) && look->edges) DrawCutEdges(panel, look);
        EndBackingFill();
      }
      EndModeState(drawMode);
      break;
    case kDrawTransparent:
      BeginModeState(drawMode);
      DrawOutline(panel, look->front);
      BeginBackingFill(drawMode);
      DrawAreaPasses(panel, look->front);
      EndBackingFill();
      EndModeState(drawMode);
      break;
    default:
      break;
  }
  return kNoErr;
}

void DrawFoldGap(const FoldedPanel* folded, int32_t drawMode, const BoardLook* look) {
  if (!folded->crease || !folded->turned) return;
  if (!IsBoard(look) && folded->turn < 0) return;
  GapCorners front, back;
  GapGeometry(folded, look->front, &front);
  DrawGap(&front, drawMode, look, true);
  if (!IsBoard(look) || drawMode == kDrawTransparent) return;
  GapGeometry(folded, look->back, &back);
  DrawGap(&back, drawMode, look, false);
  if (look->edges) DrawHingeEnds(&front, &back, drawMode, look);
}
