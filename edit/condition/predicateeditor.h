// VormPredicateEditor: turns the condition part of the LIMIT and REPEAT
// dialogs (rows of comparisons joined by one connector, see
// conditiondialog.h) into a condition of the command model, and a stored
// condition back into rows; and fills the grid's attribute and value trees
// with the names the user may pick, resolved through the editor context.
//
// Row texts: attribute and value are paths joined by the path separator,
// the first name a source in scope or "Self"; a value holding a double
// quote is a literal; a prompted value (asked for at generation time) is a
// text of the single character kPromptedValue.
//
// Failures are statuses: makePredicate reports a row that cannot be built
// as kStatusInvalidRow (kMsgConditionRowInvalid followed by the row's own
// reason); showPredicate refuses a condition the rows cannot show (mixed
// connectors, NOT, IN, parentheses) with kMsgConditionNotInRows rather
// than rewrite it. Schema look-ups that fail write a log line.
#pragma once

#include <memory>
#include <vector>

#include "base/vormstring.h"
#include "platform/mfc/treectrl.h"

class EditorContext;
class Predicate;
class AttributePrimary;
class VormConditionDialog;
class VormStatus;

// The value text of a prompted comparison.
inline constexpr char kPromptedValue = '\x06';
// The first name of a path that starts at the objects being edited.
inline constexpr const char* kSelfName = "Self";

class VormPredicateEditor {
 public:
  VormPredicateEditor(VormConditionDialog& dialog, EditorContext& context);
  virtual ~VormPredicateEditor();
  VormPredicateEditor(const VormPredicateEditor&) = delete;
  VormPredicateEditor& operator=(const VormPredicateEditor&) = delete;

  // None, with an ok status, when there are no rows.
  std::unique_ptr<Predicate> makePredicate(VormStatus& status);
  // Writes the condition as rows and selects its connector; false, with
  // nothing written, when the rows cannot show it.
  bool showPredicate(const Predicate& predicate, VormStatus& status);

  // Tree 0 the attribute tree, 1 the value tree.
  void invokeSelect(int tree);
  void expandItem(HTREEITEM item, int tree);
  void showIsChoices(const VormString& source);
  void setSource(const VormString& source);
  // Both trees cleared and filled again.
  void refillTrees();

  // What the condition grid reports.
  void onConditionEdit(const VormString& attributeText);
  void onOperatorChosen();
  void onAttributeChosen(const VormString& itemText);

 private:
  std::unique_ptr<Predicate> makeExpression(const VormString& attribute, const VormString& op,
                                            const VormString& value, VormStatus& status);
  std::unique_ptr<Predicate> makeIsExpression(const VormString& attribute, const VormString& value,
                                              VormStatus& status);
  std::unique_ptr<AttributePrimary> makePrimary(const std::vector<VormString>& names, int& type,
                                                VormStatus& status);
  bool writeRow(const Predicate& expression, int row);
  // The domain of a source in scope, or of the context class for "Self".
  bool domainOf(const VormString& source, VormString& domain, VormString& classAlias);

  VormConditionDialog& dialog_;
  EditorContext& context_;
};
