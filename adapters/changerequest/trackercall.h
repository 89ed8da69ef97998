// Calls into the tracker's late-bound objects by member number
// (platform/tools/tracker/tracker_interfaces.h), with the tracker's failure
// raised as a COM error that carries its own code and description.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/comdef.h"
#include "platform/tools/tracker/tracker_interfaces.h"

namespace murrel {

// The failure of a call with the error information it left (taken from
// the thread).
_com_error LastError(HRESULT hr);

// A method call; arguments in their order. Raises _com_error on failure.
_variant_t CallMember(IDispatch* object, DISPID member, std::initializer_list<_variant_t> arguments = {});
// A property read.
_variant_t GetMember(IDispatch* object, DISPID member, std::initializer_list<_variant_t> arguments = {});
// A call whose arguments are passed as the caller built them (by reference too).
_variant_t InvokeMember(IDispatch* object, DISPID member, WORD flags, std::vector<VARIANT>& arguments);

// The object a result holds; null when it holds none.
IDispatchPtr ObjectOf(const _variant_t& value);
// A result as text: a text as it is, another value converted, an empty one empty.
std::string TextOf(const VARIANT& value);
// The elements of an array of VARIANTs: texts, none for elements that are
// not texts; an empty list when the value is no such array.
std::vector<std::optional<std::string>> TextsOf(const _variant_t& value);

// Fills an empty VARIANT with a text.
void SetTextValue(VARIANT* value, const std::string& text);

// The tracker's own "no such thing" answer.
bool IsNotFound(const _com_error& error);
// The tracker's refusal of a log-in.
bool IsLogonRefused(const _com_error& error);

}  // namespace murrel
