#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/system/timers.h"
#include "base/tests/processor_time.h"

namespace {

// A clock the test moves by hand: milliseconds and processor ticks.
TimerValue fakeNow;
TimerValue FakeClock() { return fakeNow; }
void Advance(int milliseconds, int ticks = 0) { fakeNow = fakeNow + TimerValue(milliseconds, ticks, 0); }

class TimerAccounts : public ::testing::Test {
 protected:
  void SetUp() override {
    fakeNow = TimerValue(1000, 0, 0);
    vorm::base::SetTimerClock(FakeClock);
    resetAccounts();
  }
  void TearDown() override {
    resetAccounts();
    vorm::base::SetTimerClock(nullptr);
  }
  static int Charged(const char* name) { return vorm::base::AccountValue(name).milliseconds(); }
};

}  // namespace

TEST_F(TimerAccounts, TheTopAccountIsCharged) {
  pushAccount("A");
  Advance(10);
  pushAccount("B");
  Advance(20);
  popAccount();
  Advance(5);
  popAccount();
  EXPECT_EQ(Charged("A"), 15);
  EXPECT_EQ(Charged("B"), 20);

  switchAccount("C");  // an empty stack: only the switch point moves
  Advance(7);
  switchAccount("D");
  Advance(3);
  chargeCurrentAccount();
  chargeCurrentAccount();  // the same interval again: the switch point stays
  EXPECT_EQ(Charged("C"), 7);
  EXPECT_EQ(Charged("D"), 6);
}

TEST_F(TimerAccounts, WarningsAndErrors) {
  ::testing::internal::CaptureStderr();
  popAccount();
  pushAccount("A");
  pushAccount("A");
  Advance(4);
  popAccount();
  Advance(4);
  popAccount();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "*** Timer Error (popAccount). Stack is empty\n"
            "*** Timer Warning: (pushAccount). Pushed same account twice\n");
  EXPECT_EQ(Charged("A"), 8);  // both entries charged the one account
}

TEST_F(TimerAccounts, Report) {
  pushAccount("Generation");
  Advance(1500, 30);
  pushAccount(VormString(std::string(40, 'x')));
  Advance(500, 30);
  popAccount();
  popAccount();
  pushAccount("Post-Generation");  // the same bucket as the long name, bound later
  popAccount();
  ::testing::internal::CaptureStdout();
  reportAccounts();
  std::istringstream report(::testing::internal::GetCapturedStdout());
  std::vector<std::string> lines;
  for (std::string line; std::getline(report, line);) lines.push_back(line);
  // Accounts come in the table's order: bucket by bucket, the latest binding
  // of a bucket first. A long name shifts the rest of its line, a blank
  // after it.
  std::vector<std::string> expected = {
      "ACCOUNT                                 ELAPSED    (%)        CPU    (%)",
      "Generation                                1.500 75.00%      0.500 50.00%",
      "Post-Generation                           0.000  0.00%      0.000  0.00%",
      std::string(40, 'x') + "       0.500 25.00%      0.500 50.00%",
      "TOTAL                                     2.000    ---      1.000    ---",
  };
  EXPECT_EQ(lines, expected);
}

// Deliberately, a text that fills its column is set off from the one before
// it by a blank.
TEST_F(TimerAccounts, ColumnsNeverRunTogether) {
  const std::string name(36, 'n');
  pushAccount(VormString(name));
  Advance(16, 1);
  popAccount();
  ::testing::internal::CaptureStdout();
  reportAccounts();
  const std::string report = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(report.find(name + "       0.016 100.00%      0.016 100.00%\n"), std::string::npos) << report;
}

TEST_F(TimerAccounts, ZeroTotalGivesZeroShares) {
  pushAccount("A");
  popAccount();
  ::testing::internal::CaptureStdout();
  reportAccounts();
  std::string report = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(report.find("A                                         0.000  0.00%      0.000  0.00%"), std::string::npos);
  EXPECT_EQ(ShareText(1, 0).str(), "0.00%");
  EXPECT_EQ(ShareText(1, 3).str(), "33.33%");
}

