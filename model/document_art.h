// What the model's readers and writers of document data share: the tag type
// and creator value by which the plug-in marks its own art, reading tags, and
// the temporary path through which the document's current path style is read
// and put back (the host styles new art with it, so every piece of art the
// plug-in makes would otherwise change the style the user draws with).
#pragma once
#include "art_suites.h"
#include "shell/suites.h"

// Objects the plug-in puts into a document carry a creator tag of this value.
#define kCreatorTagValue "Vorlap3D Plug-in"
// Every tag of the plug-in has this tag type.
#define kStringTagType "string"

// Bytes of a tag's text as the model reads it, terminator included. Longer
// texts arrive cut by the host and then never equal what the plug-in writes.
enum { kTagTextMax = 256 };

// Reads the "string" tag `name` of the art into text; the host's code
// ("TGNF" when the art has no such tag) when it cannot.
VLErr ReadTag(HostArtRef art, const char* name, char text[kTagTextMax]);
// Whether the art's "string" tag `name` exists and reads exactly `value`.
bool TagEquals(HostArtRef art, const char* name, const char* value);

// Reads the document's current path style from a temporary path made inside
// `group` at the bottom; the path is disposed of again on every way out.
VLErr ReadCurrentPathStyle(HostArtRef group, HostPathStyle* style);
// Makes `style` the document's current path style again: applies it to a
// temporary path made inside `group` at the bottom and disposes of that path
// on every way out.
VLErr RestoreCurrentPathStyle(HostArtRef group, const HostPathStyle* style);

// Calls visit(art, &stop) for every art object of the layer's art set, in
// index order, until it answers a code or sets stop. An art set failure is
// returned; the set is disposed of on every way out.
template <typename Visit>
VLErr ForEachLayerArt(HostLayerRef layer, Visit visit) {
  HostArtSetRef set = nullptr;
  VLErr rc = sArtSet->NewArtSet(&set);
  if (rc) return rc;
  int32_t count = 0;
  rc = sArtSet->LayerArtSet(layer, set);
  if (!rc) rc = sArtSet->CountArtSet(set, &count);
  bool stop = false;
  for (int32_t i = 0; !rc && !stop && i < count; i++) {
    HostArtRef art = nullptr;
    rc = sArtSet->IndexArtSet(set, i, &art);
    if (!rc) rc = visit(art, &stop);
  }
  sArtSet->DisposeArtSet(&set);
  return rc;
}
