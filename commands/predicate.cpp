/*
 * Reads, writes and evaluates conditions kept as a tree of small objects behind a common holder.
 * Reading works from the front of one shared text: the first character chooses the class, each
 * reader cuts off what it has used, and the next one goes on from there. Writing walks the same
 * tree and puts the tags back. Selecting passes a set of objects down the tree, and a node answers
 * with those it accepts. Failure travels in the status argument, which must be tested before a
 * returned text or set is used: after a failure these may be partial, empty or the unfiltered
 * input.
 */
#include "commands/predicate.h"

#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "commands/path.h"
#include "domains/domainhandle.h"

namespace {

// The condition is cloned, so the caller keeps its own. The parameter is a plain Predicate, so a
// GeneralPredicate passed here is cloned as a holder and ends up inside a second holder; the
// forwarding methods see through both layers.
std::unique_ptr<GeneralPredicate> Hold(const Predicate& predicate) {
  return std::make_unique<GeneralPredicate>(predicate);
}

// This goes through the copy constructor, which clones the held condition without adding a layer.
// Null stays null, so a part that a failed reading left out is absent in the copy too.
std::unique_ptr<GeneralPredicate> CopyOf(const std::unique_ptr<GeneralPredicate>& held) {
  return held ? std::make_unique<GeneralPredicate>(*held) : nullptr;
}

std::unique_ptr<GeneralPrimary> CopyOf(const std::unique_ptr<GeneralPrimary>& held) {
  return held ? std::make_unique<GeneralPrimary>(*held) : nullptr;
}

// A set of one object turns select into a yes-or-no question: LogicalExpression takes a non-empty
// answer as yes.
VormObjectSet One(const VormObject& object) {
  VormObjectSet set;
  set.Append(object);
  return set;
}

// The two select methods that call this report a bad operator and a missing operand with the same
// status.
VormStatus NoOperator(const char* who) {
  return VormStatus(kStatusInvalidCommandPart, who, LoadResourceString(kMsgOperatorNotValid));
}

}  // namespace

Predicate::~Predicate() = default;

// These defaults serve conditions that lack the part asked for. They clone the whole condition, so
// getLeft on a NotExpression gives the same NotExpression again and not an empty holder. Code that
// walks a tree must look at typeId first, or it would descend into the same node without end.
GeneralPredicate Predicate::getLeft() const { return GeneralPredicate(*this); }
GeneralPredicate Predicate::getRight() const { return GeneralPredicate(*this); }
GeneralPredicate Predicate::getOperand() const { return GeneralPredicate(*this); }
GeneralPredicate Predicate::getInner() const { return GeneralPredicate(*this); }
GeneralPrimary Predicate::getLeftPrimary() const { return GeneralPrimary(); }
GeneralPrimary Predicate::getRightPrimary() const { return GeneralPrimary(); }

// The texts stand in the order of RelationalOperator, so op 3 gives "<=" and op 6 gives "=~".
// NoRelationalOperator is 8 and falls outside the table, as a negative value does. A new operator
// needs the table, this bound, CompareValues, and the reader and range checks of
// RelationalExpression changed together.
const char* RelationalOperatorText(int op) {
  static const char* const texts[] = {"==", "!=", "<", "<=", ">", ">=", "=~", "!~"};
  return op >= 0 && op < 8 ? texts[op] : "";
}

// An unknown operator gives false and no failure, so RelationalExpression::select rejects it
// beforehand. That method also makes sure that both values have the same defined type, which is
// not checked here.
bool CompareValues(int op, const VormValue& a, const VormValue& b) {
  switch (op) {
    case EqualOperator:
      return a == b;
    case NotEqualOperator:
      return a != b;
    case LessOperator:
      return a < b;
    case LessOrEqualOperator:
      return a <= b;
    case GreaterOperator:
      return a > b;
    case GreaterOrEqualOperator:
      return a >= b;
    case MatchesOperator:
      return a.matches(b);
    case NotMatchesOperator:
      return a.notMatches(b);
    default:
      return false;
  }
}

// --- GeneralPredicate ---

