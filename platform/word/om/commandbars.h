// The command bars of the application: the menu bar with the menus of the
// loaded templates, their pop-ups and buttons, and the click event of a
// button (Office's command-bar interfaces).
#pragma once

#include "platform/word/om/wordom.h"

namespace Office {

struct CommandBars;
struct CommandBar;
struct CommandBarControls;
struct CommandBarControl;
struct CommandBarButton;
struct CommandBarPopup;

_COM_SMARTPTR_TYPEDEF(CommandBars, uuidof<CommandBars>());
_COM_SMARTPTR_TYPEDEF(CommandBar, uuidof<CommandBar>());
_COM_SMARTPTR_TYPEDEF(CommandBarControls, uuidof<CommandBarControls>());
_COM_SMARTPTR_TYPEDEF(CommandBarControl, uuidof<CommandBarControl>());
_COM_SMARTPTR_TYPEDEF(CommandBarButton, uuidof<CommandBarButton>());
_COM_SMARTPTR_TYPEDEF(CommandBarPopup, uuidof<CommandBarPopup>());

enum MsoControlType { msoControlButton = 1, msoControlPopup = 10 };

// The click event of a button: Click(Ctrl, CancelDefault) with dispid 1.
// CancelDefault (a VARIANT_BOOL by reference) set by a sink keeps the
// button's own action (its OnAction macro) from running.
inline constexpr IID DIID__CommandBarButtonEvents = VORM_GUID("{000C0351-0000-0000-C000-000000000046}");
inline constexpr DISPID kCommandBarButtonClick = 1;

struct CommandBars : IDispatch {
  static constexpr IID iid = VORM_GUID("{000C0302-0000-0000-C000-000000000046}");
  VORM_WORD_GET(LONG, Count)
  // By 1-based number or by name (ignoring case).
  virtual HRESULT raw_Item(VARIANT* index, CommandBar** bar) = 0;
  template <class Q = CommandBar>
  _com_ptr_t<Q> Item(VARIANT* index) {
    Q* b = nullptr;
    VORM_WORD_CHECK(raw_Item(index, &b));
    return _com_ptr_t<Q>(b, false);
  }
  // The menu bar: the menus of the global templates, then those of the
  // active document's template.
  VORM_WORD_GET_OBJECT(CommandBar, ActiveMenuBar)
  // The first control of any bar with this tag (or caption, when Tag is
  // left out); null when there is none. Type and Visible are accepted.
  virtual HRESULT raw_FindControl(VARIANT* Type, VARIANT* Id, VARIANT* Tag, VARIANT* Visible,
                                  CommandBarControl** control) = 0;
  template <class Q = CommandBarControl>
  _com_ptr_t<Q> FindControl(VARIANT* Type = vorm::word::om::Missing(), VARIANT* Id = vorm::word::om::Missing(),
                            VARIANT* Tag = vorm::word::om::Missing(), VARIANT* Visible = vorm::word::om::Missing()) {
    Q* c = nullptr;
    VORM_WORD_CHECK(raw_FindControl(Type, Id, Tag, Visible, &c));
    return _com_ptr_t<Q>(c, false);
  }
};

struct CommandBar : IDispatch {
  static constexpr IID iid = VORM_GUID("{000C0304-0000-0000-C000-000000000046}");
  VORM_WORD_GET_TEXT(Name)
  VORM_WORD_GET_OBJECT(CommandBarControls, Controls)
  VORM_WORD_PROP(VARIANT_BOOL, Visible)
};

struct CommandBarControls : IDispatch {
  static constexpr IID iid = VORM_GUID("{000C0306-0000-0000-C000-000000000046}");
  VORM_WORD_GET(LONG, Count)
  // By 1-based number or by caption (ignoring case).
  virtual HRESULT raw_Item(VARIANT* index, CommandBarControl** control) = 0;
  template <class Q = CommandBarControl>
  _com_ptr_t<Q> Item(VARIANT* index) {
    Q* c = nullptr;
    VORM_WORD_CHECK(raw_Item(index, &c));
    return _com_ptr_t<Q>(c, false);
  }
  // A new button (Type 1, the default) or pop-up (10), before control
  // number Before or at the end; Id, Parameter and Temporary are accepted.
  virtual HRESULT raw_Add(VARIANT* Type, VARIANT* Id, VARIANT* Parameter, VARIANT* Before, VARIANT* Temporary,
                          CommandBarControl** control) = 0;
  template <class Q = CommandBarControl>
  _com_ptr_t<Q> Add(VARIANT* Type = vorm::word::om::Missing(), VARIANT* Id = vorm::word::om::Missing(),
                    VARIANT* Parameter = vorm::word::om::Missing(), VARIANT* Before = vorm::word::om::Missing(),
                    VARIANT* Temporary = vorm::word::om::Missing()) {
    Q* c = nullptr;
    VORM_WORD_CHECK(raw_Add(Type, Id, Parameter, Before, Temporary, &c));
    return _com_ptr_t<Q>(c, false);
  }
};

// A control of a bar: a button or a pop-up. Every control answers both
// CommandBarControl and its own kind's interface.
struct CommandBarControl : IDispatch {
  static constexpr IID iid = VORM_GUID("{000C0308-0000-0000-C000-000000000046}");
  VORM_WORD_PROP_TEXT(Caption)
  VORM_WORD_PROP_TEXT(Tag)
  VORM_WORD_PROP_TEXT(Parameter)
  // The macro a click runs (Application.Run) unless a sink cancels it.
  VORM_WORD_PROP_TEXT(OnAction)
  VORM_WORD_GET(LONG, Type)
  VORM_WORD_GET(LONG, Index)
  VORM_WORD_PROP(VARIANT_BOOL, Enabled)
  VORM_WORD_PROP(VARIANT_BOOL, Visible)
  VORM_WORD_GET_OBJECT(CommandBar, Parent)
  // A click: the button's Click event, then its OnAction macro. A pop-up
  // or a disabled control cannot be executed.
  VORM_WORD_METHOD0(Execute)
  virtual HRESULT raw_Delete(VARIANT* Temporary) = 0;
  void Delete(VARIANT* Temporary = vorm::word::om::Missing()) { VORM_WORD_CHECK(raw_Delete(Temporary)); }
};

struct CommandBarButton : CommandBarControl {
  static constexpr IID iid = VORM_GUID("{000C030E-0000-0000-C000-000000000046}");
};

struct CommandBarPopup : CommandBarControl {
  static constexpr IID iid = VORM_GUID("{000C030A-0000-0000-C000-000000000046}");
  VORM_WORD_GET_OBJECT(CommandBar, CommandBar)
  VORM_WORD_GET_OBJECT(CommandBarControls, Controls)
};

}  // namespace Office
