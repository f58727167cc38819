// The Select Export Format dialog: image file or host document.
#pragma once
#include "basic_suite.h"

// Runs the modal dialog; true when it was closed with OK, and then
// gExportFormat holds the choice. Cancel changes nothing.
bool RunExportFormatDialog();