GeneralPredicate::GeneralPredicate(VormStatus& status, VormString& text) {
  // An empty text gives the tag '\0', which no case takes, so it ends as unreadable just like an
  // unknown letter. The tag is only looked at here; the chosen class checks it again and removes
  // it.
  char tag = text.isEmpty() ? '\0' : text.c_str()[0];
  switch (tag) {
    case '!':
    case '<':
    case '=':
    case '>':
      held_ = std::make_unique<RelationalExpression>(status, text);
      break;
    case 'A':
    case 'O':
      held_ = std::make_unique<LogicalExpression>(status, text);
      break;
    case 'C':
      held_ = std::make_unique<IsExpression>(status, text);
      break;
    case 'I':
      held_ = std::make_unique<InExpression>(status, text);
      break;
    case 'N':
      held_ = std::make_unique<NotExpression>(status, text);
      break;
    case 'P':
      held_ = std::make_unique<ParenExpression>(status, text);
      break;
    default:
      // No class was chosen, so held_ stays null and isEmpty answers true. A reader that fails
      // after its class was chosen leaves a holder that is not empty, so isEmpty cannot replace
      // the test of status.
      status = VormStatus(kStatusUnreadableForm, "GeneralPredicate");
      break;
  }
}

GeneralPredicate::GeneralPredicate(const Predicate& predicate) : held_(predicate.clone()) {}

GeneralPredicate::GeneralPredicate(const GeneralPredicate& other)
    : Predicate(), held_(other.held_ ? other.held_->clone() : nullptr) {}

GeneralPredicate& GeneralPredicate::operator=(const GeneralPredicate& other) {
  // The clone is made before reset deletes the old condition. This lets a holder be assigned from
  // a part of the tree it owns itself, for example from its own left operand.
  if (this != &other) held_.reset(other.held_ ? other.held_->clone() : nullptr);
  return *this;
}

GeneralPredicate::~GeneralPredicate() = default;

// An empty holder gives neutral answers to the queries below and ignores the setters without a
// report, while writeImage and select set a failing status.
UniqueId GeneralPredicate::typeId() const { return held_ ? held_->typeId() : DefaultUniqueId(); }
bool GeneralPredicate::hasSourceName() const { return held_ && held_->hasSourceName(); }
GeneralPredicate GeneralPredicate::getLeft() const { return held_ ? held_->getLeft() : GeneralPredicate(); }
GeneralPredicate GeneralPredicate::getRight() const { return held_ ? held_->getRight() : GeneralPredicate(); }
int GeneralPredicate::getLogicalOperator() const { return held_ ? held_->getLogicalOperator() : NoLogicalOperator; }
GeneralPredicate GeneralPredicate::getOperand() const { return held_ ? held_->getOperand() : GeneralPredicate(); }
GeneralPredicate GeneralPredicate::getInner() const { return held_ ? held_->getInner() : GeneralPredicate(); }
GeneralPrimary GeneralPredicate::getLeftPrimary() const { return held_ ? held_->getLeftPrimary() : GeneralPrimary(); }
GeneralPrimary GeneralPredicate::getRightPrimary() const { return held_ ? held_->getRightPrimary() : GeneralPrimary(); }
int GeneralPredicate::getRelationalOperator() const {
  return held_ ? held_->getRelationalOperator() : NoRelationalOperator;
}
PrimaryList GeneralPredicate::getList() const { return held_ ? held_->getList() : PrimaryList(); }
VormString GeneralPredicate::getSourceName() const { return held_ ? held_->getSourceName() : VormString(); }
VormClass GeneralPredicate::getSourceClass() const {
  return held_ ? held_->getSourceClass() : VormClass::undefinedClass();
}
VormClass GeneralPredicate::getClass() const { return held_ ? held_->getClass() : VormClass::undefinedClass(); }
// A setter changes only the clone in this holder, so copies made earlier keep their old parts. If
// the held class has no such part, the default in Predicate ignores the call.
void GeneralPredicate::setLeft(const Predicate& p) {
  if (held_) held_->setLeft(p);
}
void GeneralPredicate::setRight(const Predicate& p) {
  if (held_) held_->setRight(p);
}
void GeneralPredicate::setLogicalOperator(int op) {
  if (held_) held_->setLogicalOperator(op);
}
void GeneralPredicate::setOperand(const Predicate& p) {
  if (held_) held_->setOperand(p);
}
void GeneralPredicate::setInner(const Predicate& p) {
  if (held_) held_->setInner(p);
}
void GeneralPredicate::setLeftPrimary(const Primary& p) {
  if (held_) held_->setLeftPrimary(p);
}
void GeneralPredicate::setRightPrimary(const Primary& p) {
  if (held_) held_->setRightPrimary(p);
}
void GeneralPredicate::setRelationalOperator(int op) {
  if (held_) held_->setRelationalOperator(op);
}
void GeneralPredicate::setList(const PrimaryList& list) {
  if (held_) held_->setList(list);
}
void GeneralPredicate::setSource(const VormString* name, const VormClass* cls) {
  if (held_) held_->setSource(name, cls);
}
void GeneralPredicate::setClass(const VormClass& cls) {
  if (held_) held_->setClass(cls);
}

