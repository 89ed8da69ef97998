// The readable texts of stored commands; see commandtext.h. Every pattern
// comes from the resource library, so a missing message gives a shorter line,
// never a failure.
#include "commands/commandtext.h"

#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "commands/connector.h"
#include "commands/field.h"
#include "commands/predicate.h"
#include "commands/primary.h"
#include "commands/replicator.h"
#include "commands/sortkey.h"
#include "commands/stipulator.h"
#include "domains/domainhandle.h"
#include "domains/value.h"

#include <string>

namespace {

// Takes the place of a source name where a reference or an IS test has none. Sort keys begin with
// it in every case.
constexpr const char* kSelf = "<Self>";
// A constant of this one character is asked for when the document is made.
constexpr const char* kPromptMarker = "\x06";

// Gives the domain name, one blank and the class alias, so a domain "Sales" with the alias "Order"
// reads "Sales Order". RenderOpenText puts this in the second place of its pattern.
std::string ClassText(const VormClass& cls) {
  return cls.getDomain().getName().str() + " " + cls.getAlias().str();
}

// A code that is neither connective still gives a word with blanks around it, so the two sides
// never run together.
const char* ConnectiveText(int code) {
  switch (code) {
    case AndOperator: return " AND ";
    case OrOperator: return " OR ";
    default: return " UNDEF ";
  }
}

// The operator code is itself the index, so the texts must stand in the order of the operator
// constants, with EqualOperator at zero. A new operator needs its text at the matching place and
// the range check widened.
const char* OperatorText(int code) {
  static const char* const texts[] = {" = ", " != ", " < ", " <= ", " > ", " >= ", " LIKE ", " NOT LIKE "};
  if (code < EqualOperator || code > NotMatchesOperator) return " UNDEF ";
  return texts[code];
}

// Sets prompt only for the two text types and leaves it alone for the rest, so the caller has to
// start it as false.
std::string ConstantContent(const VormValue& value, bool& prompt) {
  switch (value.getType()) {
    case VormValue::Boolean: return value.getBoolean() ? "TRUE" : "FALSE";
    // The number is narrowed to float before it is formatted, so large values lose digits:
    // 16777217 is handed over as 16777216.
    case VormValue::Number: return FloatToString(static_cast<float>(value.getNumber())).str();
    case VormValue::String:
    case VormValue::Filename: {
      std::string text = value.toString().str();
      // The whole text must equal the marker. A longer text that merely contains the character is
      // shown as an ordinary constant.
      prompt = text == kPromptMarker;
      return text;
    }
    case VormValue::Graphic: return "<graphic>";
    case VormValue::Undefined: return "<undefined>";
    default: return "";
  }
}

// Puts every content in double quotes, whatever its type, so a Boolean reads "TRUE" with its
// quotes. Only the prompt is left bare, which keeps it apart from a string that happens to spell
// the same word.
std::string ConstantText(const Primary& constant) {
  if (!constant.isConstant()) return "\"<no value>\"";
  bool prompt = false;
  const std::string content = ConstantContent(constant.getValue(), prompt);
  if (prompt) return "<PROMPT>";
  return "\"" + content + "\"";
}

// Joins source, path and attribute, each optional after the first. Source "order", one step
// "customer" and attribute "Name" give "order.customer.Name"; without a source name the same
// reference reads "<Self>.customer.Name".
std::string ReferenceText(const Primary& reference) {
  std::string text = reference.hasSourceName() ? reference.getSourceName().str() : kSelf;
  if (reference.hasPath()) text += RenderPathText(reference.getPath()).str();
  if (reference.hasAttribute()) text += "." + reference.getAttribute().getAlias().str();
  return text;
}

// Renders the left side, then the listed values with commas between them. An empty list gives
// "[]", and the text ends with a blank after the bracket.
std::string InText(const VormStatus& status, const Predicate& in) {
  std::string text = RenderValueText(status, in.getLeftPrimary()).str();
  // The status is const throughout the renderers, so this reacts to a failure the caller brought
  // along: then only the left side is returned.
  if (!status.isOk()) return text;
  text += " IN [";
  const PrimaryList listed = in.getList();
  const std::uint32_t count = listed.Length();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (i > 0) text += ", ";
    text += RenderValueText(status, listed.ItemAt(i)).str();
    if (!status.isOk()) return text;
  }
  return text + "] ";
}

