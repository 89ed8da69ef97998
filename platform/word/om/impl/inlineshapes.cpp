// Inline pictures of the object model: InlineShapes, InlineShape, its
// PictureFormat and LinkFormat, over the document model's pictures.
#include <filesystem>

#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/impl/make.h"
#include "platform/word/om/impl/range.h"
#include "platform/word/om/impl/window.h"
#include "platform/word/om/inlineshapes.h"

namespace vorm::word::om {

namespace {

// A picture and the document holding it, shared by the picture's objects.
struct PictureRef {
  // The picture is named by id and looked up anew on each info() call, so objects made for the
  // same picture see one another's changes. What info() returns is a copy: changing it alone
  // changes nothing in the document.
  Ref<CDocument> doc;
  ObjectId id;
  Document& model() {
    // Script code can hold a picture object longer than its document stays open, so this test has
    // to come before the model is touched.
    if (!doc->isOpen()) FailDeleted();
    return doc->model();
  }
  PictureInfo info() { return model().picture(id); }
};

// The natural size left after cropping both sides, floored at 1 because the scale getters divide
// by it. 200 with crops of 30 and 20 gives 150; 40 with the same crops would give -10 and becomes
// 1.
float Visible(float natural, float a, float b) { return std::max(1.0f, natural - a - b); }

class CPictureFormat : public Object<CPictureFormat, Word::PictureFormat> {
 public:
  explicit CPictureFormat(PictureRef p) : p_(std::move(p)) {}
  static const atl::DispMember* DispatchTable();

// The model takes the four crops together, so a setter reads them all, replaces its own and writes
// all four back; the other three keep their values. Mind the order of the call: left, top, right,
// bottom.
#define VORM_CROP(Name, member)                                                          \
  HRESULT get_##Name(FLOAT* v) override {                                                \
    return Safely([&] { Out(v) = p_.info().member; });                                      \
  }                                                                                      \
  HRESULT put_##Name(FLOAT v) override {                                                 \
    return Safely([&] {                                                                     \
      if (v < 0) Fail(E_INVALIDARG, "Value out of range: a crop cannot be negative");    \
      PictureInfo i = p_.info();                                                         \
      i.member = v;                                                                      \
      p_.model().setPictureCrop(p_.id, i.cropLeft, i.cropTop, i.cropRight, i.cropBottom); \
    });                                                                                  \
  }
  VORM_CROP(CropLeft, cropLeft)
  VORM_CROP(CropRight, cropRight)
  VORM_CROP(CropTop, cropTop)
  VORM_CROP(CropBottom, cropBottom)
#undef VORM_CROP

 private:
  PictureRef p_;
};

const atl::DispMember* CPictureFormat::DispatchTable() {
  using namespace atl;
  using P = Word::PictureFormat;
  // The getter and setter of a property share one id, told apart by the kind of entry. A property
  // added here needs an id of its own.
  static const DispMember table[] = {
      DispGet<CPictureFormat, &P::get_CropLeft>("CropLeft", 1),     DispPut<CPictureFormat, &P::put_CropLeft>("CropLeft", 1),
      DispGet<CPictureFormat, &P::get_CropRight>("CropRight", 2),   DispPut<CPictureFormat, &P::put_CropRight>("CropRight", 2),
      DispGet<CPictureFormat, &P::get_CropTop>("CropTop", 3),       DispPut<CPictureFormat, &P::put_CropTop>("CropTop", 3),
      DispGet<CPictureFormat, &P::get_CropBottom>("CropBottom", 4), DispPut<CPictureFormat, &P::put_CropBottom>("CropBottom", 4),
      {}};
  return table;
}

class CLinkFormat : public Object<CLinkFormat, Word::LinkFormat> {
 public:
  explicit CLinkFormat(PictureRef p) : p_(std::move(p)) {}
  static const atl::DispMember* DispatchTable();

