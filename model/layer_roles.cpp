// Layer roles: the name rules, the role marker path, and the layer role list.
#include "model/layer_roles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/document_art.h"
#include "shell/error_report.h"
#include "shell/parameter_blocks.h"
#include "shell/plugin_codes.h"
#include "shell/plugin_globals.h"
#include "shell/suites.h"

namespace {

bool IsRole(long value) {
  return value == kRoleCut || value == kRoleCrease || value == kRoleArtwork || value == kRoleOther;
}

// Bytes of a length-prefixed title that a record keeps: all of them up to
// kLayerNameMax, else kLayerNameMax backed up to the start of a character.
int32_t RecordTitleLength(const unsigned char* title) {
  int32_t n = title[0];
  if (n <= kLayerNameMax) return n;
  n = kLayerNameMax;
  while (n > 0 && (title[1 + n] & 0xC0) == 0x80) n--;  // title[1 + n] is the first byte left out
  return n;
}

void FillRecordTitle(LayerMapRec* record, const unsigned char* title) {
  int32_t n = RecordTitleLength(title);
  record->title[0] = (unsigned char)n;
  std::memcpy(record->title + 1, title + 1, (size_t)n);
  std::memcpy(record->name, title + 1, (size_t)n);
  record->name[n] = 0;
}

// Makes the marker path inside the layer's top-level group: an anchor at the
// origin, locked and hidden, neither filled nor stroked. A path that fails
// before it carries the creator tag is no marker and is disposed of again.
VLErr MakeRoleMarker(HostArtRef group, const HostPathStyle* saved, HostArtRef* marker) {
  HostPathStyle style = *saved;
  style.fillPaint = 0;
  style.strokePaint = 0;
  style.strokeWidth = 0;
  style.dash.count = 0;
  style.dash.offset = 0;
  HostArtRef path = nullptr;
  VLErr rc = sArt->NewArt(kHostPathArt, kHostPlaceInsideOnBottom, group, &path);
  if (rc) return rc;
  const HostPathSegment anchor = {{0, 0}, {0, 0}, {0, 0}, 0};
  rc = sPath->InsertPathSegments(path, 0, 1, &anchor);
  if (!rc) rc = sTag->SetTag(path, kRoleCreatorTag, kStringTagType, kCreatorTagValue);
  if (rc) {
    sArt->DisposeArt(path);
    return rc;
  }
  *marker = path;
  rc = sArt->SetArtUserAttr(path, kHostArtLocked | kHostArtHidden, kHostArtLocked | kHostArtHidden);
  if (!rc) rc = sPathStyle->SetPathStyle(path, &style);
  return rc;
}

// Puts the new record at the tail of the list, unless a record of that name
// is there already: then it is freed, with the warning after a switch.
void InsertLayerRecord(LayerMapRec* record) {
  LayerMapRec** link = &gDocumentData->roleList;
  LayerMapRec* last = nullptr;
  for (LayerMapRec* r = *link; r; last = r, r = r->next) {
    if (std::strcmp(r->name, record->name) != 0) continue;
    sBlocks->FreeBlock(record);
    if (DocumentSwitched()) ReportError(gGlobals ? gGlobals->self : nullptr, kDuplicateLayerNameWarn);
    return;
  }
  record->prev = last;
  if (last)
    last->next = record;
  else
    *link = record;
}

// Reads one layer into a record; a layer that cannot be read is left out.
void AddLayerRecord(HostLayerRef layer) {
  unsigned char title[256];
  int32_t role;
  if (sLayer->GetLayerTitle(layer, title)) return;
  if (ReadLayerRole(layer, title, &role)) return;
  LayerMapRec* record = nullptr;
  if (sBlocks->AllocateBlock(sizeof(LayerMapRec), "LayerMapRec", (void**)&record)) return;
  std::memset(record, 0, sizeof *record);
  FillRecordTitle(record, title);
  record->role = role;
  InsertLayerRecord(record);
}

}  // namespace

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

VLErr FindRoleMarker(HostLayerRef layer, HostArtRef* marker) {
  *marker = nullptr;
  if (!layer) return kMissingDataErr;
  return ForEachLayerArt(layer, [marker](HostArtRef art, bool* stop) {
    int32_t type;
    if (!TagEquals(art, kRoleCreatorTag, kCreatorTagValue)) return kNoErr;
    if (sArt->GetArtType(art, &type) == kNoErr && type == kHostPathArt) {
      *marker = art;
      *stop = true;
    }
    return kNoErr;
  });
}

