// Sorting an unlayered dieline: every path (and compound path) of the document
// goes into the layer "Cut", "Crease" or "Artwork" that the first matching sort
// rule names, so that the plug-in, which reads roles from layers, can fold it.
//
// - A document that already has a cut or crease layer (by the plug-in's name rules,
//   or by a role stored on the layer's role marker) is left as it is.
// - Target layers are used when a layer of that role exists, else created above
//   all layers (Cut topmost, then Crease, then Artwork), and only when a path goes
//   there. Moved paths keep their paint order; groups they leave stay.
// - Paths that no rule takes, that an ignore rule takes or that sit on a hidden or
//   locked layer stay where they are; role markers are never moved.
// - A crease rule's dir and angle are written as the tags "VL3D_Dir" and
//   "VL3D_Angle" onto the path (onto every member of a compound path, which the
//   plug-in reads one by one).
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "host/doc/document.h"
#include "host/sort/sort_rules.h"

namespace vlhost {

struct SortReport {
  // Set when the document was left as it is; the title of the layer that made it
  // count as layered.
  bool alreadyLayered = false;
  std::string layeredBy;
  // Paths now on the Cut, Crease and Artwork layers by this sort (index: SortTarget).
  std::array<size_t, 3> toLayer{};
  struct RuleUse {
    std::string origin, text;  // of the rule
    size_t paths;
  };
  std::vector<RuleUse> rules;  // rules that took paths, in rule order
  size_t ignored = 0;          // taken by ignore rules
  size_t unmatched = 0;        // no rule took them
  // Stroke colours ("#rrggbb", or "none") of unmatched paths with their
  // counts, in order of first appearance.
  std::vector<std::pair<std::string, size_t>> unplacedColours;
  size_t onLockedLayers = 0;  // matched, but their layer is hidden or locked
};

SortReport SortDocument(Document& doc, const SortRules& rules);

// The first layer that the plug-in reads as cut or crease lines, or null.
const Layer* FindCutOrCreaseLayer(const Document& doc);

// What the sort did, a line each (for the command line and scripts).
std::vector<std::string> DescribeSort(const SortReport& r);
// A warning a line: one per unplaced colour, one for paths on locked layers.
std::vector<std::string> SortWarnings(const SortReport& r);

}  // namespace vlhost