  HRESULT get_SavePictureWithDocument(VARIANT_BOOL* v) override {
    return Safely([&] { Out(v) = Bool(p_.info().savedWithDocument); });
  }
  HRESULT put_SavePictureWithDocument(VARIANT_BOOL v) override {
    return Safely([&] {
      const PictureInfo i = p_.info();
      // Any nonzero v counts as true, so the comparison is made on booleans. Setting the value
      // already held does nothing, even on a picture that isn't linked.
      if ((v != VARIANT_FALSE) == i.savedWithDocument) return;
      // From here on the value really changes. Turning storage off is refused, which leaves only a
      // linked picture not yet stored, and the steps below also need its field.
      if (!v) Fail(kErrNotAvailable, "This method or property is not available: the picture is stored in the document.");
      if (!i.linked || !i.field) Fail(kErrNotAvailable, "This method or property is not available: the picture is not linked.");
      // Stored from now on: the picture is read again and the field loses its \d switch.
      p_.doc->setFieldPicture(i.field, i.linkSource, true);
      // The width and height in i were taken before the picture was read again, so the size it had
      // in the document is put back.
      p_.model().setPictureSize(p_.id, i.width, i.height);
      // The code is fetched after setFieldPicture, so the switch is cut from the text the field
      // has at this point. The space before the switch goes with it.
      std::string code = p_.model().field(i.field).code;
      for (size_t at; (at = code.find(" \\d")) != std::string::npos;) code.erase(at, 3);
      p_.doc->setFieldCode(i.field, code);
    });
  }
  HRESULT get_SourceFullName(BSTR* v) override {
    return Safely([&] { Out(v) = NewBstr(p_.info().linkSource); });
  }
  HRESULT raw_BreakLink() override {
    return Safely([&] {
      if (!p_.info().linked) Fail(kErrNotAvailable, "This method or property is not available: the picture is not linked.");
      p_.doc->embedPicture(p_.id);
    });
  }

 private:
  PictureRef p_;
};

const atl::DispMember* CLinkFormat::DispatchTable() {
  using namespace atl;
  using L = Word::LinkFormat;
  static const DispMember table[] = {
      DispGet<CLinkFormat, &L::get_SavePictureWithDocument>("SavePictureWithDocument", 1),
      DispPut<CLinkFormat, &L::put_SavePictureWithDocument>("SavePictureWithDocument", 1),
      DispGet<CLinkFormat, &L::get_SourceFullName>("SourceFullName", 2),
      DispMethod<CLinkFormat, &L::raw_BreakLink>("BreakLink", 3),
      {}};
  return table;
}

// Holds no size or position itself: getters compute from a fresh PictureInfo, and setters hand the
// new value to the model. Sizes and scales are two views of the same stored width and height.
class CInlineShape : public Object<CInlineShape, Word::InlineShape> {
 public:
  explicit CInlineShape(PictureRef p) : p_(std::move(p)) {}
  static const atl::DispMember* DispatchTable();

