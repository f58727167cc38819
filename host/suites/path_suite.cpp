// "AI Path Suite" and "AI Path Style Suite": the anchors of a path, its closed
// flag, and path styles.
#include <algorithm>
#include <cmath>
#include <vector>

#include "host/suites/document_suite_tables.h"
#include "host/suites/suite_handles.h"

namespace vlhost {
namespace {

// A live path whose anchors fit the interface's 16-bit counts.
VLErr ResolvePath(HostArtRef ref, Document** doc, Art** path) {
  VLErr rc = ResolveArtOf<ArtType::Path>(ref, doc, path);
  if (rc) return rc;
  // A path exactly at the limit passes. This test is what lets GetPathSegmentCount narrow the size
  // to int16_t without loss.
  return (*path)->Segments().size() > kHostMaxPathSegments ? kTooManySegmentsErr : kNoErr;
}

// A range [first, first + count) inside a path of n anchors.
bool ValidRange(int16_t first, int16_t count, size_t n) {
  // The sign tests come before the casts: first -1 with count 1 would otherwise wrap round to 0
  // and pass. For n = 5, first 2 with count 3 fits and first 3 with count 3 does not; first 5 with
  // count 0 is a valid empty range.
  return first >= 0 && count >= 0 && size_t(first) + size_t(count) <= n;
}

// Needs a count of zero or more, since a negative one would become a huge size in reserve(); both
// callers check that first. With count 0 `segs` is not read and may be null.
std::vector<Segment> FromHostSegments(const HostPathSegment* segs, int16_t count) {
  std::vector<Segment> v;
  v.reserve(size_t(count));
  for (int16_t i = 0; i < count; ++i) v.push_back(FromHostSegment(segs[i]));
  return v;
}

VLErr GetPathSegmentCount(HostArtRef path, int16_t* count) {
  return ReadResolved(ResolvePath, path, count,
                      [](Document*, Art* p) { return int16_t(p->Segments().size()); });
}

VLErr SetPathSegmentCount(HostArtRef path, int16_t count) {
  return WithResolved(ResolvePath, path, [count](Document* doc, Art* p) {
    if (count < 0) return kBadParameterErr;
    // The limit is applied to the requested count as well, so that a path sized here can still be
    // read back through ResolvePath.
    if (count > kHostMaxPathSegments) return kTooManySegmentsErr;
    return doc->SetSegmentCount(p, size_t(count));
  });
}

VLErr GetPathSegments(HostArtRef path, int16_t first, int16_t count, HostPathSegment* segments) {
  return WithResolved(ResolvePath, path, [=](Document*, Art* p) {
    const auto& segs = p->Segments();
    // A null buffer is accepted only for an empty range. Everything is checked before the first
    // anchor is written, so a refused call leaves the buffer untouched.
    if ((count > 0 && !segments) || !ValidRange(first, count, segs.size())) return kBadParameterErr;
    for (int16_t i = 0; i < count; ++i) segments[i] = ToHostSegment(segs[size_t(first + i)]);
    return kNoErr;
  });
}

VLErr SetPathSegments(HostArtRef path, int16_t first, int16_t count, const HostPathSegment* segments) {
  return WithResolved(ResolvePath, path, [=](Document* doc, Art* p) {
    // The range must lie within the existing anchors: this overwrites and cannot lengthen the
    // path. SetPathSegmentCount or InsertPathSegments does that.
    if ((count > 0 && !segments) || !ValidRange(first, count, p->Segments().size())) return kBadParameterErr;
    return doc->SetSegments(p, size_t(first), FromHostSegments(segments, count));
  });
}

VLErr InsertPathSegments(HostArtRef path, int16_t before, int16_t count, const HostPathSegment* segments) {
  return WithResolved(ResolvePath, path, [=](Document* doc, Art* p) {
    size_t n = p->Segments().size();
    // `before` may equal n, which appends: on a path of 4 anchors, 4 means after the last one.
    // That is why ValidRange is not used here.
    if ((count > 0 && !segments) || count < 0 || before < 0 || size_t(before) > n) return kBadParameterErr;
    // Added as size_t, so the sum cannot overflow 16 bits, and tested before the document is
    // changed.
    if (n + size_t(count) > kHostMaxPathSegments) return kTooManySegmentsErr;
    return doc->InsertSegments(p, size_t(before), FromHostSegments(segments, count));
  });
}

// Resolves by type alone and not through ResolvePath, because the flag does not depend on the
// number of anchors and can be read from a path over the limit.
VLErr GetPathClosed(HostArtRef path, int32_t* closed) {
  return ReadResolved(ResolveArtOf<ArtType::Path>, path, closed,
                      [](Document*, Art* p) { return p->Closed() ? 1 : 0; });
}

// The art type is not tested here; the code that Document::SetClosed returns is passed on.
VLErr SetPathClosed(HostArtRef path, int32_t closed) {
  return WithResolved(ResolveArt, path,
                      [closed](Document* doc, Art* p) { return doc->SetClosed(p, closed != 0); });
}

// ---------------------------------------------------------------- styles

HostRGBColor ToHostColor(const Color& c) { return {float(c.r), float(c.g), float(c.b)}; }
Color FromHostColor(const HostRGBColor& c) { return {c.red, c.green, c.blue}; }

// FromHostStyle converts without checks, so this must pass first: it bounds the cap and join
// numbers before they become enums and the dash count before it becomes a pointer range.
bool ValidStyle(const HostPathStyle& s) {
  auto unit = [](float v) { return v >= 0 && v <= 1; };  // false for NaN too
  auto colour = [&](const HostRGBColor& c) { return unit(c.red) && unit(c.green) && unit(c.blue); };
  if (!colour(s.fillColor) || !colour(s.strokeColor) || !unit(s.fillOpacity) || !unit(s.strokeOpacity))
    return false;
  // Written as !(x >= 0) and not x < 0 so that NaN is refused, since every ordered comparison with
  // NaN is false. Infinity gets through here and is caught by the last line.
  if (!(s.strokeWidth >= 0) || !(s.miterLimit >= 1) || s.cap < kHostButtCap || s.cap > kHostSquareCap ||
      s.join < kHostMiterJoin || s.join > kHostBevelJoin)
    return false;
  // The count has to be bounded before the loop below, which uses it to index a fixed array.
  if (s.dash.count < 0 || s.dash.count > kHostMaxDashes || !std::isfinite(s.dash.offset)) return false;
  float dashSum = 0;
  for (int32_t i = 0; i < s.dash.count; ++i) {
    // Single zero lengths are allowed: {0, 3} passes, while {0, 0} fails the test of the sum. A
    // count of 0 skips both tests.
    if (!(s.dash.array[i] >= 0) || !std::isfinite(s.dash.array[i])) return false;
    dashSum += s.dash.array[i];
  }
  if (s.dash.count > 0 && !(dashSum > 0)) return false;  // a pattern of no length draws nothing
  return std::isfinite(s.strokeWidth) && std::isfinite(s.miterLimit);
}

HostPathStyle ToHostStyle(const PathStyle& s) {
  // Zeroed first, so the dash entries past the count hold 0 and not leftover memory.
  HostPathStyle h{};
  h.fillPaint = s.fill.on;
  h.strokePaint = s.stroke.on;
  h.fillColor = ToHostColor(s.fill.color);
  h.fillOpacity = float(s.fill.opacity);
  h.strokeColor = ToHostColor(s.stroke.color);
  h.strokeOpacity = float(s.stroke.opacity);
  h.strokeWidth = float(s.strokeWidth);
  // The enums cross the interface as plain numbers here and are cast back in FromHostStyle, so
  // LineCap and LineJoin must keep the same numbering as the host constants.
  h.cap = int32_t(s.cap);
  h.join = int32_t(s.join);
  h.miterLimit = float(s.miterLimit);
  // A longer pattern is cut to what the fixed array holds. The copy loop runs to this reduced
  // count, so count and contents agree.
  h.dash.count = int32_t(std::min<size_t>(s.dash.size(), kHostMaxDashes));
  h.dash.offset = float(s.dashOffset);
  for (int32_t i = 0; i < h.dash.count; ++i) h.dash.array[i] = float(s.dash[size_t(i)]);
  h.evenOdd = s.evenOdd;
  return h;
}

PathStyle FromHostStyle(const HostPathStyle& h) {
  PathStyle s;
  s.fill = {h.fillPaint != 0, FromHostColor(h.fillColor), h.fillOpacity};
  s.stroke = {h.strokePaint != 0, FromHostColor(h.strokeColor), h.strokeOpacity};
  s.strokeWidth = h.strokeWidth;
  s.cap = LineCap(h.cap);
  s.join = LineJoin(h.join);
  s.miterLimit = h.miterLimit;
  // Copies exactly `count` entries; a negative or oversized count would read outside the array,
  // which ValidStyle rules out.
  s.dash.assign(h.dash.array, h.dash.array + h.dash.count);
  s.dashOffset = h.dash.offset;
  s.evenOdd = h.evenOdd != 0;
  return s;
}

// Live art that has a path style of its own: a path or a compound path.
VLErr ResolveStyled(HostArtRef ref, Document** doc, Art** art) {
  VLErr rc = ResolveArt(ref, doc, art);
  if (rc) return rc;
  // Read only after the resolve has succeeded, as `*art` is not known to be set otherwise.
  ArtType type = (*art)->Type();
  return type == ArtType::Path || type == ArtType::CompoundPath ? kNoErr : kBadParameterErr;
}

VLErr GetPathStyle(HostArtRef path, HostPathStyle* style) {
  return ReadResolved(ResolveStyled, path, style,
                      [](Document* doc, Art* p) { return ToHostStyle(doc->StyleOf(p)); });
}

VLErr SetPathStyle(HostArtRef path, const HostPathStyle* style) {
  // The style is judged before the handle is resolved, so an invalid style answers
  // kBadParameterErr whatever the handle is, and the document is not touched.
  if (!style || !ValidStyle(*style)) return kBadParameterErr;
  return WithResolved(ResolveArt, path,
                      [style](Document* doc, Art* p) { return doc->SetStyle(p, FromHostStyle(*style)); });
}

}  // namespace

// Positional, in the member order of HostPathSuite; a new function has to go where the interface
// declares it.
const HostPathSuite kPathSuite = {
    GetPathSegmentCount, SetPathSegmentCount, GetPathSegments, SetPathSegments,
    InsertPathSegments,  GetPathClosed,       SetPathClosed,
};

const HostPathStyleSuite kPathStyleSuite = {GetPathStyle, SetPathStyle};

}  // namespace vlhost
