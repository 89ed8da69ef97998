// EditorContext; see editorcontext.h.
#include "edit/context/editorcontext.h"

#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "commands/connector.h"
#include "commands/replicator.h"
#include "commands/stipulator.h"
#include "commands/tableinfotext.h"
#include "document/commentcommands.h"
#include "document/cursorhelpers.h"
#include "domains/domainhandle.h"
#include "edit/context/commandtextstore.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/range.h"
#include "wordops/wordcursor.h"
#include "wordops/worddocuments.h"
#include "wordops/wordhelpers.h"

const char* const kComparisonOperatorNames[11] = {"x", "", "=", "!=", "<", "<=", ">", ">=", "LIKE", "NOT LIKE", "IS"};

namespace {

constexpr const char* kSourceFile = "edit\\Edcontxt";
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
enum class Mark { Open, Display, Repeat, Master, Limit, Link, End, Other };

struct MarkName {
  const char* initials;
  Mark mark;
};

constexpr MarkName kMarkNames[] = {{"OPEN", Mark::Open},     {"DISPLAY", Mark::Display}, {"REPEAT", Mark::Repeat},
                                   {"MASTER", Mark::Master}, {"LIMIT", Mark::Limit},     {"LINK", Mark::Link},
                                   {"ENDDISP", Mark::End},   {"ENDREP", Mark::End},      {"ENDMAST", Mark::End},
                                   {"ENDLIM", Mark::End},    {"ENDLINK", Mark::End}};

Mark MarkOf(const std::string& initials) {
  for (const MarkName& name : kMarkNames)
    if (initials == name.initials) return name.mark;
  return Mark::Other;
}

// One command mark before the cursor; an end mark keeps the kind of its
// start (`start`), so that a region's two marks can be paired.
struct ScopeMark {
  Mark mark;
  Mark start;
  VormString text;
};

// The kind of start mark an end mark closes.
Mark StartOfEnd(const std::string& initials) {
  static const MarkName ends[] = {{"ENDDISP", Mark::Display}, {"ENDREP", Mark::Repeat}, {"ENDMAST", Mark::Master},
                                  {"ENDLIM", Mark::Limit},    {"ENDLINK", Mark::Link}};
  for (const MarkName& end : ends)
    if (initials == end.initials) return end.mark;
  return Mark::Other;
}

// The end of the region that starts at `at`: the first later mark of the
// same kind and text; none when the region is still open at the cursor.
std::optional<size_t> EndOfRegion(const std::vector<ScopeMark>& marks, size_t at) {
  for (size_t i = at + 1; i < marks.size(); ++i)
    if (marks[i].mark == Mark::End && marks[i].start == marks[at].mark && marks[i].text == marks[at].text) return i;
  return std::nullopt;
}

// The start of the region that ends at `at`, searched backwards.
std::optional<size_t> StartOfRegion(const std::vector<ScopeMark>& marks, size_t at) {
  for (size_t i = at; i-- > 0;)
    if (marks[i].mark == marks[at].start && marks[i].text == marks[at].text) return i;
  return std::nullopt;
}

// The MASTER that the REPEAT at `at` belongs to: the first MASTER before
// it with nothing but whole LINK regions between, whose text after its tag
// letter begins with the REPEAT's.
std::optional<size_t> MasterOfRepeat(const std::vector<ScopeMark>& marks, size_t at) {
  const std::string body = marks[at].text.str().substr(marks[at].text.str().empty() ? 0 : 1);
  for (size_t i = at; i-- > 0;) {
    if (marks[i].mark == Mark::Master) {
      const std::string master = marks[i].text.str();
      if (master.size() >= 1 && master.compare(1, body.size(), body) == 0) return i;
      return std::nullopt;
    }
    if (marks[i].mark != Mark::End || marks[i].start != Mark::Link) return std::nullopt;
    const std::optional<size_t> start = StartOfRegion(marks, i);
    if (!start) return std::nullopt;
    i = *start;
  }
  return std::nullopt;
}

// Why the commands around the cursor cannot be bound, in the log.
void ReportContextError(const VormStatus& status) {
  std::cerr << "Error encountered establishing context. " << status.getCodeMessage().str() << ": "
            << status.getText().str() << std::endl;
}

// While a command is changed, the command itself is the last mark before
// the cursor and no source of its own: it is cut from the marks (a
// REPEAT with its MASTER). False, with the error logged, when the cursor
// is on no command that can be changed.
bool CutChangedCommand(std::vector<ScopeMark>& marks) {
  const Mark last = marks.empty() ? Mark::Other : marks.back().mark;
  if (last == Mark::Open || last == Mark::Display || last == Mark::Limit) {
    marks.pop_back();
    return true;
  }
  if (last == Mark::Repeat) {
    if (const std::optional<size_t> master = MasterOfRepeat(marks, marks.size() - 1)) {
      marks.resize(*master);
      return true;
    }
  }
  ReportContextError(VormStatus(kStatusInvalidCommandContext,
                                last == Mark::Repeat ? kMsgRepeatWithoutMaster : kMsgNoCommandToChange));
  return false;
}

// The commands in scope, in document order: OPENs, and the LIMITs and
// MASTERs whose regions are still open (the REPEAT a MASTER stands for).
// The commands inside a region that closed before the cursor are out of
// scope. False, with the error logged, at a DISPLAY not closed at once.
bool CommandsInScope(const std::vector<ScopeMark>& marks, std::vector<std::pair<int, VormString>>& scope) {
  for (size_t i = 0; i < marks.size(); ++i) {
    const ScopeMark& mark = marks[i];
    if (mark.mark == Mark::Display) {
      if (i + 1 >= marks.size() || marks[i + 1].mark != Mark::End || marks[i + 1].start != Mark::Display ||
          !(marks[i + 1].text == mark.text)) {
        ReportContextError(VormStatus(kStatusInvalidCommandContext, kMsgDisplayEndsAnother));
        return false;
      }
      ++i;
      continue;
    }
    if (mark.mark == Mark::Open) scope.emplace_back(kScopeOpen, mark.text);
    const bool region = mark.mark == Mark::Limit || mark.mark == Mark::Master || mark.mark == Mark::Repeat ||
                        mark.mark == Mark::Link;
    if (!region) continue;
    if (const std::optional<size_t> end = EndOfRegion(marks, i)) {
      i = *end;
    } else if (mark.mark == Mark::Limit) {
      scope.emplace_back(kScopeLimit, mark.text);
    } else if (mark.mark == Mark::Master) {
      scope.emplace_back(kScopeRepeat, MasterAsRepeatText(mark.text));
    } else if (mark.mark == Mark::Repeat && !MasterOfRepeat(marks, i)) {
      // A REPEAT without its MASTER (as older templates hold them) is a
      // source of its own; in a section the MASTER stands for it. The
      // generator fills the values inside such a REPEAT from its objects,
      // so the editors offer it as their source rather than refuse the
      // commands inside it.
      scope.emplace_back(kScopeRepeat, mark.text);
    }
  }
  return true;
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
    const SourceEntry* source = findSource(path_[0]);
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
  std::vector<ScopeMark> marks;
  const LONG count = vorm::wordops::CountOrZero([&] { return comments->GetCount(); });
  for (LONG i = 1; i <= count; ++i) {
    Word::CommentPtr comment = comments->Item(i);
    const std::string initials = vorm::wordops::Text(comment->GetInitial()).str();
    marks.push_back({MarkOf(initials), StartOfEnd(initials), vorm::wordops::Text(comment->GetRange()->GetText())});
  }
  if (GetEditorMode() == kEditorModeChanging && !CutChangedCommand(marks)) return;
  std::vector<std::pair<int, VormString>> scope;
  if (!CommandsInScope(marks, scope)) return;
  for (const auto& [kind, text] : scope) establish(kind, text);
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

// The list is in document order, outermost first, so the innermost source
// of a name is its last entry. The generation binds a name to its innermost
// command (its bindings are searched from the top of their stack), so the
// editors must read the same class for it: the first entry would show the
// outer source's schema and write a command that does not fit the object
// the name stands for when it is generated.
const SourceEntry* EditorContext::findSource(const VormString& name) const {
  for (auto entry = sources_.rbegin(); entry != sources_.rend(); ++entry)
    if (entry->name.str() == name.str()) return &*entry;
  return nullptr;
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

bool EditorContext::loadSchemasOnStart() {
  VormStatus status;
  getDynamicSchema(status);
  if (status.isOk()) return true;
  if (status.getCode() != kStatusRemoteReportNotPrepared) status.show();
  return false;
}

void EditorContext::getDynamicSchema(VormStatus& status) {
  status = OkStatus();
  if (!HasWordDocument()) return;
  const bool saved = KeepSelection("getDynamicSchema");
  // The OPENs up to the cursor, and the command a selection starts with: an
  // OPEN further down is in scope of nothing the editor works on.
  const int start = GetSelectionStart();
  VormStatus remembered;
  RememberCommentInRange(remembered, 0, GetSelectionEnd() > start ? start + 1 : start);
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