TEST(TimerValue, Arithmetic) {
  TimerValue a(INT32_MAX, 6, 0);
  TimerValue b(1, 54, 0);
  EXPECT_EQ((a + b).milliseconds(), INT32_MIN);  // wraps
  EXPECT_FLOAT_EQ((a + b).processorSeconds(), 60 * 0.016666668f);
  EXPECT_EQ(TimerValue(2500, 0, 0).secondsText().str(), "2.500");
  EXPECT_TRUE(a - a == TimerValue());
}

TEST(TimerValue, NowReadsTheWallClockAndTheProcessorTime) {
  // Wall-clock milliseconds, as the system's clock counts them between two
  // readings around the two and two within them (each reading loses part
  // of a millisecond), idle time included; and the processor time used,
  // which may lose part of a tick per count.
  using Wall = std::chrono::system_clock;
  const auto milliseconds = [](Wall::duration d) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
  };
  const double first = ProcessorSeconds();
  const Wall::time_point before = Wall::now();
  const TimerValue start = TimerValue::now();
  const Wall::time_point from = Wall::now();
  // What is tested: time passes while the process is idle.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  UseProcessorTime(0.25);
  const Wall::time_point to = Wall::now();
  const TimerValue spent = TimerValue::now() - start;
  const Wall::time_point after = Wall::now();
  const double used = ProcessorSeconds() - first;
  EXPECT_GE(spent.milliseconds(), milliseconds(to - from) - 1);
  EXPECT_LE(spent.milliseconds(), milliseconds(after - before) + 1);
  EXPECT_GE(spent.processorSeconds(), 0.25f - 2.0f / 60);
  EXPECT_LE(spent.processorSeconds(), static_cast<float>(used) + 2.0f / 60);
}

namespace {

// Wall-clock microseconds moved by hand, and the processor time used,
// which moves only while the test says it is busy; how often it was read.
std::int64_t wallMicroseconds = 0;
std::int64_t busyMicroseconds = 0;
int processorReads = 0;
std::int64_t FakeWall() { return wallMicroseconds; }
vorm::base::ProcessorTicks FakeProcessor() {
  ++processorReads;
  return {static_cast<std::int32_t>(busyMicroseconds * 60 / 1000000), 0};
}
void Spend(std::int64_t microseconds, bool busy) {
  wallMicroseconds += microseconds;
  if (busy) busyMicroseconds += microseconds;
}

}  // namespace

// Deliberately a switch does not read the processor time every time, only
// in a new millisecond: the reading would cost more than what it measures.
TEST(TimerAccountSwitches, ReadTheProcessorTimeOncePerMillisecondAndChargeEachAccountItsShare) {
  wallMicroseconds = 5'000'000'250;
  busyMicroseconds = 0;
  vorm::base::SetClockSources(FakeWall, FakeProcessor);
  resetAccounts();
  processorReads = 0;
  // 6,000 turns of 700 microseconds, busy all the while: 24,000 switches
  // in 4.2 seconds.
  for (int i = 0; i < 6000; ++i) {
    pushAccount("Short");
    Spend(300, true);
    popAccount();
    pushAccount("Long");
    Spend(400, true);
    popAccount();
  }
  pushAccount("Waiting");
  Spend(50'000, false);
  popAccount();
  chargeCurrentAccount();
  EXPECT_LE(processorReads, 4200 + 50 + 2);
  const TimerValue shortCharge = vorm::base::AccountValue("Short");
  const TimerValue longCharge = vorm::base::AccountValue("Long");
  const TimerValue waitingCharge = vorm::base::AccountValue("Waiting");
  constexpr float kTick = 1.0f / 60;
  // The sums are the whole busy time; each account has three sevenths or
  // four of it, as of the wall clock, and waiting costs no processor time.
  EXPECT_NEAR(shortCharge.processorSeconds() + longCharge.processorSeconds() + waitingCharge.processorSeconds(), 4.2f,
              kTick);
  EXPECT_NEAR(shortCharge.processorSeconds() / 4.2f, 3.0f / 7, 0.03f);
  EXPECT_NEAR(shortCharge.milliseconds(), 1800, 5);
  EXPECT_NEAR(longCharge.milliseconds(), 2400, 5);
  EXPECT_EQ(waitingCharge.milliseconds(), 50);
  EXPECT_LE(waitingCharge.processorSeconds(), kTick);
  resetAccounts();
  vorm::base::SetClockSources(nullptr, nullptr);
}
