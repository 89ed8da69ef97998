// The document generator's services that the add-in's commands call: the
// template's command list and its checks, the reload of the remote-bridge
// domains, the generator of one template and the upgrade of a template's
// commands; and the installation, at
// start-up, of what the generator and the wizards reach upward (the
// progress window, the OPEN editor for prompting, the wizard's report).
#pragma once

#include "generator/core/annotationcommandlist.h"
#include "generator/core/bridgereload.h"
#include "generator/core/generator.h"
#include "generator/passes/documentupgrade.h"

namespace vorm::addin {

using vorm::generator::HasFlaggedDomains;
using vorm::generator::PrepareBridgeDomains;
using vorm::generator::RefreshBridgeDomains;
using vorm::generator::ReloadAllRemoteDomains;
using vorm::generator::ReloadFlaggedDomains;
using vorm::generator::UpgradeActiveTemplate;
using vorm::generator::VormDocumentGenerator;

// What a run of the generator made.
struct GenerationOutcome {
  // The report is there (or the document was generated), whole or not.
  bool made = false;
  // "" when it was made without an error marked in it; else why not: that
  // nothing was made and why (the run was cancelled, failed, gave up or the
  // user declined), or the first error marked, or the run's failing status.
  VormString failure;
  // When nothing was made, why, without saying first that nothing was made.
  VormString why;
};

// Generates the active document in `mode` (a report, within the document, a
// remote report with `locator` bound) with the generator of the add-in's
// commands, whose markers go into the run's message report. The run's
// status goes into `status`.
GenerationOutcome GenerateActiveDocument(int mode, const VormString& locator, VormStatus& status);

// Installs the progress window, the OPEN editor, the getting-started
// wizard's generation and the generator's work in the document that the
// editors' launcher and LINK dialogs reach (process, links, source visits); `UninstallGeneratorServices` takes them back at
// shut-down. Both may run more than once.
void InstallGeneratorServices();
void UninstallGeneratorServices();

}  // namespace vorm::addin
