// A model in host block memory, and layouts given as cut and crease paths
// inserted the way the document reader inserts them.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "host/core/block_memory.h"
#include "model/model_records.h"
#include "shell/plugin_codes.h"
#include "shell/parameter_blocks.h"

struct Anchor {
  double x, y;
  double inX, inY, outX, outY;  // direction points; on the anchor for a corner
  Anchor(double ax, double ay) : x(ax), y(ay), inX(ax), inY(ay), outX(ax), outY(ay) {}
  Anchor(double ax, double ay, double ix, double iy, double ox, double oy)
      : x(ax), y(ay), inX(ix), inY(iy), outX(ox), outY(oy) {}
};

struct PathSpec {
  int32_t kind;
  std::vector<Anchor> anchors;
  bool closed = false;
  int32_t order = kAutomaticOrder;
  float angle = 90;
};

PathSpec Cut(std::vector<Anchor> anchors, bool closed = false);
PathSpec Crease(std::vector<Anchor> anchors, int32_t order = kAutomaticOrder, float angle = 90);
PathSpec Rect(double x0, double y0, double x1, double y1);  // closed cut

struct SegmentCounts {
  int cuts = 0, creases = 0, pruned = 0;
};

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Inserts the paths in order; the first failing code is returned.
  VLErr AddPaths(const std::vector<PathSpec>& paths);
  VLErr AddPath(const PathSpec& path);
  // Build steps 4 to 14 on the inserted layout, with the base point given
  // (or the centre when baseX is NaN).
  VLErr RunBuildSteps(double baseX, double baseY);
  VLErr Build(const std::vector<PathSpec>& paths, double baseX, double baseY);

  int VertexCount() const;
  int SegmentCount() const;
  SegmentCounts Segments() const;  // by kind (live ones) and pruned
  std::map<int32_t, int> PlaneStates() const;
  // The innermost panel (state 2 or 8) holding the point, or none.
  Plane* PanelAt(double x, double y) const;
  int32_t DepthAt(double x, double y) const;
  // The live segment through the point, or none.
  BaseSeg* SegmentAt(double x, double y) const;
  std::vector<int32_t> Orders() const;
  // Whether any two segments cross or overlap without a shared vertex.
  bool AnySegmentsCross() const;

  vlhost::BlockMemory memory_;
  DocumentData document_{};
  ModelState* model_ = nullptr;
};
