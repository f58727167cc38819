// The layer role list and the name rules. Reading and storing the roles in
// the document comes with the host's document suites.
#include "model/layer_roles.h"

#include <cstring>

#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"
#include "shell/suites.h"

int32_t ClassifyLayerName(const unsigned char* title) {
  if (!title) return kRoleOther;
  char name[256];
  std::memcpy(name, title + 1, title[0]);
  name[title[0]] = 0;
  struct Rule {
    const char* word;
    int32_t role;
  };
  static const Rule rules[] = {
      {"Cut", kRoleCut},         {"cut", kRoleCut},         {"CUT", kRoleCut},
      {"Crease", kRoleCrease},   {"crease", kRoleCrease},   {"CREASE", kRoleCrease},
      {"Paste", kRoleArtwork},   {"paste", kRoleArtwork},   {"PASTE", kRoleArtwork},
      {"Artwork", kRoleArtwork}, {"artwork", kRoleArtwork}, {"ARTWORK", kRoleArtwork},
  };
  for (const Rule& rule : rules)
    if (std::strcmp(name, rule.word) == 0) return rule.role;
  return kRoleOther;
}

void FreeLayerRoleList() {
  if (!gDocumentData) return;
  for (LayerMapRec* r = gDocumentData->roleList; r;) {
    LayerMapRec* next = r->next;
    sBlocks->FreeBlock(r);
    r = next;
  }
  gDocumentData->roleList = nullptr;
}

VLErr FindLayerRecord(LayerMapRec* list, const char* name, LayerMapRec** record) {
  *record = nullptr;
  if (!name) return kMissingDataErr;
  for (LayerMapRec* r = list; r; r = r->next) {
    if (std::strcmp(r->name, name) == 0) {
      *record = r;
      break;
    }
  }
  return kNoErr;
}
