// Tags and temporary paths of the model's document readers and writers.
#include "model/document_art.h"

#include <cstring>

#include "shell/suites.h"

VLErr ReadTag(HostArtRef art, const char* name, char text[kTagTextMax]) {
  text[0] = 0;
  return sTag->GetTag(art, name, kStringTagType, text, kTagTextMax);
}

bool TagEquals(HostArtRef art, const char* name, const char* value) {
  char text[kTagTextMax];
  return ReadTag(art, name, text) == kNoErr && std::strcmp(text, value) == 0;
}

// Makes a temporary path, runs `use` on it and disposes of it, whatever `use`
// answered: the first code wins.
template <typename Use>
static VLErr WithTemporaryPath(HostArtRef group, Use use) {
  HostArtRef path = nullptr;
  VLErr rc = sArt->NewArt(kHostPathArt, kHostPlaceInsideOnBottom, group, &path);
  if (rc) return rc;
  rc = use(path);
  VLErr disposed = sArt->DisposeArt(path);
  return rc ? rc : disposed;
}

VLErr ReadCurrentPathStyle(HostArtRef group, HostPathStyle* style) {
  return WithTemporaryPath(group, [style](HostArtRef path) { return sPathStyle->GetPathStyle(path, style); });
}

VLErr RestoreCurrentPathStyle(HostArtRef group, const HostPathStyle* style) {
  return WithTemporaryPath(group, [style](HostArtRef path) { return sPathStyle->SetPathStyle(path, style); });
}
