// What every document reader's fuzz target checks of one input: a document or
// an error, never both or neither; a document that opened saves to SVG text
// that opens again, and so does that document once healed.
#pragma once
#include "host/doc/svg_reader.h"

namespace vlfuzz {

// Aborts (a finding) when the result breaks the rules above.
void CheckOpenedDocument(const vlhost::OpenResult& opened);

}  // namespace vlfuzz
