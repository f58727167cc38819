// ffprobe's account of a video, read as text and by field.
#include "tests/support/video_probe.h"

#include <sstream>

namespace vltest {

CommandRun ProbeVideo(const std::string& ffprobe, const std::filesystem::path& video) {
  return RunCommand(ffprobe +
                    " -v error -count_frames -select_streams v:0 -show_entries "
                    "stream=codec_name,width,height,pix_fmt,nb_read_frames,r_frame_rate,color_range,"
                    "color_space:format=format_name,duration -of default=noprint_wrappers=1 '" +
                    video.string() + "'");
}

std::map<std::string, std::string> ProbedFields(const std::string& lines) {
  std::map<std::string, std::string> fields;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);)
    if (size_t eq = line.find('='); eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
  return fields;
}

}  // namespace vltest
