// Conditions translated into the data-services core's filters: what is
// known beforehand is decided at once (outcome 0 or 1), what depends on the
// artifacts becomes a condition of the filter (outcome 2). The artifact
// filter's failing calls raise a _com_error to the caller; the condition
// filter turns them into kStatusNotAvailable.
#include <string>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "commands/predicate.h"
#include "platform/kdvicore/client_interfaces.h"

namespace {

// Which filter is filled, and how its calls fail.
template <class Filter>
struct FilterKind;

// For this filter an empty pattern is turned into a plain comparison with the empty text, and a
// failing call leaves the translation as an exception.
template <>
struct FilterKind<IArtifactFilter> {
  static constexpr bool emptyPatternIsEquality = true;
  static constexpr bool catchesErrors = false;
};

// Here an empty pattern goes to the core with its matching operator unchanged, and Guarded turns
// failing calls into a status.
template <>
struct FilterKind<IConditionFilter> {
  static constexpr bool emptyPatternIsEquality = false;
  static constexpr bool catchesErrors = true;
};

// Joins the outcomes of two sides; an operator other than AndOperator is treated as "or". One
// false side decides an "and" and one true side decides an "or", even when the other is undecided.
// AlwaysTrue "and" Undecided stays Undecided, because the undecided side still has to be tested by
// the filter.
int Combine(int op, int left, int right) {
  if (op == AndOperator) {
    if (left == AlwaysFalse || right == AlwaysFalse) return AlwaysFalse;
    if (left == AlwaysTrue && right == AlwaysTrue) return AlwaysTrue;
    return Undecided;
  }
  if (left == AlwaysTrue || right == AlwaysTrue) return AlwaysTrue;
  if (left == AlwaysFalse && right == AlwaysFalse) return AlwaysFalse;
  return Undecided;
}

// The position of the first `c` that no backslash escapes, or npos.
std::size_t FindUnescaped(const std::string& text, char c) {
  // The character after a backslash is skipped with it: in "a\$b$" the search for "$" passes index
  // 2 and returns 4.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
      continue;
    }
    if (text[i] == c) return i;
  }
  return std::string::npos;
}

// The core matches a pattern against the whole text; ours is found
// anywhere unless anchored.
std::string AnchorPattern(const std::string& pattern) {
  // "abc" becomes "^.*abc.*$", "^abc" becomes "^abc.*$" and "abc$" becomes "^.*abc$". A caret
  // right after "[" negates a character set and is no anchor, so "[^a]b" becomes "^.*[^a]b.*$".
  std::string anchored = pattern;
  std::size_t caret = FindUnescaped(pattern, '^');
  if (caret == std::string::npos || (caret > 0 && pattern[caret - 1] == '[')) anchored = "^.*" + anchored;
  if (FindUnescaped(pattern, '$') == std::string::npos) anchored += ".*$";
  return anchored;
}

// Keyword and script attributes are picked out so that TranslateRelational can refuse them before
// evaluating anything. A null primary is no extension attribute; the missing operand is reported
// by the later check there.
bool IsExtensionAttribute(const GeneralPrimary* primary) {
  if (primary == nullptr || !(primary->typeId() == AttributePrimary::classId())) return false;
  VormAttribute attribute = primary->getAttribute();
  return attribute.isKeyword() || attribute.isScript();
}

// Runs a translation step; for the condition filter a failing call becomes
// kStatusNotAvailable instead of leaving the translation.
template <class Filter, class Step>
void Guarded(VormStatus& status, Step step) {
  // Chosen at compile time, so for the artifact filter the step runs bare and a _com_error passes
  // through to the caller. A step may also set `status` itself; that is kept when nothing is
  // thrown.
  if constexpr (!FilterKind<Filter>::catchesErrors) {
    step();
  } else {
    try {
      step();
    } catch (const _com_error& error) {
      status = VormStatus(kStatusNotAvailable, LoadResourceString(kMsgDataServiceError),
                          LoadResourceString(kMsgInConditionFilter),
                          VormString(static_cast<const char*>(error.Description())));
    } catch (...) {  // the condition filter's rule: any other failure becomes this status, not an exception
      status = VormStatus(kStatusNotAvailable, LoadResourceString(kMsgUnexpectedError),
                          LoadResourceString(kMsgInConditionFilter));
    }
  }
}

