// A failure of SQLite as the SQL helper reports it: what it was doing, the
// result code and SQLite's own words. The owner of a connection usually
// turns it into its own error (Connection::OnFailure).
#pragma once

#include <stdexcept>
#include <string>

namespace vorm::sql {

// What the helper was doing when SQLite failed.
enum class Action { kOpen, kPrepare, kBind, kStep, kExecute };

class Error : public std::runtime_error {
 public:
  // `code` is SQLite's result code; `words` SQLite's message, which what() gives.
  Error(Action action, int code, const std::string& words) : std::runtime_error(words), action_(action), code_(code) {}
  Action action() const { return action_; }
  int code() const { return code_; }

 private:
  Action action_;
  int code_;
};

}  // namespace vorm::sql
