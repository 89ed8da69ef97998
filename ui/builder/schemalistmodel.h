// The content of the command builder's schema list: the part of the loaded
// schema that fits the command selected in the tree. With no usable source,
// every class of every domain that an OPEN can open (one per domain first,
// then the rest domain by domain); otherwise the attributes, single-valued
// relations and many-valued relations of the class the source reaches,
// possibly after the user stepped along single-valued relations (a "Go back
// to" entry steps back). Each entry's kind tells the command it suggests:
// a class an OPEN, an attribute a DISPLAY, a many-valued relation a REPEAT.
//
// Names compare exactly. Resolving a path fails with a message shown to the
// user when a name matches nothing (never a command on a wrong path).
#pragma once

#include <memory>
#include <vector>

#include "base/kq/singlelist.h"
#include "base/vormstring.h"
#include "domains/attribute.h"
#include "domains/class.h"
#include "domains/relation.h"

namespace vorm::builder {

enum SchemaEntryKind {
  kEntryClass = 0,
  kEntryAttribute = 1,
  kEntryManyRelation = 3,
  kEntrySingleRelation = 11,
  kEntryGoBack = 12,
};

struct SchemaListEntry {
  VormString classAlias;
  VormString domainAlias;
  VormString text;
  int kind = kEntryClass;
};

class SchemaListModel {
 public:
  // Lists what fits the class reached from `start` along `path` (relation
  // aliases); the undefined class lists every openable class. Rewinds the
  // cursor. True.
  bool fill(const VormClass& start, const std::vector<VormString>& path);
  // The entry at the cursor, moving on; null at the end.
  const SchemaListEntry* next();
  const std::vector<std::unique_ptr<SchemaListEntry>>& entries() const { return entries_; }

  // Follows the path and finds the attribute of that alias: the attribute
  // and the relations walked (inheritance steps included). False after
  // showing message 55210 (a path name matches no single-valued relation)
  // or 40036 (no such attribute).
  bool resolveAttribute(const VormClass& start, const VormString& name, const std::vector<VormString>& path,
                        VormAttribute& attribute, KQ_TSingleList<VormRelation>& chain);
  // Follows all but the last name, then finds the last as a many-valued
  // relation: its target class and the relations walked. False after
  // showing 55210 or 40037.
  bool resolveRelation(const VormClass& start, const std::vector<VormString>& path, VormClass& target,
                       KQ_TSingleList<VormRelation>& chain);

 private:
  void add(const VormString& text, int kind, const VormString& domainAlias = VormString(),
           const VormString& classAlias = VormString());
  void addMembers(const VormClass& cls);
  void addOpenableClasses();
  bool walk(VormClass& current, const std::vector<VormString>& names, size_t count,
            KQ_TSingleList<VormRelation>& chain);

  std::vector<std::unique_ptr<SchemaListEntry>> entries_;
  size_t cursor_ = 0;
};

}  // namespace vorm::builder
