// Notifications: sent after the outermost entry that caused them (never
// during it), after the host's own actions, once for the application start,
// and bounded when handlers keep changing things.
#include <gtest/gtest.h>

#include "host/suites/notifier_suite.h"
#include "tests/app/probe_bench.h"

namespace vltest {
namespace {

using vlhost::Art;
using vlhost::kArtSelected;

const std::string kSelection = "notify AI Art Selection Changed Notifier";
const std::string kDocument = "notify AI Document Changed Notifier";
const std::string kLayerSet = "notify AI Layer Set Notifier";

class Notifications : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TempDir("notify");
    ASSERT_EQ(bench_->Start(), kNoErr);
    std::string error;
    doc_ = bench_->App().OpenDocument(WriteFixtureSvg(dir_), &error);
    ASSERT_NE(doc_, nullptr) << error;
    bench_->Notifiers().DeliverChanges();
    bench_.TakeLines();
  }

  Art* Find(const std::string& id) {
    Art* found = nullptr;
    doc_->ForEachArtBottomUp([&](Art* a) {
      if (a->Id() == id) found = a;
    });
    return found;
  }

  std::filesystem::path dir_;
  ProbeBench bench_;
  vlhost::Document* doc_ = nullptr;
};

TEST(NotificationStart, TheApplicationStartIsNotifiedOnceAfterStartUp) {
  ProbeBench bench;
  ASSERT_EQ(bench->Start(), kNoErr);
  auto lines = bench.TakeLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].rfind("startup", 0), 0u);
  EXPECT_EQ(lines.back(), "notify AI Application Started Notifier");
  bench->Loop().RunFor(100);
  EXPECT_EQ(bench.Count("notify AI Application Started Notifier"), 0);
}

TEST_F(Notifications, OpeningADocumentNotifiesDocumentLayersAndSelectionInOrder) {
  std::string error;
  ASSERT_NE(bench_->App().OpenDocument(WriteFixtureSvg(dir_), &error), nullptr);
  EXPECT_TRUE(bench_.Lines().empty()) << "nothing before the host delivers";
  bench_->Notifiers().DeliverChanges();
  EXPECT_EQ(bench_.TakeLines(), (std::vector<std::string>{kDocument, kLayerSet, kSelection}));
}

TEST_F(Notifications, AChangeInsideAnEntryIsNotifiedWhenTheEntryHasReturned) {
  std::vector<std::string> seenInside;
  bench_.onMessage = [&](const char* caller, const char*, void*) {
    if (std::string(caller) != kCallerMenu) return kNoErr;
    doc_->SetUserAttrs(Find("box"), kArtSelected, kArtSelected);
    seenInside = bench_.Lines();
    return kNoErr;
  };
  ASSERT_EQ(bench_->Menus().Choose(bench_->Menus().FindCommand("Probe Toggle")), kNoErr);
  EXPECT_EQ(seenInside, (std::vector<std::string>{"menu Probe Toggle"}));
  EXPECT_EQ(bench_.TakeLines(), (std::vector<std::string>{"menu Probe Toggle", kSelection}));
}

TEST_F(Notifications, ANestedEntryDoesNotDeliverBeforeTheOutermostReturns) {
  int nestedSelections = -1;
  bench_.onMessage = [&](const char* caller, const char*, void*) {
    if (std::string(caller) != kCallerMenu) return kNoErr;
    doc_->SetUserAttrs(Find("box"), kArtSelected, kArtSelected);
    // A timer message while the menu command runs (as a modal loop would).
    HostTimerMessage tick{};
    tick.timer = bench_->Timers().FindTimer("ProbeFast");
    bench_->Host().Send(kCallerTimer, kSelectorGo, &tick.d);
    nestedSelections = bench_.Count(kSelection);
    return kNoErr;
  };
  bench_->Menus().Choose(bench_->Menus().FindCommand("Probe Toggle"));
  EXPECT_EQ(nestedSelections, 0);
  EXPECT_EQ(bench_.Count(kSelection), 1);
}

TEST_F(Notifications, AHandlerThatChangesTheSelectionIsNotifiedAgain) {
  int changes = 0;
  bench_.onMessage = [&](const char* caller, const char*, void* message) {
    auto* n = static_cast<HostNotifierMessage*>(message);
    if (std::string(caller) == kCallerNotifier && n->type == std::string(kHostArtSelectionChangedNotifier) &&
        changes < 2) {
      ++changes;
      doc_->SetUserAttrs(Find("box"), kArtSelected, changes % 2 ? 0 : kArtSelected);
    }
    return kNoErr;
  };
  doc_->SetUserAttrs(Find("box"), kArtSelected, kArtSelected);
  bench_->Notifiers().DeliverChanges();
  EXPECT_EQ(bench_.Count(kSelection), 3);
  EXPECT_EQ(bench_->Notifiers().RoundsExceeded(), 0);
}

TEST_F(Notifications, HandlersThatNeverSettleAreCutOffAfterTheBound) {
  bench_.onMessage = [&](const char* caller, const char*, void*) {
    if (std::string(caller) == kCallerNotifier) {
      Art* box = Find("box");
      doc_->SetUserAttrs(box, kArtSelected, (box->UserAttrs() & kArtSelected) ? 0 : kArtSelected);
    }
    return kNoErr;
  };
  doc_->SetUserAttrs(Find("box"), kArtSelected, kArtSelected);
  bench_->Notifiers().DeliverChanges();
  EXPECT_EQ(bench_.Count(kSelection), vlhost::NotifierSuite::kMaxRounds);
  EXPECT_EQ(bench_->Notifiers().RoundsExceeded(), 1);
  // Nothing is left over for the next delivery.
  bench_.TakeLines();
  bench_.onMessage = nullptr;
  bench_->Notifiers().DeliverChanges();
  EXPECT_TRUE(bench_.Lines().empty());
}

TEST_F(Notifications, AnInactiveNotifierGetsNothing) {
  auto* suite = bench_.Table<HostNotifierSuite>("AI Notifier Suite");
  for (HostNotifier* n : bench_->Notifiers().Notifiers()) {
    if (n->name == "ProbeSelection") {
      ASSERT_EQ(suite->SetNotifierActive(n, 0), kNoErr);
    }
  }
  doc_->SetUserAttrs(Find("box"), kArtSelected, kArtSelected);
  bench_->Notifiers().DeliverChanges();
  EXPECT_EQ(bench_.Count(kSelection), 0);
}

}  // namespace
}  // namespace vltest
