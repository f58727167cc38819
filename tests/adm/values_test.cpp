// The host's text-to-number rule and the textual form of modal answers.
#include <gtest/gtest.h>

#include "host/adm/dialog_model.h"
#include "host/adm/modal_answers.h"

namespace {

struct NumberCase {
  const char* text;
  std::optional<double> want;
};

TEST(ParseNumber, AcceptsNumbersWithBlanksAndTheUnitOnly) {
  const NumberCase cases[] = {
      {"90", 90},        {" -12.5 ", -12.5}, {"+3", 3},        {"45\xC2\xB0", 45}, {"1e2", 100},
      {"", std::nullopt}, {"abc", std::nullopt}, {"12abc", std::nullopt}, {"1 2", std::nullopt},
      {"nan", std::nullopt}, {"inf", std::nullopt}, {"Various", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(vlhost::adm::ParseNumber(c.text), c.want) << "'" << c.text << "'";
}

TEST(ParseModalAnswer, ReadsEveryStep) {
  std::string error;
  auto answer = vlhost::ParseModalAnswer(
      "Select Export Format: 4=on; 3=off; 12=45.5; 20=\"x y\"; 13=#2; press 1", &error);
  ASSERT_TRUE(answer) << error;
  EXPECT_EQ(answer->dialog, "Select Export Format");
  EXPECT_EQ(answer->pressItem, 1);
  using A = vlhost::ModalStep::Action;
  ASSERT_EQ(answer->steps.size(), 5u);
  EXPECT_EQ(answer->steps[0].action, A::SetOn);
  EXPECT_EQ(answer->steps[0].item, 4);
  EXPECT_EQ(answer->steps[1].action, A::SetOff);
  EXPECT_EQ(answer->steps[2].action, A::SetValue);
  EXPECT_EQ(answer->steps[2].value, 45.5);
  EXPECT_EQ(answer->steps[3].action, A::EnterText);
  EXPECT_EQ(answer->steps[3].text, "x y");
  EXPECT_EQ(answer->steps[4].action, A::ChooseEntry);
  EXPECT_EQ(answer->steps[4].entry, 2);
  auto bare = vlhost::ParseModalAnswer("About Dialog", &error);
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->steps.empty());
  EXPECT_EQ(bare->pressItem, 0);
}

TEST(ParseModalAnswer, RefusesBrokenAnswersSayingWhy) {
  const char* broken[] = {": press 1", "D: press", "D: press x", "D: 4", "D: x=on", "D: 4=maybe", "D: 0=on", "D: 4=#-1"};
  for (const char* text : broken) {
    std::string error;
    EXPECT_FALSE(vlhost::ParseModalAnswer(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
