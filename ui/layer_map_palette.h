// The layer mapping palette "Layer Mapping": the layers of the current
// document with a picture of each one's role, a legend, and four role
// buttons that store a role on the selected layer.
#pragma once
#include <cstdint>

#include "basic_suite.h"

enum LayerMapItem : int32_t {
  kLayerMapList = 1,
  kLayerMapCut = 12,
  kLayerMapCrease = 13,
  kLayerMapArtwork = 14,
  kLayerMapOther = 15,
};

// Creates the palette from dialog 16133 and stores it in layerMapPalette of
// the globals. Called once at start-up.
VLErr CreateLayerMapPalette(PluginRef self);

// Refills the list from the layer role list of the document data (call it
// after every BuildLayerRoleList); afterwards no entry is active and the
// role buttons are off and disabled. Nothing while the palette does not
// exist.
void FillLayerMapList();

// The list entry picture of a role: 16735 Cut, 16736 Crease, 16737 Artwork,
// 16738 any other value.
int32_t RolePicture(int32_t role);
