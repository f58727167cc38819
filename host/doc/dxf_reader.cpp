// Reading ASCII DXF drawings (R12 to 2018) into documents.
//
// Format notes:
// - A DXF file is a list of group code / value pairs, a line each. The reader
//   takes the HEADER's $INSUNITS (else $MEASUREMENT: 0 inches, 1 millimetres;
//   neither: millimetres, with a warning) and $LTSCALE, the LAYER and LTYPE
//   tables, the BLOCKS and the ENTITIES of model space.
// - Lines: LINE, ARC, CIRCLE, ELLIPSE, LWPOLYLINE and POLYLINE (with bulges),
//   SPLINE (non-rational splines up to degree 3 exactly as cubics, others and
//   fit-point splines through cubics of sampled points), INSERT of a block with
//   its base point, scale, rotation and column/row array; entities on layer "0"
//   inside a block take the insert's layer, BYBLOCK colours and line types the
//   insert's. Entity coordinate systems with the extrusion (0, 0, -1) are
//   mirrored as AutoCAD draws them.
// - Each DXF layer with lines becomes a document layer of that name (the first
//   of the LAYER table topmost); a layer that is off or frozen is hidden, a
//   locked one locked. Paths are stroked, not filled: colour from true colour,
//   ACI, BYLAYER or BYBLOCK (ACI 7 is drawn black), width from the lineweight
//   (default 0.25 mm), dashes from the LTYPE table's pattern (CONTINUOUS is
//   solid).
// - Everything else (text, dimensions, hatches, points, paper space, 3D
//   entities) is not read; one warning counts it by kind.
// - Bad input is rejected with "FILE: line N: problem": a binary DXF, a group
//   code that is not a number, a value that is not a number where one is due,
//   a non-finite number, a flag or count that is not a whole number, a
//   coordinate beyond ±1e7 pt, a spline of more than 10 000 points, blocks
//   nested deeper than 16 (a block that inserts itself), or more than
//   1 000 000 lines after blocks and arrays are expanded.
#include "dxf_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <unordered_map>

#include "line_drawing.h"
#include "text_util.h"

namespace vlhost {

namespace {

constexpr size_t kMaxDrawnEntities = 1000000;
constexpr int kMaxBlockDepth = 16;
constexpr size_t kMaxSplinePoints = 10000;  // knot insertion is quadratic in them
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kDefaultLineweightMm = 0.25;
constexpr double kMarginPt = 18;

struct Pair {
  int code = 0;
  std::string_view value;
  size_t line = 0;
};

// One line at a time, with line numbers for messages.
class LineSource {
 public:
  explicit LineSource(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
  }
  bool Next(std::string_view* line) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    *line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    ++number_;
    return true;
  }
  size_t Number() const { return number_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  size_t number_ = 0;
};

// The pairs of the file, with one pair of look-ahead.
class PairReader {
 public:
  PairReader(std::string_view text, const std::string& name) : lines_(text), name_(name) {}

  [[noreturn]] void Fail(size_t line, const std::string& why) const {
    throw DrawingFailure{name_ + ": line " + std::to_string(line) + ": " + why};
  }

  bool Next(Pair* p) {
    if (pushed_) {
      *p = back_;
      pushed_ = false;
      return true;
    }
    std::string_view codeLine, value;
    if (!lines_.Next(&codeLine)) return false;
    size_t line = lines_.Number();
    std::string_view code = Trim(codeLine);
    if (code.empty() && !lines_.Next(&value)) return false;  // blank lines at the end
    int c = 0;
    auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), c);
    if (ec != std::errc() || end != code.data() + code.size())
      Fail(line, "group code \"" + std::string(code.substr(0, 40)) + "\" is not a number");
    if (!lines_.Next(&value)) Fail(line, "group code " + std::to_string(c) + " has no value");
    *p = Pair{c, Trim(value), line};
    return true;
  }
  void PushBack(const Pair& p) {
    back_ = p;
    pushed_ = true;
  }

 private:
  LineSource lines_;
  const std::string& name_;
  Pair back_;
  bool pushed_ = false;
};

struct Entity {
  std::string type;  // upper case
  size_t line = 0;
  std::vector<Pair> pairs;
  std::vector<Entity> members;  // a POLYLINE's vertices, an INSERT's attributes
};

