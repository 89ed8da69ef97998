// EditorContext: every command editor's view of the schema and of the
// template around the cursor. It walks the registered domains, their
// classes, relations, attributes and OPEN arguments by name; resolves an
// attribute path typed or picked by the user into the class or attribute
// it reaches; and lists the sources (named OPEN, REPEAT and LIMIT commands)
// in scope at the cursor.
//
// A failed look-up leaves its status set and writes one log line
// ("Unsuccessful schema status: ..."); the cursor concerned is then absent,
// so its next operation answers false. Names are compared exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "base/kq/collection.h"
#include "base/vormstring.h"
#include "commands/path.h"
#include "domains/attribute.h"
#include "domains/class.h"
#include "domains/relation.h"

class VormStatus;
class VormDomainHandle;

// One source in scope: kind 1 a REPEAT, 0 an OPEN or a LIMIT.
struct SourceEntry {
  int kind = 0;
  VormString name;
  VormString domain;
  VormString classAlias;
};

// The kinds of commands the scope walk hands to `establish`.
inline constexpr int kScopeOpen = 0;
inline constexpr int kScopeRepeat = 1;
inline constexpr int kScopeLimit = 3;

// The kinds of path `resolvePath` walks: from the context class, from the
// self class, or from a source in scope named by the first item.
inline constexpr int kPathFromContext = 0;
inline constexpr int kPathFromSelf = 1;
inline constexpr int kPathFromSource = 2;

// The operator texts of the condition language, in the editors' order.
extern const char* const kComparisonOperatorNames[11];

class EditorContext {
 public:
  EditorContext();
  virtual ~EditorContext();
  EditorContext(const EditorContext&) = delete;
  EditorContext& operator=(const EditorContext&) = delete;

  void startDomains();
  bool nextDomain(VormString& name);
  void startClasses(const VormString& domain, VormStatus& status);
  bool nextClass(VormString& alias);
  // The class the last nextClass gave.
  VormClass currentClass() const;
  void startUnaryRelations(const VormString& domain, const VormString& cls, VormStatus& status);
  void startNaryRelations(const VormString& domain, const VormString& cls, VormStatus& status);
  void startSubclasses(const VormString& domain, const VormString& cls, VormStatus& status);
  bool nextRelation(VormString& alias, bool manyOnly = false);
  bool nextRelationTo(VormString& alias, const VormString& domain, const VormString& cls);
  void startAttributes(const VormString& domain, const VormString& cls, VormStatus& status);
  bool nextAttribute(VormString& alias, int& type);
  void startConnectorArguments(const VormString& domain, const VormString& cls, VormStatus& status);
  bool nextConnectorArgument(VormString& className, VormString& name, VormString& alias, int& valueKind);
  // The argument the last nextConnectorArgument gave.
  VormAttribute currentConnectorArgument() const;

  // The names of a path, first to last; any number of them.
  void truncatePath(int from);
  void addPathItem(const VormString& name);
  void setPath(const std::vector<VormString>& names);
  int pathItemCount() const { return static_cast<int>(path_.size()); }
  const std::vector<VormString>& pathItems() const { return path_; }
  // Walks the path items (see the kinds above). On success: a class
  // reached gives its domain name and alias; an attribute reached (only
  // when `attribute` is given) gives an empty domain, the type name
  // ("Boolean", "Number", "Text", "Graphic") and the attribute. `many` is
  // set when the last step was not a to-one relation; `chain` receives the
  // relation steps in walking order.
  bool resolvePath(int kind, VormString& domain, VormString& classOrType, bool& many, RelationPath& chain,
                   VormAttribute* attribute);
  void setContextClass(const VormString& domain, const VormString& cls, VormStatus& status);
  void setSelfClass(const VormString& domain, const VormString& cls, VormStatus& status);

  // Sources in scope at the cursor.
  // A source that is not in the document yet joins the sources in scope
  // (listed last) until it is cleared.
  void setPendingSource(const SourceEntry& entry);
  void clearPendingSource();
  // With `rebuild` the list is read again from the template; always
  // rewinds to the first entry.
  void resetObjects(bool rebuild, VormStatus& status);
  bool nextSource(int& kind, VormString& name, VormString& domain, VormString& classAlias);
  const std::vector<SourceEntry>& sources() const { return sources_; }
  // The source a name stands for: of the sources in scope with that name,
  // the innermost (the last in the list); null when none has it. Every
  // editor binds a source name through this, and so does a path from a
  // source (`resolvePath` from a source).
  const SourceEntry* findSource(const VormString& name) const;
  // Called for each command in scope; 1 when its text does not read.
  virtual int establish(int kind, const VormString& text);
  // Loads the dynamic schemas of the template's OPEN commands.
  void getDynamicSchema(VormStatus& status);
  // The one start-up rule of the DISPLAY, LIMIT and REPEAT editors: the
  // schemas are loaded, and when that fails the editor does not open (its
  // dialog closes as cancelled). The failure is shown first, except a
  // cancelled log-in, which the user knows of. True when it may open.
  bool loadSchemasOnStart();

  // The class of a domain by name (domain and class by name, alias or
  // AKA); the undefined class, the status set and a log line when absent.
  VormClass lookupClass(const VormString& domain, const VormString& cls, VormStatus& status, int line) const;

 private:
  template <class Item>
  struct Cursor {
    const KQ_TCollection<Item>* items = nullptr;
    int index = -1;
    bool atEnd() const { return !items || index < 0 || static_cast<std::uint32_t>(index) >= items->Length(); }
    void start(const KQ_TCollection<Item>& over) {
      items = &over;
      index = over.Length() == 0 ? -1 : 0;
    }
    void clear() {
      items = nullptr;
      index = -1;
    }
  };

  void startRelations(const KQ_TCollection<VormRelation>& (*pick)(const VormClass&), const VormString& domain,
                      const VormString& cls, VormStatus& status);
  bool followPathItem(VormClass& current, const VormString& item, bool& many, RelationPath& chain) const;
  bool findPathAttribute(const VormClass& cls, const VormString& item, VormString& typeName,
                         VormAttribute* attribute) const;
  void collectScope(VormStatus& status);

  Cursor<VormDomainHandle> domains_;
  Cursor<VormClass> classes_;
  Cursor<VormRelation> relations_;
  Cursor<VormAttribute> attributes_;
  Cursor<VormAttribute> arguments_;
  VormClass lastClass_;
  VormAttribute lastArgument_;
  VormClass contextClass_;
  VormClass selfClass_;
  std::vector<VormString> path_;
  std::vector<SourceEntry> sources_;
  size_t sourceIndex_ = 0;
  bool hasPending_ = false;
  SourceEntry pending_;
};

// The path text of an attribute reached from `first` (a source name or
// "Self"): `first`, the alias of each to-one step, the attribute's alias,
// joined by the path separator; is-a steps are not shown. An empty
// `first` starts the text at the first step.
VormString ReferencePathText(const VormString& first, const RelationPath& path, const VormAttribute& attribute);

// Writes the log line of a failed schema look-up.
void LogSchemaFailure(const VormStatus& status, int line);
