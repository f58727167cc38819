// Window timers: set, replace, kill, and the run of due timers that the host's
// loop drives.
#include <algorithm>
#include <map>
#include <new>
#include <utility>

#include "registry.h"

namespace plat {
namespace {

using TimerKey = std::pair<uintptr_t, uint32_t>;  // window serial (0: none), id

struct TimerRec {
  uint32_t period = 0;
  PlatTimerProc proc = nullptr;
  uint64_t due = 0;
  uint64_t setOrder = 0;  // new with every set: breaks ties and tells a replaced timer
};

std::map<TimerKey, TimerRec> gTimers;
uint64_t gSetCount = 0;

TimerKey KeyOf(PlatWindow window, uint32_t id) {
  return {reinterpret_cast<uintptr_t>(window), id};
}

}  // namespace

void KillTimersOf(PlatWindow window) {
  uintptr_t serial = reinterpret_cast<uintptr_t>(window);
  for (auto it = gTimers.begin(); it != gTimers.end();)
    it = it->first.first == serial ? gTimers.erase(it) : std::next(it);
}

}  // namespace plat

using namespace plat;

bool PlatSetTimer(PlatWindow window, uint32_t id, uint32_t periodMs, PlatTimerProc proc) {
  if (window && !Reg().windows.FindOrFail(window, "PlatSetTimer")) return false;
  if (!proc) return Fail("PlatSetTimer", "no callback");
  try {
    TimerRec& timer = gTimers[KeyOf(window, id)];
    timer.period = std::max<uint32_t>(periodMs, PLAT_MIN_TIMER_PERIOD);
    timer.proc = proc;
    timer.due = PeekClockMs() + timer.period;
    timer.setOrder = ++gSetCount;
  } catch (const std::bad_alloc&) {
    return Fail("PlatSetTimer", "out of memory");
  }
  return true;
}

bool PlatKillTimer(PlatWindow window, uint32_t id) {
  if (gTimers.erase(KeyOf(window, id)) == 0) return Fail("PlatKillTimer", "no such timer");
  return true;
}

int32_t PlatRunDueTimers(void) {
  uint64_t now = PeekClockMs();
  struct Due {
    uint64_t due, setOrder;
    TimerKey key;
  };
  std::vector<Due> due;
  for (const auto& [key, timer] : gTimers)
    if (timer.due <= now) due.push_back({timer.due, timer.setOrder, key});
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    return a.due != b.due ? a.due < b.due : a.setOrder < b.setOrder;
  });
  int32_t fired = 0;
  for (const Due& d : due) {
    // An earlier callback may have killed or replaced this timer, or fired it
    // from a nested loop.
    auto it = gTimers.find(d.key);
    if (it == gTimers.end() || it->second.setOrder != d.setOrder || it->second.due > now)
      continue;
    // Rescheduled before the call, so that a nested loop inside the callback
    // does not fire it again.
    it->second.due = now + it->second.period;
    PlatTimerProc proc = it->second.proc;
    proc(reinterpret_cast<PlatWindow>(d.key.first), d.key.second);
    fired++;
  }
  return fired;
}

bool PlatNextTimerDue(uint64_t* dueMs) {
  if (gTimers.empty()) return false;
  uint64_t earliest = UINT64_MAX;
  for (const auto& item : gTimers) earliest = std::min(earliest, item.second.due);
  if (dueMs) *dueMs = earliest;
  return true;
}
