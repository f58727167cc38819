// The indexed model build against the plain list walk it stands in for:
// random layouts, the model fuzz corpus, the examples and the benchmark
// layouts are built both ways and every record list is compared field by
// field. Crease orders may differ in one place only: an automatic crease
// between two panels of the same depth k never folds (1024) in the indexed
// build, where the list walk's depth-first relaxation leaves either that or
// 1000 - (k + 1) depending on its walk order.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "bench/model_rig.h"
#include "fuzz/document_soup.h"
#include "model/build_walk.h"
#include "model/insertion.h"

namespace {

namespace fs = std::filesystem;
using vlfuzz::Soup;

// Pointers of one build as list positions, so that two builds compare.
struct Positions {
  std::map<const void*, int> at;
  int operator()(const void* p) const {
    if (!p) return -1;
    auto it = at.find(p);
    return it == at.end() ? -2 : it->second;
  }
};

// Every record of a built model as text, one field a line, pointers as list
// positions; `orders` gets each crease's order apart, with its panels' depths.
struct Picture {
  VLErr rc;
  std::vector<std::string> lines;
  struct Crease {
    size_t line;  // of its order in `lines`
    int32_t order, automatic, depthA, depthB;
  };
  std::vector<Crease> creases;
};

int32_t PanelDepth(const Plane* p) {
  if (!p) return -1;
  if ((p->state == kPlaneHole || p->state == kPlaneInner) && p->container) return p->container->depth;
  return p->depth;
}

Picture TakePicture(VLErr rc, const ModelState* m) {
  Picture pic{rc, {}, {}};
  Positions pos;
  int i = 0;
  for (const BaseVertex* v = m->vertices; v; v = v->next) pos.at[v] = i++;
  i = 0;
  for (const BaseSeg* g = m->segments; g; g = g->next) pos.at[g] = i++;
  i = 0;
  for (const Plane* p = m->planes; p; p = p->next) pos.at[p] = i++;
  std::ostringstream out;
  auto line = [&pic, &out] {
    pic.lines.push_back(out.str());
    out.str("");
  };
  out.precision(9);
  out << "model valid " << m->valid << " centre " << m->centreX << "," << m->centreY << " half extent "
      << m->halfExtent << " base plane " << pos(m->basePlane) << " orders " << m->orderCount << ":";
  for (int32_t k = 0; k <= m->orderCount + 1 && k < kOrderListLength; k++) out << " " << m->orderList[k];
  line();
  if (m->basePoint) out << "base point " << m->basePoint->x << "," << m->basePoint->y, line();
  i = 0;
  for (const BaseVertex* v = m->vertices; v; v = v->next, i++) {
    out << "vertex " << i << " at " << v->x << "," << v->y;
    if (v->ext) out << " count " << v->ext->count << " first " << pos(v->ext->first);
    line();
  }
  i = 0;
  for (const BaseSeg* g = m->segments; g; g = g->next, i++) {
    out << "segment " << i << " " << pos(g->start) << "->" << pos(g->end) << " controls " << g->startCtrlX << ","
        << g->startCtrlY << " " << g->endCtrlX << "," << g->endCtrlY << " kind " << g->kind << " prev "
        << pos(g->prev);
    line();
    if (const DataSegExt* d = g->dataExt)
      out << "segment " << i << " state " << d->state << " rotation " << pos(d->nextAtStart) << ","
          << pos(d->nextAtEnd) << " directions " << d->dirX << "," << d->dirY << " " << d->backX << "," << d->backY,
          line();
    if (const ModelSegExt* e = g->modelExt)
      out << "segment " << i << " planes " << pos(e->planeSide0) << "," << pos(e->planeSide1) << " boundary "
          << pos(e->nextSide0) << "," << pos(e->nextSide1),
          line();
    if (const FoldPara* f = g->fold) {
      out << "segment " << i << " angle " << f->angle << " automatic " << f->automatic;
      line();
      out << "segment " << i << " order " << f->order;
      int32_t a = g->modelExt ? PanelDepth(g->modelExt->planeSide0) : -1;
      int32_t b = g->modelExt ? PanelDepth(g->modelExt->planeSide1) : -1;
      pic.creases.push_back({pic.lines.size(), f->order, f->automatic, a, b});
      line();
    }
  }
  i = 0;
  for (const Plane* p = m->planes; p; p = p->next, i++) {
    out << "plane " << i << " first " << pos(p->firstSeg) << " from " << pos(p->startVertex) << " state "
        << p->state << " holes " << pos(p->holes) << " inner " << pos(p->innerContours) << " container "
        << pos(p->container) << " link " << pos(p->link) << " visited " << p->visited << " depth " << p->depth;
    line();
  }
  return pic;
}

Picture BuildPicture(const Soup& soup, BuildWalk walk) {
  SetBuildWalk(walk);
  vlrig::ModelRig rig;
  rig.Memory().FailAllocationAfter(soup.failAllocation);
  VLErr rc = rig.Add(soup.segments);
  if (!rc) rc = rig.Build(soup.hasBase ? soup.base.x : NAN, soup.base.y);
  rig.Memory().FailAllocationAfter(0);
  Picture pic = TakePicture(rc, rig.Model());
  SetBuildWalk(kIndexedWalk);
  return pic;
}

// The first difference between the list walk's model and the indexed one,
// or nothing.
std::string Difference(const Soup& soup) {
  Picture listed = BuildPicture(soup, kListWalk);
  Picture indexed = BuildPicture(soup, kIndexedWalk);
  if (listed.rc != indexed.rc)
    return "build result " + std::to_string(listed.rc) + " against " + std::to_string(indexed.rc);
  if (listed.lines.size() != indexed.lines.size())
    return std::to_string(listed.lines.size()) + " record fields against " + std::to_string(indexed.lines.size());
  std::map<size_t, const Picture::Crease*> creaseAt;
  for (const Picture::Crease& c : indexed.creases) creaseAt[c.line] = &c;
  for (size_t k = 0; k < listed.lines.size(); k++) {
    if (listed.lines[k] == indexed.lines[k]) continue;
    auto it = creaseAt.find(k);
    if (it != creaseAt.end()) {
      const Picture::Crease& c = *it->second;
      bool sameDepths = c.depthA >= 0 && c.depthA == c.depthB;
      bool walkOrder = listed.lines[k].substr(listed.lines[k].rfind(' ') + 1) ==
                       std::to_string(kAutomaticOrderBase - (c.depthA + 1));
      if (c.automatic && sameDepths && c.order == kNeverFoldOrder && walkOrder) continue;
    }
    return "list walk \"" + listed.lines[k] + "\" against indexed \"" + indexed.lines[k] + "\"";
  }
  return "";
}

std::string Described(const Soup& soup) { return std::to_string(soup.segments.size()) + " segments"; }

// Random soups through the fuzz target's decoder: coordinates mostly on a
// coarse grid (crossings, overlaps, duplicates, T junctions), with near
// misses, curves, far-out and non-finite values; or tiny features.
Soup RandomSoup(std::mt19937* random) {
  std::uniform_int_distribution<int> length(8, 600), byte(0, 255);
  std::string bytes(length(*random), '\0');
  for (char& b : bytes) b = char(byte(*random));
  bytes[0] = char(bytes[0] & 5);  // base point, tiny features; the corpus has failing allocations
  return vlfuzz::DecodeSoup(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Layouts of boxes hinged on creases, nearly parallel lines and short pieces
// at every angle: where the tolerances decide.
Soup RandomLayout(std::mt19937* random) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> count(3, 40), pick(0, 6);
  Soup soup;
  auto add = [&soup](vlrig::Point a, vlrig::Point b, int32_t kind, int32_t order) {
    vlrig::Segment s = vlrig::Line(a, b, kind);
    s.order = order;
    soup.segments.push_back(s);
  };
  const int32_t orders[] = {kAutomaticOrder, kAutomaticOrder, 5, -3, 127};
  int n = count(*random);
  for (int i = 0; i < n; i++) {
    double x = std::round(unit(*random) * 20) * 5, y = std::round(unit(*random) * 20) * 5;
    double w = 5 + std::round(unit(*random) * 8) * 5, h = 5 + std::round(unit(*random) * 8) * 5;
    int32_t kind = unit(*random) < 0.4 ? kCreaseSeg : kCutSeg;
    int32_t order = orders[pick(*random) % 5];
    switch (pick(*random)) {
      case 0:  // a box of cuts split by a crease
        add({x, y}, {x + w, y}, kCutSeg, order);
        add({x + w, y}, {x + w, y + h}, kCutSeg, order);
        add({x + w, y + h}, {x, y + h}, kCutSeg, order);
        add({x, y + h}, {x, y}, kCutSeg, order);
        add({x + w / 2, y}, {x + w / 2, y + h}, kCreaseSeg, order);
        break;
      case 1: {  // nearly parallel to the line before, within or beyond the tolerances
        const double offsets[] = {0.004, 0.009, 0.011, 0.019, 0.021, 0.03, 1e-5};
        double d = offsets[pick(*random) % 7];
        add({x, y}, {x + w, y + d}, kind, order);
        add({x + d, y - d}, {x + w + 2 * d, y}, kind, order);
        break;
      }
      case 2: {  // a short piece at some angle
        double a = unit(*random) * 6.283, l = 0.012 + unit(*random) * 0.3;
        add({x, y}, {x + l * std::cos(a), y + l * std::sin(a)}, kind, order);
        break;
      }
      case 3: {  // a curve
        vlrig::Segment s = vlrig::Line({x, y}, {x + w, y + h}, kind);
        s.fromCtrl = {x + unit(*random) * w * 2, y};
        s.toCtrl = {x, y + unit(*random) * h * 2};
        soup.segments.push_back(s);
        break;
      }
      case 4: {  // short pieces that nearly meet: a crossing snapped over a gap, or none
        double l = 0.1 + unit(*random) * 0.4, gap = (unit(*random) - 0.2) * 0.6 * l, a = unit(*random) * 3.1416;
        add({x, y}, {x + l, y}, kind, order);
        add({x + l + gap - l * std::cos(a) / 2, y - l * std::sin(a) / 2},
            {x + l + gap + l * std::cos(a) / 2, y + l * std::sin(a) / 2}, kind, order);
        break;
      }
      default:  // a line anywhere
        add({x, y}, {x + (unit(*random) - 0.5) * 4 * w, y + (unit(*random) - 0.5) * 4 * h}, kind, order);
    }
  }
  if (unit(*random) < 0.7) {
    soup.hasBase = true;
    soup.base = {unit(*random) * 100, unit(*random) * 100};
  }
  return soup;
}

TEST(DifferentialBuild, RandomLayoutsBuildTheSameBothWays) {
  std::mt19937 random(20261225);
  for (int i = 0; i < 1200; i++) {
    Soup soup = i % 2 ? RandomSoup(&random) : RandomLayout(&random);
    std::string difference = Difference(soup);
    ASSERT_EQ(difference, "") << "layout " << i << ", " << Described(soup) << ": " << vlfuzz::EncodeSoup(soup).size();
  }
}

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

TEST(DifferentialBuild, TheFuzzCorpusBuildsTheSameBothWays) {
  std::vector<fs::path> files = FilesIn(VL_MODEL_CORPUS);
  for (const fs::path& f : FilesIn(VL_MODEL_SEEDS)) files.push_back(f);
  if (files.empty()) GTEST_SKIP() << "no model fuzz corpus yet (scripts/fuzz makes it)";
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Soup soup = vlfuzz::DecodeSoup(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(Difference(soup), "") << file;
  }
}

TEST(DifferentialBuild, ExamplesAndBenchmarkLayoutsBuildTheSameBothWays) {
  std::vector<fs::path> files = FilesIn(VL_EXAMPLES_DIR);
  for (const char* dir : {VL_REAL_DIELINES, VL_FOLD_FIXTURES})
    for (const fs::path& f : FilesIn(dir)) files.push_back(f);
  int documents = 0;
  for (const fs::path& file : files) {
    if (file.extension() != ".svg") continue;
    Soup soup;
    std::string error;
    ASSERT_TRUE(vlfuzz::SoupOfDocument(file, &soup, &error)) << file << ": " << error;
    EXPECT_EQ(Difference(soup), "") << file;
    documents++;
  }
  EXPECT_GE(documents, 4);
  const Soup layouts[] = {
      {false, true, vlrig::CartonBasePoint({0, 0}), 0, vlrig::CartonSheet(6)},
      {false, true, {5, 5}, 0, vlrig::CreaseGrid(12)},
      {false, true, vlrig::CartonBasePoint({0, 0}), 300, vlrig::Carton({0, 0})},
      // Two panels of depth 1 side by side, joined by a crease.
      {false,
       true,
       {100, 50},
       0,
       {vlrig::Line({0, 0}, {200, 0}, kCutSeg), vlrig::Line({200, 0}, {200, 200}, kCutSeg),
        vlrig::Line({200, 200}, {0, 200}, kCutSeg), vlrig::Line({0, 200}, {0, 0}, kCutSeg),
        vlrig::Line({0, 100}, {200, 100}, kCreaseSeg), vlrig::Line({100, 100}, {100, 200}, kCreaseSeg)}},
  };
  for (const Soup& soup : layouts) EXPECT_EQ(Difference(soup), "") << Described(soup);
}

// Long insertions keep long working lists: a crease drawn twice (the second
// time backwards) over a row of short cuts, across a comb of cuts, in a frame.
TEST(DifferentialBuild, LongLinesOverRowsOfPiecesBuildTheSameBothWays) {
  Soup soup{false, true, {150, 20}, 0, {}};
  auto add = [&soup](vlrig::Point a, vlrig::Point b, int32_t kind) { soup.segments.push_back(vlrig::Line(a, b, kind)); };
  add({-10, -40}, {310, -40}, kCutSeg);
  add({310, -40}, {310, 40}, kCutSeg);
  add({310, 40}, {-10, 40}, kCutSeg);
  add({-10, 40}, {-10, -40}, kCutSeg);
  for (int i = 0; i < 30; i++) {
    add({10.0 * i, 0}, {10.0 * i + 6, 0}, kCutSeg);
    add({10.0 * i + 3, -40}, {10.0 * i + 3.004, 40}, kCutSeg);
  }
  add({0, 0}, {300, 0}, kCreaseSeg);
  add({300, 0.005}, {0, -0.005}, kCreaseSeg);
  EXPECT_EQ(Difference(soup), "");
}

// Contours in panels of very different sizes: a large panel with a window
// and a part inside it (itself with a window) beside a grid of small panels
// with a window each.
TEST(DifferentialBuild, ContoursInLargeAndSmallPanelsBuildTheSameBothWays) {
  Soup soup{false, true, {10, 10}, 0, {}};
  auto add = [&soup](vlrig::Point a, vlrig::Point b, int32_t kind) { soup.segments.push_back(vlrig::Line(a, b, kind)); };
  auto square = [&add](double x0, double y0, double x1, double y1) {
    add({x0, y0}, {x1, y0}, kCutSeg);
    add({x1, y0}, {x1, y1}, kCutSeg);
    add({x1, y1}, {x0, y1}, kCutSeg);
    add({x0, y1}, {x0, y0}, kCutSeg);
  };
  square(0, 0, 400, 200);
  add({200, 0}, {200, 200}, kCreaseSeg);
  for (int k = 1; k < 10; k++) {
    add({200 + 20.0 * k, 0}, {200 + 20.0 * k, 200}, kCreaseSeg);
    add({200, 20.0 * k}, {400, 20.0 * k}, kCreaseSeg);
  }
  for (int i = 0; i < 10; i++)
    for (int j = 0; j < 10; j++) square(208 + 20.0 * i, 8 + 20.0 * j, 212 + 20.0 * i, 12 + 20.0 * j);
  square(50, 50, 70, 70);
  square(100, 100, 160, 160);
  add({130, 100}, {130, 160}, kCreaseSeg);
  square(110, 110, 120, 120);
  EXPECT_EQ(Difference(soup), "");
}

// A strip of 1 172 panels with the base 871 panels from its left end: the
// automatic orders of the left arm (999 down to 129) and the manual orders
// (-127 to 127 in turn) of the right one are more than the order list holds,
// so which of them it keeps follows the order in which the collection meets
// the creases.
TEST(DifferentialBuild, AFullOrderListBuildsTheSameBothWays) {
  const int panels = 1172, base = 871;
  const double w = 10, h = 40;
  Soup soup{false, true, {base * w + w / 2, h / 2}, 0, {}};
  soup.segments.push_back(vlrig::Line({0, 0}, {panels * w, 0}, kCutSeg));
  soup.segments.push_back(vlrig::Line({panels * w, 0}, {panels * w, h}, kCutSeg));
  soup.segments.push_back(vlrig::Line({panels * w, h}, {0, h}, kCutSeg));
  soup.segments.push_back(vlrig::Line({0, h}, {0, 0}, kCutSeg));
  for (int k = 1; k < panels; k++) {
    vlrig::Segment crease = vlrig::Line({k * w, 0}, {k * w, h}, kCreaseSeg);
    if (k > base) crease.order = (k - base) % 255 - 127;
    soup.segments.push_back(crease);
  }
  {
    vlrig::ModelRig rig;
    ASSERT_EQ(rig.Add(soup.segments), kNoErr);
    ASSERT_EQ(rig.Build(soup.base.x, soup.base.y), kNoErr);
    ASSERT_EQ(rig.Model()->orderCount, kMaxFoldOrders);
  }
  EXPECT_EQ(Difference(soup), "");
}

// The index is what makes the build near-linear: on a sheet of cartons it
// tests a small share of the pairs that the list walk tests.
TEST(DifferentialBuild, TheIndexTestsFewPairsOnASheet) {
  Soup sheet{false, true, vlrig::CartonBasePoint({0, 0}), 0, vlrig::CartonSheet(16)};
  int64_t before = SegmentPairsTested();
  BuildPicture(sheet, kListWalk);
  int64_t listed = SegmentPairsTested() - before;
  before = SegmentPairsTested();
  BuildPicture(sheet, kIndexedWalk);
  int64_t indexed = SegmentPairsTested() - before;
  EXPECT_LT(indexed * 20, listed) << indexed << " pairs indexed, " << listed << " listed";
}

}  // namespace
