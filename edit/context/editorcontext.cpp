// EditorContext; see editorcontext.h.
#include "edit/context/editorcontext.h"

#include <iostream>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "commands/connector.h"
#include "commands/replicator.h"
#include "commands/stipulator.h"
#include "document/commentcommands.h"
#include "document/cursorhelpers.h"
#include "domains/domainhandle.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/range.h"
#include "wordops/worddocuments.h"
#include "wordops/wordhelpers.h"

const char* const kComparisonOperatorNames[11] = {"x", "", "=", "!=", "<", "<=", ">", ">=", "LIKE", "NOT LIKE", "IS"};

namespace {

constexpr const char* kSourceFile = "edit/Edcontxt";
constexpr const char* kWoaDomain = "WOA";
constexpr const char* kStereotype = "Stereotype";

// The web-page generator asks for OPEN arguments with no document of the
// word processor open (none may be connected at all): then there is no
// selection to keep and no command around the cursor.
bool HasWordDocument() { return !GetActiveDocumentName(false).isEmpty(); }

// Saves the user's selection before a walk of the template's commands;
// false (and a log line) when it could not be saved.
bool KeepSelection(const char* operation) {
  VormStatus saved;
  SaveSelection(saved);
  if (!saved.isOk())
    std::cout << "EditorContext::" << operation << ": saveTextSelection Failed: " << saved.getText().str() << std::endl;
  return saved.isOk();
}

void GiveSelectionBack(bool saved) {
  if (!saved) return;
  VormStatus restored;
  RestoreSavedSelection(restored);
}

const KQ_TCollection<VormRelation>& UnaryOf(const VormClass& c) { return c.getUnaryRelations(); }
const KQ_TCollection<VormRelation>& NaryOf(const VormClass& c) { return c.getNaryRelations(); }
const KQ_TCollection<VormRelation>& SubclassesOf(const VormClass& c) { return c.getAllSubclasses(); }

const char* TypeName(int type) {
  switch (type) {
    case VormValue::Boolean:
      return "Boolean";
    case VormValue::Number:
      return "Number";
    case VormValue::String:
      return "Text";
    case VormValue::Graphic:
      return "Graphic";
    default:
      return nullptr;
  }
}

bool HasNaryRelations(const VormClass& cls) { return cls.getNaryRelations().Length() > 0; }

// The keyword in a comment's initials tells the command's kind.
enum class Mark { Open, Repeat, EndRepeat, Limit, EndLimit, Other };

Mark MarkOf(const std::string& initials) {
  if (initials == "OPEN") return Mark::Open;
  if (initials == "REPEAT") return Mark::Repeat;
  if (initials == "ENDREP") return Mark::EndRepeat;
  if (initials == "LIMIT") return Mark::Limit;
  if (initials == "ENDLIM") return Mark::EndLimit;
  return Mark::Other;
}

}  // namespace

void LogSchemaFailure(const VormStatus& status, int line) {
  std::cout << "Unsuccessful schema status: " << status.getText().str() << " file: " << kSourceFile
            << " , line: " << line << std::endl;
}

VormString ReferencePathText(const VormString& first, const RelationPath& path, const VormAttribute& attribute) {
  const VormString separator = LoadResourceString(kResPathSeparator);
  VormString text = first;
  auto add = [&](const VormString& name) {
    if (!text.isEmpty()) text.append(separator);
    text.append(name);
  };
  for (std::uint32_t s = 0; s < path.Length(); ++s)
    if (path.ItemAt(s).getKind() == VormRelation::Unary) add(path.ItemAt(s).getAlias());
  add(attribute.getAlias());
  return text;
}

EditorContext::EditorContext() = default;
EditorContext::~EditorContext() = default;

VormClass EditorContext::lookupClass(const VormString& domain, const VormString& cls, VormStatus& status,
                                     int line) const {
  VormDomainHandle handle(domain, status);
  if (!status.isOk()) {
    LogSchemaFailure(status, line);
    return VormClass();
  }
  VormClass found(handle, cls, status);
  if (!status.isOk()) {
    LogSchemaFailure(status, line);
    return VormClass();
  }
  return found;
}

void EditorContext::startDomains() { domains_.start(GetDomainRegistry().getMainList()); }

bool EditorContext::nextDomain(VormString& name) {
  if (domains_.atEnd()) return false;
  name = (*domains_.items)[static_cast<std::uint32_t>(domains_.index++)].getName();
  return true;
}

