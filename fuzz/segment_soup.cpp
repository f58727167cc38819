// Decoding and encoding of segment soups; the format is in segment_soup.h.
#include "fuzz/segment_soup.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace vlfuzz {
namespace {

enum : uint8_t {
  kGridTags = 240,  // tags below: (tag - 120) * kGridStep
  kNaN = 240,
  kPlusInf,
  kMinusInf,
  kRawDouble,
  kRawFloat,
  kFine,       // signed 16 bits * 0.01
  kNearMiss,   // the previous coordinate + 0.001
  kTolerance,  // the previous coordinate + 0.01
  kHuge,
  kMinusHuge,
};
constexpr double kGridStep = 5;

enum : uint8_t { kHasBase = 1, kFailing = 2 };
enum : uint8_t { kCrease = 1, kCurved = 2, kChained = 4, kOrder = 8, kAngle = 16 };

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  template <typename T>
  T Raw() {
    unsigned char bytes[sizeof(T)] = {};
    for (unsigned char& b : bytes) b = Byte();
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
  double Coordinate() {
    uint8_t tag = Byte();
    double v;
    if (tag < kGridTags) v = (tag - 120) * kGridStep;
    else if (tag == kNaN) v = std::numeric_limits<double>::quiet_NaN();
    else if (tag == kPlusInf) v = std::numeric_limits<double>::infinity();
    else if (tag == kMinusInf) v = -std::numeric_limits<double>::infinity();
    else if (tag == kRawDouble) v = Raw<double>();
    else if (tag == kRawFloat) v = Raw<float>();
    else if (tag == kFine) v = Raw<int16_t>() * 0.01;
    else if (tag == kNearMiss) v = previous_ + 0.001;
    else if (tag == kTolerance) v = previous_ + 0.01;
    else if (tag == kHuge) v = 1e20;
    else if (tag == kMinusHuge) v = -1e20;
    else v = 0;
    previous_ = v;
    return v;
  }
  vlrig::Point Point() {
    double x = Coordinate();
    return {x, Coordinate()};
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  double previous_ = 0;
};

void PutCoordinate(std::string* out, double v) {
  double grid = v / kGridStep + 120;
  if (grid >= 0 && grid < double(kGridTags) && grid == std::floor(grid)) {
    out->push_back(char(uint8_t(grid)));
    return;
  }
  out->push_back(char(kRawDouble));
  char bytes[sizeof v];
  std::memcpy(bytes, &v, sizeof v);
  out->append(bytes, sizeof v);
}

void PutPoint(std::string* out, vlrig::Point p) {
  PutCoordinate(out, p.x);
  PutCoordinate(out, p.y);
}

bool Same(vlrig::Point a, vlrig::Point b) { return a.x == b.x && a.y == b.y; }

}  // namespace

Soup DecodeSoup(const uint8_t* data, size_t size) {
  Reader in(data, size);
  Soup soup;
  uint8_t flags = in.Byte();
  if (flags & kFailing) soup.failAllocation = in.Raw<uint16_t>() + 1;
  if (flags & kHasBase) {
    soup.hasBase = true;
    soup.base = in.Point();
  }
  vlrig::Point last{};
  int curves = 0;
  while (!in.AtEnd() && soup.segments.size() < kMaxSoupSegments) {
    uint8_t f = in.Byte();
    vlrig::Segment s;
    s.kind = f & kCrease ? kCreaseSeg : kCutSeg;
    s.from = f & kChained ? last : in.Point();
    if (f & kCurved) {
      s.fromCtrl = in.Point();
      s.toCtrl = in.Point();
    }
    s.to = in.Point();
    if (!(f & kCurved) || ++curves > kMaxSoupCurves) s.fromCtrl = s.from, s.toCtrl = s.to;
    if (f & kOrder) s.order = int8_t(in.Byte());
    if (f & kAngle) s.angle = float(int8_t(in.Byte()) * 1.5);
    last = s.to;
    soup.segments.push_back(s);
  }
  return soup;
}

std::string EncodeSoup(const Soup& soup) {
  std::string out;
  out.push_back(char((soup.hasBase ? kHasBase : 0) | (soup.failAllocation ? kFailing : 0)));
  if (soup.failAllocation) {
    uint16_t n = uint16_t(soup.failAllocation - 1);
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
  }
  if (soup.hasBase) PutPoint(&out, soup.base);
  vlrig::Point last{std::numeric_limits<double>::quiet_NaN(), 0};
  for (const vlrig::Segment& s : soup.segments) {
    bool curved = !Same(s.fromCtrl, s.from) || !Same(s.toCtrl, s.to);
    bool chained = Same(s.from, last);
    bool order = s.kind == kCreaseSeg && s.order != kAutomaticOrder && s.order >= -128 && s.order < 128;
    float steps = s.angle / 1.5f;
    bool angle = s.kind == kCreaseSeg && s.angle != 90 && steps >= -128 && steps < 128;
    out.push_back(char((s.kind == kCreaseSeg ? kCrease : 0) | (curved ? kCurved : 0) |
                       (chained ? kChained : 0) | (order ? kOrder : 0) | (angle ? kAngle : 0)));
    if (!chained) PutPoint(&out, s.from);
    if (curved) {
      PutPoint(&out, s.fromCtrl);
      PutPoint(&out, s.toCtrl);
    }
    PutPoint(&out, s.to);
    if (order) out.push_back(char(int8_t(s.order)));
    if (angle) out.push_back(char(int8_t(std::lround(steps))));
    last = s.to;
  }
  return out;
}

}  // namespace vlfuzz
