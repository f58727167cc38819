// The host timers that the plug-in adds: a period in ticks of 1/60 second, an
// active flag, and "AI Timer"/"AI Go" sent by the event loop when one is due
// on the platform clock. Served as "AI Timer Suite".
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app_suites.h"
#include "host/core/event_loop.h"
#include "host/suites/current_instance.h"

struct HostTimer {
  std::string name;
  int32_t period = 0;  // ticks of 1/60 second
  bool active = false;
  uint64_t dueMs = 0;  // while active: the clock reading of the next tick
  PluginRef owner = nullptr;
};

namespace vlhost {

class PluginHost;

class TimerSuite : public CurrentInstance<TimerSuite>, public EventLoop::TimerSource {
 public:
  explicit TimerSuite(PluginHost& host);
  ~TimerSuite() override;

  void Register();

  // A period of ticks in milliseconds, rounded up.
  static uint64_t PeriodMs(int32_t ticks);

  HostTimer* FindTimer(std::string_view name) const;
  std::vector<HostTimer*> Timers() const;

  // Only while the plug-in is started do its timers run.
  std::optional<uint64_t> NextDue() const override;
  int RunDue() override;

  // The suite's operations.
  VLErr AddTimer(PluginRef self, const char* name, int32_t period, HostTimer** out);
  VLErr SetActive(HostTimer* timer, bool active);
  VLErr SetPeriod(HostTimer* timer, int32_t period);
  bool Owns(const HostTimer* timer) const;

 private:
  PluginHost& host_;
  std::vector<std::unique_ptr<HostTimer>> timers_;
};

}  // namespace vlhost
