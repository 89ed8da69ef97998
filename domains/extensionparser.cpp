/*
 * Turns the text of a domain-extension file into a series of calls on a DomainExtensionActions
 * receiver, with one function for each grammar rule. Tokens come from a DomainExtensionScanner
 * through peek, take and expect, and their texts are handed on through last(). Nothing is built
 * here: the receiver keeps the records and gets the calls in file order. A mismatch is reported
 * once and ends the parse through SyntaxError, which parseFile turns into false; calls made before
 * it are not undone.
 */
#include "domains/extensionparser.h"

#include <iostream>

#include "domains/extensionscanner.h"

namespace {

// A recursive-descent reading of the LALR(1) grammar. `peek` reads a token
// ahead only when a decision needs it, and every action runs right after the
// token it follows has been taken, before anything more is read, so the
// scanner's last token is the one the table-driven parser would show.
class Parser {
 public:
  Parser(const std::string& text, DomainExtensionActions& actions) : scanner_(text), actions_(actions) {}

  // Only SyntaxError is caught, so whatever an action throws passes on to the caller. An empty
  // text is a valid file.
  bool parseFile() {
    try {
      for (;;) {
        switch (peek()) {
          case ExtensionToken::End:
            return true;
          case ExtensionToken::Eol:
            take();
            break;
          case ExtensionToken::Class:
            subclassBlock();
            break;
          case ExtensionToken::ExistingClass:
            additionBlock();
            break;
          default:
            fail();
        }
      }
    } catch (const SyntaxError&) {
      return false;
    }
  }

 private:
  struct SyntaxError {};

  // Asks the scanner once per token; further calls return the held one. Reading ahead replaces the
  // scanner's text, so last() must be called before the next peek when the taken token's text is
  // wanted.
  ExtensionToken peek() {
    if (!held_) {
      ahead_ = scanner_.next();
      held_ = true;
    }
    return ahead_;
  }
  void take() {
    peek();
    held_ = false;
  }
  void expect(ExtensionToken token) {
    if (peek() != token) fail();
    take();
  }
  VormString last() const { return VormString(scanner_.tokenText()); }

  [[noreturn]] void fail() {
    std::cerr << "syntax error Line number : " << scanner_.lineNumber() << std::endl;
    actions_.syntaxError("syntax error", scanner_.lineNumber());
    throw SyntaxError();
  }

  void subclassBlock() {
    expect(ExtensionToken::Class);
    expect(ExtensionToken::Ident);
    // Nothing is read between these two calls, so both receive the first name.
    actions_.makeSubclass(last());
    actions_.addSubclassName(last());
    expect(ExtensionToken::Ident);
    actions_.addClassName(last());
    expect(ExtensionToken::Eol);
    // At least one line is required: END_CLASS right after the header line fails, while a blank
    // line in between is enough.
    do subclassLine();
    while (peek() != ExtensionToken::EndClass);
    take();
    // Runs before the closing line end is checked. A text that ends right after END_CLASS
    // therefore finishes its block first and reports a syntax error after that.
    actions_.finishSubclass(last());
    expect(ExtensionToken::Eol);
  }

  void subclassLine() {
    switch (peek()) {
      case ExtensionToken::Criteria:
        take();
        expect(ExtensionToken::Quoted);
        actions_.addCriteria(last());
        break;
      case ExtensionToken::Constructor:
        take();
        expect(ExtensionToken::Ident);
        actions_.addScriptName(last());
        do {
          expect(ExtensionToken::PercentName);
          actions_.addScriptArg(last());
        } while (peek() == ExtensionToken::PercentName);
        break;
      case ExtensionToken::Remove:
        take();
        expect(ExtensionToken::Attribute);
        // The percent signs alone decide whether an attribute or a relation is removed.
        if (peek() == ExtensionToken::PercentName) {
          take();
          actions_.addRemoveAttr(last());
        } else {
          expect(ExtensionToken::Ident);
          actions_.addRemoveReln(last());
        }
        break;
      // Not taken here, because the expect below the switch takes the line end for every kind of
      // line.
      case ExtensionToken::Eol:
        break;
      default:
        fail();
    }
    expect(ExtensionToken::Eol);
  }

  void additionBlock() {
    expect(ExtensionToken::ExistingClass);
    expect(ExtensionToken::Ident);
    actions_.startAddition(last());
    expect(ExtensionToken::Eol);
    do additionLine();
    while (peek() != ExtensionToken::EndClass);
    take();
    actions_.finishAddition(last());
    expect(ExtensionToken::Eol);
  }

  void additionLine() {
    switch (peek()) {
      case ExtensionToken::UnaryRelationship:
      case ExtensionToken::NaryRelationship:
        // The helper also consumes the line end, so a relation is kept only once its whole line
        // has proved correct.
        relationshipLine();
        actions_.keepRelation();
        break;
      case ExtensionToken::Attribute:
        attributeLine();
        actions_.keepAttribute();
        break;
      case ExtensionToken::Source:
        sourceBlock();
        actions_.keepSource();
        break;
      case ExtensionToken::Eol:
        take();
        break;
      default:
        fail();
    }
  }

  void relationshipLine() {
    // Must be read before take(), after which peek() would show the name.
    bool unary = peek() == ExtensionToken::UnaryRelationship;
    take();
    actions_.startRelation(unary);
    expect(ExtensionToken::Ident);
    actions_.enterRelnName(last());
    expect(ExtensionToken::Ident);
    actions_.relationTargetClass(last());
    expect(ExtensionToken::PercentName);
    actions_.relationAttribute(last());
    expect(ExtensionToken::Quoted);
    actions_.relationText(last());
    expect(ExtensionToken::Eol);
  }

  void attributeLine() {
    expect(ExtensionToken::Attribute);
    actions_.startAttribute();
    expect(ExtensionToken::Ident);
    actions_.attributeName(last());
    expect(ExtensionToken::Ident);
    actions_.attributeScript(last());
    do {
      expect(ExtensionToken::PercentName);
      actions_.attributeArgument(last());
    } while (peek() == ExtensionToken::PercentName);
    expect(ExtensionToken::Eol);
  }

  void sourceBlock() {
    expect(ExtensionToken::Source);
    actions_.startSource();
    expect(ExtensionToken::PercentName);
    actions_.sourceAttribute(last());
    expect(ExtensionToken::Eol);
    do sourceLine();
    while (peek() != ExtensionToken::EndSource);
    take();
    expect(ExtensionToken::Eol);
  }

  void sourceLine() {
    if (peek() == ExtensionToken::Eol) {
      take();
      return;
    }
    expect(ExtensionToken::Attribute);
    actions_.startKeyword();
    expect(ExtensionToken::Ident);
    actions_.keywordName(last());
    expect(ExtensionToken::Quoted);
    actions_.startText(last());
    if (peek() == ExtensionToken::Quoted) {
      take();
      actions_.endText(last());
    } else {
      // Only here must the parser look ahead before the action runs: the
      // action sees the token that follows the single text.
      actions_.endText(last());
    }
    expect(ExtensionToken::Eol);
    actions_.keepKeyword();
  }

  DomainExtensionScanner scanner_;
  // Borrowed: the receiver must outlive the parser.
  DomainExtensionActions& actions_;
  // Has a meaning only while held_ is true.
  ExtensionToken ahead_ = ExtensionToken::End;
  bool held_ = false;
};

}  // namespace

bool ParseDomainExtensionText(const std::string& text, DomainExtensionActions& actions) {
  Parser parser(text, actions);
  return parser.parseFile();
}
