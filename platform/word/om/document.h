// A document: its names and state, saving and closing, its ranges and the
// collections of its comments (those in text boxes, headers, footers and
// notes apart), fields, bookmarks, pictures, tables and properties.
#pragma once

#include "platform/word/om/wordom.h"

namespace Word {

struct _Document : IDispatch {
  static constexpr IID iid = VORM_GUID("{0002096B-0000-0000-C000-000000000046}");

  // Folder and file name; a document never saved has its default name
  // ("Document1") and an empty path.
  VORM_WORD_GET_TEXT(FullName)
  VORM_WORD_GET_TEXT(Name)
  VORM_WORD_GET_TEXT(Path)
  VORM_WORD_GET(VARIANT_BOOL, ReadOnly)
  // False once the document changed after it was opened or saved.
  VORM_WORD_PROP(VARIANT_BOOL, Saved)
  VORM_WORD_PROP(VARIANT_BOOL, TrackRevisions)
  // A Template object; set with a file name (or a Template).
  VORM_WORD_PROP_VARIANT(AttachedTemplate)

  VORM_WORD_METHOD0(Save)
  // FileFormat: omitted or the document formats (0, 1, 12, 16) write the
  // document's own format, 8 (and 10) a web page with its "_files" folder,
  // which later saves keep; the other arguments are accepted.
  virtual HRESULT raw_SaveAs(VARIANT* FileName, VARIANT* FileFormat, VARIANT* LockComments, VARIANT* Password,
                             VARIANT* AddToRecentFiles, VARIANT* WritePassword, VARIANT* ReadOnlyRecommended,
                             VARIANT* EmbedTrueTypeFonts, VARIANT* SaveNativePictureFormat, VARIANT* SaveFormsData,
                             VARIANT* SaveAsAOCELetter, VARIANT* Encoding, VARIANT* InsertLineBreaks,
                             VARIANT* AllowSubstitutions, VARIANT* LineEnding, VARIANT* AddBiDiMarks) = 0;
  void SaveAs(VARIANT* FileName = vorm::word::om::Missing(), VARIANT* FileFormat = vorm::word::om::Missing(),
              VARIANT* LockComments = vorm::word::om::Missing(), VARIANT* Password = vorm::word::om::Missing(),
              VARIANT* AddToRecentFiles = vorm::word::om::Missing(), VARIANT* WritePassword = vorm::word::om::Missing(),
              VARIANT* ReadOnlyRecommended = vorm::word::om::Missing(),
              VARIANT* EmbedTrueTypeFonts = vorm::word::om::Missing(),
              VARIANT* SaveNativePictureFormat = vorm::word::om::Missing(),
              VARIANT* SaveFormsData = vorm::word::om::Missing(), VARIANT* SaveAsAOCELetter = vorm::word::om::Missing(),
              VARIANT* Encoding = vorm::word::om::Missing(), VARIANT* InsertLineBreaks = vorm::word::om::Missing(),
              VARIANT* AllowSubstitutions = vorm::word::om::Missing(), VARIANT* LineEnding = vorm::word::om::Missing(),
              VARIANT* AddBiDiMarks = vorm::word::om::Missing()) {
    VORM_WORD_CHECK(raw_SaveAs(FileName, FileFormat, LockComments, Password, AddToRecentFiles, WritePassword,
                               ReadOnlyRecommended, EmbedTrueTypeFonts, SaveNativePictureFormat, SaveFormsData,
                               SaveAsAOCELetter, Encoding, InsertLineBreaks, AllowSubstitutions, LineEnding,
                               AddBiDiMarks));
  }
  // SaveChanges: 0 discards, -2 (or omitted) asks, any other value saves.
  virtual HRESULT raw_Close(VARIANT* SaveChanges, VARIANT* OriginalFormat, VARIANT* RouteDocument) = 0;
  void Close(VARIANT* SaveChanges = vorm::word::om::Missing(), VARIANT* OriginalFormat = vorm::word::om::Missing(),
             VARIANT* RouteDocument = vorm::word::om::Missing()) {
    VORM_WORD_CHECK(raw_Close(SaveChanges, OriginalFormat, RouteDocument));
  }

  // A range of the main story: Start omitted is 0, End omitted the story's end.
  virtual HRESULT raw_Range(VARIANT* Start, VARIANT* End, struct Range** range) = 0;
  template <class Q = struct Range>
  _com_ptr_t<Q> Range(VARIANT* Start = vorm::word::om::Missing(), VARIANT* End = vorm::word::om::Missing()) {
    Q* r = nullptr;
    VORM_WORD_CHECK(raw_Range(Start, End, &r));
    return _com_ptr_t<Q>(r, false);
  }
  VORM_WORD_GET_OBJECT(struct Range, Content)
  // Selects the whole main story in the document's window.
  VORM_WORD_METHOD0(Select)
  VORM_WORD_METHOD0(Activate)

  VORM_WORD_GET_OBJECT(Comments, Comments)
  VORM_WORD_GET_OBJECT(Fields, Fields)
  VORM_WORD_GET_OBJECT(Bookmarks, Bookmarks)
  VORM_WORD_GET_OBJECT(Hyperlinks, Hyperlinks)
  VORM_WORD_GET_OBJECT(InlineShapes, InlineShapes)
  VORM_WORD_GET_OBJECT(Shapes, Shapes)
  VORM_WORD_GET_OBJECT(Tables, Tables)
  VORM_WORD_GET_OBJECT(TablesOfContents, TablesOfContents)
  VORM_WORD_GET_OBJECT(Characters, Characters)
  VORM_WORD_GET_OBJECT(Styles, Styles)
  VORM_WORD_GET_OBJECT(Windows, Windows)
  VORM_WORD_GET_OBJECT(Window, ActiveWindow)
  // Office DocumentProperties objects, handed out as IDispatch.
  VORM_WORD_GET_OBJECT(IDispatch, CustomDocumentProperties)
  VORM_WORD_GET_OBJECT(IDispatch, BuiltInDocumentProperties)
  // The comments whose marks stand in text boxes, headers, footers and notes.
  VORM_WORD_GET_OBJECT(KeptComments, KeptComments)
};

}  // namespace Word
