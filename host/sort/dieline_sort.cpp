// Sorting paths into Cut, Crease and Artwork layers; see dieline_sort.h.
#include "dieline_sort.h"

#include "host/sort/layer_roles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace vlhost {

namespace {

SortSubject SubjectOf(const Document& doc, const Art* a, const DrawingFacts& facts) {
  SortSubject s;
  s.style = doc.StyleOf(a);
  s.layerTitle = doc.LayerOfArt(a) ? doc.LayerOfArt(a)->Title() : std::string();
  s.facts = facts;
  for (const Art* p = a; p && !p->OwnerLayer(); p = p->Parent()) {
    const std::string& cls = p->Class();
    for (size_t at = 0; at < cls.size();) {
      size_t end = cls.find_first_of(" \t\r\n", at);
      if (end == std::string::npos) end = cls.size();
      if (end > at) s.classes.emplace_back(cls, at, end - at);
      at = end + 1;
    }
    if (!p->Id().empty()) s.ids.push_back(p->Id());
    if (!p->Label().empty()) s.labels.push_back(p->Label());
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
    LayerRoleCode role = RoleOfLayer(doc, doc.LayerAt(i));
    if (role == LayerRoleCode::Cut || role == LayerRoleCode::Crease) return doc.LayerAt(i);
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
  std::vector<Art*> candidates;
  for (size_t i = doc.LayerCount(); i-- > 0;) {
    for (Art* a : doc.LayerArtSet(doc.LayerAt(i))) {
      bool member = a->Parent() && a->Parent()->Type() == ArtType::CompoundPath;
      if ((a->Type() == ArtType::Path || a->Type() == ArtType::CompoundPath) && !member && !IsRoleMarker(a))
        candidates.push_back(a);
    }
  }
  std::unordered_map<const Art*, DrawingFacts> facts = SurveyDrawing(doc, candidates);
  {
    for (Art* a : candidates) {
      auto known = facts.find(a);
      SortSubject s = SubjectOf(doc, a, known == facts.end() ? DrawingFacts{} : known->second);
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
    if (needed[size_t(t)]) layers[size_t(t)] = FindOrMakeRoleLayer(doc, LayerRoleCode(int(t)));
  }

  for (const Move& m : moves) {
    Layer* to = layers[size_t(m.rule->target)];
    // Art already on its layer keeps its place there; a move fails only when the
    // art's layer or the target layer is hidden or locked.
    if (!to || (doc.LayerOfArt(m.art) != to && doc.ReorderArt(m.art, PaintOrder::InsideOnTop, to->Group()) != kNoErr)) {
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
