/*
 * Fills the caller's CheckerSettings with its defaults, answering kMissingDataErr for a null
 * pointer.
 */
#include "ui/checker_settings.h"

#include "shell/plugin_codes.h"

VLErr InitCheckerSettings(CheckerSettings* settings) {
  if (!settings) return kMissingDataErr;
  *settings = CheckerSettings{1, 1, 1, 1, 1, 3, 1, 1, 3};
  return kNoErr;
}
