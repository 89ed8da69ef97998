// The grammar of domain-extension files and its parser.
//
//   file           := { subclass-block | addition-block | EOL }
//   subclass-block := CLASS IDENT IDENT EOL subclass-line+ END_CLASS EOL
//   subclass-line  := CRITERIA QUOTED EOL | CONSTRUCTOR IDENT PERCENT_NAME+ EOL
//                   | REMOVE ATTRIBUTE (PERCENT_NAME | IDENT) EOL | EOL
//   addition-block := EXISTING_CLASS IDENT EOL addition-line+ END_CLASS EOL
//   addition-line  := (UNARY_RELATIONSHIP | NARY_RELATIONSHIP) IDENT IDENT PERCENT_NAME QUOTED EOL
//                   | ATTRIBUTE IDENT IDENT PERCENT_NAME+ EOL
//                   | SOURCE PERCENT_NAME EOL source-line+ END_SOURCE EOL | EOL
//   source-line    := ATTRIBUTE IDENT QUOTED [QUOTED] EOL | EOL
//
// The language is LALR(1); the parser reads a token ahead only where the
// grammar must choose, exactly as a table-driven LALR parser does, so every
// action receives the text of the token read last: the token just before
// the action. The one exception is the end text of a keyword line with a
// single text: it runs after the following token has been read and receives
// that token's text (a line end or a comment).
#pragma once

#include <string>

#include "base/vormstring.h"

class DomainExtensionActions {
 public:
  virtual ~DomainExtensionActions() = default;

  // Subclass blocks.
  virtual void makeSubclass(const VormString& token) = 0;
  virtual void addSubclassName(const VormString& token) = 0;
  virtual void addClassName(const VormString& token) = 0;
  virtual void addCriteria(const VormString& token) = 0;
  virtual void addScriptName(const VormString& token) = 0;
  virtual void addScriptArg(const VormString& token) = 0;
  virtual void addRemoveAttr(const VormString& token) = 0;
  virtual void addRemoveReln(const VormString& token) = 0;
  virtual void finishSubclass(const VormString& token) = 0;

  // Addition blocks.
  virtual void startAddition(const VormString& token) = 0;
  virtual void startRelation(bool unary) = 0;
  virtual void enterRelnName(const VormString& token) = 0;
  virtual void relationTargetClass(const VormString& token) = 0;
  virtual void relationAttribute(const VormString& token) = 0;
  virtual void relationText(const VormString& token) = 0;
  virtual void keepRelation() = 0;
  virtual void startAttribute() = 0;
  virtual void attributeName(const VormString& token) = 0;
  virtual void attributeScript(const VormString& token) = 0;
  virtual void attributeArgument(const VormString& token) = 0;
  virtual void keepAttribute() = 0;
  virtual void startSource() = 0;
  virtual void sourceAttribute(const VormString& token) = 0;
  virtual void startKeyword() = 0;
  virtual void keywordName(const VormString& token) = 0;
  virtual void startText(const VormString& token) = 0;
  virtual void endText(const VormString& token) = 0;
  virtual void keepKeyword() = 0;
  virtual void keepSource() = 0;
  virtual void finishAddition(const VormString& token) = 0;

  // The parse ends at the first syntax error ("syntax error").
  virtual void syntaxError(const VormString& message, int line) = 0;
};

// Parses a whole file's text; false after a syntax error, which is also
// written to standard error as "<message> Line number : <n>".
bool ParseDomainExtensionText(const std::string& text, DomainExtensionActions& actions);
