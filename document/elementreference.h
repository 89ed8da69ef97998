// The persistent form of an element: "<document file name>@<position of its
// start mark>". The generator and the command-builder window keep elements
// this way and rebuild them from it.
#pragma once

#include "base/vormstring.h"

class VormStatus;

// The position after the first "@" (decimal); the document part is not used
// and `documentId` is set to 0. A text without "@": kStatusWordProcessorError
// (kMsgNotAReference, the text).
int SplitElementReference(VormStatus& status, const VormString& reference, int& documentId);
