// Reading the schema text of a legacy domain: see schemareader.h.
//
// The text is read in pieces of at most 1023 characters (a longer line goes
// on in the next piece, which counts as a line of its own); a piece that is
// empty or starts with "#" is a comment. Words are separated by white space.
#include "remote/legacy/schemareader.h"

#include <cctype>
#include <iostream>

#include "base/messageids.h"
#include "base/status.h"
#include "domains/domainhandle.h"
#include "remote/legacy/remotedomain.h"

namespace vorm::legacy {

namespace {

// Reads a legacy domain description with a window of two words and registers what it finds. parse
// drives the work: readPiece fills piece_, readToken cuts words from it, classify gives them their
// kind, and advance or advanceTwo moves current_ and lookahead_, on which the block readers
// decide. A class block is gathered in a ClassDraft and defined before its selectors are read,
// since these need the class. Relations wait in relations_ until the end of the file. A step that
// fails leaves its reason in the status, which ends the loop in parse.
constexpr std::size_t kPieceSize = 1023;

struct KeywordText {
  const char* text;
  int kind;
  // Handed on as the value kind of attributes declared with this word; rows that are not types
  // carry 12, the same default as SchemaToken::valueKind.
  int valueKind;
};

// Every word with a meaning of its own; the first four are what the reader
// shows for the kinds that have no spelling, so a file may not use them.
constexpr KeywordText kKeywords[] = {
    {"<EOF>", SchemaToken::Error, 12},          {"<ERROR>", SchemaToken::Error, 12},
    {"<NAME>", SchemaToken::Error, 12},         {"<CLASS>", SchemaToken::Error, 12},
    {"domain", SchemaToken::Domain, 12},        {"class", SchemaToken::Class, 12},
    {"end_class", SchemaToken::EndClass, 12},   {"persistent_id", SchemaToken::PersistentId, 12},
    {"connector", SchemaToken::Connector, 12},  {"constructor", SchemaToken::Constructor, 12},
    {"constructor2", SchemaToken::Constructor2, 12}, {"selector", SchemaToken::Selector, 12},
    {"boolean", SchemaToken::Boolean, 0},       {"number", SchemaToken::Number, 1},
    {"string", SchemaToken::String, 2},         {"filename", SchemaToken::Filename, 3},
    {"graphic", SchemaToken::Graphic, 4},
};

// These two have to equal the last column of the "string" and "filename" rows above, because
// readPersistentId compares a token's valueKind with them.
constexpr int kStringKind = 2;
constexpr int kFilenameKind = 3;

}  // namespace

// Holds what a class block says ahead of its selectors, because defineClass takes all of it in one
// call.
struct LegacySchemaReader::ClassDraft {
  std::string name;
  std::string alias;
  KQ_TUnboundedCollection<VormClass> superclasses;
  KQ_TUnboundedCollection<VormAttribute> connector;
  KQ_TUnboundedCollection<VormAttribute> constructor;
  KQ_TUnboundedCollection<VormAttribute> constructor2;
  // Indexed as listFor numbers the lists: 0 connector, 1 constructor, 2 constructor2.
  bool used[3] = {false, false, false};
  bool objectIds = false;
  int idKind = 12;

