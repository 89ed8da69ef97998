// WordBasic commands called by name through the word processor's WordBasic
// object. Their failures arrive as COleDispatchException (WordBasic's own
// errors) or COleException (any other failure of the call); a missing
// application is raised as the COM error E_POINTER first.
#pragma once

#include "base/vormstring.h"

// WW7_EditGoto: a bookmark or one of Word's targets ("\StartOfDoc",
// "\EndOfDoc", "\Cell", "t+", "t-").
void WordBasicEditGoto(const VormString& target);
// StyleName$: the style name of the selection.
VormString WordBasicStyleName();
