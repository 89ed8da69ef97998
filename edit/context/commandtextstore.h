// CommandTextStore: an editor's link to the document. It reads the stored
// text of the command at the cursor when first asked for its mode, and
// writes the editor's result either as a new command at the selection
// (mode kStoreNewCommand) or over the command being changed
// (kStoreChangeCommand). One concrete store per editor kind does the
// document work; this base keeps the mode, the text and the length limit.
//
// Also the process-wide editing mode the add-in's commands set: adding,
// changing (also while the generator asks for OPEN arguments) or idle.
#pragma once

#include "base/vormstring.h"

class VormStatus;

inline constexpr int kEditorModeAdding = 0;
inline constexpr int kEditorModeChanging = 1;
inline constexpr int kEditorModeIdle = 2;
int GetEditorMode();
void SetEditorMode(int mode);

inline constexpr int kStoreNewCommand = 1;
inline constexpr int kStoreChangeCommand = 2;
// The longest stored command text the document takes.
inline constexpr int kMaxCommandTextLength = 32766;

class CommandTextStore {
 public:
  CommandTextStore();
  virtual ~CommandTextStore();
  CommandTextStore(const CommandTextStore&) = delete;
  CommandTextStore& operator=(const CommandTextStore&) = delete;

  // The first call loads the command at the cursor (its status reaches the
  // caller only through the store's own state) and fixes the mode from the
  // editing mode; every call answers with an ok status.
  int mode(VormStatus& status);
  // Too long a text: kStatusUnreadableForm (kMsgCommandTextTooLong) and
  // nothing written. Written as new: the store then changes that command.
  void insertText(const VormString& text, VormStatus& status);
  void replaceText(const VormString& text, VormStatus& status);
  // insertText or replaceText, as the mode says.
  void storeText(const VormString& text, VormStatus& status);
  void detach(VormStatus& status);
  VormString text() const { return text_; }

 protected:
  virtual void load(VormStatus& status, VormString& text) = 0;
  virtual void checkPlacement(VormStatus& status) = 0;
  virtual void write(VormStatus& status, const VormString& text) = 0;
  virtual void removeFromDocument(VormStatus& status) = 0;
  int currentMode() const { return mode_; }

 private:
  bool fits(const VormString& text, VormStatus& status) const;

  bool loaded_ = false;
  int mode_ = 0;
  VormString text_;
};
