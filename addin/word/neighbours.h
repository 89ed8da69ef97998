// Services of the template-element and document layer that the Word
// operations call, until that layer is built. Each gives what that layer
// states of it; what it still lacks is said with each.
#pragma once

#include "platform/word/om/wordom.h"

// The application's Selection, replacing what `selection` held; E_POINTER
// when the add-in is not connected. (Complete: the layer's own version only
// moves into it.)
void GetWordSelection(Word::SelectionPtr& selection);
