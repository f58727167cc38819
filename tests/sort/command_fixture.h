// What the tests of a document command share: a folder of their own for its
// files, and a run of the command that keeps what it printed.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace vltest {

class CommandFixture : public ::testing::Test {
 protected:
  using Command = int (*)(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
  CommandFixture(const char* folder, Command command) : folder_(folder), command_(command) {}

  void SetUp() override { dir_ = TestTempDir(folder_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes `text` into the folder's file `name`; its path.
  std::string File(const std::string& name, const std::string& text) {
    std::string path = Path(name);
    std::ofstream(path) << text;
    return path;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return command_(args, out_, err_);
  }

  std::filesystem::path dir_;
  std::ostringstream out_, err_;

 private:
  const char* folder_;
  Command command_;
};

}  // namespace vltest
