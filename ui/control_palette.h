// The control palette: crease parameters of the selected paths and the fold commands.
#pragma once
#include "basic_suite.h"

VLErr CreateControlPalette(PluginRef self);
