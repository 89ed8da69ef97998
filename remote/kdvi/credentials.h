// Keeping log-in credentials out of every text that leaves a locate: object
// identifiers, cache keys, LINK texts, logs and messages carry "****" where
// a locator held a password.
//
// Masking works on copies: a locator fresh from the core, or a text. It
// masks every argument whose name holds "password" in any letter case
// ("Password", "OldPassword"; vorm::domains::IsSecretName), in every
// segment, and understands quoted values, so a password holding "," or ")"
// is masked whole. Masking only the first "Password" up to the next "," or
// ")" would show the rest of such a password, and every password of a
// second segment, in identifiers, LINK texts and the log. A locator's
// argument of the password kind is masked whatever its name, for the same
// reason; a value that merely mentions the word is left as it is.
#pragma once

#include <string_view>

#include "base/vormstring.h"
#include "platform/kdvicore/client_interfaces.h"

namespace vorm::kdvi {

inline constexpr const char* kMaskedPassword = "****";

// Sets every password argument of the locator (by a name holding the word
// in any case, or by the password kind) to "****". Only for a locator the caller owns. True
// when the locator has such an argument (given a value or not).
bool MaskLocatorPassword(IArtifactLocator* locator);
// The text with the value of every password argument replaced by '****'.
VormString MaskPasswordText(const VormString& text);
// The text with every value left out ('' in its place): the same for the
// texts of artifacts located along the same locators.
VormString LocatorShape(const VormString& text);
// Whether LocatorShape(text) is `shape`, without writing the text's shape.
bool HasShape(std::string_view text, std::string_view shape);
// A masked text with the log-in's password (into its "Password" argument)
// and, when given, the user name put back in: only for asking the core,
// never for a text that is kept. Other masked secrets stay masked: their
// values are not the log-in's.
VormString FillLoginText(const VormString& masked, const VormString& user, const VormString& password);
// The text up to and including its last segment with a Password argument
// (empty when none): what identifiers made under one log-in share.
VormString LoginPartOfText(const VormString& text);

// The real locator text that a masked one stands for, kept only in memory
// so that an object re-made from its masked identifier can be located
// again; empty when none is known.
void RememberUnmaskedText(const VormString& masked, const VormString& real);
VormString UnmaskedText(const VormString& masked);
void ForgetUnmaskedTexts();

}  // namespace vorm::kdvi
