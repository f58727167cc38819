// The suite slots and the bracket that fills and empties them.
#include "shell/suite_bracket.h"

#include "shell/host_version.h"
#include "shell/plugin_globals.h"
#include "shell/suites.h"

#define VL_DEFINE_SUITE_SLOT(slot, type, name, v9, v8, v10) const type* slot = nullptr;
VL_SUITE_TABLE(VL_DEFINE_SUITE_SLOT)
#undef VL_DEFINE_SUITE_SLOT

namespace {

struct SuiteRow {
  const char* name;
  int32_t version;
  const void** slot;
};

int16_t suiteNesting = 0;
const HostBasicSuite* sEntryBasic = nullptr;  // basic suite of the outermost open entry

// Rows in table order, with the versions of this build.
const SuiteRow* SuiteRows(int* count) {
#define VL_SUITE_ROW(slot, type, name, v9, v8, v10) \
  {name, VL_SUITE_VERSION_FOR_HOST(kHostVersion, v9, v8, v10), (const void**)&slot},
  static const SuiteRow rows[] = {VL_SUITE_TABLE(VL_SUITE_ROW)};
#undef VL_SUITE_ROW
  *count = (int)(sizeof rows / sizeof rows[0]);
  return rows;
}

}  // namespace

VLErr AcquireHostSuites(const HostBasicSuite* basic) {
  VLErr rc = kNoErr;
  if (suiteNesting == 0) {
    sEntryBasic = basic;
    int n;
    const SuiteRow* rows = SuiteRows(&n);
    for (int i = 0; i < n && rc == kNoErr; i++) {
      if (*rows[i].slot) continue;
      rc = basic->AcquireSuite(rows[i].name, rows[i].version, rows[i].slot);
      if (rc) *rows[i].slot = nullptr;
    }
  }
  suiteNesting++;
  return rc;
}

VLErr ReleaseHostSuites(const HostBasicSuite* basic) {
  VLErr rc = kNoErr;
  if (suiteNesting == 1) {
    int n;
    const SuiteRow* rows = SuiteRows(&n);
    for (int i = 0; i < n; i++) {
      if (!*rows[i].slot) continue;
      rc = basic->ReleaseSuite(rows[i].name, rows[i].version);
      if (rc) break;  // later rows stay held
      *rows[i].slot = nullptr;
    }
  }
  suiteNesting--;
  return rc;
}

// The basic suite of a callback: the globals' copy, or the one of the entry
// that is running (start-up before the globals exist).
static const HostBasicSuite* CallbackBasicSuite() {
  return gGlobals && gGlobals->basic ? gGlobals->basic : sEntryBasic;
}

VLErr AcquireCallbackSuites() {
  const HostBasicSuite* basic = CallbackBasicSuite();
  if (!basic) {
    suiteNesting++;  // keeps the pair balanced; nothing can be acquired
    return kSuiteNotFoundErr;
  }
  return AcquireHostSuites(basic);
}

void ReleaseCallbackSuites() {
  const HostBasicSuite* basic = CallbackBasicSuite();
  if (!basic) {
    suiteNesting--;
    return;
  }
  ReleaseHostSuites(basic);
}

void ResetSuiteBracket() {
  int n;
  const SuiteRow* rows = SuiteRows(&n);
  for (int i = 0; i < n; i++) *rows[i].slot = nullptr;
  suiteNesting = 0;
  sEntryBasic = nullptr;
}
