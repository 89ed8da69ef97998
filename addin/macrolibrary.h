// The code behind the macros of the macro library vormmacros.dot. A macro
// template here carries no code of its own: its macros run exports of the
// add-in, and these are the two that no command of the add-in already is.
#pragma once

namespace vorm::addin {

// Saves the active document as a web page beside it (".htm", comments kept:
// they hold the commands the web-page generator reads).
int mSaveAsWebPage();
// Has the web-page generator fill the active document saved as a web page.
// A document that holds blocks generated within it is refused before
// anything is written (kMsgWebPageFromGeneratedBlocks): the page is
// generated from the template; so is a template with a command in a text
// box, a header, a footer or a note (generator/core/commandsoutside.h),
// naming the command. The generator is created next, so that
// without it the document stays as it was: a generator that is not
// installed is not available in this build; one that cannot be created
// gives kMsgNoWebPageGenerator. It tells its caller whether the generator
// made the page (RunReporting); what went wrong inside the page the
// generator tells itself (its list of errors).
int mGenerateWebPage();

}  // namespace vorm::addin
