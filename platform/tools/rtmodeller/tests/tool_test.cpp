// The tool as the real-time model domain library meets it through COM:
// found running or started, a current model opened from a model file,
// members served from the kinds' tables with the file's values, faults and
// nulls, and the calls that act on the tool written to the call log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/com/atl/text.h"
#include "platform/com/oleauto.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_folders.h"
#include "platform/tools/rtmodeller/tests/tool_support.h"
#include "platform/win/winerror.h"

namespace {

namespace kinds = vorm::rtkinds;
using namespace vorm::rtmodeller::testing;

// COM promises the same pointer for an object only when asked for IUnknown; its other interface
// pointers may differ. Tests therefore compare objects through this. Null gives null.
IUnknownPtr Identity(IUnknown* object) {
  IUnknownPtr identity;
  if (object != nullptr) object->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(&identity));
  return identity;
}

// Looks the tool up among the running objects, as a client does that joins a started tool instead
// of starting one. Null means that none is registered as running.
IUnknownPtr ActiveTool() {
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(u"zeltrt.APPLICATION", &clsid), S_OK) << "ProgIDs are matched without regard to case";
  IUnknown* active = nullptr;
  if (FAILED(GetActiveObject(clsid, nullptr, &active))) return nullptr;
  // GetActiveObject already handed over a reference; false makes the pointer adopt it instead of
  // adding another, which would never be released.
  return IUnknownPtr(active, false);
}

std::string Uid(IDispatch* object) { return Text(object, kinds::element::GetUniqueID); }

TEST(RtModeller, TheStartedToolIsFoundRunningWithItsCurrentModelUntilItExits) {
  StartedTool tool;
  ASSERT_TRUE(tool.application());
  // The running object must be the very one the test created, not a second instance of the class.
  EXPECT_EQ(ActiveTool(), Identity(tool.application()));
  EXPECT_EQ(Call(tool.application(), kinds::application::CurrentModel).value.pdispVal, nullptr);

  IDispatchPtr model = tool.Open(kPlant);
  EXPECT_EQ(Identity(Object(tool.application(), kinds::application::CurrentModel)), Identity(model));
  EXPECT_EQ(Text(model, kinds::model::GetFileName), kPlant);
  // Opening the same path again must not load a second copy: pointers that clients already hold
  // would no longer be the current model.
  EXPECT_EQ(Identity(tool.Open(kPlant)), Identity(model)) << "the open model stays current";

  // Another file does replace the current model. The first one lives on through the reference in
  // model, which the check on "Plant" uses.
  IDispatchPtr other = tool.Open(kFaults);
  EXPECT_EQ(Text(Object(tool.application(), kinds::application::CurrentModel), kinds::element::Name), "Faulty");
  EXPECT_EQ(Text(model, kinds::element::Name), "Plant") << "a model still held keeps answering";

  // Exit is called here by hand and once more by the destructor of StartedTool, which ignores the
  // reply.
  EXPECT_EQ(Call(tool.application(), kinds::application::Exit).hr, S_OK);
  EXPECT_EQ(ActiveTool(), nullptr);
  EXPECT_EQ(Call(tool.application(), kinds::application::CurrentModel).value.pdispVal, nullptr);
}

TEST(RtModeller, AMalformedModelFileIsRefusedNamingItsLineAndTheModelBeforeStays) {
  StartedTool tool;
  ASSERT_TRUE(tool.application());
  // A good model is opened first, so that there is a current one which the failed open could
  // wrongly replace.
  tool.Open(kPlant);
  const std::string bad = vorm::testing::WriteFile(vorm::testing::NewFolder("bad") + "/bad.rtm",
                                                   "version 40\nobj m kind=Model\n  Name = unquoted\n");
  // Called directly because tool.Open would count the refusal as a test failure.
  const Reply refused = Call(tool.application(), kinds::application::OpenModel, {_variant_t(bad.c_str())});
  EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(refused.scode, E_FAIL);
  EXPECT_EQ(refused.description, "the model file " + bad + " cannot be read at line 3: expected a quoted text");
  EXPECT_EQ(Text(Object(tool.application(), kinds::application::CurrentModel), kinds::element::Name), "Plant");
}

// One way of invoking a member and the answer it must get. The flags are given in each case, since
// zero would let Call choose the matching ones.
struct Invocation {
  const char* what;
  kinds::Member member;
  WORD flags;
  int args;  // how many texts to pass
  HRESULT expected;
};

