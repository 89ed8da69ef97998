// The WordBasic object (Application.WordBasic): WordBasic commands by name,
// reached only late bound. Its failures come back as a dispatch call's do:
// an unknown name from GetIDsOfNames, a WordBasic error as DISP_E_EXCEPTION
// with the word processor's error number and description.
#pragma once

#include "platform/com/interfaces.h"

namespace Word {
struct _Application;
}

namespace vorm::word::basic {

// A new WordBasic object over `application` (referenced), counted for the caller.
IDispatch* NewWordBasic(Word::_Application* application);

}  // namespace vorm::word::basic
