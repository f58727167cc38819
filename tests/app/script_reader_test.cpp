// The event script reader: lines to commands, and the messages for bad lines.
#include <gtest/gtest.h>

#include "host/cli/script_runner.h"

namespace vltest {
namespace {

using vlhost::ScriptCommand;

TEST(ScriptReader, LinesBecomeCommands) {
  const struct {
    const char* line;
    const char* verb;  // null: no command (blank or comment)
    std::vector<std::string> args;
  } cases[] = {
      {"open cube.svg", "open", {"cube.svg"}},
      {"  open   \"my box.svg\"  # the box", "open", {"my box.svg"}},
      {"menu \"Folding...\"", "menu", {"Folding..."}},
      {"menu \"say \\\"hi\\\" \\\\ bye\"", "menu", {"say \"hi\" \\ bye"}},
      {"select", "select", {}},
      {"select a b\tc", "select", {"a", "b", "c"}},
      {"select \"\"", "select", {""}},
      {"click 10.5 -3e1", "click", {"10.5", "-3e1"}},
      {"run idle", "run", {"idle"}},
      {"run 250", "run", {"250"}},
      {"file cancel", "file", {"cancel"}},
      {"tool \"Set Base Plane\"#comment", "tool", {"Set Base Plane"}},
      {"document-png out/doc.png\r", "document-png", {"out/doc.png"}},
      {"close", "close", {}},
      {"   # only a comment", nullptr, {}},
      {"", nullptr, {}},
  };
  for (const auto& c : cases) {
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(vlhost::ReadScript(c.line, "s.txt", vlhost::ScriptVerbs(), &commands, &error)) << c.line << ": "
                                                                                                << error;
    if (!c.verb) {
      EXPECT_TRUE(commands.empty()) << c.line;
      continue;
    }
    ASSERT_EQ(commands.size(), 1u) << c.line;
    EXPECT_STREQ(commands[0].verb->name, c.verb) << c.line;
    EXPECT_EQ(commands[0].args, c.args) << c.line;
    EXPECT_EQ(commands[0].line, 1);
  }
}

TEST(ScriptReader, BadLinesAreNamedByFileAndLine) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"open a.svg\n\nfrob 1\n", "script.txt:3: unknown verb \"frob\""},
      {"menu \"Folding...", "script.txt:1: unterminated quote"},
      {"menu \"a\"b", "script.txt:1: a closing quote must end its word"},
      {"menu a\"b\"", "script.txt:1: a quote may only open a word"},
      {"click 1", "script.txt:1: click takes 2 arguments, not 1 (click X Y)"},
      {"click 1 y", "script.txt:1: \"y\" is not a number"},
      {"click 1 inf", "script.txt:1: \"inf\" is not a number"},
      {"close now", "script.txt:1: close takes 0 arguments, not 1 (close)"},
      {"open", "script.txt:1: open takes 1 argument, not 0 (open PATH)"},
      {"open \"\"", "script.txt:1: the file name is empty"},
      {"run soon", "script.txt:1: run takes \"idle\" or a whole number of milliseconds up to a day, not \"soon\""},
      {"run -5", "script.txt:1: run takes \"idle\" or a whole number of milliseconds up to a day, not \"-5\""},
      {"run 1.5", "script.txt:1: run takes \"idle\" or a whole number of milliseconds up to a day, not \"1.5\""},
      {"# fine\nOpen a.svg", "script.txt:2: unknown verb \"Open\""},
  };
  for (const auto& c : cases) {
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_FALSE(vlhost::ReadScript(c.script, "script.txt", vlhost::ScriptVerbs(), &commands, &error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

TEST(ScriptReader, AMissingFileIsNamed) {
  vlhost::LoadedScript script;
  std::string error;
  EXPECT_FALSE(vlhost::LoadScript("/nonexistent/script.txt", &script, &error));
  EXPECT_EQ(error.rfind("/nonexistent/script.txt: ", 0), 0u) << error;
}

}  // namespace
}  // namespace vltest
