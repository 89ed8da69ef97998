// What the project's repository holds: "Script", "VerificationPoint",
// "Suite" and "Session".
#include <fstream>

#include "adapters/testing/typehelpers.h"
#include "adapters/testing/values.h"
#include "platform/win/codepage.h"

namespace wrenmark {
namespace {

// ---- Script

template <DISPID Id>
HRESULT ScriptPath(CElement& element, VARIANT* value) {
  return ToolTextValue<Id>(element, value);
}

// The script file's text, every line followed by "\r\n", however long its
// lines: cutting a long line and stopping there would drop the rest of the
// script without a word. A file that cannot be read gives the empty text
// (the property is always text) and a trace line naming the file, so that
// a report with an empty script says why in the log.
HRESULT ScriptText(CElement& element, VARIANT* value) {
  auto& script = static_cast<CItem&>(element);
  const _bstr_t path = ToolText(script.Tool(), 19, DISPATCH_PROPERTYGET);
  const std::string file = vorm::win::FromUtf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(static_cast<const OLECHAR*>(path)), path.length()));
  std::ifstream stream(file, std::ios::binary);
  std::string text;
  if (!stream) {
    TraceToolError(FRWFormatMessage(u"Gorvane Adapter: the script file %1 cannot be read", path));
  } else {
    for (std::string line; std::getline(stream, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      text += line + "\r\n";
    }
  }
  const std::u16string wide = vorm::win::ToUtf16(text);
  value->vt = VT_BSTR;
  value->bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()), static_cast<UINT>(wide.size()));
  return S_OK;
}

template <const char16_t* RelName, const OLECHAR* ListName>
bool ScriptList(CElement& element, FRWArtifactAdapterCollection* result) {
  auto& script = static_cast<CItem&>(element);
  IUnknownPtr list = QueryTool(ToolObject(script.Tool(), 8, DISPATCH_PROPERTYGET, {_variant_t(ListName)}), iid::List);
  return ReadVariants(script, list, RelName, result);
}

inline constexpr char16_t kDefines[] = u"Defines";
inline constexpr char16_t kLibraries[] = u"Libraries";
inline constexpr char16_t kManualSteps[] = u"ManualSteps";
inline constexpr OLECHAR kDesignStepText[] = u"DesignStepText";

bool ScriptSteps(CElement& element, FRWArtifactAdapterCollection* result) {
  auto& script = static_cast<CItem&>(element);
  const long count = ToolNumber(script.Tool(), 16, DISPATCH_METHOD);
  cBusArtifactFact fact(&script, CStep::Descriptor().typeName, nullptr, result);
  for (long position = 1; position <= count; ++position) CStep::Make(I4(position), fact);
  return true;
}

const TypeEntry kScriptMembers[] = {
    WRENMARK_COMMON_NAMED,
    Named(u"Notes", VT_BSTR, 0, true, u"SpecNotes"),
    Named(u"Purpose", VT_BSTR, 0, true),
    Named(u"ScriptType", VT_BSTR, 0, false, u"TypeName"),
    Named(u"Custom1", VT_BSTR, 0, true),
    Named(u"Custom2", VT_BSTR, 0, true),
    Named(u"Custom3", VT_BSTR, 0, true),
    Named(u"Environment", VT_BSTR, 0, true),
    Named(u"SpecFilePath", VT_BSTR, 0, true),
    Property(u"FilePath", VT_BSTR, 0, &ScriptPath<19>),
    Property(u"BinaryFilePath", VT_BSTR, 0, &ScriptPath<20>),
    Property(u"ProjectName", VT_BSTR, 0, &CItem::ProjectName),
    Property(u"Text", VT_BSTR, 0, &ScriptText),
    Relationship(u"Session", u"Session", 3, false, &Single<CSession, 18, DISPATCH_METHOD, Context::kProject>),
    Relationship(u"Defines", u"Variant", 1, true, &ScriptList<kDefines, kDefines>),
    Relationship(u"Libraries", u"Variant", 1, true, &ScriptList<kLibraries, kLibraries>),
    Relationship(u"ManualSteps", u"Variant", 1, true, &ScriptList<kManualSteps, kDesignStepText>),
    Relationship(u"Steps", u"Step", 1, true, &ScriptSteps),
    Relationship(u"VerificationPoints", u"VerificationPoint", 1, true,
                 &Collection<CVerificationPoint, 11, DISPATCH_METHOD, iid::VerificationPoint, Context::kSelf,
                             iid::VerificationPointCollection>),
    EndOfMembers(),
};
const LocatorEntry kScriptLocators[] = {
    Locator(1, u"UID", u"Project", 5, &LocateInProject<CScript, From::kRepository, 15, kArgUID>),
    Key(2, u"UID"),
    Locator(2, u"Name", u"Project", 10, &LocateInProject<CScript, From::kRepository, 20, kArgName>),
    Key(2, u"Name"),
    EndOfLocators(),
};

// ---- VerificationPoint

