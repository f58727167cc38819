// Layer roles: how each layer's art is read (cut, crease, artwork or not at
// all), stored on a hidden marker path in the layer or taken from its name, and
// the layer role list of the current document.
#pragma once
#include <cstdint>

#include "basic_suite.h"

typedef int32_t LayerRole;
enum : LayerRole { kRoleCut = 0, kRoleCrease = 1, kRoleArtwork = 2, kRoleOther = 255 };

enum { kLayerNameMax = 100 };

struct LayerMapRec {
  char name[kLayerNameMax + 1];          // plain text
  unsigned char title[kLayerNameMax + 1]; // length-prefixed
  LayerRole role;
  LayerMapRec* prev;
  LayerMapRec* next;
};

// Frees every record of the layer role list and empties it.
VLErr FreeLayerRoleList();
