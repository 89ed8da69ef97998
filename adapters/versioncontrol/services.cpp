// The version-control adapter's shared services (services.h).
#include "adapters/versioncontrol/services.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "adapters/framework/frwexception.h"
#include "adapters/versioncontrol/messages.h"
#include "platform/com/errorinfo.h"
#include "platform/com/oleauto.h"
#include "platform/com/raisingcall.h"
#include "platform/tools/versioncontrol/kestrove_interfaces.h"
#include "platform/win/codepage.h"
#include "platform/win/lasterror.h"
#include "platform/win/registry.h"

namespace kestrove {
namespace {

std::string Word(const std::map<long, const char*>& words, long value) {
  auto found = words.find(value);
  return found == words.end() ? std::string() : found->second;
}

// Raises `hr` with a description, so that the core and the user read
// what failed rather than a bare code.
[[noreturn]] void RaiseDescribed(HRESULT hr, const std::string& text) {
  ICreateErrorInfo* create = nullptr;
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(CreateErrorInfo(&create)) && create) {
    const std::u16string wide = vorm::win::ToUtf16(text);
    BSTR description = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()), static_cast<UINT>(wide.size()));
    create->SetDescription(description);
    SysFreeString(description);
    create->QueryInterface(IErrorInfo::iid, reinterpret_cast<void**>(&info));
    create->Release();
  }
  throw _com_error(hr, info, false);
}

// "value "Region" of HKEY_LOCAL_MACHINE\<tool key>": a value as the user finds it.
std::string ValuePlace(const char* name) {
  return std::string("value \"") + name + "\" of HKEY_LOCAL_MACHINE\\" + Kestrove::kToolKey;
}

// A text value of the tool's key, read whole: nullopt when the key or the
// value does not exist. A value that is there but cannot be read, or is
// not text, is raised with a description naming it: a value the user set
// is never taken for one that is not set.
std::optional<std::string> ToolKeyText(const char* name) {
  HKEY key = nullptr;
  LONG result = RegOpenKeyExA(HKEY_LOCAL_MACHINE, Kestrove::kToolKey, 0, KEY_READ, &key);
  if (result == ERROR_FILE_NOT_FOUND) return std::nullopt;
  if (result != ERROR_SUCCESS)
    RaiseDescribed(HRESULT_FROM_WIN32(result), "The " + ValuePlace(name) + " cannot be read: its key cannot be opened.");
  DWORD type = 0;
  DWORD size = 0;
  result = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
  std::string text;
  if (result == ERROR_SUCCESS && type == REG_SZ) {
    text.resize(size);
    result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
  }
  RegCloseKey(key);
  if (result == ERROR_FILE_NOT_FOUND) return std::nullopt;
  if (result != ERROR_SUCCESS) RaiseDescribed(HRESULT_FROM_WIN32(result), "The " + ValuePlace(name) + " cannot be read.");
  if (type != REG_SZ)
    RaiseDescribed(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
                   "The " + ValuePlace(name) + " is not text (its registry type is " + std::to_string(type) + ").");
  text.resize(strnlen(text.data(), std::min<size_t>(size, text.size())));
  return text;
}

std::string ProgramPath(const char* program) {
  std::string folder;
  try {
    folder = ToolKeyText(Kestrove::kProgramFolderValue).value_or("");
  } catch (const _com_error&) {
    folder.clear();
  }
  // Only an absolute folder: a relative one would depend on the current
  // folder, and a bare name on the search path.
  if (folder.empty() || !std::filesystem::path(folder).is_absolute()) return "";
  return (std::filesystem::path(folder) / program).string();
}

std::string JoinArguments(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) line += (line.empty() ? "" : " ") + argument;
  return line;
}

std::mutex g_commandLineLock;
IKvCommandLinePtr g_commandLine;

}  // namespace

std::string ScopeText(long value) { return Word({{0, "Ordinary"}, {1, "Local Copy"}, {2, "Global"}}, value); }

std::string ConstraintText(long value) {
  return Word({{0, "No Constraints"}, {1, "Per Element"}, {2, "Per Branch"}, {3, "Per Version"}}, value);
}

std::string TriggerActionKindText(long value) {
  return Word({{0, "Exec"}, {1, "ExecUNIX"}, {2, "ExecWin"}, {3, "MkLabel"}, {4, "MkAttr"}, {5, "MkHlinkTo"},
               {6, "MkHlinkFrom"}},
              value);
}