// Finds the kind of the predicate by comparing type ids and calls itself for nested conditions, so
// the depth of the recursion is the depth of the expression. Getters such as getLeft or getClass
// are called only after the kind that has them is known.
std::string ExpressionText(const VormStatus& status, const Predicate& predicate) {
  const UniqueId kind = predicate.typeId();
  if (kind == LogicalExpression::classId()) {
    std::string text = ExpressionText(status, predicate.getLeft());
    if (!status.isOk()) return text;
    return text + ConnectiveText(predicate.getLogicalOperator()) + ExpressionText(status, predicate.getRight());
  }
  if (kind == IsExpression::classId()) {
    const std::string text = predicate.hasSourceName() ? predicate.getSourceName().str() : kSelf;
    return text + " IS " + predicate.getClass().getAlias().str();
  }
  if (kind == RelationalExpression::classId()) {
    std::string text = RenderValueText(status, predicate.getLeftPrimary()).str();
    if (!status.isOk()) return text;
    return text + OperatorText(predicate.getRelationalOperator()) +
           RenderValueText(status, predicate.getRightPrimary()).str();
  }
  if (kind == InExpression::classId()) return InText(status, predicate);
  // A parenthesised condition reads the same without its brackets.
  if (kind == ParenExpression::classId()) return ExpressionText(status, predicate.getInner());
  // A kind without a branch above ends here, so a new expression class shows this text until it
  // gets its own case.
  return "<Expression type not supported>";
}

}  // namespace

VormString RenderPathText(RelationPath path) {
  std::string text;
  // Every step brings its own leading dot, so callers can append the result straight to a source
  // name: steps "a" and "b" give ".a.b".
  for (std::uint32_t i = 0, count = path.Length(); i < count; ++i) text += "." + path.ItemAt(i).getAlias().str();
  // The walked nodes go with this copy; the caller's handle keeps its own.
  // The caller's list is left whole, not emptied: every caller passes a
  // path its command still holds (a field's, a key's), and a list emptied
  // behind its owner would show that command with no path the next time
  // it is rendered or written.
  path.Clear();
  return text;
}

VormString RenderExpressionText(const VormStatus& status, const Predicate& predicate) {
  return ExpressionText(status, predicate);
}

// Needs no status, as neither branch can stop half way; the parameter keeps the signature in line
// with the other renderers. A primary of another kind gives an empty text.
VormString RenderValueText(const VormStatus&, const Primary& primary) {
  const UniqueId kind = primary.typeId();
  if (kind == ConstantPrimary::classId()) return ConstantText(primary);
  if (kind == AttributePrimary::classId()) return ReferenceText(primary);
  return VormString();
}

// Builds the words in a fixed order, for example "unique numeric reverse <Self>.customer.Name".
// Uniqueness belongs to the whole list, the other two words to its first key.
VormString RenderSortKeysText(const VormStatus& status, const KeyList& keys) {
  std::string text = keys.isUnique() ? "unique " : "";
  const KeyPath list = keys.getHead();
  // Must come before Head is called. A list without keys can still return "unique ".
  if (list.IsEmpty()) return text;
  const Key& key = list.Head();
  if (key.isNumeric()) text += "numeric ";
  if (key.isReverse()) text += "reverse ";
  text += kSelf;
  text += RenderPathText(key.getPath()).str();
  // With a failed status the line ends after the path, without the attribute.
  if (status.isOk()) text += "." + key.getAttribute().getAlias().str();
  return text;
}