void EditorContext::startClasses(const VormString& domain, VormStatus& status) {
  classes_.clear();
  VormDomainHandle handle(domain, status);
  if (!status.isOk()) {
    LogSchemaFailure(status, __LINE__);
    return;
  }
  classes_.start(handle.getClasses());
}

bool EditorContext::nextClass(VormString& alias) {
  if (classes_.atEnd()) return false;
  lastClass_ = (*classes_.items)[static_cast<std::uint32_t>(classes_.index++)];
  alias = lastClass_.getAlias();
  return true;
}

VormClass EditorContext::currentClass() const { return lastClass_; }

void EditorContext::startRelations(const KQ_TCollection<VormRelation>& (*pick)(const VormClass&),
                                   const VormString& domain, const VormString& cls, VormStatus& status) {
  relations_.clear();
  VormClass found = lookupClass(domain, cls, status, __LINE__);
  if (status.isOk()) relations_.start(pick(found));
}

void EditorContext::startUnaryRelations(const VormString& domain, const VormString& cls, VormStatus& status) {
  startRelations(UnaryOf, domain, cls, status);
}

void EditorContext::startNaryRelations(const VormString& domain, const VormString& cls, VormStatus& status) {
  startRelations(NaryOf, domain, cls, status);
}

void EditorContext::startSubclasses(const VormString& domain, const VormString& cls, VormStatus& status) {
  startRelations(SubclassesOf, domain, cls, status);
}

bool EditorContext::nextRelation(VormString& alias, bool manyOnly) {
  while (!relations_.atEnd()) {
    const VormRelation& relation = (*relations_.items)[static_cast<std::uint32_t>(relations_.index++)];
    if (manyOnly && !HasNaryRelations(relation.getToClass())) continue;
    alias = relation.getAlias();
    return true;
  }
  return false;
}

bool EditorContext::nextRelationTo(VormString& alias, const VormString& domain, const VormString& cls) {
  VormClass target;
  const bool filtered = !domain.isEmpty() && !cls.isEmpty();
  if (filtered) {
    VormStatus status;
    target = lookupClass(domain, cls, status, __LINE__);
    if (!status.isOk()) return false;
  }
  while (!relations_.atEnd()) {
    const VormRelation& relation = (*relations_.items)[static_cast<std::uint32_t>(relations_.index++)];
    const VormClass to = relation.getToClass();
    if (filtered && !target.isKindOf(to) && to.getDomain().getName().str() == domain.str()) continue;
    alias = relation.getAlias();
    return true;
  }
  return false;
}

void EditorContext::startAttributes(const VormString& domain, const VormString& cls, VormStatus& status) {
  attributes_.clear();
  VormClass found = lookupClass(domain, cls, status, __LINE__);
  if (status.isOk()) attributes_.start(found.getAttributes());
}

bool EditorContext::nextAttribute(VormString& alias, int& type) {
  if (attributes_.atEnd()) return false;
  const VormAttribute& attribute = (*attributes_.items)[static_cast<std::uint32_t>(attributes_.index++)];
  alias = attribute.getAlias();
  type = attribute.getType();
  return true;
}

void EditorContext::startConnectorArguments(const VormString& domain, const VormString& cls, VormStatus& status) {
  arguments_.clear();
  VormClass found = lookupClass(domain, cls, status, __LINE__);
  if (status.isOk()) arguments_.start(found.getConnectorArguments());
}

bool EditorContext::nextConnectorArgument(VormString& className, VormString& name, VormString& alias,
                                          int& valueKind) {
  if (arguments_.atEnd()) return false;
  lastArgument_ = (*arguments_.items)[static_cast<std::uint32_t>(arguments_.index++)];
  className = lastArgument_.getClass().getName();
  name = lastArgument_.getName();
  alias = lastArgument_.getAlias();
  valueKind = lastArgument_.getValueKind();
  return true;
}

VormAttribute EditorContext::currentConnectorArgument() const { return lastArgument_; }

void EditorContext::truncatePath(int from) {
  if (from >= 0 && static_cast<size_t>(from) < path_.size()) path_.resize(static_cast<size_t>(from));
}

void EditorContext::addPathItem(const VormString& name) { path_.push_back(name); }

void EditorContext::setPath(const std::vector<VormString>& names) { path_ = names; }

