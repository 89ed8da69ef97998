// The fixture of the tests of classes and relationships: see
// classes_fixture.h.
#include "rtdomain/tests/classes_fixture.h"

#include "rtdomain/classunit.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/protocol.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"

namespace vorm::rt::modeltesting {

// Connects the classes model before each test and supplies the keys and elements the tests work
// with. Construct goes through a "#Construct#" request, while Make calls the library directly and
// relies on the model element that connecting has left in the cache.
void ClassesTest::SetUp() {
  ModelTest::SetUp();
  ConnectModel(kClassesModel);
}

std::string ClassesTest::Key(const std::string& className, const std::string& uniqueId) {
  return className + "\\x3e" + kClassesModel + "\\x3e" + uniqueId;
}

std::string ClassesTest::Keys(const std::string& className, const std::vector<std::string>& uniqueIds) {
  std::string keys;
  for (const std::string& id : uniqueIds) keys += (keys.empty() ? "" : "\n") + Key(className, id);
  return keys;
}

std::string ClassesTest::Make(const std::string& className, const std::string& uniqueId) {
  // The cache is searched with a plain ">" between the parts, not the \x3e that Key writes for
  // replies.
  CDomainObject* model = ElementCache::Find("CModel>" + EscapeKeyPart(kClassesModel));
  if (model == nullptr) return "no model";
  const ToolObject tool =
      ToolModelOf(model).Object(rtkinds::model::FindElementWithID, {_variant_t(uniqueId.c_str())});
  QueryResult result;
  // The result receives either the element's key or the failure lines, so the caller gets
  // whichever was written.
  EmitElement(className, model, tool, 0, *model, result);
  std::string text = result.GetText();
  // Without its closing line break the text can equal Key and be sent on as a request argument.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

Answer ClassesTest::Construct(const std::string& className, const std::string& key) {
  return Request("#Construct#", className, kClassesModel, key);
}

}  // namespace vorm::rt::modeltesting
