// The started plug-in module in a headless workbench, driven as a person
// drives it (palettes, the viewer's mouse, documents), with its parameter
// blocks read back from the host's block memory by their debug names.
// Shared by the checker, navigation and layer mapping tests.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/document_text.h"
#include "tests/support/workbench_fixture.h"

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  vlhost::DialogManager& Dialogs() { return bench_->Dialogs(); }
  // The palette with this name or title; fails the test when missing.
  ADMDialogRef Palette(const std::string& name);
  ADMItemRef Item(const std::string& palette, int32_t id);
  // Shows the palette as a person would (its tab or menu command).
  void Show(const std::string& palette);
  // Whether the palette is width × height in the screen's bottom-right corner.
  ::testing::AssertionResult InBottomRightCorner(const std::string& palette, int32_t width, int32_t height);

  // Writes the SVG text to a temporary file, opens it and delivers the
  // notifications of the opening.
  vlhost::Document* OpenText(const std::string& svg);
  std::string TempPath(const std::string& suffix);

  // The live block with this debug name ("viewenvpara", ...), or null.
  template <typename T>
  T* Block(const char* name) {
    void* found = nullptr;
    bench_->Host().Blocks().ForEachBlock([&](void* block, size_t, const std::string& n) {
      if (n == name) found = block;
    });
    return static_cast<T*>(found);
  }

  // The error dialogs' messages so far.
  std::vector<std::string> ErrorMessages() const;

  vltest::RecordingWorkbench bench_;
  std::vector<std::string> tempFiles_;
};

using vltest::SvgDocument;
using vltest::SvgLayer;
// A black hairline path of the SVG path data.
std::string PathD(const std::string& d);
