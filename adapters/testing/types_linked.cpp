// The elements of the tools linked to a project: "Requirement",
// "UseCase" and "TestInput". Their texts are computed once, when they are
// made; the tool link is logged on with the project's log-in.
#include <set>
#include <string>

#include "adapters/framework/secretvariant.h"
#include "adapters/testing/adapterinstance.h"
#include "adapters/testing/typehelpers.h"

namespace wrenmark {
namespace {

HRESULT Cached(const std::u16string& text, VARIANT* value) {
  value->vt = VT_BSTR;
  value->bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
  return S_OK;
}

// The project that made the element, with its automation object (110 without one).
IUnknownPtr MainServer(const cBusArtifactFact& fact) {
  auto* project = dynamic_cast<CProject*>(fact.context);
  IUnknownPtr automation = project ? project->GetAutomationObject() : IUnknownPtr();
  if (!automation) throw FRWException(kMsgNoMainServer);
  return automation;
}

// The tool link of a source UID (111 without one).
IUnknownPtr SourceLink(IUnknown* automation, const _bstr_t& sourceUid) {
  IUnknownPtr link = ToolObject(automation, 36, DISPATCH_METHOD, {_variant_t(sourceUid)});
  if (!link) throw FRWException(kMsgNoSource);
  return link;
}

// The locators of requirements and use cases: the element of a node id
// behind the tool link of a source UID.
template <class T, unsigned long NotFound>
bool LocateLinked(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  auto* project = dynamic_cast<CProject*>(context);
  if (!project) return false;
  const _bstr_t node = ArgumentText(arguments, u"NodeID");
  const _bstr_t source = ArgumentText(arguments, u"SourceUID");
  IUnknownPtr element;
  try {
    IUnknownPtr automation = project->GetAutomationObject();
    if (!automation) _com_issue_error(E_POINTER);
    IUnknownPtr link = ToolObject(automation, 36, DISPATCH_METHOD, {_variant_t(source)});
    // Without a link of that source there is nothing to log on to: the
    // element is not found (rather than a failed call on no link).
    if (link) {
      _bstr_t user(reinterpret_cast<const OLECHAR*>(project->UserName().c_str()));
      const SecretVariant password(project->Password());
      ToolInvoke(link, 14, DISPATCH_METHOD, {_variant_t(user), password.value()});
      element = ToolObject(link, 35, DISPATCH_METHOD, {_variant_t(node)});
    }
  } catch (long code) {
    if (code < 0) throw;
  } catch (const FRWException&) {
    throw FRWException(NotFound);
  }
  if (!element) throw FRWException(NotFound);
  return MakeOne<T>(element, project, &result, nullptr);
}

// ---- Requirement

template <int I>
HRESULT RequirementText(CElement& element, VARIANT* value) {
  return Cached(static_cast<CRequirement&>(element).texts[I], value);
}

enum RequirementText { kSourceUid, kConnection, kTag, kText, kNode };

const TypeEntry kRequirementMembers[] = {
    Property(u"Name", VT_BSTR, 4, &RequirementText<kTag>),
    Property(u"NodeID", VT_BSTR, 0, &RequirementText<kNode>),
    Property(u"SourceUID", VT_BSTR, 0, &RequirementText<kSourceUid>),
    Property(u"DBName", VT_BSTR, 0, &RequirementText<kConnection>),
    Property(u"FullTag", VT_BSTR, 0, &RequirementText<kTag>),
    Property(u"Text", VT_BSTR, 0, &RequirementText<kText>),
    EndOfMembers(),
};
const LocatorEntry kRequirementLocators[] = {
    Locator(1, u"NodeID", u"Project", 5, &LocateLinked<CRequirement, kMsgCannotLocateRequirement>),
    Key(2, u"NodeID"),
    Key(3, u"SourceUID"),
    EndOfLocators(),
};

// ---- UseCase

HRESULT UseCaseSource(CElement& element, VARIANT* value) { return Cached(static_cast<CUseCase&>(element).sourceUid, value); }
HRESULT UseCaseQualifiedName(CElement& element, VARIANT* value) {
  return Cached(static_cast<CUseCase&>(element).qualifiedName, value);
}

const TypeEntry kUseCaseMembers[] = {
    Property(u"Name", VT_BSTR, 4, &ToolTextValue<1>),
    Property(u"NodeID", VT_BSTR, 0, &ToolTextValue<5>),
    Property(u"SourceUID", VT_BSTR, 0, &UseCaseSource),
    Property(u"QualifiedName", VT_BSTR, 0, &UseCaseQualifiedName),
    EndOfMembers(),
};
const LocatorEntry kUseCaseLocators[] = {
    Locator(1, u"NodeID", u"Project", 5, &LocateLinked<CUseCase, kMsgCannotLocateUseCase>),
    Key(2, u"NodeID"),
    Key(3, u"SourceUID"),
    EndOfLocators(),
};

// ---- TestInput

HRESULT TestInputNumberText(CElement& element, DISPID id, VARIANT* value) {
  _variant_t answer(ValueText(ToolInvoke(Holder(element, From::kSelf), id, DISPATCH_PROPERTYGET)));
  *value = answer.Detach();
  return S_OK;
}
template <DISPID Id>
HRESULT TestInputLive(CElement& element, VARIANT* value) {
  return TestInputNumberText(element, Id, value);
}
HRESULT TestInputIndex(CElement& element, VARIANT* value) {
  value->vt = VT_I4;
  value->lVal = static_cast<CTestInput&>(element).collIndex;
  return S_OK;
}
HRESULT TestInputKind(CElement& element, VARIANT* value) { return Cached(static_cast<CTestInput&>(element).kind, value); }
HRESULT TestInputType(CElement& element, VARIANT* value) { return Cached(static_cast<CTestInput&>(element).type, value); }
template <int I>
HRESULT TestInputArg(CElement& element, VARIANT* value) {
  return Cached(static_cast<CTestInput&>(element).args[I], value);
}

// A value inside a quoted locator value: backslashes doubled, quotes
// preceded by a backslash. The readers of locator texts (the data-services
// core, the bridge) take a backslash as escaping the next character, so a
// path written as it stands would lose its backslashes (C:\db\r.rqs reads
// back as C:dbr.rqs) and a quote in it would end the value early.
std::u16string Quoted(const std::u16string& text) {
  std::u16string quoted;
  for (char16_t c : text) {
    if (c == u'\\' || c == u'\'') quoted += u'\\';
    quoted += c;
  }
  return quoted;
}

template <class Owner, DISPID InputsId>
bool LocateTestInput(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  CItem* owner = AsItem(context, Owner::Descriptor().typeName);
  if (!owner) throw FRWException(kMsgCannotDetermineParent);
  _variant_t position;
  arguments.GetValue(&position.GetVARIANT(), u"CollIndex");
  _variant_t number;
  const HRESULT hr = VariantChangeType(&number.GetVARIANT(), &position.GetVARIANT(), 0, VT_I4);
  if (FAILED(hr)) _com_issue_error(hr);
  long index = number.lVal;
  IUnknownPtr inputs = QueryTool(ToolObject(owner->Tool(), InputsId, DISPATCH_METHOD), iid::TestInputCollection);
  if (!inputs) return false;
  // An index outside the list finds nothing (515), as with steps, rather
  // than passing up the tool's refusal of the position.
  if (index < 1 || index > ToolNumber(inputs, 1, DISPATCH_PROPERTYGET)) return false;
  IUnknownPtr input = QueryTool(ToolObject(inputs, 2, DISPATCH_PROPERTYGET, {I4(index)}), iid::TestInput);
  cBusArtifactFact fact(owner, CTestInput::Descriptor().typeName, &result, nullptr);
  fact.loopPosition = &index;
  return MakeLocatedArtifact<CTestInput>(input, fact);
}

const TypeEntry kTestInputMembers[] = {
    Property(u"Name", VT_BSTR, 4, &ToolTextValue<1>),
    Property(u"IsContainer", VT_BOOL, 0, &TestInputLive<3>),
    Property(u"NeedsValidation", VT_BOOL, 0, &TestInputLive<4>),
    Property(u"SubType", VT_I2, 0, &TestInputLive<2>),
    Property(u"CollIndex", VT_I4, 0, &TestInputIndex),
    Property(u"Kind", VT_BSTR, 0, &TestInputKind),
    Property(u"Type", VT_BSTR, 0, &TestInputType),
    Property(u"Arg1", VT_BSTR, 0, &TestInputArg<0>),
    Property(u"Arg2", VT_BSTR, 0, &TestInputArg<1>),
    Property(u"Arg3", VT_BSTR, 0, &TestInputArg<2>),
    Property(u"Arg4", VT_BSTR, 0, &TestInputArg<3>),
    Property(u"Arg5", VT_BSTR, 0, &TestInputArg<4>),
    EndOfMembers(),
};
const LocatorEntry kTestInputLocators[] = {
    Locator(1, u"TestCase", u"TestCase", 5, &LocateTestInput<CTestCase, 30>),
    Key(2, u"CollIndex"),
    Locator(2, u"ConfiguredTestCase", u"ConfiguredTestCase", 10, &LocateTestInput<CConfiguredTestCase, 20>),
    Key(2, u"CollIndex"),
    EndOfLocators(),
};

}  // namespace

void CRequirement::SetProjectFromContext(const cBusArtifactFact& fact) {
  if (!dynamic_cast<CProject*>(fact.context)) throw FRWException(kMsgCannotDetermineParent);
  CItem::SetProjectFromContext(fact);
  IUnknownPtr automation = MainServer(fact);
  IUnknown* input = Tool();
  texts[kSourceUid] = WideText(ToolText(input, 6, DISPATCH_PROPERTYGET));
  texts[kNode] = WideText(ToolText(input, 5, DISPATCH_PROPERTYGET));
  IUnknownPtr link = SourceLink(automation, _bstr_t(reinterpret_cast<const OLECHAR*>(texts[kSourceUid].c_str())));
  texts[kConnection] = WideText(ValueText(ToolInvoke(link, 7, DISPATCH_PROPERTYGET, {_variant_t(u"AdapterConnectInfo")})));
  const std::u16string name = WideText(ToolText(input, 1, DISPATCH_PROPERTYGET));
  const size_t blank = name.find(u' ');
  texts[kTag] = blank == std::u16string::npos ? name : name.substr(0, blank);
  texts[kText] = blank == std::u16string::npos ? name : name.substr(blank + 1);
}

void CUseCase::SetProjectFromContext(const cBusArtifactFact& fact) {
  if (!dynamic_cast<CProject*>(fact.context)) throw FRWException(kMsgCannotDetermineParent);
  CItem::SetProjectFromContext(fact);
  IUnknownPtr automation = MainServer(fact);
  IUnknown* input = Tool();
  _bstr_t node = ToolText(input, 5, DISPATCH_PROPERTYGET);
  sourceUid = WideText(ToolText(input, 6, DISPATCH_PROPERTYGET));
  std::u16string name = WideText(ToolText(input, 1, DISPATCH_PROPERTYGET));
  IUnknownPtr link = SourceLink(automation, _bstr_t(reinterpret_cast<const OLECHAR*>(sourceUid.c_str())));
  qualifiedName = name;
  // The walk up ends at a parent already met: linked elements that hold
  // each other would otherwise lead round for ever. Each name stands once.
  // That alone ends it, so it has no depth limit: a use case nested to any
  // depth gets the names of all its parents.
  std::set<std::u16string> met{WideText(node)};
  for (;;) {
    IUnknownPtr parent;
    try {
      parent = ToolObject(link, 30, DISPATCH_METHOD, {_variant_t(node)});
    } catch (const _com_error&) {
      break;
    } catch (long) {
      break;
    }
    if (!parent) break;
    const _bstr_t parentNode = ToolText(parent, 5, DISPATCH_PROPERTYGET);
    if (!met.insert(WideText(parentNode)).second) break;
    qualifiedName = WideText(ToolText(parent, 1, DISPATCH_PROPERTYGET)) + u"::" + qualifiedName;
    node = parentNode;
  }
}

void CTestInput::SetProjectFromContext(const cBusArtifactFact& fact) {
  collIndex = fact.loopPosition ? *fact.loopPosition : 0;
  CItem::SetProjectFromContext(fact);
  IUnknownPtr automation = Project() ? Project()->GetAutomationObject() : IUnknownPtr();
  if (!automation) throw FRWException(kMsgNoMainServer);
  IUnknown* input = Tool();
  IUnknownPtr link = SourceLink(automation, ToolText(input, 6, DISPATCH_PROPERTYGET));
  IUnknownPtr tool = ToolObject(link, 11, DISPATCH_METHOD);
  if (!tool) _com_issue_error(E_POINTER);
  kind = WideText(ToolText(tool, 5, DISPATCH_PROPERTYGET));
  if (kind != u"Halvern Sarvent") return;
  const std::u16string name = WideText(ToolText(input, 1, DISPATCH_PROPERTYGET));
  const std::u16string tag = name.substr(0, name.find(u' '));
  type = u"Requirement";
  args[1] = WideText(ValueText(ToolInvoke(link, 7, DISPATCH_PROPERTYGET, {_variant_t(u"AdapterConnectInfo")})));
  args[2] = tag;
  args[3] = WideText(ToolText(input, 5, DISPATCH_PROPERTYGET));
  args[0] = u"Sarv|Project(Path='" + Quoted(args[1]) + u"')|Requirement(FullTag='" + Quoted(args[2]) + u"')";
}

WRENMARK_DESCRIPTOR(RequirementTag, u"Requirement", kRequirementMembers, kRequirementLocators, iid::TestInput)
WRENMARK_DESCRIPTOR(UseCaseTag, u"UseCase", kUseCaseMembers, kUseCaseLocators, iid::TestInput)
WRENMARK_DESCRIPTOR(TestInputTag, u"TestInput", kTestInputMembers, kTestInputLocators, iid::TestInput)

}  // namespace wrenmark
