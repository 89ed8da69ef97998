// Timer accounts (timers.h). Failure: none; a pop of an empty stack or a
// second push of the same account is written to standard error.
#include "base/system/timers.h"

#include <sys/resource.h>
#include <sys/time.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "base/kq/conversions.h"
#include "base/kq/stack.h"
#include "base/kq/table.h"
#include "base/stringfunctions.h"

namespace {

std::int32_t Wrap(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// 100-nanosecond counts divided by 166667: ticks of 1/60 second.
std::int32_t Ticks(const timeval& time) {
  std::int64_t hundredNanoseconds = (static_cast<std::int64_t>(time.tv_sec) * 1000000 + time.tv_usec) * 10;
  return Wrap(static_cast<std::uint32_t>(hundredNanoseconds / 166667));
}

std::int64_t RealWallMicroseconds() {
  timeval wall{};
  gettimeofday(&wall, nullptr);
  return static_cast<std::int64_t>(wall.tv_sec) * 1000000 + wall.tv_usec;
}

vorm::base::ProcessorTicks RealProcessorTicks() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return {Ticks(usage.ru_utime), Ticks(usage.ru_stime)};
}

std::int64_t (*wallSource)() = RealWallMicroseconds;
vorm::base::ProcessorTicks (*processorSource)() = RealProcessorTicks;

// The processor time as last read, and in which millisecond.
struct ProcessorReading {
  std::int32_t milliseconds = 0;
  vorm::base::ProcessorTicks ticks;
  bool read = false;
};

ProcessorReading& LastReading() {
  static ProcessorReading reading;
  return reading;
}

TimerValue ReadClock(bool fresh) {
  // Reading the processor time is a system call of a few microseconds, and
  // a MASTER section switches accounts twice per object. A switch reads it
  // again only in a new millisecond of the wall clock, and else reuses the
  // last reading: the processor time used since then goes to the account
  // whose interval takes in the turn of the millisecond, just as the wall
  // clock's millisecond does. Each account is so charged its share in the
  // mean, and the sums stay exact.
  const std::int32_t milliseconds = Wrap(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wallSource()) / 1000));
  ProcessorReading& last = LastReading();
  if (fresh || !last.read || milliseconds != last.milliseconds) last = {milliseconds, processorSource(), true};
  return TimerValue(milliseconds, last.ticks.user, last.ticks.kernel);
}

TimerValue RealClock() { return ReadClock(true); }

// The clock of account switches; null is the real one.
TimerValue (*currentClock)() = nullptr;

TimerValue SwitchClock() { return currentClock != nullptr ? currentClock() : ReadClock(false); }
TimerValue ExactClock() { return currentClock != nullptr ? currentClock() : RealClock(); }

struct Accounts {
  Accounts() : table(HashString) { start = lastSwitch = ExactClock(); }
  KQ_TTable<VormString, TimerValue, 31> table;
  KQ_TUnboundedStack<TimerValue*> stack;
  TimerValue start, lastSwitch, now;
  VormString lastPushed;
};

Accounts& State() {
  static Accounts accounts;
  return accounts;
}

void ChargeTop(Accounts& a) {
  a.now = SwitchClock();
  if (!a.stack.IsEmpty()) *a.stack.Top() += a.now - a.lastSwitch;
  a.lastSwitch = a.now;
}

TimerValue* Open(Accounts& a, const VormString& name) {
  if (!a.table.IsBound(name)) a.table.Bind(name, TimerValue());
  return a.table.ValueOf(name);
}

// A column of the table: the text with blanks up to its width. A text that
// fills its column, or runs over it, keeps one blank towards the column
// beside it, so that two columns never run together: a share of 100% fills
// its seven places, and "0.016100.00%" could not be read back.
std::string Left(const VormString& text, size_t width) {
  std::string out = text.str();
  out.append(out.size() < width ? width - out.size() : 1, ' ');
  return out;
}

std::string Right(const VormString& text, size_t width) {
  std::string out = text.str();
  out.insert(0, out.size() < width ? width - out.size() : 1, ' ');
  return out;
}

void Line(const VormString& name, const VormString& elapsed, const VormString& elapsedShare, const VormString& cpu,
          const VormString& cpuShare) {
  std::cout << Left(name, 36) << Right(elapsed, 11) << Right(elapsedShare, 7) << Right(cpu, 11) << Right(cpuShare, 7)
            << std::endl;
}

}  // namespace

