// The test set-up of the data-services domains: the core, its tools, the
// file-system adapter over examples/files and the test adapter "Shelf"
// registered from the build in the test's own registry; the domains loaded
// once through the add-in's start-up, as the add-in loads them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/kq/collection.h"
#include "platform/com/comdef.h"
#include "base/status.h"
#include "domains/class.h"
#include "domains/domainhandle.h"
#include "domains/object.h"
#include "domains/value.h"

namespace vorm::kdvitest {

inline const std::string kSample = VORM_SOURCE_DIR "/examples/files";

// The requirements domain (the test adapter under another name) renamed,
// ordered and partly hidden by its alias file.
inline constexpr const char* kSarvAliases =
    "[Sarv]\nALIAS=Requirements\n"
    "[Library]\nALIAS=Shelfroom\nBooks=Volumes\nHIDE.Name\n"
    "[Book]\nTitle\nHIDE.library\nCode=Catalogue code\n"
    "[Publication]\nYear=Published\n";

// Calls an exported entry (DllRegisterServer, DllUnregisterServer) of a
// server library.
HRESULT CallServerEntry(const char* path, const char* entryName);
HRESULT RegisterLibrary(const char* path);
// The file-system adapter's limit on the size of a file whose text it
// reads, in the test's registry (0: the adapter's default).
void SetFolvanTextLimit(DWORD limit);

class KdviDomainsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  // The set-up with `more` run before the domains start: it may register
  // further adapters and write alias files into the home folder it is given.
  static void SetUpDomains(const std::function<void(const std::string& home)>& more);
  void SetUp() override;
  void TearDown() override;
  // The domains made again over a new core session, as at the suite's
  // start: a test whose OPEN rooted a domain in an artifact, whose own types
  // the core keeps for its session, leaves the domains so to the next test.
  static void RestartDomains();

 public:
  static VormClass Class(const char* domain, const char* name);
  // One argument value of the class's attribute of that name and type.
  static VormAttributeValue Argument(const VormClass& cls, const char* name, const std::string& value, int type);
  // OPEN of the class with one connector argument (its first).
  static VormObject Open(const VormClass& cls, const std::string& value, VormStatus& status);
  static VormString Value(const VormObject& object, const char* attribute, VormStatus& status);
};

// Everything written to standard error while it lives.
class CapturedLog {
 public:
  CapturedLog();
  ~CapturedLog();
  std::string text();

 private:
  bool taken_ = false;
  std::string text_;
};

}  // namespace vorm::kdvitest