bool LocateVerificationPointByName(FRWInternalObject* context, FRWArguments& arguments,
                                   FRWInternalObjectReference& result) {
  CItem* script = AsItem(context, u"Script");
  if (!script) return false;
  const _bstr_t name = ArgumentText(arguments, u"Name");
  IUnknownPtr points = QueryTool(ToolObject(script->Tool(), 11, DISPATCH_METHOD), iid::VerificationPointCollection);
  if (!points) return false;
  const long count = ToolNumber(points, 1, DISPATCH_PROPERTYGET);
  for (long position = 1; position <= count; ++position) {
    if (IUnknownPtr point = ItemNamed(points, position, iid::VerificationPoint, 1, name))
      return MakeOne<CVerificationPoint>(point, script, &result, nullptr);
  }
  return false;
}

const TypeEntry kPointMembers[] = {
    Property(u"Name", VT_BSTR, 4, &ToolTextValue<1>),
    // Registered as numbers, answered as the number's text.
    Property(u"Type", VT_I4, 0, &ToolTextValue<4>),
    Property(u"DataType", VT_I4, 0, &ToolTextValue<5>),
    Property(u"BaselineFilePath", VT_BSTR, 1, &ToolTextValue<2>),
    Property(u"MetadataFilePath", VT_BSTR, 1, &ToolTextValue<3>),
    EndOfMembers(),
};
const LocatorEntry kPointLocators[] = {
    Locator(1, u"Name", u"Script", 15, &LocateVerificationPointByName),
    Key(2, u"Name"),
    EndOfLocators(),
};

// ---- Suite

// One entry of a suite's list: the script of that name in the project's
// repository, made with the suite as its context. A name the repository
// does not know (its own failure) adds nothing and is no fault.
bool AddScriptNamed(const _variant_t& value, const _bstr_t&, long, cBusArtifactFact& fact) {
  auto* suite = dynamic_cast<CItem*>(fact.context);
  if (!suite) _com_issue_error(E_POINTER);
  IUnknownPtr script;
  try {
    script = QueryTool(ToolObject(Holder(*suite, From::kRepository), 20, DISPATCH_METHOD, {_variant_t(ValueText(value))}),
                       iid::Script);
  } catch (long code) {
    if (code != 0) throw;
    return true;
  }
  return MakeArtifact<CScript>(script, fact);
}

// The scripts a suite names in its list (entries read with their names);
// an entry that fails otherwise is traced and passed over.
bool SuiteScripts(CElement& element, FRWArtifactAdapterCollection* result) {
  auto& suite = static_cast<CItem&>(element);
  IUnknownPtr list = QueryTool(ToolObject(Holder(suite, From::kSelf), 16, DISPATCH_METHOD), iid::List);
  Holder(suite, From::kRepository);  // a project without its repository fails here
  cBusArtifactFact fact(&suite, CScript::Descriptor().typeName, nullptr, result);
  return iterListValues(list, &AddScriptNamed, fact);
}

const TypeEntry kSuiteMembers[] = {
    WRENMARK_COMMON_NAMED,
    Relationship(u"Scripts", u"Script", 3, true, &SuiteScripts),
    EndOfMembers(),
};
const LocatorEntry kSuiteLocators[] = {
    Locator(1, u"UID", u"Project", 5, &LocateInProject<CSuite, From::kAutomation, 82, kArgUID>),
    Key(2, u"UID"),
    Locator(2, u"Name", u"Project", 10, &LocateInProject<CSuite, From::kAutomation, 98, kArgName>),
    Key(2, u"Name"),
    EndOfLocators(),
};

// ---- Session

const TypeEntry kSessionMembers[] = {
    WRENMARK_COMMON_NAMED,
    Named(u"Custom1", VT_BSTR, 0, true),
    Named(u"Custom2", VT_BSTR, 0, true),
    Named(u"Custom3", VT_BSTR, 0, true),
    Relationship(u"Scripts", u"Script", 3, true,
                 &Collection<CScript, 11, DISPATCH_METHOD, iid::Script, Context::kProject>),
    EndOfMembers(),
};
const LocatorEntry kSessionLocators[] = {
    Locator(1, u"UID", u"Project", 5, &LocateInProject<CSession, From::kRepository, 2, kArgUID>),
    Key(2, u"UID"),
    Locator(2, u"Name", u"Project", 10, &LocateInProject<CSession, From::kRepository, 22, kArgName>),
    Key(2, u"Name"),
    EndOfLocators(),
};

}  // namespace

WRENMARK_DESCRIPTOR(ScriptTag, u"Script", kScriptMembers, kScriptLocators, iid::Script)
WRENMARK_DESCRIPTOR(VerificationPointTag, u"VerificationPoint", kPointMembers, kPointLocators, iid::VerificationPoint)
WRENMARK_DESCRIPTOR(SuiteTag, u"Suite", kSuiteMembers, kSuiteLocators, iid::Suite)
WRENMARK_DESCRIPTOR(SessionTag, u"Session", kSessionMembers, kSessionLocators, iid::Session)

}  // namespace wrenmark
