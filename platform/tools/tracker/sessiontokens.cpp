// The tokens of the sessions' log-ons (sessiontokens.h).
#include "platform/tools/tracker/sessiontokens.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/secrets/secrets.h"

namespace vorm::tracker {
namespace {

// Written as hexadecimal, 32 bytes make a token of 64 characters.
constexpr std::size_t kTokenBytes = 32;

struct Token {
  std::string text;
  int sessions = 0;
};

struct Tokens {
  std::mutex mutex;
  std::map<std::pair<std::string, std::string>, Token> byHolder;  // database file, user
};

// The table is built on the first call, which C++ makes safe between threads.
Tokens& Table() {
  static Tokens tokens;
  return tokens;
}

// Both strings compare exactly, so two spellings of one file's path are two holders.
std::pair<std::string, std::string> Key(const TokenHolder& holder) { return {holder.databaseFile, holder.user}; }

}  // namespace

std::string IssueToken(const TokenHolder& holder) {
  Tokens& tokens = Table();
  std::lock_guard lock(tokens.mutex);
  // A holder not yet in the table is inserted here with a count of 0, which makes the next test
  // draw a new text.
  Token& token = tokens.byHolder[Key(holder)];
  if (token.sessions++ == 0) {
    std::string bytes = vorm::secrets::RandomBytes(kTokenBytes);
    token.text = vorm::secrets::HexText(bytes);
    vorm::secrets::WipeText(bytes);
  }
  // The copy is made before the lock is released.
  return token.text;
}

void ReleaseToken(const TokenHolder& holder) {
  Tokens& tokens = Table();
  std::lock_guard lock(tokens.mutex);
  const auto found = tokens.byHolder.find(Key(holder));
  // With two sessions the first release leaves 1 and returns; the second reaches 0 and goes on. An
  // unknown holder changes nothing.
  if (found == tokens.byHolder.end() || --found->second.sessions > 0) return;
  // Erasing alone would free the text's memory without clearing it.
  vorm::secrets::WipeText(found->second.text);
  tokens.byHolder.erase(found);
}

bool TokenHolds(const std::string& token, const TokenHolder& holder) {
  Tokens& tokens = Table();
  std::lock_guard lock(tokens.mutex);
  const auto found = tokens.byHolder.find(Key(holder));
  // Compared by their hashes, in a time that does not tell how much of a guess was right.
  return found != tokens.byHolder.end() &&
         vorm::secrets::SameDigest(vorm::secrets::Sha256(token), vorm::secrets::Sha256(found->second.text));
}

}  // namespace vorm::tracker
