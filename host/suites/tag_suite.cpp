// "AI Tag Suite": named text tags on art, saved with the document.
#include <cstring>
#include <string>

#include "host/suites/document_suite_tables.h"
#include "host/suites/suite_handles.h"

namespace vlhost {
namespace {

// The only tag type the host keeps.
bool IsStringType(const char* type) { return type && std::strcmp(type, "string") == 0; }

VLErr SetTag(HostArtRef art, const char* name, const char* type, const char* value) {
  if (!name || !value || !IsStringType(type)) return kBadParameterErr;
  return WithResolved(ResolveArt, art, [=](Document* doc, Art* a) { return doc->SetTag(a, name, value); });
}

VLErr GetTag(HostArtRef art, const char* name, const char* type, char* value, int32_t maxBytes) {
  if (!name || !IsStringType(type) || !value || maxBytes <= 0) return kBadParameterErr;
  value[0] = 0;
  return WithResolved(ResolveArt, art, [=](Document* doc, Art* a) {
    std::string text;
    VLErr rc = doc->GetTag(a, name, &text);
    if (rc) return rc;
    return CopyText(text, value, maxBytes);
  });
}

VLErr RemoveTag(HostArtRef art, const char* name) {
  if (!name) return kBadParameterErr;
  return WithResolved(ResolveArt, art, [name](Document* doc, Art* a) { return doc->RemoveTag(a, name); });
}

}  // namespace

const HostTagSuite kTagSuite = {SetTag, GetTag, RemoveTag};

}  // namespace vlhost
