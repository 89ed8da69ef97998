/*
 * Runs real shell commands through the captured, system and detached runners and checks output,
 * status and log text, along with the helpers that quote arguments and word system errors. The
 * fixture supplies message texts and a temporary folder of its own through TMPDIR, and clears the
 * settings that name a shell or limit the time. Captured runs put their output in a file in that
 * folder, so several tests end by checking that it is empty again. Tests that need another shell
 * or a time limit set it for a scope only.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/messageids.h"
#include "base/status.h"
#include "base/system/commandrunner.h"
#include "platform/testsupport/env_scope.h"
#include "base/tests/resource_scope.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/testsupport/test_waits.h"
#include "platform/win/winerror.h"

namespace {

class CommandRunnerTest : public ::testing::Test {
 protected:
  // A limit inherited from the environment would cut commands short and change the expected
  // results.
  void SetUp() override { ::unsetenv("VormCommandTimeLimit"); }

  // Tests that use this check must keep their own files out of the folder, or a leftover from the
  // runner could not be told apart.
  bool TempFolderIsEmpty() const { return std::filesystem::is_empty(temp_); }

  // Expected texts below are these with %1 and %2 filled in, so a change of wording here must be
  // matched there.
  ResourceScope resources_{{40274, "The command %1 failed (exit status %2)."},
                           {40275, "Waiting for %1 failed."},
                           {40278, "Cannot start %1."},
                           {40281, "The command %1 failed."},
                           {40430, "The command ran."},
                           {40536, "Cannot start: "}};
  // Must stay declared before tmpdir_, whose initializer reads it; members are initialized in
  // order of declaration.
  std::string temp_ = vorm::testing::NewFolder("tmp");
  EnvScope tmpdir_{"TMPDIR", temp_};
  // Deliberately neither shell variable is set: commands run through
  // /bin/sh without them.
  EnvScope noVormComSpec_{"VormComSpec", nullptr};
  EnvScope noComSpec_{"ComSpec", nullptr};
};

}  // namespace

TEST_F(CommandRunnerTest, CapturedOutput) {
  struct Case {
    const char* command;
    const char* output;
  } cases[] = {
      {"printf 'a\\r\\nb\\r\\n'", "a\nb\n"},  // carriage returns are dropped
      {"true", ""},
      {"echo", "\n"},  // the short form runs "echo " and nothing more
      {"echo err >&2; echo out", "out\n"},
  };
  for (const auto& c : cases) {
    // Output and status start with old content, so a run that left either untouched would fail,
    // even for "true", which prints nothing.
    VormString output("old");
    VormStatus status(kStatusNoActiveDocument, "old");
    RunCapturedCommand(c.command, output, status);
    EXPECT_EQ(output.str(), c.output) << c.command;
    EXPECT_EQ(status.getCode(), kStatusOk) << c.command;
    EXPECT_EQ(status.getText().str(), "The command ran.");
  }
  EXPECT_TRUE(TempFolderIsEmpty());
}

TEST_F(CommandRunnerTest, OutputFileIsPrivateAndRemoved) {
  VormString output;
  VormStatus status;
  // The command lists the very file that is catching its output, the one moment the test can see
  // it. The pattern stays outside the quotes so that the shell expands it; mode 600 means read and
  // write for the owner only.
  RunCapturedCommand("stat -c %a \"$TMPDIR\"/~S*.tmp", output, status);
  EXPECT_TRUE(status.isOk()) << status.getText();
  EXPECT_EQ(output.str(), "600\n");
  EXPECT_TRUE(TempFolderIsEmpty());
}

// Deliberately, an exit status other than 0 fails the command as the
// marker does: /bin/sh has no failure marker appended.
TEST_F(CommandRunnerTest, FailuresKeepTheOutput) {
  // The two blanks before "failed" are expected: the command is followed by a blank for its
  // arguments even when there are none, and the message adds its own. The second case exits with 0
  // and fails by the marker in its output alone.
  struct Case {
    const char* command;
    const char* output;
    const char* text;
  } cases[] = {
      {"echo partial; exit 3", "partial\n", "The command echo partial; exit 3  failed (exit status 3)."},
      {"echo @scriptFailed@", "@scriptFailed@\n", "The command echo @scriptFailed@  failed (exit status 0)."},
  };
  for (const auto& c : cases) {
    VormString output;
    VormStatus status;
    testing::internal::CaptureStderr();
    RunCapturedCommand(c.command, output, status);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status.getCode(), kStatusCommandFailed) << c.command;
    EXPECT_EQ(status.getText().str(), c.text);
    EXPECT_EQ(output.str(), c.output);
    // The log line is the status text itself plus a newline.
    EXPECT_EQ(log, std::string(c.text) + "\n");
  }
  EXPECT_TRUE(TempFolderIsEmpty());
}

// A failure is one whatever its message says: a resource library without
// the message's text still gives a failed status.
TEST_F(CommandRunnerTest, AFailureWithoutAMessageTextStillFails) {
  // Holds only the success text, so the failure message has nothing to be built from.
  ResourceScope noTexts{{40430, "The command ran."}};
  VormString output;
  VormStatus status;
  testing::internal::CaptureStderr();
  RunCapturedCommand("echo partial; exit 3", output, status);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);
  EXPECT_EQ(output.str(), "partial\n");
}

// Deliberately each argument is quoted for the shell: arguments come from
// templates and data and must not add a command.
TEST_F(CommandRunnerTest, ArgumentsCannotInjectCommands) {
  std::string marker = temp_ + "/injected";
  VormString output;
  VormStatus status;
  // Only the second parameter is quoted; the command itself is shell text. printf repeats its
  // format for every argument, so the bars show where each one ends: the empty pair of quotes
  // gives "||", and the blank after "$(touch" splits that text into two arguments.
  RunCapturedCommand("printf '%s|'", "one \"two words\" \"\" $(touch " + marker + ") ';touch " + marker + "' `id`",
                     output, status);
  EXPECT_TRUE(status.isOk()) << status.getText();
  EXPECT_EQ(output.str(), "one|two words||$(touch|" + marker + ")|';touch|" + marker + "'|`id`|");
  // The file would exist if either touch had run.
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(QuoteArgumentsForShell, OneByOne) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"a b", "'a' 'b'"},
      {"  a\t\tb  ", "'a' 'b'"},
      {"\"a b\" c", "'a b' 'c'"},
      {"\"\"", "''"},
      {"x\"y z\"w", "'xy zw'"},
      {"it's", "'it'\\''s'"},
      {"C:\\dir\\", "'C:\\dir\\'"},
      {"\"open", "'open'"},
  };
  // Blanks outside double quotes separate arguments, and quotes inside a word only join: x"y z"w
  // becomes the single 'xy zw'. A single quote closes the quoting, is written escaped and opens it
  // again. An unclosed double quote runs to the end, and a backslash is kept as an ordinary
  // character.
  for (const auto& c : cases) EXPECT_EQ(vorm::base::QuoteArgumentsForShell(c.in), c.out) << c.in;
}

// A bound on the wait the runner deliberately adds, so that a script that
// never ends cannot hang the word processor.
TEST_F(CommandRunnerTest, TimeLimitFromSetting) {
  EnvScope limit("VormCommandTimeLimit", "1");
  VormString output;
  VormStatus status;
  auto start = std::chrono::steady_clock::now();
  testing::internal::CaptureStderr();
  RunCapturedCommand("echo started; exec sleep 20", output, status);
  testing::internal::GetCapturedStderr();
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The bound lies well under the 20 seconds of the sleep, so a runner that waited for the command
  // would exceed it, while a slow machine still has slack.
  EXPECT_LT(seconds, 10);
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);
  // The runner's message comes first, then the system's text for a timeout on a new line.
  EXPECT_EQ(status.getText().str(), "Waiting for /bin/sh -c echo started; exec sleep 20  failed.\n" +
                                        SystemErrorText(ERROR_TIMEOUT).str());
  // Unlike a failing exit status, a timeout gives no output, although "started" was echoed.
  EXPECT_EQ(output.str(), "");
}

TEST_F(CommandRunnerTest, TimeLimitEndsWhatTheCommandStarted) {
  // The shell starts a child in the background and goes on; past the time
  // limit the child must end with it rather than live on unwatched.
  EnvScope limit("VormCommandTimeLimit", "1");
  const std::string pidFile = vorm::testing::NewFolder("background") + "/pid";
  VormString output;
  VormStatus status;
  testing::internal::CaptureStderr();
  // The shell writes the child's process id ($!) before its own sleep, so the id is on disk by the
  // time the limit strikes.
  RunCapturedCommand(VormString("sleep 30 & echo $! > '" + pidFile + "'; sleep 30"), output, status);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(status.getCode(), 62);
  const std::string pid = vorm::testing::ReadFile(pidFile);
  // Stops the test here, since std::stoi throws on an empty text.
  ASSERT_FALSE(pid.empty());
  EXPECT_TRUE(vorm::testing::ProcessEnds(std::stoi(pid))) << "the background child outlived the time limit";
}

TEST_F(CommandRunnerTest, ASettingNamesAnotherShell) {
  // The script prints its first argument and then hands all of them to /bin/sh, so "via -c hello"
  // proves both that it was used and that it was given -c first. It is written one level above the
  // temporary folder to keep that folder empty.
  std::string shell = vorm::testing::WriteFile(temp_ + "/../myshell", "#!/bin/sh\nprintf 'via %s ' \"$1\"\nexec /bin/sh \"$@\"\n");
  ::chmod(shell.c_str(), 0755);
  {
    EnvScope comSpec("ComSpec", shell);
    VormString output;
    VormStatus status;
    RunCapturedCommand("echo hello", output, status);
    EXPECT_TRUE(status.isOk()) << status.getText();
    EXPECT_EQ(output.str(), "via -c hello\n");
  }
  {
    // ComSpec is out of force again here, so the shell that cannot be started comes from
    // VormComSpec alone.
    EnvScope vormComSpec("VormComSpec", "/nowhere/shell");
    VormString output;
    VormStatus status;
    testing::internal::CaptureStderr();
    RunCapturedCommand("echo hello", output, status);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(status.getCode(), kStatusCommandFailed);
    EXPECT_EQ(status.getText().str(),
              "Cannot start /nowhere/shell -c echo hello .\n" + SystemErrorText(ERROR_PATH_NOT_FOUND).str());

    // Reset, so that the code and text below can only come from the detached run, which reports a
    // failed start with a code and message of its own.
    status = OkStatus();
    RunDetachedCommand("true", status);
    EXPECT_EQ(status.getCode(), kStatusNotAvailable);
    EXPECT_EQ(status.getText().str(), "Cannot start: /nowhere/shell -c true");
  }
  // A command whose shell could not be started must leave no output file either.
  EXPECT_TRUE(TempFolderIsEmpty());
}

TEST_F(CommandRunnerTest, SystemAndDetachedCommands) {
  VormStatus status(kStatusFileRefused, "old");
  RunSystemCommand("true", status);
  EXPECT_TRUE(status.isOk());
  testing::internal::CaptureStderr();
  RunSystemCommand("false", status);
  // Here the log line has its own wording, whereas a captured command logs its status text.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to run command false\n");
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);
  EXPECT_EQ(status.getText().str(), "The command false failed.");

  // The command finishes only once the test lets it (or after a minute).
  const std::string file = temp_ + "/detached", gate = temp_ + "/go";
  // The loop makes at most 6000 turns of 0.01 seconds, so the command ends by itself even if the
  // test stops before opening the gate.
  RunDetachedCommand(VormString("i=0; while [ ! -e '" + gate + "' ] && [ $i -lt 6000 ]; do sleep 0.01; i=$((i+1)); done; "
                                "echo done > '" + file + "'"),
                     status);
  EXPECT_TRUE(status.isOk());
  // Cannot race with the command: the file is written only after the gate appears.
  EXPECT_FALSE(std::filesystem::exists(file));  // it did not wait
  vorm::testing::WriteFile(gate, "");
  // Compares the content rather than mere existence, because the shell creates the file before
  // echo fills it.
  EXPECT_TRUE(vorm::testing::WaitUntil([&file] { return vorm::testing::ReadFile(file) == "done\n"; }));
}

TEST(CommandRunner, SystemErrorTextAndQuoting) {
  std::string text = SystemErrorText(ERROR_FILE_NOT_FOUND).str();
  EXPECT_FALSE(text.empty());
  // The system's texts end with a carriage return and newline; an unknown code gives an empty
  // text.
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(SystemErrorText(0x7FFF0001).str(), "");

  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"My File.txt", "\"My File.txt\""}, {"file.txt", "file.txt"}, {"\"a b\"", "\"a b\""}, {"a \"b", "a \"b"},
  };
  // A text with a blank gets quotes unless it already holds one: "My File.txt" is wrapped, while a
  // text with a lone quote in the middle stays as it is.
  for (const auto& c : cases) {
    VormString text(c.in);
    QuoteIfBlank(text);
    EXPECT_EQ(text.str(), c.out);
  }
}
