// Modal dialogs: the headless answer, scripted answers and their queue, and
// the press that runs the answering button's notify procedure.
#include "adm_fixture.h"

namespace admtest {
namespace {

struct Seen {
  bool firstOn = false, secondOn = false;
  int depth = 0;
  int presses = 0;
};
Seen gSeen;

// The answer button of "Answer Me" records the radio group, as the export
// format dialog's OK button reads its choice, then lets the default close it.
void RecordOk(ADMItemRef item, ADMNotifierRef notifier) {
  ADMDialogRef dialog = AdmTest::current->dm.FindDialog("Answer Me");
  gSeen.firstOn = AdmTest::current->items->GetBooleanValue(AdmTest::current->dialogs->GetItem(dialog, 3));
  gSeen.secondOn = AdmTest::current->items->GetBooleanValue(AdmTest::current->dialogs->GetItem(dialog, 4));
  gSeen.depth = AdmTest::current->host.Depth();
  gSeen.presses++;
  AdmTest::current->items->DefaultNotify(item, notifier);
}

VLErr InitAnswerMe(ADMDialogRef dialog) {
  AdmTest::current->items->SetNotifyProc(AdmTest::current->dialogs->GetItem(dialog, 1), RecordOk);
  return kNoErr;
}

class ModalTest : public AdmTest {
 protected:
  ModalTest() { gSeen = {}; }
  int32_t RunAnswerMe() {
    return dialogs->Modal(host.Self(), "Answer Me", 602, kADMModalDialogStyle, InitAnswerMe, nullptr);
  }
  void Queue(const char* text) {
    std::string error;
    auto answer = vlhost::ParseModalAnswer(text, &error);
    ASSERT_TRUE(answer) << error;
    dm.QueueModalAnswer(*answer);
  }
};

TEST_F(ModalTest, HeadlessPrintsTheDialogAndPressesTheDefaultButton) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunAnswerMe(), 1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Answer Title\nMessage line\n");
  EXPECT_EQ(gSeen.presses, 1);
  EXPECT_GT(gSeen.depth, 0);
  EXPECT_TRUE(gSeen.firstOn);  // the initial state
  EXPECT_TRUE(dm.Dialogs().empty());
}

TEST_F(ModalTest, ErrorDialogGoesToStderr) {
  static const char* message = "Something failed.";
  testing::internal::CaptureStderr();
  int32_t result = dialogs->Modal(host.Self(), "Error Dialog", 603, kADMModalDialogStyle,
                                  [](ADMDialogRef d) -> VLErr {
                                    AdmTest::current->items->SetText(AdmTest::current->dialogs->GetItem(d, 2),
                                                                     (const char*)AdmTest::current->dialogs->GetUserData(d));
                                    AdmTest::current->items->SetText(AdmTest::current->dialogs->GetItem(d, 3), " ");
                                    return kNoErr;
                                  },
                                  (void*)message);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Test Error: Something failed.\n");
  EXPECT_EQ(result, 1);
}

TEST_F(ModalTest, ScriptedAnswerSetsItemsThenPressesSilently) {
  dm.SetModalPresenter([](const ADMDialog&) -> int32_t {
    ADD_FAILURE() << "the presenter must not run for an answered dialog";
    return 0;
  });
  Queue("Answer Me: 4=on; press 1");
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunAnswerMe(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(gSeen.firstOn);
  EXPECT_TRUE(gSeen.secondOn);
  EXPECT_EQ(dm.PendingModalAnswers(), 0u);
  EXPECT_TRUE(dm.TakeModalErrors().empty());
}

TEST_F(ModalTest, AnswersWaitForTheirDialog) {
  Queue("Another Dialog: press 2");
  Queue("Answer Title: press 2");  // by title
  EXPECT_EQ(RunAnswerMe(), 2);
  EXPECT_EQ(gSeen.presses, 0);  // Cancel has no notify procedure
  EXPECT_EQ(dm.PendingModalAnswers(), 1u);
  // An answer that names no dialog never takes the error dialog.
  dm.QueueModalAnswer(vlhost::ModalAnswer{});
  testing::internal::CaptureStderr();
  dialogs->Modal(host.Self(), "Error Dialog", 603, kADMModalDialogStyle, nullptr, nullptr);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(dm.PendingModalAnswers(), 2u);
}

TEST_F(ModalTest, AFailedAnswerClosesWithZeroAndSaysWhy) {
  struct Case {
    const char* answer;
    const char* error;
  } cases[] = {
      {"Answer Me: 9=on", "Answer Me: no item 9"},
      {"Answer Me: 3=off", "Answer Me: item 3: a radio button goes off only when another of its group is turned on"},
      {"Answer Me: press 5", "Answer Me: item 5: a static-text cannot be pressed"},
  };
  for (const auto& c : cases) {
    Queue(c.answer);
    EXPECT_EQ(RunAnswerMe(), 0) << c.answer;
    auto errors = dm.TakeModalErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], c.error);
  }
  EXPECT_EQ(gSeen.presses, 0);
  EXPECT_TRUE(dm.Dialogs().empty());
}

TEST_F(ModalTest, AButtonThatKeepsTheDialogOpenStillAnswersIt) {
  dm.SetModalPresenter([](const ADMDialog&) { return 2; });
  // Cancel's procedure gives no default handling, so its press closes nothing.
  EXPECT_EQ(dialogs->Modal(host.Self(), "Answer Me", 602, kADMModalDialogStyle,
                           [](ADMDialogRef d) -> VLErr {
                             AdmTest::current->items->SetNotifyProc(AdmTest::current->dialogs->GetItem(d, 2),
                                                                    [](ADMItemRef, ADMNotifierRef) { gSeen.presses++; });
                             return kNoErr;
                           },
                           nullptr),
            2);
  EXPECT_EQ(gSeen.presses, 1);
  EXPECT_TRUE(dm.Dialogs().empty());
}

TEST_F(ModalTest, APresenterCanAnswerThroughTheFrontEnd) {
  dm.SetModalPresenter([this](const ADMDialog& dialog) -> int32_t {
    EXPECT_TRUE(dm.SetOn(dm.FindItem(dialog.ref, 4), true));
    EXPECT_TRUE(dm.Press(dm.FindItem(dialog.ref, 1)));
    return 2;  // ignored: the dialog is closed already
  });
  EXPECT_EQ(RunAnswerMe(), 1);
  EXPECT_TRUE(gSeen.secondOn);
  EXPECT_EQ(gSeen.presses, 1);
}

TEST_F(ModalTest, MissingTemplateShowsNothing) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(dialogs->Modal(host.Self(), "Nothing", 4242, kADMModalDialogStyle, nullptr, nullptr), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace admtest
