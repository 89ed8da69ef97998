// The document generator's services that the add-in's commands call: the
// template's command list and its checks, the reload of the remote-bridge
// domains, the generator of one template, the upgrade of a template's
// commands and the visit of a command's source object; and the installation, at
// start-up, of what the generator and the wizards reach upward (the
// progress window, the OPEN editor for prompting, the wizard's report).
#pragma once

#include "generator/core/annotationcommandlist.h"
#include "generator/core/bridgereload.h"
#include "generator/core/generator.h"
#include "generator/passes/documentupgrade.h"
#include "generator/passes/sourcevisit.h"

namespace vorm::addin {

using vorm::generator::HasFlaggedDomains;
using vorm::generator::ReloadAllRemoteDomains;
using vorm::generator::ReloadFlaggedDomains;
using vorm::generator::UpgradeActiveTemplate;
using vorm::generator::VisitSourceAtCursor;
using vorm::generator::VormDocumentGenerator;

// Installs the progress window, the OPEN editor and the getting-started
// wizard's generation; `UninstallGeneratorServices` takes them back at
// shut-down. Both may run more than once.
void InstallGeneratorServices();
void UninstallGeneratorServices();

}  // namespace vorm::addin
