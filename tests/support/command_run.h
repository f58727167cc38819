// A built program run through the shell, for end-to-end tests of the
// command-line programs: what it printed and how it ended.
#pragma once
#include <string>

namespace vltest {

struct CommandRun {
  int status = -1;  // the exit status; -1 when it could not start or did not exit
  std::string out;  // stdout and stderr together
};

// Runs `command` with its stderr joined to its stdout and waits for it.
CommandRun RunCommand(const std::string& command);

}  // namespace vltest
