// Boards of a caliper: where a hinge turns them, that flaps which come to
// rest on a panel stay apart from it in every frame, that the covering
// panel hides them from every viewpoint in the effects that hide what lies
// behind, and that cut edges show once they are a pixel thick.
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <vector>

#include "model/boundary_walk.h"
#include "model/planes.h"
#include "render/draw_modes.h"
#include "render/fold_geometry.h"
#include "render/scene_walk.h"
#include "render/texture_faces.h"
#include "render_fixture.h"
#include "ui/view_environment.h"

namespace {

constexpr double kCaliper = 0.4 * 72 / 25.4;  // the default, in points
constexpr int32_t kAutomatic = 128;

// Every panel's transform in the fold state of `frame`.
std::vector<FoldedPanel> FoldedPanels(int32_t frame) {
  std::vector<FoldedPanel> panels;
  FoldState state = FoldStateAt(frame);
  auto keep = [](const FoldedPanel* f, void* data) -> VLErr {
    ((std::vector<FoldedPanel>*)data)->push_back(*f);
    return kNoErr;
  };
  EXPECT_EQ(WalkFoldedPanels(&state, keep, &panels), kNoErr);
  return panels;
}

const FoldedPanel* Find(const std::vector<FoldedPanel>& panels, const Plane* p) {
  for (const FoldedPanel& f : panels)
    if (f.panel == p) return &f;
  return nullptr;
}

std::vector<std::pair<double, double>> Outline(const Plane* p) {
  std::vector<std::pair<double, double>> points;
  BoundaryWalk w;
  for (StartBoundaryWalk(&w, p); OnBoundary(&w); StepBoundaryWalk(&w)) points.push_back({w.from->x, w.from->y});
  return points;
}

bool Inside(const std::vector<std::pair<double, double>>& poly, double x, double y) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    auto [ax, ay] = poly[j];
    auto [bx, by] = poly[i];
    if ((ay > y) != (by > y) && x < ax + (y - ay) * (bx - ax) / (by - ay)) inside = !inside;
  }
  return inside;
}

// ---------------------------------------------------------------- the hinge

// A 100 × 40 base panel below y = 0 and a 100 × 40 flap above it.
class BoardHingeTest : public RenderTest {};

TEST_F(BoardHingeTest, AFoldTurnsAboutTheBoardsEdgeOnTheSideItFoldsTo) {
  const double c = 4;
  struct Case {
    float angle;
    double front[3];  // where the flap's printed far corner lands
    double back[3];   // and the corner behind it
  } cases[] = {
      // Inside: about the back edge; the flap stands beside the base's end,
      // its back face flush with it.
      {90, {50, c, -c - 40}, {50, 0, -c - 40}},
      // Outside: about the printed edge, towards the printed side.
      {-90, {50, 0, 40}, {50, c, 40}},
      // Folded flat inside, under the base's back.
      {180, {50, -40, -2 * c}, {50, -40, -c}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << k.angle);
    ClearModel(model_);
    InitModel(model_);
    AddCutRect(-50, -40, 50, 40);
    AddPath(kCreaseSeg, {{-50, 0}, {50, 0}}, false, 1, k.angle);
    Build(0, -20);
    model_->caliper = (float)c;
    std::vector<FoldedPanel> panels = FoldedPanels(controls_.lastFrame);
    ASSERT_EQ(panels.size(), 2u);
    const FoldedPanel& flap = panels[1];
    const double front[3] = {50, 40, 0}, back[3] = {50, 40, -c};
    double f[3], b[3];
    TransformPoint(flap.matrix, front, f);
    TransformPoint(flap.matrix, back, b);
    for (int i = 0; i < 3; i++) {
      EXPECT_NEAR(f[i], k.front[i], 1e-4) << "front " << i;
      EXPECT_NEAR(b[i], k.back[i], 1e-4) << "back " << i;
    }
  }
}

