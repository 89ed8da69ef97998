// Credentials of the bridge, kept apart from every text that leaves the
// process's memory. Locator texts with a real password are used only to ask
// the bridge; object identifiers, cache keys, log and trace lines show the
// same texts with every argument whose name holds "password" (in any letter
// case, in every segment: vorm::domains::IsSecretName) masked as "****".
// What is needed to ask the bridge again for a masked text, and the logins
// typed into the login dialog, live in memory only, until the add-in
// unloads.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/bridge/client_interfaces.h"

namespace vorm::remote {

inline constexpr const char* kMaskedPassword = "****";

// Every password value of a locator, in every segment, becomes the mask.
void MaskLocatorPassword(IBridgeLocator* locator);
// The same on a locator text ("<Domain>|Segment(Key='value',...)|...").
// A text that is not a locator text keeps nothing after a password key.
std::string MaskPasswordsInText(const std::string& text);

// The logins typed into the login dialog, by login key.
void StoreLogin(const std::string& key, const std::string& userName, const std::string& password);
bool FindLogin(const std::string& key, std::string& userName, std::string& password);

// The real locator text behind a masked one.
void RememberLocatorText(const std::string& masked, const std::string& real);
std::optional<std::string> RealLocatorText(const std::string& masked);

// Forgets every login and text (for tests).
void ForgetBridgeCredentials();

}  // namespace vorm::remote
