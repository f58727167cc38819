// The model rig and the generated layouts; see model_rig.h.
#include "bench/model_rig.h"

#include <cmath>
#include <iterator>

#include "model/build_model.h"
#include "model/collect_dieline.h"
#include "shell/suites.h"

namespace vlrig {

ModelRig::ModelRig() {
  sBlocks = vlhost::BlockMemory::Suite();
  document_.tolerance = 0.02;
  document_.precision = 0.02;
  gDocumentData = &document_;
  gModelState = &model_;
  InitModel(&model_);
}

ModelRig::~ModelRig() {
  ClearModel(&model_);
  gModelState = nullptr;
  gDocumentData = nullptr;
  sBlocks = nullptr;
}

VLErr ModelRig::Add(const Segment& s) {
  BaseVertex *from, *to;
  VLErr rc = AddPathVertex(s.from.x, s.from.y, &from);
  if (!rc) rc = AddPathVertex(s.to.x, s.to.y, &to);
  if (!rc)
    rc = AddPathSegment(from, to, s.fromCtrl.x, s.fromCtrl.y, s.toCtrl.x, s.toCtrl.y, s.kind, s.order,
                        s.angle);
  return rc;
}

VLErr ModelRig::Add(const std::vector<Segment>& layout) {
  for (const Segment& s : layout)
    if (VLErr rc = Add(s)) return rc;
  return kNoErr;
}

VLErr ModelRig::Build(double baseX, double baseY) {
  return BuildAroundBasePoint(baseX, baseY);
}

VLErr ModelRig::Clear() { return ClearModel(&model_); }

int ModelRig::PanelCount() const {
  int n = 0;
  for (Plane* p = model_.planes; p; p = p->next) n += p->state == kPlanePanel || p->state == kPlaneUnreachable;
  return n;
}

Segment Line(Point a, Point b, int32_t kind) { return {a, a, b, b, kind}; }

namespace {

// Carton measures in points: side panels L and W wide and H high, lids W
// deep with tuck flaps T deep and corners of radius R, glue flap G wide, dust
// flaps D high drawn as polylines of kDustSteps segments.
constexpr double L = 60, W = 40, H = 100, T = 16, R = 8, G = 15, D = 32;
constexpr int kDustSteps = 17;
constexpr double kCartonWidth = 2 * L + 2 * W + G, kCartonHeight = H + 2 * (W + T);

struct Builder {
  Point o;
  std::vector<Segment>* out;

  Point P(double x, double y) const { return {o.x + x, o.y + y}; }
  void Cut(double x0, double y0, double x1, double y1) { out->push_back(Line(P(x0, y0), P(x1, y1), kCutSeg)); }
  void Crease(double x0, double y0, double x1, double y1) {
    out->push_back(Line(P(x0, y0), P(x1, y1), kCreaseSeg));
  }
  // A lid on the edge y = y0 from x0 to x0 + L, opening towards `dir` (1 up,
  // -1 down): hinge, sides, tuck crease and the rounded tuck flap.
  void Lid(double x0, double y0, double dir) {
    double y1 = y0 + dir * W, y2 = y1 + dir * T;
    Crease(x0, y0, x0 + L, y0);
    Cut(x0, y0, x0, y1);
    Cut(x0 + L, y0, x0 + L, y1);
    Crease(x0, y1, x0 + L, y1);
    out->push_back({P(x0, y1), P(x0, y1 + dir * T * 0.55), P(x0 + R * 0.45, y2), P(x0 + R, y2), kCutSeg});
    Cut(x0 + R, y2, x0 + L - R, y2);
    out->push_back(
        {P(x0 + L - R, y2), P(x0 + L - R * 0.45, y2), P(x0 + L, y1 + dir * T * 0.55), P(x0 + L, y1), kCutSeg});
  }
  // A dust flap on the edge y = y0 from x0 to x0 + W.
  void DustFlap(double x0, double y0, double dir) {
    Crease(x0, y0, x0 + W, y0);
    Point prev = {x0, y0};
    for (int i = 1; i <= kDustSteps; i++) {
      double t = double(i) / kDustSteps;
      Point next = {x0 + W * t, i == kDustSteps ? y0 : y0 + dir * D * std::sqrt(std::sin(M_PI * t))};
      Cut(prev.x, prev.y, next.x, next.y);
      prev = next;
    }
  }
};

}  // namespace

std::vector<Segment> Carton(Point origin) {
  std::vector<Segment> out;
  Builder b{origin, &out};
  const double x1 = L, x2 = L + W, x3 = 2 * L + W, x4 = 2 * L + 2 * W;
  b.Cut(0, 0, 0, H);
  for (double x : {x1, x2, x3, x4}) b.Crease(x, 0, x, H);
  b.Lid(0, H, 1);
  b.DustFlap(x1, H, 1);
  b.Cut(x2, H, x3, H);
  b.DustFlap(x3, H, 1);
  b.Cut(0, 0, x1, 0);
  b.DustFlap(x1, 0, -1);
  b.Lid(x2, 0, -1);
  b.DustFlap(x3, 0, -1);
  const double glue[][2] = {{x4, 0},         {x4 + G * 0.3, 1.5},     {x4 + G * 0.6, 4},
                            {x4 + G, 12},    {x4 + G, H - 12},        {x4 + G * 0.6, H - 4},
                            {x4 + G * 0.3, H - 1.5}, {x4, H}};
  for (size_t i = 0; i + 1 < std::size(glue); i++) b.Cut(glue[i][0], glue[i][1], glue[i + 1][0], glue[i + 1][1]);
  return out;
}

Point CartonBasePoint(Point origin) { return {origin.x + L + W / 2, origin.y + H / 2}; }

std::vector<Segment> CartonSheet(int count) {
  std::vector<Segment> out;
  int columns = int(std::ceil(std::sqrt(double(count))));
  for (int i = 0; i < count; i++) {
    std::vector<Segment> carton = Carton({(i % columns) * (kCartonWidth + 10), (i / columns) * (kCartonHeight + 10)});
    out.insert(out.end(), carton.begin(), carton.end());
  }
  return out;
}

std::vector<Segment> CreaseGrid(int n) {
  const double e = 10.0 * n;
  std::vector<Segment> out = {Line({0, 0}, {e, 0}, kCutSeg), Line({e, 0}, {e, e}, kCutSeg),
                              Line({e, e}, {0, e}, kCutSeg), Line({0, e}, {0, 0}, kCutSeg)};
  for (int i = 1; i < n; i++) {
    out.push_back(Line({10.0 * i, 0}, {10.0 * i, e}, kCreaseSeg));
    out.push_back(Line({0, 10.0 * i}, {e, 10.0 * i}, kCreaseSeg));
  }
  return out;
}

}  // namespace vlrig
