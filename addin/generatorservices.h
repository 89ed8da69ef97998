// The document generator's services that the add-in's commands call: the
// template's command list and its checks, the reload of the remote-bridge
// domains, and the generator of one template; and the installation, at
// start-up, of what the generator and the wizards reach upward (the
// progress window, the OPEN editor for prompting, the wizard's report).
#pragma once

#include "generator/core/annotationcommandlist.h"
#include "generator/core/bridgereload.h"
#include "generator/core/generator.h"

namespace vorm::addin {

using vorm::generator::HasFlaggedDomains;
using vorm::generator::ReloadAllRemoteDomains;
using vorm::generator::ReloadFlaggedDomains;
using vorm::generator::VormDocumentGenerator;

// Installs the progress window, the OPEN editor and the getting-started
// wizard's generation; `UninstallGeneratorServices` takes them back at
// shut-down. Both may run more than once.
void InstallGeneratorServices();
void UninstallGeneratorServices();

}  // namespace vorm::addin
