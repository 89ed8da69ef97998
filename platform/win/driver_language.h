// The words of the answers language, shared by the scripted and terminal
// drivers. Not for use outside platform/win.
#pragma once

#include <string>
#include <vector>

namespace vorm::win::detail {

struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line into words at blanks. A word in double quotes may hold
// blanks; inside it \" \\ \n and \t stand for a quote, a backslash, a line
// break and a tab. Returns false with a reason for an unterminated quote.
bool Tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error);

// A control id: a number, or the name of a standard button (ok, cancel, yes,
// no, abort, retry, ignore, help).
bool ParseId(const Token& token, int& id);

// True when the word is the bare keyword (not a quoted text).
bool IsKeyword(const Token& token, const char* keyword);

// Overwrites every byte of a text's room, the part beyond its length too,
// and leaves it empty: what a user typed (a password among it) does not
// stay in memory once used.
void WipeTyped(std::string& text);
// Appends one typed character; when the text must grow, the room it leaves
// is wiped first, so that no copy of it stays behind.
void AppendTyped(std::string& text, char c);

}  // namespace vorm::win::detail
