// The application: the root of the object model, its documents, windows,
// selection, options and the settings our code reads and writes.
#pragma once

#include "platform/word/om/wordom.h"

namespace Office {
struct CommandBars;
}

namespace Word {

struct AddIns;

struct _Application : IDispatch {
  static constexpr IID iid = VORM_GUID("{00020970-0000-0000-C000-000000000046}");

  // The active document and window; "no document is open" when there is none.
  VORM_WORD_GET_OBJECT(_Document, ActiveDocument)
  VORM_WORD_GET_OBJECT(Documents, Documents)
  // The selection of the active window (of its active pane).
  VORM_WORD_GET_OBJECT(struct Selection, Selection)
  VORM_WORD_GET_OBJECT(Window, ActiveWindow)
  VORM_WORD_GET_OBJECT(Windows, Windows)
  VORM_WORD_PROP(VARIANT_BOOL, ScreenUpdating)
  VORM_WORD_METHOD0(ScreenRefresh)
  VORM_WORD_PROP_TEXT(Caption)
  VORM_WORD_PROP(VARIANT_BOOL, Visible)
  VORM_WORD_PROP(VARIANT_BOOL, PrintPreview)
  VORM_WORD_GET_TEXT(Name)
  VORM_WORD_GET_TEXT(Version)
  // Author and initials of new comments.
  VORM_WORD_PROP_TEXT(UserName)
  VORM_WORD_PROP_TEXT(UserInitials)
  VORM_WORD_PROP_TEXT(StatusBar)
  // "" is the word processor's own document format.
  VORM_WORD_PROP_TEXT(DefaultSaveFormat)
  VORM_WORD_GET_OBJECT(Options, Options)
  VORM_WORD_GET_OBJECT(System, System)
  VORM_WORD_GET_OBJECT(FontNames, FontNames)
  VORM_WORD_METHOD0(Activate)

  // Lengths in points to other units.
  virtual HRESULT raw_PointsToCentimeters(FLOAT points, FLOAT* result) = 0;
  virtual HRESULT raw_PointsToMillimeters(FLOAT points, FLOAT* result) = 0;
  virtual HRESULT raw_PointsToInches(FLOAT points, FLOAT* result) = 0;
  virtual HRESULT raw_PointsToPicas(FLOAT points, FLOAT* result) = 0;
  FLOAT PointsToCentimeters(FLOAT points) { return Convert(&_Application::raw_PointsToCentimeters, points); }
  FLOAT PointsToMillimeters(FLOAT points) { return Convert(&_Application::raw_PointsToMillimeters, points); }
  FLOAT PointsToInches(FLOAT points) { return Convert(&_Application::raw_PointsToInches, points); }
  FLOAT PointsToPicas(FLOAT points) { return Convert(&_Application::raw_PointsToPicas, points); }

