// What the tests of classes and relationships share: their model file
// connected, the key an answer gives for an element of a class and unique
// id, and an element of any class made for a tool element as a related
// element is (for the classes no request builds).
#pragma once

#include <string>
#include <vector>

#include "rtdomain/tests/modelfixture.h"

namespace vorm::rt::modeltesting {

inline const std::string kClassesModel = kModels + "/classes.rtm";

class ClassesTest : public ModelTest {
 protected:
  void SetUp() override;

  // The key, as a reply writes it, of the element of `className` for the
  // tool element of that unique id.
  static std::string Key(const std::string& className, const std::string& uniqueId);
  // Several such keys, one a line.
  static std::string Keys(const std::string& className, const std::vector<std::string>& uniqueIds);
  // Makes and caches that element as an answer that names it does (its
  // parent the model); its key as the reply gives it, or the failure.
  static std::string Make(const std::string& className, const std::string& uniqueId);
  // "#Construct#" of a class with the key of request argument 1.
  static Answer Construct(const std::string& className, const std::string& key);
};

}  // namespace vorm::rt::modeltesting
