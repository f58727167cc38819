// Healing a dieline step by step; see dieline_heal.h.
#include "host/sort/dieline_heal.h"

#include <cstdio>

namespace vlhost {

namespace {

std::string Mm(double points) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f mm", points / kPointsPerMm);
  return buf;
}

std::string Count(size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

HealReport HealDocument(Document& doc, const HealOptions& options) {
  HealReport r;
  CreaseSharedOutlineEdges(doc, &r);
  RemoveDuplicateLines(doc, &r);
  OpenCutsUnderCreases(doc, &r);
  JoinNearEnds(doc, &r);
  CloseCutGaps(doc, options.gap, &r);
  ExtendShortCreases(doc, options.gap, &r);
  r.openEnds = DielineLines(doc).OpenEnds();
  return r;
}

std::vector<std::string> DescribeHeal(const Document& doc, const HealReport& r) {
  std::vector<std::string> lines;
  size_t counts[6] = {};
  for (const HealChange& c : r.changes) {
    ++counts[int(c.kind)];
    std::string at = " at " + PagePosition(doc, c.at);
    switch (c.kind) {
      case HealKind::SharedEdgeCreased:
        lines.push_back("edge shared by two outlines made a crease (" + Mm(c.length) + " long)" + at);
        break;
      case HealKind::DuplicateRemoved: lines.push_back("duplicate line removed" + at); break;
      case HealKind::CutOpenedUnderCrease:
        lines.push_back("cut under a crease taken out (" + Mm(c.length) + " long), the crease hinges there" + at);
        break;
      case HealKind::EndsJoined: lines.push_back("line end moved " + Mm(c.length) + " onto the line beside it" + at); break;
      case HealKind::GapClosed: lines.push_back("gap of " + Mm(c.length) + " in a cut line closed" + at); break;
      case HealKind::CreaseExtended:
        lines.push_back("crease extended by " + Mm(c.length) + " to the line ahead" + at);
        break;
    }
  }
  if (r.changes.empty()) {
    lines.push_back("nothing to heal");
    return lines;
  }
  lines.push_back("healed: " + Count(counts[0], "shared edge", "shared edges") + " creased, " +
                  Count(counts[1], "duplicate", "duplicates") + " removed, " +
                  Count(counts[2], "cut opened under a crease", "cuts opened under creases") + ", " +
                  Count(counts[3], "end", "ends") + " joined, " + Count(counts[4], "gap", "gaps") + " closed, " + Count(counts[5], "crease", "creases") +
                  " extended");
  return lines;
}

}  // namespace vlhost
