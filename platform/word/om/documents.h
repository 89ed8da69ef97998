// The open documents: opening, adding (from a template) and finding them.
#pragma once

#include "platform/word/om/wordom.h"

namespace Word {

struct Documents : IDispatch {
  static constexpr IID iid = VORM_GUID("{8720C4D2-B82D-470A-BC73-D221F82397D5}");

  VORM_WORD_GET(LONG, Count)
  // By 1-based number or by name or full name (ignoring case).
  virtual HRESULT raw_Item(VARIANT* index, _Document** document) = 0;
  // Opens a document by its content, whatever it is called (a web page is
  // read into a new document); an open document of that name is activated
  // instead. Of the optional arguments ReadOnly counts; the others are accepted.
  virtual HRESULT raw_Open(VARIANT* FileName, VARIANT* ConfirmConversions, VARIANT* ReadOnly, VARIANT* AddToRecentFiles,
                           VARIANT* PasswordDocument, VARIANT* PasswordTemplate, VARIANT* Revert,
                           VARIANT* WritePasswordDocument, VARIANT* WritePasswordTemplate, VARIANT* Format,
                           VARIANT* Encoding, VARIANT* Visible, VARIANT* OpenAndRepair, VARIANT* DocumentDirection,
                           VARIANT* NoEncodingDialog, _Document** document) = 0;
  // A new document; from a template, a copy of its content with the template attached.
  virtual HRESULT raw_Add(VARIANT* Template, VARIANT* NewTemplate, VARIANT* DocumentType, VARIANT* Visible,
                          _Document** document) = 0;

  template <class Q = _Document>
  _com_ptr_t<Q> Item(VARIANT* index) {
    Q* d = nullptr;
    VORM_WORD_CHECK(raw_Item(index, &d));
    return _com_ptr_t<Q>(d, false);
  }
  template <class Q = _Document>
  _com_ptr_t<Q> Open(VARIANT* FileName, VARIANT* ConfirmConversions = vorm::word::om::Missing(),
                     VARIANT* ReadOnly = vorm::word::om::Missing(), VARIANT* AddToRecentFiles = vorm::word::om::Missing(),
                     VARIANT* PasswordDocument = vorm::word::om::Missing(),
                     VARIANT* PasswordTemplate = vorm::word::om::Missing(), VARIANT* Revert = vorm::word::om::Missing(),
                     VARIANT* WritePasswordDocument = vorm::word::om::Missing(),
                     VARIANT* WritePasswordTemplate = vorm::word::om::Missing(), VARIANT* Format = vorm::word::om::Missing(),
                     VARIANT* Encoding = vorm::word::om::Missing(), VARIANT* Visible = vorm::word::om::Missing(),
                     VARIANT* OpenAndRepair = vorm::word::om::Missing(),
                     VARIANT* DocumentDirection = vorm::word::om::Missing(),
                     VARIANT* NoEncodingDialog = vorm::word::om::Missing()) {
    Q* d = nullptr;
    VORM_WORD_CHECK(raw_Open(FileName, ConfirmConversions, ReadOnly, AddToRecentFiles, PasswordDocument, PasswordTemplate,
                             Revert, WritePasswordDocument, WritePasswordTemplate, Format, Encoding, Visible,
                             OpenAndRepair, DocumentDirection, NoEncodingDialog, &d));
    return _com_ptr_t<Q>(d, false);
  }
  template <class Q = _Document>
  _com_ptr_t<Q> Add(VARIANT* Template = vorm::word::om::Missing(), VARIANT* NewTemplate = vorm::word::om::Missing(),
                    VARIANT* DocumentType = vorm::word::om::Missing(), VARIANT* Visible = vorm::word::om::Missing()) {
    Q* d = nullptr;
    VORM_WORD_CHECK(raw_Add(Template, NewTemplate, DocumentType, Visible, &d));
    return _com_ptr_t<Q>(d, false);
  }
};

}  // namespace Word
