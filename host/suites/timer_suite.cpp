// The host timers and "AI Timer Suite".
#include "host/suites/timer_suite.h"

#include <algorithm>

#include "host/core/plugin_host.h"
#include "host/platform/plat_timer.h"
#include "host/suites/owned_fields.h"
#include "host/suites/suite_version.h"

namespace vlhost {
namespace {

TimerSuite* Timers() { return TimerSuite::Current(); }
HostTimer* Timer(HostTimerRef timer) { return Timers() && Timers()->Owns(timer) ? timer : nullptr; }

VLErr SuiteAddTimer(PluginRef self, const char* name, int32_t period, HostTimerRef* timer) {
  if (!Timers() || !timer) return kBadParameterErr;
  return Timers()->AddTimer(self, name, period, timer);
}

VLErr SuiteSetTimerActive(HostTimerRef timer, int32_t active) {
  if (!Timer(timer)) return kBadParameterErr;
  return Timers()->SetActive(timer, active != 0);
}

VLErr SuiteSetTimerPeriod(HostTimerRef timer, int32_t period) {
  if (!Timer(timer)) return kBadParameterErr;
  return Timers()->SetPeriod(timer, period);
}

VLErr SuiteGetTimerName(HostTimerRef timer, const char** name) {
  if (!Timer(timer) || !name) return kBadParameterErr;
  *name = timer->name.c_str();
  return kNoErr;
}

const HostTimerSuite kTimerSuite = {
    SuiteAddTimer,       SuiteSetTimerActive, GetField<Timer, &HostTimer::active>,
    SuiteSetTimerPeriod, GetField<Timer, &HostTimer::period>, SuiteGetTimerName,
};

}  // namespace

TimerSuite::TimerSuite(PluginHost& host) : host_(host) {}
TimerSuite::~TimerSuite() = default;

void TimerSuite::Register() {
  const int v = host_.Options().hostVersion;
  host_.Suites().Register("AI Timer Suite", SuiteVersionFor(v, "AI Timer Suite"), &kTimerSuite);
}

uint64_t TimerSuite::PeriodMs(int32_t ticks) { return (uint64_t(ticks) * 1000 + 59) / 60; }

HostTimer* TimerSuite::FindTimer(std::string_view name) const {
  for (const auto& t : timers_)
    if (t->name == name) return t.get();
  return nullptr;
}

std::vector<HostTimer*> TimerSuite::Timers() const {
  std::vector<HostTimer*> out;
  for (const auto& t : timers_) out.push_back(t.get());
  return out;
}

bool TimerSuite::Owns(const HostTimer* timer) const {
  return timer && std::any_of(timers_.begin(), timers_.end(), [timer](const auto& t) { return t.get() == timer; });
}

std::optional<uint64_t> TimerSuite::NextDue() const {
  std::optional<uint64_t> next;
  if (!host_.Started()) return next;
  for (const auto& t : timers_)
    if (t->active && (!next || t->dueMs < *next)) next = t->dueMs;
  return next;
}

int TimerSuite::RunDue() {
  if (!host_.Started()) return 0;
  // The timers due now, earliest first (ties in the order they were added);
  // a callback may switch later ones off or add new ones, which wait.
  std::vector<HostTimer*> due;
  const uint64_t now = PlatPeekClock();
  for (const auto& t : timers_)
    if (t->active && t->dueMs <= now) due.push_back(t.get());
  std::stable_sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->dueMs < b->dueMs; });
  int fired = 0;
  for (HostTimer* timer : due) {
    if (!timer->active || timer->dueMs > now || !host_.Started()) continue;
    timer->dueMs = PlatPeekClock() + PeriodMs(timer->period);
    HostTimerMessage message{};
    message.timer = timer;
    host_.Send(kCallerTimer, kSelectorGo, &message.d);  // the plug-in reports its own errors
    ++fired;
  }
  return fired;
}

VLErr TimerSuite::AddTimer(PluginRef self, const char* name, int32_t period, HostTimer** out) {
  if (!name || !*name || period < 1 || FindTimer(name)) return kBadParameterErr;
  auto timer = std::make_unique<HostTimer>();
  timer->name = name;
  timer->period = period;
  timer->active = true;
  timer->dueMs = PlatPeekClock() + PeriodMs(period);
  timer->owner = self;
  *out = timer.get();
  timers_.push_back(std::move(timer));
  return kNoErr;
}

VLErr TimerSuite::SetActive(HostTimer* timer, bool active) {
  if (active && !timer->active) timer->dueMs = PlatPeekClock() + PeriodMs(timer->period);
  timer->active = active;
  return kNoErr;
}

VLErr TimerSuite::SetPeriod(HostTimer* timer, int32_t period) {
  if (period < 1) return kBadParameterErr;
  timer->period = period;
  if (timer->active) timer->dueMs = PlatPeekClock() + PeriodMs(period);
  return kNoErr;
}

}  // namespace vlhost
