#include "webgen/shell/lindelerate.h"

#include <cstdio>
#include <string>
#include <tuple>

#include "base/lindelerate.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "platform/com/atl/error.h"
#include "platform/com/atl/guard.h"
#include "webgen/shell/log.h"
#include "webgen/shell/registrystrings.h"
#include "webgen/shell/requests.h"
#include "webgen/shell/startup.h"

namespace {

using namespace vorm::webgen;

enum LindelerateDispId : DISPID {
  kDispGenerate = 1,
  kDispConvertToXML,
  kDispBuildVormNode,
  kDispInit,
  kDispClean,
  kDispMerging,
  kDispGenerateFromObjectIds,
  kDispGenerateFromLink,
  kDispSetRegString,
  kDispGetRegString,
  kDispRefreshDomains,
};

std::string Text(BSTR text) { return text ? std::string(static_cast<const char*>(_bstr_t(text, true))) : std::string(); }

void LogFailure(const char* method, const std::string& what) {
  VormString line(method);
  line.append(" failed: ");
  line.append(what.c_str());
  LogMessage(line, kLogCritical);
}

vorm::atl::ErrorAnswer AnswerStatus(const VormStatus& status) { return {E_FAIL, status.getText().str()}; }

// What the generator's work throws, answered as the kit answers every
// server's: a COM error with its own HRESULT and text, a status with its text.
struct GeneratorErrors {
  using Rows = std::tuple<vorm::atl::Catch<_com_error, &vorm::atl::AnswerComError>,
                          vorm::atl::Catch<VormStatus, &AnswerStatus>>;
  static constexpr HRESULT kFailure = E_FAIL;
  static constexpr const char* kOutOfMemory = "The web-page generator ran out of memory";
};

// Runs a method's work inside the kit's guard, so that nothing it throws
// crosses the COM boundary: the failure is logged with its HRESULT and the
// work answers false. What the work writes goes to the generator's log.
template <class Work>
bool Guarded(const char* method, Work&& work) {
  LogOutputScope log;
  bool done = false;
  vorm::atl::GuardWith<GeneratorErrors>(
      [&] {
        done = work();
        return S_OK;
      },
      [method](const vorm::atl::ErrorAnswer& answer) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(answer.hr));
        LogFailure(method, std::string(code) + " " + answer.text);
        return answer.hr;
      });
  return done;
}

// The methods that work on the shared document refuse before a start-up.
bool Started(const char* method) {
  if (IsStarted()) return true;
  LogFailure(method, "the generator is not initialised (Init)");
  return false;
}

void Answer(LONG* success, bool value) {
  if (success) *success = value ? 1 : 0;
}

// What the add-in learns of a run: filled whole, ended by the user (code
// 64, a cancelled log-in told apart by its message), or failed.
PageFilling FillingOf(const VormStatus& status) {
  if (status.isOk()) return kPageFilled;
  if (status.getCode() != kStatusRemoteReportNotPrepared) return kPageFailed;
  const std::string loginCancelled = LoadResourceString(kMsgLoginCancelled).str();
  return status.getText().str().find(loginCancelled) != std::string::npos ? kPageLoginCancelled : kPageCancelled;
}

// Every generating method answers how the run ended; what went wrong is in
// the error page, the log and, for a page that is not whole, the reason
// left as the thread's error information for the caller to tell.
HRESULT RunGeneration(const char* method, const GenerationRequest& request, bool splitLogin, LONG* success) {
  VormStatus outcome;
  const bool ran = Guarded(method, [&] {
    if (!Started(method)) return false;
    outcome = splitLogin ? GenerateFromObjectIds(request) : GeneratePage(request);
    return true;
  });
  if (!ran && outcome.isOk()) outcome = VormStatus(kStatusCommandFailed, "The web-page generator could not generate the page; its log lindel.log says why.");
  const PageFilling filling = FillingOf(outcome);
  if (filling != kPageFilled) vorm::atl::ReportError(CLSID_Lindelerate, outcome.getText().str());
  if (success) *success = filling;
  return S_OK;
}

}  // namespace

const vorm::atl::ClassRegistration kLindelerateRegistration = {kLindelerateVersionProgId, kLindelerateProgId,
                                                                "Lindelerate Class", "Apartment"};

