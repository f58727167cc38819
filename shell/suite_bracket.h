// The suite bracket: every entry into the plug-in other than unload and reload
// acquires the host's suites first and releases them last. Only the outermost
// entry acquires and releases; nested entries use the suites already held.
#pragma once
#include "basic_suite.h"

VLErr AcquireHostSuites(const HostBasicSuite* basic);
VLErr ReleaseHostSuites(const HostBasicSuite* basic);

// The bracket of an entry that arrives without a message (a dialog, palette,
// tracker, drawer or window-timer procedure): it uses the basic suite of the
// plug-in's globals.
VLErr AcquireCallbackSuites();
void ReleaseCallbackSuites();

// Forgets every slot and the nesting count; the module's static state after a
// reload.
void ResetSuiteBracket();
