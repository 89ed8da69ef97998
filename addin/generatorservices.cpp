// The generator's seams filled in by the add-in: the generator sits below the
// dialogs' progress window user, the editors and the wizards, so what it
// calls of them is handed to it here. A failure inside one of them reaches
// the generator as that call's status.
#include "addin/generatorservices.h"

#include <memory>

#include "document/gendoc.h"
#include "edit/open/connectoreditor.h"
#include "edit/open/opendialog.h"
#include "ui/dialogs/progresswindow.h"
#include "ui/wizards/reportgeneration.h"

namespace vorm::addin {

namespace {

// The progress window of the dialogs, on its own thread, for a run.
class DialogProgressWindow : public vorm::generator::ProgressWindow {
 public:
  void open() override {
    VormStatus status;
    reporter_.openWindow(status);
  }
  void close() override {
    VormStatus status;
    reporter_.closeWindow(status);
  }
  void setText(const VormString& text) override { reporter_.setText(text); }
  void report(const VormString& text, int position) override {
    VormStatus status;
    reporter_.report(status, text, position);
  }
  bool cancelRequested() const override {
    VormStatus status;
    return reporter_.getCancelFlag(status) != 0;
  }

 private:
  ProgressReporter reporter_;
};

std::unique_ptr<vorm::generator::ProgressWindow> NewDialogProgressWindow() {
  return std::make_unique<DialogProgressWindow>();
}

// The OPEN editor in its prompting form: the arguments of one OPEN asked
// before a run that cannot go on without them.
class PromptingOpenEditor : public vorm::generator::OpenCommandEditor {
 public:
  bool edit(VormString& commandText) override { return PromptOpenArguments(commandText, kPromptArguments); }
};

PromptingOpenEditor openEditor;

// The getting-started wizard's last step: a report of the active template.
void GenerateActiveTemplate(VormStatus& status) {
  VormGenDoc document;
  GetActiveVormGenDoc(document, status);
  if (!status.isOk()) return;
  VormDocumentGenerator generator(document, 0, 0, 0, 0);
  generator.generate(status, vorm::generator::kModeReport, VormString());
}

}  // namespace

void InstallGeneratorServices() {
  vorm::generator::SetProgressWindowFactory(NewDialogProgressWindow);
  vorm::generator::SetOpenCommandEditor(&openEditor);
  vorm::ui::SetReportGenerator(GenerateActiveTemplate);
}

void UninstallGeneratorServices() {
  vorm::generator::SetProgressWindowFactory(nullptr);
  vorm::generator::SetOpenCommandEditor(nullptr);
  vorm::ui::SetReportGenerator(nullptr);
}

}  // namespace vorm::addin