void EditorContext::setContextClass(const VormString& domain, const VormString& cls, VormStatus& status) {
  status = OkStatus();
  contextClass_ = domain.isEmpty() || cls.isEmpty() ? VormClass() : lookupClass(domain, cls, status, __LINE__);
}

void EditorContext::setSelfClass(const VormString& domain, const VormString& cls, VormStatus& status) {
  status = OkStatus();
  selfClass_ = domain.isEmpty() || cls.isEmpty() ? VormClass() : lookupClass(domain, cls, status, __LINE__);
}

bool EditorContext::followPathItem(VormClass& current, const VormString& item, bool& many,
                                   RelationPath& chain) const {
  using Pick = const KQ_TCollection<VormRelation>& (*)(const VormClass&);
  const Pick picks[] = {UnaryOf, NaryOf, SubclassesOf};
  for (int p = 0; p < 3; ++p) {
    const KQ_TCollection<VormRelation>& relations = picks[p](current);
    for (std::uint32_t i = 0; i < relations.Length(); ++i) {
      const VormRelation& relation = relations[i];
      if (relation.getAlias().str() != item.str()) continue;
      if (p < 2) {
        // Inherited relations are reached through the is-a steps first.
        KQ_TSingleList<VormRelation> up = current.getInheritanceChain(relation.getFromClass());
        for (std::uint32_t s = 0; s < up.Length(); ++s) chain.Append(up.ItemAt(s));
      }
      chain.Append(relation);
      many = p != 0;
      current = relation.getToClass();
      return true;
    }
  }
  return false;
}

bool EditorContext::findPathAttribute(const VormClass& cls, const VormString& item, VormString& typeName,
                                      VormAttribute* attribute) const {
  const KQ_TCollection<VormAttribute>& attributes = cls.getAttributes();
  for (std::uint32_t i = 0; i < attributes.Length(); ++i) {
    if (attributes[i].getAlias().str() != item.str()) continue;
    const char* name = TypeName(attributes[i].getType());
    if (!name) return false;
    typeName = name;
    if (attribute) *attribute = attributes[i];
    return true;
  }
  return false;
}

bool EditorContext::resolvePath(int kind, VormString& domain, VormString& classOrType, bool& many,
                                RelationPath& chain, VormAttribute* attribute) {
  many = false;
  chain.Clear();
  VormClass current;
  size_t first = 0;
  if (kind == kPathFromSource) {
    if (path_.empty()) return false;
    const SourceEntry* source = nullptr;
    for (const SourceEntry& entry : sources_)
      if (entry.name.str() == path_[0].str()) {
        source = &entry;
        break;
      }
    if (!source) return false;
    VormStatus status;
    current = lookupClass(source->domain, source->classAlias, status, __LINE__);
    if (!status.isOk()) return false;
    first = 1;
  } else {
    current = kind == kPathFromSelf ? selfClass_ : contextClass_;
  }
  for (size_t i = first; i < path_.size(); ++i) {
    const bool last = i + 1 == path_.size();
    const VormClass before = current;
    const bool stepped = followPathItem(current, path_[i], many, chain);
    // On the modelling domain "Stereotype" names the attribute, not the relation.
    if (stepped && last && attribute && kind != kPathFromSource && path_[i].str() == kStereotype &&
        before.getDomain().getName().str() == kWoaDomain) {
      RelationPath kept = chain;
      chain.Clear();
      if (findPathAttribute(before, path_[i], classOrType, attribute)) {
        domain = VormString();
        many = false;
        return true;
      }
      chain = kept;
    }
    if (stepped) continue;
    if (!last) return false;
    if (!attribute || !findPathAttribute(current, path_[i], classOrType, attribute)) return false;
    domain = VormString();
    many = false;
    return true;
  }
  if (current.isNull() || current == VormClass::undefinedClass()) return false;
  domain = current.getDomain().getName();
  classOrType = current.getAlias();
  return true;
}

void EditorContext::setPendingSource(const SourceEntry& entry) {
  pending_ = entry;
  hasPending_ = true;
}

void EditorContext::clearPendingSource() {
  pending_ = SourceEntry{};
  hasPending_ = false;
}

