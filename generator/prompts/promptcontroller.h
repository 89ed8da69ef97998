// Values asked at generation time. A REPEAT's or LIMIT's condition may
// compare with the prompt marker (a text of the one character 6) instead of
// a constant; before generation, one controller per such command lists the
// prompted comparisons in the prompt dialog, and on OK writes the typed
// texts into the condition in place of the markers. The caller then writes
// the command's text back into its comment (unchanged after Cancel).
//
// The walk over a condition takes a logical expression's left operand as
// one comparison and goes on into its right operand; comparisons inside
// parentheses, under NOT or in a nested left operand keep their markers.
//
// Nothing here fails: a command without condition, or a condition without
// prompts, opens no dialog; a row that cannot be read leaves its marker.
#pragma once

#include <memory>
#include <string>

#include "base/vormstring.h"
#include "commands/predicate.h"

class Replicator;
class Stipulator;
class VormPromptDialog;

// The one-character text that stands for a value asked at generation time.
const VormString& PromptMarker();
// The text shown for a relational operator code ("=", "!=", "<", "<=", ">",
// ">=", "LIKE", "NOT LIKE"); "" for any other code.
std::string PromptOperatorText(int code);

class VormPromptController {
 public:
  explicit VormPromptController(Replicator& command);
  explicit VormPromptController(Stipulator& command);
  VormPromptController(const VormPromptController&) = delete;
  VormPromptController& operator=(const VormPromptController&) = delete;
  ~VormPromptController();

  // A walk without filling: whether a comparison is prompted.
  bool hasPrompts();
  // Fills the dialog's list, one row per prompted comparison.
  void fillRows();
  // The list's values into the condition, and the condition into the command.
  void applyValues();
  // The dialog's end code; -1 without a condition (no dialog).
  int runDialog();

  const VormString& name() const { return name_; }
  bool isRepeat() const { return isRepeat_; }
  VormPromptDialog* dialog() const { return dialog_.get(); }

 private:
  enum class Walk { Find, Fill, Apply };

  void makeDialog(bool hasCondition);
  GeneralPredicate walk(const GeneralPredicate& node, Walk mode);
  GeneralPredicate treat(const GeneralPredicate& node, Walk mode);
  std::string conditionLabel(const GeneralPrimary& left) const;

  VormString name_;
  bool isRepeat_ = false;
  Replicator* repeat_ = nullptr;
  Stipulator* limit_ = nullptr;
  std::unique_ptr<GeneralPredicate> condition_;
  std::unique_ptr<VormPromptDialog> dialog_;
  int rowCount_ = 0;
  bool found_ = false;
};
