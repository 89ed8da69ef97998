// The tokens of the sessions' log-ons. A session that logs on gets a token,
// a random text that stands for the log-ons of its user to its database:
// the client application takes it in place of the password for the same
// database and user, so that a client keeps the token and wipes the
// password. Sessions of the same user and database share one token, which
// holds while any of them stays logged on; a log-on after the last has
// ended gets a new one. The table is shared by the sessions and the
// application of the process.
#pragma once

#include <string>

namespace vorm::tracker {

struct TokenHolder {
  std::string databaseFile;  // the database's file
  std::string user;
};

// The token of the holder's log-ons, counting one more session.
std::string IssueToken(const TokenHolder& holder);
// A session of the holder has ended; the token ends with the last one.
void ReleaseToken(const TokenHolder& holder);
// Whether the text is the token that holds for the database file and user.
bool TokenHolds(const std::string& token, const TokenHolder& holder);

}  // namespace vorm::tracker
