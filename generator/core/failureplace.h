// Where in the template the last run stopped on a failure it did not
// expect (the word processor refusing a step, say): the command being
// written and the section around it, in the words the template shows them
// in. The generator notes it on its way out; the command that started the
// run names it with the failure's own text, in the log and on standard
// error.
#pragma once

#include <string>

namespace vorm::generator {

// The place noted since it was last taken; empty when none was.
std::string TakeFailurePlace();
void NoteFailurePlace(std::string place);

}  // namespace vorm::generator
