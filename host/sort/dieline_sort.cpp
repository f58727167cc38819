// Sorting paths into Cut, Crease and Artwork layers; see dieline_sort.h.
#include "dieline_sort.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace vlhost {

namespace {

// Layer roles as the plug-in numbers them; a SortTarget other than Ignore is
// its role's number.
constexpr int kRoleOther = 255;
constexpr const char* kMarkerCreatorTag = "VL3D_LayerMapping_Creator";
constexpr const char* kMarkerTypeTag = "VL3D_LayerMapping_Type";
constexpr const char* kMarkerCreator = "Vorlap3D Plug-in";

int RoleFromTitle(const std::string& t) {
  if (t == "Cut" || t == "cut" || t == "CUT") return 0;
  if (t == "Crease" || t == "crease" || t == "CREASE") return 1;
  if (t == "Paste" || t == "paste" || t == "PASTE" || t == "Artwork" || t == "artwork" || t == "ARTWORK") return 2;
  return kRoleOther;
}

bool IsRoleMarker(const Art* a) {
  auto it = a->Tags().find(kMarkerCreatorTag);
  return a->Type() == ArtType::Path && it != a->Tags().end() && it->second == kMarkerCreator;
}

// The role the plug-in gives a layer: the one stored on its marker, else the one
// its title names.
int LayerRole(const Document& doc, const Layer* l) {
  for (const Art* a : doc.LayerArtSet(l)) {
    if (!IsRoleMarker(a)) continue;
    auto it = a->Tags().find(kMarkerTypeTag);
    if (it != a->Tags().end()) {
      long v = std::strtol(it->second.c_str(), nullptr, 10);
      if (v == 0 || v == 1 || v == 2 || v == kRoleOther) return int(v);
    }
    break;
  }
  return RoleFromTitle(l->Title());
}

SortSubject SubjectOf(const Document& doc, const Art* a) {
  SortSubject s;
  s.style = doc.StyleOf(a);
  for (const Art* p = a; p && !p->OwnerLayer(); p = p->Parent()) {
    const std::string& cls = p->Class();
    for (size_t at = 0; at < cls.size();) {
      size_t end = cls.find_first_of(" \t\r\n", at);
      if (end == std::string::npos) end = cls.size();
      if (end > at) s.classes.emplace_back(cls, at, end - at);
      at = end + 1;
    }
    if (!p->Id().empty()) s.ids.push_back(p->Id());
  }
  return s;
}

std::string ColourKey(const PathStyle& st) {
  if (!st.stroke.on) return "none";
  auto ch = [](double v) { return int(v * 255 + 0.5); };
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", ch(st.stroke.color.r), ch(st.stroke.color.g), ch(st.stroke.color.b));
  return buf;
}

void WriteFoldTags(Document& doc, Art* a, const SortRule& r) {
  if (a->Type() == ArtType::CompoundPath) {
    for (Art* m = a->FirstChild(); m; m = m->Above()) WriteFoldTags(doc, m, r);
    return;
  }
  if (r.outside) doc.SetTag(a, "VL3D_Dir", *r.outside ? "outside" : "inside");
  if (r.angle) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%f", *r.angle);
    doc.SetTag(a, "VL3D_Angle", buf);
  }
}

std::string Paths(size_t n) { return std::to_string(n) + (n == 1 ? " path" : " paths"); }

}  // namespace

const Layer* FindCutOrCreaseLayer(const Document& doc) {
  for (size_t i = 0; i < doc.LayerCount(); ++i) {
    int role = LayerRole(doc, doc.LayerAt(i));
    if (role == int(SortTarget::Cut) || role == int(SortTarget::Crease)) return doc.LayerAt(i);
  }
  return nullptr;
}