const vorm::atl::DispMember* CLindelerate::DispatchTable() {
  using namespace vorm::atl;
  using C = CLindelerate;
  static const DispMember table[] = {
      DispMethodResult<C, &C::Generate>("Generate", kDispGenerate, "FileName"),
      DispMethodResult<C, &C::ConvertToXML>("ConvertToXML", kDispConvertToXML, "FileName"),
      DispMethodResult<C, &C::BuildVormNode>("BuildVormNode", kDispBuildVormNode, "FileName"),
      DispMethodResult<C, &C::Init>("Init", kDispInit),
      DispMethod<C, &C::Clean>("Clean", kDispClean),
      DispMethodResult<C, &C::Merging>("Merging", kDispMerging, "InFileName,OutFileName,SearchText,Index"),
      DispMethodResult<C, &C::GenerateFromObjectIds>("GenerateFromObjectIds", kDispGenerateFromObjectIds,
                                                     "FileName,DomainName,ObjectIds"),
      DispMethodResult<C, &C::GenerateFromLink>("GenerateFromLink", kDispGenerateFromLink,
                                                "FileName,ArtifactLocator,ServerURL"),
      DispMethod<C, &C::SetRegString>("SetRegString", kDispSetRegString, "Root,KeyString,ValueName,ValueData"),
      DispMethodResult<C, &C::GetRegString>("GetRegString", kDispGetRegString, "Root,KeyString,ValueName"),
      DispMethod<C, &C::RefreshDomains>("RefreshDomains", kDispRefreshDomains),
      {}};
  return table;
}

HRESULT CLindelerate::Generate(BSTR FileName, LONG* Success) {
  return RunGeneration("Generate", {Text(FileName), {}, {}, true}, false, Success);
}

HRESULT CLindelerate::GenerateFromObjectIds(BSTR FileName, BSTR DomainName, BSTR ObjectIds, LONG* Success) {
  return RunGeneration("GenerateFromObjectIds", {Text(FileName), Text(DomainName), Text(ObjectIds), true}, true,
                       Success);
}

HRESULT CLindelerate::GenerateFromLink(BSTR FileName, BSTR, BSTR, LONG* Success) {
  // The locator and server address are handed over for a use nobody made.
  return RunGeneration("GenerateFromLink", {Text(FileName), {}, {}, false}, false, Success);
}

HRESULT CLindelerate::ConvertToXML(BSTR FileName, LONG* Success) {
  Answer(Success, Guarded("ConvertToXML", [&] { return Started("ConvertToXML") && ConvertToXml(Text(FileName)); }));
  return S_OK;
}

HRESULT CLindelerate::BuildVormNode(BSTR FileName, LONG* Success) {
  Answer(Success,
         Guarded("BuildVormNode", [&] { return Started("BuildVormNode") && BuildCommandSpans(Text(FileName)); }));
  return S_OK;
}

HRESULT CLindelerate::Merging(BSTR InFileName, BSTR OutFileName, BSTR, LONG Index, LONG* Success) {
  Answer(Success, Guarded("Merging", [&] {
           return Started("Merging") && MergePages(Text(InFileName), Text(OutFileName), Index);
         }));
  return S_OK;
}

HRESULT CLindelerate::Init(LONG* Success) {
  Answer(Success, Guarded("Init", [] { return StartUp(); }));
  return S_OK;
}

HRESULT CLindelerate::Clean() {
  Guarded("Clean", [] {
    ShutDown();
    return true;
  });
  return S_OK;
}

HRESULT CLindelerate::RefreshDomains() {
  Guarded("RefreshDomains", [] {
    CleanDomains();
    return true;
  });
  return S_OK;
}

HRESULT CLindelerate::SetRegString(BSTR Root, BSTR KeyString, BSTR ValueName, BSTR ValueData) {
  Guarded("SetRegString", [&] {
    WriteRegString(Text(Root), Text(KeyString), Text(ValueName), Text(ValueData));
    return true;
  });
  return S_OK;
}

HRESULT CLindelerate::GetRegString(BSTR Root, BSTR KeyString, BSTR ValueName, BSTR* ValueData) {
  if (!ValueData) return E_POINTER;
  std::string value;
  Guarded("GetRegString", [&] {
    value = ReadRegString(Text(Root), Text(KeyString), Text(ValueName));
    return true;
  });
  *ValueData = _bstr_t(value.c_str()).Detach();
  return S_OK;
}
