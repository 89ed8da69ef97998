/*
 * Finds the extension file for a domain, parses it and adds the subclasses, attributes and
 * relations it describes to registered domains. Grammar actions fill draft records held by the
 * parser; a finishing action moves the draft out and applies it at once, so earlier blocks are
 * already in force when a later one fails. The parser's status_ ties this together: after a
 * failure the building and finishing actions do nothing, and ParseDomainExtensionFile wraps the
 * failure's text in the caller's status. A non-empty domain name limits the work to blocks whose
 * class token starts with that name.
 */
#include "domains/extensionfile.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/stringfunctions.h"
#include "base/system/directorylisting.h"
#include "domains/classdefinition.h"
#include "domains/domain.h"
#include "domains/scriptclasses.h"

namespace {

void Trace(const char* word, const VormString& token) { std::cout << word << token.c_str() << std::endl; }

// One step of a block: the checks that record the first failure.
class BlockSteps {
 public:
  // Keeps a reference to the parser's status, so a failure recorded in a step also stops the
  // grammar actions that follow the block.
  explicit BlockSteps(VormStatus& status) : status_(status) {}

  bool ok() const { return status_.isOk(); }

  // A look-up's own failure ends the step without a line of ours.
  bool lookedUp(const VormStatus& lookup) {
    // Copies the look-up's status only when it failed; a success leaves status_ as it was.
    if (!lookup.isOk()) status_ = lookup;
    return lookup.isOk();
  }

  // On failure both output names stay untouched, because SplitClassToken writes them only once it
  // has found the dot.
  bool classToken(const VormString& token, VormString& domainName, VormString& className) {
    if (SplitClassToken(token, domainName, className)) return true;
    return fail("Token name " + token.str() + " not in the form DOMAINNAME.CLASSNAME",
                VormStatus(kStatusCommandFailed, kMsgNotAClassToken, token));
  }

  bool domain(const VormString& name, VormDomainHandle& handle) {
    VormStatus lookup;
    // The handle is overwritten even when the look-up fails, and is then the undefined handle;
    // callers must go by the result.
    handle = VormDomainHandle(name, lookup);
    if (!lookedUp(lookup)) return false;
    // Catches a look-up that reports success but yields a domain named "Undefined", which must not
    // be extended.
    if (handle.getName() == "Undefined")
      return fail("Domain " + name.str() + " is undefined", VormStatus(kStatusCommandFailed, kMsgNotFound, name));
    return true;
  }

  bool cls(const VormDomainHandle& domain, const VormString& name, VormClass& result) {
    VormStatus lookup;
    result = VormClass(domain, name, lookup);
    if (!lookedUp(lookup)) return false;
    if (result == VormClass::undefinedClass())
      return fail("Class " + name.str() + " is undefined", VormStatus(kStatusCommandFailed, kMsgNotFound, name));
    return true;
  }

  // The caller does the look-up and passes in both its result and its status, so one check serves
  // findAttribute and findOwnAttribute alike.
  bool attribute(const VormAttribute& found, const VormStatus& lookup, const VormString& name) {
    if (!lookedUp(lookup)) return false;
    if (found.getType() == 12 && found == VormAttribute::undefinedAttribute())
      return fail("Attribute " + name.str() + " is undefined", VormStatus(kStatusCommandFailed, kMsgNotFound, name));
    return true;
  }

  // Guards not only keyword sources but also constructor arguments, script arguments and the
  // attributes that relations start from.
  bool stringType(const VormAttribute& attribute) {
    if (attribute.getType() == 2) return true;
    return fail(std::string("Keyword attributes can be defined only on attributes") + " of type String ",
                VormStatus(kStatusCommandFailed, kMsgKeywordNeedsString));
  }

  // Tests the name as written in the file, not the domain it resolves to. Another alias of the
  // same domain passes the domain step and is refused here.
  bool fileSystemDomain(const VormString& name) {
    if (name == "Folvan" || name == "Unix") return true;
    return fail("Domain " + name.str() + " is not a File System or Unix domain",
                VormStatus(kStatusCommandFailed, kMsgNotAFileSystemDomain, name));
  }

