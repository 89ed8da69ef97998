// The Step and Variant types (values.h).
#include "adapters/testing/values.h"

#include "adapters/testing/adapterinstance.h"
#include "adapters/testing/project.h"
#include "adapters/testing/types.h"

namespace wrenmark {
namespace {

// The cast is unchecked. It holds because each getter using it is listed only in the member table
// of the type it casts to, so a getter must not be put in another type's table.
template <class T>
T& As(CElement& element) {
  return static_cast<T&>(element);
}

// Takes the text up to its first zero, since it goes through c_str(). Detach hands the string to
// the caller; without it the local variant would free it on return. What `value` held before is
// overwritten, not cleared.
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

// `I` is an index into the step's texts, fixed at compile time so that each member table entry has
// a plain function of its own.
template <int I>
HRESULT StepText(CElement& element, VARIANT* value) {
  return Text(As<CStep>(element).Text(I), value);
}
HRESULT StepIndex(CElement& element, VARIANT* value) { return Number(As<CStep>(element).CollIndex(), value); }

// The owner's tool object and the calls that read its steps.
struct StepSource {
  const char16_t* ownerType;
  const IID* ownerInterface;
  // The call that fills the texts of one step, given its position.
  DISPID texts;
  DISPID count;
  // How many texts that call gives back. It must not exceed 5, the size of the text arrays in
  // CStep::SetFromContext.
  int textCount;
};
// LocateStep picks its row by number, so the order here must match the template arguments in
// kStepLocators. Test cases of both kinds give three texts, so ExpectedResult and
// ExpectedResultFile stay empty for their steps.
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

// Accepts whatever converts to a whole number, so the text "3" gives 3. A value that does not
// convert raises a COM error instead of counting as not found.
long PositionOf(const VARIANT& position) {
  _variant_t number;
  const HRESULT hr = VariantChangeType(&number.GetVARIANT(), &position, 0, VT_I4);
  if (FAILED(hr)) _com_issue_error(hr);
  return number.lVal;
}

// Finds one step by its owner and position. An owner of another type or a position outside the
// list is "not found" (false); an owner without the needed interface raises an error.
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
  // Positions start at 1: with four steps, 1 to 4 pass, while 0 and 5 find nothing. Checking here
  // keeps CStep::Make from asking the tool for a step that does not exist.
  if (index < 1 || index > count) return false;
  cBusArtifactFact fact(context, CStep::Descriptor().typeName, &result, nullptr);
  return CStep::Make(I4(index), fact);
}

// A value that cannot be had as text is the empty text, and as a number 0.
HRESULT VariantText(CElement& element, VARIANT* value) {
  _variant_t text;
  const _variant_t& stored = As<CVariant>(element).Value();
  // Stored text needs no conversion. The `true` makes a copy, so the string stays owned by the
  // stored variant and is not freed twice.
  if (stored.vt == VT_BSTR) return Text(WideText(_bstr_t(stored.bstrVal, true)), value);
  if (FAILED(VariantChangeType(&text.GetVARIANT(), &stored, 0, VT_BSTR))) return Text(u"", value);
  return Text(WideText(_bstr_t(text.bstrVal, true)), value);
}
// The text "12" gives 12; "abc" or a number too large for 32 bits gives 0, so a caller cannot tell
// these from a stored 0.
HRESULT VariantNumber(CElement& element, VARIANT* value) {
  _variant_t number;
  const _variant_t& stored = As<CVariant>(element).Value();
  if (FAILED(VariantChangeType(&number.GetVARIANT(), &stored, 0, VT_I4))) return Number(0, value);
  return Number(number.lVal, value);
}
HRESULT VariantIndex(CElement& element, VARIANT* value) { return Number(As<CVariant>(element).CollIndex(), value); }
HRESULT VariantRelName(CElement& element, VARIANT* value) { return Text(As<CVariant>(element).RelName(), value); }

// The list of an element's that a tool call gives, as a list.
IUnknownPtr ListOf(IUnknown* tool, DISPID id, const OLECHAR* listName) {
  if (!tool) _com_issue_error(E_POINTER);
  // With a name, the list is read as a property taking that name; with null, it comes from a
  // method without arguments.
  IUnknownPtr answer = listName ? ToolObject(tool, id, DISPATCH_PROPERTYGET, {_variant_t(listName)})
                                : ToolObject(tool, id, DISPATCH_METHOD);
  return QueryTool(answer, iid::List);
}

// The list a script keeps under a relationship's name ("" for a name it
// does not keep: the tool then answers for itself).
const OLECHAR* ScriptListName(const std::u16string& relName) {
  if (relName == u"Libraries") return u"Libraries";
  if (relName == u"Defines") return u"Defines";
  // The one name that differs from the tool's. The ManualSteps relationship of "Script" reads the
  // same list name; if the two differed, a located entry would come from another list than the one
  // enumerated.
  if (relName == u"ManualSteps") return u"DesignStepText";
  return u"";
}

// Whether `index` lies within the list: a position outside it finds
// nothing (515), as with steps and test inputs, rather than passing up the
// tool's refusal of the position, so that the three locators by position
// answer alike.
bool WithinList(IUnknown* list, long index) {
  return index >= 1 && index <= ToolNumber(list, 4, DISPATCH_PROPERTYGET);
}

// The entry at `index` of the owner's list that a Variant of `relName`
// stands in; false when a log event's defect list cannot be had or the
// position lies outside the list.
bool OwnersEntry(CItem& owner, int context, const std::u16string& relName, long index, _variant_t& entry) {
  IUnknownPtr list;
  switch (context) {
    case 0: {  // a log event: its defects, kept by its log
      CItem* log = AsItem(owner.Container(), u"Log");
      if (!log || !owner.Tool()) return false;
      list = QueryTool(ToolObject(log->Tool(), 27, DISPATCH_METHOD, {_variant_t(owner.Tool())}), iid::List);
      if (!list || !WithinList(list, index)) return false;
      entry = ReadListEntry(list, index).value;
      return true;
    }
    case 1:
      list = ListOf(owner.Tool(), 8, ScriptListName(relName));
      break;
    case 3:
      list = relName == u"TestCase.States" ? ListOf(owner.Tool(), 41, nullptr)
                                            : ListOf(owner.Tool(), 8, u"ExternalDocuments");
      break;
    default:  // a configured test case keeps one list
      list = ListOf(owner.Tool(), 8, u"ExternalDocuments");
      break;
  }
  // For these owners a missing list is an error, whereas a log event without its defect list is
  // merely not found.
  if (!list) _com_issue_error(E_POINTER);
  if (!WithinList(list, index)) return false;
  entry = ToolInvoke(list, 6, DISPATCH_METHOD, {I4(index)});
  return true;
}

template <int Context>
bool LocateVariant(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  // The order gives the case numbers in OwnersEntry their meaning, so both must change together.
  static const char16_t* const kContexts[] = {u"LogEvent", u"Script", u"ConfiguredTestCase", u"TestCase"};
  CItem* owner = AsItem(context, kContexts[Context]);
  if (!owner) return false;
  const _bstr_t relName = ArgumentText(arguments, u"RelName");
  _variant_t position;
  arguments.GetValue(&position.GetVARIANT(), u"CollIndex");
  const long index = PositionOf(position);
  const std::u16string name = WideText(relName);
  _variant_t entry;
  if (!OwnersEntry(*owner, Context, name, index, entry)) return false;
  cBusArtifactFact fact(context, CVariant::Descriptor().typeName, &result, nullptr);
  // The name and position asked for are stored in the Variant, so its RelName and CollIndex answer
  // with the same keys that found it.
  return CVariant::Make(entry, index, name, fact);
}

// The StepText numbers follow the order in which the tool gives the texts, not the order of this
// table: Type is 0 although it stands after Note.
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

// Position alone does not identify an entry, as an owner can keep several lists: entry 2 of a
// script's "Defines" is not entry 2 of its "Libraries". Hence RelName is a key too.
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

// Without an owner the reference is left as it was.
void CValueElement::GetContext(FRWInternalObjectReference& reference) {
  if (owner_) reference.SetFromObject(owner_);
}

CProject* CValueElement::Project() const { return owner_ ? owner_->Project() : nullptr; }

const TypeDescriptor& CStep::Descriptor() {
  static const TypeDescriptor descriptor{u"Step", kStepMembers, std::size(kStepMembers), kStepLocators,
                                         std::size(kStepLocators), GUID_NULL};
  return descriptor;
}

// Must run before SetFromContext, which sends this position to the tool.
void CStep::SetCollIndex(const VARIANT& position) { collIndex_ = PositionOf(position); }

void CStep::SetFromContext(const cBusArtifactFact& fact) {
  auto* owner = dynamic_cast<CElement*>(fact.context);
  owner_ = owner;
  const StepSource* source = owner ? SourceOf(TypeNameOf(owner)) : nullptr;
  // An owner of a type not in kStepSources is still kept as owner, but the step's texts stay
  // empty.
  if (!source) return;
  IUnknownPtr tool = QueryTool(owner->GetNativeObject(), *source->ownerInterface);
  if (!tool) _com_issue_error(E_POINTER);
  // The tool puts texts of any length in the caller's references; each is
  // kept up to its first zero.
  BSTR texts[5] = {};
  // One position plus up to five text references: a script's step uses all six, a test case's the
  // first four.
  VARIANT args[6]{};
  args[0].vt = VT_I4;
  args[0].lVal = collIndex_;
  for (int i = 0; i < source->textCount; ++i) {
    args[i + 1].vt = VT_BYREF | VT_BSTR;
    args[i + 1].pbstrVal = &texts[i];
  }
  // Declared before the call so that texts already filled in are freed even if the call raises an
  // error. All five can be freed, because unused ones are null and SysFreeString ignores null.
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

// With type id 0 nothing is created and the tool is not called. Otherwise the step is filled
// completely before it is delivered.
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

// Unlike a step, the entry arrives already read, so no tool call is made here.
bool CVariant::Make(const _variant_t& value, long position, const std::u16string& relName, cBusArtifactFact& fact) {
  if (fact.typeId == 0) return false;
  FRWObjectReference<CVariant> entry(new CVariant());
  entry->value_ = value;
  entry->collIndex_ = position;
  entry->relName_ = relName;
  // Null when the context is not a CElement; the Variant then has no context and no project.
  entry->owner_ = dynamic_cast<CElement*>(fact.context);
  return fact.Deliver(entry.Get());
}

bool ReadVariants(CElement& owner, IUnknown* list, const std::u16string& relName, FRWArtifactAdapterCollection* result) {
  cBusArtifactFact fact(&owner, CVariant::Descriptor().typeName, nullptr, result);
  cBusVariant name;
  name.value = _variant_t(reinterpret_cast<const OLECHAR*>(relName.c_str()));
  // The callback captures nothing, so the relationship's name travels in the fact. `name` is a
  // local that the fact only points to, and it must outlive the iteration.
  fact.passThrough = &name;
  return iterListValues(
      list,
      [](const _variant_t& value, const _bstr_t&, long position, cBusArtifactFact& made) {
        return CVariant::Make(value, position, WideText(_bstr_t(made.passThrough->value)), made);
      },
      fact, false);
}

}  // namespace wrenmark