// A flat 100 × 40 panel seen edge-on from its side: its cut edge shows as a
// band in the board colour only when it is at least a pixel thick.
TEST_F(RenderTest, CutEdgesShowFromAPixelOn) {
  AddCutRect(-50, -20, 50, 20);
  Build(0, 0);
  SideView();
  const float board[4] = {0, 1, 0, 1};
  std::copy(board, board + 4, document_.boardColour);
  struct Case {
    double caliper;  // pixels in this view
    bool band;
  } cases[] = {{4, true}, {0.6, false}, {0, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "caliper " << k.caliper);
    model_->caliper = (float)k.caliper;
    ASSERT_EQ(DrawAt(0, kDrawSolid), kNoErr);
    int green = 0;
    for (int y = -10; y <= 10; y++)
      for (int x = -45; x <= 45; x++) green += Near(PixelAt(x, y), {0, 255, 0}) ? 1 : 0;
    if (k.band) EXPECT_GE(green, 91 * 3);
    else EXPECT_EQ(green, 0);
  }
}

// A 100 × 40 base panel below y = 0 and a 100 × 40 flap above it folded
// inside by 90 degrees, seen along the crease from +x, 8 pixels a point: the
// board bends round the hinge, so its section there is closed at the
// hinge's end, whether the flap lies against its parent or was moved a board
// out from it (by the stacking, here set by hand).
TEST_F(RenderTest, TheBoardIsClosedAtEachEndOfAHinge) {
  const double c = 4;
  AddCutRect(-50, -40, 50, 40);
  AddPath(kCreaseSeg, {{-50, 0}, {50, 0}}, false, 1, 90);
  Build(0, -20);
  const float board[4] = {0, 1, 0, 1};
  std::copy(board, board + 4, document_.boardColour);
  model_->caliper = (float)c;
  ASSERT_EQ(PlaceBoards(model_), kNoErr);
  Plane* flap = nullptr;
  for (Plane* p = model_->planes; p; p = p->next)
    if (p->state == kPlanePanel && p != model_->basePlane) flap = p;
  ASSERT_NE(flap, nullptr);
  FrontView();
  glRotated(-90, 0, 1, 0);  // model +x towards the eye: screen x is -z, screen y is y
  glScaled(8, 8, 8);
  for (int32_t layer : {0, 1}) {
    flap->boardLayer = layer;
    for (int32_t mode : {kDrawSolid, kDrawWhitePaper}) {
      SCOPED_TRACE(testing::Message() << "layer " << layer << ", mode " << mode);
      ASSERT_EQ(DrawAt(controls_.lastFrame, mode), kNoErr);
      // The section: the parent's printed edge at (y 0, z 0), its back at
      // (0, -c), the flap's printed face at y = (1 + layer) c from z = -c on.
      double outer = (1 + layer) * c * 8;
      for (auto [x, y] : std::vector<std::pair<double, double>>{{24, 4}, {28, outer / 2}, {31, outer - 6}, {12, 8}})
        EXPECT_TRUE(Near(PixelAt(x, y), {0, 255, 0})) << "at (" << x << ", " << y << "): " << PixelAt(x, y);
      // Beyond the flap's printed face the background.
      EXPECT_TRUE(Near(PixelAt(40, outer + 6), kBlack));
    }
  }
}

// ---------------------------------------------------------------- cartons

// A panel that covers flaps in the folded carton, and layout points inside
// it and inside each flap it covers (document points at layout scale 1).
struct Cover {
  std::pair<double, double> panel;
  std::vector<std::pair<double, double>> flaps;
};

struct Carton {
  const char* name;
  double unit;  // points per layout unit
  double centreX, centreY;
  std::vector<std::pair<double, double>> cut;
  std::vector<std::vector<std::pair<double, double>>> creases;
  std::vector<Cover> covers;
};

