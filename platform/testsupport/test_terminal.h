// A program of the build run as a person at a terminal runs it: on a
// pseudo-terminal of its own (its standard input, output and error), which
// the test reads as the screen and types answers into.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vorm::testing {

class TerminalSession {
 public:
  // Starts the build's program `program` with `arguments` (not quoted: one
  // argument each) in `folder`, with the test's variables and those of
  // `environment` ("NAME=VALUE" each) on top. Started() says whether it ran.
  TerminalSession(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
                  const std::vector<std::string>& environment = {});
  ~TerminalSession();  // ends a program still running
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  bool Started() const { return pid_ > 0; }
  // Reads the screen until `text` shows after what earlier waits found (at
  // most `seconds`); false when the program ended or the time ran out first.
  bool WaitFor(const std::string& text, int seconds = 60);
  // Types a line and Enter.
  void Type(const std::string& line);
  // Reads the screen until the program ends (at most `seconds`) and answers
  // its exit status; -1 when it did not exit by itself in time.
  int Finish(int seconds = 120);
  // All the program showed so far.
  const std::string& Screen() const { return screen_; }

 private:
  enum class Read { Some, Nothing, Ended };
  // Reads what the program wrote within `milliseconds`.
  Read ReadSome(int milliseconds);

  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;  // the program's end, kept open
  std::string screen_;
  size_t seen_ = 0;  // where the next wait looks from
};

}  // namespace vorm::testing
