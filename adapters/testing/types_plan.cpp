// The test plans and what they hold: "TestPlan", "TestCaseFolder",
// "TestCase", "ConfiguredTestCase" and "Iteration".
#include <algorithm>

#include "adapters/testing/typehelpers.h"
#include "adapters/testing/values.h"

namespace wrenmark {
namespace {

// ---- Iteration

const TypeEntry kIterationMembers[] = {
    WRENMARK_COMMON_NAMED, Named(u"StartDate", VT_DATE), Named(u"EndDate", VT_DATE), EndOfMembers(),
};
const LocatorEntry kIterationLocators[] = {
    Locator(1, u"UID", u"Project", 5, &LocateInProject<CIteration, From::kAutomation, 15, kArgUID>),
    Key(2, u"UID"),
    Locator(2, u"Name", u"Project", 10, &LocateInProject<CIteration, From::kAutomation, 94, kArgName>),
    Key(2, u"Name"),
    EndOfLocators(),
};

// ---- TestPlan

// The folders of a test plan or of a folder (the tool's collection `Id`),
// each made with the element as its parent. The count is read again before
// each item, so folders the tool adds meanwhile are followed; an item that
// is no folder still gives a folder, whose reads then fail; the first
// failure ends the walk.
template <DISPID Id>
bool Folders(CElement& element, FRWArtifactAdapterCollection* result) {
  // Id is 13 for a test plan and 16 for a folder. If the answer is no collection the pointer is
  // null, the loop does not run, and the relationship is empty but successful.
  IUnknownPtr folders = QueryTool(ToolObject(Holder(element, From::kSelf), Id, DISPATCH_METHOD), iid::Collection);
  for (long position = 1; folders && position <= ToolNumber(folders, 1, DISPATCH_PROPERTYGET); ++position) {
    IUnknownPtr item = ToolObject(folders, 2, DISPATCH_PROPERTYGET, {I4(position)});
    // The reference holds the new folder from the start, so the early return below and an
    // exception need no cleanup of their own.
    FRWObjectReference<CTestCaseFolder> folder(new CTestCaseFolder());
    folder->SetNativeObject(item);
    // The fact carries the element as parent and the collection to fill. The folder needs its
    // native object and its project before Deliver hands it on.
    cBusArtifactFact fact(&element, CTestCaseFolder::Descriptor().typeName, nullptr, result);
    folder->SetProjectFromContext(fact);
    if (!fact.Deliver(folder.Get())) return false;
  }
  return true;
}

// Iterations are made in the project's context, folders with the plan as their parent; the path
// built by QualifiedName rests on that parent chain.
const TypeEntry kTestPlanMembers[] = {
    WRENMARK_COMMON_NAMED,
    Named(u"Custom1", VT_BSTR, 0, true),
    Named(u"Custom2", VT_BSTR, 0, true),
    Named(u"Custom3", VT_BSTR, 0, true),
    Relationship(u"TestCaseFolders", u"TestCaseFolder", 1, true, &Folders<13>),
    Relationship(u"Iterations", u"Iteration", 3, true,
                 &Collection<CIteration, 16, DISPATCH_METHOD, iid::Iteration, Context::kProject>),
    EndOfMembers(),
};
const LocatorEntry kTestPlanLocators[] = {
    Locator(1, u"UID", u"Project", 5, &LocateInProject<CTestPlan, From::kAutomation, 6, kArgUID>),
    Key(2, u"UID"),
    Locator(2, u"Name", u"Project", 10, &LocateInProject<CTestPlan, From::kAutomation, 88, kArgName>),
    Key(2, u"Name"),
    EndOfLocators(),
};

// ---- TestCaseFolder

std::u16string FolderName(IUnknown* folder) {
  // The name is read as a field through property 7, which takes the field's name as its argument,
  // the way CLog reads its master file path.
  const _bstr_t name = ValueText(ToolInvoke(folder, 7, DISPATCH_PROPERTYGET, {_variant_t(u"Name")}));
  return std::u16string(reinterpret_cast<const char16_t*>(static_cast<const OLECHAR*>(name)), name.length());
}

// The names from the top-level folder down, joined by "::"; a chain of
// parents that does not end is cut where it repeats.
HRESULT QualifiedName(CElement& element, VARIANT* value) {
  // For a folder Login inside Web inside Smoke the text grows from the inside out: "Login", then
  // "Web::Login", then "Smoke::Web::Login". The walk ends at the first container that is no test
  // case folder, such as the plan.
  std::u16string name;
  std::vector<CItem*> seen;
  for (auto* folder = static_cast<CItem*>(&element); folder; folder = AsItem(folder->Container(), u"TestCaseFolder")) {
    // The check stands before the folder is recorded and its name read, so a folder that comes up
    // again adds nothing to the text.
    if (std::find(seen.begin(), seen.end(), folder) != seen.end()) break;
    seen.push_back(folder);
    // The number of folders seen, not an empty text, tells the first step: an innermost folder
    // with an empty name inside Web still gives "Web::".
    name = seen.size() == 1 ? FolderName(folder->Tool()) : FolderName(folder->Tool()) + u"::" + name;
  }
  _variant_t answer(_bstr_t(reinterpret_cast<const OLECHAR*>(name.c_str())));
  *value = answer.Detach();
  return S_OK;
}

// The folder a path names below a collection of folders, made with its
// parents on the way; null when there is none.
FRWObjectReference<CTestCaseFolder> FindByQualifiedName(const std::u16string& path, IUnknown* folders,
                                                        FRWInternalObject* parent) {
  // Splits off the first name: "Smoke::Web::Login" has its separator at 5, so the head is "Smoke"
  // and the rest starts at 7 with "Web::Login". Without a separator the head is the whole path.
  const size_t separator = path.find(u"::");
  const std::u16string head = path.substr(0, separator);
  // A missing collection is an error, not a path without a match. This also applies to the calls
  // for deeper levels.
  if (!folders) _com_issue_error(E_POINTER);
  for (long position = 1; position <= ToolNumber(folders, 1, DISPATCH_PROPERTYGET); ++position) {
    // An item that is no folder cannot be the one the path names: it is
    // stepped over, so that a folder after it is still found.
    IUnknownPtr folder = QueryTool(ToolObject(folders, 2, DISPATCH_PROPERTYGET, {I4(position)}), iid::TestCaseFolder);
    // Names are compared exactly, case included, and the first folder that matches is taken.
    if (!folder || FolderName(folder) != head) continue;
    FRWObjectReference<CTestCaseFolder> found(new CTestCaseFolder());
    found->SetNativeObject(folder);
    // Neither a reference nor a collection is given: this fact serves to pass the parent on to the
    // new folder and delivers nothing.
    cBusArtifactFact fact(parent, CTestCaseFolder::Descriptor().typeName, nullptr, nullptr);
    found->SetProjectFromContext(fact);
    // No separator means that this was the last name of the path, so the folder just made is the
    // answer.
    if (separator == std::u16string::npos) return found;
    IUnknownPtr below = QueryTool(ToolObject(folder, 16, DISPATCH_METHOD), iid::Collection);
    // The first folder with the right name decides: if the rest is not found below it, a later
    // folder of the same name is not tried. Passing the new folder as parent builds the chain that
    // QualifiedName walks back up.
    return FindByQualifiedName(path.substr(separator + 2), below, found.Get());
  }
  return {};
}

bool LocateByQualifiedName(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  CItem* plan = AsItem(context, u"TestPlan");
  if (!plan) return false;
  const _bstr_t text = ArgumentText(arguments, u"QualifiedName");
  const std::u16string path(reinterpret_cast<const char16_t*>(static_cast<const OLECHAR*>(text)), text.length());
  // Method 13 gives the plan's top-level folders, the same collection as its TestCaseFolders
  // relationship, so a path starts with the name of a top-level folder and not with the plan's.
  IUnknownPtr folders = QueryTool(ToolObject(plan->Tool(), 13, DISPATCH_METHOD), iid::Collection);
  FRWObjectReference<CTestCaseFolder> found = FindByQualifiedName(path, folders, plan);
  // A path no folder has is not found (515), as with every other locator,
  // rather than success with no artifact: a caller resolving a locator
  // must be able to tell a missing folder from a found one.
  if (!found) return false;
  return result.SetTypeByName(u"TestCaseFolder", found.Get());
}

const TypeEntry kFolderMembers[] = {
    Named(u"Name", VT_BSTR, 4, true),
    Property(u"QualifiedName", VT_BSTR, 0, &QualifiedName),
    Named(u"UID"),
    Named(u"CreationDate", VT_DATE),
    Named(u"ModificationDate", VT_DATE),
    Named(u"CreatedBy"),
    Named(u"LastModifiedBy"),
    Named(u"Description", VT_BSTR, 5, true),
    Named(u"Owner"),
    Relationship(u"TestCaseFolders", u"TestCaseFolder", 1, true, &Folders<16>),
    Relationship(u"TestCases", u"TestCase", 1, true, &Collection<CTestCase, 13, DISPATCH_METHOD, iid::TestCase>),
    Relationship(u"Iterations", u"Iteration", 3, true,
                 &Collection<CIteration, 21, DISPATCH_METHOD, iid::Iteration, Context::kProject>),
    EndOfMembers(),
};
const LocatorEntry kFolderLocators[] = {
    Locator(1, u"QualifiedName", u"TestPlan", 15, &LocateByQualifiedName),
    Key(2, u"QualifiedName"),
    EndOfLocators(),
};

// ---- TestCase and ConfiguredTestCase

// The implementation of a kind: its text, and its type name.
struct Implementation {
  // Both members are copies that own their text, so the result outlives the strings exchanged with
  // the tool.
  _bstr_t text;
  std::u16string type;
};

// Asks the tool for the implementation of the given kind. The text is the call's return value; the
// type name comes back through a by-reference argument, and the third argument is required by the
// call but not used.
Implementation ImplementationOf(CItem& item, const OLECHAR* kind) {
  BSTR type = nullptr;
  short unused = 0;
  VARIANT args[3]{};
  args[0].vt = VT_BSTR;
  // An argument of type VT_BSTR must be a real BSTR, whose length is stored in front of the text,
  // so a plain character pointer cannot be passed.
  args[0].bstrVal = SysAllocString(kind);
  args[1].vt = VT_BYREF | VT_BSTR;
  args[1].pbstrVal = &type;
  args[2].vt = VT_BYREF | VT_I2;
  args[2].piVal = &unused;
  // Frees the kind and whatever type name the tool has stored, also when the call throws. It must
  // be declared before the call; it refers to the variables themselves, so it sees the later
  // value, and SysFreeString accepts null.
  struct Free {
    VARIANT& kind;
    BSTR& type;
    ~Free() {
      SysFreeString(kind.bstrVal);
      SysFreeString(type);
    }
  } free{args[0], type};
  Implementation implementation;
  implementation.text = ValueText(ToolInvokeRaw(item.Tool(), 9, DISPATCH_METHOD, args, 3));
  // The type name is copied before the guard frees it. A tool that sets none leaves the type
  // empty, which then counts as not being a suite.
  if (type) implementation.type.assign(reinterpret_cast<const char16_t*>(type), SysStringLen(type));
  return implementation;
}

// The repository's script of an implementation text.
IUnknownPtr LookUpScript(CItem& item, const Implementation& implementation) {
  return ToolObject(Holder(item, From::kRepository), 20, DISPATCH_METHOD, {_variant_t(implementation.text)});
}

// How a failed lookup of the implementing script ends: a test case's
// relationship stays without it, a configured test case's fails with it.
enum class LookupFailure { kLeavesEmpty, kFails };

// Both kinds of item share the same relationship functions, so the object's class is tested at run
// time; the pointer form of dynamic_cast gives null for another class instead of throwing.
LookupFailure LookupFailureOf(const CItem& item) {
  return dynamic_cast<const CConfiguredTestCase*>(&item) != nullptr ? LookupFailure::kFails
                                                                     : LookupFailure::kLeavesEmpty;
}

// The script of an implementation text in the project's repository. A
// failing read of the implementation fails the relationship for every
// item; only the repository's lookup may leave a test case's empty.
void AddImplementingScript(CItem& item, const OLECHAR* kind, FRWArtifactAdapterCollection* result) {
  const Implementation implementation = ImplementationOf(item, kind);
  if (LookupFailureOf(item) == LookupFailure::kFails) {
    // Nothing is caught on this path, so for a configured test case a failing lookup reaches the
    // caller.
    MakeOne<CScript>(LookUpScript(item, implementation), &item, nullptr, result);
    return;
  }
  // Only the lookup stands inside the handlers. The script is made after them, so an exception
  // while making it is not mistaken for a missing script.
  IUnknownPtr script;
  try {
    script = LookUpScript(item, implementation);
  } catch (const _com_error&) {
    return;
  } catch (long) {
    return;
  }
  MakeOne<CScript>(script, &item, nullptr, result);
}

// The answer is true whether or not a script was added; a failure leaves as an exception from
// AddImplementingScript.
template <const char16_t* Kind>
bool ImplementingScript(CElement& element, FRWArtifactAdapterCollection* result) {
  AddImplementingScript(static_cast<CItem&>(element), Kind, result);
  return true;
}

// Null when the automatic implementation is of another type than "Suite". Its two callers differ:
// ImplementingSuite passes the null on to MakeOne, while Scripts treats it as an error.
IUnknownPtr ImplementingSuiteObject(CItem& item) {
  const Implementation implementation = ImplementationOf(item, u"AutoImplementation");
  if (implementation.type != u"Suite") return IUnknownPtr();
  return ToolObject(Holder(item, From::kAutomation), 82, DISPATCH_METHOD, {_variant_t(implementation.text)});
}

bool ImplementingSuite(CElement& element, FRWArtifactAdapterCollection* result) {
  auto& item = static_cast<CItem&>(element);
  return MakeOne<CSuite>(ImplementingSuiteObject(item), &item, nullptr, result);
}

inline constexpr char16_t kAuto[] = u"AutoImplementation";
inline constexpr char16_t kManual[] = u"ManualImplementation";

// A suite's script names, each looked up in the repository.
bool AddScriptByName(const _variant_t& value, const _bstr_t&, long, cBusArtifactFact& fact) {
  // The repository travels with the fact, put there by Scripts. The smart pointer takes a
  // reference of its own, so the variant keeps the one it holds.
  IUnknownPtr repository = fact.passThrough ? IUnknownPtr(fact.passThrough->value.punkVal) : IUnknownPtr();
  if (!repository) return true;
  IUnknownPtr script;
  try {
    script = ToolObject(repository, 20, DISPATCH_METHOD, {_variant_t(ValueText(value))});
  } catch (long code) {
    // A name the repository answers with a non-negative code is stepped over and the callback
    // still returns true; negative codes break off the whole relationship.
    if (code < 0) throw;
    return true;
  }
  return MakeArtifact<CScript>(QueryTool(script, iid::Script), fact);
}

// A suite contributes each script its list names, any other automatic implementation its one
// script; the manual script is added last in both cases.
bool Scripts(CElement& element, FRWArtifactAdapterCollection* result) {
  auto& item = static_cast<CItem&>(element);
  if (ImplementationOf(item, kAuto).type == u"Suite") {
    IUnknownPtr suite = ImplementingSuiteObject(item);
    // The type was just read as a suite, so a missing suite object is an error here and not an
    // empty list.
    if (!suite) _com_issue_error(E_POINTER);
    IUnknownPtr list = QueryTool(ToolObject(suite, 16, DISPATCH_METHOD), iid::List);
    cBusVariant repository;
    // The cast to IUnknown makes the variant hold it as punkVal, the member AddScriptByName reads.
    // The repository is fetched once for the whole list.
    repository.value = _variant_t(static_cast<IUnknown*>(Holder(item, From::kRepository)));
    cBusArtifactFact fact(&item, CScript::Descriptor().typeName, nullptr, result);
    // The fact keeps just the address, so the variant must live until iterListValues has returned.
    fact.passThrough = &repository;
    iterListValues(list, &AddScriptByName, fact);
  } else {
    AddImplementingScript(item, kAuto, result);
  }
  AddImplementingScript(item, kManual, result);
  return true;
}

template <DISPID CountId>
bool DesignSteps(CElement& element, FRWArtifactAdapterCollection* result) {
  auto& item = static_cast<CItem&>(element);
  const long count = ToolNumber(item.Tool(), CountId, DISPATCH_METHOD);
  cBusArtifactFact fact(&item, CStep::Descriptor().typeName, nullptr, result);
  // A step is made from its position alone: a count of 3 makes the steps 1, 2 and 3, and a count
  // of 0 none. The answer of Make is not looked at.
  for (long position = 1; position <= count; ++position) CStep::Make(I4(position), fact);
  return true;
}

// Whether a relationship's list is asked for by name; a function, so that a
// list named by a constant is not taken for an address compared with null.
constexpr bool NamesItsList(const OLECHAR* name) { return name != nullptr; }

template <const char16_t* RelName, const OLECHAR* ListName, DISPID Id>
bool VariantList(CElement& element, FRWArtifactAdapterCollection* result) {
  auto& item = static_cast<CItem&>(element);
  // A named list is read from a property with the name as its argument; without a name, Id is
  // called as a method with no arguments. TargettedStates is the one that uses the second form.
  IUnknownPtr list = NamesItsList(ListName) ? ToolObject(item.Tool(), Id, DISPATCH_PROPERTYGET, {_variant_t(ListName)})
                              : ToolObject(item.Tool(), Id, DISPATCH_METHOD);
  return ReadVariants(item, QueryTool(list, iid::List), RelName, result);
}

inline constexpr char16_t kTestCaseDocuments[] = u"TestCase.ExternalDocuments";
inline constexpr char16_t kTestCaseStates[] = u"TestCase.States";
inline constexpr char16_t kConfiguredDocuments[] = u"ConfiguredTestCase.ExternalDocuments";
inline constexpr OLECHAR kExternalDocuments[] = u"ExternalDocuments";
// A typed null constant, because VariantList takes a pointer as its template argument and compares
// it with null through NamesItsList.
inline constexpr const OLECHAR* kNoList = nullptr;

// Used by the configured test case's table; the test case's table writes the same fields out
// itself, so a field meant for both has to be added in two places.
#define WRENMARK_TEST_CASE_NAMED                                                                              \
  WRENMARK_COMMON_NAMED, Named(u"Custom1", VT_BSTR, 0, true), Named(u"Custom2", VT_BSTR, 0, true),           \
      Named(u"Custom3", VT_BSTR, 0, true), Named(u"Preconditions", VT_BSTR, 0, true),                         \
      Named(u"Postconditions", VT_BSTR, 0, true), Named(u"Configured", VT_BSTR, 0, true),                     \
      Named(u"Suspect", VT_BSTR, 0, true), Named(u"AcceptanceCriteria", VT_BSTR, 0, true)

// Shared by both tables. The last entry has no trailing comma, so the place of use has to supply
// it.
#define WRENMARK_IMPLEMENTATIONS                                                             \
  Relationship(u"ImplementingSuite", u"Suite", 3, false, &ImplementingSuite),                 \
      Relationship(u"ImplementingScript", u"Script", 3, false, &ImplementingScript<kAuto>), \
      Relationship(u"ManualImplementingScript", u"Script", 3, false, &ImplementingScript<kManual>)

const TypeEntry kTestCaseMembers[] = {
    WRENMARK_COMMON_NAMED,
    Property(u"CurrentState", VT_BSTR, 0, &ToolTextValue<44>),
    Named(u"Custom1", VT_BSTR, 0, true),
    Named(u"Custom2", VT_BSTR, 0, true),
    Named(u"Custom3", VT_BSTR, 0, true),
    Named(u"Preconditions", VT_BSTR, 0, true),
    Named(u"Postconditions", VT_BSTR, 0, true),
    Named(u"Configured", VT_BSTR, 0, true),
    Named(u"Suspect", VT_BSTR, 0, true),
    Named(u"AcceptanceCriteria", VT_BSTR, 0, true),
    Named(u"AttemptedPoints", VT_BSTR, 0, true, u"PointsAttempted"),
    Named(u"PassPoints", VT_BSTR, 0, true, u"PointsPass"),
    Named(u"FailPoints", VT_BSTR, 0, true, u"PointsFail"),
    Named(u"TotalPoints", VT_BSTR, 0, true, u"Points"),
    Named(u"StateComment", VT_BSTR, 0, true),
    WRENMARK_IMPLEMENTATIONS,
    Relationship(u"ConfiguredTestCases", u"ConfiguredTestCase", 1, true,
                 &Collection<CConfiguredTestCase, 13, DISPATCH_METHOD, iid::ConfiguredTestCase, Context::kProject>),
    Relationship(u"DesignSteps", u"Step", 1, true, &DesignSteps<27>),
    Relationship(u"Iterations", u"Iteration", 3, true,
                 &Collection<CIteration, 16, DISPATCH_METHOD, iid::Iteration, Context::kProject>),
    Relationship(u"TestInputs", u"TestInput", 3, true,
                 &Collection<CTestInput, 30, DISPATCH_METHOD, iid::TestInput, Context::kSelf, iid::TestInputCollection>),
    Relationship(u"Scripts", u"Script", 3, true, &Scripts),
    Relationship(u"ExternalDocuments", u"Variant", 3, true,
                 &VariantList<kTestCaseDocuments, kExternalDocuments, 8>),
    Relationship(u"TargettedStates", u"Variant", 3, true, &VariantList<kTestCaseStates, kNoList, 41>),
    EndOfMembers(),
};
// A UID is looked up across the whole project, a name within one test case folder.
const LocatorEntry kTestCaseLocators[] = {
    Locator(1, u"UID", u"Project", 5, &LocateInProject<CTestCase, From::kAutomation, 41, kArgUID>),
    Key(2, u"UID"),
    Locator(2, u"Name", u"TestCaseFolder", 10, &LocateInItem<CTestCase, CTestCaseFolder, 12, kArgName>),
    Key(2, u"Name"),
    EndOfLocators(),
};

// The relationships match those of a test case, but the tool's ids do not: the step count is 22
// instead of 27, iterations 12 instead of 16 and test inputs 20 instead of 30. Entries cannot be
// copied from one table to the other unchanged.
const TypeEntry kConfiguredMembers[] = {
    WRENMARK_TEST_CASE_NAMED,
    WRENMARK_IMPLEMENTATIONS,
    Relationship(u"DesignSteps", u"Step", 1, true, &DesignSteps<22>),
    Relationship(u"Iterations", u"Iteration", 3, true,
                 &Collection<CIteration, 12, DISPATCH_METHOD, iid::Iteration, Context::kProject>),
    Relationship(u"TestInputs", u"TestInput", 3, true,
                 &Collection<CTestInput, 20, DISPATCH_METHOD, iid::TestInput, Context::kSelf, iid::TestInputCollection>),
    Relationship(u"Scripts", u"Script", 3, true, &Scripts),
    Relationship(u"ExternalDocuments", u"Variant", 3, true,
                 &VariantList<kConfiguredDocuments, kExternalDocuments, 8>),
    EndOfMembers(),
};
// The order is the reverse of the test case's locators: number 1 is the name within a test case
// and number 2 the UID within the project.
const LocatorEntry kConfiguredLocators[] = {
    Locator(1, u"Name", u"TestCase", 10, &LocateInItem<CConfiguredTestCase, CTestCase, 12, kArgName, Context::kProject>),
    Key(2, u"Name"),
    Locator(2, u"UID", u"Project", 5, &LocateInProject<CConfiguredTestCase, From::kAutomation, 70, kArgUID>),
    Key(2, u"UID"),
    EndOfLocators(),
};

}  // namespace

// Each type name given here is written again in the relationship tables and in calls such as
// AsItem and SetTypeByName, so a change has to be made in all of those places.
WRENMARK_DESCRIPTOR(IterationTag, u"Iteration", kIterationMembers, kIterationLocators, iid::Iteration)
WRENMARK_DESCRIPTOR(TestPlanTag, u"TestPlan", kTestPlanMembers, kTestPlanLocators, iid::TestPlan)
WRENMARK_DESCRIPTOR(TestCaseFolderTag, u"TestCaseFolder", kFolderMembers, kFolderLocators, iid::TestCaseFolder)
WRENMARK_DESCRIPTOR(TestCaseTag, u"TestCase", kTestCaseMembers, kTestCaseLocators, iid::TestCase)
WRENMARK_DESCRIPTOR(ConfiguredTestCaseTag, u"ConfiguredTestCase", kConfiguredMembers, kConfiguredLocators,
                    iid::ConfiguredTestCase)

}  // namespace wrenmark
