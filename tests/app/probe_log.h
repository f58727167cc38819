// The suite through which the probe module reports to an in-process test:
// every event as one line, and a hook that runs test code inside the
// module's entry after the module's own handling. Without it (a separate
// vlhost process) the probe prints each line on stdout as "probe: LINE".
#pragma once
#include "basic_suite.h"

#define kProbeLogSuite "VL Probe Log Suite"
#define kProbeLogSuiteVersion 1

struct ProbeLogSuite {
  void (*Record)(const char* line);
  // Called for every message but "SP Access" ones; a nonzero result becomes
  // the message's result.
  VLErr (*OnMessage)(const char* caller, const char* selector, void* message);
};
