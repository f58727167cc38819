// Running due timers on the platform clock.
#include "host/core/event_loop.h"

#include <algorithm>

#include "host/core/plugin_host.h"
#include "host/platform/plat_timer.h"
#include "host/platform/plat_window.h"

namespace vlhost {

void EventLoop::RemoveSource(TimerSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

std::optional<uint64_t> EventLoop::NextDue() const {
  std::optional<uint64_t> next;
  uint64_t due = 0;
  if (PlatNextTimerDue(&due)) next = due;
  for (const TimerSource* source : sources_) {
    auto sourceDue = source->NextDue();
    if (sourceDue && (!next || *sourceDue < *next)) next = sourceDue;
  }
  return next;
}

int EventLoop::RunDue() {
  int fired = 0;
  uint64_t due = 0;
  if (PlatNextTimerDue(&due) && due <= PlatPeekClock()) {
    host_.EnterPlugin();
    fired += PlatRunDueTimers();
    host_.LeavePlugin();
  }
  for (TimerSource* source : sources_) fired += source->RunDue();
  PlatPaintInvalidWindows();
  return fired;
}

EventLoop::Outcome EventLoop::RunFor(uint64_t ms) {
  Outcome outcome;
  PlatPaintInvalidWindows();
  const uint64_t start = PlatPeekClock(), end = start + ms;
  for (auto next = NextDue(); next && *next <= end; next = NextDue()) {
    if (!Step(*next, &outcome)) break;
  }
  PlatWaitUntil(end);
  outcome.elapsedMs = PlatPeekClock() - start;
  return outcome;
}

EventLoop::Outcome EventLoop::RunUntilIdle(uint64_t horizonMs, uint64_t limitMs) {
  Outcome outcome;
  PlatPaintInvalidWindows();
  const uint64_t start = PlatPeekClock();
  for (;;) {
    auto next = NextDue();
    uint64_t now = PlatPeekClock();
    if (!next || *next > now + horizonMs) break;
    if (now - start >= limitMs) {
      outcome.idle = false;
      break;
    }
    if (!Step(*next, &outcome)) break;
  }
  outcome.elapsedMs = PlatPeekClock() - start;
  return outcome;
}

bool EventLoop::Step(uint64_t due, Outcome* outcome) {
  PlatWaitUntil(due);
  int fired = RunDue();
  outcome->fired += fired;
  // A timer that is due but does not fire would make the loop spin forever.
  return fired > 0 || NextDue() != std::optional<uint64_t>(due);
}

}  // namespace vlhost
