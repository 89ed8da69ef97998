// Timer accounts: where a generation spends its time. Open accounts form a
// stack; the time that passes is charged to the account on top (a switch
// reads the processor time again only in a new millisecond of the wall
// clock, see the .cpp). At the end
// `reportAccounts` prints every account with its wall-clock and processor
// time and its share of the run.
#pragma once

#include <array>
#include <cstdint>

#include "base/vormstring.h"

// An amount of time or a point in time: wall-clock milliseconds (sums and
// differences wrap modulo 2^32) and the process's user and kernel time in
// ticks of 1/60 second.
class TimerValue {
 public:
  TimerValue() = default;
  TimerValue(std::int32_t milliseconds, std::int32_t userTicks, std::int32_t kernelTicks);
  // The present point in time.
  static TimerValue now();

  bool operator==(const TimerValue& other) const;
  TimerValue operator+(const TimerValue& other) const;
  TimerValue operator-(const TimerValue& other) const;
  TimerValue& operator+=(const TimerValue& other) { return *this = *this + other; }

  std::int32_t milliseconds() const { return milliseconds_; }
  float seconds() const;
  float processorSeconds() const;
  // Three decimals, truncated.
  VormString secondsText() const;
  VormString processorSecondsText() const;

 private:
  std::int32_t milliseconds_ = 0;
  std::array<std::int32_t, 4> processTimes_{};  // user, kernel, two unused
};

// part * 100 / whole as "%.2f%%"; "0.00%" when the whole is not above 0.
VormString ShareText(float part, float whole);

void resetAccounts();
void pushAccount(const VormString& name);
void popAccount();
// An account pushed for one scope and popped however the scope is left.
class ScopedAccount {
 public:
  explicit ScopedAccount(const char* name) { pushAccount(name); }
  ~ScopedAccount() { popAccount(); }
  ScopedAccount(const ScopedAccount&) = delete;
  ScopedAccount& operator=(const ScopedAccount&) = delete;
};
void switchAccount(const VormString& name);
// Charges the top account up to now without moving the switch point, so a
// later switch charges the same time again.
void chargeCurrentAccount();
// Writes the account table to standard output.
void reportAccounts();

namespace vorm::base {

// Replaces the clock of the accounts (null restores the real one). For tests.
void SetTimerClock(TimerValue (*clock)());
// The process's user and kernel time in ticks of 1/60 second.
struct ProcessorTicks {
  std::int32_t user = 0;
  std::int32_t kernel = 0;
};
// Replaces what the real clock reads: the wall clock in microseconds and
// the processor time (null restores either). For tests.
void SetClockSources(std::int64_t (*wallMicroseconds)(), ProcessorTicks (*processorTicks)());
// The time charged to an account so far; zero for an unknown name.
TimerValue AccountValue(const VormString& name);

}  // namespace vorm::base
