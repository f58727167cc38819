// A workbench around the probe module, with the probe's lines recorded in
// memory, test code that runs inside the probe's entries, and the suites'
// C tables as the plug-in sees them.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/suites/suite_version.h"
#include "host/workbench/workbench.h"
#include "host_suites.h"
#include "tests/support/temp_dir.h"

namespace vltest {

class ProbeBench {
 public:
  // Preferences in `prefs` (empty: in memory only).
  explicit ProbeBench(std::filesystem::path prefs = {});
  ~ProbeBench();

  vlhost::Workbench& operator*() { return bench_; }
  vlhost::Workbench* operator->() { return &bench_; }

  // The probe's lines since the last TakeLines.
  std::vector<std::string> TakeLines();
  const std::vector<std::string>& Lines() const { return lines_; }
  int Count(const std::string& line) const;
  // Runs inside every entry into the probe, after its own handling.
  std::function<VLErr(const char* caller, const char* selector, void* message)> onMessage;
  // Names of the modal dialogs shown.
  std::vector<std::string> dialogs;

  // A suite's table at the host version's version, as the plug-in gets it.
  template <class T>
  const T* Table(const char* name) {
    const void* suite = nullptr;
    int32_t version = vlhost::SuiteVersionFor(10, name);
    EXPECT_EQ(bench_.Host().Suites().Acquire(name, version, &suite), kNoErr) << name;
    bench_.Host().Suites().Release(name, version);
    return static_cast<const T*>(suite);
  }

  static ProbeBench* Current() { return current_; }
  void Record(const char* line) { lines_.push_back(line); }

 private:
  static inline ProbeBench* current_ = nullptr;
  vlhost::Workbench bench_;
  std::vector<std::string> lines_;
};

// A document file with one 100 x 50 pt red rectangle "box" at (20, 30) on a
// 200 x 200 pt page, and a group "pair" of two small squares "a" and "b".
std::filesystem::path WriteFixtureSvg(const std::filesystem::path& dir);
// Width and height of a PNG file; false when it is none.
bool PngSize(const std::filesystem::path& file, int* width, int* height);

}  // namespace vltest