// The shipped reverse tuck end box (millimetres, y down): each lid covers
// the two dust flaps at its end.
const Carton kTuckEndBox = {
    "tuck-end box", 72 / 25.4, 117.5, 120,
    {{25, 70},   {10, 78},   {10, 162},  {25, 170},  {30, 200},  {60, 200},  {65, 175},  {65, 170},
     {125, 170}, {125, 175}, {130, 200}, {160, 200}, {165, 170}, {165, 210}, {168, 222}, {173, 225},
     {217, 225}, {222, 222}, {225, 210}, {225, 170}, {225, 70},  {165, 70},  {160, 40},  {130, 40},
     {125, 65},  {125, 70},  {125, 30},  {122, 18},  {117, 15},  {73, 15},   {68, 18},   {65, 30},
     {65, 70},   {65, 65},   {60, 40},   {30, 40}},
    {{{25, 70}, {25, 170}},   {{65, 70}, {65, 170}},    {{125, 70}, {125, 170}},  {{165, 70}, {165, 170}},
     {{25, 70}, {65, 70}},    {{65, 70}, {125, 70}},    {{125, 70}, {165, 70}},   {{65, 30}, {125, 30}},
     {{25, 170}, {65, 170}},  {{125, 170}, {165, 170}}, {{165, 170}, {225, 170}}, {{165, 210}, {225, 210}}},
    {{{95, 50}, {{45, 55}, {145, 55}}}, {{195, 190}, {{45, 185}, {145, 185}}}},
};

// The shipped open tray (points, y down): each end wall covers the corner
// flaps of the long walls.
const Carton kTray = {
    "tray", 1, 160, 140,
    {{80, 30},   {240, 30},  {272, 38},  {272, 72},  {240, 76},  {240, 80},  {290, 80},  {290, 200},
     {240, 200}, {240, 204}, {272, 208}, {272, 242}, {240, 250}, {80, 250},  {48, 242},  {48, 208},
     {80, 204},  {80, 200},  {30, 200},  {30, 80},   {80, 80},   {80, 76},   {48, 72},   {48, 38}},
    {{{80, 80}, {240, 80}},
     {{240, 80}, {240, 200}},
     {{240, 200}, {80, 200}},
     {{80, 200}, {80, 80}},
     {{80, 30}, {80, 76}},
     {{240, 30}, {240, 76}},
     {{240, 204}, {240, 250}},
     {{80, 204}, {80, 250}}},
    {{{55, 140}, {{64, 55}, {64, 225}}}, {{265, 140}, {{256, 55}, {256, 225}}}},
};

// The effects whose faces hide what lies behind them (the transparent ones
// show it by design).
struct Effect {
  const char* name;
  int32_t drawMode;
  bool textured;
};
const Effect kHidingEffects[] = {
    {"Preview", kDrawSolid, true},
    {"White paper", kDrawWhitePaper, false},
    {"Hidden line removal", kDrawHiddenLine, false},
};

class CartonTest : public RenderTest {
 protected:
  // Layout units to drawing points, centred on the layout's middle.
  std::pair<double, double> Point(const Carton& c, std::pair<double, double> p) const {
    return {(p.first - c.centreX) * c.unit * scale_, (c.centreY - p.second) * c.unit * scale_};
  }

  // With the base plane at the layout point given, its middle unless.
  void BuildCarton(const Carton& c, double scale, const std::pair<double, double>* base = nullptr) {
    ClearModel(model_);
    InitModel(model_);
    scale_ = scale;
    Points cut;
    for (auto p : c.cut) cut.push_back(Point(c, p));
    AddPath(kCutSeg, cut, true);
    for (const auto& crease : c.creases) {
      Points points;
      for (auto p : crease) points.push_back(Point(c, p));
      AddPath(kCreaseSeg, points, false, kAutomatic, 90);
    }
    auto [baseX, baseY] = base ? Point(c, *base) : std::pair<double, double>{0, 0};
    Build(baseX, baseY);
    model_->caliper = (float)kCaliper;
  }

  const Plane* PanelAt(const Carton& c, std::pair<double, double> layout) const {
    auto [x, y] = Point(c, layout);
    for (const Plane* p = model_->planes; p; p = p->next)
      if (p->state == kPlanePanel && p->depth >= 0 && PointInContour(x, y, p)) return p;
    return nullptr;
  }

  // Probes the picture just drawn over every flap under a covering panel
  // whose printed side faces the eye, where nothing nearer hides that panel:
  // no colour of the flap may show there. Gives the number of probes made.
  int CheckCovers(const Carton& c, const Effect& effect);

