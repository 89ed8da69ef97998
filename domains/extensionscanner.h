// The scanner of domain-extension files: keywords, names, quoted texts,
// percent-delimited attribute names, and line ends (a "#" comment counts as
// a line end of its own). The longest match wins; a keyword beats a name of
// the same text. A character that starts no token is echoed to standard
// output and skipped.
#pragma once

#include <string>

enum class ExtensionToken {
  End,
  Class,
  ExistingClass,
  EndClass,
  Criteria,
  Constructor,
  Remove,
  Attribute,
  UnaryRelationship,
  NaryRelationship,
  Source,
  EndSource,
  Quoted,
  Ident,
  PercentName,
  Eol,
};

class DomainExtensionScanner {
 public:
  // The text as a file read in text mode gives it: a carriage return right
  // before a line feed is dropped. Any other carriage return starts no token:
  // it is echoed and skipped, so it parts the words on either side.
  explicit DomainExtensionScanner(const std::string& text);

  ExtensionToken next();
  // The text of the token read last ("" at the end).
  const std::string& tokenText() const { return token_; }
  // Starts at 1; counts the line ends read so far.
  int lineNumber() const { return line_; }

 private:
  std::string text_;
  std::size_t position_ = 0;
  std::string token_;
  int line_ = 1;
};
