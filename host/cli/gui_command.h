// `vlhost gui`: the workbench in windows (host/gui), on the real clock.
#pragma once
#include "host/cli/command_line.h"

namespace vlhost {

extern const char* const kGuiUsage;

// Runs the GUI with the command's arguments: documents to open, --script
// FILE, --quit-after-script, --screenshots DIR. Exit status as vlhost's.
int RunGuiCommand(const CommandLine& line);

}  // namespace vlhost
