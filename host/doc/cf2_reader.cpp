// Reading CF2 die drawings into documents.
//
// Format notes:
// - A CF2 file is a text of comma-separated records, one a line, between
//   "$BOF" and "$EOF": a header (V2, and an ORDER ... END block of free text),
//   one MAIN,NAME ... END block and any number of SUB,NAME ... END blocks.
// - In a block: UM or UI set the units (millimetres, inches; the default is
//   inches, with a warning), LL and UR the extent, SCALE,SX,SY a scale of the
//   block's content; L,POINTAGE,TYPE,AUX,X1,Y1,X2,Y2[,BRIDGES,WIDTH] is a
//   straight rule, A,POINTAGE,TYPE,AUX,XS,YS,XE,YE,XC,YC,DIR[,BRIDGES,WIDTH] an
//   arc from its start to its end around the centre (DIR +1 counter-clockwise,
//   -1 clockwise); C,NAME,X,Y,ANGLE,SX,SY draws the sub-block NAME scaled, then
//   rotated by ANGLE degrees, then moved to (X, Y). Other records (text) are
//   counted in one warning.
// - Line types: 1 cut (layer "Cut"), 2 crease (layer "Crease"), 3 perforation
//   (fold lines: layer "Crease", drawn dashed); any other type goes into a
//   layer "Line type N" that the plug-in does not fold. The pointage (rule
//   thickness in points) is the stroke width. Bridges (gaps that hold the rule
//   in the die board) are not part of the carton: lines are drawn whole.
// - Bad input is rejected with "FILE: line N: problem": no "$BOF", no MAIN
//   block, a record with a missing or bad number (a line type that is not a
//   whole number), a call of a block that does
//   not exist, calls nested deeper than 16, a coordinate beyond ±1e7 pt, or
//   more than 1 000 000 lines once the calls are expanded.
#include "cf2_reader.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <map>

#include "line_drawing.h"
#include "text_util.h"

namespace vlhost {

namespace {

constexpr size_t kMaxDrawnRecords = 1000000;
constexpr int kMaxCallDepth = 16;
constexpr double kMarginPt = 18;
constexpr double kPointsPerMm = 72.0 / 25.4;

struct Record {
  size_t line = 0;
  std::string kind;                 // upper case: L, A, C, SCALE, ...
  std::vector<std::string_view> fields;  // after the kind
};

struct Block {
  size_t line = 0;
  std::vector<Record> records;
};

class Reader {
 public:
  explicit Reader(const std::string& name) : name_(name) {}

  std::unique_ptr<Document> Read(std::string_view text, std::vector<std::string>* warnings) {
    Parse(text);
    auto main = blocks_.find(mainName_);
    if (mainName_.empty() || main == blocks_.end()) Fail(0, "no MAIN block");
    if (unit_ == 0) {
      unit_ = 72;
      warnings_.push_back(name_ + ": no units given (UM or UI); read as inches");
    }
    Draw(main->second, Matrix::Scale(unit_, unit_), 0);
    WarnNotRead(name_, "records", skipped_, &warnings_);
    *warnings = std::move(warnings_);
    return drawing_.Finish(name_, kMarginPt);
  }

 private:
  [[noreturn]] void Fail(size_t line, const std::string& why) const {
    throw DrawingFailure{name_ + (line ? ": line " + std::to_string(line) : std::string()) + ": " + why};
  }

  void Parse(std::string_view text) {
    size_t pos = 0, line = 0;
    bool begun = false, inOrder = false;
    Block* block = nullptr;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view raw = Trim(text.substr(pos, end - pos));
      pos = end + 1;
      ++line;
      if (raw.empty()) continue;
      std::string upper = UpperCase(raw);
      if (!begun) {
        if (upper != "$BOF") Fail(line, "not a CF2 file (no \"$BOF\")");
        begun = true;
        continue;
      }
      if (upper == "$EOF") return;
      if (inOrder) {  // free text up to END
        inOrder = upper != "END";
        continue;
      }
      Record r{line, {}, {}};
      size_t comma = raw.find(',');
      r.kind = UpperCase(Trim(raw.substr(0, comma)));
      while (comma != std::string_view::npos) {
        size_t next = raw.find(',', comma + 1);
        r.fields.push_back(Trim(raw.substr(comma + 1, next == std::string_view::npos ? next : next - comma - 1)));
        comma = next;
      }
      if (r.kind == "UM" || r.kind == "UI") {  // allowed in the header and in blocks
        unit_ = r.kind == "UM" ? kPointsPerMm : 72;
        continue;
      }
      if (!block) {
        if (r.kind == "ORDER") {
          inOrder = true;
        } else if (r.kind == "MAIN" || r.kind == "SUB") {
          std::string blockName = r.fields.empty() ? std::string() : UpperCase(r.fields[0]);
          if (r.kind == "MAIN") {
            if (!mainName_.empty()) Fail(line, "a second MAIN block");
            mainName_ = "MAIN:" + blockName;
            blockName = mainName_;
          }
          block = &blocks_[blockName];
          block->line = line;
        }
        continue;  // V2 and other header records
      }
      if (r.kind == "END")
        block = nullptr;
      else
        block->records.push_back(std::move(r));
    }
    if (!begun) Fail(0, "not a CF2 file (no \"$BOF\")");
  }

