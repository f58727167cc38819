// The error table and the dialogs of the plug-in, run in-process against the
// strings of the built module.
#include <gtest/gtest.h>

#include "shell/error_report.h"
#include "shell/suite_bracket.h"
#include "tests/support/workbench_fixture.h"

namespace {

class ErrorMessages : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(AcquireHostSuites(vlhost::PluginHost::BasicSuite()), kNoErr); }
  void TearDown() override { ReleaseHostSuites(vlhost::PluginHost::BasicSuite()); }
  vltest::RecordingWorkbench bench;
};

struct MessageCase {
  VLErr code;
  const char* opening;  // how the message starts
};

TEST_F(ErrorMessages, EachCodeFindsItsMessage) {
  const MessageCase cases[] = {
      {-108, "The plug-in cannot complete because there isn't enough memory (RAM) available."},
      {271, "The plug-in cannot complete because there isn't enough memory (RAM) available."},
      {FourCC('f', 'e', '0', '2'), "Fatal Error! Unexpected data status."},
      {FourCC('S', 'E', 'G', 'M'), "The plug-in cannot complete because a path has too many anchor points."},
      {FourCC('N', 'E', 'S', 'S'), "The plug-in cannot complete because a layer is locked or invisible."},
      {FourCC('D', 'O', 'C', '?'), "The plug-in cannot complete because there are no open documents."},
      {FourCC('m', 'e', '0', '3'), "The plug-in cannot complete because of an invalid or undefined base."},
      {FourCC('m', 'w', '0', '1'), "Warning!  More than one layer has the same name."},
      {12345, "The plug-in cannot complete because of an unknown error."},
      {FourCC('S', 'T', 'O', 'P'), "The plug-in cannot complete because of an unknown error."},
  };
  for (const auto& c : cases) {
    char message[kErrorMessageMax + 1];
    ASSERT_TRUE(LookUpErrorMessage(c.code, message, sizeof message)) << c.code;
    EXPECT_EQ(std::string(message).rfind(c.opening, 0), 0u) << c.code << ": " << message;
  }
}

TEST_F(ErrorMessages, SupportMessagesNameTheSupportAddress) {
  char message[kErrorMessageMax + 1];
  ASSERT_TRUE(LookUpErrorMessage(FourCC('f', 'e', '0', '1'), message, sizeof message));
  EXPECT_EQ(std::string(message).rfind("Memory access failure.", 0), 0u);
  // "... please contact", a blank, the address, " for more information."
  std::string text = message;
  size_t contact = text.find("contact ");
  ASSERT_NE(contact, std::string::npos) << text;
  std::string address = text.substr(contact + 8, text.find(' ', contact + 8) - contact - 8);
  EXPECT_NE(address.find('@'), std::string::npos) << text;
  EXPECT_EQ(text.substr(contact + 8 + address.size()), " for more information.") << text;
}

TEST_F(ErrorMessages, ReportErrorShowsTheDialogButNotForCancelOrSuccess) {
  ReportError(bench->Host().Self(), kUserCancelErr);
  ReportError(bench->Host().Self(), kNoErr);
  EXPECT_TRUE(bench.Shown().empty());

  ReportError(bench->Host().Self(), FourCC('f', 'e', '0', '1'));
  ASSERT_EQ(bench.Shown().size(), 1u);
  const auto& shown = bench.Shown()[0];
  EXPECT_EQ(shown.title, "VorLAP! 3D Error");
  ASSERT_EQ(shown.texts.size(), 3u);
  EXPECT_EQ(shown.texts[0], "OK");
  EXPECT_EQ(shown.texts[1].rfind("Memory access failure.", 0), 0u);
  EXPECT_EQ(shown.texts[2], " ");
}

}  // namespace
