// A dieline model in host block memory outside any document, for the
// benchmarks and the model fuzz target: segments go in the way the document
// reader puts them in, then the build steps that follow the collection run.
// Also the generated layouts the benchmarks build.
#pragma once
#include <cstdint>
#include <vector>

#include "host/core/block_memory.h"
#include "model/model_records.h"
#include "shell/parameter_blocks.h"

namespace vlrig {

struct Point {
  double x, y;
};

// One path segment: end points and the control points at either end (on
// the end points for a straight segment).
struct Segment {
  Point from, fromCtrl, toCtrl, to;
  int32_t kind = kCutSeg;
  int32_t order = kAutomaticOrder;
  float angle = 90;
};

// Holds the host block memory, "documentdata" and "modelpara" while it lives;
// one rig at a time. The destructor clears the model.
class ModelRig {
 public:
  ModelRig();
  ~ModelRig();
  ModelRig(const ModelRig&) = delete;
  ModelRig& operator=(const ModelRig&) = delete;

  VLErr Add(const Segment& segment);
  VLErr Add(const std::vector<Segment>& layout);  // the first failing code
  // The steps after the collection: topology, frame, short creases, the base
  // point (the model's centre when baseX is not a number), planes, hinge
  // tree and fold orders; valid on success.
  VLErr Build(double baseX, double baseY);
  // Frees everything the model holds; then no host block may be live.
  VLErr Clear();

  int PanelCount() const;  // planes of state 2 or 8
  vlhost::BlockMemory& Memory() { return memory_; }
  ModelState* Model() { return &model_; }

 private:
  vlhost::BlockMemory memory_;
  DocumentData document_{};
  ModelState model_{};
};

Segment Line(Point a, Point b, int32_t kind);

// A tuck-end carton of exactly kCartonSegments segments (some curved) with
// its lower left panel corner at the origin, and a point inside its second
// panel.
enum { kCartonSegments = 100 };
std::vector<Segment> Carton(Point origin);
Point CartonBasePoint(Point origin);
// A sheet of `count` cartons side by side in rows; base point in the first.
std::vector<Segment> CartonSheet(int count);
// A cut square frame of n x n 10-point cells crossed by n - 1 creases each way.
std::vector<Segment> CreaseGrid(int n);

}  // namespace vlrig