  // Gives the list and its place in used together, so the two stay in step. A word other than the
  // two constructor keywords falls to connector and index 0, on which readSections relies for the
  // first section.
  KQ_TUnboundedCollection<VormAttribute>& listFor(int keyword, int& index) {
    index = keyword == SchemaToken::Constructor ? 1 : keyword == SchemaToken::Constructor2 ? 2 : 0;
    return index == 1 ? constructor : index == 2 ? constructor2 : connector;
  }
};

std::string SchemaToken::displayText() const {
  if (kind == EndOfFile) return "<EOF>";
  // A dotted word that names no class comes back whole: classify splits "2.0" into "2" and "0",
  // and readDomainLine needs them joined again.
  std::string text = domainPart.empty() ? name : domainPart + "." + name;
  if (kind == ClassSet) text += "*";
  return text;
}

LegacySchemaReader::LegacySchemaReader() = default;
LegacySchemaReader::~LegacySchemaReader() = default;

// Runs before a file is opened and again after one was read to its end, so deferred relations of
// one file do not reach the next.
void LegacySchemaReader::reset() {
  if (file_.is_open()) file_.close();
  file_.clear();
  piece_.clear();
  cursor_ = 0;
  line_ = 0;
  error_ = false;
  current_ = SchemaToken();
  lookahead_ = SchemaToken();
  domain_ = nullptr;
  relations_.clear();
}

bool LegacySchemaReader::readPiece() {
  piece_.clear();
  cursor_ = 0;
  if (!file_.is_open() || !file_.good()) return false;
  char c = 0;
  bool any = false;
  // The newline is taken but not stored. A line of exactly 1023 characters fills the piece before
  // its newline is read, so the next call finds the newline alone and line_ goes up by 2; a line
  // of 1022 characters counts once.
  while (piece_.size() < kPieceSize && file_.get(c)) {
    any = true;
    if (c == '\n') break;
    piece_ += c;
  }
  // An empty line still counts as read, since its newline sets any, and so does a last line
  // without a newline.
  if (!any) return false;
  ++line_;
  return true;
}

// The order matters: the star comes off first, then the keywords are tried, then the dot.
// "Orchard.Tree*" becomes a ClassSet with domainPart "Orchard" and name "Tree"; on a keyword or a
// word without a dot the star is dropped.
SchemaToken LegacySchemaReader::classify(std::string word) {
  bool set = false;
  if (!word.empty() && word.back() == '*') {
    word.pop_back();
    set = true;
  }
  SchemaToken token;
  for (const KeywordText& keyword : kKeywords) {
    // The comparison is exact, so "Class" with a capital is an ordinary name.
    if (word != keyword.text) continue;
    token.kind = keyword.kind;
    token.valueKind = keyword.valueKind;
    token.name = word;
    if (token.kind == SchemaToken::Error)
      std::cerr << "line " << line_ << ": unknown token " << word
                << "; use domain_name.class_name to denote a class" << std::endl;
    return token;
  }
  // The last dot divides: "A.B.Tree" has the domain part "A.B".
  const std::size_t dot = word.rfind('.');
  if (dot != std::string::npos) {
    token.kind = set ? SchemaToken::ClassSet : SchemaToken::ClassRef;
    token.domainPart = word.substr(0, dot);
    token.name = word.substr(dot + 1);
    return token;
  }
  token.kind = SchemaToken::Name;
  token.name = word;
  return token;
}

// Past the end of the file further calls give EndOfFile again, so a class block that is cut short
// ends in a parse error and not in an endless loop.
SchemaToken LegacySchemaReader::readToken() {
  for (;;) {
    while (cursor_ < piece_.size() && std::isspace(static_cast<unsigned char>(piece_[cursor_]))) ++cursor_;
    // Only "#" in the first column makes a comment. After a leading blank the cursor is no longer
    // 0, and "#" is then part of a word.
    if (cursor_ < piece_.size() && !(cursor_ == 0 && piece_[0] == '#')) break;
    if (!readPiece()) return SchemaToken();
  }
  const std::size_t start = cursor_;
  while (cursor_ < piece_.size() && !std::isspace(static_cast<unsigned char>(piece_[cursor_]))) ++cursor_;
  return classify(piece_.substr(start, cursor_ - start));
}

void LegacySchemaReader::advance() {
  current_ = lookahead_;
  lookahead_ = readToken();
}

// Replaces both words, so the one in lookahead_ is lost. It is called when that word is a keyword
// already checked, "domain" or "selector".
void LegacySchemaReader::advanceTwo() {
  current_ = readToken();
  lookahead_ = readToken();
}

// Replaces whatever the status held. The window stays on the offending word, so callers return at
// once.
void LegacySchemaReader::parseError(VormStatus& status, const SchemaToken& token, const std::string& expected) {
  error_ = true;
  std::cerr << "line " << line_ << ": Parse Error: expected " << expected << ", saw " << token.displayText()
            << std::endl;
  std::cerr << "Token kind was " << token.kind << std::endl;
  // The file and the line lead the text, so whoever reads the start-up
  // statuses can find the fault.
  status = VormStatus(kStatusCommandFailed, kMsgSchemaSyntaxError, VormString(path_),
                      VormString(std::to_string(line_)));
  status.appendText(VormString(" Expected " + expected + ", saw \"" + token.displayText() + "\"."));
}

void LegacySchemaReader::parse(VormStatus& status, const VormString& path) {
  reset();
  path_ = path.str();
  // A "\r" before the newline stays in the piece, but isspace counts it as white space, so both
  // kinds of line ending work.
  file_.open(path_, std::ios::in | std::ios::binary);
  if (!file_.is_open()) {
    std::cerr << "line 0: unable to open " << path_ << std::endl;
    status = VormStatus(kStatusCommandFailed, kMsgFileNotOpened, path);
    return;
  }
  status = OkStatus();
  advance();
  if (lookahead_.kind != SchemaToken::Domain) return parseError(status, lookahead_, "domain");
  if (!readDomainLine(status)) return;
  while (status.isOk()) {
    advance();
    // Relations are made only here; a file that fails earlier leaves the classes defined so far
    // without theirs.
    if (lookahead_.kind == SchemaToken::EndOfFile) {
      resolveRelations(status);
      reset();
      return;
    }
    if (lookahead_.kind != SchemaToken::Class) return parseError(status, lookahead_, "class");
    readClassBlock(status);
  }
}

bool LegacySchemaReader::readDomainLine(VormStatus& status) {
  advanceTwo();
  if (!current_.isNameLike()) {
    parseError(status, current_, "<NAME>");
    return false;
  }
  domain_ = CreateLegacyDomain(status, VormString(current_.name), VormString(lookahead_.displayText()));
  if (domain_ == nullptr) {
    std::cerr << "Error creating new domain: " << status.getText().c_str() << std::endl;
    return false;
  }
  return true;
}

// Starts with lookahead_ on "class" and, on success, leaves it on "end_class", which the next
// advance in parse steps over.
void LegacySchemaReader::readClassBlock(VormStatus& status) {
  advance();
  if (!lookahead_.isNameLike()) return parseError(status, lookahead_, "<NAME>");
  ClassDraft draft;
  draft.name = lookahead_.name;
  if (!readSuperclasses(status, draft)) return;
  // Without an alias the superclass list has ended on a section keyword, which is not name-like. A
  // type word such as "string" is name-like and is taken as the alias.
  if (lookahead_.isNameLike()) {
    draft.alias = lookahead_.name;
    advance();
  }
  if (!readSections(status, draft)) return;
  if (lookahead_.kind == SchemaToken::PersistentId && !readPersistentId(status, draft)) return;
  VormClass cls = domain_->defineClass(VormString(draft.name), draft.constructor, draft.constructor2, draft.connector,
                                       draft.objectIds, draft.idKind, draft.superclasses, VormString(draft.alias),
                                       status);
  if (!status.isOk()) return;
  if (lookahead_.kind != SchemaToken::EndClass) readSelectors(status, cls);
}

// Superclasses are looked up at once, unlike relations, so they have to be defined above the class
// that names them.
bool LegacySchemaReader::readSuperclasses(VormStatus& status, ClassDraft& draft) {
  for (;;) {
    advance();
    if (lookahead_.isSectionKeyword() || lookahead_.isNameLike()) return true;
    if (lookahead_.kind != SchemaToken::ClassRef) {
      parseError(status, lookahead_, "<CLASS>");
      return false;
    }
    // A status of its own, because an unknown superclass is only logged and left out; the class is
    // still defined.
    VormStatus lookup;
    VormDomainHandle domain(VormString(lookahead_.domainPart), lookup);
    VormClass base;
    if (lookup.isOk()) base = VormClass(domain, VormString(lookahead_.name), lookup);
    if (lookup.isOk())
      draft.superclasses.Append(base);
    else
      std::cerr << "******* Undefined Class -> [" << lookahead_.domainPart << "::" << lookahead_.name
                << "] used as superclass *********" << std::endl;
  }
}

bool LegacySchemaReader::readSection(VormStatus& status, KQ_TUnboundedCollection<VormAttribute>& list,
                                     bool keywordEnds) {
  for (;;) {
    advance();
    const int kind = lookahead_.kind;
    if (kind == SchemaToken::Selector || kind == SchemaToken::EndClass || kind == SchemaToken::PersistentId ||
        (keywordEnds && lookahead_.isSectionKeyword()))
      return true;
    // Now the type is in current_ and the name in lookahead_, as in "string Label". A section
    // keyword that does not end the section lands in current_ and fails the type check.
    advance();
    if (!current_.isPrimitive()) {
      parseError(status, current_, "a primitive type");
      return false;
    }
    if (!lookahead_.isNameLike()) {
      parseError(status, lookahead_, "<NAME>");
      return false;
    }
    list.Append(VormAttribute(VormString(lookahead_.name), current_.valueKind, VormClass::undefinedClass()));
  }
}

bool LegacySchemaReader::readSections(VormStatus& status, ClassDraft& draft) {
  // The word after the header always opens the first section; only
  // "constructor" and "constructor2" choose their own list.
  int index = 0;
  if (!readSection(status, draft.listFor(lookahead_.kind, index), true)) return false;
  draft.used[index] = true;
  // At most three sections, one for each list. The third is read with keywordEnds false, so a
  // fourth section keyword is a syntax error.
  for (int section = 2; section <= 3 && lookahead_.isSectionKeyword(); ++section) {
    // This call also sets index, so it has to come before the test of used.
    KQ_TUnboundedCollection<VormAttribute>& list = draft.listFor(lookahead_.kind, index);
    if (draft.used[index]) {
      status = VormStatus(kStatusCommandFailed, kMsgArgumentSectionTwice);
      return false;
    }
    draft.used[index] = true;
    if (!readSection(status, list, section < 3)) return false;
  }
  return true;
}

bool LegacySchemaReader::readPersistentId(VormStatus& status, ClassDraft& draft) {
  advance();
  if (!lookahead_.isPrimitive()) {
    parseError(status, lookahead_, "a primitive type");
    return false;
  }
  if (lookahead_.valueKind != kStringKind && lookahead_.valueKind != kFilenameKind) {
    status = VormStatus(kStatusCommandFailed, kMsgPersistentIdType);
    return false;
  }
  draft.objectIds = true;
  draft.idKind = lookahead_.valueKind;
  advance();
  return true;
}

// Called only when lookahead_ is not on "end_class", hence the do loop: its first check also
// catches words that belong to no selector.
bool LegacySchemaReader::readSelectors(VormStatus& status, const VormClass& cls) {
  do {
    if (lookahead_.kind != SchemaToken::Selector) {
      parseError(status, lookahead_, "selector");
      return false;
    }
    advanceTwo();
    if (!current_.isNameLike()) {
      parseError(status, current_, "<NAME>");
      return false;
    }
    // Depends on the order of SchemaToken::Kind: 0 to 10, names and keywords, are refused; 11 to
    // 17, class references, sets and primitive types, pass.
    if (lookahead_.kind < SchemaToken::ClassRef) {
      parseError(status, lookahead_, "a type");
      return false;
    }
    // Name and type are copied because the following advances overwrite current_.
    const std::string name = current_.name;
    advance();
    const SchemaToken type = current_;
    std::string alias;
    if (lookahead_.isNameLike()) {
      alias = lookahead_.name;
      advance();
    }
    defineSelector(name, alias, type, cls);
  } while (lookahead_.kind != SchemaToken::EndClass);
  return true;
}

void LegacySchemaReader::defineSelector(const std::string& name, const std::string& alias, const SchemaToken& type,
                                        const VormClass& cls) {
  switch (type.kind) {
    case SchemaToken::ClassRef:
    case SchemaToken::ClassSet:
      // Resolved at the end of the file, so a relation may name a class
      // defined further down.
      relations_.push_back({name, alias, cls, type.domainPart, type.name, type.kind == SchemaToken::ClassSet});
      return;
    case SchemaToken::Graphic:
      domain_->defineGraphicAttribute(VormString(name), cls, VormString(alias));
      return;
    default:
      // A "filename" selector defines a file-name attribute like the other
      // primitive types: legacy libraries answer file names, and the
      // language gives the word its value kind.
      domain_->defineAttribute(VormString(name), type.valueKind, cls, VormString(alias));
      return;
  }
}

// The first domain or class that is not found ends the work with its status; relations earlier in
// the list stay defined.
void LegacySchemaReader::resolveRelations(VormStatus& status) {
  for (const DeferredRelation& relation : relations_) {
    VormDomainHandle domain(VormString(relation.domainPart), status);
    if (!status.isOk()) return;
    VormClass target(domain, VormString(relation.target), status);
    if (!status.isOk()) return;
    if (relation.set)
      domain_->defineNaryRelation(VormString(relation.name), relation.from, target, VormString(relation.alias));
    else
      domain_->defineUnaryRelation(VormString(relation.name), relation.from, target, VormString(relation.alias));
  }
}

}  // namespace vorm::legacy
