// What art holds: path segments and closed flag, path styles, tags, raster
// records, matrices and pixels, kept elements; bounds and transforms of art.
#include <cstring>

#include "document.h"
#include "text_art.h"

namespace vlhost {

static bool Finite(const Segment& s) {
  return std::isfinite(s.p.x) && std::isfinite(s.p.y) && std::isfinite(s.in.x) &&
         std::isfinite(s.in.y) && std::isfinite(s.out.x) && std::isfinite(s.out.y);
}

static bool Finite(std::span<const Segment> segs) {
  for (const Segment& s : segs)
    if (!Finite(s)) return false;
  return true;
}

VLErr Document::CheckPath(const Art* a) const {
  if (!IsLive(a) || a->type_ != ArtType::Path) return kBadParameterErr;
  return CheckEditable(a);
}

VLErr Document::CheckRaster(const Art* a) const {
  if (!IsLive(a) || a->type_ != ArtType::Raster) return kBadParameterErr;
  return CheckEditable(a);
}

// ---------------------------------------------------------------- paths

VLErr Document::SetSegments(Art* path, size_t first, std::span<const Segment> segs) {
  VLErr rc = CheckPath(path);
  if (rc) return rc;
  auto& v = path->segments_;
  if (first > v.size() || segs.size() > v.size() - first || !Finite(segs)) return kBadParameterErr;
  std::vector<Segment> old(v.begin() + long(first), v.begin() + long(first + segs.size()));
  std::copy(segs.begin(), segs.end(), v.begin() + long(first));
  Record([path, first, old = std::move(old)] {
    std::copy(old.begin(), old.end(), path->segments_.begin() + long(first));
  });
  Changed(kChangedDocument);
  return kNoErr;
}

VLErr Document::InsertSegments(Art* path, size_t before, std::span<const Segment> segs) {
  VLErr rc = CheckPath(path);
  if (rc) return rc;
  auto& v = path->segments_;
  if (before > v.size() || !Finite(segs)) return kBadParameterErr;
  v.insert(v.begin() + long(before), segs.begin(), segs.end());
  size_t n = segs.size();
  Record([path, before, n] {
    auto& w = path->segments_;
    w.erase(w.begin() + long(before), w.begin() + long(before + n));
  });
  Changed(kChangedDocument);
  return kNoErr;
}

VLErr Document::DeleteSegments(Art* path, size_t first, size_t count) {
  VLErr rc = CheckPath(path);
  if (rc) return rc;
  auto& v = path->segments_;
  if (first > v.size() || count > v.size() - first) return kBadParameterErr;
  std::vector<Segment> old(v.begin() + long(first), v.begin() + long(first + count));
  v.erase(v.begin() + long(first), v.begin() + long(first + count));
  Record([path, first, old = std::move(old)] {
    auto& w = path->segments_;
    w.insert(w.begin() + long(first), old.begin(), old.end());
  });
  Changed(kChangedDocument);
  return kNoErr;
}

VLErr Document::SetSegmentCount(Art* path, size_t n) {
  VLErr rc = CheckPath(path);
  if (rc) return rc;
  size_t have = path->segments_.size();
  if (n <= have) return DeleteSegments(path, n, have - n);
  Segment fill = have ? path->segments_.back() : Segment{};
  std::vector<Segment> extra(n - have, fill);
  return InsertSegments(path, have, extra);
}

VLErr Document::SetClosed(Art* path, bool closed) {
  VLErr rc = CheckPath(path);
  if (rc) return rc;
  bool old = path->closed_;
  if (old == closed) return kNoErr;
  path->closed_ = closed;
  Record([path, old] { path->closed_ = old; });
  Changed(kChangedDocument);
  return kNoErr;
}

PathStyle Document::StyleOf(const Art* a) const {
  if (!IsLive(a)) return {};
  if (a->type_ == ArtType::CompoundPath)
    for (Art* c = a->first_; c; c = c->above_)
      if (c->type_ == ArtType::Path) return c->style_;
  return a->style_;
}

VLErr Document::SetStyle(Art* a, const PathStyle& style) {
  if (!IsLive(a)) return kBadParameterErr;
  if (!std::isfinite(style.strokeWidth) || style.strokeWidth < 0) return kBadParameterErr;
  if (a->type_ == ArtType::CompoundPath) {
    VLErr rc = CheckEditable(a);
    if (rc) return rc;
    for (Art* c = a->first_; c && !rc; c = c->above_)
      if (c->type_ == ArtType::Path) rc = SetStyle(c, style);
    a->style_ = style;  // kept for a compound path that has no member yet
    return rc;
  }
  VLErr rc = CheckPath(a);
  if (rc) return rc;
  PathStyle old = std::exchange(a->style_, style);
  Record([a, old = std::move(old)] { a->style_ = old; });
  Changed(kChangedDocument);
  return kNoErr;
}

// ---------------------------------------------------------------- tags

VLErr Document::GetTag(const Art* a, std::string_view key, std::string* value) const {
  if (!IsLive(a)) return kBadParameterErr;
  auto it = a->tags_.find(key);
  if (it == a->tags_.end()) return kTagNotFoundErr;
  *value = it->second;
  return kNoErr;
}

VLErr Document::SetTag(Art* a, std::string_view key, std::string_view value) {
  if (!IsLive(a) || !IsXmlName(key)) return kBadParameterErr;
  auto it = a->tags_.find(key);
  if (it != a->tags_.end()) {
    std::string old = std::exchange(it->second, std::string(value));
    Record([a, k = std::string(key), old = std::move(old)] { a->tags_[k] = old; });
  } else {
    a->tags_.emplace(std::string(key), std::string(value));
    Record([a, k = std::string(key)] { a->tags_.erase(k); });
  }
  Changed(kChangedDocument);
  return kNoErr;
}

VLErr Document::RemoveTag(Art* a, std::string_view key) {
  if (!IsLive(a)) return kBadParameterErr;
  auto it = a->tags_.find(key);
  if (it == a->tags_.end()) return kTagNotFoundErr;
  std::string k = it->first, old = std::move(it->second);
  a->tags_.erase(it);
  Record([a, k = std::move(k), old = std::move(old)] { a->tags_[k] = old; });
  Changed(kChangedDocument);
  return kNoErr;
}

// ---------------------------------------------------------------- raster art

// Large enough for a 1024-point export at high resolution, small enough that a
// wrong record cannot exhaust memory.
constexpr size_t kMaxRasterBytes = size_t(1) << 30;

static bool ValidRecord(const RasterRecord& r) {
  if (r.channels != 3 && r.channels != 4) return false;
  if (r.Width() < 0 || r.Height() < 0) return false;
  return size_t(r.Width()) * size_t(r.Height()) * size_t(r.channels) <= kMaxRasterBytes;
}

VLErr Document::SetRasterImage(Art* raster, const RasterRecord& rec, std::vector<uint8_t> pixels) {
  VLErr rc = CheckRaster(raster);
  if (rc) return rc;
  if (!ValidRecord(rec)) return kBadParameterErr;
  if (pixels.size() != size_t(rec.Width()) * size_t(rec.Height()) * size_t(rec.channels))
    return kBadParameterErr;
  RasterRecord oldRec = std::exchange(raster->raster_, rec);
  std::vector<uint8_t> oldPixels = std::exchange(raster->pixels_, std::move(pixels));
  if (markOpen_ && !reverting_) {
    auto saved = std::make_shared<std::vector<uint8_t>>(std::move(oldPixels));
    Record([raster, oldRec, saved] {
      raster->raster_ = oldRec;
      raster->pixels_ = std::move(*saved);
    });
  }
  Changed(kChangedDocument);
  return kNoErr;
}

VLErr Document::SetRasterRecord(Art* raster, const RasterRecord& rec) {
  if (!ValidRecord(rec)) return kBadParameterErr;
  std::vector<uint8_t> white(size_t(rec.Width()) * size_t(rec.Height()) * size_t(rec.channels), 255);
  return SetRasterImage(raster, rec, std::move(white));
}

VLErr Document::SetRasterMatrix(Art* raster, const Matrix& m) {
  VLErr rc = CheckRaster(raster);
  if (rc) return rc;
  if (!std::isfinite(m.a + m.b + m.c + m.d + m.tx + m.ty)) return kBadParameterErr;
  Matrix old = std::exchange(raster->rasterMatrix_, m);
  Record([raster, old] { raster->rasterMatrix_ = old; });
  Changed(kChangedDocument);
  return kNoErr;
}

uint8_t* Document::PixelAt(Art* raster, int col, int row) {
  const RasterRecord& r = raster->raster_;
  size_t at = (size_t(row - r.top) * size_t(r.Width()) + size_t(col - r.left)) * size_t(r.channels);
  return raster->pixels_.data() + at;
}

static bool ValidAccess(const RasterRecord& r, const PixelSlice& s, const PixelTile& t) {
  if (s.left < r.left || s.top < r.top || s.right > r.right || s.bottom > r.bottom) return false;
  if (s.left > s.right || s.top > s.bottom) return false;
  if (!t.data || t.channelCount < 1 || t.firstChannel < 0 ||
      t.firstChannel + t.channelCount > r.channels || t.pixelBytes < t.channelCount)
    return false;
  return t.rowBytes >= (s.right - s.left) * t.pixelBytes;
}

VLErr Document::ReadRasterPixels(const Art* raster, const PixelSlice& s, const PixelTile& t) const {
  if (!IsLive(raster) || raster->type_ != ArtType::Raster) return kBadParameterErr;
  const RasterRecord& r = raster->raster_;
  if (!ValidAccess(r, s, t)) return kBadParameterErr;
  for (int row = s.top; row < s.bottom; ++row) {
    const uint8_t* src = raster->pixels_.data() +
                         (size_t(row - r.top) * size_t(r.Width()) + size_t(s.left - r.left)) *
                             size_t(r.channels) + size_t(t.firstChannel);
    uint8_t* dst = t.data + size_t(row - s.top) * size_t(t.rowBytes);
    for (int col = s.left; col < s.right; ++col, src += r.channels, dst += t.pixelBytes)
      std::memcpy(dst, src, size_t(t.channelCount));
  }
  return kNoErr;
}

VLErr Document::WriteRasterPixels(Art* raster, const PixelSlice& s, const PixelTile& t) {
  VLErr rc = CheckRaster(raster);
  if (rc) return rc;
  const RasterRecord& r = raster->raster_;
  if (!ValidAccess(r, s, t)) return kBadParameterErr;
  int w = s.right - s.left, h = s.bottom - s.top;
  size_t rowLen = size_t(w) * size_t(r.channels);
  if (markOpen_ && !reverting_) {
    // The slice's old pixels, so that undo costs what the write costs.
    std::vector<uint8_t> old(rowLen * size_t(h));
    for (int row = s.top; row < s.bottom; ++row)
      std::memcpy(old.data() + size_t(row - s.top) * rowLen, PixelAt(raster, s.left, row), rowLen);
    Record([raster, s, rowLen, old = std::move(old)] {
      for (int row = s.top; row < s.bottom; ++row)
        std::memcpy(PixelAt(raster, s.left, row), old.data() + size_t(row - s.top) * rowLen, rowLen);
    });
  }
  for (int row = s.top; row < s.bottom; ++row) {
    uint8_t* dst = PixelAt(raster, s.left, row) + t.firstChannel;
    const uint8_t* src = t.data + size_t(row - s.top) * size_t(t.rowBytes);
    for (int col = 0; col < w; ++col, dst += r.channels, src += t.pixelBytes)
      std::memcpy(dst, src, size_t(t.channelCount));
  }
  Changed(kChangedDocument);
  return kNoErr;
}

// ---------------------------------------------------------------- kept elements

VLErr Document::SetForeign(Art* a, std::string xml, const Matrix& toDocument) {
  if (!IsLive(a) || a->type_ != ArtType::Foreign) return kBadParameterErr;
  VLErr rc = CheckEditable(a);
  if (rc) return rc;
  std::string oldXml = std::exchange(a->foreignXml_, std::move(xml));
  Matrix oldM = std::exchange(a->foreignMatrix_, toDocument);
  Record([a, oldXml = std::move(oldXml), oldM] {
    a->foreignXml_ = oldXml;
    a->foreignMatrix_ = oldM;
  });
  Changed(kChangedDocument);
  return kNoErr;
}

VLErr Document::SetForeignText(Art* a, std::shared_ptr<const TextArt> text) {
  if (!IsLive(a) || a->type_ != ArtType::Foreign) return kBadParameterErr;
  VLErr rc = CheckEditable(a);
  if (rc) return rc;
  std::shared_ptr<const TextArt> old = std::exchange(a->text_, std::move(text));
  Record([a, old = std::move(old)] { a->text_ = old; });
  Changed(kChangedDocument);
  return kNoErr;
}

// ---------------------------------------------------------------- bounds, transforms

// Adds the extremes of the cubic p0 p1 p2 p3 to r.
static void AddCubic(Rect& r, Point p0, Point p1, Point p2, Point p3) {
  r.Add(p0);
  r.Add(p3);
  auto axis = [&](double a0, double a1, double a2, double a3, bool isX) {
    // Roots of the derivative a·t² + b·t + c.
    double a = -a0 + 3 * a1 - 3 * a2 + a3, b = 2 * (a0 - 2 * a1 + a2), c = a1 - a0;
    double ts[2];
    int n = 0;
    if (std::fabs(a) < 1e-12) {
      if (std::fabs(b) > 1e-12) ts[n++] = -c / b;
    } else {
      double disc = b * b - 4 * a * c;
      if (disc >= 0) {
        double sq = std::sqrt(disc);
        ts[n++] = (-b + sq) / (2 * a);
        ts[n++] = (-b - sq) / (2 * a);
      }
    }
    for (int i = 0; i < n; ++i) {
      double t = ts[i];
      if (t <= 0 || t >= 1) continue;
      double u = 1 - t;
      double v = u * u * u * a0 + 3 * u * u * t * a1 + 3 * u * t * t * a2 + t * t * t * a3;
      Point q = isX ? Point{v, p0.y} : Point{p0.x, v};
      if (isX) {
        r.left = std::min(r.left, q.x);
        r.right = std::max(r.right, q.x);
      } else {
        r.bottom = std::min(r.bottom, q.y);
        r.top = std::max(r.top, q.y);
      }
    }
  };
  axis(p0.x, p1.x, p2.x, p3.x, true);
  axis(p0.y, p1.y, p2.y, p3.y, false);
}

Rect Document::BoundsOf(const Art* a, bool stroked, bool visibleOnly) const {
  Rect r;
  if (visibleOnly && (a->attrs_ & kArtHidden)) return r;
  switch (a->type_) {
    case ArtType::Path: {
      const auto& s = a->segments_;
      if (s.size() == 1) r.Add(s[0].p);
      for (size_t i = 0; i + 1 < s.size(); ++i) AddCubic(r, s[i].p, s[i].out, s[i + 1].in, s[i + 1].p);
      if (a->closed_ && s.size() > 1) AddCubic(r, s.back().p, s.back().out, s[0].in, s[0].p);
      if (stroked && a->style_.stroke.on) r = r.Inflated(a->style_.strokeWidth / 2);
      break;
    }
    case ArtType::Group:
    case ArtType::CompoundPath:
      for (const Art* c = a->first_; c;) {
        bool skip = visibleOnly && (c->attrs_ & kArtHidden);
        if (!skip && (c->type_ == ArtType::Path || c->type_ == ArtType::Raster || c->type_ == ArtType::Foreign))
          r.Add(BoundsOf(c, stroked, visibleOnly));
        c = skip ? NextAfterMembers(c, a) : NextInTree(c, a);
      }
      break;
    case ArtType::Raster: {
      const Matrix& m = a->rasterMatrix_;
      double w = a->raster_.Width(), h = a->raster_.Height();
      if (w > 0 && h > 0)
        for (Point p : {Point{0, 0}, Point{w, 0}, Point{0, -h}, Point{w, -h}}) r.Add(m.Apply(p));
      break;
    }
    case ArtType::Foreign:  // of kept elements only text has a known extent
      if (a->text_) r = TextArtBounds(*a->text_, a->foreignMatrix_, stroked);
      break;
  }
  return r;
}

Rect Document::Bounds(const Art* a, bool stroked, bool visibleOnly) const {
  if (!IsLive(a)) return {};
  return BoundsOf(a, stroked, visibleOnly);
}

VLErr Document::TransformArt(Art* a, const Matrix& m, bool scaleStrokes) {
  if (!IsLive(a)) return kBadParameterErr;
  if (!std::isfinite(m.a + m.b + m.c + m.d + m.tx + m.ty)) return kBadParameterErr;
  VLErr rc = CheckEditable(a);
  if (rc) return rc;
  switch (a->type_) {
    case ArtType::Path: {
      std::vector<Segment> segs = a->segments_;
      for (Segment& s : segs) {
        s.p = m.Apply(s.p);
        s.in = m.Apply(s.in);
        s.out = m.Apply(s.out);
      }
      rc = SetSegments(a, 0, segs);
      if (!rc && scaleStrokes && m.MeanScale() != 1) {
        PathStyle st = a->style_;
        st.strokeWidth *= m.MeanScale();
        for (double& d : st.dash) d *= m.MeanScale();
        rc = SetStyle(a, st);
      }
      return rc;
    }
    case ArtType::Group:
    case ArtType::CompoundPath:
      for (Art* c = a->first_; c && !rc; c = NextInTree(c, a))
        if (c->type_ != ArtType::Group && c->type_ != ArtType::CompoundPath) rc = TransformArt(c, m, scaleStrokes);
      return rc;
    case ArtType::Raster: return SetRasterMatrix(a, m * a->rasterMatrix_);
    case ArtType::Foreign: return SetForeign(a, a->foreignXml_, m * a->foreignMatrix_);
  }
  return kBadParameterErr;
}

}  // namespace vlhost
