// The word processor's object model, as our code calls it.
//
// Early binding. Our code holds Word objects in smart pointers
// (_ApplicationPtr, _DocumentPtr, RangePtr, SelectionPtr, CommentsPtr, ...,
// all declared below) and calls members that raise _com_error on failure,
// the way the wrappers of an imported type library do:
//   - Each object is an abstract interface in namespace Word (the Office
//     document properties in namespace Office) deriving from IDispatch. Its
//     virtual functions are the raw members: get_X/put_X for properties and
//     raw_X for methods, each returning an HRESULT, with VARIANT* for
//     optional arguments (an omitted one is VT_ERROR/DISP_E_PARAMNOTFOUND).
//   - Inline non-virtual wrappers call them: GetX()/PutX(v) for properties
//     and X(...) for methods, optional arguments defaulting to Missing().
//     Texts come back as _bstr_t, variants as _variant_t, objects as smart
//     pointers. A failing call raises _com_error with the HRESULT and the
//     error information the object left (its description).
//   - Wrappers that return objects are templates over the interface (the
//     default argument is the real one), so a header only needs the
//     interfaces it names; a caller includes the header of every object it
//     uses.
//   - Values follow the word processor: booleans are VARIANT_BOOL (-1/0),
//     colours 0xBBGGRR (wdColorAutomatic is -16777216), mixed values of a
//     range read as wdUndefined (9999999), positions are 32-bit characters.
// Late binding: every object is also an IDispatch whose members have the
// names of the interface (GetIDsOfNames/Invoke), so WordBasic-style callers
// and scripts reach the same members by name.
//
// Objects are made by the application (application.h, CreateWordApplication)
// and live as long as someone holds them; an object whose document was
// closed answers "Object has been deleted". A program that links this layer
// defines its COM module (VORM_DEFINE_THIS_MODULE), since each live object
// holds a lock on it.
//
// Errors are those of the word processor: FACILITY_CONTROL codes with its
// error numbers (below), E_INVALIDARG for positions and values out of range,
// E_POINTER for a null argument, each with a description.
#pragma once

#include "platform/com/comdef.h"

namespace vorm::word::om {

// Raises the failure of a raw member as _com_error with the object's error information.
inline void Check(HRESULT hr, IUnknown* object, REFIID iid) {
  if (FAILED(hr)) _com_issue_errorex(hr, object, iid);
}

// The omitted optional argument, as the wrappers pass it.
inline VARIANT* Missing() { return const_cast<_variant_t*>(&vtMissing); }

// The word processor's error numbers, as HRESULTs (FACILITY_CONTROL).
constexpr HRESULT WordErrorCode(int number) { return static_cast<HRESULT>(0x800A0000u | static_cast<unsigned>(number)); }
inline constexpr HRESULT kErrBadParameter = WordErrorCode(4120);      // "Bad parameter"
inline constexpr HRESULT kErrCommandFailed = WordErrorCode(4198);     // "Command failed"
inline constexpr HRESULT kErrNoDocument = WordErrorCode(4248);        // no document is open
inline constexpr HRESULT kErrNotAvailable = WordErrorCode(4605);      // not available in this state
inline constexpr HRESULT kErrFileNotFound = WordErrorCode(5174);      // the file could not be found
inline constexpr HRESULT kErrBadFile = WordErrorCode(5792);           // the file cannot be read
inline constexpr HRESULT kErrObjectDeleted = WordErrorCode(5825);     // the object has been deleted
inline constexpr HRESULT kErrNoSuchMember = WordErrorCode(5941);      // no such member of the collection

}  // namespace vorm::word::om

#define VORM_WORD_CHECK(expr) ::vorm::word::om::Check((expr), this, iid)

// Property declarations: the raw members and their wrappers. Type is LONG,
// FLOAT or VARIANT_BOOL.
#define VORM_WORD_GET(Type, Name)            \
  virtual HRESULT get_##Name(Type* value) = 0; \
  Type Get##Name() {                          \
    Type v{};                                 \
    VORM_WORD_CHECK(get_##Name(&v));          \
    return v;                                 \
  }
#define VORM_WORD_PUT(Type, Name)           \
  virtual HRESULT put_##Name(Type value) = 0; \
  void Put##Name(Type value) { VORM_WORD_CHECK(put_##Name(value)); }
#define VORM_WORD_PROP(Type, Name) VORM_WORD_GET(Type, Name) VORM_WORD_PUT(Type, Name)

