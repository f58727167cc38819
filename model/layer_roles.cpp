// The layer role list.
#include "model/layer_roles.h"

#include "shell/parameter_blocks.h"
#include "shell/suites.h"

VLErr FreeLayerRoleList() {
  if (!gDocumentData) return kNoErr;
  LayerMapRec* next;
  for (LayerMapRec* rec = gDocumentData->roleList; rec; rec = next) {
    next = rec->next;
    sBlocks->FreeBlock(rec);
  }
  gDocumentData->roleList = nullptr;
  return kNoErr;
}
