// The generator's seams filled in by the add-in: the generator sits below the
// dialogs' progress window user, the editors and the wizards, so what it
// calls of them is handed to it here. A failure inside one of them reaches
// the generator as that call's status.
#include "addin/generatorservices.h"

#include <memory>
#include <string>

#include "addin/editmode.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "document/gendoc.h"
#include "domains/object.h"
#include "edit/links/generatorwork.h"
#include "edit/open/connectoreditor.h"
#include "edit/open/opendialog.h"
#include "ui/dialogs/progresswindow.h"
#include "generator/core/messagereportadapter.h"
#include "generator/passes/linkconverter.h"
#include "generator/passes/sourcevisit.h"
#include "generator/process/documentprocess.h"
#include "generator/reports/messagereport.h"
#include "ui/wizards/reportgeneration.h"

namespace vorm::addin {

namespace {

// A progress window of the dialogs (on its own thread) as the generator
// sees it; the reporter is the caller's.
class ReporterWindow : public vorm::generator::ProgressWindow {
 public:
  explicit ReporterWindow(ProgressReporter& reporter) : reporter_(reporter) {}
  void open() override {
    VormStatus status;
    reporter_.openWindow(status);
  }
  void close() override {
    VormStatus status;
    reporter_.closeWindow(status);
  }
  void setText(const VormString& text) override { reporter_.setText(text); }
  VormStatus report(const VormString& text, int position) override {
    VormStatus status;
    reporter_.report(status, text, position);
    return status;
  }
  bool cancelRequested() const override {
    VormStatus status;
    return reporter_.getCancelFlag(status) != 0;
  }

 private:
  ProgressReporter& reporter_;
};

// The same over a reporter of its own, for a run.
struct OwnedReporter {
  ProgressReporter reporter;
};
class DialogProgressWindow : private OwnedReporter, public ReporterWindow {
 public:
  DialogProgressWindow() : ReporterWindow(reporter) {}
};

std::unique_ptr<vorm::generator::ProgressWindow> NewDialogProgressWindow() {
  return std::make_unique<DialogProgressWindow>();
}

// The OPEN editor in its prompting form: the arguments of one OPEN asked
// before a run that cannot go on without them. The OPEN asked for is the
// command being changed, so the editor leaves it out of the commands its
// arguments may refer to, as when the user changes it. The mode is idle
// again after each run, also after the editor for an OPEN that a remote
// report's locator does not cover: the generator reaches both through this
// one editor, and a mode left at "changing" after the run would leave the
// command at the cursor out of the scope of a later editor run that sets
// no mode of its own (the web-page generator's prompt).
class PromptingOpenEditor : public vorm::generator::OpenCommandEditor {
 public:
  bool edit(VormString& commandText) override {
    EditMode changing(kEditorModeChanging);
    return PromptOpenArguments(commandText, kPromptArguments);
  }
};

PromptingOpenEditor openEditor;

// The getting-started wizard's last step: a report of the active template.
// Why a run fails the generator tells the user itself: the wizard only
// hears of a template it could not take.
void GenerateActiveTemplate(VormStatus& status) {
  VormGenDoc document;
  GetActiveVormGenDoc(document, status);
  if (!status.isOk()) return;
  VormDocumentGenerator generator(document, 0, 0, 0, 0);
  generator.generate(vorm::generator::kModeReport, VormString());
}

// The generator's work in the document itself, as the editors' launcher
// and LINK dialogs ask for it. The first recorded place of a run is its
// update (or message) report, the second its error (or change) report.
class ProcessWork : public DocumentProcessWork {
 public:
  explicit ProcessWork(const VormGenDoc& document) : process_(document) {}
  void run(VormStatus& status, const VormElement& element, ProgressReporter& progress) override {
    ReporterWindow window(progress);
    status = process_.run(element, &window);
  }
  bool completed() const override { return !process_.wasStopped(); }
  bool hasFirstPlace() const override { return process_.hasUpdateEntries(); }
  void selectFirstPlace(VormStatus& status) override { status = process_.showUpdateReport(); }
  bool hasSecondPlace() const override { return process_.hasErrorEntries(); }
  void selectSecondPlace(VormStatus& status) override { status = process_.showErrorReport(); }

