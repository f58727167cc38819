// Window timers and the clock they run on. The host drives the timers from its
// loop: PlatNextTimerDue tells when, PlatWaitUntil gets there, PlatRunDueTimers
// fires what is due. The clock is real (milliseconds of a steady clock) or
// virtual (headless: waiting takes no real time, each read advances it 1 ms).
#pragma once
#include "plat_base.h"

#ifdef __cplusplus
extern "C" {
#endif

// Shortest period; shorter requests are raised to it.
#define PLAT_MIN_TIMER_PERIOD 10

typedef void (*PlatTimerProc)(PlatWindow window, uint32_t id);

typedef enum PlatClockMode { PLAT_CLOCK_REAL = 0, PLAT_CLOCK_VIRTUAL = 1 } PlatClockMode;

// Sets or replaces the timer (window, id): first due `periodMs` after now, then
// every period. A null window makes a timer keyed by its id alone. Destroying the
// window kills its timers.
PLAT_API bool PlatSetTimer(PlatWindow window, uint32_t id, uint32_t periodMs, PlatTimerProc proc);
// False when no such timer runs.
PLAT_API bool PlatKillTimer(PlatWindow window, uint32_t id);
// Fires every timer due now, earliest first (ties in the order they were set),
// each at most once a call; a fired timer is next due one period after now.
// Callbacks may set and kill timers and run nested loops. Returns the number fired.
PLAT_API int32_t PlatRunDueTimers(void);
// The earliest due time of all timers; false when no timer runs.
PLAT_API bool PlatNextTimerDue(uint64_t* dueMs);

// The host chooses the clock at start; switching keeps the readings monotonic.
// The default is the real clock.
PLAT_API void PlatSetClockMode(PlatClockMode mode);
PLAT_API PlatClockMode PlatGetClockMode(void);
// The clock in milliseconds, as the plug-in's busy waits read it; on the virtual
// clock every read advances it by 1 ms after returning.
PLAT_API uint64_t PlatReadClock(void);
// The same reading without advancing the virtual clock (for the host's loop).
PLAT_API uint64_t PlatPeekClock(void);
// Returns once the clock has reached `ms`: the virtual clock jumps there, the
// real clock sleeps.
PLAT_API void PlatWaitUntil(uint64_t ms);

#ifdef __cplusplus
}
#endif
