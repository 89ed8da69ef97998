// The word processor in a test process, for the tests of every layer that
// drives it: started as the host program starts it (its add-ins connected
// only when asked) and quit again when the test ends, so that no
// application outlives its test. A failure to start fails the test.
#pragma once

#include <string>

#include "platform/word/om/impl/interfaces.h"

namespace vorm::testing {

// A new application of the object model alone (no host program, no
// add-ins); null, after a test failure, when it cannot be made.
Word::_ApplicationPtr NewWordApplication();

// Starts the word processor in this process (COM initialised first); null,
// after a test failure naming the error, when it does not start.
Word::_ApplicationPtr StartHostedWord(bool loadAddIns);

// Quits the application without saving when it still runs (a refusal is
// not a failure of the test), lets go of it and of what every application
// that quit still holds.
void QuitHostedWord(Word::_ApplicationPtr& app);

// A new document holding `text` ("\r" for paragraphs); the active one.
Word::_DocumentPtr NewDocumentWithText(const Word::_ApplicationPtr& app, const std::string& text);

}  // namespace vorm::testing
