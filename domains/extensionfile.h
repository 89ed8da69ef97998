// Domain-extension files ("DOMAIN.EXT"): where they are found, and what
// their blocks add to the registered domains.
//
// A CLASS block makes a subclass of a file-system class whose objects are
// made by a ScriptConstructor; an EXISTING_CLASS block adds script
// attributes, keyword attributes (SOURCE blocks) and relations to
// file-system classes to a class of any domain. The first failure stops
// every later change of the file; what was added before it stays.
#pragma once

#include <memory>
#include <vector>

#include "base/status.h"
#include "base/vormstring.h"
#include "domains/extensionparser.h"

struct ExtensionSubclass {
  VormString name;
  VormString baseClassToken;
  VormString criteria;
  VormString scriptName;
  std::vector<VormString> constructorArguments;  // filled at the front
  std::vector<VormString> removedNames;          // filled at the front
};

struct ExtensionRelation {
  bool unary = false;
  VormString name;
  VormString targetClassToken;
  VormString attributeToken;
  VormString text;
};

struct ExtensionScriptAttribute {
  VormString name;
  VormString scriptName;
  std::vector<VormString> argumentTokens;  // in file order
};

struct ExtensionKeyword {
  VormString name;
  VormString startText;
  VormString endText;
};

struct ExtensionKeywordSource {
  VormString attributeToken;
  std::vector<ExtensionKeyword> keywords;  // filled at the front
};

struct ExtensionClassAddition {
  VormString classToken;
  std::vector<ExtensionRelation> relations;                // filled at the front
  std::vector<ExtensionKeywordSource> sources;             // filled at the front
  std::vector<ExtensionScriptAttribute> scriptAttributes;  // filled at the front
};

// The parse context of one file: the records being read and the status.
class DomainExtensionParser : public DomainExtensionActions {
 public:
  // `domainName` empty: every block applies; else only that domain's.
  explicit DomainExtensionParser(const VormString& domainName);

  const VormStatus& getStatus() const { return status_; }

  void makeSubclass(const VormString& token) override;
  void addSubclassName(const VormString& token) override;
  void addClassName(const VormString& token) override;
  void addCriteria(const VormString& token) override;
  void addScriptName(const VormString& token) override;
  void addScriptArg(const VormString& token) override;
  void addRemoveAttr(const VormString& token) override;
  void addRemoveReln(const VormString& token) override;
  void finishSubclass(const VormString& token) override;
  void startAddition(const VormString& token) override;
  void startRelation(bool unary) override;
  void enterRelnName(const VormString& token) override;
  void relationTargetClass(const VormString& token) override;
  void relationAttribute(const VormString& token) override;
  void relationText(const VormString& token) override;
  void keepRelation() override;
  void startAttribute() override;
  void attributeName(const VormString& token) override;
  void attributeScript(const VormString& token) override;
  void attributeArgument(const VormString& token) override;
  void keepAttribute() override;
  void startSource() override;
  void sourceAttribute(const VormString& token) override;
  void startKeyword() override;
  void keywordName(const VormString& token) override;
  void startText(const VormString& token) override;
  void endText(const VormString& token) override;
  void keepKeyword() override;
  void keepSource() override;
  void finishAddition(const VormString& token) override;
  void syntaxError(const VormString& message, int line) override;

 private:
  void applySubclass(const ExtensionSubclass& record);
  void applyAddition(const ExtensionClassAddition& record);

  std::unique_ptr<ExtensionSubclass> subclass_;
  std::unique_ptr<ExtensionClassAddition> addition_;
  std::unique_ptr<ExtensionRelation> relation_;
  std::unique_ptr<ExtensionScriptAttribute> scriptAttribute_;
  std::unique_ptr<ExtensionKeywordSource> source_;
  std::unique_ptr<ExtensionKeyword> keyword_;
  VormStatus status_;
  VormString domainName_;
};

// Between double quotes (a text of more than two characters), else "".
VormString StripQuotes(const VormString& text);
// Between percent signs (a text of more than two characters), else "".
VormString StripPercentSigns(const VormString& text);
// "Domain.Class" at the first "." after the first character; false when the
// token is too short or holds no such ".".
bool SplitClassToken(const VormString& token, VormString& domainName, VormString& className);

// Reads "DOMAIN.EXT" from HOME/fminit, else from VORM_HOME/domains, for the
// named domain (empty: all). No file: nothing happens, kStatusOk.
void LoadDomainExtensions(VormStatus& status, const VormString& domainName);
// Parses folder/fileName; failures: kStatusCommandFailed
// (kMsgExtensionFileNotRead, with the path and the inner failure's text).
void ParseDomainExtensionFile(VormStatus& status, const VormString& folder, const VormString& fileName,
                              const VormString& domainName = VormString());
