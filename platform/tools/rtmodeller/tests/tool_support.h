// Calling the tool in tests as the real-time model domain library does:
// created by ProgID from the build's server library, members invoked by
// their dispatch identifier and kind from the shared member tables.
#pragma once

#include <string>
#include <vector>

#include "platform/com/comdef.h"
#include "platform/tools/rtmodeller/kinds/rtkinds.h"

namespace vorm::rtmodeller::testing {

inline const std::string kPlant = VORM_RTMODEL_EXAMPLES "/plant.rtm";
inline const std::string kFaults = VORM_RTMODEL_EXAMPLES "/faults.rtm";

// What a call answered: its HRESULT, its value and the description that
// came back in EXCEPINFO.
struct Reply {
  HRESULT hr = S_OK;
  _variant_t value;
  std::string description;
  SCODE scode = 0;
};

// Calls a member as its table says (method or property get), or with the
// given invocation flags; the arguments in the member's order.
Reply Call(IDispatch* object, const rtkinds::Member& member, const std::vector<_variant_t>& args = {}, WORD flags = 0);
// Sets a property.
HRESULT Put(IDispatch* object, const rtkinds::Member& member, const _variant_t& value);

// A call's answer, failing the test when the call fails.
IDispatchPtr Object(IDispatch* object, const rtkinds::Member& member, const std::vector<_variant_t>& args = {});
std::string Text(IDispatch* object, const rtkinds::Member& member, const std::vector<_variant_t>& args = {});
// The names (5260) of a collection's items, "(null)" for a null item.
std::vector<std::string> Names(IDispatch* collection);

// Registers the tool in this test's registry and starts it; the tool
// exits when the handle goes.
class StartedTool {
 public:
  StartedTool();
  ~StartedTool();
  StartedTool(const StartedTool&) = delete;
  StartedTool& operator=(const StartedTool&) = delete;

  IDispatch* application() const { return application_; }
  // Opens a model file, failing the test when it does not open.
  IDispatchPtr Open(const std::string& path);
  // The object of the open model with that unique id (8551).
  IDispatchPtr Find(const std::string& uid);

 private:
  IDispatchPtr application_;
  IDispatchPtr model_;
};

}  // namespace vorm::rtmodeller::testing
