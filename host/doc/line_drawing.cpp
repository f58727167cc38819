// Documents made from CAD line work; see line_drawing.h.
#include "line_drawing.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vlhost {

namespace {

bool InRange(Point p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kMaxLineCoordinate &&
         std::fabs(p.y) <= kMaxLineCoordinate;
}

void StartAt(Subpath* sp, Point p) {
  if (sp->segs.empty() || sp->segs.back().p != p) sp->segs.push_back(Segment{p, p, p});
}

}  // namespace

void AppendLineTo(Subpath* sp, Point p) { StartAt(sp, p); }

void AppendCubicTo(Subpath* sp, Point c1, Point c2, Point p) {
  sp->segs.back().out = c1;
  sp->segs.push_back(Segment{p, c2, p, false});
}

void AppendMappedArc(Subpath* sp, const Matrix& m, double t0, double sweep) {
  auto at = [&](double t) { return m.Apply({std::cos(t), std::sin(t)}); };
  StartAt(sp, at(t0));
  if (!std::isfinite(sweep) || sweep == 0) return;
  int n = int(std::min(64.0, std::ceil(std::fabs(sweep) / (M_PI / 2) - 1e-9)));
  n = std::max(n, 1);
  double step = sweep / n, k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < n; ++i) {
    double a = t0 + step * i, b = a + step;
    // Handles of the unit circle's arc, mapped with the points: an affine map
    // keeps a cubic a cubic.
    Point c1 = m.Apply({std::cos(a) - k * std::sin(a), std::sin(a) + k * std::cos(a)});
    Point c2 = m.Apply({std::cos(b) + k * std::sin(b), std::sin(b) - k * std::cos(b)});
    AppendCubicTo(sp, c1, c2, at(b));
  }
}

int LineDrawing::Layer(const std::string& name) {
  auto it = std::find(names_.begin(), names_.end(), name);
  if (it != names_.end()) return int(it - names_.begin());
  names_.push_back(name);
  states_.push_back({});
  return int(names_.size() - 1);
}

void LineDrawing::SetLayerState(int layer, LayerState state) { states_[size_t(layer)] = state; }

bool LineDrawing::AddPath(int layer, std::vector<Subpath> subpaths, const PathStyle& style, std::string cls) {
  for (const Subpath& sub : subpaths)
    for (const Segment& s : sub.segs)
      if (!InRange(s.p) || !InRange(s.in) || !InRange(s.out)) return false;
  std::erase_if(subpaths, [](const Subpath& sub) { return sub.segs.size() < 2; });
  if (subpaths.empty()) return true;
  Item item{layer, std::move(subpaths), style, std::move(cls), {}, {}, {}};
  items_.push_back(std::move(item));
  return true;
}

void LineDrawing::AddRaster(int layer, const RasterRecord& record, std::vector<uint8_t> pixels, const Matrix& m) {
  items_.push_back(Item{layer, {}, {}, {}, record, std::move(pixels), m});
}

std::unique_ptr<Document> LineDrawing::Finish(const std::string& filePath, double margin) const {
  Rect extent;
  for (const Item& item : items_)
    for (const Subpath& sub : item.subpaths)
      for (const Segment& s : sub.segs) {
        extent.Add(s.p);
        extent.Add(s.in);
        extent.Add(s.out);
      }
  if (extent.Empty()) extent = Rect::FromEdges(0, 0, 0, 0);
  // Shifted onto the page, every point must stay in the range too.
  if (std::max(extent.Width(), extent.Height()) + 2 * margin > kMaxLineCoordinate)
    throw DrawingFailure{filePath + ": the drawing is more than 1e7 pt across"};
  return Build(filePath, std::max(1.0, extent.Width() + 2 * margin), std::max(1.0, extent.Height() + 2 * margin),
               Matrix::Translate(margin - extent.left, margin - extent.bottom));
}

