// VormPredicateEditor; see predicateeditor.h.
#include "edit/condition/predicateeditor.h"

#include <iostream>

#include "base/messageids.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "commands/predicate.h"
#include "commands/primary.h"
#include "domains/value.h"
#include "edit/condition/conditiondialog.h"
#include "edit/context/editorcontext.h"
#include "edit/controls/pathtree.h"

namespace {

// Translates between the rows of a condition dialog and a predicate, and fills the dialog's trees
// with what each row may choose from. makePredicate reads the rows from the bottom up and joins
// them with one connector; showPredicate flattens a predicate into comparisons and writes them
// back in the same order. Tree filling follows the operator: IS rows get sources and classes,
// other rows get paths that expandItem opens level by level. Path work shares the one path held in
// the editor context, so each use empties it before adding names.
constexpr const char* kSourceFile = "edit\\VormPredicateEditor";
constexpr const char* kInvalidItem = "Invalid";
constexpr int kAttributeTree = 0;
constexpr int kValueTree = 1;

// The grid's operator texts by the relational operator code.
constexpr const char* kRelationalTexts[8] = {"=", "!=", "<", "<=", ">", ">=", "LIKE", "NOT LIKE"};

// The code is the text's position in the table, so ">" gives 4. IS is not in the table and gives
// -1, which is why makeExpression handles it before coming here.
int RelationalCode(const VormString& text) {
  for (int code = 0; code < 8; ++code)
    if (text.str() == kRelationalTexts[code]) return code;
  return -1;
}

void LogFailure(const char* where, const VormStatus& status, int line) {
  std::cout << "VormPredicateEditor::" << where << " Unsuccessful status: " << status.getText().str()
            << " file: " << kSourceFile << " , line: " << line << std::endl;
}

// Only a text of exactly one character counts. The same character typed between quotes is three
// characters long in the cell and is taken as a literal.
bool IsPromptText(const VormString& text) { return text.length() == 1 && text.str()[0] == kPromptedValue; }

// Removes the first and last character without looking at them, so the caller must know the text
// is quoted. A text shorter than two characters gives an empty one.
VormString Unquoted(const VormString& text) {
  const std::string s = text.str();
  return s.size() >= 2 ? VormString(s.substr(1, s.size() - 2)) : VormString();
}

bool IsKind(const Predicate& p, const UniqueId& id) { return p.typeId() == id; }

// The comparisons of a condition joined by one connector, left to right;
// false when the condition is not of that form.
bool CollectRows(const Predicate& p, int& connector, std::vector<GeneralPredicate>& rows) {
  if (IsKind(p, LogicalExpression::classId())) {
    const int op = p.getLogicalOperator();
    // The first logical node sets the connector and every later one must agree: "a AND b AND c"
    // passes, "a AND (b OR c)" fails at the OR.
    if (connector != NoLogicalOperator && connector != op) return false;
    connector = op;
    // Left before right keeps the comparisons in reading order: ((a AND b) AND c) yields a, b, c.
    // After a failure rows may already hold some of them, so the caller must drop the list.
    return CollectRows(p.getLeft(), connector, rows) && CollectRows(p.getRight(), connector, rows);
  }
  if (IsKind(p, IsExpression::classId())) {
    rows.emplace_back(p);
    return true;
  }
  if (!IsKind(p, RelationalExpression::classId())) return false;
  const GeneralPrimary left = p.getLeftPrimary();
  const GeneralPrimary right = p.getRightPrimary();
  // The attribute column can hold only a path, so a comparison with anything else on its left
  // cannot be shown as a row.
  if (left.typeId() != AttributePrimary::classId()) return false;
  // The code later indexes kRelationalTexts, which has entries 0 to 7.
  if (p.getRelationalOperator() < 0 || p.getRelationalOperator() > 7) return false;
  if (right.typeId() != AttributePrimary::classId() && right.typeId() != ConstantPrimary::classId()) return false;
  rows.emplace_back(p);
  return true;
}

// A primary without a source name starts from the object itself and is written with the self name
// in front, the form makePrimary recognises when the row is read back.
VormString PathText(const Primary& primary) {
  return ReferencePathText(primary.hasSourceName() ? primary.getSourceName() : VormString(kSelfName),
                           primary.getPath(), primary.getAttribute());
}

// Gives a literal the type of the attribute it is compared with, so the text 5 becomes a number
// beside a number and stays text beside a string. A boolean is true only for TRUE in any case,
// text that is no number gives 0, and a type without a literal form gives the undefined value.
VormValue LiteralOfType(const VormString& text, int type) {
  switch (type) {
    case VormValue::Boolean:
      return VormValue(ToUpper(text).str() == "TRUE");
    case VormValue::Number: {
      bool isNumber = false;
      const float number = ParseDecimal(text, &isNumber);
      return VormValue(static_cast<double>(isNumber ? number : 0.0f));
    }
    case VormValue::String:
      return VormValue(text, false);
    case VormValue::Filename:
      return VormValue(text, true);
    default:
      return VormValue();
  }
}

}  // namespace

