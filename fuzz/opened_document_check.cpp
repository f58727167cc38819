// See opened_document_check.h.
#include "fuzz/opened_document_check.h"

#include <cstdio>
#include <cstdlib>

#include "host/doc/svg_writer.h"
#include "host/sort/dieline_heal.h"

namespace vlfuzz {

void CheckOpenedDocument(const vlhost::OpenResult& opened) {
  if (!opened.doc) {
    if (opened.error.empty()) {
      std::fprintf(stderr, "rejected without a message\n");
      std::abort();
    }
    return;
  }
  std::string saved = vlhost::WriteSvg(*opened.doc);
  vlhost::OpenResult reopened = vlhost::ReadSvg(saved, "saved.svg", "/nonexistent");
  if (!reopened.doc) {
    std::fprintf(stderr, "the saved document does not open: %s\n", reopened.error.c_str());
    std::abort();
  }
  // Healing mends whatever lines it meets, and what it leaves saves and opens.
  vlhost::HealDocument(*reopened.doc);
  vlhost::DielineLines healed(*reopened.doc);
  vlhost::DielineWarnings(*reopened.doc, healed, healed.OpenEnds());
  vlhost::OpenResult again = vlhost::ReadSvg(vlhost::WriteSvg(*reopened.doc), "healed.svg", "/nonexistent");
  if (!again.doc) {
    std::fprintf(stderr, "the healed document does not open: %s\n", again.error.c_str());
    std::abort();
  }
}

}  // namespace vlfuzz
