/*
 * Cuts the text of an extension file into tokens, one for each call of next(). The constructor
 * makes a copy with normalised line ends, and next() moves through it, choosing the kind of token
 * by its first character. Each call replaces the token text, so a caller must copy it before
 * reading on.
 */
#include "domains/extensionscanner.h"

#include <iostream>
#include <string_view>

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The dot belongs to names, so "Folvan.DirectoryObject" is one Ident. A digit cannot start a name:
// "7up" echoes the 7 and gives "up".
bool StartsName(char c) { return IsLetter(c) || c == '_' || c == '.' || c == '@'; }
bool InName(char c) { return StartsName(c) || IsDigit(c); }
bool StartsPercentName(char c) { return IsLetter(c) || c == '_' || c == '@'; }
bool InPercentName(char c) { return IsLetter(c) || IsDigit(c) || c == ' ' || c == '_' || c == '@'; }

// Compares whole words and their case: "CLASS" is a keyword, "Class" and "CLASS_A" are names.
ExtensionToken Keyword(const std::string& word) {
  struct Entry {
    std::string_view text;
    ExtensionToken token;
  };
  static constexpr Entry keywords[] = {
      {"CLASS", ExtensionToken::Class},
      {"EXISTING_CLASS", ExtensionToken::ExistingClass},
      {"END_CLASS", ExtensionToken::EndClass},
      {"CRITERIA", ExtensionToken::Criteria},
      {"CONSTRUCTOR", ExtensionToken::Constructor},
      {"REMOVE", ExtensionToken::Remove},
      {"ATTRIBUTE", ExtensionToken::Attribute},
      {"UNARY_RELATIONSHIP", ExtensionToken::UnaryRelationship},
      {"NARY_RELATIONSHIP", ExtensionToken::NaryRelationship},
      {"SOURCE", ExtensionToken::Source},
      {"END_SOURCE", ExtensionToken::EndSource},
  };
  for (const Entry& entry : keywords)
    if (word == entry.text) return entry.token;
  return ExtensionToken::Ident;
}

}  // namespace

DomainExtensionScanner::DomainExtensionScanner(const std::string& text) {
  text_.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) text_.push_back(text[i]);
}

ExtensionToken DomainExtensionScanner::next() {
  const std::size_t size = text_.size();
  while (position_ < size) {
    const char c = text_[position_];
    const std::size_t start = position_;
    if (c == ' ' || c == '\t') {
      ++position_;
      continue;
    }
    if (c == '\n') {
      ++position_;
      ++line_;
      token_.assign(1, '\n');
      return ExtensionToken::Eol;
    }
    // Stops before the line feed, so a comment followed by one gives two line ends; the grammar
    // takes the second as a blank line.
    if (c == '#') {
      while (position_ < size && text_[position_] != '\n') ++position_;
      token_ = text_.substr(start, position_ - start);
      return ExtensionToken::Eol;
    }
    if (c == '"') {
      ++position_;
      while (position_ < size && text_[position_] != '"' && text_[position_] != '\0') {
        // Quoted texts may span lines; without this count later errors would name too low a line.
        if (text_[position_] == '\n') ++line_;
        ++position_;
      }
      // The character that ended the run belongs to the token (normally the
      // closing quote; nothing at the end of the file).
      if (position_ < size) ++position_;
      token_ = text_.substr(start, position_ - start);
      return ExtensionToken::Quoted;
    }
    if (StartsName(c)) {
      while (position_ < size && InName(text_[position_])) ++position_;
      token_ = text_.substr(start, position_ - start);
      return Keyword(token_);
    }
    // position_ moves only when the closing sign is found. Otherwise just the "%" is skipped:
    // "%Size" without its end gives the Ident "Size".
    if (c == '%' && start + 1 < size && StartsPercentName(text_[start + 1])) {
      std::size_t end = start + 2;
      while (end < size && InPercentName(text_[end])) ++end;
      if (end < size && text_[end] == '%') {
        position_ = end + 1;
        token_ = text_.substr(start, position_ - start);
        return ExtensionToken::PercentName;
      }
    }
    // Matches no token: echoed and skipped.
    std::cout << c << std::flush;
    ++position_;
  }
  // Further calls at the end return End again.
  token_.clear();
  return ExtensionToken::End;
}
