#include "host/suites/suite_failures.h"

namespace vlhost {

VLErr SuiteFailures::NextCall() {
  SuiteFailures* f = Current();
  if (!f) return kNoErr;
  ++f->calls_;
  if (f->countdown_ <= 0 || --f->countdown_ > 0) return kNoErr;
  return f->code_;
}

}  // namespace vlhost
