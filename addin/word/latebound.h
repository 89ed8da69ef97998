// Members of the word processor's objects that are reached by name (the
// add-in list, the WordBasic object): GetIDsOfNames, then Invoke. A failure
// is raised as _com_error, with the description the member left. Internal
// to addin/word.
#pragma once

#include <initializer_list>

#include "platform/com/comdef.h"

namespace vorm::addin {

// The member `name` of `object` called with `flags` (DISPATCH_METHOD,
// DISPATCH_PROPERTYGET, or both) and the arguments in their order.
_variant_t InvokeByName(IDispatch* object, const char* name, WORD flags, std::initializer_list<_variant_t> arguments = {});
// A property holding an object, as its IDispatch; E_NOINTERFACE when the
// value is not one.
IDispatchPtr ObjectByName(IDispatch* object, const char* name, std::initializer_list<_variant_t> arguments = {});

}  // namespace vorm::addin