struct LayerDef {
  int aci = 7;
  uint32_t trueColour = 0;
  bool hasTrueColour = false;
  bool off = false, frozen = false, locked = false;
  std::string linetype = "CONTINUOUS";
  int lineweight = -3;
};

struct Block {
  Point base;
  std::vector<Entity> entities;
};

// What an entity inside a block takes from the insert that draws it.
struct Inherited {
  std::string layer;  // empty outside blocks
  Color colour;
  std::string linetype = "CONTINUOUS";
  int lineweight = -3;
};

Color FromRgb(uint32_t rgb) {
  return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}

// AutoCAD's colour index: 1-9 named colours, 10-249 24 hues in ten shades,
// 250-255 greys. Index 7 (white on AutoCAD's black) is drawn black on paper.
Color AciColour(int aci) {
  static const uint32_t kNamed[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                      0x0000FF, 0xFF00FF, 0x000000, 0x808080, 0xC0C0C0};
  static const uint32_t kGreys[6] = {0x333333, 0x5B5B5B, 0x848484, 0xADADAD, 0xD6D6D6, 0xFFFFFF};
  aci = std::abs(aci);
  if (aci < 10) return FromRgb(kNamed[aci]);
  if (aci >= 250) return FromRgb(kGreys[std::min(aci, 255) - 250]);
  static const double kValues[5] = {255, 165, 127, 76, 38};
  int shade = (aci - 10) % 10;
  double hue = (aci - 10) / 10 * 15.0, value = kValues[shade / 2] / 255.0;
  double saturation = shade % 2 ? 0.5 : 1.0;
  double h = hue / 60, f = h - std::floor(h);
  double p = value * (1 - saturation), q = value * (1 - saturation * f),
         t = value * (1 - saturation * (1 - f));
  switch (int(h) % 6) {
    case 0: return {value, t, p};
    case 1: return {q, value, p};
    case 2: return {p, value, t};
    case 3: return {p, q, value};
    case 4: return {t, p, value};
    default: return {value, p, q};
  }
}

// Drawing units in points, by $INSUNITS.
bool UnitScale(int insunits, double* scale) {
  switch (insunits) {
    case 1: *scale = 72; return true;                      // inches
    case 2: *scale = 72 * 12; return true;                 // feet
    case 4: *scale = kPointsPerMm; return true;            // millimetres
    case 5: *scale = kPointsPerMm * 10; return true;       // centimetres
    case 6: *scale = kPointsPerMm * 1000; return true;     // metres
    case 8: *scale = 72e-6; return true;                   // microinches
    case 9: *scale = 72e-3; return true;                   // mils
    case 10: *scale = 72 * 36; return true;                // yards
    case 13: *scale = kPointsPerMm * 1e-3; return true;    // micrometres
    case 14: *scale = kPointsPerMm * 100; return true;     // decimetres
    default: return false;
  }
}

class Reader {
 public:
  Reader(std::string_view text, const std::string& name) : pairs_(text, name), name_(name) {}

  std::unique_ptr<Document> Read(std::vector<std::string>* warnings) {
    Pair p;
    while (pairs_.Next(&p)) {
      if (p.code == 999) continue;
      if (p.code != 0) pairs_.Fail(p.line, "a section was expected");
      std::string what = UpperCase(p.value);
      if (what == "EOF") break;
      if (what != "SECTION") pairs_.Fail(p.line, "a section was expected, not \"" + std::string(p.value.substr(0, 40)) + "\"");
      Pair nameP;
      if (!pairs_.Next(&nameP) || nameP.code != 2) pairs_.Fail(p.line, "a section without a name");
      std::string section = UpperCase(nameP.value);
      if (section == "HEADER")
        ReadHeader();
      else if (section == "TABLES")
        ReadTables();
      else if (section == "BLOCKS")
        ReadBlocks();
      else if (section == "ENTITIES")
        entities_ = ReadEntityList(nullptr);
      else
        SkipSection();
    }
    if (!UnitScale(insunits_, &unit_)) {
      if (measurement_ == 0) {
        unit_ = 72;
      } else {
        unit_ = kPointsPerMm;
        if (measurement_ < 0) warnings_.push_back(name_ + ": no drawing units given; read as millimetres");
      }
    }
    for (const std::string& layerName : layerOrder_) drawing_.Layer(layerName);  // the table's order
    Inherited top;
    for (const Entity& e : entities_) Draw(e, Matrix::Scale(unit_, unit_), top, 0);
    for (const auto& [layerName, def] : layers_) {
      int index = drawing_.Layer(layerName);
      drawing_.SetLayerState(index, {!(def.off || def.frozen), def.locked});
    }
    WarnNotRead(name_, "entities", skipped_, &warnings_);
    *warnings = std::move(warnings_);
    return drawing_.Finish(name_, kMarginPt);
  }