VormString GeneralPredicate::writeImage(VormStatus& status) const {
  if (!held_) {
    status = VormStatus(kStatusInvalidCommandPart, "GeneralPredicate");
    return VormString();
  }
  return held_->writeImage(status);
}

VormObjectSet GeneralPredicate::select(VormStatus& status, const VormObjectSet& objects,
                                       const BindingStack& bindings) const {
  if (!held_) {
    status = VormStatus(kStatusInvalidCommandPart, "GeneralPredicate");
    return objects;
  }
  return held_->select(status, objects, bindings);
}

// --- LogicalExpression ---

UniqueId LogicalExpression::classId() {
  // The id is built on the first call and shared by later ones, so two LogicalExpression objects
  // answer the same typeId. The classId methods of the other conditions work the same way.
  static const UniqueId id;
  return id;
}

LogicalExpression::LogicalExpression(const Predicate& left, const Predicate& right, int op)
    : left_(Hold(left)), right_(Hold(right)), op_(op) {}

LogicalExpression::LogicalExpression(VormStatus& status, VormString& text) {
  char tag = text.isEmpty() ? '\0' : text.c_str()[0];
  if (tag != 'A' && tag != 'O') {
    status = VormStatus(kStatusUnreadableForm, "LogicalExpression");
    return;
  }
  op_ = tag == 'A' ? AndOperator : OrOperator;
  text.removeLeading(1);
  // Status is cleared before the operands are read, so that the tests below see a failure of this
  // reading and not one left over from earlier.
  status = OkStatus();
  left_ = std::make_unique<GeneralPredicate>(status, text);
  if (!status.isOk()) {
    left_.reset();
    return;
  }
  // The left reader has also taken the ":" behind its own image, so the text now starts at the tag
  // of the right condition.
  right_ = std::make_unique<GeneralPredicate>(status, text);
  // Either failure drops both operands. The object itself lives on with its operator, and
  // writeImage and select then refuse it because the operands are missing.
  if (!status.isOk()) {
    left_.reset();
    right_.reset();
  }
}

LogicalExpression::LogicalExpression(const LogicalExpression& other)
    : Predicate(), left_(CopyOf(other.left_)), right_(CopyOf(other.right_)), op_(other.op_) {}

LogicalExpression::~LogicalExpression() = default;

GeneralPredicate LogicalExpression::getLeft() const { return left_ ? *left_ : GeneralPredicate(); }
GeneralPredicate LogicalExpression::getRight() const { return right_ ? *right_ : GeneralPredicate(); }
void LogicalExpression::setLeft(const Predicate& p) { left_ = Hold(p); }
void LogicalExpression::setRight(const Predicate& p) { right_ = Hold(p); }

