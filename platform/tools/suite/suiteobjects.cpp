// The suite library's object; see suiteobjects.h. Its boxes go through the
// dialog driver like every other box of the process.
#include "platform/tools/suite/suiteobjects.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <utility>

#include "platform/com/atl/guard.h"
#include "platform/win/messagebox.h"
#include "platform/win/process.h"
#include "platform/win/shellopen.h"

namespace vorm::suite {
namespace {

using HalvernSuite::kProductTextCount;

// The slot of the product's display name among its texts.
constexpr long kProductDisplayName = 1;

// The numbers run from 1 to 6 in the order of the vtable slots 7 to 12. They serve late binding,
// through the table in DispatchTable.
enum : DISPID {
  kDispRegister = 1,
  kDispSetProductText,
  kDispAboutSuite,
  kDispIsExtendedHelpAvailable,
  kDispInvokeExtendedHelp,
  kDispDisplayError,
};

// The _bstr_t works on a copy, so the caller keeps its BSTR; a null BSTR gives an empty text.
std::string Utf8(BSTR text) { return text ? std::string(static_cast<const char*>(_bstr_t(text, true))) : std::string(); }

// %g leaves out trailing zeros: 3.5f gives "3.5" and 2.0f gives "2".
std::string VersionText(float version) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(version));
  return buffer;
}