TEST(RtModeller, MembersAreServedAsTheirKindsTableSays) {
  StartedTool tool;
  IDispatchPtr model = tool.Open(kPlant);
  ASSERT_TRUE(model);
  // A member made up for this test, to see an identifier refused that the model does not serve.
  const kinds::Member unknown{4242, "Unknown", kinds::Access::Get, kinds::Type::Text};
  const Invocation cases[] = {
      {"a get read as a get", kinds::element::Name, DISPATCH_PROPERTYGET, 0, S_OK},
      {"a get called as a method", kinds::element::Name, DISPATCH_METHOD, 0, DISP_E_MEMBERNOTFOUND},
      {"a get with both flags", kinds::element::Name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, 0, S_OK},
      {"a method read as a get", kinds::element::GetUniqueID, DISPATCH_PROPERTYGET, 0, DISP_E_MEMBERNOTFOUND},
      {"a method called", kinds::element::GetUniqueID, DISPATCH_METHOD, 0, S_OK},
      {"another kind's member", kinds::collection::GetAt, DISPATCH_METHOD, 1, DISP_E_MEMBERNOTFOUND},
      {"no member at all", unknown, DISPATCH_PROPERTYGET, 0, DISP_E_MEMBERNOTFOUND},
      {"an argument too few", kinds::model::FindElementWithID, DISPATCH_METHOD, 0, DISP_E_BADPARAMCOUNT},
      {"an argument too many", kinds::element::GetUniqueID, DISPATCH_METHOD, 1, DISP_E_BADPARAMCOUNT},
  };
  for (const Invocation& c : cases) {
    // Only the number of arguments matters in these cases. GetAt gets a text although it takes an
    // index, and still has to answer that the member is not found.
    std::vector<_variant_t> args(static_cast<size_t>(c.args), _variant_t("M-0001"));
    EXPECT_EQ(Call(model, c.member, args, c.flags).hr, c.expected) << c.what;
  }
  // Name can be read, but a put on it gets the same answer as a member that does not exist.
  EXPECT_EQ(vorm::rtmodeller::testing::Put(model, kinds::element::Name, _variant_t("New")), DISP_E_MEMBERNOTFOUND)
      << "only the members the table lets be set can be";

  // The name is in lower case on purpose: names are matched without regard to case. It is an array
  // because GetIDsOfNames takes pointers to writable characters, which a literal does not give.
  OLECHAR name[] = u"documentation";
  LPOLESTR names[] = {name};
  DISPID id = 0;
  EXPECT_EQ(model->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  EXPECT_EQ(id, kinds::modelelement::Documentation.id);
  OLECHAR colour[] = u"Colour";
  names[0] = colour;
  EXPECT_EQ(model->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
}

TEST(RtModeller, InjectedFaultsComeBackWithOrWithoutTheirDescription) {
  StartedTool tool;
  tool.Open(kFaults);
  IDispatchPtr failing = tool.Find("C-0902");
  ASSERT_TRUE(failing);
  // A fault with a description arrives as DISP_E_EXCEPTION, with the real code in scode and the
  // text in EXCEPINFO.
  const Reply described = Call(failing, kinds::element::Name);
  EXPECT_EQ(described.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(described.scode, E_FAIL);
  EXPECT_EQ(described.description, "The element is locked by another user");
  // A fault without a description is the HRESULT of the call itself, so there is no text to read.
  const Reply bare = Call(failing, kinds::modelelement::Documentation);
  EXPECT_EQ(bare.hr, E_ACCESSDENIED);
  EXPECT_EQ(bare.description, "");
  EXPECT_EQ(Call(failing, kinds::element::GetToolNames).scode, E_UNEXPECTED);
  // The faults belong to single members, not to the whole object.
  EXPECT_EQ(Uid(failing), "C-0902") << "other members answer";
}

TEST(RtModeller, CollectionsCountFromOneAndKeepNullItemsAndNullAndEmptyTextsDiffer) {
  StartedTool tool;
  IDispatchPtr model = tool.Open(kFaults);
  ASSERT_TRUE(model);
  IDispatchPtr classes = Object(model, kinds::model::GetAllClasses);
  ASSERT_TRUE(classes);
  // The null item counts too, so positions stay as the file lists them.
  EXPECT_EQ(Call(classes, kinds::collection::Count).value.iVal, 4);
  std::vector<std::string> uids;
  for (short i = 1; i <= 4; ++i) {
    IDispatchPtr item = Object(classes, kinds::collection::GetAt, {_variant_t(i, VT_I2)});
    uids.push_back(item ? Uid(item) : "(null)");
  }
  // The second item is a null object, while the fourth is a real object whose unique id is empty;
  // the "(null)" mark keeps the two apart.
  EXPECT_EQ(uids, (std::vector<std::string>{"C-0901", "(null)", "C-0902", ""}));
  // With four items the valid indexes are 1 to 4, so these are the nearest wrong ones on either
  // side; 0 would be valid if counting began at zero.
  for (short beyond : {0, 5}) {
    const Reply out = Call(classes, kinds::collection::GetAt, {_variant_t(beyond, VT_I2)});
    EXPECT_EQ(out.scode, DISP_E_BADINDEX) << beyond;
    EXPECT_NE(out.description.find("beyond the 4 items"), std::string::npos) << out.description;
  }
  // C-0902 stands behind the null item, so the lookup must cope with an item that has no id to
  // compare.
  EXPECT_EQ(Identity(Object(classes, kinds::collection::FindById, {_variant_t("C-0902")})), Identity(tool.Find("C-0902")));

  // A null collection still has the type VT_DISPATCH, with no object behind it. The selected
  // packages below are the other case: a real collection with a count of 0.
  const Reply none = Call(model, kinds::model::GetAllUseCases);
  EXPECT_EQ(none.value.vt, VT_DISPATCH);
  EXPECT_EQ(none.value.pdispVal, nullptr) << "a null collection";
  EXPECT_EQ(Call(Object(model, kinds::model::GetSelectedLogicalPackages), kinds::collection::Count).value.iVal, 0);

  // Both texts are of type VT_BSTR, and SysStringLen gives 0 for a null one as well, so only the
  // pointer tells an empty text from a null one.
  const Reply empty = Call(model, kinds::modelelement::Documentation);
  ASSERT_EQ(empty.value.vt, VT_BSTR);
  EXPECT_NE(empty.value.bstrVal, nullptr);
  EXPECT_EQ(SysStringLen(empty.value.bstrVal), 0u);
  const Reply null = Call(model, kinds::modelelement::Stereotype);
  ASSERT_EQ(null.value.vt, VT_BSTR);
  EXPECT_EQ(null.value.bstrVal, nullptr);

  // This collection holds plain texts instead of objects and has its own member table, so its
  // count and items are read through kinds::texts.
  IDispatchPtr texts = Object(tool.Find("C-0901"), kinds::element::GetToolNames);
  EXPECT_EQ(Call(texts, kinds::texts::Count).value.iVal, 1);
  EXPECT_EQ(Text(texts, kinds::texts::GetAt, {_variant_t(short{1}, VT_I2)}), "Code-Gen");
}

// The tool counts a collection in a 16-bit integer: a longer one fails its
// count saying how long it is and what the tool can count, not that some
// number overflowed.
TEST(RtModeller, ACollectionTooLongToCountSaysSo) {
  StartedTool tool;
  // One item here and 39999 from the loop make 40000, above the 32767 a signed 16-bit count can
  // hold. They all refer to the same object u, so the file needs to define only one use case.
  std::string items = "@u";
  for (int i = 1; i < 40000; ++i) items += ", @u";
  const std::string path = vorm::testing::WriteFile(
      vorm::testing::NewFolder("long") + "/long.rtm",
      "version 40\nobj m kind=Model name=Long\n  UseCases = [" + items + "]\nobj u kind=UseCase name=U\n");
  // Getting the collection must succeed; only asking for its count fails.
  IDispatchPtr useCases = Object(tool.Open(path), kinds::model::UseCases);
  ASSERT_TRUE(useCases);
  const Reply count = Call(useCases, kinds::collection::Count);
  EXPECT_EQ(count.scode, DISP_E_OVERFLOW);
  EXPECT_EQ(count.description,
            "The collection holds 40000 items, more than the 32767 the tool can count (its count is a 16-bit integer)");
}

TEST(RtModeller, TheToolDerivesIdentitiesListsLookupsAndParentsTheFileLeavesOut) {
  StartedTool tool;
  IDispatchPtr model = tool.Open(kPlant);
  ASSERT_TRUE(model);
  IDispatchPtr pump = tool.Find("C-0001");
  ASSERT_TRUE(pump);
  // Two lookups must give the same COM object, or clients that compare identities would take one
  // element for two.
  EXPECT_EQ(Identity(pump), Identity(tool.Find("C-0001"))) << "one object, one identity";
  EXPECT_EQ(Text(pump, kinds::object::IdentifyClass), "Class");
  // IsClass also answers true for a kind the object builds on: the pump is identified as a Class
  // and is a ModelElement too, but not a UseCase.
  EXPECT_TRUE(Call(pump, kinds::object::IsClass, {_variant_t("ModelElement")}).value.boolVal);
  EXPECT_FALSE(Call(pump, kinds::object::IsClass, {_variant_t("UseCase")}).value.boolVal);
  EXPECT_EQ(Identity(Object(pump, kinds::element::Model)), Identity(model));
  EXPECT_TRUE(Call(pump, kinds::modelelement::OpenSpecification).value.boolVal);

  // The tool name comes first, then the property name. The same pair is used to read the value
  // directly and to find the property object that holds it.
  const std::vector<_variant_t> generate{_variant_t("Code-Gen"), _variant_t("Generate Code")};
  EXPECT_EQ(Text(pump, kinds::element::GetPropertyValue, generate), "True");
  EXPECT_EQ(Text(Object(pump, kinds::element::FindProperty, generate), kinds::property::Value), "True");
  // A property that does not exist is a null object, not a failed call.
  EXPECT_EQ(Call(pump, kinds::element::FindProperty, {_variant_t("Code-Gen"), _variant_t("Other")}).value.pdispVal,
            nullptr);
  EXPECT_EQ(Text(Object(Object(pump, kinds::element::GetProperties), kinds::collection::GetAt,
                        {_variant_t(short{2}, VT_I2)}),
                 kinds::object::IdentifyClass),
            "StructuredProperty");

  // The comparison includes the order of the names, so a change in how the tool walks the model
  // shows here.
  EXPECT_EQ(Names(Object(model, kinds::model::GetAllClasses)),
            (std::vector<std::string>{"Pump", "Valve", "Controller", "Sensor", "Motor", "Well pump", "Instrument",
                                      "Meter", "Gauge", "FlowMeter", "Horn", "Siren", "Beacon"}));
  // Names need not be unique: two elements are called Pumps and both are found.
  EXPECT_EQ(Names(Object(model, kinds::model::FindElements, {_variant_t("Pumps")})),
            (std::vector<std::string>{"Pumps", "Pumps"}));
  EXPECT_EQ(Call(Object(tool.Find("C-0002"), kinds::cls::ClassKind), kinds::enumvalue::Value).value.iVal, 1);
  EXPECT_EQ(Call(model, kinds::model::FindElementWithID, {_variant_t("")}).value.pdispVal, nullptr)
      << "an empty unique id finds nothing";
  // C-0001 exists but is a class, so the search for diagrams must not return it.
  EXPECT_EQ(Call(model, kinds::model::FindDiagramWithID, {_variant_t("C-0001")}).value.pdispVal, nullptr);
  EXPECT_EQ(Text(Object(model, kinds::model::FindDiagramWithID, {_variant_t("D-0001")}), kinds::element::Name), "Main");

  IDispatchPtr control = tool.Find("P-0002");
  // The package's list contains "drives", which the model's list of all classes above does not,
  // and its order differs too; the two lists cannot stand in for each other.
  EXPECT_EQ(Names(Object(control, kinds::logicalpackage::GetAllClasses)),
            (std::vector<std::string>{"Pump", "Valve", "Controller", "Sensor", "drives", "Well pump", "Motor"}));
  // Packages inside packages are included: Control is itself the parent of P-0004, as the next
  // check shows.
  EXPECT_EQ(Names(Object(tool.Find("P-0001"), kinds::logicalpackage::GetAllLogicalPackages)),
            (std::vector<std::string>{"Control", "Hardware", "Instruments", "Pumps", "Pumps"}));
  EXPECT_EQ(Identity(Object(tool.Find("P-0004"), kinds::logicalpackage::ParentLogicalPackage)), Identity(control));
  // P-0001 has no package above it, so its parent is null.
  EXPECT_EQ(Call(tool.Find("P-0001"), kinds::logicalpackage::ParentLogicalPackage).value.pdispVal, nullptr);

  IDispatchPtr notes = Object(tool.Find("D-0001"), kinds::diagram::GetNoteViews);
  IDispatchPtr note = Object(notes, kinds::collection::GetAt, {_variant_t(short{1}, VT_I2)});
  // The text holds a comma, a greater-than sign and a single backslash (doubled only in this
  // literal), which must come through the model file unchanged.
  EXPECT_EQ(Text(note, kinds::noteview::Text), "a>b, c\\d");
  EXPECT_EQ(Call(note, kinds::noteview::GetNoteViewType).value.lVal, 1);
  EXPECT_EQ(Identity(Object(note, kinds::view::ParentDiagram)), Identity(tool.Find("D-0001")));
  EXPECT_FALSE(Call(note, kinds::view::HasItem).value.boolVal) << "a note shows no element";

  IDispatchPtr paths = Object(tool.application(), kinds::application::PathMap);
  EXPECT_EQ(Text(paths, kinds::pathmap::GetActualPath, {_variant_t("$ROOT")}), "/srv/plant");
  // An unknown symbol gives no path and no error; Text would show a null answer as "" too.
  EXPECT_EQ(Text(paths, kinds::pathmap::GetActualPath, {_variant_t("$NONE")}), "");
}

TEST(RtModeller, ObjectsLackTheInterfacesTheFileSaysTheyLack) {
  StartedTool tool;
  tool.Open(kFaults);
  struct Case {
    const char* uid;
    IID iid;
    HRESULT expected;
  } cases[] = {
      {"C-0901", kinds::kModelElementIid, S_OK},
      {"C-0901", kinds::kDiagramIid, E_NOINTERFACE},
      {"D-0901", kinds::kDiagramIid, E_NOINTERFACE},
      {"C-0901", IDispatch::iid, S_OK},
  };
  // An object can be found and used through IDispatch and still refuse an interface, so each case
  // asks for exactly one.
  for (const Case& c : cases) {
    IDispatchPtr object = tool.Find(c.uid);
    ASSERT_TRUE(object) << c.uid;
    IUnknown* answered = nullptr;
    EXPECT_EQ(object->QueryInterface(c.iid, reinterpret_cast<void**>(&answered)), c.expected) << c.uid;
    // A successful QueryInterface hands over a reference, and this raw pointer does not release it
    // by itself.
    if (answered != nullptr) answered->Release();
  }
  // This object has an empty unique id, which Find cannot look up, so it is taken by its position
  // in the list of classes.
  IDispatchPtr bare = Object(Object(tool.Find("M-0900"), kinds::model::GetAllClasses), kinds::collection::GetAt,
                             {_variant_t(short{4}, VT_I2)});
  IUnknown* answered = nullptr;
  EXPECT_EQ(bare->QueryInterface(kinds::kModelElementIid, reinterpret_cast<void**>(&answered)), E_NOINTERFACE);
}

TEST(RtModeller, CallsThatActOnTheToolGoToTheCallLog) {
  const std::string log = vorm::testing::NewFolder("calls") + "/calls.log";
  // Set before StartedTool is constructed, so the variable is in place when the tool starts and
  // for its first logged call.
  setenv("ZELTRT_CALL_LOG", log.c_str(), 1);
  {
    // The inner block ends the tool before the log is read: its destructor calls Exit, which
    // writes the last expected line.
    StartedTool tool;
    tool.Open(kPlant);
    IDispatchPtr diagram = tool.Find("D-0001");
    ASSERT_TRUE(diagram);
    // Read before the put, so that the true value read later can only come from the put.
    EXPECT_FALSE(Call(diagram, kinds::diagram::Visible).value.boolVal);
    EXPECT_EQ(vorm::rtmodeller::testing::Put(tool.application(), kinds::application::Visible, _variant_t(true)), S_OK);
    EXPECT_EQ(vorm::rtmodeller::testing::Put(diagram, kinds::diagram::Visible, _variant_t(true)), S_OK);
    EXPECT_TRUE(Call(diagram, kinds::diagram::Visible).value.boolVal) << "a put value is kept";
    EXPECT_TRUE(Call(tool.application(), kinds::application::Visible).value.boolVal);
    Call(tool.Find("C-0001"), kinds::modelelement::OpenSpecification);
    Text(diagram, kinds::element::Name);  // a read acts on nothing
  }
  // Later tests run in the same process and would otherwise find the variable still set.
  unsetenv("ZELTRT_CALL_LOG");
  // Only the open, the two puts, OpenSpecification and Exit appear, in the order they were made.
  // The lookups by Find and the property reads leave no line. Objects are logged as main and pump,
  // not by their unique ids.
  EXPECT_EQ(vorm::testing::ReadFile(log), "application OpenModel(\"" + kPlant + "\")\n"
                                          "application Visible = True\n"
                                          "main Visible = True\n"
                                          "pump OpenSpecification()\n"
                                          "application Exit()\n");
}

}  // namespace
