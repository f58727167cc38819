// Layer roles: how each layer's art is read (cut, crease, artwork or not at
// all). A role is stored in the document on a hidden marker path inside the
// layer, or follows from the layer's name; the layer role list of
// "documentdata" holds every distinctly named layer of the current document
// with its role.
#pragma once
#include <cstdint>

#include "art_suites.h"

enum LayerRole : int32_t { kRoleCut = 0, kRoleCrease = 1, kRoleArtwork = 2, kRoleOther = 255 };

// The marker path's tags: the creator tag makes a path the layer's marker,
// the type tag holds the role as decimal text.
#define kRoleCreatorTag "VL3D_LayerMapping_Creator"
#define kRoleTypeTag "VL3D_LayerMapping_Type"

// Bytes of a layer title that a record holds. The host's titles run to 255
// bytes; a longer one is cut to at most this many bytes, backing up to the
// start of a UTF-8 character so that no character is split. Two titles equal
// in those bytes count as one name.
enum { kLayerNameMax = 100 };

struct LayerMapRec {
  char name[kLayerNameMax + 1];            // plain title, the palettes' key
  unsigned char title[kLayerNameMax + 1];  // the same, length-prefixed, for lookups by title
  int32_t role;                            // LayerRole
  LayerMapRec* prev;
  LayerMapRec* next;
};

// The role a layer title (length-prefixed) gives by itself: the words "Cut",
// "Crease", "Paste" and "Artwork" in three spellings each, whole and exact;
// 255 for anything else and for a missing title.
int32_t ClassifyLayerName(const unsigned char* title);

// The layer's role marker: the first path of its art set whose creator tag is
// the plug-in's. None (and no error) when it has none; "fe01" without a layer.
VLErr FindRoleMarker(HostLayerRef layer, HostArtRef* marker);
// The stored role of the layer, else the role its title gives. A stored value
// that is no role is removed from the marker. "fe01" without a layer, or
// without a title when no role is stored (role 255 then).
VLErr ReadLayerRole(HostLayerRef layer, const unsigned char* title, int32_t* role);
// Stores the role on the layer, making its marker path when it has none. The
// current layer and the document's current path style are put back on every
// way out. "fe01" without a layer or for a value that is no role.
VLErr WriteLayerRole(HostLayerRef layer, int32_t role);

// Rebuilds the layer role list of "documentdata" from the current document,
// in the host's layer order. Layers that cannot be read are left out; of
// several layers with one name the first keeps its record, and the first
// build after a document switch warns with "mw01". Always 0.
VLErr BuildLayerRoleList();
// Frees every record of the list and empties it.
void FreeLayerRoleList();
// The first record of the list named exactly `name`, or none (no error).
// "fe01" without a name.
VLErr FindLayerRecord(const char* name, LayerMapRec** record);
// The layer a record stands for: the first layer titled as the record, or
// when the record holds a cut title, the first whose title cuts to it. The
// host's "!FND" when there is none.
VLErr FindLayerOfRecord(const LayerMapRec* record, HostLayerRef* layer);
// Whether the current document is another than the one remembered in
// "documentdata" (true too when its file cannot be read); a file that can be
// read becomes the remembered one.
bool DocumentSwitched();