 private:
  // ---- sections

  void SkipSection() {
    Pair p;
    while (pairs_.Next(&p))
      if (p.code == 0 && UpperCase(p.value) == "ENDSEC") return;
  }

  void ReadHeader() {
    Pair p;
    std::string variable;
    while (pairs_.Next(&p)) {
      if (p.code == 0 && UpperCase(p.value) == "ENDSEC") return;
      if (p.code == 9) {
        variable = UpperCase(p.value);
      } else if (variable == "$INSUNITS" && p.code == 70) {
        insunits_ = Integer(p);
      } else if (variable == "$MEASUREMENT" && p.code == 70) {
        measurement_ = Integer(p);
      } else if (variable == "$LTSCALE" && p.code == 40) {
        ltscale_ = Number(p);
      }
    }
  }

  // The pairs of one entity after its "0 TYPE" pair, up to the next code 0.
  Entity ReadEntity(const Pair& start) {
    Entity e;
    e.type = UpperCase(start.value);
    e.line = start.line;
    Pair p;
    while (pairs_.Next(&p)) {
      if (p.code == 0) {
        pairs_.PushBack(p);
        break;
      }
      e.pairs.push_back(p);
    }
    return e;
  }

  // Entities up to ENDSEC (or ENDBLK inside a block, which `block` then gets).
  std::vector<Entity> ReadEntityList(const Pair* blockStart) {
    std::vector<Entity> list;
    Pair p;
    while (pairs_.Next(&p)) {
      if (p.code != 0) continue;
      std::string type = UpperCase(p.value);
      if (type == "ENDSEC") {
        if (blockStart) pairs_.Fail(blockStart->line, "a block without ENDBLK");
        return list;
      }
      if (blockStart && type == "ENDBLK") {
        ReadEntity(p);
        return list;
      }
      if (!blockStart && type == "BLOCK") pairs_.Fail(p.line, "BLOCK outside the BLOCKS section");
      Entity e = ReadEntity(p);
      if (e.type == "VERTEX" || e.type == "ATTRIB") {
        if (!list.empty()) list.back().members.push_back(std::move(e));
      } else if (e.type != "SEQEND") {
        list.push_back(std::move(e));
      }
    }
    if (blockStart) pairs_.Fail(blockStart->line, "a block without ENDBLK");
    return list;
  }

  void ReadBlocks() {
    Pair p;
    while (pairs_.Next(&p)) {
      if (p.code != 0) continue;
      std::string type = UpperCase(p.value);
      if (type == "ENDSEC") return;
      if (type != "BLOCK") continue;
      Entity head = ReadEntity(p);
      Block block;
      block.base = {Real(head, 10, 0), Real(head, 20, 0)};
      std::string blockName = UpperCase(Text(head, 2));
      block.entities = ReadEntityList(&p);
      blocks_[blockName] = std::move(block);
    }
  }

  void ReadTables() {
    Pair p;
    while (pairs_.Next(&p)) {
      if (p.code != 0) continue;
      std::string type = UpperCase(p.value);
      if (type == "ENDSEC") return;
      if (type == "LAYER") {
        Entity e = ReadEntity(p);
        LayerDef def;
        int colour = Int(e, 62, 7);
        def.off = colour < 0;
        def.aci = std::abs(colour);
        if (Has(e, 420)) {
          def.hasTrueColour = true;
          def.trueColour = uint32_t(Int(e, 420, 0));
        }
        int flags = Int(e, 70, 0);
        def.frozen = flags & 1;
        def.locked = flags & 4;
        if (Has(e, 6)) def.linetype = UpperCase(Text(e, 6));
        def.lineweight = Int(e, 370, -3);
        std::string layerName(Text(e, 2));
        if (!layers_.count(layerName)) layerOrder_.push_back(layerName);
        layers_[layerName] = def;
      } else if (type == "LTYPE") {
        Entity e = ReadEntity(p);
        std::vector<double> pattern;
        for (const Pair& q : e.pairs)
          if (q.code == 49) pattern.push_back(Number(q));
        linetypes_[UpperCase(Text(e, 2))] = pattern;
      }
    }
  }

