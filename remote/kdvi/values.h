// Operations the data-service domain parts share: the text of a core value,
// the identifier of an artifact (its own locator text with passwords
// masked), the add-in class of an artifact or artifact type, and showing an
// artifact in its tool. Failures come back in the status, with one log line.
#pragma once

#include <optional>

#include "base/status.h"
#include "base/vormstring.h"
#include "domains/class.h"
#include "domains/domainhandle.h"
#include "platform/kdvicore/client_interfaces.h"

namespace vorm::kdvi {

struct CoreValueText {
  VormString text;
  bool isDate = false;
  VormString dateSortText;  // "%Y-%m-%d %H:%M:%S %A" for dates
};

CoreValueText VariantToText(const _variant_t& value);
// The value of a number of any width or kind (whole, real, currency,
// decimal, a truth value as 1 or 0); none for anything else.
std::optional<double> VariantNumber(const VARIANT& value);
// The artifact's identity locator text with every password shown as "****";
// "" and a failing status when the core cannot give it.
VormString GetObjectID(VormStatus& status, IArtifact* artifact);
// The identifier as GetObjectID gives it, taken from the artifact's
// identity locator text where that is the same: when the locators it was
// written along have no password argument, which is learnt once for each
// shape of text (LocatorShape).
VormString CurrentObjectID(VormStatus& status, IArtifact* artifact);
// Forgets the shapes learnt: a domain cleaned or a session ended may come
// back with other locators.
void ForgetIdentifierShapes();
// The first class of the domain named like the type or one of its base
// types; `cls` is left alone and the status fails when none is.
void GetTypeClass(VormStatus& status, IArtifactType* type, const VormDomainHandle& domain, VormClass& cls);
void GetArtifactClass(VormStatus& status, IArtifact* artifact, const VormDomainHandle& domain, VormClass& cls);
void DisplayArtifact(VormStatus& status, IArtifact* artifact);

// The status of a core failure in one of the shared forms: message `what`
// after the core-error message with the description, or after the
// unexpected-error message.
VormStatus CoreErrorStatus(unsigned what, const _com_error& error);
VormStatus UnexpectedErrorStatus(unsigned what);

}  // namespace vorm::kdvi