#define VORM_WORD_GET_TEXT(Name)              \
  virtual HRESULT get_##Name(BSTR* value) = 0; \
  _bstr_t Get##Name() {                       \
    BSTR v = nullptr;                         \
    VORM_WORD_CHECK(get_##Name(&v));          \
    return _bstr_t(v, false);                 \
  }
#define VORM_WORD_PUT_TEXT(Name)             \
  virtual HRESULT put_##Name(BSTR value) = 0; \
  void Put##Name(const _bstr_t& value) { VORM_WORD_CHECK(put_##Name(static_cast<BSTR>(value))); }
#define VORM_WORD_PROP_TEXT(Name) VORM_WORD_GET_TEXT(Name) VORM_WORD_PUT_TEXT(Name)

#define VORM_WORD_GET_VARIANT(Name)              \
  virtual HRESULT get_##Name(VARIANT* value) = 0; \
  _variant_t Get##Name() {                       \
    VARIANT v;                                   \
    VariantInit(&v);                             \
    VORM_WORD_CHECK(get_##Name(&v));             \
    return _variant_t(v, false);                 \
  }
#define VORM_WORD_PUT_VARIANT(Name)              \
  virtual HRESULT put_##Name(VARIANT* value) = 0; \
  void Put##Name(const _variant_t& value) { VORM_WORD_CHECK(put_##Name(const_cast<_variant_t*>(&value))); }
#define VORM_WORD_PROP_VARIANT(Name) VORM_WORD_GET_VARIANT(Name) VORM_WORD_PUT_VARIANT(Name)

// A property holding an object of interface Itf (of namespace Word unless qualified).
#define VORM_WORD_GET_OBJECT(Itf, Name)              \
  virtual HRESULT get_##Name(Itf** value) = 0;       \
  template <class Q = Itf>                           \
  _com_ptr_t<Q> Get##Name() {                        \
    Q* v = nullptr;                                  \
    VORM_WORD_CHECK(get_##Name(&v));                 \
    return _com_ptr_t<Q>(v, false);                  \
  }
#define VORM_WORD_PUT_OBJECT(Itf, Name)        \
  virtual HRESULT put_##Name(Itf* value) = 0; \
  void Put##Name(Itf* value) { VORM_WORD_CHECK(put_##Name(value)); }