  HRESULT get_Width(FLOAT* v) override {
    return Safely([&] { Out(v) = p_.info().width; });
  }
  HRESULT put_Width(FLOAT v) override {
    return Safely([&] {
      // Written as !(v > 0) rather than v <= 0 so that NaN is refused as well.
      if (!(v > 0)) Fail(E_INVALIDARG, "Value out of range: a width must be above 0");
      // The 0 stands for a height not given; put_Height passes it in the width's place in the same
      // way.
      p_.model().setPictureSize(p_.id, v, 0);
    });
  }
  HRESULT get_Height(FLOAT* v) override {
    return Safely([&] { Out(v) = p_.info().height; });
  }
  HRESULT put_Height(FLOAT v) override {
    return Safely([&] {
      if (!(v > 0)) Fail(E_INVALIDARG, "Value out of range: a height must be above 0");
      p_.model().setPictureSize(p_.id, 0, v);
    });
  }
  HRESULT get_ScaleWidth(FLOAT* v) override {
    return Safely([&] {
      const PictureInfo i = p_.info();
      // Percent of the uncropped part, not of the whole picture: natural width 200 with crops of
      // 30 and 20 leaves 150, so a width of 75 reads as 50. A change of crop can therefore change
      // the scale while the width stays.
      Out(v) = i.width / Visible(i.naturalWidth, i.cropLeft, i.cropRight) * 100.0f;
    });
  }
  HRESULT put_ScaleWidth(FLOAT v) override {
    return Safely([&] {
      if (!(v > 0)) Fail(E_INVALIDARG, "Value out of range: a scale must be above 0");
      const PictureInfo i = p_.info();
      // The inverse of get_ScaleWidth: a visible 150 at scale 50 is stored as width 75. Both must
      // use the same Visible() call, or a scale read and written back would resize the picture.
      p_.model().setPictureSize(p_.id, Visible(i.naturalWidth, i.cropLeft, i.cropRight) * v / 100.0f, 0);
    });
  }
  HRESULT get_ScaleHeight(FLOAT* v) override {
    return Safely([&] {
      const PictureInfo i = p_.info();
      Out(v) = i.height / Visible(i.naturalHeight, i.cropTop, i.cropBottom) * 100.0f;
    });
  }
  HRESULT put_ScaleHeight(FLOAT v) override {
    return Safely([&] {
      if (!(v > 0)) Fail(E_INVALIDARG, "Value out of range: a scale must be above 0");
      const PictureInfo i = p_.info();
      // As for the width, but with the top and bottom crops; here the width is the side not given.
      p_.model().setPictureSize(p_.id, 0, Visible(i.naturalHeight, i.cropTop, i.cropBottom) * v / 100.0f);
    });
  }
  HRESULT get_Type(LONG* v) override {
    // Only the link decides: a linked picture that is also stored in the document still reports 4.
    return Safely([&] { Out(v) = p_.info().linked ? 4 : 3; });
  }
  HRESULT get_PictureFormat(Word::PictureFormat** v) override {
    return Safely([&] {
      // The result is dropped on purpose. The lookup makes a closed document fail here, before an
      // object is handed out.
      p_.info();
      Give(v, New<CPictureFormat>(p_));
    });
  }
  HRESULT get_LinkFormat(Word::LinkFormat** v) override {
    // A picture without a link gives a null object and no error, so callers have to test for it
    // before using the result.
    return Safely([&] { Out(v) = p_.info().linked ? New<CLinkFormat>(p_) : nullptr; });
  }
  HRESULT get_Borders(Word::Borders** v) override {
    return Safely([&] {
      p_.info();
      Give(v, NewPictureBorders(p_.doc.get(), p_.id));
    });
  }
  HRESULT get_Range(Word::Range** v) override {
    return Safely([&] {
      const PictureInfo i = p_.info();
      // A picture takes up one position of its story, hence the range of length one; raw_Select
      // and raw_Delete count on the same.
      Give(v, NewRange(p_.doc.get(), i.story, i.position, i.position + 1));
    });
  }
  HRESULT raw_Select() override {
    return Safely([&] {
      const PictureInfo i = p_.info();
      CWindow& w = p_.doc->window();
      // The pane is opened before the selection is placed in the comments story.
      if (i.story == Story::Comments) w.openCommentsPane();
      w.selection().place(i.story, i.position, i.position + 1);
    });
  }
  HRESULT raw_Delete() override {
    return Safely([&] {
      const PictureInfo i = p_.info();
      // A picture that belongs to a field goes by deleting the whole field, not just the picture's
      // one position.
      if (i.field) p_.doc->deleteField(i.field);
      else p_.doc->deleteText(i.story, i.position, i.position + 1);
    });
  }

 private:
  PictureRef p_;
};

const atl::DispMember* CInlineShape::DispatchTable() {
  using namespace atl;
  using S = Word::InlineShape;
  static const DispMember table[] = {
      DispGet<CInlineShape, &S::get_Width>("Width", 1),           DispPut<CInlineShape, &S::put_Width>("Width", 1),
      DispGet<CInlineShape, &S::get_Height>("Height", 2),         DispPut<CInlineShape, &S::put_Height>("Height", 2),
      DispGet<CInlineShape, &S::get_ScaleWidth>("ScaleWidth", 3), DispPut<CInlineShape, &S::put_ScaleWidth>("ScaleWidth", 3),
      DispGet<CInlineShape, &S::get_ScaleHeight>("ScaleHeight", 4),
      DispPut<CInlineShape, &S::put_ScaleHeight>("ScaleHeight", 4),
      DispGet<CInlineShape, &S::get_Type>("Type", 5),
      DispGet<CInlineShape, &S::get_PictureFormat>("PictureFormat", 6),
      DispGet<CInlineShape, &S::get_LinkFormat>("LinkFormat", 7),
      DispGet<CInlineShape, &S::get_Borders>("Borders", 8),
      DispGet<CInlineShape, &S::get_Range>("Range", 9),
      DispMethod<CInlineShape, &S::raw_Select>("Select", 10),
      DispMethod<CInlineShape, &S::raw_Delete>("Delete", 11),
      {}};
  return table;
}