int EditorContext::establish(int kind, const VormString& text) {
  VormStatus status;
  VormString name, domain, alias;
  VormClass cls;
  switch (kind) {
    case kScopeOpen: {
      Connector open(status, text);
      if (!status.isOk()) return 1;
      name = open.getName();
      cls = open.getClass();
      break;
    }
    case kScopeRepeat: {
      Replicator repeat(status, text);
      if (!status.isOk()) return 1;
      name = repeat.getName();
      cls = repeat.getClass();
      break;
    }
    case kScopeLimit: {
      Stipulator limit(status, text);
      if (!status.isOk()) return 1;
      // OMIT and OTHERWISE name nothing.
      if (limit.isOmit() || limit.isOtherwise()) return 0;
      name = limit.getName();
      cls = limit.Source::getClass();
      break;
    }
    default:
      return 0;
  }
  if (cls.isNull() || cls == VormClass::undefinedClass()) return 0;
  sources_.push_back(SourceEntry{kind == kScopeRepeat ? 1 : 0, name, cls.getDomain().getName(), cls.getAlias()});
  return 0;
}

void EditorContext::collectScope(VormStatus& status) {
  RememberCommentsBeforeCursor();
  Word::CommentsPtr comments = RememberedComments();
  if (!comments) return;
  // Commands inside a region that closed before the cursor are out of
  // scope: each open region remembers where its sources began.
  struct Region {
    Mark kind;
    size_t firstSource;
  };
  std::vector<Region> open;
  struct Found {
    int kind;
    VormString text;
  };
  std::vector<Found> found;
  const LONG count = vorm::wordops::CountOrZero([&] { return comments->GetCount(); });
  for (LONG i = 1; i <= count; ++i) {
    Word::CommentPtr comment = comments->Item(i);
    const Mark mark = MarkOf(vorm::wordops::Text(comment->GetInitial()).str());
    const VormString text = vorm::wordops::Text(comment->GetRange()->GetText());
    switch (mark) {
      case Mark::Open:
        found.push_back({kScopeOpen, text});
        break;
      case Mark::Repeat:
      case Mark::Limit:
        open.push_back({mark, found.size()});
        found.push_back({mark == Mark::Repeat ? kScopeRepeat : kScopeLimit, text});
        break;
      case Mark::EndRepeat:
      case Mark::EndLimit: {
        const Mark start = mark == Mark::EndRepeat ? Mark::Repeat : Mark::Limit;
        for (size_t r = open.size(); r-- > 0;)
          if (open[r].kind == start) {
            found.resize(open[r].firstSource);
            open.resize(r);
            break;
          }
        break;
      }
      case Mark::Other:
        break;
    }
  }
  for (const Found& f : found) establish(f.kind, f.text);
  (void)status;
}

void EditorContext::resetObjects(bool rebuild, VormStatus& status) {
  status = OkStatus();
  if (rebuild) {
    sources_.clear();
    if (HasWordDocument()) {
      const bool saved = KeepSelection("resetObjects");
      collectScope(status);
      GiveSelectionBack(saved);
    }
    if (hasPending_) sources_.push_back(pending_);
  }
  sourceIndex_ = 0;
}

bool EditorContext::nextSource(int& kind, VormString& name, VormString& domain, VormString& classAlias) {
  if (sourceIndex_ >= sources_.size()) return false;
  const SourceEntry& entry = sources_[sourceIndex_++];
  kind = entry.kind;
  name = entry.name;
  domain = entry.domain;
  classAlias = entry.classAlias;
  return true;
}

void EditorContext::getDynamicSchema(VormStatus& status) {
  status = OkStatus();
  if (!HasWordDocument()) return;
  const bool saved = KeepSelection("getDynamicSchema");
  RememberAllComments();
  Word::CommentsPtr comments = RememberedComments();
  const LONG count = comments ? vorm::wordops::CountOrZero([&] { return comments->GetCount(); }) : 0;
  for (LONG i = 1; i <= count && status.isOk(); ++i) {
    Word::CommentPtr comment = comments->Item(i);
    if (MarkOf(vorm::wordops::Text(comment->GetInitial()).str()) != Mark::Open) continue;
    VormStatus parsed;
    Connector open(parsed, vorm::wordops::Text(comment->GetRange()->GetText()));
    // Only domains served outside have a schema that depends on the arguments.
    const VormDomainHandle domain = open.getClass().getDomain();
    if (!parsed.isOk() || !(domain.isExternal() || domain.isKdviDomain() || domain.isDaskinDomain())) continue;
    open.resolveArguments(status);
    if (status.getCode() == kStatusNotImplemented) status = OkStatus();
  }
  GiveSelectionBack(saved);
}