VormString LogicalExpression::writeImage(VormStatus& status) const {
  if ((op_ != AndOperator && op_ != OrOperator) || !left_ || !right_) {
    status = VormStatus(kStatusUnreadableForm, "LogicalExpression");
    return VormString();
  }
  // The operator comes first and has exactly two operands, so nesting needs no brackets. With p, q
  // and r standing for images, an AND of (p OR q) and r is written "AOp:q:r"; on reading, the ":"
  // after q closes the OR and r becomes the right side of the AND.
  VormString image(op_ == AndOperator ? "A" : "O");
  image.append(left_->writeImage(status));
  if (!status.isOk()) return image;
  image.append(":");
  image.append(right_->writeImage(status));
  return image;
}

VormObjectSet LogicalExpression::select(VormStatus& status, const VormObjectSet& objects,
                                        const BindingStack& bindings) const {
  VormObjectSet result;
  if ((op_ != AndOperator && op_ != OrOperator) || !left_ || !right_) {
    status = NoOperator("LogicalExpression: ");
    return result;
  }
  // Objects are asked about one by one, so the result keeps the order of the input and each object
  // decides for itself whether the right side is needed.
  for (std::uint32_t i = 0; i < objects.Length(); ++i) {
    VormObjectSet single = One(*objects.ItemAt(i));
    // The right side is asked only when the left one has not decided.
    bool left = !left_->select(status, single, bindings).IsEmpty();
    // Status is tested before the answer is used, because a failing condition may return its whole
    // input, which would look like a yes. The objects accepted so far are returned.
    if (!status.isOk()) return result;
    bool selected = left;
    // AND needs the right side only after a yes, OR only after a no; otherwise the left answer is
    // final. If left is false under AND, selected stays false and a right side that would fail for
    // this object is never run.
    if (op_ == AndOperator ? left : !left) {
      selected = !right_->select(status, single, bindings).IsEmpty();
      if (!status.isOk()) return result;
    }
    if (selected) result.Append(*objects.ItemAt(i));
  }
  return result;
}

// --- NotExpression ---

UniqueId NotExpression::classId() {
  static const UniqueId id;
  return id;
}

NotExpression::NotExpression(const Predicate& operand) : operand_(Hold(operand)) {}

NotExpression::NotExpression(VormStatus& status, VormString& text) {
  if (text.isEmpty() || text.c_str()[0] != 'N') {
    status = VormStatus(kStatusUnreadableForm, "NotExpression");
    return;
  }
  text.removeLeading(1);
  // The operand is kept even when its reading failed, so only status tells whether the condition
  // is usable.
  operand_ = std::make_unique<GeneralPredicate>(status, text);
}

NotExpression::NotExpression(const NotExpression& other) : ExpressionBase(), operand_(CopyOf(other.operand_)) {}
NotExpression::~NotExpression() = default;

GeneralPredicate NotExpression::getOperand() const { return operand_ ? *operand_ : GeneralPredicate(); }
void NotExpression::setOperand(const Predicate& p) { operand_ = Hold(p); }

VormString NotExpression::writeImage(VormStatus& status) const {
  VormString image("N");
  image.append(getOperand().writeImage(status));
  return image;
}

VormObjectSet NotExpression::select(VormStatus& status, const VormObjectSet& objects,
                                    const BindingStack& bindings) const {
  // The result is the input less what the operand accepts: for objects a, b, c and an operand that
  // selects b, it is a, c. An object that a relational operand drops because its values cannot be
  // had is not in the operand's answer, so NOT keeps it. If the operand fails, the whole input is
  // returned with the failing status.
  VormObjectSet selected = getOperand().select(status, objects, bindings);
  VormObjectSet result = objects;
  if (!status.isOk()) return result;
  for (std::uint32_t i = 0; i < selected.Length(); ++i) result.removeObject(*selected.ItemAt(i));
  return result;
}

// --- RelationalExpression ---

UniqueId RelationalExpression::classId() {
  static const UniqueId id;
  return id;
}

RelationalExpression::RelationalExpression(const Primary& left, const Primary& right, int op)
    : left_(std::make_unique<GeneralPrimary>(left)), right_(std::make_unique<GeneralPrimary>(right)), op_(op) {}

