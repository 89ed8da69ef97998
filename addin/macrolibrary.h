// The code behind the macros of the macro library vormmacros.dot. A macro
// template here carries no code of its own: its macros run exports of the
// add-in, and these are the two that no command of the add-in already is.
#pragma once

namespace vorm::addin {

// Saves the active document as a web page beside it (".htm", comments kept:
// they hold the commands the web-page generator reads).
int mSaveAsWebPage();
// Saves the active document as a web page and has the web-page generator
// fill it; kMsgNoWebPageGenerator when the generator cannot be created.
int mGenerateWebPage();

}  // namespace vorm::addin
