// A workbench around a built module, with the modal dialogs it shows recorded
// instead of printed, for tests that drive the plug-in through its messages.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/workbench/workbench.h"

namespace vltest {

struct ShownDialog {
  std::string name;
  std::string title;
  std::vector<std::string> texts;  // every item's text, in item order
};

std::filesystem::path ModulePath(int hostVersion);

class RecordingWorkbench {
 public:
  explicit RecordingWorkbench(int hostVersion = 10, bool reloadBetweenMessages = false);

  vlhost::Workbench& operator*() { return bench_; }
  vlhost::Workbench* operator->() { return &bench_; }
  const std::vector<ShownDialog>& Shown() const { return shown_; }
  // Called while a modal dialog is up, inside the plug-in's entry.
  std::function<void()> whileDialogUp;

 private:
  static vlhost::WorkbenchOptions Options(int hostVersion, bool reload);
  vlhost::Workbench bench_;
  std::vector<ShownDialog> shown_;
};

}  // namespace vltest
