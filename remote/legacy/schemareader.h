// LegacySchemaReader: reads the schema text of a legacy domain (a ".dom"
// description file of the domains folder, or the file a library names for
// "#GetSchema#"), creates the legacy domain it names and defines its
// classes, argument lists, attributes and relations.
//
// The first failure stops the reading and is the status: a syntax error
// names the file and the line (kStatusCommandFailed, kMsgSchemaSyntaxError,
// and logs what was expected and what was seen); a file that does not open
// gives kMsgFileNotOpened; a domain that exists already kStatusDomainNotCreated.
// What was defined before the failure stays registered.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "base/kq/collection.h"
#include "base/vormstring.h"
#include "domains/attribute.h"
#include "domains/class.h"

class VormStatus;

namespace vorm::legacy {

class VormRemoteDomain;

// One word of the schema text.
struct SchemaToken {
  enum Kind {
    EndOfFile = 0, Error = 1, Domain = 2, Class = 3, EndClass = 4, PersistentId = 5, Connector = 6,
    Constructor = 7, Constructor2 = 8, Selector = 9, Name = 10, ClassRef = 11, ClassSet = 12,
    Boolean = 13, Number = 14, String = 15, Filename = 16, Graphic = 17
  };
  int kind = EndOfFile;
  int valueKind = 12;
  std::string domainPart;
  std::string name;

  bool isNameLike() const { return kind == Name || (kind >= Boolean && kind <= Graphic); }
  bool isPrimitive() const { return kind >= Boolean && kind <= Graphic; }
  bool isSectionKeyword() const { return kind == Connector || kind == Constructor || kind == Constructor2; }
  // The domain part and "." when there is one, the name, "*" for a set.
  std::string displayText() const;
};

class LegacySchemaReader {
 public:
  LegacySchemaReader();
  ~LegacySchemaReader();
  LegacySchemaReader(const LegacySchemaReader&) = delete;
  LegacySchemaReader& operator=(const LegacySchemaReader&) = delete;

  // Reads the whole file; the status reports the first failure.
  void parse(VormStatus& status, const VormString& path);

 private:
  struct DeferredRelation {
    std::string name;
    std::string alias;
    VormClass from;
    std::string domainPart;
    std::string target;
    bool set = false;
  };
  struct ClassDraft;

  void reset();
  bool readPiece();
  SchemaToken readToken();
  SchemaToken classify(std::string word);
  void advance();
  void advanceTwo();
  void parseError(VormStatus& status, const SchemaToken& token, const std::string& expected);
  bool readDomainLine(VormStatus& status);
  void readClassBlock(VormStatus& status);
  bool readSuperclasses(VormStatus& status, ClassDraft& draft);
  bool readSection(VormStatus& status, KQ_TUnboundedCollection<VormAttribute>& list, bool keywordEnds);
  bool readSections(VormStatus& status, ClassDraft& draft);
  bool readPersistentId(VormStatus& status, ClassDraft& draft);
  bool readSelectors(VormStatus& status, const VormClass& cls);
  void defineSelector(const std::string& name, const std::string& alias, const SchemaToken& type,
                      const VormClass& cls);
  void resolveRelations(VormStatus& status);

  std::string path_;
  std::ifstream file_;
  std::string piece_;
  std::size_t cursor_ = 0;
  int line_ = 0;
  bool error_ = false;
  SchemaToken current_;
  SchemaToken lookahead_;
  VormRemoteDomain* domain_ = nullptr;  // registered, so owned by the domain registry
  std::vector<DeferredRelation> relations_;
};

}  // namespace vorm::legacy
