// The fixed sequence both document harnesses run on a package: open it,
// read everything the model offers, edit (copy a range, insert the copy,
// delete a range, copy again), save, and open what was saved.
//
// A package that does not open, and an edit that the model refuses, end
// with the model's WordError, as they should. Anything else fails: another
// exception goes up to the fuzzer, a sanitizer report stops it, and a saved
// document that does not open again or reads back with other text calls
// vorm::fuzz::Fail.
#pragma once

#include <string>

namespace vorm::fuzz {

void ExerciseDocument(const std::string& path);

}  // namespace vorm::fuzz
