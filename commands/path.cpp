#include "commands/path.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/messageids.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "domains/domainhandle.h"

namespace {

// The relation of that name `cls` itself declares: n-ary for "N", unary
// for "U".
bool Declares(const VormClass& cls, const VormString& letter, const VormString& name) {
  VormStatus status;
  if (letter == "N") {
    cls.findOwnNaryRelation(name, status);
  } else {
    cls.findOwnUnaryRelation(name, status);
  }
  return status.isOk();
}

// The steps from `cls` through its base classes, nearest first, to the one
// that declares the relation, and the relation's own step
// ("S=Base.N=name"); "" when no base class declares it.
VormString PathThroughBaseClass(const VormClass& cls, const VormString& letter, const VormString& name) {
  struct Way {
    VormClass cls;
    VormString steps;
  };
  std::vector<Way> ways{{cls, VormString()}};
  std::set<std::string> seen{cls.getName().str()};
  for (std::size_t i = 0; i < ways.size(); ++i) {
    const Way way = ways[i];
    const auto& bases = way.cls.getImmediateSuperclasses();
    for (std::uint32_t b = 0; b < bases.Length(); ++b) {
      const VormClass base = bases.ItemAt(b)->getToClass();
      if (!seen.insert(base.getName().str()).second) continue;
      VormString steps = way.steps;
      steps.append("S=");
      steps.append(base.getName());
      steps.append(".");
      if (Declares(base, letter, name)) {
        steps.append(letter);
        steps.append("=");
        steps.append(name);
        return steps;
      }
      ways.push_back({base, steps});
    }
  }
  return VormString();
}

// A list relation (n-ary) of that name on `cls` or one of its base classes.
bool HasListRelation(const VormClass& cls, const VormString& name) {
  return Declares(cls, "N", name) || !PathThroughBaseClass(cls, "N", name).isEmpty();
}

}  // namespace

bool ReadPathSteps(VormString text, VormClass& current, RelationPath& path, const PathRules& rules,
                   VormStatus& status) {
  while (!text.isEmpty()) {
    VormString step;
    SplitFirst(text, step, '.');
    VormString letter;
    if (!SplitFirst(step, letter, '=')) {
      status = VormStatus(kStatusUnreadableForm, rules.noEquals);
      return false;
    }
    VormRelation relation;
    if (letter == "S") {
      relation = rules.inherited ? current.findSuperclassRelation(step, status)
                                 : current.findImmediateSuperclassRelation(step, status);
    } else if (letter == "U") {
      relation = rules.inherited ? current.findUnaryRelation(step, status) : current.findOwnUnaryRelation(step, status);
    } else if (letter == "N" && rules.nary) {
      relation = current.findOwnNaryRelation(step, status);
    } else {
      status = VormStatus(kStatusEvaluationFailed, rules.badLetter);
      return false;
    }
    if (!status.isOk()) {
      // The lookup's own failure says only that the name was not found. The
      // template's writer learns more: where the relation is, or why it
      // cannot stand here.
      // A relation of a base class is named through that class.
      const VormString through = letter == "S" ? VormString() : PathThroughBaseClass(current, letter, step);
      if (!through.isEmpty()) status = VormStatus(status.getCode(), kMsgRelationOfBaseClass, step, through);
      // A step that must lead to one object names a list relation: the
      // relation is there, and a REPEAT goes through its objects.
      else if (letter == "U" && HasListRelation(current, step))
        status = VormStatus(status.getCode(), kMsgListRelationWhereOneObject, current.getName(), step);
      // Not found at all: said with the class it was looked for in.
      else if (letter != "S") status = VormStatus(status.getCode(), kMsgClassHasNoRelation, current.getName(), step);
      return false;
    }
    path.Append(relation);
    current = relation.getToClass();
  }
  return true;
}

// A stored command naming a domain that is not registered keeps the
// registry's status code but says that a domain of that name is not
// registered: the registry's own text ("%1 was not found.") names no kind
// of thing, and the user reading it at a marker in the template could not
// tell a missing domain from a missing class or attribute.
VormDomainHandle RegisteredDomain(const VormString& name, VormStatus& status) {
  VormDomainHandle domain(name, status);
  if (!status.isOk()) status = VormStatus(status.getCode(), kMsgNoDomainNamed, name);
  return domain;
}

bool ReadLocatorHead(VormString& text, const LocatorHeadForm& form, LocatorHead& head, VormStatus& status) {
  VormString source;
  if (!SplitFirst(text, source, ':')) {
    status = VormStatus(kStatusUnreadableForm, form.noSource);
    return false;
  }
  head.source = source;
  VormString domainName;
  if (!SplitFirst(text, domainName, ':')) {
    status = VormStatus(kStatusUnreadableForm, form.noDomain);
    return false;
  }
  VormDomainHandle domain = RegisteredDomain(domainName, status);
  if (!status.isOk()) return false;
  VormString className;
  if (!SplitFirst(text, className, ':')) {
    status = VormStatus(kStatusUnreadableForm, form.noClass);
    return false;
  }
  head.endClass = VormClass(domain, className, status);
  if (!status.isOk()) return false;
  head.startClass = head.endClass;
  VormString pathText;
  if (!SplitFirst(text, pathText, ':')) {
    status = VormStatus(kStatusUnreadableForm, form.noPath);
    return false;
  }
  head.path = RelationPath();
  return ReadPathSteps(pathText, head.endClass, *head.path, form.steps, status);
}

bool NameReadsBack(const VormString& name, const char* separators) { return !ContainsAnyOf(name, separators); }

bool WritePathSteps(const RelationPath& path, bool nary, VormString& out, VormStatus& status, const char* who,
                    const char* forbidden) {
  std::string separators = std::string(":.=") + forbidden;
  std::uint32_t length = path.Length();
  for (std::uint32_t i = 0; i < length; ++i) {
    const VormRelation& relation = path.ItemAt(i);
    const char* letter = nullptr;
    switch (relation.getKind()) {
      case VormRelation::SuperclassIsA:
        letter = "S";
        break;
      case VormRelation::Unary:
        letter = "U";
        break;
      case VormRelation::Nary:
        if (nary) letter = "N";
        break;
      default:
        break;
    }
    if (letter == nullptr) {
      status = VormStatus(kStatusEvaluationFailed, who);
      return false;
    }
    if (!NameReadsBack(relation.getName(), separators.c_str())) {
      status = VormStatus(kStatusUnwritableValue, who);
      return false;
    }
    if (i > 0) out.append(".");
    out.append(letter);
    out.append("=");
    out.append(relation.getName());
  }
  return true;
}

bool WritePathText(const RelationPath& path, bool alias, VormString& out, VormStatus& status, const char* who) {
  std::uint32_t length = path.Length();
  for (std::uint32_t i = 0; i < length; ++i) {
    const VormRelation& relation = path.ItemAt(i);
    if (relation.getKind() == VormRelation::SuperclassIsA) continue;
    if (relation.getKind() != VormRelation::Unary) {
      status = VormStatus(kStatusEvaluationFailed, who);
      return false;
    }
    out.append(alias ? relation.getAlias() : relation.getName());
    out.append(".");
  }
  return true;
}
