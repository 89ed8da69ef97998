// The fixture of the tests that reach the modelling tool of ours: the tool
// registered in the test's own registry and created by its ProgID, the
// test model file opened in it, a model element standing for the model
// (cached as "CModel>plant", so requests name the model "plant"), and
// element classes standing for the owner kinds of the model layer.
#pragma once

#include <string>
#include <vector>

#include "platform/com/comdef.h"
#include "rtdomain/tests/rtfixture.h"

namespace vorm::rt::testing {

// The model file the element tests open.
inline const std::string kElementsModel = VORM_RTDOMAIN_TEST_MODELS "/elements.rtm";
// How requests name that model.
inline constexpr const char kModelArgument[] = "plant";

class RtToolTest : public RtTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The escaped key of an element of `className` made for the tool element
  // of that unique id, as an answer that lists it makes it ("" when it
  // cannot be made).
  static std::string KeyFor(const std::string& className, const std::string& uniqueId);
  // The lines of a reply's text.
  static std::vector<std::string> Lines(const std::string& text);
  // A property of the tool's application object (false when it fails).
  bool ApplicationFlag(DISPID id) const;
  // A property of a tool element of that unique id.
  bool ElementFlag(const std::string& uniqueId, DISPID id) const;

  IDispatchPtr application_;
  IDispatchPtr toolModel_;
};

}  // namespace vorm::rt::testing