VormPredicateEditor::VormPredicateEditor(VormConditionDialog& dialog, EditorContext& context)
    : dialog_(dialog), context_(context) {}

VormPredicateEditor::~VormPredicateEditor() = default;

// Null with an OK status means there is no condition at all. After a failure the result holds only
// the rows before the bad one, so callers must test the status and not the pointer.
std::unique_ptr<Predicate> VormPredicateEditor::makePredicate(VormStatus& status) {
  status = OkStatus();
  // Everything but OR, an empty selection included, joins with AND.
  const int connector = dialog_.getConnector().str() == kConnectorOr ? OrOperator : AndOperator;
  std::unique_ptr<Predicate> result;
  VormString attribute, op, value;
  bool prompted = false;
  // Index 0 is the bottom row, and -1 ends the loop. The string arguments are reused from row to
  // row.
  for (int index = 0; dialog_.getConditionAt(index, attribute, op, value, prompted) >= 0; ++index) {
    // Rows still waiting for input are not part of the condition.
    if (attribute.str() == kClickHereToAdd) continue;
    // The mark becomes the one-character text that IsPromptText recognises, so makeExpression
    // needs no separate argument for it.
    if (prompted) value = VormString(std::string(1, kPromptedValue));
    VormStatus rowStatus;
    std::unique_ptr<Predicate> row = makeExpression(attribute, op, value, rowStatus);
    if (!row) {
      // The row's own reason follows: the same OK can fail for several
      // (types that differ, a path that leads nowhere, a class that is
      // gone, a prompt on a value that is not text), and the general
      // message alone would not tell the user which row to mend, or how.
      status = VormStatus(kStatusInvalidRow, kMsgConditionRowInvalid);
      status.appendText(VormString(" "));
      status.appendText(rowStatus.getText());
      return result;
    }
    // Builds to the left: rows a, b, c become ((a AND b) AND c), a shape CollectRows can flatten
    // again. A single row stays a plain comparison with no connector.
    result = result ? std::make_unique<LogicalExpression>(*result, *row, connector) : std::move(row);
  }
  return result;
}

std::unique_ptr<Predicate> VormPredicateEditor::makeExpression(const VormString& attribute, const VormString& op,
                                                               const VormString& value, VormStatus& status) {
  // An IS row holds a source name and a class alias, not paths, so it must leave before the path
  // handling below.
  if (op.str() == kOperatorIs) return makeIsExpression(attribute, value, status);
  int leftType = VormValue::Undefined;
  std::unique_ptr<AttributePrimary> left = makePrimary(SplitPathText(attribute), leftType, status);
  if (!left) return nullptr;
  const int code = RelationalCode(op);
  if (code < 0) {
    status = VormStatus(kStatusInvalidRow, kMsgConditionPathNotResolved);
    return nullptr;
  }
  // Tested on the raw cell text, before any quotes are removed.
  const bool prompt = IsPromptText(value);
  // A prompt is answered with text, which only a text attribute compares
  // with: on a number or a truth value it would be read as 0 or false here
  // and be no prompt any more when the condition is shown again.
  if (prompt && leftType != VormValue::String) {
    status = VormStatus(kStatusInvalidRow, kMsgPromptNeedsText);
    return nullptr;
  }
  // Without a double quote the value is a path. That is why writeRow puts quotes round each
  // constant it shows.
  if (!prompt && value.indexOf('"') < 0) {
    int rightType = VormValue::Undefined;
    std::unique_ptr<AttributePrimary> right = makePrimary(SplitPathText(value), rightType, status);
    if (!right) return nullptr;
    // The type codes must be equal. String (2) and file name (3) are different types, so comparing
    // two such attributes is refused.
    if (rightType != leftType) {
      status = VormStatus(kStatusInvalidRow, kMsgComparisonTypesDiffer);
      return nullptr;
    }
    return std::make_unique<RelationalExpression>(*left, *right, code);
  }
  // The prompt character has no quotes to remove; Unquoted would turn it into an empty text.
  const VormString literal = prompt ? value : Unquoted(value);
  return std::make_unique<RelationalExpression>(*left, ConstantPrimary(LiteralOfType(literal, leftType)), code);
}

