// Reading and running a script written in a test.
#include "tests/support/script_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace vltest {

int RunScriptText(vlhost::ScriptRunner& runner, const std::string& name, const std::string& text,
                  std::string* error) {
  std::vector<vlhost::ScriptCommand> commands;
  std::string why;
  if (!vlhost::ReadScript(text, name, vlhost::ScriptVerbs(), &commands, &why)) {
    if (error)
      *error = why;
    else
      ADD_FAILURE() << why;
    return -1;
  }
  return runner.Run(commands);
}

}  // namespace vltest