  double scale_ = 1;
};

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return std::hypot(ax + t * dx - px, ay + t * dy - py);
}

// Points over a flap: a grid inside it and points along its edges.
std::vector<std::pair<double, double>> Probes(const std::vector<std::pair<double, double>>& outline) {
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  for (auto [x, y] : outline) x0 = std::fmin(x0, x), y0 = std::fmin(y0, y), x1 = std::fmax(x1, x), y1 = std::fmax(y1, y);
  std::vector<std::pair<double, double>> probes;
  for (int j = 1; j < 12; j++)
    for (int i = 1; i < 12; i++) {
      double x = x0 + (x1 - x0) * i / 12, y = y0 + (y1 - y0) * j / 12;
      if (Inside(outline, x, y)) probes.push_back({x, y});
    }
  for (size_t i = 0, k = outline.size() - 1; i < outline.size(); k = i++)
    for (double t : {0.25, 0.5, 0.75})
      probes.push_back({outline[k].first + t * (outline[i].first - outline[k].first),
                        outline[k].second + t * (outline[i].second - outline[k].second)});
  return probes;
}

int CartonTest::CheckCovers(const Carton& c, const Effect& effect) {
  std::vector<FoldedPanel> panels = FoldedPanels(controls_.lastFrame);
  double camera[16], projection[16];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, camera);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  std::vector<float> depth(kSize * kSize);
  glReadPixels(0, 0, kSize, kSize, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  double eye[3];
  for (int i = 0; i < 3; i++)
    eye[i] = -(camera[i * 4] * camera[12] + camera[i * 4 + 1] * camera[13] + camera[i * 4 + 2] * camera[14]);
  // The flaps' backs and cut edges, and with artwork their white print; in
  // the hidden-line effect, whose faces all take the background, their lines.
  std::vector<Rgb> forbidden = {kLitBack, {255, 255, 255}};
  if (effect.textured) forbidden.push_back(kLitFront);  // the flaps' white artwork
  if (effect.drawMode == kDrawHiddenLine) {
    float line[4];
    HiddenLineColour(line);
    forbidden = {{(int)std::lround(line[0] * 255), (int)std::lround(line[1] * 255), (int)std::lround(line[2] * 255)}};
  }
  int probes = 0, failures = 0;
  for (const Cover& cover : c.covers) {
    const FoldedPanel* k = Find(panels, PanelAt(c, cover.panel));
    const double* n = &k->matrix[8];
    const double* o = &k->matrix[12];
    if ((eye[0] - o[0]) * n[0] + (eye[1] - o[1]) * n[1] + (eye[2] - o[2]) * n[2] <= 0) continue;
    std::vector<std::pair<double, double>> edge;  // the covering panel's outline on screen
    for (auto [x, y] : Outline(k->panel)) {
      const double local[3] = {x, y, 0};
      double w[3], sx, sy, sz;
      TransformPoint(k->matrix, local, w);
      gluProject(w[0], w[1], w[2], camera, projection, viewport, &sx, &sy, &sz);
      edge.push_back({sx, sy});
    }
    for (auto flapPoint : cover.flaps) {
      const FoldedPanel* f = Find(panels, PanelAt(c, flapPoint));
      for (auto [x, y] : Probes(Outline(f->panel))) {
        const double local[3] = {x, y, 0};
        double p[3];
        TransformPoint(f->matrix, local, p);
        // The covering panel's printed face over the probe, and a quarter
        // point nearer the eye.
        double along = (o[0] - p[0]) * n[0] + (o[1] - p[1]) * n[1] + (o[2] - p[2]) * n[2];
        double sx, sy, sz, nx, ny, nz;
        gluProject(p[0] + along * n[0], p[1] + along * n[1], p[2] + along * n[2], camera, projection, viewport,
                   &sx, &sy, &sz);
        gluProject(p[0] + (along + 0.25) * n[0], p[1] + (along + 0.25) * n[1], p[2] + (along + 0.25) * n[2],
                   camera, projection, viewport, &nx, &ny, &nz);
        int px = (int)std::lround(sx), py = (int)std::lround(sy);
        if (px < 2 || py < 2 || px >= kSize - 2 || py >= kSize - 2) continue;
        bool nearEdge = false;
        for (size_t i = 0, j = edge.size() - 1; i < edge.size() && !nearEdge; j = i++)
          nearEdge = SegmentDistance(sx, sy, edge[j].first, edge[j].second, edge[i].first, edge[i].second) < 3;
        if (nearEdge || depth[py * kSize + px] < nz) continue;  // at its rim, or hidden by a nearer panel
        probes++;
        for (int dy = -1; dy <= 1; dy++)
          for (int dx = -1; dx <= 1; dx++) {
            const uint8_t* q = &pixels_[((py + dy) * kSize + px + dx) * 4];
            Rgb seen = {q[0], q[1], q[2]};
            for (Rgb bad : forbidden)
              if (Near(seen, bad) && failures++ < 3)
                ADD_FAILURE() << "the covered flap's " << bad << " shows through at pixel (" << px + dx << ", "
                              << py + dy << ")";
          }
      }
    }
  }
  return probes;
}

