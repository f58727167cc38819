// The clock of timers and busy waits: a steady real clock, or a virtual one
// that jumps to the next due time and advances 1 ms on every read. Both start
// at 0 when the library loads; switching carries the reading over.
#include <chrono>
#include <thread>

#include "registry.h"

namespace plat {
namespace {

using Steady = std::chrono::steady_clock;

PlatClockMode gMode = PLAT_CLOCK_REAL;
const Steady::time_point gStart = Steady::now();
int64_t gRealOffset = 0;    // added to the steady milliseconds since gStart
uint64_t gVirtualNow = 0;

uint64_t RealMs() {
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - gStart);
  return (uint64_t)(elapsed.count() + gRealOffset);
}

}  // namespace

uint64_t PeekClockMs() { return gMode == PLAT_CLOCK_VIRTUAL ? gVirtualNow : RealMs(); }

}  // namespace plat

using namespace plat;

void PlatSetClockMode(PlatClockMode mode) {
  if (mode != PLAT_CLOCK_REAL && mode != PLAT_CLOCK_VIRTUAL) {
    Fail("PlatSetClockMode", "unknown clock mode");
    return;
  }
  if (mode == gMode) return;
  uint64_t now = PeekClockMs();
  if (mode == PLAT_CLOCK_VIRTUAL) {
    gVirtualNow = now;
  } else {
    gRealOffset = 0;
    gRealOffset = (int64_t)now - (int64_t)RealMs();
  }
  gMode = mode;
}

PlatClockMode PlatGetClockMode(void) { return gMode; }

uint64_t PlatReadClock(void) {
  if (gMode == PLAT_CLOCK_VIRTUAL) return gVirtualNow++;
  return RealMs();
}

uint64_t PlatPeekClock(void) { return PeekClockMs(); }

void PlatWaitUntil(uint64_t ms) {
  if (gMode == PLAT_CLOCK_VIRTUAL) {
    if (ms > gVirtualNow) gVirtualNow = ms;
    return;
  }
  uint64_t now = RealMs();
  if (ms > now) std::this_thread::sleep_for(std::chrono::milliseconds(ms - now));
}