// A directory does not count as a file, and neither does the empty path that stands for "no
// extended help".
bool IsFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A command-line word for CreateProcessA: quoted, with quotes escaped.
std::string Quoted(const std::string& word) {
  std::string out = "\"";
  for (char c : word) {
    // Backslashes are escaped as well, or a word ending in one would escape the closing quote. The
    // word a"b becomes "a\"b".
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The suite's failures, for the guard around its methods: a fixture that
// cannot be read fails the call with the text naming the file.
struct SuiteErrors : vorm::atl::ReportedBy<&HalvernSuite::CLSID_SuiteObjects> {
  using Rows = std::tuple<vorm::atl::Catch<SuiteFixtureError, &vorm::atl::AnswerWhat<SuiteFixtureError, E_FAIL>>>;
  static constexpr HRESULT kFailure = E_FAIL;
  static constexpr const char* kOutOfMemory = "The suite ran out of memory";
};

// The interface's members run their bodies in here, so that a SuiteFixtureError thrown by Begin
// reaches the caller as an HRESULT with error information and not as a C++ exception.
template <class F>
HRESULT Guarded(F&& body) {
  return vorm::atl::Guard<SuiteErrors>(HalvernSuite::ISuiteObjects::iid, std::forward<F>(body));
}

}  // namespace

const vorm::atl::DispMember* CSuiteObjects::DispatchTable() {
  using namespace vorm::atl;
  using T = CSuiteObjects;
  // The empty entry ends the table. The names are the ones late binding uses, so renaming one
  // breaks callers that go by name.
  static const DispMember table[] = {
      DispMethod<T, &T::raw_Register>("Register", kDispRegister, "Product,Version"),
      DispMethod<T, &T::raw_SetProductText>("SetProductText", kDispSetProductText, "Index,Text"),
      DispMethod<T, &T::raw_AboutSuite>("AboutSuite", kDispAboutSuite),
      DispMethodResult<T, &T::raw_IsExtendedHelpAvailable>("IsExtendedHelpAvailable", kDispIsExtendedHelpAvailable),
      DispMethod<T, &T::raw_InvokeExtendedHelp>("InvokeExtendedHelp", kDispInvokeExtendedHelp),
      DispMethod<T, &T::raw_DisplayError>("DisplayError", kDispDisplayError, "Code,Description,Source"),
      {}};
  return table;
}

// Reads the fixture anew on each call, so a changed registry value or file counts from the next
// call on. Members must call it before they use fixture_, and must stop when it answers a failure.
// If loading throws, fixture_ keeps its former content.
HRESULT CSuiteObjects::Begin(const char* call) {
  fixture_ = LoadSuiteFixture();
  auto failure = fixture_.failures.find(call);
  if (failure == fixture_.failures.end()) return S_OK;
  return Error(failure->second.description, HalvernSuite::ISuiteObjects::iid,
               static_cast<HRESULT>(failure->second.code));
}

HRESULT CSuiteObjects::raw_Register(BSTR product, FLOAT version) {
  return Guarded([&] {
    // Nothing is stored before this check, so a failed Register leaves the former product and
    // version in place.
    if (HRESULT hr = Begin("Register"); FAILED(hr)) return hr;
    product_ = Utf8(product);
    version_ = version;
    return S_OK;
  });
}

HRESULT CSuiteObjects::raw_SetProductText(LONG index, BSTR text) {
  return Guarded([&] {
    // Checked ahead of Begin, so an index outside 0 to 5 answers E_INVALIDARG whatever the fixture
    // says, and texts_ is not touched.
    if (index < 0 || index >= kProductTextCount)
      return Error("There is no product text " + std::to_string(index) + ".", HalvernSuite::ISuiteObjects::iid,
                   E_INVALIDARG);
    if (HRESULT hr = Begin("SetProductText"); FAILED(hr)) return hr;
    texts_[index] = Utf8(text);
    return S_OK;
  });
}

HRESULT CSuiteObjects::raw_AboutSuite() {
  return Guarded([&] {
    if (HRESULT hr = Begin("AboutSuite"); FAILED(hr)) return hr;
    std::string text = fixture_.name + " " + fixture_.version;
    // Before a product has registered, the box has the suite's line alone. Afterwards a second
    // line follows, such as "Vorm 3.5 (vorm_word)"; without a display name the registered name
    // stands in both places.
    if (!product_.empty()) {
      const std::string& shown = texts_[kProductDisplayName].empty() ? product_ : texts_[kProductDisplayName];
      text += "\n" + shown + " " + VersionText(version_) + " (" + product_ + ")";
    }
    MessageBoxA(nullptr, text.c_str(), ("About " + fixture_.name).c_str(), MB_OK | MB_ICONINFORMATION);
    return S_OK;
  });
}

HRESULT CSuiteObjects::raw_IsExtendedHelpAvailable(VARIANT_BOOL* available) {
  // A null pointer is refused before the guard and the fixture come into play. The answer is set
  // to false first, so a failing call leaves a defined value behind.
  if (!available) return E_POINTER;
  *available = VARIANT_FALSE;
  return Guarded([&] {
    if (HRESULT hr = Begin("IsExtendedHelpAvailable"); FAILED(hr)) return hr;
    *available = IsFile(fixture_.helpFile) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  });
}

HRESULT CSuiteObjects::raw_InvokeExtendedHelp() {
  return Guarded([&] {
    if (HRESULT hr = Begin("InvokeExtendedHelp"); FAILED(hr)) return hr;
    // Tested again here and not taken from an earlier IsExtendedHelpAvailable, since the file or
    // the fixture may have changed between the two calls.
    if (!IsFile(fixture_.helpFile))
      return Error("The suite has no extended help.", HalvernSuite::ISuiteObjects::iid, E_FAIL);
    if (fixture_.helpViewer.empty()) return OpenHelpWithShell();
    // Not const, because CreateProcessA takes a command line it may write to. No program name is
    // passed separately, so the first quoted word names the viewer; the quotes keep paths with
    // spaces whole.
    std::string commandLine = Quoted(fixture_.helpViewer) + " " + Quoted(fixture_.helpFile);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
      return Error("The help viewer " + fixture_.helpViewer + " could not be started.",
                   HalvernSuite::ISuiteObjects::iid, E_FAIL);
    CloseHandle(process.hProcess);
    return S_OK;
  });
}

HRESULT CSuiteObjects::OpenHelpWithShell() {
  // Only NotStarted is a failure. Other results count as success, among them the one where no
  // browser is there and a line on standard error names the page.
  if (vorm::win::ShellOpen(fixture_.helpFile) == vorm::win::ShellOpenResult::NotStarted)
    return Error(std::string("The help could not be opened: ") + vorm::win::kDesktopOpener + " could not be started.",
                 HalvernSuite::ISuiteObjects::iid, E_FAIL);
  return S_OK;
}

HRESULT CSuiteObjects::raw_DisplayError(LONG code, BSTR description, BSTR source) {
  return Guarded([&] {
    if (HRESULT hr = Begin("DisplayError"); FAILED(hr)) return hr;
    std::string text = Utf8(description);
    // Without a description the code stands in, as eight hex digits: 0x80020009 shows as "Error
    // 0x80020009".
    if (text.empty()) {
      char buffer[48];
      std::snprintf(buffer, sizeof buffer, "Error 0x%08X", static_cast<unsigned>(code));
      text = buffer;
    }
    const std::string from = Utf8(source);
    // The source goes on a line of its own in brackets, and is left out when empty.
    if (!from.empty()) text += "\n(" + from + ")";
    // The caption is the product's display name when it has been set, else the suite's name from
    // the fixture that Begin has just loaded.
    const std::string caption = texts_[kProductDisplayName].empty() ? fixture_.name : texts_[kProductDisplayName];
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return S_OK;
  });
}

}  // namespace vorm::suite
