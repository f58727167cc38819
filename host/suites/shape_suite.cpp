// "AI Shape Construction Suite": rectangles and ovals as new closed paths above
// all art of the current layer.
#include <array>
#include <cmath>

#include "host/suites/document_suite_tables.h"
#include "host/suites/suite_handles.h"

namespace vlhost {
namespace {

// Handle length of a quarter circle of radius 1 drawn as one cubic.
constexpr double kKappa = 0.5522847498307936;

bool ValidBox(float top, float left, float bottom, float right) {
  return std::isfinite(top) && std::isfinite(left) && std::isfinite(bottom) && std::isfinite(right) &&
         top >= bottom && right >= left;
}

// Makes the closed path of four anchors, in order or reversed.
VLErr NewClosedPath(std::array<Segment, 4> segs, bool reversed, HostArtRef* newArt) {
  Document* doc;
  VLErr rc = CurrentDocument(&doc);
  if (rc) return rc;
  if (reversed) {
    std::swap(segs[1], segs[3]);
    for (Segment& s : segs) std::swap(s.in, s.out);
  }
  Art* a = nullptr;
  rc = doc->NewArt(ArtType::Path, PaintOrder::AboveAll, nullptr, &a);
  if (!rc) rc = doc->InsertSegments(a, 0, segs);
  if (!rc) rc = doc->SetClosed(a, true);
  if (rc) {
    if (a) doc->DisposeArt(a);
    return rc;
  }
  *newArt = ToRef(a);
  return kNoErr;
}

VLErr NewRect(float top, float left, float bottom, float right, int32_t reversed, HostArtRef* newArt) {
  if (!newArt || !ValidBox(top, left, bottom, right)) return kBadParameterErr;
  *newArt = nullptr;
  auto corner = [](double x, double y) { return Segment{{x, y}, {x, y}, {x, y}, true}; };
  return NewClosedPath({corner(left, top), corner(left, bottom), corner(right, bottom), corner(right, top)},
                       reversed != 0, newArt);
}

VLErr NewOval(float top, float left, float bottom, float right, int32_t reversed, HostArtRef* newArt) {
  if (!newArt || !ValidBox(top, left, bottom, right)) return kBadParameterErr;
  *newArt = nullptr;
  double cx = (double(left) + right) / 2, cy = (double(top) + bottom) / 2;
  double kx = (double(right) - left) / 2 * kKappa, ky = (double(top) - bottom) / 2 * kKappa;
  // Counter-clockwise from the top: top, left, bottom, right; `in` precedes each anchor.
  std::array<Segment, 4> segs = {
      Segment{{cx, top}, {cx + kx, top}, {cx - kx, top}, false},
      Segment{{left, cy}, {left, cy + ky}, {left, cy - ky}, false},
      Segment{{cx, bottom}, {cx - kx, bottom}, {cx + kx, bottom}, false},
      Segment{{right, cy}, {right, cy - ky}, {right, cy + ky}, false},
  };
  return NewClosedPath(segs, reversed != 0, newArt);
}

}  // namespace

const HostShapeConstructionSuite kShapeConstructionSuite = {NewRect, NewOval};

}  // namespace vlhost
