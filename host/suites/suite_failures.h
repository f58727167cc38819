// Host errors on demand, for failure-injection tests: the nth call from now
// into the art, layer, raster or rasterize suite answers a chosen code
// without doing anything, as a host that runs out of memory or loses a
// document would.
#pragma once
#include <cstddef>

#include "host/suites/current_instance.h"
#include "result_codes.h"

namespace vlhost {

class SuiteFailures : public CurrentInstance<SuiteFailures> {
 public:
  // 1 = the next call fails; 0 turns injection off.
  void FailCallAfter(int nth, VLErr code) {
    countdown_ = nth;
    code_ = code;
  }
  size_t CallCount() const { return calls_; }

  // Counts a call of the current instance; the code that call must answer,
  // or 0 to run it.
  static VLErr NextCall();

 private:
  int countdown_ = 0;
  VLErr code_ = kNoErr;
  size_t calls_ = 0;
};

// A suite function that first asks SuiteFailures whether it fails:
// `Fallible<GetArtType>` in a suite table in place of `GetArtType`.
template <auto Fn>
struct FallibleCall;
template <typename... Args, VLErr (*Fn)(Args...)>
struct FallibleCall<Fn> {
  static VLErr Call(Args... args) {
    if (VLErr injected = SuiteFailures::NextCall()) return injected;
    return Fn(args...);
  }
};
template <auto Fn>
inline constexpr auto Fallible = &FallibleCall<Fn>::Call;

}  // namespace vlhost