// The condition gets a group of its own, made with the same argument 0 that TranslateLogical uses
// for "and". `op` reaches the core as the plain number it has here, so renumbering the operators
// would change what the filter tests.
template <class Filter>
void AddCondition(_com_ptr_t<Filter>& filter, const VormString& name, long op, const VormString& value) {
  _com_ptr_t<Filter> group = filter->AddGroup(0);
  group->AddCondition(_bstr_t(name.c_str()), op, _variant_t(value.c_str()));
}

// Evaluates both operands first. Two known values are compared at once and the filter stays
// untouched; otherwise a condition is added from the left operand's text and the right operand's
// value, and the outcome stays Undecided.
template <class Filter>
void TranslateRelational(const RelationalExpression& expression, VormStatus& status, const BindingStack& bindings,
                         int& outcome, _com_ptr_t<Filter>& filter) {
  const GeneralPrimary* left = expression.left();
  const GeneralPrimary* right = expression.right();
  if (IsExtensionAttribute(left) || IsExtensionAttribute(right)) {
    status = VormStatus(kStatusNotImplemented, "DomainExtensions");
    return;
  }
  outcome = Undecided;
  if (!status.isOk()) return;
  int op = expression.getRelationalOperator();
  // The range check relies on the relational operators being numbered without a break from
  // EqualOperator to NotMatchesOperator.
  if (op < EqualOperator || op > NotMatchesOperator || left == nullptr || right == nullptr) {
    status = VormStatus(kStatusInvalidCommandPart, "RelationalExpression: ", LoadResourceString(kMsgOperatorNotValid));
    return;
  }
  VormValue leftValue = left->evaluate(status, bindings);
  if (!status.isOk()) return;
  VormValue rightValue = right->evaluate(status, bindings);
  if (!status.isOk()) return;
  // An Undefined type marks a value that is not known beforehand. Known values have to be of the
  // same type; a number against a text is an error, not a false comparison.
  if (leftValue.getType() != VormValue::Undefined && rightValue.getType() != VormValue::Undefined) {
    if (leftValue.getType() != rightValue.getType()) {
      status = VormStatus(kStatusInvalidClass, "RelationalExpression");
      return;
    }
    outcome = CompareValues(op, leftValue, rightValue) ? AlwaysTrue : AlwaysFalse;
    return;
  }
  // The order of the value types matters here: those numbered after Filename cannot be the value
  // of a condition.
  if (rightValue.getType() > VormValue::Filename) {
    status = VormStatus(kStatusInvalidCommandPart, "RelationalExpression");
    return;
  }
  VormStatus textStatus;
  VormString name = left->writeText(textStatus);
  VormString value = rightValue.writeImage(status);
  if (!status.isOk()) return;
  // Other operators pass the value as it is. An empty pattern is not anchored; for the artifact
  // filter "matches" becomes "equal" and "does not match" becomes "not equal".
  if (op == MatchesOperator || op == NotMatchesOperator) {
    if (value.isEmpty()) {
      if (FilterKind<Filter>::emptyPatternIsEquality) op = op == MatchesOperator ? EqualOperator : NotEqualOperator;
    } else {
      value = VormString(AnchorPattern(value.str()));
    }
  }
  Guarded<Filter>(status, [&] { AddCondition(filter, name, op, value); });
}