std::unique_ptr<Document> LineDrawing::FinishOnPage(const std::string& filePath, double width, double height) const {
  return Build(filePath, width, height, Matrix{});
}

std::unique_ptr<Document> LineDrawing::Build(const std::string& filePath, double width, double height,
                                             const Matrix& shift) const {
  auto doc = std::make_unique<Document>(width, height);
  doc->SetFilePath(filePath);

  // Layers in the order of their names, the first topmost; only those with art.
  std::vector<vlhost::Layer*> layers(names_.size(), nullptr);
  vlhost::Layer* first = doc->LayerAt(0);
  std::vector<bool> used(names_.size(), false);
  for (const Item& item : items_) used[size_t(item.layer)] = true;
  for (size_t i = 0; i < names_.size(); ++i) {
    if (!used[i]) continue;
    doc->InsertLayer(nullptr, PaintOrder::BelowAll, &layers[i]);
    doc->SetLayerTitle(layers[i], names_[i]);
  }
  if (doc->LayerCount() > 1) doc->DeleteLayer(first);

  auto fillPath = [&](Art* path, const Subpath& sub, const PathStyle& style) {
    std::vector<Segment> segs = sub.segs;
    for (Segment& s : segs) s = {shift.Apply(s.p), shift.Apply(s.in), shift.Apply(s.out), s.corner};
    doc->InsertSegments(path, 0, segs);
    doc->SetClosed(path, sub.closed);
    doc->SetStyle(path, style);
  };
  for (const Item& item : items_) {
    Art* group = layers[size_t(item.layer)]->Group();
    Art* art = nullptr;
    if (item.subpaths.empty()) {
      if (doc->NewArt(ArtType::Raster, PaintOrder::InsideOnTop, group, &art)) continue;
      doc->SetRasterImage(art, item.raster, item.pixels);
      doc->SetRasterMatrix(art, shift * item.rasterMatrix);
      continue;
    }
    bool compound = item.subpaths.size() > 1;
    if (doc->NewArt(compound ? ArtType::CompoundPath : ArtType::Path, PaintOrder::InsideOnTop, group, &art)) continue;
    if (!item.cls.empty()) doc->SetArtClass(art, item.cls);
    if (!compound) {
      fillPath(art, item.subpaths[0], item.style);
      continue;
    }
    doc->SetStyle(art, item.style);
    for (const Subpath& sub : item.subpaths) {
      Art* member = nullptr;
      if (doc->NewArt(ArtType::Path, PaintOrder::InsideOnTop, art, &member) == 0) fillPath(member, sub, item.style);
    }
  }
  for (size_t i = 0; i < names_.size(); ++i) {
    if (!layers[i]) continue;
    doc->SetLayerVisible(layers[i], states_[i].visible);
    doc->SetLayerEditable(layers[i], !states_[i].locked);
  }
  doc->SetCurrentLayer(doc->LayerAt(0));
  doc->SetView({1, {doc->PageWidth() / 2, doc->PageHeight() / 2}});
  doc->TakeChanges();
  return doc;
}

OpenResult ReadGuarded(const std::string& name,
                       const std::function<std::unique_ptr<Document>(std::vector<std::string>*)>& read) {
  OpenResult res;
  try {
    res.doc = read(&res.warnings);
  } catch (const DrawingFailure& f) {
    res.doc.reset();
    res.warnings.clear();
    res.error = f.message;
  } catch (const std::bad_alloc&) {
    res.doc.reset();
    res.warnings.clear();
    res.error = name + ": out of memory";
  }
  return res;
}

void WarnNotRead(const std::string& name, const char* what, const std::map<std::string, size_t>& counts,
                 std::vector<std::string>* warnings) {
  if (counts.empty()) return;
  size_t total = 0;
  std::string kinds;
  for (const auto& [kind, n] : counts) {
    total += n;
    kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(n);
  }
  warnings->push_back(name + ": " + std::to_string(total) + " " + what + " were not read (" + kinds + ")");
}

}  // namespace vlhost