  // The host program's members (vorm::word::om::ApplicationExtension below);
  // an application without a host answers "not available" for them. The
  // application events are the host's connection point for
  // ApplicationEvents2 (appevents.h).
  VORM_WORD_GET_OBJECT(AddIns, AddIns)
  VORM_WORD_GET_OBJECT(Office::CommandBars, CommandBars)
  // The template (or document) whose menus customizations go to.
  VORM_WORD_GET_OBJECT(IDispatch, CustomizationContext)
  VORM_WORD_PUT_OBJECT(IDispatch, CustomizationContext)
  // WordBasic commands by name, late bound.
  VORM_WORD_GET_OBJECT(IDispatch, WordBasic)
  // Runs a macro of a loaded template or a command an add-in library
  // registered; "Unable to run the specified macro" when there is none.
  virtual HRESULT raw_Run(BSTR MacroName, VARIANT* Varg1, VARIANT* Varg2, VARIANT* Varg3, VARIANT* Varg4, VARIANT*
      Varg5, VARIANT* Varg6, VARIANT* Varg7, VARIANT* Varg8, VARIANT* Varg9, VARIANT* Varg10, VARIANT* Varg11, VARIANT*
      Varg12, VARIANT* Varg13, VARIANT* Varg14, VARIANT* Varg15, VARIANT* Varg16, VARIANT* Varg17, VARIANT* Varg18,
      VARIANT* Varg19, VARIANT* Varg20, VARIANT* Varg21, VARIANT* Varg22, VARIANT* Varg23, VARIANT* Varg24, VARIANT*
      Varg25, VARIANT* Varg26, VARIANT* Varg27, VARIANT* Varg28, VARIANT* Varg29, VARIANT* Varg30, VARIANT* result) = 0;
  _variant_t Run(const _bstr_t& MacroName, VARIANT* Varg1 = ::vorm::word::om::Missing(), VARIANT* Varg2 =
      ::vorm::word::om::Missing(), VARIANT* Varg3 = ::vorm::word::om::Missing(), VARIANT* Varg4 =
      ::vorm::word::om::Missing(), VARIANT* Varg5 = ::vorm::word::om::Missing(), VARIANT* Varg6 =
      ::vorm::word::om::Missing(), VARIANT* Varg7 = ::vorm::word::om::Missing(), VARIANT* Varg8 =
      ::vorm::word::om::Missing(), VARIANT* Varg9 = ::vorm::word::om::Missing(), VARIANT* Varg10 =
      ::vorm::word::om::Missing(), VARIANT* Varg11 = ::vorm::word::om::Missing(), VARIANT* Varg12 =
      ::vorm::word::om::Missing(), VARIANT* Varg13 = ::vorm::word::om::Missing(), VARIANT* Varg14 =
      ::vorm::word::om::Missing(), VARIANT* Varg15 = ::vorm::word::om::Missing(), VARIANT* Varg16 =
      ::vorm::word::om::Missing(), VARIANT* Varg17 = ::vorm::word::om::Missing(), VARIANT* Varg18 =
      ::vorm::word::om::Missing(), VARIANT* Varg19 = ::vorm::word::om::Missing(), VARIANT* Varg20 =
      ::vorm::word::om::Missing(), VARIANT* Varg21 = ::vorm::word::om::Missing(), VARIANT* Varg22 =
      ::vorm::word::om::Missing(), VARIANT* Varg23 = ::vorm::word::om::Missing(), VARIANT* Varg24 =
      ::vorm::word::om::Missing(), VARIANT* Varg25 = ::vorm::word::om::Missing(), VARIANT* Varg26 =
      ::vorm::word::om::Missing(), VARIANT* Varg27 = ::vorm::word::om::Missing(), VARIANT* Varg28 =
      ::vorm::word::om::Missing(), VARIANT* Varg29 = ::vorm::word::om::Missing(), VARIANT* Varg30 =
      ::vorm::word::om::Missing()) {
    VARIANT r;
    VariantInit(&r);
    VORM_WORD_CHECK(raw_Run(static_cast<BSTR>(MacroName), Varg1, Varg2, Varg3, Varg4, Varg5, Varg6, Varg7, Varg8,
        Varg9, Varg10, Varg11, Varg12, Varg13, Varg14, Varg15, Varg16, Varg17, Varg18, Varg19, Varg20, Varg21, Varg22,
        Varg23, Varg24, Varg25, Varg26, Varg27, Varg28, Varg29, Varg30, &r));
    return _variant_t(r, false);
  }
  // Closes every document (SaveChanges as Document.Close takes it), fires
  // Quit and disconnects the add-ins.
  virtual HRESULT raw_Quit(VARIANT* SaveChanges, VARIANT* OriginalFormat, VARIANT* RouteDocument) = 0;
  void Quit(VARIANT* SaveChanges = ::vorm::word::om::Missing(), VARIANT* OriginalFormat = ::vorm::word::om::Missing(),
            VARIANT* RouteDocument = ::vorm::word::om::Missing()) {
    VORM_WORD_CHECK(raw_Quit(SaveChanges, OriginalFormat, RouteDocument));
  }

 private:
  FLOAT Convert(HRESULT (_Application::*raw)(FLOAT, FLOAT*), FLOAT points) {
    FLOAT r = 0;
    VORM_WORD_CHECK((this->*raw)(points, &r));
    return r;
  }
};

}  // namespace Word

namespace vorm::word::om {

// The class of the application ("Word.Application").
inline constexpr CLSID CLSID_WordApplication = VORM_GUID("{000209FF-0000-0000-C000-000000000046}");

// A new application with no document open.
HRESULT CreateWordApplication(Word::_Application** application);

// What the host program adds to the application: interfaces the application
// does not answer itself (the connection points of its events), members
// reached by name that it does not have (AddIns, CommandBars, Run, WordBasic),
// the early-bound host members, and the events of what the application does.
class ApplicationExtension {
 public:
  virtual ~ApplicationExtension() = default;
  virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
  // An object answering the extra members by name, or null; not AddRef'ed.
  virtual IDispatch* Members() = 0;

  // The host members of _Application (results counted for the caller);
  // E_NOTIMPL for those a host does not have.
  virtual HRESULT GetAddIns(Word::AddIns** value) { return E_NOTIMPL; }
  virtual HRESULT GetCommandBars(Office::CommandBars** value) { return E_NOTIMPL; }
  virtual HRESULT GetCustomizationContext(IDispatch** value) { return E_NOTIMPL; }
  virtual HRESULT PutCustomizationContext(IDispatch* value) { return E_NOTIMPL; }
  virtual HRESULT GetWordBasic(IDispatch** value) { return E_NOTIMPL; }
  // args: the 30 optional arguments, omitted ones VT_ERROR.
  virtual HRESULT Run(BSTR macroName, VARIANT** args, VARIANT* result) { return E_NOTIMPL; }
  virtual HRESULT Quit(VARIANT* saveChanges) { return E_NOTIMPL; }

  // Events, each fired after the application did what causes it (the
  // document is open and active), except DocumentBeforeClose: false from it
  // means a sink cancelled the close.
  virtual void DocumentOpened(Word::_Document* document) {}
  virtual void DocumentCreated(Word::_Document* document) {}
  virtual bool DocumentBeforeClose(Word::_Document* document) { return true; }
  virtual void WindowActivated(Word::_Document* document, Word::Window* window) {}
  virtual void WindowDeactivated(Word::_Document* document, Word::Window* window) {}
};

// Attaches (or, with null, detaches) the host's extension; the caller keeps
// it alive while attached. E_INVALIDARG for an application not made here.
HRESULT SetApplicationExtension(Word::_Application* application, ApplicationExtension* extension);

}  // namespace vorm::word::om