// Has two modes, set by the tested value. If it is known, the list is searched here and the
// outcome becomes AlwaysTrue or AlwaysFalse without a condition; if not, the items are joined by
// ", " into one FilterIn condition. With a status that has already failed, nothing is touched, the
// outcome included.
template <class Filter>
void TranslateIn(const InExpression& expression, VormStatus& status, const BindingStack& bindings, int& outcome,
                 _com_ptr_t<Filter>& filter) {
  if (!status.isOk()) return;
  outcome = Undecided;
  VormString name;
  GeneralPrimary tested = expression.getLeftPrimary();
  VormValue value = tested.evaluate(status, bindings);
  if (!status.isOk()) return;
  if (value.getType() == VormValue::Undefined) {
    VormStatus textStatus;
    name = tested.writeText(textStatus);
  } else {
    name = value.writeImage(status);
    if (!status.isOk()) return;
    // A known value counts as not in the list until an item equals it, so an empty list gives
    // AlwaysFalse.
    outcome = AlwaysFalse;
  }
  std::string list;
  PrimaryList items = expression.getList();
  std::uint32_t length = items.Length();
  // The search ends at the first match: testing "b" against "a", "b", "c" does not evaluate "c",
  // so an error in a later item goes unreported.
  for (std::uint32_t i = 0; i < length && status.isOk() && outcome != AlwaysTrue; ++i) {
    VormValue item = items.ItemAt(i).evaluate(status, bindings);
    if (!status.isOk()) return;
    // The items have to be known beforehand in both modes, since a filter condition takes the list
    // as finished text.
    if (item.getType() == VormValue::Undefined) {
      status = VormStatus(kStatusInvalidCommandPart, "InExpression");
      outcome = Undecided;
      return;
    }
    VormString image = item.writeImage(status);
    if (!status.isOk()) return;
    if (!list.empty()) list += ", ";
    list += image.str();
    // With an unknown tested value this cannot hold, as Undefined items were refused above; the
    // outcome then stays Undecided and the whole list is gathered.
    if (item.getType() == value.getType() && item == value) outcome = AlwaysTrue;
  }
  if (status.isOk() && outcome == Undecided)
    Guarded<Filter>(status, [&] { AddCondition(filter, name, FilterIn, VormString(list)); });
}

// Calls back into the condition's own virtual method, which is how nested conditions recurse. The
// choice is made at compile time because the two methods take different filter types.
template <class Filter>
void Translate(const Predicate& predicate, VormStatus& status, const BindingStack& bindings, int& outcome,
               _com_ptr_t<Filter>& filter) {
  if constexpr (std::is_same_v<Filter, IArtifactFilter>)
    predicate.addToArtifactFilter(status, bindings, outcome, filter);
  else
    predicate.addToConditionFilter(status, bindings, outcome, filter);
}

// Puts both sides into one new group and reports what their outcomes amount to. It does nothing
// unless `outcome` comes in as Undecided, so a caller has to set that first, as the sides below
// do.
template <class Filter>
void TranslateLogical(const LogicalExpression& expression, VormStatus& status, const BindingStack& bindings,
                      int& outcome, _com_ptr_t<Filter>& filter) {
  if (!status.isOk() || outcome != Undecided) return;
  int op = expression.getLogicalOperator();
  Guarded<Filter>(status, [&] {
    // The argument 1 makes an "or" group, 0 an "and" group.
    _com_ptr_t<Filter> group = filter->AddGroup(op == OrOperator ? 1 : 0);
    int left = Undecided;
    // A missing side counts as Undecided and adds no condition.
    if (expression.left() != nullptr) Translate(*expression.left(), status, bindings, left, group);
    // This return leaves just the lambda; the failure travels on in `status` and the outcome
    // remains Undecided.
    if (!status.isOk()) return;
    // Taking the right side as Undecided shows whether the left one suffices: false for "and",
    // true for "or". The right side is then not translated, so an error in it does not show.
    outcome = Combine(op, left, Undecided);
    if (outcome != Undecided) {
      // Decided by the left side alone: the group stops restricting.
      filter->AddFilter(group);
      return;
    }
    int right = Undecided;
    if (expression.right() != nullptr) Translate(*expression.right(), status, bindings, right, group);
    if (!status.isOk()) return;
    // If "and" has a true left side, or "or" a false one, and the right is undecided, the result
    // is Undecided and the group holds just the right side's conditions, which is what remains to
    // be tested.
    outcome = Combine(op, left, right);
    if (outcome != Undecided) filter->AddFilter(group);
  });
}

}  // namespace

