// The host's event loop: runs the window timers of the platform library and
// the host's own timers when they are due, on the platform clock (virtual in
// headless runs, so that running to the next timer takes no real time), and
// paints the windows marked for repainting whenever it has nothing else to
// do: before it starts waiting and after every round of timers.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace vlhost {

class PluginHost;

class EventLoop {
 public:
  // Timers kept outside the platform library (the host timers of the plug-in).
  class TimerSource {
   public:
    virtual ~TimerSource() = default;
    // The earliest due time of an active timer; none when no timer is active.
    virtual std::optional<uint64_t> NextDue() const = 0;
    // Fires every timer due at the current clock reading once; returns how many.
    virtual int RunDue() = 0;
  };

  // RunUntilIdle's defaults: idle means that nothing is due within a second;
  // timers that keep firing are given up on after ten minutes of clock time.
  static constexpr uint64_t kIdleHorizonMs = 1000;
  static constexpr uint64_t kBusyLimitMs = 10 * 60 * 1000;

  struct Outcome {
    int fired = 0;           // timer callbacks and messages
    bool idle = true;        // RunUntilIdle: false when it gave up on busy timers
    uint64_t elapsedMs = 0;  // clock time that passed
  };

  explicit EventLoop(PluginHost& host) : host_(host) {}
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  void AddSource(TimerSource* source) { sources_.push_back(source); }
  void RemoveSource(TimerSource* source);

  // The earliest due time of any timer; none when no timer runs.
  std::optional<uint64_t> NextDue() const;
  // Fires whatever is due now; window timers run as one entry into the plug-in,
  // so that what they change is notified when they have all returned.
  int RunDue();
  // Runs every timer that falls due in the next `ms` milliseconds, then lets
  // the clock reach the end of that time.
  Outcome RunFor(uint64_t ms);
  // Runs timers until none is due within `horizonMs`, or gives up (idle false)
  // once `limitMs` of clock time have passed with timers still due.
  Outcome RunUntilIdle(uint64_t horizonMs = kIdleHorizonMs, uint64_t limitMs = kBusyLimitMs);

 private:
  // Waits until `due` and runs what is due; false when nothing fired and the
  // same time is still due.
  bool Step(uint64_t due, Outcome* outcome);

  PluginHost& host_;
  std::vector<TimerSource*> sources_;
};

}  // namespace vlhost
