// Healing a dieline: the small drawing faults that real dielines have, mended as
// a host step over the document (visible, undoable, saved like any edit). Every
// step works on the paths of the Cut and Crease layers and reports each change
// with its place and kind:
//
// - panels drawn as separate closed outlines: an edge that two closed cut
//   outlines draw, one on either side of it, becomes a crease and the rest of
//   their outlines stays cut (where four such edges cross, the one between the
//   two smallest panels stays cut: two flaps side by side are cut apart);
// - exact duplicate lines of one kind: every copy after the first is removed;
// - where a crease lies along a cut, the cut's stretch under it is taken out
//   of the cut path, so that the crease hinges there;
// - line ends closer than kJoinDistance to another line are moved onto it;
// - a gap in the cut outline, two free cut ends at most the gap apart, is
//   closed by a straight cut;
// - a crease that stops short of the line it points at is extended along its
//   own direction to the first cut or crease it meets within the gap.
//
// Lines on hidden or locked layers are left as they are.
#pragma once
#include <string>
#include <vector>

#include "host/doc/document.h"
#include "host/sort/dieline_lines.h"

namespace vlhost {

constexpr double kJoinDistance = 0.05 * kPointsPerMm;
constexpr double kDefaultHealGap = 3 * kPointsPerMm;

enum class HealKind {
  SharedEdgeCreased,
  DuplicateRemoved,
  CutOpenedUnderCrease,
  EndsJoined,
  GapClosed,
  CreaseExtended,
};

struct HealChange {
  HealKind kind;
  Point at;          // document points
  // of the new crease, the cut taken out, the closed gap, the extension, the
  // move; 0 for duplicates
  double length;
};

struct HealReport {
  std::vector<HealChange> changes;
  // Ends that still touch no line after healing (the fold prunes their lines).
  std::vector<LineEnd> openEnds;
};

struct HealOptions {
  double gap = kDefaultHealGap;  // points
};

HealReport HealDocument(Document& doc, const HealOptions& options = {});

// One line a change ("crease extended by 2.00 mm to the line ahead at
// 12,30.5 mm", the place as PagePosition writes it), then a summary line;
// "nothing to heal" when nothing changed.
std::vector<std::string> DescribeHeal(const Document& doc, const HealReport& r);

// The steps, in the order HealDocument runs them; each adds its changes.
void CreaseSharedOutlineEdges(Document& doc, HealReport* r);
void RemoveDuplicateLines(Document& doc, HealReport* r);
void OpenCutsUnderCreases(Document& doc, HealReport* r);
void JoinNearEnds(Document& doc, HealReport* r);
void CloseCutGaps(Document& doc, double gap, HealReport* r);
void ExtendShortCreases(Document& doc, double gap, HealReport* r);

}  // namespace vlhost