RelationalExpression::RelationalExpression(VormStatus& status, VormString& text) {
  const char* s = text.c_str();
  char first = s[0];
  // The second character is looked at only when there is a first one, so an empty text is not read
  // past its terminator.
  char second = first != '\0' ? s[1] : '\0';
  // The two-character operators are tried before "<" and ">" alone; otherwise "<=" would be taken
  // as "<" and its "=" left for the primary. The count is what gets cut off: 2 for "<=", 1 for
  // "<". A single "=" or "!" is unreadable.
  int taken = 2;
  if (first == '=' && second == '=')
    op_ = EqualOperator;
  else if (first == '!' && second == '=')
    op_ = NotEqualOperator;
  else if (first == '<' && second == '=')
    op_ = LessOrEqualOperator;
  else if (first == '>' && second == '=')
    op_ = GreaterOrEqualOperator;
  else if (first == '=' && second == '~')
    op_ = MatchesOperator;
  else if (first == '!' && second == '~')
    op_ = NotMatchesOperator;
  else if (first == '<')
    op_ = LessOperator, taken = 1;
  else if (first == '>')
    op_ = GreaterOperator, taken = 1;
  else {
    op_ = NoRelationalOperator;
    status = VormStatus(kStatusUnreadableForm, "RelationalExpression");
    return;
  }
  text.removeLeading(taken);
  status = OkStatus();
  left_ = std::make_unique<GeneralPrimary>(status, text, false);
  // After a failure on the left the position in the text means nothing, so the right side is not
  // tried. right_ then stays null, and select refuses the condition.
  if (status.isOk()) right_ = std::make_unique<GeneralPrimary>(status, text, false);
}

RelationalExpression::RelationalExpression(const RelationalExpression& other)
    : SimpleExpression(), left_(CopyOf(other.left_)), right_(CopyOf(other.right_)), op_(other.op_) {}

RelationalExpression::~RelationalExpression() = default;

GeneralPrimary RelationalExpression::getLeftPrimary() const { return left_ ? *left_ : GeneralPrimary(); }
GeneralPrimary RelationalExpression::getRightPrimary() const { return right_ ? *right_ : GeneralPrimary(); }
void RelationalExpression::setLeftPrimary(const Primary& p) { left_ = std::make_unique<GeneralPrimary>(p); }
void RelationalExpression::setRightPrimary(const Primary& p) { right_ = std::make_unique<GeneralPrimary>(p); }

VormString RelationalExpression::writeImage(VormStatus& status) const {
  // This range check relies on EqualOperator being the first and NotMatchesOperator the last of
  // the valid values in the enumeration.
  if (op_ < EqualOperator || op_ > NotMatchesOperator) {
    status = VormStatus(kStatusUnwritableValue, "RelationalExpression");
    return VormString();
  }
  VormString image(RelationalOperatorText(op_));
  image.append(getLeftPrimary().writeImage(status));
  if (!status.isOk()) return image;
  image.append(":");
  image.append(getRightPrimary().writeImage(status));
  return image;
}

VormObjectSet RelationalExpression::select(VormStatus& status, const VormObjectSet& objects,
                                           const BindingStack& bindings) const {
  if (op_ < EqualOperator || op_ > NotMatchesOperator || !left_ || !right_) {
    status = NoOperator("RelationalExpression: ");
    return objects;
  }
  VormObjectSet result;
  for (std::uint32_t i = 0; i < objects.Length(); ++i) {
    const VormObject& object = *objects.ItemAt(i);
    // An object whose values cannot be had is dropped, not the selection.
    VormValue left = left_->evaluateOn(status, object, bindings);
    if (!status.isOk()) {
      status = OkStatus();
      continue;
    }
    VormValue right = right_->evaluateOn(status, object, bindings);
    if (!status.isOk()) {
      status = OkStatus();
      continue;
    }
    // A type mismatch is treated more strictly than a value that cannot be had: it ends the
    // selection with a failure and gives back the whole input, even when earlier objects matched.
    // Two undefined values fail here as well, although their types agree.
    if (left.getType() == VormValue::Undefined || left.getType() != right.getType()) {
      status = VormStatus(kStatusInvalidClass, "RelationalExpression");
      return objects;
    }
    if (CompareValues(op_, left, right)) result.Append(object);
  }
  status = OkStatus();
  return result;
}

