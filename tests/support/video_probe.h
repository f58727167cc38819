// A written video read back by ffprobe, for tests of the recordings.
#pragma once
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/command_run.h"

namespace vltest {

// ffprobe (the program at `ffprobe`) on `video`: its first video stream's
// codec, size, pixel format, frame rate, counted frames and colour, and the
// container's format and duration, as name=value lines.
CommandRun ProbeVideo(const std::string& ffprobe, const std::filesystem::path& video);

// Those name=value lines by name.
std::map<std::string, std::string> ProbedFields(const std::string& lines);

}  // namespace vltest
