// Harness for the model server's model files: the input is a model fixture,
// read as OpenModel reads it. A file that does not have the model's form
// must be refused with the reader's own error, never crash or throw
// anything else; a file that reads gives elements whose containers and
// children name elements of the model.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "platform/tools/modelserver/fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vorm::fuzz::WriteScratch("model.json", data, size);
  try {
    std::shared_ptr<const vorm::modelserver::ModelFixture> model = vorm::modelserver::LoadModelFixture(path);
    if (model->Find(model->root) == nullptr) std::abort();
    for (const auto& element : model->elements) {
      if (!element.container.empty() && model->Find(element.container) == nullptr) std::abort();
      for (const std::string& child : element.children)
        if (model->Find(child) == nullptr) std::abort();
    }
  } catch (const vorm::modelserver::FixtureError&) {
    // Refused with the reader's own error: what OpenModel reports.
  }
  return 0;
}