// --- IsExpression ---

UniqueId IsExpression::classId() {
  static const UniqueId id;
  return id;
}

IsExpression::IsExpression(const VormClass& tested, const VormString* sourceName, const VormClass* sourceClass)
    : tested_(tested) {
  setSource(sourceName, sourceClass);
}

IsExpression::IsExpression(VormStatus& status, VormString& text) {
  if (text.isEmpty() || text.c_str()[0] != 'C') {
    status = VormStatus(kStatusUnreadableForm, "IsExpression");
    return;
  }
  // With "Cs,D,K:E:L" the head becomes "s,D,K" and the text "E:L". The head is then split into
  // source name s, domain D and class K, and the text into tested domain E and class L.
  text.removeLeading(1);
  VormString head;
  if (!SplitFirst(text, head, ':')) {
    status = VormStatus(kStatusUnreadableForm, "IsExpression");
    return;
  }
  // An empty head means that ":" came directly after the tag, as in "C:E:L". There is no source
  // then, and select tests the objects themselves.
  if (!head.isEmpty()) {
    VormString name;
    if (!SplitFirst(head, name, ',')) {
      status = VormStatus(kStatusUnreadableForm, "IsExpression");
      return;
    }
    sourceName_ = name;
    VormString domainName;
    if (!SplitFirst(head, domainName, ',')) {
      status = VormStatus(kStatusUnreadableForm, "IsExpression");
      return;
    }
    // The domain has to be found first, because the class is built from its handle and the rest of
    // the head.
    VormDomainHandle domain = RegisteredDomain(domainName, status);
    if (!status.isOk()) return;
    VormClass source(domain, head, status);
    if (!status.isOk()) return;
    sourceClass_ = source;
  }
  VormString domainName;
  if (!SplitFirst(text, domainName, ':')) {
    status = VormStatus(kStatusUnreadableForm, "IsExpression");
    return;
  }
  VormDomainHandle domain = RegisteredDomain(domainName, status);
  if (!status.isOk()) return;
  VormString className;
  // The result is not checked here: the class name may be the last thing in the text, with no ":"
  // behind it.
  SplitFirst(text, className, ':');
  VormClass tested(domain, className, status);
  if (!status.isOk()) return;
  // The tested class is set only after everything else was read, so after a failure getClass
  // answers the undefined class. The source may already be set by then.
  tested_ = tested;
  status = OkStatus();
}

void IsExpression::setSource(const VormString* name, const VormClass* cls) {
  if (name != nullptr)
    sourceName_ = *name;
  else
    sourceName_.reset();
  if (cls != nullptr)
    sourceClass_ = *cls;
  else
    sourceClass_.reset();
}

VormString IsExpression::writeImage(VormStatus& status) const {
  std::string image = "C";
  VormClass tested = getClass();
  std::string names[] = {tested.getDomain().getName().str(), tested.getName().str()};
  // A name holding the separator it is read back at would be cut there
  // when the comment is read again, and the condition would test another
  // class or not read at all: such a name is refused, not written. The
  // source's three parts are cut at "," and at the ":" that ends them, the
  // tested class's two at ":".
  if (sourceName_) {
    VormClass source = getSourceClass();
    std::string parts[] = {sourceName_->str(), source.getDomain().getName().str(), source.getName().str()};
    for (const std::string& part : parts)
      if (!NameReadsBack(VormString(part), ":,")) {
        status = VormStatus(kStatusUnwritableValue, "IsExpression");
        return VormString();
      }
    image += parts[0] + "," + parts[1] + "," + parts[2];
  }
  // Only ":" is refused here, since the tested names are not split at ",". A class named "a,b" can
  // be written as the tested class but not as the source's class.
  for (const std::string& part : names)
    if (!NameReadsBack(VormString(part), ":")) {
      status = VormStatus(kStatusUnwritableValue, "IsExpression");
      return VormString();
    }
  // The ":" before the domain is written even without a source, as the reader needs it to find the
  // empty head.
  image += ":" + names[0] + ":" + names[1];
  status = OkStatus();
  return VormString(image);
}