  // The domain object a change goes to.
  VormAbstractDomain* domainObject(const VormString& name) {
    // The result is borrowed from the registry. On null, status_ already holds the reason, so
    // callers just return; a successful look-up of "Undefined" gets a status built here, as it
    // brings none.
    VormStatus lookup;
    VormDomainHandle handle = VormDomainRegistry::instance().findDomain(lookup, name);
    if (!lookup.isOk() || handle.getName() == "Undefined") {
      std::cerr << "getDomain failed" << std::endl;
      if (lookup.isOk()) lookup = VormStatus(kStatusCommandFailed, kMsgNotFound, name);
      status_ = lookup;
      return nullptr;
    }
    return handle.getDomain();
  }

  // Returns false in every case, so that a check can report, record and end in a single return
  // statement.
  bool fail(const std::string& line, const VormStatus& status) {
    std::cerr << line << std::endl;
    status_ = status;
    return false;
  }

 private:
  VormStatus& status_;
};

}  // namespace

// --- Text operations ---

VormString StripQuotes(const VormString& text) {
  // Text lacking either quote comes back empty, not unchanged. The length test keeps a lone quote,
  // which is both first and last character, from reaching the substr arithmetic. With quotes
  // around abc the size is 5, and substr(1, 3) gives abc.
  const std::string& s = text.str();
  if (s.size() > 2 && s.front() == '"' && s.back() == '"') return VormString(s.substr(1, s.size() - 2));
  return VormString();
}

// Works like StripQuotes with percent signs: "%Name%" gives "Name", while a bare "Name" gives an
// empty string.
VormString StripPercentSigns(const VormString& text) {
  const std::string& s = text.str();
  if (s.size() > 2 && s.front() == '%' && s.back() == '%') return VormString(s.substr(1, s.size() - 2));
  return VormString();
}

bool SplitClassToken(const VormString& token, VormString& domainName, VormString& className) {
  const std::string& s = token.str();
  if (s.size() <= 2) return false;
  // The search starts at index 1, so the domain part has at least one character. The first dot
  // found makes the cut: "Folvan.A.B" gives "Folvan" and "A.B". A trailing dot gives an empty
  // class name and still true, which leaves the refusal to the class look-up.
  std::size_t dot = s.find('.', 1);
  if (dot == std::string::npos) return false;
  domainName = VormString(s.substr(0, dot));
  className = VormString(s.substr(dot + 1));
  return true;
}

// --- Grammar actions ---

DomainExtensionParser::DomainExtensionParser(const VormString& domainName) : domainName_(domainName) {}

// Replaces any unfinished draft. The actions that fill a subclass do nothing until this has run,
// because they test subclass_.
void DomainExtensionParser::makeSubclass(const VormString&) {
  if (!status_.isOk()) return;
  std::cout << "make_subclass" << std::endl;
  subclass_ = std::make_unique<ExtensionSubclass>();
}

void DomainExtensionParser::addSubclassName(const VormString& token) {
  if (!status_.isOk() || !subclass_) return;
  Trace("add_subclass_name", token);
  subclass_->name = token;
}

// The token is kept whole; applySubclass splits it into domain and class, so a malformed one is
// reported only when the block ends.
void DomainExtensionParser::addClassName(const VormString& token) {
  if (!status_.isOk() || !subclass_) return;
  Trace("add_class_name", token);
  subclass_->baseClassToken = token;
}

void DomainExtensionParser::addCriteria(const VormString& token) {
  if (!status_.isOk() || !subclass_) return;
  Trace("add_criteria", token);
  subclass_->criteria = StripQuotes(token);
}

