// What the component and deployment tests share: the models of their
// fixture, the elements of the main model found as a user's template finds
// them, and the class and identifier of each line an answer gives.
#pragma once

#include <string>
#include <vector>

#include "rtdomain/tests/modelfixture.h"

namespace vorm::rt::modeltesting::components {

inline const std::string kComponents = kModels + "/components.rtm";
inline const std::string kComponentsBare = kModels + "/components-bare.rtm";
inline const std::string kComponentsFaults = kModels + "/components-faults.rtm";

// One element line of an answer as "<class> <id>", e.g. "CComponent C-1".
using Lines = std::vector<std::string>;

class ComponentsTest : public ModelTest {
 protected:
  // The key "#Construct#" gives for the element of that unique id in the
  // main model (a failed construction fails the test).
  static std::string Construct(const std::string& className, const std::string& id);
  // The key "#Connect#" gives in the main model.
  static std::string Connect(const std::string& className, const std::string& argument1 = "",
                             const std::string& argument2 = "");
  // The element lines of a successful answer.
  static Lines ElementLines(const Answer& answer);
};

}  // namespace vorm::rt::modeltesting::components
