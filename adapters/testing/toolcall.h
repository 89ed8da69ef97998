// Late-bound calls into the test manager and the rule that turns its
// failures into results.
//
// Error switch: while it is on (the default on every thread), a failure of
// the interface facility (FACILITY_ITF) from the test manager is thrown as
// the long 0, which the framework's COM entry points return as success, so
// a property or relationship read the tool refuses reaches the core as "no
// value". Every other failure is thrown as a _com_error with the tool's
// text. ToolErrorSwitchGuard turns the switch off for a scope. The switch
// belongs to the thread, so adapter calls on two threads do not see each
// other's guards.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/com/comdef.h"

namespace wrenmark {

bool ToolErrorSwitch();

class ToolErrorSwitchGuard {
 public:
  ToolErrorSwitchGuard();
  ~ToolErrorSwitchGuard();
  ToolErrorSwitchGuard(const ToolErrorSwitchGuard&) = delete;
  ToolErrorSwitchGuard& operator=(const ToolErrorSwitchGuard&) = delete;

 private:
  bool previous_;
};

// Raises a failed HRESULT of the tool by the switch's rule; `text` is the
// tool's description.
[[noreturn]] void RaiseToolError(HRESULT hr, const std::u16string& text);

// Raises `hr` as a _com_error whose description is `text`, whatever the switch.
[[noreturn]] void RaiseWithText(HRESULT hr, const std::u16string& text);

// One argument of a call: a value, or a reference the callee may fill.
using ToolArgs = std::initializer_list<_variant_t>;

// Calls a member by DISPID; `kind` is DISPATCH_METHOD, DISPATCH_PROPERTYGET
// or DISPATCH_PROPERTYPUT. An empty object raises E_POINTER. Argument-less
// reads are made as method-or-property-get, as the tool accepts both.
_variant_t ToolInvoke(IUnknown* object, DISPID id, WORD kind, ToolArgs args = {});
// The same with by-reference arguments: `args` in the member's order, each
// a VARIANT the callee may write (VT_BYREF ones point at the caller's storage).
_variant_t ToolInvokeRaw(IUnknown* object, DISPID id, WORD kind, VARIANT* args, unsigned count);

// The answer as an object (null when the tool answered none), as text
// (empty for none) and as a number.
IUnknownPtr ToolObject(IUnknown* object, DISPID id, WORD kind, ToolArgs args = {});
_bstr_t ToolText(IUnknown* object, DISPID id, WORD kind, ToolArgs args = {});
long ToolNumber(IUnknown* object, DISPID id, WORD kind, ToolArgs args = {});

// The object asked for an interface; null when it refuses with
// E_NOINTERFACE, any other failure raised.
IUnknownPtr QueryTool(IUnknown* object, const IID& iid);

// A four-byte integer (VT_I4) as the tool takes positions and numbers.
inline _variant_t I4(long value) { return _variant_t(static_cast<int>(value), VT_I4); }

// A text as UTF-16 code units, its length as the BSTR holds it.
std::u16string WideText(const _bstr_t& text);

// A value as text (VT_BSTR as it is, others changed; a failed change is
// raised as a _com_error).
_bstr_t ValueText(const VARIANT& value);

}  // namespace wrenmark
