// VormConnectorEditor: the OPEN-command editor. It lets the user create or
// change an OPEN command (its name, the domain and class it opens, the
// value of each argument: a literal text, or a reference to a string
// attribute of another source in scope) in an OpenCommandDialog, and
// writes the result into the template through its ConnectorTextStore, or
// hands it back as text (`setCommandText`, the generator's prompting road).
//
// Failures are statuses shown at once in a warning box; a refusal on OK
// leaves the dialog open, a failure while it opens closes it as cancelled,
// so Cancel and every failure leave the document as it was.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/kq/collection.h"
#include "base/vormstring.h"
#include "commands/connector.h"
#include "document/elementhandle.h"
#include "domains/class.h"
#include "edit/context/commandtextstore.h"
#include "edit/context/editorcontext.h"
#include "edit/open/opendialog.h"

class CWnd;

// The OPEN command's link to the document: the OPEN at the cursor is read,
// rewritten or removed; a new one goes at the selection.
class ConnectorTextStore : public CommandTextStore {
 public:
  ConnectorTextStore();
  ~ConnectorTextStore() override;
  // Whether the cursor stood on an OPEN command when the store loaded.
  bool hasCommandAtCursor() const { return !noOpen_; }

 protected:
  void load(VormStatus& status, VormString& text) override;
  void checkPlacement(VormStatus& status) override;
  void write(VormStatus& status, const VormString& text) override;
  void removeFromDocument(VormStatus& status) override;

 private:
  bool noOpen_ = false;
  VormElement element_;
  int selectionKind_ = 2;
};

class VormConnectorEditor {
 public:
  VormConnectorEditor(int promptMode, CWnd* parent);
  ~VormConnectorEditor();
  VormConnectorEditor(const VormConnectorEditor&) = delete;
  VormConnectorEditor& operator=(const VormConnectorEditor&) = delete;

  // 1 when the dialog ended with OK.
  int run();
  // To edit a stored text that is not in the document: set before `run`,
  // read the result after it.
  void setCommandText(const VormString& text);
  VormString getCommandText() const { return commandText_; }

  // Called by the dialog.
  void initialize();
  void onClassSelected(HTREEITEM item);
  void refreshSourceTree();
  void onPathExpanding(HTREEITEM item, const std::vector<VormString>& names);
  void accept();

  OpenCommandDialog& dialog() { return *dialog_; }

 private:
  bool fillDomainTree(VormStatus& status);
  void showConnector(const VormString& text, VormStatus& status);
  void showClassArguments(const VormString& domainAlias, const VormString& classAlias, VormStatus& status);
  void showConnectorArguments(VormStatus& status);
  void expandPathBranch(HTREEITEM item);
  // The extra row of the domain whose first argument takes the form "A::B":
  // its value (A) is put before the next row's (B); then that row is the
  // current one. False, the status set, for a reference in either row.
  bool takeExtraRow(VormString& rowName, VormString& value, int& reference, bool& more, VormStatus& status);
  bool readAssignments(const VormClass& cls, const VormDomainHandle& domain,
                       KQ_TUnboundedCollection<Assignment>& assignments, VormStatus& status);
  bool makeReference(const VormString& value, const VormAttribute& argument, Assignment& assignment,
                     VormStatus& status);
  void cancelDialog();

  std::unique_ptr<OpenCommandDialog> dialog_;
  std::unique_ptr<ConnectorTextStore> store_;
  std::unique_ptr<EditorContext> context_;
  VormClass class_;
  KQ_TUnboundedCollection<Assignment> assignments_;
  VormString name_;
  VormString commandText_;
  bool useCommandText_ = false;
  // An OPEN keeps the nested form it was read with; new ones are plain.
  // From the command read; set again from the last argument row on OK (a
  // class without arguments keeps it).
  bool nested_ = false;
  HTREEITEM selectedItem_ = nullptr;
  int promptMode_;
};

// The generator's prompting road: runs the OPEN editor on `commandText`
// (an OPEN's stored text) showing only its argument grid, so the user can
// fill in the arguments. `promptMode` is kPromptArguments, or
// kPromptArgumentsNoCancel when the generation cannot go on without them.
// True, with the new stored text in `commandText`, when the user pressed
// OK; false (text unchanged) when cancelled or when the command has no
// arguments to ask for. The document is not changed, and the schemas of
// the domains are left to the generator.
bool PromptOpenArguments(VormString& commandText, int promptMode, CWnd* parent = nullptr);