std::string TriggerInclusionText(long value) {
  return Word({{13, "All Element Types"}, {14, "All Branch Types"}, {15, "All Attribute Types"},
               {16, "All Hyperlink Types"}, {17, "All Trigger Types"}, {20, "All Label Types"}},
              value);
}

std::string OperationKindText(long value) {
  static const std::map<long, const char*> kWords = {
      {5, "mktype"},     {6, "rmtype"},     {7, "rntype"},    {8, "lock"},       {9, "unlock"},
      {10, "checkout"},  {11, "mkelem"},    {12, "mkbranch"}, {13, "checkin"},   {14, "rmelem"},
      {15, "rmbranch"},  {16, "rmver"},     {17, "rmname"},   {18, "chtype"},    {19, "mklabel"},
      {20, "mkattr"},    {21, "mkhlink"},   {22, "mktrigger"}, {23, "rmlabel"},  {24, "rmattr"},
      {25, "rmhlink"},   {26, "rmtrigger"}, {27, "uncheckout"}, {32, "lnname"},  {33, "mkslink"},
      {37, "reserve"},   {41, "unreserve"}, {44, "chevent"}};
  return Word(kWords, value);
}

std::string FormatDateText(DATE date) {
  static const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                          "Saturday"};
  SYSTEMTIME time{};
  if (!VariantTimeToSystemTime(date, &time)) _com_issue_error(E_INVALIDARG);
  char text[64];
  snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u %s", time.wYear, time.wMonth, time.wDay, time.wHour,
           time.wMinute, time.wSecond, kWeekdays[time.wDayOfWeek % 7]);
  return text;
}

std::string LeafNameOfPath(const std::string& path) {
  std::string working = path.substr(0, path.find("@@"));
  while (!working.empty() && working.back() == '\\') working.pop_back();
  const size_t slash = working.rfind('\\');
  return slash == std::string::npos ? working : working.substr(slash + 1);
}

std::vector<std::string> DetailsProgramArguments(const std::string& text) {
  return {ProgramPath(Kestrove::kDetailsProgram), text};
}

std::vector<std::string> DescribeProgramArguments(const std::string& text) {
  return {ProgramPath(Kestrove::kToolProgram), "describe", "-graphical", text};
}

HANDLE StartToolProgram(const std::vector<std::string>& arguments, const vorm::win::ProcessOptions& options) {
  HANDLE process = arguments.front().empty() ? nullptr : vorm::win::StartProcess(arguments, options);
  if (!process) {
    std::vector<std::string> shown = arguments;
    if (shown.front().empty()) shown.front() = "(no absolute folder of the tool's programs is set up)";
    throw FRWException(kInvocationFailed, JoinArguments(shown).c_str());
  }
  return process;
}

void ShowDetailsProgram(const std::string& text) {
  CloseHandle(StartToolProgram(DetailsProgramArguments(text), {}));
}

void ShowGraphicalDescribe(const std::string& text) {
  vorm::win::ProcessOptions options;
  options.hidden = true;
  CloseHandle(StartToolProgram(DescribeProgramArguments(text), options));
}

_bstr_t RunToolCommand(const _bstr_t& command) {
  IKvCommandLinePtr commandLine;
  {
    std::lock_guard<std::mutex> lock(g_commandLineLock);
    if (!g_commandLine) {
      IKvCommandLinePtr created;
      const HRESULT hr = created.CreateInstance(Kestrove::CLSID_CommandLine, nullptr, CLSCTX_ALL);
      vorm::com::CheckResult(hr, nullptr, IKvCommandLine::iid);
      g_commandLine = created;
    }
    commandLine = g_commandLine;
  }
  BSTR output = nullptr;
  vorm::com::CheckResult(commandLine->raw_Run(vorm::com::Raw(command), &output), commandLine, IKvCommandLine::iid);
  return _bstr_t(output, false);
}

void ReleaseToolCommandLine() {
  std::lock_guard<std::mutex> lock(g_commandLineLock);
  g_commandLine = nullptr;
}

// A default region the user set is read whole and must be text: were a
// long or unreadable one taken for no default, the region would have the
// empty name, which the tool reads as every region, and a report would
// show every region's repositories and views without a word.
std::string DefaultRegion() { return ToolKeyText(Kestrove::kRegionValue).value_or(""); }

}  // namespace kestrove
