// Hypertext commands of message lines: a line of a message document may
// refer to the template element or to the source object it concerns. A
// command has a text form ("gotoDocumentElement <reference>") and a
// hyperlink form ("message Vorm " + the command text). Nothing here fails:
// texts that do not read give kind 0 or one of the two "<INVALID ...>" texts.
#pragma once

#include "base/vormstring.h"

class VormHypertextCommand {
 public:
  enum Kind { Invalid = 0, GotoDocumentElement = 1, GotoSourceObject = 2 };

  VormHypertextCommand() = default;
  VormHypertextCommand(int kind, const VormString& argument) : kind_(kind), argument_(argument) {}
  // From a command text: the word before the first blank gives the kind, the
  // rest is the argument; a text without a blank gives kind 0 and no argument.
  explicit VormHypertextCommand(const VormString& commandText);
  VormHypertextCommand(const VormHypertextCommand&) = default;
  VormHypertextCommand& operator=(const VormHypertextCommand&) = default;
  virtual ~VormHypertextCommand();

  int kind() const { return kind_; }
  const VormString& argument() const { return argument_; }
  // The kind's command word, a blank and the argument.
  VormString commandText() const;
  // "message Vorm", a blank and the command text.
  VormString hyperlinkText() const;

 private:
  int kind_ = Invalid;
  VormString argument_;
};

// "message Vorm": what every hyperlink text begins with.
const VormString& HypertextMessagePrefix();
// 0 "<INVALID COMMAND>", 1 "gotoDocumentElement", 2 "gotoSourceObject",
// any other kind "".
VormString HypertextCommandWord(int kind);
// The kind of a command word, compared case-sensitively; 0 for any other.
int HypertextCommandKind(const VormString& word);
// The command text of a hyperlink text; "<INVALID MARKER SYNTAX>" without a
// second blank, "<INVALID HYPERTEXT COMMAND>" when the two words before it
// are not exactly "message Vorm".
VormString ParseHyperlinkText(const VormString& text);