// While they fold and once folded, a covering panel and each flap it covers
// never lie in one plane over each other: parallel, they are a board apart.
TEST_F(CartonTest, FlapsAndThePanelsTheyEndOnStayABoardApartInEveryFrame) {
  // Each carton on its middle, and the tuck-end box standing on its bottom lid.
  const std::pair<const Carton*, std::pair<double, double>> cartons[] = {
      {&kTuckEndBox, {95, 120}}, {&kTuckEndBox, {195, 190}}, {&kTray, {160, 140}}};
  for (const auto& [carton, base] : cartons)
    for (double scale : {0.9375, 3.0}) {
      SCOPED_TRACE(testing::Message() << carton->name << " on " << base.first << ", " << base.second
                                      << " at scale " << scale);
      BuildCarton(*carton, scale, &base);
      int parallelFrames = 0;
      for (int32_t frame = 0; frame <= controls_.lastFrame; frame++) {
        std::vector<FoldedPanel> panels = FoldedPanels(frame);
        for (const Cover& cover : carton->covers) {
          const FoldedPanel* k = Find(panels, PanelAt(*carton, cover.panel));
          ASSERT_NE(k, nullptr);
          for (auto flapPoint : cover.flaps) {
            const FoldedPanel* f = Find(panels, PanelAt(*carton, flapPoint));
            ASSERT_NE(f, nullptr);
            const double* nk = &k->matrix[8];
            const double* nf = &f->matrix[8];
            if (std::fabs(nk[0] * nf[0] + nk[1] * nf[1] + nk[2] * nf[2]) < 1 - 1e-9) continue;
            // Over each other: the flap's middle, carried into the covering
            // panel's frame, lies inside its outline.
            auto [fx, fy] = Point(*carton, flapPoint);
            const double local[3] = {fx, fy, 0};
            double world[3];
            TransformPoint(f->matrix, local, world);
            const double d[3] = {world[0] - k->matrix[12], world[1] - k->matrix[13], world[2] - k->matrix[14]};
            double inK[3];
            for (int i = 0; i < 3; i++) inK[i] = k->matrix[i * 4] * d[0] + k->matrix[i * 4 + 1] * d[1] + k->matrix[i * 4 + 2] * d[2];
            if (!PointInContour(inK[0], inK[1], k->panel)) continue;
            parallelFrames++;
            // inK[2] is the flap's printed face against the covering panel's.
            EXPECT_GE(std::fabs(inK[2]), kCaliper * 0.999) << "frame " << frame;
          }
        }
      }
      EXPECT_GT(parallelFrames, 0);  // the folded frames at least
    }
}