  // ---- values

  double Number(const Pair& p) const {
    double v = 0;
    std::string_view s = p.value;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && !std::isfinite(v)))
      pairs_.Fail(p.line, "number out of range");
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
      pairs_.Fail(p.line, "\"" + std::string(p.value.substr(0, 40)) + "\" is not a number");
    return v;
  }
  // An integer value (flags, counts, colours): a whole number in range.
  int Integer(const Pair& p) const {
    double v = Number(p);
    if (v != std::floor(v) || std::fabs(v) > 2147483647.0)
      pairs_.Fail(p.line, "\"" + std::string(p.value.substr(0, 40)) + "\" is not a whole number");
    return int(v);
  }
  int Int(const Entity& e, int code, int fallback) const {
    for (const Pair& p : e.pairs)
      if (p.code == code) return Integer(p);
    return fallback;
  }
  static bool Has(const Entity& e, int code) {
    return std::any_of(e.pairs.begin(), e.pairs.end(), [&](const Pair& p) { return p.code == code; });
  }
  double Real(const Entity& e, int code, double fallback) const {
    for (const Pair& p : e.pairs)
      if (p.code == code) return Number(p);
    return fallback;
  }
  static std::string_view Text(const Entity& e, int code) {
    for (const Pair& p : e.pairs)
      if (p.code == code) return p.value;
    return {};
  }
  // Every value of a repeated code, in order.
  std::vector<double> Reals(const Entity& e, int code) const {
    std::vector<double> out;
    for (const Pair& p : e.pairs)
      if (p.code == code) out.push_back(Number(p));
    return out;
  }
  // Points given by repeated x (code) and y (code + 10) pairs.
  std::vector<Point> Points(const Entity& e, int code) const {
    std::vector<double> xs = Reals(e, code), ys = Reals(e, code + 10);
    std::vector<Point> out;
    for (size_t i = 0; i < std::min(xs.size(), ys.size()); ++i) out.push_back({xs[i], ys[i]});
    return out;
  }

  // ---- drawing

  // The entity's coordinate system: (0, 0, -1) extrusions mirror x. False for
  // entities drawn out of the drawing's plane.
  bool ObjectMirror(const Entity& e, Matrix* m) const {
    double ex = Real(e, 210, 0), ey = Real(e, 220, 0), ez = Real(e, 230, 1);
    if (std::fabs(ex) > 1e-9 || std::fabs(ey) > 1e-9) return false;
    *m = ez < 0 ? Matrix::Scale(-1, 1) : Matrix{};
    return true;
  }

  void Skip(const std::string& kind) { ++skipped_[kind]; }

  void Count(const Entity& e) {
    if (++drawn_ > kMaxDrawnEntities)
      pairs_.Fail(e.line, "the drawing has more than 1000000 lines once its blocks are expanded");
  }

  LayerDef LayerNamed(const std::string& name) const {
    auto it = layers_.find(name);
    return it == layers_.end() ? LayerDef{} : it->second;
  }

  // The entity's line type and weight with BYLAYER and BYBLOCK followed.
  struct LineKind {
    std::string linetype;
    int lineweight;
  };
  LineKind LineKindOf(const Entity& e, const LayerDef& layer, const Inherited& in) const {
    LineKind line{Has(e, 6) ? UpperCase(Text(e, 6)) : "BYLAYER", Int(e, 370, -1)};
    if (line.linetype == "BYLAYER") line.linetype = layer.linetype;
    if (line.linetype == "BYBLOCK") line.linetype = in.linetype;
    if (line.lineweight == -1) line.lineweight = layer.lineweight;
    if (line.lineweight == -2) line.lineweight = in.lineweight;
    return line;
  }

  PathStyle StyleOf(const Entity& e, const std::string& layerName, const Inherited& in,
                    double dashScale) const {
    LayerDef layer = LayerNamed(layerName);
    PathStyle style;
    style.fill.on = false;
    style.stroke.on = true;
    if (Has(e, 420)) {
      style.stroke.color = FromRgb(uint32_t(Int(e, 420, 0)));
    } else {
      int aci = Int(e, 62, 256);
      if (aci == 0)
        style.stroke.color = in.colour;
      else if (aci == 256)
        style.stroke.color = layer.hasTrueColour ? FromRgb(layer.trueColour) : AciColour(layer.aci);
      else
        style.stroke.color = AciColour(aci);
    }
    LineKind line = LineKindOf(e, layer, in);
    style.strokeWidth = (line.lineweight >= 0 ? line.lineweight / 100.0 : kDefaultLineweightMm) * kPointsPerMm;
    auto lt = linetypes_.find(line.linetype);
    if (lt != linetypes_.end() && lt->second.size() >= 2) {
      double scale = dashScale * ltscale_ * Real(e, 48, 1), sum = 0;
      for (double d : lt->second) {
        style.dash.push_back(std::fabs(d) * scale);
        sum += style.dash.back();
      }
      if (!(sum > 0) || !std::isfinite(sum)) style.dash.clear();
    }
    return style;
  }

  void Add(const Entity& e, const std::string& layerName, Subpath sub, const PathStyle& style) {
    Count(e);
    if (!drawing_.AddPath(drawing_.Layer(layerName), {std::move(sub)}, style))
      pairs_.Fail(e.line, "coordinate out of range (beyond ±1e7 pt)");
  }

  // A polyline's vertices with the bulge of the piece that leaves each.
  struct BulgeVertex {
    Point p;
    double bulge;
  };
  static Subpath BulgedPolyline(const std::vector<BulgeVertex>& v, bool closed, const Matrix& m) {
    Subpath sub;
    if (v.empty()) return sub;
    AppendLineTo(&sub, m.Apply(v[0].p));
    size_t n = closed ? v.size() : v.size() - 1;
    for (size_t i = 0; i < n; ++i) {
      Point a = v[i].p, b = v[(i + 1) % v.size()].p;
      double bulge = v[i].bulge;
      if (std::fabs(bulge) < 1e-12 || a == b) {
        AppendLineTo(&sub, m.Apply(b));
        continue;
      }
      // The bulge is tan(sweep / 4); the centre lies off the chord's midpoint.
      double sweep = 4 * std::atan(bulge), dx = b.x - a.x, dy = b.y - a.y;
      double off = (1 - bulge * bulge) / (4 * bulge);
      Point c{a.x + dx / 2 - dy * off, a.y + dy / 2 + dx * off};
      double r = std::hypot(a.x - c.x, a.y - c.y);
      AppendMappedArc(&sub, m * Matrix::Translate(c.x, c.y) * Matrix::Scale(r, r),
                      std::atan2(a.y - c.y, a.x - c.x), sweep);
    }
    if (closed && sub.segs.size() > 1 && sub.segs.back().p == sub.segs.front().p) {
      sub.segs.front().in = sub.segs.back().in;
      sub.segs.pop_back();
    }
    sub.closed = closed;
    return sub;
  }

  void Draw(const Entity& e, const Matrix& m, const Inherited& in, int depth) {
    if (Real(e, 67, 0) != 0) return Skip("paper space");
    if (Real(e, 60, 0) != 0) return;  // invisible
    std::string layerName(Has(e, 8) ? Text(e, 8) : "0");
    if (layerName == "0" && !in.layer.empty()) layerName = in.layer;
    double dashScale = m.MeanScale();
    Matrix ocs;
    bool flat = ObjectMirror(e, &ocs);
    const std::string& t = e.type;
    if (t == "LINE") {
      Subpath sub;
      AppendLineTo(&sub, m.Apply({Real(e, 10, 0), Real(e, 20, 0)}));
      AppendLineTo(&sub, m.Apply({Real(e, 11, 0), Real(e, 21, 0)}));
      Add(e, layerName, std::move(sub), StyleOf(e, layerName, in, dashScale));
    } else if (t == "ARC" || t == "CIRCLE") {
      if (!flat) return Skip("3D " + t);
      double r = Real(e, 40, 0), cx = Real(e, 10, 0), cy = Real(e, 20, 0);
      if (!(r > 0)) return Skip("degenerate " + t);
      double t0 = 0, sweep = 2 * M_PI;
      if (t == "ARC") {
        t0 = Real(e, 50, 0) * M_PI / 180;
        sweep = std::fmod(Real(e, 51, 360) * M_PI / 180 - t0, 2 * M_PI);
        if (sweep <= 1e-12) sweep += 2 * M_PI;
      }
      Subpath sub;
      AppendMappedArc(&sub, m * ocs * Matrix::Translate(cx, cy) * Matrix::Scale(r, r), t0, sweep);
      if (t == "CIRCLE") {
        sub.segs.front().in = sub.segs.back().in;
        sub.segs.pop_back();
        sub.closed = true;
      }
      Add(e, layerName, std::move(sub), StyleOf(e, layerName, in, dashScale));
    } else if (t == "ELLIPSE") {
      Point c{Real(e, 10, 0), Real(e, 20, 0)}, a{Real(e, 11, 1), Real(e, 21, 0)};
      double ratio = Real(e, 40, 1), t0 = Real(e, 41, 0), t1 = Real(e, 42, 2 * M_PI);
      if (std::fabs(Real(e, 210, 0)) > 1e-9 || std::fabs(Real(e, 220, 0)) > 1e-9) return Skip("3D ELLIPSE");
      if (std::hypot(a.x, a.y) == 0 || !(ratio > 0)) return Skip("degenerate ELLIPSE");
      double zsign = Real(e, 230, 1) < 0 ? -1 : 1;
      Matrix axes{a.x, a.y, -a.y * ratio * zsign, a.x * ratio * zsign, c.x, c.y};
      double sweep = std::fmod(t1 - t0, 2 * M_PI);
      if (sweep <= 1e-12) sweep += 2 * M_PI;
      Subpath sub;
      AppendMappedArc(&sub, m * axes, t0, sweep);
      Add(e, layerName, std::move(sub), StyleOf(e, layerName, in, dashScale));
    } else if (t == "LWPOLYLINE") {
      if (!flat) return Skip("3D LWPOLYLINE");
      std::vector<BulgeVertex> v;
      for (const Pair& p : e.pairs) {
        if (p.code == 10) v.push_back({{Number(p), 0}, 0});
        if (p.code == 20 && !v.empty()) v.back().p.y = Number(p);
        if (p.code == 42 && !v.empty()) v.back().bulge = Number(p);
      }
      bool closed = Int(e, 70, 0) & 1;
      Add(e, layerName, BulgedPolyline(v, closed, m * ocs), StyleOf(e, layerName, in, dashScale));
    } else if (t == "POLYLINE") {
      int flags = Int(e, 70, 0);
      if (flags & (16 | 64)) return Skip("mesh POLYLINE");
      bool is3d = flags & 8;
      if (!is3d && !flat) return Skip("3D POLYLINE");
      std::vector<BulgeVertex> v;
      for (const Entity& vertex : e.members) {
        if (vertex.type != "VERTEX") continue;
        int vflags = Int(vertex, 70, 0);
        if (vflags & 16) continue;  // a spline's frame point, not on the curve
        v.push_back({{Real(vertex, 10, 0), Real(vertex, 20, 0)}, is3d ? 0 : Real(vertex, 42, 0)});
      }
      Add(e, layerName, BulgedPolyline(v, flags & 1, is3d ? m : m * ocs),
          StyleOf(e, layerName, in, dashScale));
    } else if (t == "SPLINE") {
      Subpath sub = SplinePath(e, m);
      if (sub.segs.size() < 2) return Skip("degenerate SPLINE");
      Add(e, layerName, std::move(sub), StyleOf(e, layerName, in, dashScale));
    } else if (t == "INSERT") {
      if (!flat) return Skip("3D INSERT");
      DrawInsert(e, m * ocs, layerName, in, depth);
    } else {
      Skip(t);
    }
  }

  void DrawInsert(const Entity& e, const Matrix& m, const std::string& layerName,
                  const Inherited& in, int depth) {
    std::string blockName = UpperCase(Text(e, 2));
    auto it = blocks_.find(blockName);
    if (it == blocks_.end()) return Skip("INSERT of a missing block");
    if (depth >= kMaxBlockDepth) pairs_.Fail(e.line, "blocks nested too deeply (a block that inserts itself?)");
    Inherited inner;
    inner.layer = layerName;
    PathStyle style = StyleOf(e, layerName, in, 1);
    inner.colour = style.stroke.color;
    LineKind line = LineKindOf(e, LayerNamed(layerName), in);
    inner.linetype = line.linetype;
    inner.lineweight = line.lineweight;
    double sx = Real(e, 41, 1), sy = Real(e, 42, 1), angle = Real(e, 50, 0);
    long columns = std::max(1L, long(Int(e, 70, 1))), rows = std::max(1L, long(Int(e, 71, 1)));
    double dx = Real(e, 44, 0), dy = Real(e, 45, 0);
    if (double(columns) * double(rows) > double(kMaxDrawnEntities))
      pairs_.Fail(e.line, "the drawing has more than 1000000 lines once its blocks are expanded");
    const Block& block = it->second;
    Matrix place = m * Matrix::Translate(Real(e, 10, 0), Real(e, 20, 0)) * Matrix::Rotate(angle);
    Matrix local = Matrix::Scale(sx, sy) * Matrix::Translate(-block.base.x, -block.base.y);
    for (long r = 0; r < rows; ++r)
      for (long c = 0; c < columns; ++c) {
        Matrix cell = place * Matrix::Translate(double(c) * dx, double(r) * dy) * local;
        for (const Entity& member : block.entities) Draw(member, cell, inner, depth + 1);
        Count(e);
      }
  }

  // ---- splines

  Subpath SplinePath(const Entity& e, const Matrix& m) const {
    int degree = Int(e, 71, 3);
    std::vector<double> knots = Reals(e, 40), weights = Reals(e, 41);
    std::vector<Point> control = Points(e, 10), fit = Points(e, 11);
    if (control.size() > kMaxSplinePoints || fit.size() > kMaxSplinePoints)
      pairs_.Fail(e.line, "a spline of more than 10000 points");
    bool rational = std::any_of(weights.begin(), weights.end(), [](double w) { return std::fabs(w - 1) > 1e-12; });
    bool valid = degree >= 1 && degree <= 32 && control.size() > size_t(degree) &&
                 knots.size() == control.size() + size_t(degree) + 1 &&
                 std::is_sorted(knots.begin(), knots.end());
    Subpath sub;
    if (valid && !rational && degree <= 3) {
      for (Point& p : control) p = m.Apply(p);
      BezierPieces(knots, control, degree, &sub);
    } else if (valid) {
      if (weights.size() != control.size()) weights.assign(control.size(), 1);
      std::vector<Point> samples = SampleSpline(knots, control, weights, degree);
      for (Point& p : samples) p = m.Apply(p);
      SmoothThrough(samples, &sub);
    } else if (fit.size() >= 2) {
      for (Point& p : fit) p = m.Apply(p);
      SmoothThrough(fit, &sub);
    }
    if (Int(e, 70, 0) & 1 && sub.segs.size() > 2 && sub.segs.front().p == sub.segs.back().p) {
      sub.segs.front().in = sub.segs.back().in;
      sub.segs.pop_back();
      sub.closed = true;
    }
    return sub;
  }

  // Inserts knots until every knot of the domain has multiplicity `degree`;
  // the control points of each knot span are then its Bézier piece.
  static void BezierPieces(std::vector<double> u, std::vector<Point> p, int degree, Subpath* sub) {
    size_t k = size_t(degree);
    double lo = u[k], hi = u[u.size() - 1 - k];
    std::vector<double> values;
    for (size_t i = k; i < u.size() - k; ++i)
      if (values.empty() || u[i] != values.back()) values.push_back(u[i]);
    for (double value : values) {
      for (;;) {
        size_t last = 0, mult = 0;
        for (size_t i = 0; i < u.size(); ++i)
          if (u[i] == value) last = i, ++mult;
        if (mult >= k || last + 1 >= u.size()) break;
        std::vector<Point> q(p.size() + 1);
        for (size_t i = 0; i < q.size(); ++i) {
          if (i + k <= last) {
            q[i] = p[i];
          } else if (i > last - mult) {
            q[i] = p[i - 1];
          } else {
            double a = (value - u[i]) / (u[i + k] - u[i]);
            q[i] = {a * p[i].x + (1 - a) * p[i - 1].x, a * p[i].y + (1 - a) * p[i - 1].y};
          }
        }
        u.insert(u.begin() + long(last) + 1, value);
        p = std::move(q);
      }
    }
    for (size_t span = k; span < p.size(); ++span) {
      if (!(u[span] < u[span + 1]) || u[span] < lo || u[span + 1] > hi) continue;
      const Point* c = &p[span - k];
      AppendLineTo(sub, c[0]);
      if (k == 1) {
        AppendLineTo(sub, c[1]);
      } else if (k == 2) {
        auto lerp = [](Point a, Point b, double t) { return Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; };
        AppendCubicTo(sub, lerp(c[0], c[1], 2.0 / 3), lerp(c[2], c[1], 2.0 / 3), c[2]);
      } else {
        AppendCubicTo(sub, c[1], c[2], c[3]);
      }
    }
  }

  // Points along a rational or high-degree spline (de Boor in homogeneous
  // coordinates), 16 a knot span.
  static std::vector<Point> SampleSpline(const std::vector<double>& u, const std::vector<Point>& p,
                                         const std::vector<double>& w, int degree) {
    size_t k = size_t(degree);
    std::vector<Point> out;
    for (size_t span = k; span < p.size(); ++span) {
      if (!(u[span] < u[span + 1])) continue;
      for (int s = 0; s <= 16; ++s) {
        if (s == 0 && !out.empty()) continue;
        double t = u[span] + (u[span + 1] - u[span]) * s / 16.0;
        std::vector<double> x(k + 1), y(k + 1), h(k + 1);
        for (size_t j = 0; j <= k; ++j) {
          size_t i = span - k + j;
          h[j] = w[i];
          x[j] = p[i].x * w[i];
          y[j] = p[i].y * w[i];
        }
        for (size_t r = 1; r <= k; ++r)
          for (size_t j = k; j >= r; --j) {
            size_t i = span - k + j;
            double den = u[i + k + 1 - r] - u[i], a = den > 0 ? (t - u[i]) / den : 0;
            x[j] = (1 - a) * x[j - 1] + a * x[j];
            y[j] = (1 - a) * y[j - 1] + a * y[j];
            h[j] = (1 - a) * h[j - 1] + a * h[j];
          }
        if (h[k] != 0) out.push_back({x[k] / h[k], y[k] / h[k]});
      }
    }
    return out;
  }

  // Cubics through every point (Catmull-Rom tangents).
  static void SmoothThrough(const std::vector<Point>& v, Subpath* sub) {
    if (v.empty()) return;
    AppendLineTo(sub, v[0]);
    for (size_t i = 0; i + 1 < v.size(); ++i) {
      Point prev = v[i ? i - 1 : i], next = v[std::min(i + 2, v.size() - 1)];
      Point c1{v[i].x + (v[i + 1].x - prev.x) / 6, v[i].y + (v[i + 1].y - prev.y) / 6};
      Point c2{v[i + 1].x - (next.x - v[i].x) / 6, v[i + 1].y - (next.y - v[i].y) / 6};
      AppendCubicTo(sub, c1, c2, v[i + 1]);
    }
  }

  PairReader pairs_;
  const std::string& name_;
  std::vector<std::string> warnings_;
  int insunits_ = -1, measurement_ = -1;
  double ltscale_ = 1, unit_ = kPointsPerMm;
  std::map<std::string, LayerDef> layers_;
  std::vector<std::string> layerOrder_;
  std::unordered_map<std::string, std::vector<double>> linetypes_;
  std::unordered_map<std::string, Block> blocks_;
  std::vector<Entity> entities_;
  std::map<std::string, size_t> skipped_;
  size_t drawn_ = 0;
  LineDrawing drawing_;
};

}  // namespace

bool LooksLikeDxf(std::string_view head) {
  if (head.substr(0, 18) == "AutoCAD Binary DXF") return true;
  LineSource lines(head);
  std::string_view code, value;
  for (int pairs = 0; pairs < 16; ++pairs) {
    if (!lines.Next(&code) || !lines.Next(&value)) return false;
    if (Trim(code) == "999") continue;
    return Trim(code) == "0" && UpperCase(Trim(value)) == "SECTION";
  }
  return false;
}

OpenResult ReadDxf(std::string_view text, const std::string& name) {
  return ReadGuarded(name, [&](std::vector<std::string>* warnings) {
    if (text.substr(0, 18) == "AutoCAD Binary DXF")
      throw DrawingFailure{name + ": binary DXF cannot be read; save the drawing as ASCII DXF"};
    return Reader(text, name).Read(warnings);
  });
}

}  // namespace vlhost
