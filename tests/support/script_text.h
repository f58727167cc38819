// Event scripts written in a test: read with the workbench's verbs and run
// on a runner the test holds.
#pragma once
#include <string>

#include "host/cli/script_runner.h"

namespace vltest {

// Reads `text` as the script `name` (the name its messages give) and runs it
// on `runner`; the run's exit status. Text that does not read gives -1 and
// fails the test with the reader's message, or, with `error` given, puts the
// message there instead.
int RunScriptText(vlhost::ScriptRunner& runner, const std::string& name, const std::string& text,
                  std::string* error = nullptr);

}  // namespace vltest