// A method without arguments or result.
#define VORM_WORD_METHOD0(Name)   \
  virtual HRESULT raw_##Name() = 0; \
  void Name() { VORM_WORD_CHECK(raw_##Name()); }

// Methods whose optional arguments are all VARIANT* and whose result is a
// count (LONG).
#define VORM_WORD_METHOD1_LONG(Name, A)                                                 \
  virtual HRESULT raw_##Name(VARIANT* A, LONG* result) = 0;                             \
  LONG Name(VARIANT* A = ::vorm::word::om::Missing()) {                                 \
    LONG r = 0;                                                                         \
    VORM_WORD_CHECK(raw_##Name(A, &r));                                                 \
    return r;                                                                           \
  }
#define VORM_WORD_METHOD2_LONG(Name, A, B)                                                                \
  virtual HRESULT raw_##Name(VARIANT* A, VARIANT* B, LONG* result) = 0;                                   \
  LONG Name(VARIANT* A = ::vorm::word::om::Missing(), VARIANT* B = ::vorm::word::om::Missing()) {         \
    LONG r = 0;                                                                                           \
    VORM_WORD_CHECK(raw_##Name(A, B, &r));                                                                \
    return r;                                                                                             \
  }
#define VORM_WORD_METHOD3_LONG(Name, A, B, C)                                                             \
  virtual HRESULT raw_##Name(VARIANT* A, VARIANT* B, VARIANT* C, LONG* result) = 0;                       \
  LONG Name(VARIANT* A = ::vorm::word::om::Missing(), VARIANT* B = ::vorm::word::om::Missing(),           \
            VARIANT* C = ::vorm::word::om::Missing()) {                                                   \
    LONG r = 0;                                                                                           \
    VORM_WORD_CHECK(raw_##Name(A, B, C, &r));                                                             \
    return r;                                                                                             \
  }
// A method taking one text.
#define VORM_WORD_METHOD_TEXT(Name, A)        \
  virtual HRESULT raw_##Name(BSTR A) = 0;     \
  void Name(const _bstr_t& A) { VORM_WORD_CHECK(raw_##Name(static_cast<BSTR>(A))); }
// Item(i) of a collection numbered from 1.
#define VORM_WORD_ITEM(Itf)                                 \
  virtual HRESULT raw_Item(LONG index, Itf** item) = 0;      \
  template <class Q = Itf>                                   \
  _com_ptr_t<Q> Item(LONG index) {                           \
    Q* v = nullptr;                                          \
    VORM_WORD_CHECK(raw_Item(index, &v));                    \
    return _com_ptr_t<Q>(v, false);                          \
  }

namespace Word {

struct _Application;
struct Documents;
struct _Document;
struct Range;
struct Selection;
struct Comments;
struct Comment;
struct KeptComments;
struct KeptComment;
struct Fields;
struct Field;
struct Font;
struct Shading;
struct InlineShapes;
struct InlineShape;
struct PictureFormat;
struct LinkFormat;
struct Tables;
struct Table;
struct Rows;
struct Row;
struct Columns;
struct Cell;
struct Cells;
struct Borders;
struct Border;
struct Bookmarks;
struct Bookmark;
struct Hyperlinks;
struct Hyperlink;
struct Windows;
struct Window;
struct Pane;
struct View;
struct Zoom;
struct Options;
struct System;
struct FontNames;
struct Template;
struct Styles;
struct Style;
struct Shapes;
struct Characters;
struct TablesOfContents;
struct TableOfContents;
struct ListFormat;
struct ListTemplate;
struct Find;
struct Replacement;

_COM_SMARTPTR_TYPEDEF(_Application, uuidof<_Application>());
_COM_SMARTPTR_TYPEDEF(Documents, uuidof<Documents>());
_COM_SMARTPTR_TYPEDEF(_Document, uuidof<_Document>());
_COM_SMARTPTR_TYPEDEF(Range, uuidof<Range>());
_COM_SMARTPTR_TYPEDEF(Selection, uuidof<Selection>());
_COM_SMARTPTR_TYPEDEF(Comments, uuidof<Comments>());
_COM_SMARTPTR_TYPEDEF(Comment, uuidof<Comment>());
_COM_SMARTPTR_TYPEDEF(KeptComments, uuidof<KeptComments>());
_COM_SMARTPTR_TYPEDEF(KeptComment, uuidof<KeptComment>());
_COM_SMARTPTR_TYPEDEF(Fields, uuidof<Fields>());
_COM_SMARTPTR_TYPEDEF(Field, uuidof<Field>());
_COM_SMARTPTR_TYPEDEF(Font, uuidof<Font>());
_COM_SMARTPTR_TYPEDEF(Shading, uuidof<Shading>());
_COM_SMARTPTR_TYPEDEF(InlineShapes, uuidof<InlineShapes>());
_COM_SMARTPTR_TYPEDEF(InlineShape, uuidof<InlineShape>());
_COM_SMARTPTR_TYPEDEF(PictureFormat, uuidof<PictureFormat>());
_COM_SMARTPTR_TYPEDEF(LinkFormat, uuidof<LinkFormat>());
_COM_SMARTPTR_TYPEDEF(Tables, uuidof<Tables>());
_COM_SMARTPTR_TYPEDEF(Table, uuidof<Table>());
_COM_SMARTPTR_TYPEDEF(Rows, uuidof<Rows>());
_COM_SMARTPTR_TYPEDEF(Row, uuidof<Row>());
_COM_SMARTPTR_TYPEDEF(Columns, uuidof<Columns>());
_COM_SMARTPTR_TYPEDEF(Cell, uuidof<Cell>());
_COM_SMARTPTR_TYPEDEF(Cells, uuidof<Cells>());
_COM_SMARTPTR_TYPEDEF(Borders, uuidof<Borders>());
_COM_SMARTPTR_TYPEDEF(Border, uuidof<Border>());
_COM_SMARTPTR_TYPEDEF(Bookmarks, uuidof<Bookmarks>());
_COM_SMARTPTR_TYPEDEF(Bookmark, uuidof<Bookmark>());
_COM_SMARTPTR_TYPEDEF(Hyperlinks, uuidof<Hyperlinks>());
_COM_SMARTPTR_TYPEDEF(Hyperlink, uuidof<Hyperlink>());
_COM_SMARTPTR_TYPEDEF(Windows, uuidof<Windows>());
_COM_SMARTPTR_TYPEDEF(Window, uuidof<Window>());
_COM_SMARTPTR_TYPEDEF(Pane, uuidof<Pane>());
_COM_SMARTPTR_TYPEDEF(View, uuidof<View>());
_COM_SMARTPTR_TYPEDEF(Zoom, uuidof<Zoom>());
_COM_SMARTPTR_TYPEDEF(Options, uuidof<Options>());
_COM_SMARTPTR_TYPEDEF(System, uuidof<System>());
_COM_SMARTPTR_TYPEDEF(FontNames, uuidof<FontNames>());
_COM_SMARTPTR_TYPEDEF(Template, uuidof<Template>());
_COM_SMARTPTR_TYPEDEF(Styles, uuidof<Styles>());
_COM_SMARTPTR_TYPEDEF(Style, uuidof<Style>());
_COM_SMARTPTR_TYPEDEF(Shapes, uuidof<Shapes>());
_COM_SMARTPTR_TYPEDEF(Characters, uuidof<Characters>());
_COM_SMARTPTR_TYPEDEF(TablesOfContents, uuidof<TablesOfContents>());
_COM_SMARTPTR_TYPEDEF(TableOfContents, uuidof<TableOfContents>());
_COM_SMARTPTR_TYPEDEF(ListFormat, uuidof<ListFormat>());
_COM_SMARTPTR_TYPEDEF(ListTemplate, uuidof<ListTemplate>());
_COM_SMARTPTR_TYPEDEF(Find, uuidof<Find>());
_COM_SMARTPTR_TYPEDEF(Replacement, uuidof<Replacement>());

// The word processor's enumerations our code passes.
enum WdUnits { wdCharacter = 1, wdWord = 2, wdSentence = 3, wdParagraph = 4, wdLine = 5, wdStory = 6, wdRow = 10, wdCell = 12, wdTable = 15 };
enum WdMovementType { wdMove = 0, wdExtend = 1 };
enum WdCollapseDirection { wdCollapseEnd = 0, wdCollapseStart = 1 };
enum WdSaveOptions { wdDoNotSaveChanges = 0, wdSaveChanges = -1, wdPromptToSaveChanges = -2 };
enum WdSaveFormat {
  wdFormatDocument = 0, wdFormatTemplate = 1, wdFormatHTML = 8, wdFormatFilteredHTML = 10, wdFormatXMLDocument = 12,
  wdFormatXMLDocumentMacroEnabled = 13, wdFormatXMLTemplate = 14, wdFormatXMLTemplateMacroEnabled = 15,
  wdFormatDocumentDefault = 16
};
enum WdFieldType {
  wdFieldEmpty = -1, wdFieldSequence = 12, wdFieldTOC = 13, wdFieldComments = 19, wdFieldCreateDate = 21,
  wdFieldSaveDate = 22, wdFieldPrintDate = 23, wdFieldDate = 31, wdFieldTime = 32, wdFieldIncludePicture = 67,
  wdFieldFormTextInput = 70, wdFieldHyperlink = 88
};
enum WdInformation {
  wdWithInTable = 12, wdStartOfRangeRowNumber = 13, wdEndOfRangeRowNumber = 14, wdMaximumNumberOfRows = 15,
  wdStartOfRangeColumnNumber = 16, wdEndOfRangeColumnNumber = 17, wdMaximumNumberOfColumns = 18,
  wdZoomPercentage = 19, wdRevisionMarking = 24, wdInCommentPane = 26, wdAtEndOfRowMarker = 31
};
enum WdSpecialPane { wdPaneNone = 0, wdPaneComments = 15 };
enum WdViewType { wdNormalView = 1, wdPrintView = 3 };
enum WdBorderType { wdBorderTop = -1, wdBorderLeft = -2, wdBorderBottom = -3, wdBorderRight = -4, wdBorderHorizontal = -5, wdBorderVertical = -6 };
enum WdReplace { wdReplaceNone = 0, wdReplaceOne = 1, wdReplaceAll = 2 };
enum WdFindWrap { wdFindStop = 0, wdFindContinue = 1, wdFindAsk = 2 };
enum WdConstants { wdUndefined = 9999999, wdToggle = 9999998 };
enum WdColor { wdColorAutomatic = -16777216 };
enum WdBuiltinStyle { wdStyleNormal = -1, wdStyleHeading1 = -2, wdStyleCommentText = -31, wdStyleCommentReference = -40, wdStyleDefaultParagraphFont = -66, wdStyleHyperlink = -86 };

}  // namespace Word

namespace Office {

struct DocumentProperties;
struct DocumentProperty;
_COM_SMARTPTR_TYPEDEF(DocumentProperties, uuidof<DocumentProperties>());
_COM_SMARTPTR_TYPEDEF(DocumentProperty, uuidof<DocumentProperty>());

enum MsoDocProperties { msoPropertyTypeNumber = 1, msoPropertyTypeBoolean = 2, msoPropertyTypeDate = 3, msoPropertyTypeString = 4, msoPropertyTypeFloat = 5 };

}  // namespace Office