SortReport SortDocument(Document& doc, const SortRules& rules) {
  SortReport rep;
  if (const Layer* l = FindCutOrCreaseLayer(doc)) {
    rep.alreadyLayered = true;
    rep.layeredBy = l->Title();
    return rep;
  }
  // Decide first, bottom layer up in paint order, so that appending each moved
  // path on top of its new layer keeps the order in which they painted.
  struct Move {
    Art* art;
    const SortRule* rule;
  };
  std::vector<Move> moves;
  std::map<const SortRule*, size_t> uses;
  std::array<bool, 3> needed{};
  for (size_t i = doc.LayerCount(); i-- > 0;) {
    for (Art* a : doc.LayerArtSet(doc.LayerAt(i))) {
      bool member = a->Parent() && a->Parent()->Type() == ArtType::CompoundPath;
      if ((a->Type() != ArtType::Path && a->Type() != ArtType::CompoundPath) || member || IsRoleMarker(a))
        continue;
      SortSubject s = SubjectOf(doc, a);
      const SortRule* r = rules.FirstMatch(s);
      if (!r) {
        ++rep.unmatched;
        std::string key = ColourKey(s.style);
        auto it = std::find_if(rep.unplacedColours.begin(), rep.unplacedColours.end(),
                               [&](const auto& c) { return c.first == key; });
        if (it == rep.unplacedColours.end()) rep.unplacedColours.emplace_back(key, 1);
        else ++it->second;
      } else if (r->target == SortTarget::Ignore) {
        ++rep.ignored;
        ++uses[r];
      } else {
        moves.push_back({a, r});
        needed[size_t(r->target)] = true;
      }
    }
  }

  std::array<Layer*, 3> layers{};
  for (SortTarget t : {SortTarget::Artwork, SortTarget::Crease, SortTarget::Cut}) {
    if (!needed[size_t(t)]) continue;
    for (size_t i = 0; i < doc.LayerCount() && !layers[size_t(t)]; ++i)
      if (LayerRole(doc, doc.LayerAt(i)) == int(t)) layers[size_t(t)] = doc.LayerAt(i);
    if (!layers[size_t(t)]) {
      doc.InsertLayer(nullptr, PaintOrder::AboveAll, &layers[size_t(t)]);
      doc.SetLayerTitle(layers[size_t(t)], SortTargetName(t));
    }
  }

  for (const Move& m : moves) {
    Layer* to = layers[size_t(m.rule->target)];
    // Art already on its layer keeps its place there; a move fails only when the
    // art's layer or the target layer is hidden or locked.
    if (doc.LayerOfArt(m.art) != to && doc.ReorderArt(m.art, PaintOrder::InsideOnTop, to->Group()) != kNoErr) {
      ++rep.onLockedLayers;
      continue;
    }
    if (m.rule->target == SortTarget::Crease) WriteFoldTags(doc, m.art, *m.rule);
    ++rep.toLayer[size_t(m.rule->target)];
    ++uses[m.rule];
  }
  for (const SortRule& r : rules.Rules())
    if (auto it = uses.find(&r); it != uses.end()) rep.rules.push_back({r.origin, r.text, it->second});
  return rep;
}

std::vector<std::string> DescribeSort(const SortReport& r) {
  if (r.alreadyLayered) return {"already layered (layer \"" + r.layeredBy + "\"): left as it is"};
  std::vector<std::string> lines;
  for (SortTarget t : {SortTarget::Cut, SortTarget::Crease, SortTarget::Artwork})
    lines.push_back(std::string(SortTargetName(t)) + ": " + Paths(r.toLayer[size_t(t)]));
  if (r.ignored) lines.push_back("ignored: " + Paths(r.ignored));
  if (r.unmatched) lines.push_back("left in place (no rule matched): " + Paths(r.unmatched));
  for (const SortReport::RuleUse& u : r.rules) lines.push_back("rule " + u.origin + " \"" + u.text + "\": " + Paths(u.paths));
  return lines;
}

std::vector<std::string> SortWarnings(const SortReport& r) {
  std::vector<std::string> lines;
  for (const auto& [colour, n] : r.unplacedColours)
    lines.push_back("warning: no rule places stroke " + colour + " (" + Paths(n) + " left in place)");
  if (r.onLockedLayers) lines.push_back("warning: " + Paths(r.onLockedLayers) + " on hidden or locked layers left in place");
  return lines;
}

}  // namespace vlhost
