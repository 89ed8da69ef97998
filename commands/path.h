// Relation paths of the command language and the checks that keep stored
// forms readable.
//
// A path is a list of relation steps shared between copies. In a stored
// form each step is its letter ("S" is-a to a superclass, "U" unary, "N"
// n-ary), "=" and the relation's name, and the steps are joined by ".".
#pragma once

#include <optional>

#include "base/kq/singlelist.h"
#include "base/vormstring.h"
#include "domains/class.h"
#include "domains/domainhandle.h"
#include "domains/relation.h"

class VormStatus;

using RelationPath = KQ_TSingleList<VormRelation>;

// How a reader finds and checks the steps of a path.
struct PathRules {
  // "S" among all superclasses and "U" among all unary relations (inherited
  // ones included); else among the immediate superclasses and the class's
  // own unary relations.
  bool inherited = false;
  // "N" steps (n-ary relations declared on the class) are allowed.
  bool nary = false;
  // kStatusUnreadableForm text for a step without "=", and
  // kStatusEvaluationFailed text for a letter that is not allowed.
  const char* noEquals = "";
  const char* badLetter = "";
};

// The registered domain of the name; when none is, the lookup's failure
// says so in those words (not that a name was not found).
VormDomainHandle RegisteredDomain(const VormString& name, VormStatus& status);

// Reads the steps of `text` (not empty) from `current`, which moves to the
// end of the path. False with the status of the failure.
bool ReadPathSteps(VormString text, VormClass& current, RelationPath& path, const PathRules& rules, VormStatus& status);

// The head that stored attribute references start with: the source's name,
// the domain, the class and the path from it, each ended by ":"
// ("source:domain:class:steps:").
struct LocatorHead {
  std::optional<VormString> source;
  std::optional<VormClass> startClass;
  std::optional<RelationPath> path;
  VormClass endClass;  // where the path leads
};

// How a reader reads a head: the kStatusUnreadableForm text for a missing
// source, domain, class or path, and the rules of the path's steps.
struct LocatorHeadForm {
  const char* noSource = "";
  const char* noDomain = "";
  const char* noClass = "";
  const char* noPath = "";
  PathRules steps;
};

// Reads the head from the front of `text`, which keeps what follows. The
// head holds what was read up to a failure (the path as far as it was
// read); false with the status of the failure (an unknown domain or class,
// a step that does not read).
bool ReadLocatorHead(VormString& text, const LocatorHeadForm& form, LocatorHead& head, VormStatus& status);

// Appends the steps; a relation of a kind not allowed gives
// kStatusEvaluationFailed `who`, a relation name that would not read back
// kStatusUnwritableValue `who` (names must hold none of ":.=" nor the
// characters of `forbidden`).
bool WritePathSteps(const RelationPath& path, bool nary, VormString& out, VormStatus& status, const char* who,
                    const char* forbidden = "");

// True when the name holds none of the characters of `separators`. Every
// writer of a stored form refuses (kStatusUnwritableValue) a part that fails
// this test: written as it is, the part would be cut at the separator when
// the comment is read again, and the template would hold another command,
// or one that no longer reads, without anybody being told.
bool NameReadsBack(const VormString& name, const char* separators);

// The readable text of the unary steps: each relation's name (or alias)
// and "."; is-a steps are left out. False (kStatusEvaluationFailed `who`) on
// another kind.
bool WritePathText(const RelationPath& path, bool alias, VormString& out, VormStatus& status, const char* who);
