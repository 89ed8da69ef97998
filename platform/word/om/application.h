// The application: the root of the object model, its documents, windows,
// selection, options and the settings our code reads and writes.
#pragma once

#include "platform/word/om/wordom.h"

namespace Word {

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

  // The host program adds AddIns, CommandBars, CustomizationContext, Run,
  // WordBasic and the application events through its extension
  // (vorm::word::om::ApplicationExtension below); members it declares early
  // bound go after this point.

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
// does not answer itself (the connection points of its events) and members
// reached by name that it does not have (AddIns, CommandBars, Run, WordBasic).
class ApplicationExtension {
 public:
  virtual ~ApplicationExtension() = default;
  virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
  // An object answering the extra members by name, or null; not AddRef'ed.
  virtual IDispatch* Members() = 0;
};

// Attaches (or, with null, detaches) the host's extension; the caller keeps
// it alive while attached. E_INVALIDARG for an application not made here.
HRESULT SetApplicationExtension(Word::_Application* application, ApplicationExtension* extension);

}  // namespace vorm::word::om
