// Inline pictures at the selection: inserting a picture file, reading and
// setting the size and cropping of the selection's first picture, turning a
// linked picture into an embedded one; counting the document's floating
// shapes and listing the files its linked pictures show. Sizes and crops
// are points, scales percent; a value of 0 or less leaves that property as
// it is. Failures are raised as _com_error, except
// the count of the selection's pictures, whose failure counts as none.
#pragma once

#include <vector>

#include "base/vormstring.h"
#include "platform/win/wintypes.h"

// `link`: linked to the file; `save`: stored in the document as well.
void InsertPictureAtSelection(const VormString& file, bool link, bool save);
// Both 0 without a picture.
void GetInlinePictureSize(float& width, float& height);
// The four crops; without a picture the outs are left alone, and a failure
// after the count sets them to 0.
void GetInlinePictureCrop(float& left, float& right, float& top, float& bottom);
// Scales (`scale`), a size fitted into the box keeping the visible
// proportions (`proportional` without `scale`), or a plain size; then the
// crops. A picture without height (nothing visible) is not fitted.
void SizeInlinePicture(float width, float height, float scaleX, float scaleY, float cropLeft, float cropRight,
                       float cropTop, float cropBottom, bool scale, bool proportional);
// Stores a linked picture in the document and breaks the link.
void EmbedInlinePicture();
// The files the active document's linked pictures show, in full, in the
// order of the pictures.
std::vector<VormString> LinkedPictureFiles();
// The active document's floating shapes (not inline pictures); 0 when Word
// refuses the count.
LONG CountDocumentShapes();
