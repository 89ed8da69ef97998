// Small helpers every data-services operation shares: the text of a COM
// string (a null one is empty), the description of a COM error, the log
// line each failure writes, and the change kinds of the core's change
// reports. Nothing here fails.
#pragma once

#include <string>

#include "base/vormstring.h"
#include "platform/com/comdef.h"
#include "platform/kdvicore/client_interfaces.h"

namespace vorm::kdvi {

// Change kinds the core reports for a changed artifact.
inline constexpr long kChangeNone = 0;
inline constexpr long kChangeWholeDomain = 3;

// The string's text in the process code page, up to its first zero.
inline VormString Text(const _bstr_t& text) {
  return VormString(vorm::com::BstrToNarrow(const_cast<OLECHAR*>(static_cast<const OLECHAR*>(text))));
}

// The error's description, else its system message.
VormString Description(const _com_error& error);

// One line to the add-in's log (standard error, which the add-in sends into
// its log file). Callers pass texts already masked.
void Log(const std::string& text);

// printf-style formatting of a log text; every argument a text.
std::string Format(const char* format, const VormString& a);
std::string Format(const char* format, const VormString& a, const VormString& b);
std::string Format(const char* format, const VormString& a, const VormString& b, const VormString& c);
std::string Format(const char* format, const VormString& a, const VormString& b, const VormString& c,
                   const VormString& d);

}  // namespace vorm::kdvi
