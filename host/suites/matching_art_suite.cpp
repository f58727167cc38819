// "AI Matching Art Suite" and "AI MdMemory Suite": arrays of the art that
// matches a type and user attributes, handed to the plug-in and given back by
// it. Only arrays handed out here are freed; anything else is refused.
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/suites/document_suite_tables.h"
#include "host/suites/suite_handles.h"

namespace vlhost {
namespace {

std::unordered_map<void*, std::unique_ptr<HostArtRef[]>>& Arrays() {
  static std::unordered_map<void*, std::unique_ptr<HostArtRef[]>> arrays;
  return arrays;
}

bool Matches(const Art* a, const HostMatchingArtSpec* specs, int32_t specCount) {
  for (int32_t i = 0; i < specCount; ++i) {
    uint32_t mask = uint32_t(specs[i].whichAttr);
    if (int32_t(a->Type()) == specs[i].type && (a->UserAttrs() & mask) == (uint32_t(specs[i].attr) & mask))
      return true;
  }
  return false;
}

VLErr GetMatchingArt(const HostMatchingArtSpec* specs, int32_t specCount, HostArtRef** matches,
                     int32_t* count) {
  if (!matches || !count) return kBadParameterErr;
  *matches = nullptr;
  *count = 0;
  if (specCount < 0 || (specCount > 0 && !specs)) return kBadParameterErr;
  Document* doc;
  VLErr rc = CurrentDocument(&doc);
  if (rc) return rc;
  std::vector<HostArtRef> found;
  for (size_t i = 0; i < doc->LayerCount(); ++i)
    for (Art* a : doc->LayerArtSet(doc->LayerAt(i)))
      if (Matches(a, specs, specCount)) found.push_back(ToRef(a));
  if (found.empty()) return kNoErr;
  auto array = std::make_unique<HostArtRef[]>(found.size());
  std::copy(found.begin(), found.end(), array.get());
  *matches = array.get();
  *count = int32_t(found.size());
  Arrays().emplace(array.get(), std::move(array));
  return kNoErr;
}

VLErr DisposeArray(void* array) {
  if (!array) return kNoErr;
  return Arrays().erase(array) ? kNoErr : kBadParameterErr;
}

}  // namespace

size_t LiveHostArrayCount() { return Arrays().size(); }

const HostMatchingArtSuite kMatchingArtSuite = {GetMatchingArt};
const HostArrayMemorySuite kMdMemorySuite = {DisposeArray};

}  // namespace vlhost