  double Field(const Record& r, size_t i) const {
    if (i >= r.fields.size()) Fail(r.line, r.kind + " record with too few numbers");
    std::string_view s = r.fields[i];
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(v))
      Fail(r.line, "\"" + std::string(r.fields[i].substr(0, 40)) + "\" is not a number");
    return v;
  }

  // The layer and style of a rule of the given line type and pointage.
  int LayerOf(int type, double pointage, PathStyle* style) {
    style->fill.on = false;
    style->stroke.on = true;
    style->strokeWidth = pointage > 0 ? pointage : 1;
    if (type == 1) {
      style->stroke.color = {1, 0, 0};
      return drawing_.Layer("Cut");
    }
    style->stroke.color = {0, 0, 1};
    if (type == 2) return drawing_.Layer("Crease");
    if (type == 3) {
      style->dash = {3 * style->strokeWidth, 2 * style->strokeWidth};
      return drawing_.Layer("Crease");
    }
    style->stroke.color = {0, 0.6, 0};
    return drawing_.Layer("Line type " + std::to_string(type));
  }

  void Add(const Record& r, Subpath sub) {
    if (++drawn_ > kMaxDrawnRecords) Fail(r.line, "more than 1000000 lines once the calls are expanded");
    PathStyle style;
    double type = Field(r, 1);
    if (type != std::floor(type) || type < 0 || type > 1e6) Fail(r.line, "the line type is not a whole number");
    int layer = LayerOf(int(type), Field(r, 0), &style);
    if (!drawing_.AddPath(layer, {std::move(sub)}, style)) Fail(r.line, "coordinate out of range (beyond ±1e7 pt)");
  }

  void Draw(const Block& block, Matrix m, int depth) {
    for (const Record& r : block.records) {
      if (r.kind == "SCALE") {
        m = m * Matrix::Scale(Field(r, 0), r.fields.size() > 1 ? Field(r, 1) : Field(r, 0));
      } else if (r.kind == "L") {
        Subpath sub;
        AppendLineTo(&sub, m.Apply({Field(r, 3), Field(r, 4)}));
        AppendLineTo(&sub, m.Apply({Field(r, 5), Field(r, 6)}));
        Add(r, std::move(sub));
      } else if (r.kind == "A") {
        Point s{Field(r, 3), Field(r, 4)}, e{Field(r, 5), Field(r, 6)}, c{Field(r, 7), Field(r, 8)};
        double dir = Field(r, 9), radius = std::hypot(s.x - c.x, s.y - c.y);
        double t0 = std::atan2(s.y - c.y, s.x - c.x), t1 = std::atan2(e.y - c.y, e.x - c.x);
        double sweep = t1 - t0;
        if (dir >= 0 && sweep <= 1e-12) sweep += 2 * M_PI;
        if (dir < 0 && sweep >= -1e-12) sweep -= 2 * M_PI;
        Subpath sub;
        if (radius > 0)
          AppendMappedArc(&sub, m * Matrix::Translate(c.x, c.y) * Matrix::Scale(radius, radius), t0, sweep);
        Add(r, std::move(sub));
      } else if (r.kind == "C") {
        std::string callee = r.fields.empty() ? std::string() : UpperCase(r.fields[0]);
        auto it = blocks_.find(callee);
        if (it == blocks_.end()) Fail(r.line, "call of a block that does not exist: \"" + callee + "\"");
        if (depth >= kMaxCallDepth) Fail(r.line, "calls nested too deeply (a block that calls itself?)");
        double sx = r.fields.size() > 4 ? Field(r, 4) : 1, sy = r.fields.size() > 5 ? Field(r, 5) : sx;
        Matrix place = m * Matrix::Translate(Field(r, 1), Field(r, 2)) * Matrix::Rotate(Field(r, 3)) *
                       Matrix::Scale(sx, sy);
        if (++drawn_ > kMaxDrawnRecords) Fail(r.line, "more than 1000000 lines once the calls are expanded");
        Draw(it->second, place, depth + 1);
      } else if (r.kind != "LL" && r.kind != "UR") {
        ++skipped_[r.kind];
      }
    }
  }

  const std::string& name_;
  std::vector<std::string> warnings_;
  std::map<std::string, Block> blocks_;
  std::string mainName_;
  double unit_ = 0;
  size_t drawn_ = 0;
  std::map<std::string, size_t> skipped_;
  LineDrawing drawing_;
};

}  // namespace

bool LooksLikeCf2(std::string_view head) {
  size_t i = 0;
  if (head.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  while (i < head.size() && std::isspace((unsigned char)head[i])) ++i;
  return UpperCase(head.substr(i, 4)) == "$BOF";
}

OpenResult ReadCf2(std::string_view text, const std::string& name) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return ReadGuarded(name, [&](std::vector<std::string>* warnings) { return Reader(name).Read(text, warnings); });
}

}  // namespace vlhost
