// The board caliper tag on the Cut layer.
#include "model/board_caliper.h"

#include <cstdio>

#include "model/document_art.h"
#include "model/layer_roles.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"
#include "shell/suites.h"

namespace {

// The top-level group of each layer of the Cut role, in list order, until
// visit answers true.
template <typename Visit>
void ForEachCutGroup(Visit visit) {
  for (LayerMapRec* r = gDocumentData ? gDocumentData->roleList : nullptr; r; r = r->next) {
    HostLayerRef layer = nullptr;
    HostArtRef group = nullptr;
    if (r->role != kRoleCut || FindLayerOfRecord(r, &layer) || !layer) continue;
    if (sArt->GetFirstArtOfLayer(layer, &group) || !group) continue;
    if (visit(group)) return;
  }
}

}  // namespace

double ReadBoardCaliper() {
  double mm = kDefaultCaliperMm;
  ForEachCutGroup([&mm](HostArtRef group) {
    char text[kTagTextMax];
    double value;
    if (ReadTag(group, kCaliperTag, text) == kNoErr && ParseCaliper(text, &value)) mm = value;
    return true;  // the first Cut layer decides
  });
  return mm;
}

VLErr WriteBoardCaliper(double mm) {
  if (!ValidCaliper(mm)) return kMissingDataErr;
  char text[32];
  std::snprintf(text, sizeof text, "%f", mm);
  VLErr rc = kIncompleteArtworkErr;
  ForEachCutGroup([&rc, text](HostArtRef group) {
    rc = sTag->SetTag(group, kCaliperTag, kStringTagType, text);
    return rc != kNoErr;
  });
  return rc;
}
