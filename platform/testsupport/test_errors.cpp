#include "platform/testsupport/test_errors.h"

#include "platform/testsupport/test_text.h"

namespace vorm::testing {

Raised Catch(const std::function<void()>& call) {
  Raised r;
  try {
    call();
  } catch (const _com_error& e) {
    r.hr = e.Error();
    r.description = TextOf(e.Description());
  }
  return r;
}

}  // namespace vorm::testing
