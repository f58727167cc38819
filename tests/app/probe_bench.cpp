#include "tests/app/probe_bench.h"

#include <algorithm>
#include <fstream>

#include "tests/app/probe_log.h"

namespace vltest {
namespace {

void LogRecord(const char* line) {
  if (ProbeBench::Current()) ProbeBench::Current()->Record(line);
}

VLErr LogOnMessage(const char* caller, const char* selector, void* message) {
  ProbeBench* bench = ProbeBench::Current();
  return bench && bench->onMessage ? bench->onMessage(caller, selector, message) : kNoErr;
}

const ProbeLogSuite kLogSuite = {LogRecord, LogOnMessage};

vlhost::WorkbenchOptions Options(const std::filesystem::path& prefs) {
  vlhost::WorkbenchOptions options;
  options.modulePath = VL_APP_PROBE;
  options.prefsPath = prefs;
  return options;
}

}  // namespace

ProbeBench::ProbeBench(std::filesystem::path prefs) : bench_(Options(prefs)) {
  current_ = this;
  bench_.Host().Suites().Register(kProbeLogSuite, kProbeLogSuiteVersion, &kLogSuite);
  bench_.Dialogs().SetModalPresenter([this](const ADMDialog& dialog) {
    dialogs.push_back(dialog.name);
    return 1;
  });
}

ProbeBench::~ProbeBench() {
  if (bench_.Host().Started()) bench_.Stop();
  current_ = nullptr;
}

std::vector<std::string> ProbeBench::TakeLines() {
  std::vector<std::string> taken;
  taken.swap(lines_);
  return taken;
}

int ProbeBench::Count(const std::string& line) const {
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

std::filesystem::path WriteFixtureSvg(const std::filesystem::path& dir) {
  auto file = dir / "fixture.svg";
  std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape"
     width="200pt" height="200pt" viewBox="0 0 200 200">
  <g inkscape:groupmode="layer" inkscape:label="Art" id="layer-art">
    <rect id="box" x="20" y="120" width="100" height="50" style="fill:#ff0000;stroke:none"/>
    <g id="pair">
      <rect id="a" x="150" y="150" width="10" height="10" style="fill:#0000ff;stroke:none"/>
      <rect id="b" x="170" y="150" width="10" height="10" style="fill:#0000ff;stroke:none"/>
    </g>
  </g>
</svg>
)";
  return file;
}

bool PngSize(const std::filesystem::path& file, int* width, int* height) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  if (header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return false;
  auto be = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
  *width = be(16);
  *height = be(20);
  return true;
}

}  // namespace vltest
