// "AI Art Set Suite": host-owned lists of art handles — the art of a layer and
// unions of sets. The plug-in holds sets by handle; a handle is served only
// while the set exists.
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/suites/document_suite_tables.h"
#include "host/suites/suite_handles.h"

struct HostArtSetObject {
  std::vector<HostArtRef> art;
};

namespace vlhost {
namespace {

std::unordered_map<HostArtSetObject*, std::unique_ptr<HostArtSetObject>>& Sets() {
  static std::unordered_map<HostArtSetObject*, std::unique_ptr<HostArtSetObject>> sets;
  return sets;
}

HostArtSetObject* Resolve(HostArtSetRef set) {
  auto it = Sets().find(set);
  return it == Sets().end() ? nullptr : it->second.get();
}

VLErr NewArtSet(HostArtSetRef* set) {
  if (!set) return kBadParameterErr;
  auto owned = std::make_unique<HostArtSetObject>();
  *set = owned.get();
  Sets().emplace(owned.get(), std::move(owned));
  return kNoErr;
}

VLErr DisposeArtSet(HostArtSetRef* set) {
  if (!set || !Resolve(*set)) return kBadParameterErr;
  Sets().erase(*set);
  *set = nullptr;
  return kNoErr;
}

VLErr LayerArtSet(HostLayerRef layer, HostArtSetRef set) {
  HostArtSetObject* s = Resolve(set);
  Document* doc;
  Layer* l;
  if (!s) return kBadParameterErr;
  VLErr rc = ResolveLayer(layer, &doc, &l);
  if (rc) return rc;
  s->art.clear();
  for (Art* a : doc->LayerArtSet(l)) s->art.push_back(ToRef(a));
  return kNoErr;
}

VLErr CountArtSet(HostArtSetRef set, int32_t* count) {
  HostArtSetObject* s = Resolve(set);
  if (!s || !count) return kBadParameterErr;
  *count = int32_t(s->art.size());
  return kNoErr;
}

VLErr IndexArtSet(HostArtSetRef set, int32_t index, HostArtRef* art) {
  HostArtSetObject* s = Resolve(set);
  if (!s || !art || index < 0 || size_t(index) >= s->art.size()) return kBadParameterErr;
  *art = s->art[size_t(index)];
  return kNoErr;
}

VLErr UnionArtSet(HostArtSetRef src1, HostArtSetRef src2, HostArtSetRef dst) {
  HostArtSetObject *a = Resolve(src1), *b = Resolve(src2), *d = Resolve(dst);
  if (!a || !b || !d) return kBadParameterErr;
  std::vector<HostArtRef> merged = a->art;
  std::unordered_set<HostArtRef> seen(merged.begin(), merged.end());
  for (HostArtRef r : b->art)
    if (seen.insert(r).second) merged.push_back(r);
  d->art = std::move(merged);
  return kNoErr;
}

}  // namespace

const std::vector<HostArtRef>* ArtSetItems(HostArtSetRef set) {
  HostArtSetObject* s = Resolve(set);
  return s ? &s->art : nullptr;
}

size_t LiveArtSetCount() { return Sets().size(); }

const HostArtSetSuite kArtSetSuite = {NewArtSet,   DisposeArtSet, LayerArtSet,
                                      CountArtSet, IndexArtSet,   UnionArtSet};

}  // namespace vlhost