VormObjectSet IsExpression::select(VormStatus& status, const VormObjectSet& objects,
                                   const BindingStack& bindings) const {
  VormObjectSet result;
  VormClass tested = getClass();
  if (!sourceName_) {
    // Without a source each object is judged by its own class. One object whose class cannot be
    // had stops the loop with a failure, and the objects accepted before it are returned.
    for (std::uint32_t i = 0; i < objects.Length(); ++i) {
      VormClass cls = objects.ItemAt(i)->getClass(status);
      if (!status.isOk()) return result;
      if (cls.isKindOf(tested)) result.Append(*objects.ItemAt(i));
    }
    status = OkStatus();
    return result;
  }
  // With a source the objects are not looked at: the bound object decides for all of them, so the
  // answer is the whole input or nothing. Source and tested class must share a domain before the
  // binding is even looked up.
  VormClass source = getSourceClass();
  if (source.getDomain() != tested.getDomain()) {
    status =
        VormStatus(kStatusInvalidClass, kMsgDomainsDiffer, source.getDomain().getName(), tested.getDomain().getName());
    return result;
  }
  const SourceBinding* binding = FindBinding(bindings, *sourceName_);
  if (binding == nullptr) {
    status = VormStatus(kStatusSourceNotFound, *sourceName_);
    return result;
  }
  // The class declared by the binding's source must fit the class stored in this condition.
  // Otherwise the name is bound to something else than the condition was written for, and that is
  // a failure, not a no.
  if (!binding->getSource().getClass().isKindOf(source)) {
    status = VormStatus(kStatusEvaluationFailed, "Replicator: ", LoadResourceString(kMsgBoundObjectOfOtherClass));
    return result;
  }
  // A separate status keeps a failure to get the bound object's class out of the caller's status.
  // Such a failure, like an undefined bound object tested for a defined class, leads to an empty
  // answer.
  VormStatus classStatus;
  VormClass bound =
      binding->getObject().isUndefined() ? VormClass::undefinedClass() : binding->getObject().getClass(classStatus);
  status = OkStatus();
  if (classStatus.isOk() && bound.isKindOf(tested)) return objects;
  return result;
}

// --- InExpression ---

UniqueId InExpression::classId() {
  static const UniqueId id;
  return id;
}

InExpression::InExpression(const Primary& tested, const PrimaryList& items)
    : tested_(std::make_unique<GeneralPrimary>(tested)), items_(items) {}

InExpression::InExpression(VormStatus& status, VormString& text) {
  if (text.isEmpty() || text.c_str()[0] != 'I') {
    status = VormStatus(kStatusUnreadableForm, "InExpression");
    return;
  }
  text.removeLeading(1);
  status = OkStatus();
  tested_ = std::make_unique<GeneralPrimary>(status, text, false);
  if (!status.isOk()) {
    tested_.reset();
    return;
  }
  VormString list;
  SplitFirst(text, list, ':');
  // The items are cut at "," before they are read as primaries, so "1,2,3" gives three of them.
  // The loop runs at least once: an empty list text is handed to the primary reader as one empty
  // item.
  do {
    VormString item;
    SplitFirst(list, item, ',');
    GeneralPrimary primary(status, item, 0);
    if (!status.isOk()) {
      // Tested value and items are dropped together, so no shortened list is left that would
      // quietly accept fewer values.
      tested_.reset();
      items_.Clear();
      return;
    }
    items_.Append(primary);
  } while (!list.isEmpty());
  status = OkStatus();
}

InExpression::InExpression(const InExpression& other)
    : SimpleExpression(), tested_(CopyOf(other.tested_)), items_(other.items_) {}

InExpression::~InExpression() = default;

GeneralPrimary InExpression::getLeftPrimary() const { return tested_ ? *tested_ : GeneralPrimary(); }
void InExpression::setLeftPrimary(const Primary& p) { tested_ = std::make_unique<GeneralPrimary>(p); }