// Finds the domain and class from which a source's objects come, for the self name or a named
// source. False means it was not found. For the self name the context's current path is discarded,
// so a caller in the middle of building a path must not call this.
bool VormPredicateEditor::domainOf(const VormString& source, VormString& domain, VormString& classAlias) {
  if (source.str() == kSelfName) {
    // With the path emptied, resolving it gives the starting object itself.
    context_.truncatePath(0);
    bool many = false;
    RelationPath chain;
    return context_.resolvePath(kPathFromContext, domain, classAlias, many, chain, nullptr);
  }
  VormStatus status;
  context_.resetObjects(false, status);
  const SourceEntry* entry = context_.findSource(source);
  if (!entry) return false;
  domain = entry->domain;
  classAlias = entry->classAlias;
  return true;
}

// Here attribute is the name of a source and value the alias of the class to test for. The self
// name gives an expression with neither source name nor source class.
std::unique_ptr<Predicate> VormPredicateEditor::makeIsExpression(const VormString& attribute, const VormString& value,
                                                                 VormStatus& status) {
  VormString domain, sourceClassAlias;
  if (!domainOf(attribute, domain, sourceClassAlias)) {
    status = VormStatus(kStatusSourceNotFound, kMsgSelfNotResolved);
    return nullptr;
  }
  // The class is looked up in the source's own domain, so an alias known only in another domain
  // fails.
  const VormClass tested = context_.lookupClass(domain, value, status, __LINE__);
  if (!status.isOk()) {
    // The lookup's own reason goes to the log, because the status is then replaced by the message
    // the user sees.
    LogFailure("makeExpression", status, __LINE__);
    status = VormStatus(kStatusInvalidRow, kMsgConditionPathNotResolved);
    return nullptr;
  }
  if (attribute.str() == kSelfName) return std::make_unique<IsExpression>(tested, nullptr, nullptr);
  const VormClass sourceClass = context_.lookupClass(domain, sourceClassAlias, status, __LINE__);
  if (!status.isOk()) {
    LogFailure("makeExpression", status, __LINE__);
    status = VormStatus(kStatusInvalidRow, kMsgConditionPathNotResolved);
    return nullptr;
  }
  return std::make_unique<IsExpression>(tested, &attribute, &sourceClass);
}

// Resolves a split path in two steps: first the whole path to its attribute and relation chain,
// then its starting point alone to the class it begins in. The type is set only on success. Null
// is returned with a status when either step fails.
std::unique_ptr<AttributePrimary> VormPredicateEditor::makePrimary(const std::vector<VormString>& names, int& type,
                                                                   VormStatus& status) {
  // Only the first name decides where the path starts.
  const bool self = !names.empty() && names.front().str() == kSelfName;
  context_.truncatePath(0);
  // The self name is no step of the path and is left out, while a source name stays as its first
  // item: self, r, a adds r and a, but s, r, a adds all three.
  for (const VormString& name : names)
    if (name.str() != kSelfName) context_.addPathItem(name);
  VormString domain, typeName;
  bool many = false;
  RelationPath chain;
  VormAttribute reached;
  if (names.empty() ||
      !context_.resolvePath(self ? kPathFromSelf : kPathFromSource, domain, typeName, many, chain, &reached) ||
      !domain.isEmpty()) {
    status = VormStatus(kStatusInvalidRow, kMsgConditionPathNotResolved);
    return nullptr;
  }
  VormString startDomain, startAlias;
  bool found = false;
  if (self) {
    // The full path has been resolved into chain and reached by now, so it can be emptied to
    // resolve the starting object alone. A separate chain is passed to leave the first one as it
    // is.
    context_.truncatePath(0);
    RelationPath none;
    found = context_.resolvePath(kPathFromSelf, startDomain, startAlias, many, none, nullptr);
  } else if (const SourceEntry* entry = context_.findSource(names.front())) {
    startDomain = entry->domain;
    startAlias = entry->classAlias;
    found = true;
  }
  VormStatus lookup;
  // The lookup runs only when a start was found; otherwise an empty class stands in and the test
  // below refuses the path.
  const VormClass start = found ? context_.lookupClass(startDomain, startAlias, lookup, __LINE__) : VormClass();
  if (!found || !lookup.isOk()) {
    std::cout << "VormPredicateEditor::makePrimary: Unsuccessful status " << lookup.getText().str()
              << " file: " << kSourceFile << " , line: " << __LINE__ << std::endl;
    status = VormStatus(kStatusInvalidRow, kMsgConditionAttributeMissing);
    return nullptr;
  }
  type = reached.getType();
  // A null source name marks a path that starts at the object itself; writeRow and PathText turn
  // its absence back into the self name.
  return std::make_unique<AttributePrimary>(reached, chain, start, self ? nullptr : &names.front());
}