// The first script name wins. A second one is only reported on std::cerr: status_ stays good and
// the block is still applied.
void DomainExtensionParser::addScriptName(const VormString& token) {
  if (!status_.isOk() || !subclass_) return;
  Trace("add_script_name", token);
  if (subclass_->scriptName.isEmpty())
    subclass_->scriptName = token;
  else
    std::cerr << token.c_str() << " is a duplicate constructor " << std::endl;
}

// Inserts at the front, so calls with A and then B leave the list as B, A. applySubclass hands the
// arguments to the ScriptConstructor in list order, so the order of calls matters.
void DomainExtensionParser::addScriptArg(const VormString& token) {
  if (!status_.isOk() || !subclass_) return;
  Trace("add_script_arg", token);
  subclass_->constructorArguments.insert(subclass_->constructorArguments.begin(), token);
}

void DomainExtensionParser::addRemoveAttr(const VormString& token) {
  if (!status_.isOk() || !subclass_) return;
  Trace("add_remove_attr", token);
  subclass_->removedNames.insert(subclass_->removedNames.begin(), StripPercentSigns(token));
}

// Shares removedNames with addRemoveAttr but keeps the token as it is, whereas an attribute token
// loses its percent signs.
void DomainExtensionParser::addRemoveReln(const VormString& token) {
  if (!status_.isOk() || !subclass_) return;
  Trace("add_remove_reln", token);
  subclass_->removedNames.insert(subclass_->removedNames.begin(), token);
}

// The draft is moved out before it is applied, so subclass_ is empty afterwards whatever the
// outcome, and a repeated call does nothing.
void DomainExtensionParser::finishSubclass(const VormString&) {
  if (!status_.isOk() || !subclass_) return;
  std::unique_ptr<ExtensionSubclass> record = std::move(subclass_);
  applySubclass(*record);
}

// An unfinished addition is dropped here together with the relations, attributes and sources
// already kept in it.
void DomainExtensionParser::startAddition(const VormString& token) {
  if (!status_.isOk()) return;
  addition_ = std::make_unique<ExtensionClassAddition>();
  addition_->classToken = token;
}

void DomainExtensionParser::startRelation(bool unary) {
  if (!status_.isOk()) return;
  relation_ = std::make_unique<ExtensionRelation>();
  relation_->unary = unary;
}

void DomainExtensionParser::enterRelnName(const VormString& token) {
  if (!status_.isOk() || !relation_) return;
  Trace("enter_reln_name :", token);
  relation_->name = token;
}

void DomainExtensionParser::relationTargetClass(const VormString& token) {
  if (!status_.isOk() || !relation_) return;
  relation_->targetClassToken = token;
}

void DomainExtensionParser::relationAttribute(const VormString& token) {
  if (!status_.isOk() || !relation_) return;
  relation_->attributeToken = token;
}

void DomainExtensionParser::relationText(const VormString& token) {
  if (!status_.isOk() || !relation_) return;
  relation_->text = StripQuotes(token);
}

// Copies the draft into the open addition and clears it. Kept relations are applied last one
// first, because each goes to the front.
void DomainExtensionParser::keepRelation() {
  if (!status_.isOk() || !relation_ || !addition_) return;
  addition_->relations.insert(addition_->relations.begin(), *relation_);
  relation_.reset();
}

void DomainExtensionParser::startAttribute() {
  if (!status_.isOk()) return;
  scriptAttribute_ = std::make_unique<ExtensionScriptAttribute>();
}

void DomainExtensionParser::attributeName(const VormString& token) {
  if (!status_.isOk() || !scriptAttribute_) return;
  scriptAttribute_->name = token;
}

void DomainExtensionParser::attributeScript(const VormString& token) {
  if (!status_.isOk() || !scriptAttribute_) return;
  scriptAttribute_->scriptName = token;
}

// Appends, unlike addScriptArg, so script attribute arguments keep the order of the calls.
void DomainExtensionParser::attributeArgument(const VormString& token) {
  if (!status_.isOk() || !scriptAttribute_) return;
  scriptAttribute_->argumentTokens.push_back(token);
}

