/*
 * Asks the current Word application for its Selection on every call, caching nothing.
 */
#include "addin/word/neighbours.h"

#include "addin/word/wordapplication.h"
#include "platform/word/om/application.h"
#include "platform/word/om/selection.h"

void GetWordSelection(Word::SelectionPtr& selection) { selection = CurrentWordApplication()->GetSelection(); }
