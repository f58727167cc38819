// Healing: a crease drawn on top of a cut (a window or a tab drawn closed on
// the cut layer, then creased along one of its edges) means "hinge here", but
// the fold lets the cut win where the two share a stretch. The cut's stretch
// under the crease is taken out of the cut path, which splits there; nothing
// else of it moves.
//
// Only where a crease segment lies on cuts from end to end. Where a crease
// runs on past the cut, the cut may lie in its fold line on purpose (a relief
// cut); a cut that creases cover all along is a line drawn as both kinds, and
// which was meant is not for the healing to guess. Those stay, and the fold's
// warnings name them. A crease that crosses a cut or runs beside it (more than
// the build's distance tolerance away) is not along it.
#include <map>

#include "host/sort/dieline_heal.h"
#include "host/sort/heal_edits.h"

namespace vlhost {

void OpenCutsUnderCreases(Document& doc, HealReport* r) {
  DielineLines lines(doc);
  std::map<size_t, std::vector<PathStretch>> underCreases;  // by cut line
  for (const CreaseOnCut& found : lines.CreasesOnCuts())
    if (found.healable) underCreases[found.cut].push_back({found.cutSegment, found.from, found.to});
  for (auto& [cut, stretches] : underCreases) {
    Art* path = lines.Lines()[cut].path;
    const std::vector<Segment> segs = path->Segments();
    for (const PathStretch& s : TakeStretchesOut(doc, path, std::move(stretches))) {
      Point a = segs[s.segment].p, b = segs[(s.segment + 1) % segs.size()].p;
      double length = Distance(a, b), middle = (s.from + s.to) / 2 / length;
      r->changes.push_back(
          {HealKind::CutOpenedUnderCrease, {a.x + (b.x - a.x) * middle, a.y + (b.y - a.y) * middle}, s.to - s.from});
    }
  }
}

}  // namespace vlhost
