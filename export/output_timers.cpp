// Output timer ticks: nothing is exported until the export exists.
#include "export/output_timers.h"

VLErr HandleTimerTick(HostTimerMessage*) { return kNoErr; }