void DomainExtensionParser::keepAttribute() {
  if (!status_.isOk() || !scriptAttribute_ || !addition_) return;
  addition_->scriptAttributes.insert(addition_->scriptAttributes.begin(), *scriptAttribute_);
  scriptAttribute_.reset();
}

void DomainExtensionParser::startSource() {
  if (!status_.isOk()) return;
  source_ = std::make_unique<ExtensionKeywordSource>();
}

void DomainExtensionParser::sourceAttribute(const VormString& token) {
  if (!status_.isOk() || !source_) return;
  source_->attributeToken = token;
}

void DomainExtensionParser::startKeyword() {
  if (!status_.isOk()) return;
  keyword_ = std::make_unique<ExtensionKeyword>();
}

void DomainExtensionParser::keywordName(const VormString& token) {
  if (!status_.isOk() || !keyword_) return;
  keyword_->name = token;
}

void DomainExtensionParser::startText(const VormString& token) {
  if (!status_.isOk() || !keyword_) return;
  keyword_->startText = StripQuotes(token);
}

void DomainExtensionParser::endText(const VormString& token) {
  if (!status_.isOk() || !keyword_) return;
  keyword_->endText = StripQuotes(token);
}

// Must run before keepSource, which copies the source with the keywords it holds at that moment.
void DomainExtensionParser::keepKeyword() {
  if (!status_.isOk() || !keyword_ || !source_) return;
  source_->keywords.insert(source_->keywords.begin(), *keyword_);
  keyword_.reset();
}

// Passes the source and its keywords on to the addition; a later keepKeyword finds no source and
// has no effect until startSource runs again.
void DomainExtensionParser::keepSource() {
  if (!status_.isOk() || !source_ || !addition_) return;
  addition_->sources.insert(addition_->sources.begin(), *source_);
  source_.reset();
}

// Only here do the kept sources, attributes and relations reach the domain; until then a failure
// leaves the domain untouched by this block.
void DomainExtensionParser::finishAddition(const VormString&) {
  if (!status_.isOk() || !addition_) return;
  std::unique_ptr<ExtensionClassAddition> record = std::move(addition_);
  applyAddition(*record);
}

// Does not test status_ first, so a syntax error replaces a failure recorded earlier.
void DomainExtensionParser::syntaxError(const VormString& message, int line) {
  status_ = VormStatus(kStatusCommandFailed, kMsgErrorInLine, message, IntToString(line));
}

// --- Applying a finished block ---

void DomainExtensionParser::applySubclass(const ExtensionSubclass& record) {
  BlockSteps step(status_);
  VormString domainName;
  VormString baseName;
  if (!step.classToken(record.baseClassToken, domainName, baseName)) return;
  // A block for another domain is skipped without an error. The comparison uses the text before
  // the dot in the token; an empty domainName_ lets blocks of all domains through.
  if (!domainName_.isEmpty() && !(domainName_ == domainName)) return;
  VormDomainHandle domain;
  VormClass base;
  if (!step.domain(domainName, domain) || !step.cls(domain, baseName, base)) return;
  if (!step.fileSystemDomain(domainName)) return;

  // The subclass takes over the base class's connector arguments and factory. The definition is
  // read only after the class step has ruled out the undefined class.
  KQ_TUnboundedCollection<VormAttribute> connectorArguments(base.getConnectorArguments());
  VormObjectFactory factory = base.definition()->factory;
  KQ_TUnboundedCollection<VormClass> superclasses;
  superclasses.Append(base);
  VormAbstractDomain* domainObject = step.domainObject(domainName);
  if (domainObject == nullptr) return;

  KQ_TUnboundedCollection<VormAttribute> scriptArguments;
  // All constructor arguments are resolved and checked before the class is added, so a bad one
  // leaves the domain without a half-defined subclass.
  for (const VormString& argument : record.constructorArguments) {
    VormString name = StripPercentSigns(argument);
    VormStatus lookup;
    VormAttribute attribute = base.findAttribute(name, lookup);
    if (!step.attribute(attribute, lookup, name) || !step.stringType(attribute)) return;
    scriptArguments.Append(attribute);
  }
  ScriptConstructor constructor(record.criteria, record.scriptName, scriptArguments);
  VormClass subclass =
      domainObject->addExtensionClass(record.name, connectorArguments, superclasses, factory, &constructor);
  // Removal needs the finished class, because the names are looked up on the subclass. A name that
  // is not found ends the block with a failure; the class and the removals already made remain.
  for (const VormString& name : record.removedNames) {
    VormStatus lookup;
    VormAttribute attribute = subclass.findAttribute(name, lookup);
    if (!step.attribute(attribute, lookup, name)) return;
    domainObject->removeAttribute(attribute, subclass);
  }
}

