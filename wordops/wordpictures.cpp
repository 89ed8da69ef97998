/*
 * Inserts, measures, crops, resizes and embeds inline pictures, and counts or lists those of the
 * whole document. The functions that read or change a picture at the selection get the collection
 * and its count from SelectionPictures, stop when the count is below 1, and otherwise work on item
 * 1 only. SizeInlinePicture carries the arithmetic: it settles a scale or a size first and writes
 * the crops last.
 */
#include "wordops/wordpictures.h"

#include "wordops/wordhelpers.h"
#include "platform/word/om/application.h"
#include "platform/word/om/collections.h"
#include "platform/word/om/document.h"
#include "platform/word/om/inlineshapes.h"
#include "platform/word/om/selection.h"

using namespace vorm::wordops;

namespace {

// The selection's pictures and their count (a failed count counts as none).
Word::InlineShapesPtr SelectionPictures(LONG& count) {
  Word::InlineShapesPtr shapes = CurrentWordApplication()->GetSelection()->GetInlineShapes();
  // The collection itself is fetched outside the guard, so a missing application or selection is
  // still raised; only a failing count reads as 0.
  count = CountOrZero([&] { return shapes->GetCount(); });
  return shapes;
}

}  // namespace

void InsertPictureAtSelection(const VormString& file, bool link, bool save) {
  Word::_ApplicationPtr app = CurrentWordApplication();
  Word::InlineShapesPtr shapes = app->GetActiveDocument()->GetInlineShapes();
  Word::RangePtr range = app->GetSelection()->GetRange();
  _variant_t linkToFile = Boolean(link), saveWithDocument = Boolean(save);
  // AddPicture takes the place as a VARIANT. The variant adds a reference of its own, so `range`
  // and `where` each release theirs.
  _variant_t where(static_cast<IUnknown*>(range.GetInterfacePtr()));
  shapes->AddPicture(_bstr_t(file.c_str()), &linkToFile, &saveWithDocument, &where);
}

void GetInlinePictureSize(float& width, float& height) {
  LONG n = 0;
  Word::InlineShapesPtr shapes = SelectionPictures(n);
  // Cleared before the picture is touched, so the caller sees 0 rather than old values when there
  // is no picture or Item raises.
  width = 0;
  height = 0;
  if (n < 1) return;
  Word::InlineShapePtr shape = shapes->Item(1);
  width = shape->GetWidth();
  height = shape->GetHeight();
}

void GetInlinePictureCrop(float& left, float& right, float& top, float& bottom) {
  LONG n = 0;
  Word::InlineShapesPtr shapes = SelectionPictures(n);
  if (n < 1) return;
  try {
    Word::PictureFormatPtr format = shapes->Item(1)->GetPictureFormat();
    left = format->GetCropLeft();
    right = format->GetCropRight();
    top = format->GetCropTop();
    bottom = format->GetCropBottom();
  } catch (const _com_error&) {
    left = right = top = bottom = 0;
  }
}

void SizeInlinePicture(float width, float height, float scaleX, float scaleY, float cropLeft, float cropRight,
                       float cropTop, float cropBottom, bool scale, bool proportional) {
  LONG n = 0;
  Word::InlineShapesPtr shapes = SelectionPictures(n);
  if (n < 1) return;
  Word::InlineShapePtr shape = shapes->Item(1);
  Word::PictureFormatPtr format = shape->GetPictureFormat();
  if (scale) {
    if (proportional) {
      // One scale serves both directions: the smaller if it is positive, else the larger. 50 and
      // 80 give 50 for both; 0 and 80 give 80, because 0 asks for no change; 0 and 0 leave the
      // picture as it is.
      const float smaller = scaleX < scaleY ? scaleX : scaleY;
      const float larger = scaleX > scaleY ? scaleX : scaleY;
      scaleX = scaleY = smaller > 0 ? smaller : larger;
    }
    if (scaleX > 0) shape->PutScaleWidth(scaleX);
    if (scaleY > 0) shape->PutScaleHeight(scaleY);
  } else {
    float w = width, h = height;
    if (proportional) {
      // The largest size of the visible part's proportions inside the box
      // less the requested crops.
      const float shapeWidth = shape->GetWidth(), shapeHeight = shape->GetHeight();
      const float cl = format->GetCropLeft(), cr = format->GetCropRight();
      const float ct = format->GetCropTop(), cb = format->GetCropBottom();
      // The box shrinks by the crops asked for, not those already on the picture: a width of 200
      // with crops of 10 on each side leaves 180.
      w = static_cast<float>(static_cast<long double>(width) - (static_cast<long double>(cropLeft) + cropRight));
      h = static_cast<float>(static_cast<long double>(height) - (static_cast<long double>(cropTop) + cropBottom));
      const long double visibleWidth = static_cast<long double>(shapeWidth) - (static_cast<long double>(cr) + cl);
      const long double visibleHeight = static_cast<long double>(shapeHeight) - (static_cast<long double>(cb) + ct);
      if (visibleWidth > 0 && visibleHeight > 0) {
        // With r = 2, a box of 100 by 80 is too narrow (100 < 160), so h becomes 50 and the result
        // is 100 by 50. A box of 300 by 100 is too wide (300 / 2 = 150 > 100), so w becomes 200
        // and the result is 200 by 100.
        const long double r = visibleWidth / visibleHeight;
        if (w < r * h) h = static_cast<float>(w / r);
        // Computed after h may have changed. In that case it rounds to the very same float as h,
        // so the next test cannot shrink w as well.
        const float widthForHeight = static_cast<float>(w / r);
        if (widthForHeight > h) w = static_cast<float>(r * h);
      } else {
        // Nothing of the picture is visible: there are no proportions to keep,
        // and the ratio would divide by zero.
        w = h = 0;
      }
    }
    // Requested crops larger than the box make w or h negative, and the fit then carries that to
    // the other side, so neither is written and the picture keeps its size.
    if (w > 0) shape->PutWidth(w);
    if (h > 0) shape->PutHeight(h);
  }
  // Written after the size, because the fit above reads the crops the picture had before.
  if (cropLeft > 0) format->PutCropLeft(cropLeft);
  if (cropRight > 0) format->PutCropRight(cropRight);
  if (cropTop > 0) format->PutCropTop(cropTop);
  if (cropBottom > 0) format->PutCropBottom(cropBottom);
}

void EmbedInlinePicture() {
  LONG n = 0;
  Word::InlineShapesPtr shapes = SelectionPictures(n);
  if (n < 1) return;
  Word::LinkFormatPtr link = shapes->Item(1)->GetLinkFormat();
  // The picture is stored before the link goes, since breaking the link ends the tie to the file
  // it comes from.
  link->PutSavePictureWithDocument(1);
  link->BreakLink();
}

std::vector<VormString> LinkedPictureFiles() {
  // Pictures without a link give a null LinkFormat and are skipped, so positions in the result do
  // not match picture numbers. A failing count is raised here, not taken as 0.
  Word::InlineShapesPtr shapes = CurrentWordApplication()->GetActiveDocument()->GetInlineShapes();
  std::vector<VormString> files;
  for (LONG i = 1, n = shapes->GetCount(); i <= n; ++i)
    if (Word::LinkFormatPtr link = shapes->Item(i)->GetLinkFormat())
      files.emplace_back(static_cast<const char*>(link->GetSourceFullName()));
  return files;
}

LONG CountDocumentShapes() {
  try {
    return CurrentWordApplication()->GetActiveDocument()->GetShapes()->GetCount();
  } catch (const _com_error&) {
    return 0;
  }
}