// --- The operations of each condition class ---

void GeneralPredicate::addToArtifactFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                                           IArtifactFilterPtr& filter) const {
  // An empty holder is an error, not a condition that lets everything pass.
  if (!held_) {
    outcome = Undecided;
    status = VormStatus(kStatusInvalidCommandPart, "GeneralPredicate");
    return;
  }
  held_->addToArtifactFilter(status, bindings, outcome, filter);
}

void GeneralPredicate::addToConditionFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                                            IConditionFilterPtr& filter) const {
  if (!held_) {
    outcome = Undecided;
    status = VormStatus(kStatusInvalidCommandPart, "GeneralPredicate");
    return;
  }
  held_->addToConditionFilter(status, bindings, outcome, filter);
}

void LogicalExpression::addToArtifactFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                                            IArtifactFilterPtr& filter) const {
  TranslateLogical(*this, status, bindings, outcome, filter);
}

void LogicalExpression::addToConditionFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                                             IConditionFilterPtr& filter) const {
  TranslateLogical(*this, status, bindings, outcome, filter);
}

// Negation has no translation: it fails and leaves the filter alone. Since TranslateLogical stops
// at a failing side, a negation that is reached fails the whole condition; behind an "and" whose
// left side is already false it is not reached.
void NotExpression::addToArtifactFilter(VormStatus& status, const BindingStack&, int& outcome,
                                        IArtifactFilterPtr&) const {
  outcome = Undecided;
  status = VormStatus(kStatusInvalidCommandPart, "NotExpression");
}

void NotExpression::addToConditionFilter(VormStatus& status, const BindingStack&, int& outcome,
                                         IConditionFilterPtr&) const {
  outcome = Undecided;
  status = VormStatus(kStatusInvalidCommandPart, "NotExpression");
}

void RelationalExpression::addToArtifactFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                                               IArtifactFilterPtr& filter) const {
  TranslateRelational(*this, status, bindings, outcome, filter);
}

void RelationalExpression::addToConditionFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                                                IConditionFilterPtr& filter) const {
  TranslateRelational(*this, status, bindings, outcome, filter);
}

// Refused in the same way as a negation, for both kinds of filter.
void IsExpression::addToArtifactFilter(VormStatus& status, const BindingStack&, int& outcome,
                                       IArtifactFilterPtr&) const {
  outcome = Undecided;
  status = VormStatus(kStatusInvalidCommandPart, "IsExpression");
}

void IsExpression::addToConditionFilter(VormStatus& status, const BindingStack&, int& outcome,
                                        IConditionFilterPtr&) const {
  outcome = Undecided;
  status = VormStatus(kStatusInvalidCommandPart, "IsExpression");
}

void InExpression::addToArtifactFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                                       IArtifactFilterPtr& filter) const {
  TranslateIn(*this, status, bindings, outcome, filter);
}

void InExpression::addToConditionFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                                        IConditionFilterPtr& filter) const {
  TranslateIn(*this, status, bindings, outcome, filter);
}

// Adds no group for the parentheses. A logical condition inside makes its own group, so the
// nesting is kept.
void ParenExpression::addToArtifactFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                                          IArtifactFilterPtr& filter) const {
  getInner().addToArtifactFilter(status, bindings, outcome, filter);
}

void ParenExpression::addToConditionFilter(VormStatus& status, const BindingStack& bindings, int& outcome,
                                           IConditionFilterPtr& filter) const {
  getInner().addToConditionFilter(status, bindings, outcome, filter);
}
