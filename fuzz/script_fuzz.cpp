// Reading arbitrary text as an event script against the real verb table: a
// script that is accepted holds only known verbs with arguments of the right
// count; a rejected one says where.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/cli/script_reader.h"
#include "host/cli/script_runner.h"

namespace {

void Fail(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<vlhost::ScriptCommand> commands;
  std::string error;
  if (!vlhost::ReadScript(text, "fuzz.txt", vlhost::ScriptVerbs(), &commands, &error)) {
    if (error.rfind("fuzz.txt:", 0) != 0) Fail("a rejection that does not name the file");
    return 0;
  }
  int line = 0;
  for (const vlhost::ScriptCommand& c : commands) {
    if (!c.verb) Fail("a command without a verb");
    int n = int(c.args.size());
    if (n < c.verb->minArgs || (c.verb->maxArgs >= 0 && n > c.verb->maxArgs)) Fail("an argument count out of range");
    if (c.line <= line) Fail("commands out of line order");
    line = c.line;
  }
  return 0;
}
