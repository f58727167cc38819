// Layer roles: the role codes, the layer role list of "documentdata" and the
// name rules by which a layer without a stored role gets one.
#pragma once
#include <cstdint>

#include "basic_suite.h"

enum LayerRole : int32_t { kRoleCut = 0, kRoleCrease = 1, kRoleArtwork = 2, kRoleOther = 255 };

enum { kLayerNameMax = 100 };

struct LayerMapRec {
  char name[kLayerNameMax + 1];            // plain title, the palettes' key
  unsigned char title[kLayerNameMax + 1];  // the same, length-prefixed, for lookups by title
  int32_t role;                            // LayerRole
  LayerMapRec* prev;
  LayerMapRec* next;
};

// The role a layer title gives by itself; 255 for a missing title.
int32_t ClassifyLayerName(const unsigned char* title);
// Frees every record of the layer role list of "documentdata" and empties it.
void FreeLayerRoleList();
// The first record of the list named exactly `name`, or none. "fe01" without a name.
VLErr FindLayerRecord(LayerMapRec* list, const char* name, LayerMapRec** record);
