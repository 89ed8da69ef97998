// The clipboard's plain text in a test: put a user's text there, read what
// is there now.
#pragma once

#include <string>

namespace vorm::testing {

void SetClipboardText(const char* text);
// "<closed>" when the clipboard cannot be opened.
std::string ClipboardText();

}  // namespace vorm::testing