// All comparisons are collected before the first row is written, so a refused condition leaves the
// grid untouched. For a, b, c the loop writes c to row 0 and a to row 2; makePredicate, reading
// from the bottom, then meets a first and rebuilds the same order.
bool VormPredicateEditor::showPredicate(const Predicate& predicate, VormStatus& status) {
  status = OkStatus();
  int connector = NoLogicalOperator;
  std::vector<GeneralPredicate> rows;
  // A condition the rows cannot show (AND and OR mixed, NOT, IN,
  // parentheses) is refused rather than shown in part: its rows would read
  // back on OK as another condition (one connector for all, the rest
  // gone), and the stored command would change though the user changed
  // nothing.
  if (!CollectRows(predicate, connector, rows)) {
    status = VormStatus(kStatusInvalidCommandPart, kMsgConditionNotInRows);
    return false;
  }
  // The first comparison is the bottom row.
  for (size_t i = 0; i < rows.size(); ++i) writeRow(rows[rows.size() - 1 - i], static_cast<int>(i));
  // A single comparison has no connector, and AND is selected for it.
  dialog_.selectConnector(VormString(connector == OrOperator ? kConnectorOr : kConnectorAnd));
  return true;
}

// Expects a comparison that CollectRows has accepted. The row is a grid row from the top, and each
// form written here is one that makeExpression can read.
bool VormPredicateEditor::writeRow(const Predicate& expression, int row) {
  if (IsKind(expression, IsExpression::classId())) {
    const VormString source = expression.hasSourceName() ? expression.getSourceName() : VormString(kSelfName);
    dialog_.setConditionAt(row, source, VormString(kOperatorIs), expression.getClass().getAlias(), false, 0);
    return true;
  }
  const GeneralPrimary left = expression.getLeftPrimary();
  const GeneralPrimary right = expression.getRightPrimary();
  const int code = expression.getRelationalOperator();
  const VormString op(code >= 0 && code < 8 ? kRelationalTexts[code] : "");
  // A right side that is not a constant is a path and is written without quotes.
  if (right.typeId() != ConstantPrimary::classId()) {
    dialog_.setConditionAt(row, PathText(left), op, PathText(right), false, 0);
    return true;
  }
  const VormString value = right.getValue().toString();
  // The reverse of makePredicate: the prompt character is shown as the mark with an empty value
  // cell, not as a quoted literal.
  if (IsPromptText(value)) {
    dialog_.setConditionAt(row, PathText(left), op, VormString(), true, 0);
    return true;
  }
  VormString quoted("\"");
  quoted.append(value);
  quoted.append("\"");
  dialog_.setConditionAt(row, PathText(left), op, quoted, false, 0);
  return true;
}

// Fills only the top level of a tree: the self name and the sources, added as branches whose
// contents expandItem supplies when they are opened. If the sources cannot be read, the self name
// is still offered.
void VormPredicateEditor::invokeSelect(int tree) {
  context_.truncatePath(0);
  dialog_.clearTree(tree);
  // Only a value may be a literal, so the attribute tree does not get this entry. It is a leaf and
  // cannot be opened.
  if (tree == kValueTree) dialog_.addTreeItem(tree, nullptr, VormString(kLiteralEntry), false);
  dialog_.addTreeItem(tree, nullptr, VormString(kSelfName), true);
  VormStatus status;
  context_.resetObjects(false, status);
  if (!status.isOk()) {
    LogFailure("invokeSelect", status, __LINE__);
    return;
  }
  for (const SourceEntry& entry : context_.sources()) dialog_.addTreeItem(tree, nullptr, entry.name, true);
}

