// A diagram's picture: its views drawn with cairo from their positions in
// the model file (boxes with names, lines between boxes) and recorded, as
// one bitmap, into an enhanced metafile whose frame gives the size (a
// diagram unit is a 96th of an inch, with a margin of 10 round the boxes).
#pragma once

#include <vector>

#include "platform/com/comdef.h"
#include "platform/tools/rtmodeller/modelfile.h"

namespace vorm::rtmodeller {

// The metafile's bytes. Throws ToolFailure when it cannot be made.
std::vector<BYTE> DrawDiagram(const ModelFile& model, const ObjectRecord& diagram);

// Bytes as VT_ARRAY|VT_UI1.
_variant_t PictureVariant(const std::vector<BYTE>& bytes);

}  // namespace vorm::rtmodeller