void DomainExtensionParser::applyAddition(const ExtensionClassAddition& record) {
  BlockSteps step(status_);
  VormString domainName;
  VormString className;
  if (!step.classToken(record.classToken, domainName, className)) return;
  if (!domainName_.isEmpty() && !(domainName_ == domainName)) return;
  VormDomainHandle domain;
  VormClass cls;
  if (!step.domain(domainName, domain) || !step.cls(domain, className, cls)) return;

  // Keyword attributes.
  if (!step.ok()) return;
  // Uses the registered name from the handle, so an alias in the class token has been resolved by
  // this point.
  VormAbstractDomain* domainObject = step.domainObject(domain.getName());
  if (domainObject == nullptr) return;
  for (const ExtensionKeywordSource& source : record.sources) {
    VormString sourceName = StripPercentSigns(source.attributeToken);
    VormStatus lookup;
    // A keyword source is looked up with findOwnAttribute, unlike script arguments and relation
    // attributes, which go through findAttribute.
    VormAttribute sourceAttribute = cls.findOwnAttribute(sourceName, lookup);
    if (!step.attribute(sourceAttribute, lookup, sourceName) || !step.stringType(sourceAttribute)) return;
    for (const ExtensionKeyword& keyword : source.keywords) {
      VormStatus existing;
      // The attribute found is discarded; only the status counts. Success means the name is
      // already taken, so here an OK status is the error case.
      cls.findAttribute(keyword.name, existing);
      if (existing.isOk()) {
        status_ = VormStatus(kStatusCommandFailed, kMsgKeywordAlreadyAttribute, keyword.name);
        return;
      }
      domainObject->addKeywordAttribute(keyword.name, cls, sourceAttribute, keyword.startText, keyword.endText);
    }
  }

  // Script attributes.
  domainObject = step.domainObject(domain.getName());
  if (domainObject == nullptr) return;
  for (const ExtensionScriptAttribute& script : record.scriptAttributes) {
    VormStatus existing;
    cls.findAttribute(script.name, existing);
    if (existing.isOk()) {
      step.fail("Attribute " + script.name.str() + " is already defined",
                VormStatus(kStatusCommandFailed, kMsgAttributeDefinedTwice, script.name));
      return;
    }
    KQ_TUnboundedCollection<VormAttribute> arguments;
    // The arguments are collected in full before addScriptAttribute runs, so a bad argument leaves
    // this attribute out, while those added before it stay.
    for (const VormString& token : script.argumentTokens) {
      VormString name = StripPercentSigns(token);
      VormStatus lookup;
      VormAttribute argument = cls.findAttribute(name, lookup);
      if (!step.attribute(argument, lookup, name) || !step.stringType(argument)) return;
      arguments.Append(argument);
    }
    domainObject->addScriptAttribute(script.name, cls, script.scriptName, arguments);
  }

  // Relations to file-system classes.
  domainObject = step.domainObject(domain.getName());
  if (domainObject == nullptr) return;
  // Relations come last, when the block's keyword and script attributes have already been added. A
  // failure here does not undo them.
  for (const ExtensionRelation& relation : record.relations) {
    VormString name = StripPercentSigns(relation.attributeToken);
    VormStatus lookup;
    VormAttribute attribute = cls.findAttribute(name, lookup);
    if (!step.attribute(attribute, lookup, name) || !step.stringType(attribute)) return;
    VormString targetDomainName;
    VormString targetClassName;
    if (!step.classToken(relation.targetClassToken, targetDomainName, targetClassName)) return;
    VormDomainHandle targetDomain;
    // Only the target has to lie in a file-system domain. The class being extended may belong to
    // another domain, unlike the base class in applySubclass.
    if (!step.domain(targetDomainName, targetDomain) || !step.fileSystemDomain(targetDomainName)) return;
    VormClass target;
    if (!step.cls(targetDomain, targetClassName, target)) return;
    FileRelationEvaluator evaluator(attribute, relation.text);
    // The two kinds differ only in the call that registers them; attribute, text and target are
    // checked the same way.
    if (relation.unary)
      domainObject->addUnaryRelationWithEvaluator(cls, relation.name, target, evaluator);
    else
      domainObject->addNaryRelationWithEvaluator(cls, relation.name, target, evaluator);
  }
}

