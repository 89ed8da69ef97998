// The prompt controller: the walk over a condition, the rows it fills and
// the values it writes back.
#include "generator/prompts/promptcontroller.h"

#include "base/messageids.h"
#include "base/resources.h"
#include "commands/replicator.h"
#include "commands/stipulator.h"
#include "generator/prompts/promptdialog.h"

namespace {

// Lets a user supply the values a command's condition leaves open: relations whose right side is
// the marker constant become dialog rows, and the row texts go back into the condition. One walk
// serves finding, filling and applying, and the row number alone ties a relation to its dialog
// row, so filling and applying must visit relations in the same order. The controller works on its
// own copy of the condition, and the command gets the result only through applyValues.
const char* const kOperatorTexts[] = {"=", "!=", "<", "<=", ">", ">=", "LIKE", "NOT LIKE"};
constexpr int kOperatorCount = sizeof kOperatorTexts / sizeof kOperatorTexts[0];
// A relation to one object, whose alias names a step of the label.
constexpr int kNamedRelationKind = 2;

// The whole constant must equal the marker; a longer text that merely contains it is an ordinary
// value.
bool IsPrompted(const GeneralPrimary& primary) {
  return primary.typeId() == ConstantPrimary::classId() && primary.getValue().toString() == PromptMarker();
}

}  // namespace

const VormString& PromptMarker() {
  static const VormString marker("\x06");
  return marker;
}

// The code is the index into the table: 5 gives ">=", while -1 or 8 gives an empty text.
std::string PromptOperatorText(int code) { return code >= 0 && code < kOperatorCount ? kOperatorTexts[code] : ""; }

// Only a pointer to the command is kept, so the command must still exist when applyValues writes
// to it.
VormPromptController::VormPromptController(Replicator& command)
    : name_(command.getName()), isRepeat_(true), repeat_(&command) {
  if (command.hasCondition()) condition_ = std::make_unique<GeneralPredicate>(command.getCondition());
  makeDialog(command.hasCondition());
}

VormPromptController::VormPromptController(Stipulator& command)
    : name_(command.getName()), isRepeat_(false), limit_(&command) {
  if (command.hasCondition()) condition_ = std::make_unique<GeneralPredicate>(command.getCondition());
  makeDialog(command.hasCondition());
}

VormPromptController::~VormPromptController() = default;

void VormPromptController::makeDialog(bool hasCondition) {
  if (!hasCondition) return;
  dialog_ = std::make_unique<VormPromptDialog>(*this);
  const VormString kind = LoadResourceString(isRepeat_ ? kMsgRepeatCommandKind : kMsgLimitCommandKind);
  dialog_->setTitle(FormatResourceString(kMsgPromptCaption, name_, kind));
}

bool VormPromptController::hasPrompts() {
  if (!condition_) return false;
  found_ = false;
  rowCount_ = 0;
  walk(*condition_, Walk::Find);
  return found_;
}

void VormPromptController::fillRows() {
  if (!condition_) return;
  rowCount_ = 0;
  walk(*condition_, Walk::Fill);
}

void VormPromptController::applyValues() {
  if (!condition_) return;
  // Counting restarts at 0 so that the first prompt reads the row fillRows gave it.
  rowCount_ = 0;
  *condition_ = walk(*condition_, Walk::Apply);
  if (repeat_ != nullptr) repeat_->setCondition(condition_.get());
  if (limit_ != nullptr) limit_->setCondition(condition_.get());
}

// Without a condition there is no dialog, and the answer is -1.
int VormPromptController::runDialog() { return dialog_ ? static_cast<int>(dialog_->DoModal()) : -1; }

GeneralPredicate VormPromptController::walk(const GeneralPredicate& node, Walk mode) {
  if (node.typeId() != LogicalExpression::classId()) return treat(node, mode);
  GeneralPredicate result(node);
  // Left goes before right, which fixes the row numbers: in a = marker AND (b = 1 AND c = marker),
  // a gets row 0 and c row 1, as b takes no number.
  const GeneralPredicate left = treat(node.getLeft(), mode);
  const GeneralPredicate right = walk(node.getRight(), mode);
  if (mode == Walk::Apply) {
    result.setLeft(left);
    result.setRight(right);
  }
  return result;
}

GeneralPredicate VormPromptController::treat(const GeneralPredicate& node, Walk mode) {
  if (node.typeId() != RelationalExpression::classId() || !IsPrompted(node.getRightPrimary())) return node;
  found_ = true;
  GeneralPredicate result(node);
  if (mode == Walk::Fill && dialog_) {
    dialog_->list().setRow(rowCount_++, conditionLabel(node.getLeftPrimary()),
                           PromptOperatorText(node.getRelationalOperator()), "");
  } else if (mode == Walk::Apply && dialog_) {
    const int row = rowCount_++;
    // A prompt with no row in the list keeps its marker constant.
    if (row < dialog_->list().GetItemCount()) {
      VormValue value;
      value.setString(VormString(dialog_->list().GetItemText(row, kPromptValueColumn)));
      // Starting from the old constant changes its value alone; the value is set as a string
      // whatever the attribute on the left.
      GeneralPrimary constant = node.getRightPrimary();
      constant.setValue(value);
      result.setRightPrimary(constant);
    }
  }
  return result;
}

// Joins the source name, the aliases of the named relation steps and the attribute's alias. With
// source r, one named step Store and attribute Title, a separator of "/" would give r/Store/Title;
// steps of other kinds add nothing.
std::string VormPromptController::conditionLabel(const GeneralPrimary& left) const {
  std::vector<VormString> parts;
  parts.push_back(left.hasSourceName() ? left.getSourceName() : name_);
  const RelationPath path = left.getPath();
  for (std::uint32_t i = 0; i < path.Length(); ++i)
    if (path.ItemAt(i).getKind() == kNamedRelationKind) parts.push_back(path.ItemAt(i).getAlias());
  parts.push_back(left.getAttribute().getAlias());
  const VormString separator = LoadResourceString(kMsgPromptLabelSeparator);
  std::string label;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) label += separator.str();
    label += parts[i].str();
  }
  return label;
}
