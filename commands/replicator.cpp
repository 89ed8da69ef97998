/*
 * Reads, writes and evaluates the REPEAT command, which runs over the objects related to a bound
 * object. The reading constructor cuts the stored text field by field, and writeImage puts the
 * fields back in the same order, so a change to one needs the matching change in the other.
 * Evaluation starts at the object bound to the source name, follows the path to its closing n-ary
 * step, fetches the related objects, and then narrows and sorts them. ParseReplicatorText works on
 * the stored text alone and makes a readable line without looking up a domain or class.
 */
#include "commands/replicator.h"

#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "commands/path.h"
#include "domains/domainhandle.h"
#include "commands/relationshipfilter.h"
#include "commands/tableinfotext.h"

namespace {

// Text that does not begin with "Q", empty text included, counts as "R".
char RepeatKind(const VormString& text) { return (!text.isEmpty() && text.c_str()[0] == 'Q') ? 'Q' : 'R'; }

// Parts after the path must not hold what the reader cuts at.
bool TailReadsBack(const VormString& part) { return part.indexOf('|') < 0 && part.indexOf(kTableInfoLeadIn) < 0; }

bool StartsWith(const VormString& text, char c) { return !text.isEmpty() && text.c_str()[0] == c; }

}  // namespace

// Condition and keys are copied, so the caller keeps its own; null leaves that part out. `chained`
// sets only the mark, while the chained REPEAT itself comes from setNext.
Replicator::Replicator(const VormString& name, bool kindQ, const VormClass& cls, const VormString& sourceName,
                       const VormClass& startClass, const RelationPath& path, bool chained, const Predicate* condition,
                       const KeyList* keys, int domainMark)
    : Source(kindQ ? 'Q' : 'R', name, cls),
      sourceName_(sourceName),
      startClass_(startClass),
      path_(path),
      condition_(condition != nullptr ? std::make_unique<GeneralPredicate>(*condition) : nullptr),
      domainMark_(domainMark),
      kindQ_(kindQ),
      chained_(chained) {
  if (keys != nullptr) keys_ = *keys;
}

// Makes a copy for the reader to use up, so the caller's text stays whole. The extra int only
// tells the two constructors apart.
Replicator::Replicator(VormStatus& status, const VormString& text) : Replicator(status, VormString(text), 0) {}

