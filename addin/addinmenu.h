// The add-in's menu inside the word processor. The menu "&Vorm", with its
// entries and captions, belongs to the macro template vorm.dot; the add-in
// only finds it, numbers its entries 1 to 33 (the 18th entry is a sub-menu
// whose own entries are numbered in its place), keeps them as its buttons and
// hears their clicks. A click runs the body of an exported command or a macro
// of the macro library vormmacros.dot, by the button's number.
#pragma once

#include "platform/com/interfaces.h"

class VormWordAddIn;

namespace vorm::addin {

// True when the menu was found and numbered: each entry's tag becomes its
// number, its on-action text is emptied (the add-in's sinks act instead) and
// it fills the add-in's button slot of that number. The active document's
// template is then marked as saved, since numbering changed it.
bool BindVormMenu(VormWordAddIn& addIn);
// The click of a button; the cancel-default flag is left as it is. S_OK,
// or, when a generating command (Generate Web Page, Generate Batch,
// Generate Report) did not do its work, DISP_E_EXCEPTION with the reason
// as the thread's COM error information, for the word processor.
HRESULT OnCommandButtonClick(VormWordAddIn& addIn, IDispatch* control, SHORT* cancelDefault);
// Runs a macro of the loaded templates: 1 when it ran. When the word
// processor cannot run it, a message says why: that vormmacros.dot is not
// loaded, or, when it is, which macro failed and what the word processor
// said. 0 then, and also when the macro's command did not do its work (it
// told the user itself); the reason is left as the thread's COM error
// information.
int RunVormMacro(const char* name);

}  // namespace vorm::addin