 private:
  vorm::generator::VormDocumentProcess process_;
};

// The first conversion takes one typed pair of prefixes, the other two
// files of them; the second text holds the old prefixes, the first the new.
class ConversionWork : public LinkConversionWork {
 public:
  explicit ConversionWork(const VormGenDoc& document) : converter_(document) {}
  void convert(VormStatus& status, ProgressReporter& progress, const VormString& secondText,
               const VormString& firstText, bool flag, bool firstConversion) override {
    ReporterWindow window(progress);
    if (firstConversion)
      converter_.convertWithPair(&window, secondText, firstText, flag, status);
    else
      converter_.convertWithFiles(&window, secondText, firstText, flag, status);
  }
  bool hasFirstPlace() const override { return converter_.hasMessages(); }
  void selectFirstPlace(VormStatus& status) override { converter_.showMessages(status); }
  bool hasSecondPlace() const override { return converter_.hasChanges(); }
  void selectSecondPlace(VormStatus& status) override { converter_.showChanges(status); }

 private:
  vorm::generator::VormLinkConverter converter_;
};

class RelinkWork : public LinkEditWork {
 public:
  explicit RelinkWork(const VormGenDoc& document) : relinker_(document) {}
  void findCandidates(VormStatus& status, const VormElement& element, VormObjectSet& objects,
                      VormString& text) override {
    status = relinker_.listCandidates(element, objects, text);
  }
  void relink(VormStatus& status, const VormElement& element, const VormObject& object) override {
    status = relinker_.relink(element, object);
  }

 private:
  vorm::generator::VormLinkRelinker relinker_;
};

GeneratorWork TheGeneratorsWork() {
  GeneratorWork work;
  work.newDocumentProcess = [](const VormGenDoc& document) { return std::make_unique<ProcessWork>(document); };
  work.newLinkConverter = [](const VormGenDoc& document) { return std::make_unique<ConversionWork>(document); };
  work.newLinkEditContext = [](const VormGenDoc& document) { return std::make_unique<RelinkWork>(document); };
  work.visitSourceAtCursor = vorm::generator::VisitSourceAtCursor;
  return work;
}

}  // namespace

GenerationOutcome GenerateActiveDocument(int mode, const VormString& locator, VormStatus& status) {
  ForgetShownMessages();
  VormGenDoc document;
  GetActiveVormGenDoc(document, status);
  VormStatus named;
  VormMessageReport messages(FormatResourceString(kMsgGenerationMessagesTitle, document.getDocumentFilename(named)));
  vorm::generator::MessageReportAdapter adapter(messages);
  VormDocumentGenerator generator(document, adapter);
  generator.generate(status, mode, locator);
  GenerationOutcome outcome;
  outcome.made = generator.reportKept();
  if (!outcome.made) {
    // First that nothing was made, and why: what the run's end said (a
    // cancel, what was kept), else its first marker or failure, else what
    // the run said when it gave up before it began.
    VormString why = generator.wasCancelled() ? generator.endText() : generator.whyNothingWasMade();
    if (why.isEmpty()) why = FirstShownMessage();
    outcome.why = why.isEmpty() ? LoadResourceString(kMsgNothingGenerated) : why;
    outcome.failure = !generator.endText().isEmpty() ? generator.endText()
                      : why.isEmpty()               ? LoadResourceString(kMsgNothingGenerated)
                                                    : FormatResourceString(kMsgNothingGeneratedBecause, why);
  } else if (generator.markerCount() > 0) {
    // The first error marked says more than the run's end that it led to.
    outcome.failure = FormatResourceString(kMsgErrorsMarked, VormString(std::to_string(generator.markerCount()).c_str()),
                                           generator.firstMarker());
  } else if (!status.isOk()) {
    outcome.failure = StatusLine(status);
  }
  return outcome;
}

void InstallGeneratorServices() {
  vorm::generator::SetProgressWindowFactory(NewDialogProgressWindow);
  vorm::generator::SetOpenCommandEditor(&openEditor);
  vorm::ui::SetReportGenerator(GenerateActiveTemplate);
  SetGeneratorWork(TheGeneratorsWork());
}

void UninstallGeneratorServices() {
  vorm::generator::SetProgressWindowFactory(nullptr);
  vorm::generator::SetOpenCommandEditor(nullptr);
  vorm::ui::SetReportGenerator(nullptr);
  SetGeneratorWork(GeneratorWork{});
}

}  // namespace vorm::addin