void VormPredicateEditor::refillTrees() {
  invokeSelect(kAttributeTree);
  invokeSelect(kValueTree);
}

// Adds the next level under an opened branch: attributes as leaves, then relations as branches
// that can be opened in turn. The names from the root down to the item form the path that is
// resolved to find the domain and class to list.
void VormPredicateEditor::expandItem(HTREEITEM item, int tree) {
  std::vector<VormString> names;
  if (!dialog_.treePath(tree, item, names)) return;
  bool self = false;
  context_.truncatePath(0);
  for (const VormString& name : names) {
    if (name.str() == kSelfName) self = true;
    else context_.addPathItem(name);
  }
  VormString domain, cls;
  bool many = false;
  RelationPath chain;
  // An item whose path leads nowhere simply gets no children.
  if (!context_.resolvePath(self ? kPathFromSelf : kPathFromSource, domain, cls, many, chain, nullptr)) return;
  VormStatus status;
  context_.startAttributes(domain, cls, status);
  if (status.isOk()) {
    VormString alias;
    int type = 0;
    while (context_.nextAttribute(alias, type)) dialog_.addTreeItem(tree, item, alias, false);
    // Started only after the attributes are read to their end and only if listing them began well,
    // so one status covers both steps. If this step fails, the attributes already added stay,
    // followed by the invalid entry.
    context_.startUnaryRelations(domain, cls, status);
  }
  if (!status.isOk()) {
    dialog_.addTreeItem(tree, item, VormString(kInvalidItem), false);
    status.show();
    return;
  }
  VormString alias;
  while (context_.nextRelation(alias)) dialog_.addTreeItem(tree, item, alias, true);
}

// Sources are added here as leaves, since IS tests a whole object and there is no path to open
// below it.
void VormPredicateEditor::showIsChoices(const VormString& source) {
  dialog_.clearTree(kAttributeTree);
  dialog_.addTreeItem(kAttributeTree, nullptr, VormString(kSelfName), false);
  VormStatus status;
  context_.resetObjects(false, status);
  bool listed = false;
  for (const SourceEntry& entry : context_.sources()) {
    dialog_.addTreeItem(kAttributeTree, nullptr, entry.name, false);
    listed = listed || entry.name.str() == source.str();
  }
  // The row's text may be a path or the click-here text instead of a source; the classes offered
  // are then those of the self name's domain.
  setSource(listed ? source : VormString(kSelfName));
}

void VormPredicateEditor::setSource(const VormString& source) {
  // Cleared before the source is looked up, so after an error the tree is empty and does not offer
  // another source's classes.
  dialog_.clearTree(kValueTree);
  VormString domain, classAlias;
  VormStatus status;
  if (!domainOf(source, domain, classAlias)) {
    status = VormStatus(kStatusEditorError, kMsgIsSourceUnknown, source);
  } else {
    // A failed start is shown by the same check as an unknown source, and nextClass is called only
    // after a successful start.
    context_.startClasses(domain, status);
    if (!status.isOk()) LogFailure("setSource", status, __LINE__);
  }
  if (!status.isOk()) {
    status.show();
    return;
  }
  VormString alias;
  while (context_.nextClass(alias)) dialog_.addTreeItem(kValueTree, nullptr, alias, false);
}

// The LIMIT and REPEAT dialogs both come here. An edit beginning on an IS
// row offers that row's choices (its source and the classes of the
// source's domain) and leaves the trees as they are otherwise: refilling
// both trees, as other rows do, would put paths where the row needs a
// class and leave it no class to pick.
void VormPredicateEditor::onConditionEdit(const VormString& attributeText) {
  if (dialog_.currentOperatorIsIs())
    showIsChoices(attributeText);
  else
    refillTrees();
}

// Starts an IS row from the self name and does not look at the attribute already in the row; the
// dialog reloads both cells afterwards against the trees filled here.
void VormPredicateEditor::onOperatorChosen() {
  if (dialog_.currentOperatorIsIs())
    showIsChoices(VormString(kSelfName));
  else
    refillTrees();
}

void VormPredicateEditor::onAttributeChosen(const VormString& itemText) {
  // Under the other operators the value tree does not depend on the attribute picked, so it stays
  // as it is.
  if (dialog_.currentOperatorIsIs()) setSource(itemText);
}
