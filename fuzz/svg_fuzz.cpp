// Opening arbitrary bytes as an SVG document: a document or an error, never
// both or neither; and a document that opened saves to text that opens again.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/doc/svg_reader.h"
#include "host/doc/svg_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Relative image references look into a folder that does not exist.
  vlhost::OpenResult opened = vlhost::ReadSvg(text, "fuzz.svg", "/nonexistent");
  if (!opened.doc) {
    if (opened.error.empty()) {
      std::fprintf(stderr, "rejected without a message\n");
      std::abort();
    }
    return 0;
  }
  std::string saved = vlhost::WriteSvg(*opened.doc);
  vlhost::OpenResult reopened = vlhost::ReadSvg(saved, "saved.svg", "/nonexistent");
  if (!reopened.doc) {
    std::fprintf(stderr, "the saved document does not open: %s\n", reopened.error.c_str());
    std::abort();
  }
  return 0;
}