TimerValue::TimerValue(std::int32_t milliseconds, std::int32_t userTicks, std::int32_t kernelTicks)
    : milliseconds_(milliseconds), processTimes_{userTicks, kernelTicks, 0, 0} {}

TimerValue TimerValue::now() { return ExactClock(); }

bool TimerValue::operator==(const TimerValue& other) const {
  return milliseconds_ == other.milliseconds_ && processTimes_[0] == other.processTimes_[0] &&
         processTimes_[1] == other.processTimes_[1];
}

TimerValue TimerValue::operator+(const TimerValue& other) const {
  auto add = [](std::int32_t a, std::int32_t b) {
    return Wrap(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
  };
  return TimerValue(add(milliseconds_, other.milliseconds_), add(processTimes_[0], other.processTimes_[0]),
                    add(processTimes_[1], other.processTimes_[1]));
}

TimerValue TimerValue::operator-(const TimerValue& other) const {
  auto subtract = [](std::int32_t a, std::int32_t b) {
    return Wrap(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
  };
  return TimerValue(subtract(milliseconds_, other.milliseconds_), subtract(processTimes_[0], other.processTimes_[0]),
                    subtract(processTimes_[1], other.processTimes_[1]));
}

float TimerValue::seconds() const { return static_cast<float>(milliseconds_) * 0.001f; }

float TimerValue::processorSeconds() const {
  return static_cast<float>(processTimes_[0] + static_cast<std::int64_t>(processTimes_[1])) * 0.016666668f;
}

VormString TimerValue::secondsText() const { return VormString(KQ_Image(seconds(), 10, 3, false)); }

VormString TimerValue::processorSecondsText() const { return VormString(KQ_Image(processorSeconds(), 10, 3, false)); }

VormString ShareText(float part, float whole) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f%%", whole > 0.0f ? part * 100.0f / whole : 0.0f);
  return VormString(text);
}

void resetAccounts() {
  Accounts& a = State();
  a.table.Clear();
  a.stack.Clear();
  a.start = a.lastSwitch = ExactClock();
  a.lastPushed.clear();
}

void pushAccount(const VormString& name) {
  Accounts& a = State();
  ChargeTop(a);
  a.stack.Push(Open(a, name));
  if (name == a.lastPushed) std::cerr << "*** Timer Warning: (pushAccount). " << "Pushed same account twice" << std::endl;
  a.lastPushed = name;
}

void popAccount() {
  Accounts& a = State();
  if (a.stack.IsEmpty()) {
    std::cerr << "*** Timer Error (popAccount). Stack is empty" << std::endl;
    return;
  }
  ChargeTop(a);
  a.stack.Pop();
  a.lastPushed.clear();
}

void switchAccount(const VormString& name) {
  Accounts& a = State();
  ChargeTop(a);
  if (!a.stack.IsEmpty()) a.stack.Pop();
  a.stack.Push(Open(a, name));
}

void chargeCurrentAccount() {
  Accounts& a = State();
  a.now = ExactClock();
  if (!a.stack.IsEmpty()) *a.stack.Top() += a.now - a.lastSwitch;
}

void reportAccounts() {
  Accounts& a = State();
  a.now = ExactClock();
  TimerValue total = a.now - a.start;
  Line("ACCOUNT", "ELAPSED", "(%)", "CPU", "(%)");
  for (std::uint32_t b = 0; b < a.table.BucketCount(); ++b) {
    const auto& names = a.table.ItemBucket(b);
    const auto& values = a.table.ValueBucket(b);
    for (std::uint32_t p = 0; p < names.Length(); ++p) {
      const TimerValue& value = values[p];
      Line(names[p], value.secondsText(), ShareText(value.seconds(), total.seconds()), value.processorSecondsText(),
           ShareText(value.processorSeconds(), total.processorSeconds()));
    }
  }
  Line("TOTAL", total.secondsText(), "---", total.processorSecondsText(), "---");
  std::cout.flush();
}

namespace vorm::base {

void SetTimerClock(TimerValue (*newClock)()) { currentClock = newClock; }

void SetClockSources(std::int64_t (*wallMicroseconds)(), ProcessorTicks (*processorTicks)()) {
  wallSource = wallMicroseconds != nullptr ? wallMicroseconds : RealWallMicroseconds;
  processorSource = processorTicks != nullptr ? processorTicks : RealProcessorTicks;
  LastReading() = ProcessorReading{};
}

TimerValue AccountValue(const VormString& name) {
  const TimerValue* value = State().table.ValueOf(name);
  return value != nullptr ? *value : TimerValue();
}

}  // namespace vorm::base
