// The Step and Variant types (values.h).
#include "adapters/testing/values.h"

#include "adapters/testing/adapterinstance.h"
#include "adapters/testing/project.h"
#include "adapters/testing/types.h"

namespace wrenmark {
namespace {

template <class T>
T& As(CElement& element) {
  return static_cast<T&>(element);
}

HRESULT Text(const std::u16string& text, VARIANT* value) {
  _variant_t answer(_bstr_t(reinterpret_cast<const OLECHAR*>(text.c_str())));
  *value = answer.Detach();
  return S_OK;
}

HRESULT Number(long number, VARIANT* value) {
  value->vt = VT_I4;
  value->lVal = number;
  return S_OK;
}

template <int I>
HRESULT StepText(CElement& element, VARIANT* value) {
  return Text(As<CStep>(element).Text(I), value);
}
HRESULT StepIndex(CElement& element, VARIANT* value) { return Number(As<CStep>(element).CollIndex(), value); }

// The owner's tool object and the calls that read its steps.
struct StepSource {
  const char16_t* ownerType;
  const IID* ownerInterface;
  DISPID texts;
  DISPID count;
  int textCount;
};
const StepSource kStepSources[] = {
    {u"TestCase", &iid::TestCase, 23, 27, 3},
    {u"ConfiguredTestCase", &iid::ConfiguredTestCase, 23, 22, 3},
    {u"Script", &iid::Script, 12, 16, 5},
};

const StepSource* SourceOf(const std::u16string& ownerType) {
  for (const StepSource& source : kStepSources)
    if (ownerType == source.ownerType) return &source;
  return nullptr;
}

long PositionOf(const VARIANT& position) {
  _variant_t number;
  const HRESULT hr = VariantChangeType(&number.GetVARIANT(), &position, 0, VT_I4);
  if (FAILED(hr)) _com_issue_error(hr);
  return number.lVal;
}

template <int S>
bool LocateStep(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  const StepSource& source = kStepSources[S];
  CItem* owner = AsItem(context, source.ownerType);
  if (!owner) return false;
  IUnknownPtr tool = QueryTool(owner->GetNativeObject(), *source.ownerInterface);
  _variant_t position;
  arguments.GetValue(&position.GetVARIANT(), u"CollIndex");
  const long index = PositionOf(position);
  if (!tool) _com_issue_error(E_POINTER);
  const long count = ToolNumber(tool, source.count, DISPATCH_METHOD);
  if (index < 1 || index > count) return false;
  cBusArtifactFact fact(context, CStep::Descriptor().typeName, &result, nullptr);
  return CStep::Make(I4(index), fact);
}

HRESULT VariantText(CElement& element, VARIANT* value) {
  return Text(std::u16string(reinterpret_cast<const char16_t*>(static_cast<const OLECHAR*>(
                  ValueText(As<CVariant>(element).Value())))),
              value);
}
HRESULT VariantNumber(CElement& element, VARIANT* value) {
  _variant_t number;
  const _variant_t& stored = As<CVariant>(element).Value();
  const HRESULT hr = VariantChangeType(&number.GetVARIANT(), &stored, 0, VT_I4);
  if (FAILED(hr)) _com_issue_error(hr);
  return Number(number.lVal, value);
}
HRESULT VariantIndex(CElement& element, VARIANT* value) { return Number(As<CVariant>(element).CollIndex(), value); }
HRESULT VariantRelName(CElement& element, VARIANT* value) { return Text(As<CVariant>(element).RelName(), value); }

// The lists a Variant's owner holds, by the relationship name it carries.
struct VariantSource {
  const char16_t* ownerType;
  const char16_t* relName;
  DISPID dispid;
  const OLECHAR* listName;  // the name DISPID 8 takes; null for a list of its own DISPID
};
const VariantSource kVariantLists[] = {
    {u"Script", u"Defines", 8, u"Defines"},
    {u"Script", u"Libraries", 8, u"Libraries"},
    {u"Script", u"ManualSteps", 8, u"DesignStepText"},
    {u"TestCase", u"TestCase.ExternalDocuments", 8, u"ExternalDocuments"},
    {u"TestCase", u"TestCase.States", 41, nullptr},
    {u"ConfiguredTestCase", u"ConfiguredTestCase.ExternalDocuments", 8, u"ExternalDocuments"},
};

IUnknownPtr OwnerList(CItem& owner, const VariantSource& list) {
  IUnknown* tool = owner.Tool();
  IUnknownPtr answer = list.listName ? ToolObject(tool, list.dispid, DISPATCH_PROPERTYGET, {_variant_t(list.listName)})
                                     : ToolObject(tool, list.dispid, DISPATCH_METHOD);
  return QueryTool(answer, iid::List);
}

template <int Context>
bool LocateVariant(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  static const char16_t* const kContexts[] = {u"LogEvent", u"Script", u"ConfiguredTestCase", u"TestCase"};
  CItem* owner = AsItem(context, kContexts[Context]);
  if (!owner) return false;
  const _bstr_t relName = ArgumentText(arguments, u"RelName");
  _variant_t position;
  arguments.GetValue(&position.GetVARIANT(), u"CollIndex");
  const long index = PositionOf(position);
  const std::u16string name(reinterpret_cast<const char16_t*>(static_cast<const OLECHAR*>(relName)));
  for (const VariantSource& list : kVariantLists) {
    if (TypeNameOf(owner) != list.ownerType || name != list.relName) continue;
    IUnknownPtr entries = OwnerList(*owner, list);
    if (!entries) return false;
    const long count = ToolNumber(entries, 4, DISPATCH_PROPERTYGET);
    if (index < 1 || index > count) return false;
    cBusArtifactFact fact(context, CVariant::Descriptor().typeName, &result, nullptr);
    return CVariant::Make(ToolInvoke(entries, 6, DISPATCH_METHOD, {I4(index)}), index, name, fact);
  }
  return false;
}

const TypeEntry kStepMembers[] = {
    Property(u"CollIndex", VT_I4, 4, &StepIndex),
    Property(u"Description", VT_BSTR, 0, &StepText<1>),
    Property(u"Note", VT_BSTR, 0, &StepText<2>),
    Property(u"Type", VT_BSTR, 0, &StepText<0>),
    Property(u"ExpectedResult", VT_BSTR, 0, &StepText<3>),
    Property(u"ExpectedResultFile", VT_BSTR, 0, &StepText<4>),
    EndOfMembers(),
};

const LocatorEntry kStepLocators[] = {
    Locator(1, u"TestCaseCollIndex", u"TestCase", 5, &LocateStep<0>),
    Key(2, u"CollIndex"),
    Locator(2, u"ConfiguredTestCaseCollIndex", u"ConfiguredTestCase", 5, &LocateStep<1>),
    Key(2, u"CollIndex"),
    Locator(3, u"ScriptCollIndex", u"Script", 5, &LocateStep<2>),
    Key(2, u"CollIndex"),
    EndOfLocators(),
};

const TypeEntry kVariantMembers[] = {
    Property(u"StrValue", VT_BSTR, 0, &VariantText),
    Property(u"IntValue", VT_I4, 0, &VariantNumber),
    Property(u"CollIndex", VT_I4, 0, &VariantIndex),
    Property(u"RelName", VT_BSTR, 0, &VariantRelName),
    EndOfMembers(),
};

const LocatorEntry kVariantLocators[] = {
    Locator(1, u"LogEvent", u"LogEvent", 5, &LocateVariant<0>),
    Key(2, u"RelName"),
    Key(3, u"CollIndex"),
    Locator(2, u"Script", u"Script", 5, &LocateVariant<1>),
    Key(2, u"RelName"),
    Key(3, u"CollIndex"),
    Locator(3, u"ConfiguredTestCase", u"ConfiguredTestCase", 5, &LocateVariant<2>),
    Key(2, u"RelName"),
    Key(3, u"CollIndex"),
    Locator(4, u"TestCase", u"TestCase", 5, &LocateVariant<3>),
    Key(2, u"RelName"),
    Key(3, u"CollIndex"),
    EndOfLocators(),
};

}  // namespace

void CValueElement::GetContext(FRWInternalObjectReference& reference) {
  if (owner_) reference.SetFromObject(owner_);
}

CProject* CValueElement::Project() const { return owner_ ? owner_->Project() : nullptr; }

const TypeDescriptor& CStep::Descriptor() {
  static const TypeDescriptor descriptor{u"Step", kStepMembers, std::size(kStepMembers), kStepLocators,
                                         std::size(kStepLocators), GUID_NULL};
  return descriptor;
}

void CStep::SetCollIndex(const VARIANT& position) { collIndex_ = PositionOf(position); }

void CStep::SetFromContext(const cBusArtifactFact& fact) {
  auto* owner = dynamic_cast<CElement*>(fact.context);
  owner_ = owner;
  const StepSource* source = owner ? SourceOf(TypeNameOf(owner)) : nullptr;
  if (!source) return;
  IUnknownPtr tool = QueryTool(owner->GetNativeObject(), *source->ownerInterface);
  if (!tool) _com_issue_error(E_POINTER);
  // The tool puts texts of any length in the caller's references; each is
  // kept up to its first zero.
  BSTR texts[5] = {};
  VARIANT args[6]{};
  args[0].vt = VT_I4;
  args[0].lVal = collIndex_;
  for (int i = 0; i < source->textCount; ++i) {
    args[i + 1].vt = VT_BYREF | VT_BSTR;
    args[i + 1].pbstrVal = &texts[i];
  }
  struct FreeTexts {
    BSTR* texts;
    ~FreeTexts() {
      for (int i = 0; i < 5; ++i) SysFreeString(texts[i]);
    }
  } freeTexts{texts};
  ToolInvokeRaw(tool, source->texts, DISPATCH_METHOD, args, static_cast<unsigned>(source->textCount + 1));
  for (int i = 0; i < source->textCount; ++i)
    texts_[i] = texts[i] ? std::u16string(reinterpret_cast<const char16_t*>(texts[i])) : std::u16string();
}

bool CStep::Make(const VARIANT& position, cBusArtifactFact& fact) {
  if (fact.typeId == 0) return false;
  FRWObjectReference<CStep> step(new CStep());
  step->SetCollIndex(position);
  step->SetFromContext(fact);
  return fact.Deliver(step.Get());
}

const TypeDescriptor& CVariant::Descriptor() {
  static const TypeDescriptor descriptor{u"Variant", kVariantMembers, std::size(kVariantMembers), kVariantLocators,
                                         std::size(kVariantLocators), GUID_NULL};
  return descriptor;
}

bool CVariant::Make(const _variant_t& value, long position, const std::u16string& relName, cBusArtifactFact& fact) {
  if (fact.typeId == 0) return false;
  FRWObjectReference<CVariant> entry(new CVariant());
  entry->value_ = value;
  entry->collIndex_ = position;
  entry->relName_ = relName;
  entry->owner_ = dynamic_cast<CElement*>(fact.context);
  return fact.Deliver(entry.Get());
}

bool ReadVariants(CElement& owner, IUnknown* list, const std::u16string& relName, FRWArtifactAdapterCollection* result) {
  cBusArtifactFact fact(&owner, CVariant::Descriptor().typeName, nullptr, result);
  cBusVariant name;
  name.value = _variant_t(reinterpret_cast<const OLECHAR*>(relName.c_str()));
  fact.passThrough = &name;
  return iterListValues(
      list,
      [](const _variant_t& value, const _bstr_t&, long position, cBusArtifactFact& made) {
        return CVariant::Make(value, position, WideText(_bstr_t(made.passThrough->value)), made);
      },
      fact, false);
}

}  // namespace wrenmark
