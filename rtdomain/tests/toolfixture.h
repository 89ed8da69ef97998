// The fixture of the tests that reach the modelling tool of ours through
// the library as a client does: the tool registered in the test's own
// registry, the test model file connected by "#Connect# CModel", and
// element classes standing for the owner kinds still to come (CClass,
// COperation).
#pragma once

#include <string>
#include <vector>

#include "platform/com/interfaces.h"
#include "rtdomain/dispatcher.h"
#include "rtdomain/tests/rtfixture.h"

namespace vorm::rt::testing {

// The model file the element tests open.
inline const std::string kElementsModel = VORM_RTDOMAIN_TEST_MODELS "/elements.rtm";

class RtToolTest : public RtTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The model as a request names it, and as the keys of a reply hold it.
  static std::string Model();
  // The model's part of a key as the cache holds it.
  static std::string CachedModel();
  // The escaped key of an element of `className` made for the tool element
  // of that unique id, as an answer that lists it makes it ("" when it
  // cannot be made).
  static std::string KeyFor(const std::string& className, const std::string& uniqueId);
  // The lines of a reply's text.
  static std::vector<std::string> Lines(const std::string& text);
  // A property of the tool's application object.
  static bool ApplicationFlag(DISPID id);
  // A property of the tool element of that unique id.
  static bool ElementFlag(const std::string& uniqueId, DISPID id);

 private:
  DomainHooks savedHooks_;
};

}  // namespace vorm::rt::testing