// Reads from the front of `body`. After the Source header come an optional "^count:", the source
// name, the domain with an optional "^", the class and the path, each closed by ":". Then follow
// condition, keys and table information, and after "|" the chained REPEAT. The first failure ends
// the reading and leaves the later parts unset.
Replicator::Replicator(VormStatus& status, VormString body, int) : Source(status, RepeatKind(body), body) {
  if (!status.isOk()) return;
  kindQ_ = kind_ == 'Q';
  VormString field;
  if (!SplitFirst(body, field, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Replicator/A");
    return;
  }
  if (StartsWith(field, '^')) {
    // With the "^" gone at most seven digits remain, so the sum below reaches 9999999 at most and
    // cannot overflow an int.
    field.removeLeading(1);
    // The count is a short number; a longer text is no stored form of ours.
    if (field.length() > 7) {
      status = VormStatus(kStatusUnreadableForm, "Replicator/A");
      return;
    }
    int count = 0;
    for (char c : field.str()) {
      // Digits count up to the first other character: "12" gives 1 and then 1 * 10 + 2 = 12, and
      // an empty field gives 0.
      if (c < '0' || c > '9') break;
      count = count * 10 + (c - '0');
    }
    count_ = count;
    // The count came before the source name, so the next field is read in its place.
    if (!SplitFirst(body, field, ':')) {
      status = VormStatus(kStatusUnreadableForm, "Replicator/A1");
      return;
    }
  }
  sourceName_ = field;
  VormString domainName;
  if (!SplitFirst(body, domainName, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Replicator/B1");
    return;
  }
  if (StartsWith(domainName, '^')) {
    domainMark_ = 1;
    domainName.removeLeading(1);
  }
  VormDomainHandle domain = RegisteredDomain(domainName, status);
  if (!status.isOk()) return;
  VormString className;
  if (!SplitFirst(body, className, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Replicator/B2");
    return;
  }
  VormClass current(domain, className, status);
  if (!status.isOk()) return;
  startClass_ = current;
  VormString pathText;
  if (!SplitFirst(body, pathText, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Replicator/C");
    return;
  }
  // A REPEAT needs at least one step; writeImage refuses an empty path for the same reason.
  if (pathText.isEmpty()) {
    status = VormStatus(kStatusUnreadableForm, "Replicator/D");
    return;
  }
  path_ = RelationPath();
  PathRules rules{false, true, "Replicator/D", "Replicator"};
  if (!ReadPathSteps(pathText, current, *path_, rules, status)) return;

  VormString rest;
  // The tail is cut at "|" first, so that the condition and key readers see only this REPEAT's
  // text and `body` keeps the chained one.
  chained_ = SplitFirst(body, rest, '|');
  int table = rest.indexOf(kTableInfoLeadIn);
  if (table >= 0) {
    // Table information is kept as text, and writeImage appends it unchanged. It must leave `rest`
    // before the condition and keys are read.
    tableInfo_.assignFrom(rest, table);
    rest.truncateAt(table);
  }
  if (!rest.isEmpty()) {
    // A ":" right after the path's own ":" means that there are keys but no condition.
    if (StartsWith(rest, ':')) {
      rest.removeLeading(1);
    } else {
      condition_ = std::make_unique<GeneralPredicate>(status, rest);
      if (!status.isOk()) return;
    }
  }
  if (!rest.isEmpty()) {
    keys_ = KeyList(status, rest);
    if (!status.isOk()) return;
  }
  if (chained_ && !body.isEmpty()) {
    // The chained part is stored without its first two characters, so "R:" is put back before it
    // is read. Its own "|" is handled by the same constructor in turn, and a failure there ends up
    // in this status.
    VormString chain("R:");
    chain.append(body);
    next_ = std::make_unique<Replicator>(status, chain);
  }
}

// The condition and the chained REPEAT are copied in depth, so changing the copy leaves the
// original alone.
Replicator::Replicator(const Replicator& other)
    : Source(other),
      tableInfo_(other.tableInfo_),
      sourceName_(other.sourceName_),
      startClass_(other.startClass_),
      path_(other.path_),
      condition_(other.condition_ ? std::make_unique<GeneralPredicate>(*other.condition_) : nullptr),
      keys_(other.keys_),
      domainMark_(other.domainMark_),
      kindQ_(other.kindQ_),
      chained_(other.chained_),
      next_(other.next_ ? std::make_unique<Replicator>(*other.next_) : nullptr),
      count_(other.count_) {}

Replicator& Replicator::operator=(const Replicator& other) {
  if (this == &other) return *this;
  // The full copy comes first because `other` may be part of this object's own chain, which the
  // assignment to next_ destroys.
  Replicator copy(other);
  Source::operator=(copy);
  tableInfo_ = copy.tableInfo_;
  sourceName_ = copy.sourceName_;
  startClass_ = copy.startClass_;
  path_ = copy.path_;
  condition_ = std::move(copy.condition_);
  keys_ = copy.keys_;
  domainMark_ = copy.domainMark_;
  kindQ_ = copy.kindQ_;
  chained_ = copy.chained_;
  next_ = std::move(copy.next_);
  count_ = copy.count_;
  return *this;
}

Replicator::~Replicator() = default;

// Condition and keys are optional. An empty path passes here, so writeImage and evaluate test for
// it themselves.
bool Replicator::isValid() const { return Source::isValid() && sourceName_ && startClass_ && path_; }

void Replicator::setSource(const VormString& sourceName, const VormClass& startClass) {
  sourceName_ = sourceName;
  startClass_ = startClass;
}

void Replicator::setCondition(const Predicate* condition) {
  condition_ = condition != nullptr ? std::make_unique<GeneralPredicate>(*condition) : nullptr;
}

void Replicator::setKeys(const KeyList* keys) {
  if (keys != nullptr)
    keys_ = *keys;
  else
    keys_.reset();
}

void Replicator::setKindQ(bool kindQ) {
  kindQ_ = kindQ;
  // The kind is held twice, here and in Source, and both must change together.
  kind_ = kindQ ? 'Q' : 'R';
}

void Replicator::setNext(const Replicator& next) {
  if (next_)
    *next_ = next;
  else
    next_ = std::make_unique<Replicator>(next);
  // Without the mark writeChainImage would leave the chained REPEAT out.
  chained_ = true;
}

bool Replicator::operator==(const Replicator& other) const {
  return Source::operator==(other) && chained_ == other.chained_;
}

// Writes this REPEAT without its chain. On failure the text written so far can come back, so the
// status must be tested before the image is used. Count 3, source "p", a marked domain "D" and
// class "C" give "^3:p:^D:C:" after the header.
VormString Replicator::writeImage(VormStatus& status) const {
  if (!isValid()) {
    status = VormStatus(kStatusInvalidCommandPart, "Replicator");
    return VormString();
  }
  VormString image = writeHeader(status);
  if (!status.isOk()) return image;
  VormString domain = startClass_->getDomain().getName();
  VormString cls = startClass_->getName();
  // A source name or domain beginning with "^" would read as a count or a
  // domain mark.
  if (!NameReadsBack(*sourceName_, ":") || !NameReadsBack(domain, ":") || !NameReadsBack(cls, ":") ||
      StartsWith(*sourceName_, '^') || StartsWith(domain, '^')) {
    status = VormStatus(kStatusUnwritableValue, "Replicator");
    return image;
  }
  // A count of zero or less is left out.
  if (count_ > 0) {
    VormString count = IntToString(count_);
    // Keeps to the reader's limit: 9999999 is written, 10000000 has eight digits and is refused.
    if (count.length() > 7) {
      status = VormStatus(kStatusUnwritableValue, "Replicator");
      return image;
    }
    image.append("^");
    image.append(count);
    image.append(":");
  }
  image.append(*sourceName_);
  image.append(":");
  if (domainMark_) image.append("^");
  image.append(domain);
  image.append(":");
  image.append(cls);
  image.append(":");
  if (path_->IsEmpty()) {
    status = VormStatus(kStatusUnwritableValue, "Replicator");
    return image;
  }
  if (!WritePathSteps(*path_, true, image, status, "Replicator")) return image;
  image.append(":");
  if (condition_) {
    VormString condition = condition_->writeImage(status);
    image.append(condition);
    if (!status.isOk()) return image;
    // The reader cuts at "|" and at the table lead-in before it looks at the condition, so a
    // condition holding either would be torn apart.
    if (!TailReadsBack(condition)) {
      status = VormStatus(kStatusUnwritableValue, "Replicator");
      return image;
    }
  }
  if (keys_) {
    VormString keys = keys_->writeImage(status);
    // Written even when there is no condition; the two ":" in a row then tell the reader that keys
    // follow.
    image.append(":");
    image.append(keys);
    if (!status.isOk()) return image;
    if (!TailReadsBack(keys)) {
      status = VormStatus(kStatusUnwritableValue, "Replicator");
      return image;
    }
  }
  image.append(tableInfo_);
  status = OkStatus();
  return image;
}

VormString Replicator::writeChainImage(VormStatus& status) const {
  VormString image = writeImage(status);
  if (!status.isOk() || !chained_) return image;
  // A chain mark read without a chained REPEAT is kept as it was read.
  if (!next_) {
    image.append("|");
    return image;
  }
  VormString chained = next_->writeImage(status);
  if (!status.isOk()) return image;
  // Drops the kind letter and its ":", which the reader puts back as "R:".
  chained.removeLeading(2);
  image.append("|");
  image.append(chained);
  status = OkStatus();
  return image;
}

// Gives the related objects that fit the REPEAT's class and condition, sorted when `sort` is set
// and there are keys. An empty set with a good status is a normal result, so callers must tell it
// from failure by the status.
VormObjectSet Replicator::evaluate(VormStatus& status, const BindingStack& bindings, bool sort) const {
  VormObjectSet result;
  if (!isValid()) {
    status = VormStatus(kStatusInvalidCommandPart, "Replicator");
    return result;
  }
  VormObject current;
  if (!FindBoundObject(bindings, *sourceName_, *startClass_, current, status)) return result;
  if (path_->IsEmpty()) {
    status = VormStatus(kStatusInvalidCommandPart, "Replicator: ", LoadResourceString(kMsgNoRelationPath));
    return result;
  }
  status = OkStatus();
  const VormRelation* nary = nullptr;
  std::uint32_t length = path_->Length();
  for (std::uint32_t i = 0; i < length; ++i) {
    const VormRelation& step = path_->ItemAt(i);
    // The n-ary step must be the last: unary then n-ary passes, but any step after the n-ary one
    // fails, even a superclass step.
    if (nary != nullptr) {
      status = VormStatus(kStatusEvaluationFailed, "Replicator: ", LoadResourceString(kMsgNStepNotLast));
      return result;
    }
    switch (step.getKind()) {
      case VormRelation::SuperclassIsA:
        // The object stays the same; only the class under which it is seen changes.
        break;
      case VormRelation::Unary:
        current = current.getUnaryRelatedObject(step, status);
        if (!status.isOk()) return result;
        // Stops here so that the next step is not asked of an undefined object.
        if (current.isUndefined()) {
          status = VormStatus(kStatusNotAvailable, kMsgPathLeadsNowhere);
          return result;
        }
        break;
      case VormRelation::Nary:
        nary = &step;
        break;
      default:
        status = VormStatus(kStatusEvaluationFailed, "Replicator");
        return result;
    }
  }
  if (nary == nullptr) {
    // A path that reaches no n-ary relation yields no set of objects.
    status = VormStatus(kStatusEvaluationFailed, "Replicator: ", LoadResourceString(kMsgNStepNotLast));
    return result;
  }
  VormClass repeatClass = getClass();
  VormString filterText;
  // Tells what the filter made of the condition. It stays Undecided for domains that take no
  // artifact filter.
  int outcome = Undecided;
  if (repeatClass.getDomain().isKdviDomain()) {
    // The false argument makes the smart pointer take over the reference it is given without
    // adding one, and release it at the end of this block.
    IArtifactPtr artifact(current.getKdviArtifact(), false);
    IArtifactFilterPtr filter;
    if (artifact) CreateRelationshipFilter(artifact, nary->getName(), filter);
    // Without an artifact or its relationship there is nothing to filter:
    // the REPEAT cannot be evaluated. It fails here with a status, which the
    // generator reports at this REPEAT, rather than at the filter's first
    // call with a raised null pointer that would end the whole request.
    if (!filter) {
      status = VormStatus(kStatusNotAvailable, "Replicator: ", FormatResourceString(kMsgNotFound, nary->getName()));
      return result;
    }
    if (condition_) condition_->addToArtifactFilter(status, bindings, outcome, filter);
    if (status.isOk()) {
      // The relation may lead to a broader class than the REPEAT names, so a class test is added
      // in a group of its own.
      if (!(nary->getToClass().getName() == repeatClass.getName())) {
        IArtifactFilterPtr group = filter->AddGroup(0);
        group->AddCondition(_bstr_t(""), FilterIsClass, _variant_t(repeatClass.getName().c_str()));
      }
      // The text is taken within this statement because GetExpression's result lives only until
      // its end.
      filterText = VormString(static_cast<const char*>(filter->GetExpression()));
    } else if (status.getCode() == kStatusInvalidCommandPart || status.getCode() == kStatusNotImplemented) {
      // No filter form: the selection below applies the condition.
      status = OkStatus();
      // Any outcome from the failed attempt is dropped, or AlwaysFalse could end the evaluation
      // below.
      outcome = Undecided;
    } else {
      return result;
    }
  }
  // No object can meet the condition, so the empty set is returned without a fetch.
  if (outcome == AlwaysFalse) return result;
  current.getNaryRelatedObjects(result, *nary, status, filterText, VormString());
  if (!status.isOk()) {
    // A failed fetch may have left some objects; they are removed so that a failure carries no
    // partial set.
    result.Clear();
    return result;
  }
  // Nothing related is an empty set with a good status, for the report and
  // the web page alike: both generators read an empty set and the code for
  // "nothing related" the same way, so one command model serves both, and
  // a failure code here would only be taken for an error that is none.
  if (result.IsEmpty()) {
    status = OkStatus();
    return result;
  }
  // Keeps the objects whose own class is the REPEAT's class or derived from it. This also covers
  // domains for which no filter was built.
  if (nary->getToClass() != repeatClass) {
    VormObjectSet kept;
    for (std::uint32_t i = 0; i < result.Length(); ++i) {
      VormClass cls = result.ItemAt(i)->getClass(status);
      if (!status.isOk()) return VormObjectSet();
      if (cls.isKindOf(repeatClass)) kept.Append(*result.ItemAt(i));
    }
    result.assign(kept);
  }
  if (condition_ && outcome != AlwaysFalse)
    result = condition_->select(status, result, bindings);
  else
    status = OkStatus();
  if (!status.isOk()) return result;
  // Runs last, so only the objects that are kept get sorted; a failure to sort shows in the
  // status.
  if (keys_ && sort) keys_->sort(result, status);
  return result;
}

// Builds a line for display from the stored text. "R:r:D:C:p:D:B:U=a.N=b:" gives the name "r", the
// class "C" and the path "p.a.b". On failure it returns the text at hand with a bad status, and
// that text is no description.
VormString ParseReplicatorText(VormStatus& status, const VormString& text) {
  VormString rest = text;
  if (rest.length() < 2 || (rest.c_str()[0] != 'R' && rest.c_str()[0] != 'Q') || rest.c_str()[1] != ':') {
    status = VormStatus(kStatusUnreadableForm, "Replicator");
    return VormString();
  }
  rest.removeLeading(2);
  VormString name;
  VormString domain;
  VormString cls;
  if (!SplitFirst(rest, name, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Replicator");
    return name;
  }
  if (!SplitFirst(rest, domain, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Replicator");
    return domain;
  }
  if (!SplitFirst(rest, cls, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Replicator");
    return cls;
  }
  VormString field;
  if (!SplitFirst(rest, field, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Replicator/A");
    return field;
  }
  // A count is skipped by reading the next field over it, which is the source name.
  if (StartsWith(field, '^') && !SplitFirst(rest, field, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Replicator/A1");
    return field;
  }
  VormString pathText = field;
  pathText.append(".");
  VormString part;
  // The start domain and class are cut off only to reach the steps; the line does not show them.
  if (!SplitFirst(rest, part, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Replicator/B1");
    return part;
  }
  if (!SplitFirst(rest, part, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Replicator/B2");
    return part;
  }
  VormString steps;
  if (!SplitFirst(rest, steps, ':')) {
    status = VormStatus(kStatusUnreadableForm, "Replicator/C");
    return steps;
  }
  // The body runs at least once, so an empty path fails for want of "=" and does not pass as a
  // path without steps.
  do {
    VormString step;
    SplitFirst(steps, step, '.');
    VormString letter;
    if (!SplitFirst(step, letter, '=')) {
      status = VormStatus(kStatusUnreadableForm, "Replicator/D");
      return steps;
    }
    if (letter == "N") {
      // The n-ary step closes the path and gets no "." after it, unlike the steps below.
      pathText.append(step);
    } else if (letter == "S" || letter == "U") {
      pathText.append(step);
      pathText.append(".");
    } else {
      status = VormStatus(kStatusEvaluationFailed, "Replicator");
      return steps;
    }
  } while (!steps.isEmpty());
  // What is left holds condition, keys and table information, and a "|" in it marks a chained
  // REPEAT.
  VormString shownName = rest.indexOf('|') >= 0 ? FormatResourceString(kMsgChained, name) : name;
  VormString line = FormatResourceString(kMsgRepeatOver, shownName, cls);
  line.append(FormatResourceString(kMsgAlongPath, pathText));
  return line;
}