VormString InExpression::writeImage(VormStatus& status) const {
  VormString image("I");
  image.append(getLeftPrimary().writeImage(status));
  if (!status.isOk()) return image;
  image.append(":");
  std::uint32_t length = items_.Length();
  // A list without items is refused, because the reader tries at least one item and could not give
  // the empty list back. select does accept it and chooses nothing.
  if (length == 0) {
    status = VormStatus(kStatusUnwritableValue, "InExpression");
    return image;
  }
  for (std::uint32_t i = 0; i < length; ++i) {
    VormString item = items_.ItemAt(i).writeImage(status);
    if (!status.isOk()) return image;
    // Items are cut at "," and the list ends at ":": an item holding
    // either would not read back.
    if (!NameReadsBack(item, ":,")) {
      status = VormStatus(kStatusUnwritableValue, "InExpression");
      return image;
    }
    if (i > 0) image.append(",");
    image.append(item);
  }
  status = OkStatus();
  return image;
}

VormObjectSet InExpression::select(VormStatus& status, const VormObjectSet& objects,
                                   const BindingStack& bindings) const {
  VormObjectSet result;
  GeneralPrimary tested = getLeftPrimary();
  std::uint32_t length = items_.Length();
  for (std::uint32_t i = 0; i < objects.Length(); ++i) {
    const VormObject& object = *objects.ItemAt(i);
    VormValue value = tested.evaluateOn(status, object, bindings);
    // Unlike in RelationalExpression, a value that cannot be had ends the selection here, and the
    // whole input comes back with the failing status.
    if (!status.isOk()) return objects;
    if (value.getType() == VormValue::Undefined) {
      status = VormStatus(kStatusInvalidClass, "InExpression: ", LoadResourceString(kMsgTestedValueUndefined));
      return objects;
    }
    for (std::uint32_t k = 0; k < length; ++k) {
      // Items are evaluated anew for each object, since they get the object and the bindings just
      // as the tested value does.
      VormValue item = items_.ItemAt(k).evaluateOn(status, object, bindings);
      if (!status.isOk()) return objects;
      if (item.getType() != value.getType()) {
        status = VormStatus(kStatusInvalidClass, "InExpression");
        return objects;
      }
      if (item == value) {
        result.Append(object);
        // Stopping at the first match appends the object once even if the list repeats a value. It
        // also leaves later items unevaluated: one of another type fails the selection only for an
        // object that has not matched before reaching it.
        break;
      }
    }
  }
  status = OkStatus();
  return result;
}

// --- ParenExpression ---

UniqueId ParenExpression::classId() {
  static const UniqueId id;
  return id;
}

ParenExpression::ParenExpression(const Predicate& inner) : inner_(Hold(inner)) {}

ParenExpression::ParenExpression(VormStatus& status, VormString& text) {
  if (text.isEmpty() || text.c_str()[0] != 'P') {
    status = VormStatus(kStatusUnreadableForm, "ParenExpression");
    return;
  }
  text.removeLeading(1);
  // As in NotExpression, the inner condition stays in place after a failed reading, and status
  // alone reports it.
  inner_ = std::make_unique<GeneralPredicate>(status, text);
}

ParenExpression::ParenExpression(const ParenExpression& other) : SimpleExpression(), inner_(CopyOf(other.inner_)) {}
ParenExpression::~ParenExpression() = default;

GeneralPredicate ParenExpression::getInner() const { return inner_ ? *inner_ : GeneralPredicate(); }
void ParenExpression::setInner(const Predicate& p) { inner_ = Hold(p); }

VormString ParenExpression::writeImage(VormStatus& status) const {
  VormString image("P");
  image.append(getInner().writeImage(status));
  return image;
}

VormObjectSet ParenExpression::select(VormStatus& status, const VormObjectSet& objects,
                                      const BindingStack& bindings) const {
  // Parentheses do not change the answer, since the tree already fixes the grouping. A missing
  // inner condition arrives here as an empty holder, which sets a failing status and returns the
  // input.
  return getInner().select(status, objects, bindings);
}