VLErr ReadLayerRole(HostLayerRef layer, const unsigned char* title, int32_t* role) {
  *role = kRoleOther;
  if (!layer) return kMissingDataErr;
  HostArtRef marker = nullptr;
  char text[kTagTextMax];
  if (FindRoleMarker(layer, &marker) == kNoErr && marker && ReadTag(marker, kRoleTypeTag, text) == kNoErr) {
    long value = std::strtol(text, nullptr, 10);
    if (IsRole(value)) {
      *role = (int32_t)value;
      return kNoErr;
    }
    sTag->RemoveTag(marker, kRoleTypeTag);  // no role: the name decides from now on
  }
  if (!title) return kMissingDataErr;
  *role = ClassifyLayerName(title);
  return kNoErr;
}

VLErr WriteLayerRole(HostLayerRef layer, int32_t role) {
  if (!layer || !IsRole(role)) return kMissingDataErr;
  HostArtRef marker = nullptr;
  VLErr rc = FindRoleMarker(layer, &marker);
  if (rc) return rc;
  HostArtRef group = nullptr;
  HostLayerRef previous = nullptr;
  HostPathStyle saved;
  bool styleSaved = false;
  if (!marker) {
    rc = sArt->GetFirstArtOfLayer(layer, &group);
    if (!rc) rc = sLayer->GetCurrentLayer(&previous);
    if (!rc) rc = sLayer->SetCurrentLayer(layer);
    if (!rc) rc = ReadCurrentPathStyle(group, &saved);
    styleSaved = rc == kNoErr;
    if (!rc) rc = MakeRoleMarker(group, &saved, &marker);
  }
  if (!rc) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", (int)role);
    rc = sTag->SetTag(marker, kRoleTypeTag, kStringTagType, text);
  }
  if (styleSaved) {
    VLErr restored = RestoreCurrentPathStyle(group, &saved);
    if (!rc) rc = restored;
  }
  if (previous) {
    VLErr restored = sLayer->SetCurrentLayer(previous);
    if (!rc) rc = restored;
  }
  return rc;
}

VLErr BuildLayerRoleList() {
  if (!gDocumentData) return kNoErr;
  if (gDocumentData->roleList) FreeLayerRoleList();
  HostLayerRef layer = nullptr;
  for (VLErr rc = sLayer->GetFirstLayer(&layer); !rc && layer; rc = sLayer->GetNextLayer(layer, &layer))
    AddLayerRecord(layer);
  DocumentSwitched();
  return kNoErr;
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

VLErr FindLayerRecord(const char* name, LayerMapRec** record) {
  *record = nullptr;
  if (!name) return kMissingDataErr;
  for (LayerMapRec* r = gDocumentData ? gDocumentData->roleList : nullptr; r; r = r->next)
    if (std::strcmp(r->name, name) == 0) {
      *record = r;
      break;
    }
  return kNoErr;
}

VLErr FindLayerOfRecord(const LayerMapRec* record, HostLayerRef* layer) {
  *layer = nullptr;
  if (!record) return kMissingDataErr;
  VLErr rc = sLayer->GetLayerByTitle(layer, record->title);
  if (rc != kNotFoundErr) return rc;
  // A cut title names no layer by itself: compare with every title cut the same way.
  HostLayerRef l = nullptr;
  for (VLErr walk = sLayer->GetFirstLayer(&l); !walk && l; walk = sLayer->GetNextLayer(l, &l)) {
    unsigned char title[256];
    if (sLayer->GetLayerTitle(l, title) || title[0] <= kLayerNameMax) continue;
    int32_t n = RecordTitleLength(title);
    if (n == record->title[0] && std::memcmp(title + 1, record->title + 1, (size_t)n) == 0) {
      *layer = l;
      return kNoErr;
    }
  }
  return rc;
}

bool DocumentSwitched() {
  HostFileSpec file;
  if (!gDocumentData || sDocument->GetDocumentFileSpecification(&file)) return true;
  file.path[kHostFileSpecLength - 1] = 0;
  bool switched = std::strncmp(file.path, gDocumentData->documentPath, kFileSpecLength) != 0;
  static_assert((int)kHostFileSpecLength == (int)kFileSpecLength);
  std::memcpy(gDocumentData->documentPath, file.path, kFileSpecLength);
  return switched;
}