// Parses the stored text with the Connector constructor. If that fails, the stored text itself is
// returned, without the message pattern around it.
VormString RenderOpenText(const VormString& storedText) {
  VormStatus status;
  Connector open(status, storedText);
  if (!status.isOk()) return storedText;
  return FormatResourceString(kMsgOpenText, open.getName(), VormString(ClassText(open.getClass())));
}

VormString RenderDisplayText(const VormString& storedText) {
  VormStatus status;
  Field field(status, storedText);
  if (!status.isOk()) {
    // The first status already holds the failure, so the text-only rendering gets a fresh one. Its
    // outcome is not looked at: whatever text comes back is shown.
    VormStatus fallback;
    return FormatResourceString(kMsgDisplayText, FieldImageText(fallback, storedText), VormString());
  }
  // Starts with a dot, such as ".customer.Name", because the source name fills a separate place in
  // the pattern.
  const std::string where = RenderPathText(field.getPath()).str() + "." + field.getAttribute().getAlias().str();
  return FormatResourceString(kMsgDisplayText, field.getSourceName(), VormString(where));
}

// Appends up to four pieces in order: name and class, path, condition, sort keys. A text that
// cannot be parsed is rendered by ParseReplicatorText alone.
VormString RenderRepeatText(const VormString& storedText) {
  VormStatus status;
  Replicator repeat(status, storedText);
  if (!status.isOk()) {
    VormStatus fallback;
    return ParseReplicatorText(fallback, storedText);
  }
  // The chained mark is wrapped around the name first, so the REPEAT pattern below needs no
  // variant of its own.
  const VormString name = repeat.isChained() ? FormatResourceString(kMsgChained, repeat.getName()) : repeat.getName();
  std::string text = FormatResourceString(kMsgRepeatOver, name, repeat.getClass().getAlias()).str();
  const std::string relation = repeat.getSourceName().str() + RenderPathText(repeat.getPath()).str();
  text += FormatResourceString(kMsgAlongPath, VormString(relation)).str();
  if (repeat.hasCondition()) {
    const VormString condition(ExpressionText(status, repeat.getCondition()));
    text += FormatResourceString(kMsgRepeatCondition, condition).str();
    if (status.isError()) return text;
  }
  if (repeat.hasKeys())
    text += FormatResourceString(kMsgRepeatSortKeys, RenderSortKeysText(status, repeat.getKeys())).str();
  return text;
}

// Shows one of three forms: OMIT, OTHERWISE or a full limit. The first two, and a text that cannot
// be parsed, are set in the wrapper pattern; the full limit has a pattern of its own.
VormString RenderLimitText(const VormString& storedText) {
  VormStatus status;
  Stipulator limit(status, storedText);
  if (!status.isOk()) {
    VormStatus fallback;
    return FormatResourceString(kMsgLimitWrapper, ParseStipulatorText(fallback, storedText));
  }
  // OMIT and OTHERWISE are answered from the source name alone, so both must return before the
  // name, class, path and condition are read below.
  if (limit.isOmit())
    return FormatResourceString(kMsgLimitWrapper, FormatResourceString(kMsgOmitText, limit.getSourceName()));
  if (limit.isOtherwise())
    return FormatResourceString(kMsgLimitWrapper, FormatResourceString(kMsgOtherwiseText, limit.getSourceName()));
  std::string text = FormatResourceString(kMsgLimitText, limit.getName(), limit.getClass().getAlias()).str();
  // Unlike a REPEAT's, the path follows the pattern rather than filling it.
  text += FormatResourceString(kMsgAlongPath, limit.getSourceName()).str();
  text += RenderPathText(limit.getPath()).str();
  if (limit.hasCondition()) {
    const VormString condition(ExpressionText(status, limit.getCondition()));
    text += FormatResourceString(kMsgLimitCondition, condition).str();
  }
  return text;
}