// The pictures of a span, or of a whole story. No list is kept: count and items are worked out on
// each call, so they follow edits to the document.
class CInlineShapes : public Object<CInlineShapes, Word::InlineShapes> {
 public:
  explicit CInlineShapes(Span span) : span_(std::move(span)) {}
  static const atl::DispMember* DispatchTable();

  // Gives the index of the first picture within the story and the count, not an end index. With 2
  // pictures before the span's start and 5 before its end, the result is {2, 3}.
  std::pair<int32_t, int32_t> extent() {
    const Document& m = span_.doc().model();
    if (span_.whole()) return {0, m.pictureCount(span_.story())};
    const int32_t first = m.picturesBefore(span_.story(), span_.start());
    return {first, m.picturesBefore(span_.story(), span_.end()) - first};
  }
  HRESULT get_Count(LONG* v) override {
    return Safely([&] { Out(v) = extent().second; });
  }
  HRESULT raw_Item(LONG index, Word::InlineShape** v) override {
    return Safely([&] {
      const auto [first, count] = extent();
      if (index < 1 || index > count) Fail(kErrNoSuchMember, "The requested member of the collection does not exist.");
      // Callers count from 1 and the model from 0. With an extent of {2, 3}, Item(1) is the
      // story's picture 2 and Item(3) its picture 4.
      Give(v, NewInlineShape(&span_.doc(), span_.doc().model().pictureAt(span_.story(), first + index - 1)));
    });
  }
  HRESULT raw_AddPicture(BSTR FileName, VARIANT* LinkToFile, VARIANT* SaveWithDocument, VARIANT* Range,
                         Word::InlineShape** v) override {
    return Safely([&] {
      CDocument& d = span_.doc();
      const std::string file = PictureLinkName(d.model(), Utf8(FileName));
      // Two forms of the name are in use: the full path serves the check and the error text, while
      // addPicture gets the name from PictureLinkName.
      const std::string full = d.model().linkedFile(file);
      std::error_code ec;
      // The error_code overload keeps a failing file system query from throwing, so such a path
      // counts as not found.
      if (file.empty() || !std::filesystem::is_regular_file(full, ec)) Fail(kErrFileNotFound, "This file could not be found: " + full);
      const bool link = BoolArg(LinkToFile, false, "LinkToFile");
      // A picture that isn't linked must be stored, whatever the caller passed. Link true with
      // SaveWithDocument left out gives a link only.
      const bool save = BoolArg(SaveWithDocument, false, "SaveWithDocument") || !link;
      // Without a Range argument the picture goes in at the start of the span, or of the story
      // when the span is whole, and replaces nothing.
      SpanArg at{span_.story(), span_.whole() ? 0 : span_.start(), span_.whole() ? 0 : span_.start()};
      if (!IsMissing(Range)) at = RangeOf(ObjectArg(Range), d, "Range");
      // A range that isn't empty is replaced, and the position to insert at comes from deleteText.
      // The file and the arguments are checked above, so a wrong name fails before any text is
      // lost.
      int32_t pos = at.start < at.end ? d.deleteText(at.story, at.start, at.end) : at.start;
      Give(v, NewInlineShape(&d, d.addPicture(at.story, pos, file, link, save)));
    });
  }

 private:
  Span span_;
};

const atl::DispMember* CInlineShapes::DispatchTable() {
  using namespace atl;
  using S = Word::InlineShapes;
  // Id 0 is COM's default member, which lets a script write InlineShapes(1) for
  // InlineShapes.Item(1).
  static const DispMember table[] = {
      DispGet<CInlineShapes, &S::get_Count>("Count", 1),
      DispMethodResult<CInlineShapes, &S::raw_Item>("Item", 0, "Index"),
      DispMethodResult<CInlineShapes, &S::raw_AddPicture>("AddPicture", 2, "FileName,LinkToFile,SaveWithDocument,Range", 3),
      {}};
  return table;
}

}  // namespace

Word::InlineShapes* NewInlineShapes(Span span) { return New<CInlineShapes>(std::move(span)); }
// The raw pointer is wrapped in a Ref here, so the shape and the format objects copied from it
// hold their own reference to the document.
Word::InlineShape* NewInlineShape(CDocument* doc, ObjectId id) { return New<CInlineShape>(PictureRef{Ref<CDocument>(doc), id}); }

}  // namespace vorm::word::om
