// Ticks of the host timers that run the output of a picture to a document.
#pragma once
#include "app_suites.h"

VLErr HandleTimerTick(HostTimerMessage* message);