// --- Files ---

void ParseDomainExtensionFile(VormStatus& status, const VormString& folder, const VormString& fileName,
                              const VormString& domainName) {
  std::string path = folder.str() + "/" + fileName.str();
  // Binary mode hands the parser the file's bytes without line-end translation.
  std::ifstream file(path, std::ios::in | std::ios::binary);
  if (!file) {
    std::cerr << "unable to open " << path << std::endl;
    // Wraps a specific reason in the general message, as the parse failure below does, so callers
    // see one outer message with the cause inside.
    VormStatus inner(kStatusCommandFailed, kMsgFileNotOpened, VormString(path));
    status = VormStatus(kStatusCommandFailed, kMsgExtensionFileNotRead, VormString(path), inner.getText());
    return;
  }
  std::stringstream content;
  // Inserting an empty file sets the stream's fail bit, but str() still returns an empty text,
  // which is parsed like any other.
  content << file.rdbuf();
  // Each file gets its own parser, so drafts and failures do not carry over from one file to the
  // next.
  DomainExtensionParser context(domainName);
  ParseDomainExtensionText(content.str(), context);
  if (!context.getStatus().isOk()) {
    status =
        VormStatus(kStatusCommandFailed, kMsgExtensionFileNotRead, VormString(path), context.getStatus().getText());
    return;
  }
  status = OkStatus();
}

namespace {

// The first entry of the folder named DOMAIN.EXT in any case, or "".
VormString FindExtensionFile(const VormString& folder) {
  // A folder that cannot be opened counts the same as one without the file, so a missing folder is
  // no error.
  DirectoryListing listing(folder);
  if (!listing.isOpen()) return VormString();
  for (VormString entry = listing.nextEntry(".ext"); !entry.isEmpty(); entry = listing.nextEntry(".ext"))
    if (ToUpper(entry) == "DOMAIN.EXT") return entry;
  return VormString();
}

}  // namespace

// Looks in the fminit folder under HOME first and then in the domains folder under the directory
// named by a second variable. With no file in either place the status stays OK.
void LoadDomainExtensions(VormStatus& status, const VormString& domainName) {
  status = OkStatus();
  VormString first = EnvironmentVariable("HOME").getValue();
  first.append("/fminit");
  VormString found = FindExtensionFile(first);
  if (!found.isEmpty()) {
    // The first file found is the only one used: even when it fails to parse, the second folder is
    // not tried.
    ParseDomainExtensionFile(status, first, found, domainName);
    return;
  }
  // The name of the environment variable itself comes from a resource string, so it is not fixed
  // in this code.
  VormString second = EnvironmentVariable(LoadResourceString(kResHomeVariable)).getValue();
  second.append("/domains");
  found = FindExtensionFile(second);
  if (!found.isEmpty()) ParseDomainExtensionFile(status, second, found, domainName);
}