// A carton closes its flaps first and the panel over them last, whatever
// order the automatic folding turns them in and whichever panel it stands
// on: once folded, each flap lies on the inner side of the panel that covers
// it, against its back or, where another flap lies between them too, a
// board further in.
TEST_F(CartonTest, CoveringPanelsCloseOverTheirFlaps) {
  struct Case {
    const Carton* carton;
    std::pair<double, double> base;  // a layout point of the base plane
    std::vector<Cover> covers;
  } cases[] = {
      {&kTuckEndBox, {95, 120}, kTuckEndBox.covers},  // the front
      {&kTuckEndBox, {195, 190}, kTuckEndBox.covers},  // standing on the bottom lid
      {&kTuckEndBox, {195, 120}, {{{195, 120}, {{17, 120}}}}},  // on the back, the glue flap inside it
      {&kTray, {160, 140}, kTray.covers},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.carton->name << " on " << k.base.first << ", " << k.base.second);
    BuildCarton(*k.carton, 1.0, &k.base);
    std::vector<FoldedPanel> panels = FoldedPanels(controls_.lastFrame);
    for (const Cover& cover : k.covers) {
      const FoldedPanel* c = Find(panels, PanelAt(*k.carton, cover.panel));
      ASSERT_NE(c, nullptr);
      for (auto flapPoint : cover.flaps) {
        SCOPED_TRACE(testing::Message() << "flap at " << flapPoint.first << ", " << flapPoint.second);
        const FoldedPanel* f = Find(panels, PanelAt(*k.carton, flapPoint));
        ASSERT_NE(f, nullptr);
        auto [fx, fy] = Point(*k.carton, flapPoint);
        const double local[3] = {fx, fy, 0};
        double world[3];
        TransformPoint(f->matrix, local, world);
        // The flap's printed face along the covering panel's printed normal.
        const double* n = &c->matrix[8];
        double height = 0;
        for (int i = 0; i < 3; i++) height += (world[i] - c->matrix[12 + i]) * n[i];
        EXPECT_LE(height, -kCaliper + 1e-3);
        EXPECT_GE(height, -2 * kCaliper - 1e-3);
      }
    }
  }
}

// From every viewpoint that sees a covering panel's printed side, none of a
// covered flap shows through it: not its back, not its artwork, not its
// cut edges. Covering panels carry red artwork, everything else white.
TEST_F(CartonTest, CoveringPanelsHideTheFlapsUnderThemFromEveryViewpoint) {
  const int32_t presets[] = {0, 1, 7, 4, 3, 5, 2, 6, 8, 9};
  for (const Carton* carton : {&kTuckEndBox, &kTray})
    for (double scale : {0.5, 0.9375, 1.0, 3.0}) {
      SCOPED_TRACE(testing::Message() << carton->name << " at scale " << scale);
      BuildCarton(*carton, scale);
      // The artwork: red over the covering panels.
      std::vector<const Plane*> covering;
      for (const Cover& cover : carton->covers) covering.push_back(PanelAt(*carton, cover.panel));
      const int side = 256;
      std::vector<uint32_t> texels(side * side, 0xFFFFFFFFu);
      double s = model_->halfExtent;
      for (int j = 0; j < side; j++)
        for (int i = 0; i < side; i++)
          for (const Plane* panel : covering)
            if (PointInContour((i + 0.5) / side * 2 * s - s, s - (j + 0.5) / side * 2 * s, panel))
              texels[j * side + i] = 0xFF0000FFu;
      model_->texture.name = MakeTexture(side, side, texels, false);
      int checked = 0;
      for (int32_t preset : presets)
        for (const Effect& effect : kHidingEffects) {
          SCOPED_TRACE(testing::Message() << "preset " << preset << ", " << effect.name);
          SetTextureDisplay(effect.textured);
          SetTexturePresent(true);
          ApplyOrientationPreset(preset);
          SetModelCamera();
          ASSERT_EQ(DrawAt(controls_.lastFrame, effect.drawMode), kNoErr);
          checked += CheckCovers(*carton, effect);
        }
      EXPECT_GT(checked, 100);
      SetTextureDisplay(false);
      SetTexturePresent(false);
      glDeleteTextures(1, &model_->texture.name);
      model_->texture.name = 0;
    }
}

}  // namespace
