// VormFieldEditor: the DISPLAY-command editor. It fills its dialog's tree
// with the sources in scope at the cursor (named OPEN, REPEAT and LIMIT
// commands) and, below each, the schema of the source's class (relations
// as branches, attributes as leaves, filled when a branch opens); chooses
// the value format that fits the chosen attribute's type; moves the
// format's options between the format and the dialog; and on OK writes the
// command's stored text into the template through its FieldTextStore, as a
// new DISPLAY at the cursor or into the DISPLAY being changed.
//
// FieldTextStore is the DISPLAY's link to the document: it reads the
// DISPLAY at the cursor (a text or a picture one, with its picture size)
// and writes a new one or rewrites it with its readable text or size.
//
// Failures are statuses shown at once in a warning box: a refusal on OK
// leaves the dialog open; a failure while it opens closes it as cancelled,
// so Cancel and every failure leave the document as it was. An attribute
// or relation that the domain no longer has is refused on OK.
#pragma once

#include <memory>
#include <optional>

#include "base/status.h"
#include "base/system/graphic.h"
#include "base/vormstring.h"
#include "commands/modifier.h"
#include "commands/path.h"
#include "document/elementhandle.h"
#include "domains/attribute.h"
#include "domains/class.h"
#include "edit/context/commandtextstore.h"
#include "edit/context/editorcontext.h"
#include "edit/display/displaydialog.h"

class CWnd;

// What a DISPLAY shows.
inline constexpr int kFieldKindUnknown = 0;
inline constexpr int kFieldKindText = 1;
inline constexpr int kFieldKindGraphic = 2;

class FieldTextStore : public CommandTextStore {
 public:
  FieldTextStore();
  ~FieldTextStore() override;

  // A picture DISPLAY of that size.
  void setGraphicSize(const GraphicSize& size);
  // A text DISPLAY.
  void markText() { kind_ = kFieldKindText; }
  GraphicSize graphicSize() const { return size_; }
  int kind() const { return kind_; }

 protected:
  void load(VormStatus& status, VormString& text) override;
  void checkPlacement(VormStatus& status) override;
  void write(VormStatus& status, const VormString& text) override;
  void removeFromDocument(VormStatus& status) override;

 private:
  GraphicSize documentSize() const;

  int kind_ = kFieldKindUnknown;
  VormStatus working_;
  GraphicSize size_;
  VormElement element_;
  int cursorSituation_ = 2;
};

class VormFieldEditor {
 public:
  explicit VormFieldEditor(CWnd* parent);
  virtual ~VormFieldEditor();
  VormFieldEditor(const VormFieldEditor&) = delete;
  VormFieldEditor& operator=(const VormFieldEditor&) = delete;

  // 1 when the dialog ended with OK.
  int run();

  // Called by the dialog.
  void initDialog();
  void onExpand(HTREEITEM item);
  void onSelect(HTREEITEM item);
  void apply();
  void onCancel() {}
  void showHelp();

  DisplayCommandDialog& dialog() { return *dialog_; }

 private:
  bool reset(VormStatus& status);
  void fillSources(VormStatus& status);
  void setSource(const VormString& name, VormStatus& status);
  void fillChildren(HTREEITEM item);
  void bindItem(HTREEITEM item);
  // The attribute the context's path reaches, with the relations on the
  // way; false when the schema has no such path any more.
  bool resolveLeaf(RelationPath& chain, VormAttribute& attribute);
  void selectAttribute(bool replace);
  void loadCommand(const VormString& text, VormStatus& status);
  void showPath();
  void setModifierValues();
  void getModifierValues(VormStatus& status);
  void replaceModifier(const Modifier& modifier);
  bool modifierIs(const UniqueId& classId) const;
  void cancelDialog();

  VormString sourceName_;
  VormClass class_;
  std::unique_ptr<DisplayCommandDialog> dialog_;
  std::unique_ptr<FieldTextStore> store_;
  std::unique_ptr<EditorContext> context_;
  std::unique_ptr<Modifier> modifier_;
  VormAttribute attribute_;
  RelationPath path_;
  // What followed the command's format when it was read; kept on change.
  std::optional<VormString> trailing_;
};
