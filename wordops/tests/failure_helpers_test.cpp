// The helpers that put things back after a failure and read counts: only the
// word processor's refusals (COM errors) are dropped or turned into a
// default; every other failure goes on unchanged, so that it reaches the
// command wrapper.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "wordops/wordhelpers.h"

using namespace vorm::wordops;

namespace {

// What a call raised: "" when nothing, "com <hr>", "runtime <what>" or
// "bad_alloc".
std::string Raised(const std::function<void()>& call) {
  try {
    call();
    return "";
  } catch (const _com_error& e) {
    return "com " + std::to_string(e.Error());
  } catch (const std::runtime_error& e) {
    return std::string("runtime ") + e.what();
  } catch (const std::bad_alloc&) {
    return "bad_alloc";
  }
}

std::function<void()> Raising(const std::string& kind) {
  if (kind == "com") return [] { _com_issue_error(E_ACCESSDENIED); };
  if (kind == "runtime") return [] { throw std::runtime_error("work"); };
  if (kind == "bad_alloc") return [] { throw std::bad_alloc(); };
  return [] {};
}

const std::string kAccessDenied = "com " + std::to_string(E_ACCESSDENIED);

}  // namespace

TEST(FailureHelpers, UndoRunsOnAnyFailureAndTheFirstFailureGoesOn) {
  struct Case {
    const char* work;
    const char* undo;
    bool undone;
    std::string raised;
  };
  const Case cases[] = {
      {"", "", false, ""},
      {"com", "", true, kAccessDenied},
      {"runtime", "", true, "runtime work"},
      {"bad_alloc", "", true, "bad_alloc"},
      // The undo's own refusal does not hide the failure being undone.
      {"runtime", "com", true, "runtime work"},
      {"com", "com", true, kAccessDenied},
      // Any other failure of the undo is not swallowed either.
      {"com", "bad_alloc", true, "bad_alloc"},
  };
  for (const Case& c : cases) {
    bool undone = false;
    const auto undo = Raising(c.undo);
    const std::string raised = Raised([&] {
      UndoOnFailure(Raising(c.work), [&] {
        undone = true;
        undo();
      });
    });
    EXPECT_EQ(undone, c.undone) << c.work << "/" << c.undo;
    EXPECT_EQ(raised, c.raised) << c.work << "/" << c.undo;
  }
}

TEST(FailureHelpers, OnlyTheWordProcessorsRefusalIsDroppedOrCountedAsNone) {
  EXPECT_EQ(Raised([] { IgnoringComError(Raising("com")); }), "");
  EXPECT_EQ(Raised([] { IgnoringComError(Raising("runtime")); }), "runtime work");
  EXPECT_EQ(Raised([] { IgnoringComError(Raising("bad_alloc")); }), "bad_alloc");

  EXPECT_EQ(CountOrZero([]() -> LONG { _com_issue_error(E_FAIL); }), 0);
  EXPECT_EQ(CountOrZero([]() -> LONG { return 3; }), 3);
  EXPECT_EQ(Raised([] { CountOrZero([]() -> LONG { throw std::bad_alloc(); }); }), "bad_alloc");
}
