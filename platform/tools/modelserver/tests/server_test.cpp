// The model server as the model-server adapter meets it: created by ProgID
// or found through the running tool, opening the example model and answering
// every kind of member reading by vtable slot from the fixture, with the
// failures a fixture asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/comdef.h"
#include "platform/com/errorinfo.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_servers.h"
#include "platform/tools/modelserver/client_interfaces.h"

namespace {

// The build defines VORM_MODELSERVER_EXAMPLES as a string literal, so the path is joined at
// compile time. Tests compare it with the path the document reports, so the server has to give
// back the very text it was opened with.
const std::string kShop = VORM_MODELSERVER_EXAMPLES "/shop.json";

// Takes ownership of the BSTR: the false makes the _bstr_t adopt it without a copy, and its
// destructor frees it on return. The caller must not free or read the text again, which is why one
// BSTR variable can serve several readings in a row. A null BSTR and an empty one both come back
// as "", so this helper cannot tell them apart.
std::string Text(BSTR text) {
  _bstr_t copy(text, false);
  const char* narrow = copy;
  return narrow != nullptr ? narrow : "";
}

template <class I>
_com_ptr_t<I> As(IUnknown* object) {
  _com_ptr_t<I> result;
  if (object != nullptr) object->QueryInterface(uuidof<I>(), reinterpret_cast<void**>(&result));
  return result;
}

class ModelServerTest : public ::testing::Test {
 protected:
  // COM has to be initialised and the server registered before the ProgID can create anything. The
  // class object is needed only to hand out the server and is released when SetUp ends; the server
  // itself stays in the member. A failed ASSERT here keeps the test body from running, but
  // TearDown still runs.
  void SetUp() override {
    CoInitialize(nullptr);
    ASSERT_TRUE(vorm::testing::RegisterBuildServer("libJYLModelServer.so"));
    IJYLServerClassPtr serverClass;
    ASSERT_EQ(serverClass.CreateInstance(ModelServer::kJYLServerProgId), S_OK);
    IJYLModelServer* raw = nullptr;
    ASSERT_EQ(serverClass->get_Server(&raw), S_OK);
    // Attach takes over the reference get_Server returned without adding another, so the one
    // release in TearDown balances it.
    server.Attach(raw);
  }
  // The server is released by hand because the member's own destructor runs only after TearDown,
  // when COM would already be uninitialised. Pointers local to a test body are gone by then, since
  // the body has returned.
  void TearDown() override {
    server = nullptr;
    CoUninitialize();
  }

  // Uses EXPECT because a failing ASSERT returns without a value, which a function with a result
  // does not allow. After a failure the test goes on with an empty pointer. The false hands the
  // returned reference to the smart pointer without a further AddRef; the other helpers do the
  // same.
  IJYLModelDocumentPtr Open(const std::string& path) {
    IJYLModelDocument* document = nullptr;
    EXPECT_EQ(server->raw_OpenModel(_bstr_t(path.c_str()), &document), S_OK);
    return IJYLModelDocumentPtr(document, false);
  }
  IDispatchPtr Find(const IJYLModelDocumentPtr& document, const std::string& guid) {
    IDispatch* element = nullptr;
    EXPECT_EQ(document->raw_FindByGuid(_bstr_t(guid.c_str()), &element), S_OK) << guid;
    return IDispatchPtr(element, false);
  }
  // The element with fixture id `id` (the example gives only its model a
  // GUID of its own; the others are "{<id>}").
  IDispatchPtr Element(const std::string& id) {
    // Each call opens the example again and lets go of the document on return, so the element has
    // to stay usable without the caller holding its document. The ids map simply: "Order" is
    // looked up as "{Order}", while "shop" is reached as the root.
    IJYLModelDocumentPtr document = Open(kShop);
    if (id != "shop") return Find(document, "{" + id + "}");
    IDispatch* root = nullptr;
    EXPECT_EQ(document->get_RootElement(&root), S_OK);
    return IDispatchPtr(root, false);
  }
  std::string Name(IUnknown* element) {
    BSTR name = nullptr;
    EXPECT_EQ(As<IUMLNamedModelElement>(element)->get_Name(&name), S_OK);
    return Text(name);
  }
  // Reads the names in collection order. Items are numbered from 1, so the loop runs up to and
  // including the count. The collection is only borrowed: callers pass a temporary smart pointer,
  // which lives until the end of their statement and then releases it.
  std::vector<std::string> Names(IJYLElementCollection* elements) {
    std::vector<std::string> names;
    long count = 0;
    EXPECT_EQ(elements->get_Count(&count), S_OK);
    for (long i = 1; i <= count; ++i) {
      IDispatch* item = nullptr;
      EXPECT_EQ(elements->get_Item(i, &item), S_OK);
      names.push_back(Name(IDispatchPtr(item, false)));
    }
    return names;
  }
  // Opens a model file: "" when it opens, else the error information's
  // description ("(no error information)" when there is none).
  std::string OpenFailure(const std::string& path) {
    IJYLModelDocument* document = nullptr;
    const HRESULT opened = server->raw_OpenModel(_bstr_t(path.c_str()), &document);
    if (document != nullptr) document->Release();
    if (opened == S_OK) return "";
    EXPECT_EQ(opened, E_FAIL);
    IErrorInfo* info = nullptr;
    // GetErrorInfo hands over the thread's current error object and clears it, so it has to be
    // asked right after the failing call; another COM call in between could replace the error. It
    // returns S_FALSE when there is none, which is why the test is against S_OK and not for
    // failure.
    if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return "(no error information)";
    BSTR description = nullptr;
    info->GetDescription(&description);
    info->Release();
    return Text(description);
  }
  std::string WriteModel(const std::string& json) {
    return vorm::testing::WriteFile(vorm::testing::NewFolder("model") + "/model.json", json);
  }

  IJYLModelServerPtr server;
};

TEST_F(ModelServerTest, ASessionHoldsOneNamedActionAtATime) {
  IJYLSession* raw = nullptr;
  ASSERT_EQ(server->raw_OpenSession(_bstr_t("QYX Client"), _bstr_t("QYX Client"), _bstr_t(""), 0, &raw), S_OK);
  IJYLSessionPtr session(raw, false);
  EXPECT_EQ(session->raw_EndAction(), E_UNEXPECTED) << "no action is open";
  EXPECT_EQ(session->raw_BeginAction(1, _bstr_t("QYX Data Access"), 0), S_OK);
  // The refused call must leave the open action as it was. One EndAction afterwards succeeds and
  // the next BeginAction is accepted; had the refusal been counted as a nested action, the model
  // would still be locked at that point.
  EXPECT_EQ(session->raw_BeginAction(1, _bstr_t("QYX Action"), 0), E_FAIL) << "the model is locked";
  EXPECT_EQ(session->raw_EndAction(), S_OK);
  EXPECT_EQ(session->raw_BeginAction(1, _bstr_t("QYX Action"), 0), S_OK);
  EXPECT_EQ(session->raw_EndAction(), S_OK);
}

TEST_F(ModelServerTest, TheModelDocumentGivesItsPathRootAndElementsByGuid) {
  IJYLModelDocumentPtr document = Open(kShop);
  BSTR path = nullptr;
  ASSERT_EQ(document->get_Path(&path), S_OK);
  EXPECT_EQ(Text(path), kShop);
  IDispatch* root = nullptr;
  ASSERT_EQ(document->get_RootElement(&root), S_OK);
  IDispatchPtr model(root, false);
  ASSERT_NE(As<IUMLModel>(model), nullptr);
  EXPECT_EQ(Name(model), "Shop");
  VARIANT_BOOL loaded = VARIANT_FALSE;
  EXPECT_EQ(document->get_IsLoaded(&loaded), S_OK);
  EXPECT_EQ(loaded, VARIANT_TRUE);

  // One element keeps one identity while it is held, however it is reached.
  IDispatchPtr again = Find(Open(kShop), "{6D1A0E52-0B7C-4B1E-9C2A-5E3F8A9D0001}");
  // COM defines identity only for IUnknown: two pointers are the same object when QueryInterface
  // for IUnknown gives the same address. Pointers to other interfaces of one object may differ, so
  // both sides are converted before they are compared. The second check starts from two different
  // interfaces to show that the route makes no difference.
  EXPECT_EQ(As<IUnknown>(model), As<IUnknown>(again));
  EXPECT_EQ(As<IUnknown>(As<IUMLModel>(model)), As<IUnknown>(As<IJYLModelObject>(again)));

  IDispatch* none = nullptr;
  EXPECT_EQ(document->raw_FindByGuid(_bstr_t("{nothing}"), &none), E_FAIL);
}

TEST_F(ModelServerTest, AnElementAnswersTheInterfacesOfItsKindAndTheirBases) {
  struct Case {
    std::string id;
    IID iid;
    bool answers;
  };
  // The table pairs each kind with its own interface, its bases and some near misses. Order is a
  // class, so it answers classifier and named element but not package or interface; count holds an
  // integer, so it refuses the real value. The search interface belongs to the model and to
  // fulfilmentGraph but not to Order.
  const Case cases[] = {
      {"Order", IUMLClass::iid, true},           {"Order", IUMLClassifier::iid, true},
      {"Order", IUMLNamedModelElement::iid, true}, {"Order", IUMLExtensibleElement::iid, true},
      {"Order", IUMLElement::iid, true},         {"Order", IUMLPackage::iid, false},
      {"Order", IUMLInterface::iid, false},      {"check", IUMLActivity::iid, true},
      {"check", IUMLStateVertex::iid, true},     {"open", IUMLActivity::iid, false},
      {"vSales", IUMLPositionalGeneralView::iid, true}, {"vLines", IUMLConnectorView::iid, true},
      {"count", IUMLIntegerValue::iid, true},    {"count", IUMLSimpleValue::iid, true},
      {"count", IUMLRealValue::iid, false},      {"shop", IUMLModel::iid, true},
      {"shop", IJYLElementSearch::iid, true},    {"Order", IJYLElementSearch::iid, false},
      {"fulfilmentGraph", IJYLElementSearch::iid, true},
  };
  for (const Case& c : cases) {
    IDispatchPtr element = Element(c.id);
    ASSERT_NE(element, nullptr) << c.id;
    IUnknown* answer = nullptr;
    const HRESULT hr = element->QueryInterface(c.iid, reinterpret_cast<void**>(&answer));
    EXPECT_EQ(SUCCEEDED(hr), c.answers) << c.id;
    // A refusal has to be exactly E_NOINTERFACE. The check before it would accept any failure
    // code, and this one alone would let a wrongly failing query pass for an interface that should
    // be answered.
    EXPECT_EQ(hr == E_NOINTERFACE, !c.answers) << c.id;
    if (answer != nullptr) answer->Release();
  }
}

TEST_F(ModelServerTest, EachKindOfReadingAnswersTheFixtureValue) {
  IDispatchPtr order = Element("Order");
  BSTR text = nullptr;
  ASSERT_EQ(As<IUMLNamedModelElement>(order)->get_FullyQualifiedName(&text), S_OK);
  EXPECT_EQ(Text(text), "Shop::Orders::Order");
  ASSERT_EQ(As<IUMLNamedModelElement>(order)->get_AliasName(&text), S_OK);
  EXPECT_EQ(Text(text), "") << "an absent text reads empty";
  // The variables start at values the fixture does not hold (true here, -1 for the number below),
  // so a getter that returns S_OK without writing its result fails the comparison.
  VARIANT_BOOL flag = VARIANT_TRUE;
  ASSERT_EQ(As<IUMLClassifier>(order)->get_IsAbstract(&flag), S_OK);
  EXPECT_EQ(flag, VARIANT_FALSE);
  long number = -1;
  ASSERT_EQ(As<IUMLAttribute>(Element("orderNumber"))->get_Visibility(&number), S_OK);
  EXPECT_EQ(number, 2);
  double real = 0;
  ASSERT_EQ(As<IUMLRealValue>(Element("weight"))->get_Value(&real), S_OK);
  EXPECT_DOUBLE_EQ(real, 2.5);

  IJYLElementCollection* elements = nullptr;
  ASSERT_EQ(As<IUMLClassifier>(order)->get_Attributes(&elements), S_OK);
  EXPECT_EQ(Names(IJYLElementCollectionPtr(elements, false)), (std::vector<std::string>{"number", "date"}));
  // The argument picks the scope: 3 finds the operation total, while 4 has no entry in the fixture
  // and gives an empty collection with S_OK. The raw pointer is reused from reading to reading
  // because each result is handed to a temporary that releases it at the end of its statement.
  ASSERT_EQ(As<IUMLClassifier>(order)->raw_ScopedOperations(3, &elements), S_OK);
  EXPECT_EQ(Names(IJYLElementCollectionPtr(elements, false)), (std::vector<std::string>{"total"}));
  ASSERT_EQ(As<IUMLClassifier>(order)->raw_ScopedOperations(4, &elements), S_OK);
  EXPECT_TRUE(Names(IJYLElementCollectionPtr(elements, false)).empty()) << "a scope the fixture leaves out is empty";
  ASSERT_EQ(As<IUMLClassifier>(order)->get_Generalizations(&elements), S_OK);
  EXPECT_TRUE(Names(IJYLElementCollectionPtr(elements, false)).empty()) << "an absent list is empty";

  IDispatch* element = nullptr;
  ASSERT_EQ(As<IUMLStateMachine>(Element("orderLife"))->get_Top(&element), S_OK);
  EXPECT_EQ(Name(IDispatchPtr(element, false)), "top");
  ASSERT_EQ(As<IUMLElement>(order)->get_Container(&element), S_OK);
  EXPECT_EQ(Name(IDispatchPtr(element, false)), "Orders") << "the container comes from the element's place";
  ASSERT_EQ(As<IUMLElement>(order)->get_Model(&element), S_OK);
  EXPECT_EQ(Name(IDispatchPtr(element, false)), "Shop");
  ASSERT_EQ(As<IUMLElement>(Element("shop"))->get_Container(&element), S_OK);
  // The variable still holds the address of the Model released two lines up, so it is null here
  // only if the server wrote the null itself. A getter that returned S_OK and left the output
  // alone would fail.
  EXPECT_EQ(element, nullptr) << "the model has no container";
}

TEST_F(ModelServerTest, ReferencesResolveByStateOrFail) {
  // The fixture sets up one reference of each sort. MainDiagram is a bare id, Context names its
  // element with state 1, From is marked broken and carries a text, and To has a state but no
  // element. The null list and the list with an unknown id, "ghost", do not stop the file from
  // opening; they matter only when they are read.
  const std::string path = WriteModel(R"({"model": "m", "elements": [
    {"id": "m", "kind": "Model", "values": {"Name": "M"}},
    {"id": "c", "kind": "Class", "container": "m", "values": {"Name": "C",
      "MainDiagram": "d",
      "Dependencies": null,
      "TaggedValues": ["d", "ghost"]}},
    {"id": "d", "kind": "Diagram", "container": "m", "values": {"Name": "D",
      "Context": {"element": "c", "state": 1},
      "Children": []}},
    {"id": "t", "kind": "Transition", "container": "m", "values": {
      "From": {"element": "gone", "broken": true, "text": "Gone::State"},
      "To": {"state": 5}}}]})");
  IJYLModelDocumentPtr document = Open(path);
  IDispatchPtr c = Find(document, "{c}");

  IJYLReference* raw = nullptr;
  ASSERT_EQ(As<IUMLNamedModelElement>(c)->get_MainDiagram(&raw), S_OK);
  IJYLReferencePtr reference(raw, false);
  long state = 0;
  EXPECT_EQ(reference->get_State(&state), S_OK);
  EXPECT_EQ(state, kReferenceResolvable);
  IJYLModelDocument* holder = nullptr;
  ASSERT_EQ(reference->get_ModelDocument(&holder), S_OK);
  // The unnamed pointer adopts the reference and drops it at the end of the statement, so this
  // line is a release. The same form is used below for an element whose name is not of interest.
  IJYLModelDocumentPtr(holder, false);
  IDispatch* element = nullptr;
  ASSERT_EQ(reference->get_Element(&element), S_OK);
  EXPECT_EQ(Name(IDispatchPtr(element, false)), "D");

  ASSERT_EQ(As<IUMLDiagram>(Find(document, "{d}"))->get_Context(&raw), S_OK);
  // Attach releases the reference held so far and adopts the new one, so one smart pointer can
  // walk through all the references of this test without leaking any.
  reference.Attach(raw);
  EXPECT_EQ(reference->get_State(&state), S_OK);
  EXPECT_EQ(state, kReferenceIsElement);
  EXPECT_EQ(As<IUnknown>(As<IJYLModelObject>(reference)), As<IUnknown>(c)) << "the reference is the element itself";

  IDispatchPtr t = Find(document, "{t}");
  ASSERT_EQ(As<IUMLTransition>(t)->get_From(&raw), S_OK);
  reference.Attach(raw);
  // A broken reference and one without an element are told apart by the result code: this one
  // fails with E_FAIL but still gives its text, while the To reference below succeeds with a null
  // element. Callers therefore have to check both the code and the pointer.
  EXPECT_EQ(reference->get_Element(&element), E_FAIL) << "a broken reference fails";
  BSTR text = nullptr;
  EXPECT_EQ(reference->get_Text(&text), S_OK);
  EXPECT_EQ(Text(text), "Gone::State");
  ASSERT_EQ(As<IUMLTransition>(t)->get_To(&raw), S_OK);
  reference.Attach(raw);
  EXPECT_EQ(reference->get_Element(&element), S_OK);
  EXPECT_EQ(element, nullptr) << "a dangling reference has no element";

  IJYLElementCollection* elements = nullptr;
  ASSERT_EQ(As<IUMLNamedModelElement>(c)->get_Dependencies(&elements), S_OK);
  // An explicit null in the fixture is not the same as a missing key: here the getter succeeds
  // with a null pointer, whereas the Generalizations that Order leaves out come back as an empty
  // collection. Code that reads lists must allow for both.
  EXPECT_EQ(elements, nullptr) << "the fixture's null is a null collection";
  ASSERT_EQ(As<IUMLExtensibleElement>(c)->get_TaggedValues(&elements), S_OK);
  IJYLElementCollectionPtr tagged(elements, false);
  // The list ["d", "ghost"] has two places, so 1 and 2 are valid indexes even though "ghost" names
  // no element. Item 1 resolves, item 2 fails with E_FAIL when it is looked up, and 0 and 3 lie
  // outside the range and give E_INVALIDARG.
  EXPECT_EQ(tagged->get_Item(1, &element), S_OK);
  IDispatchPtr(element, false);
  EXPECT_EQ(tagged->get_Item(2, &element), E_FAIL) << "an id the model lacks";
  EXPECT_EQ(tagged->get_Item(3, &element), E_INVALIDARG);
  EXPECT_EQ(tagged->get_Item(0, &element), E_INVALIDARG);
}

TEST_F(ModelServerTest, TheCommonElementInterfaceGivesGuidKindParentAndChildren) {
  IJYLModelObjectPtr order = As<IJYLModelObject>(Element("Order"));
  BSTR text = nullptr;
  ASSERT_EQ(order->get_Guid(&text), S_OK);
  EXPECT_EQ(Text(text), "{Order}");
  IJYLKind* kind = nullptr;
  ASSERT_EQ(order->get_Kind(&kind), S_OK);
  ASSERT_EQ(IJYLKindPtr(kind, false)->get_Name(&text), S_OK);
  EXPECT_EQ(Text(text), "Class");
  IJYLModelObject* parent = nullptr;
  ASSERT_EQ(order->get_Parent(&parent), S_OK);
  EXPECT_EQ(Name(IJYLModelObjectPtr(parent, false)), "Orders");
  IJYLElementCollection* children = nullptr;
  // Contained elements of different kinds come in one list. For the same Order, get_Attributes
  // gives only number and date; here the operation total and the lifecycle follow them.
  ASSERT_EQ(order->get_ContainedElements(&children), S_OK);
  EXPECT_EQ(Names(IJYLElementCollectionPtr(children, false)),
            (std::vector<std::string>{"number", "date", "total", "Order lifecycle"}));
  VARIANT_BOOL canUnload = VARIANT_TRUE;
  EXPECT_EQ(order->get_CanUnload(&canUnload), S_OK);
  EXPECT_EQ(canUnload, VARIANT_FALSE);
  IJYLUnit* unit = nullptr;
  ASSERT_EQ(order->get_Unit(&unit), S_OK);
  EXPECT_EQ(IJYLUnitPtr(unit, false)->raw_CloseEx(3), S_OK);
}

TEST_F(ModelServerTest, SearchesFindByQualifiedNameAndAnswerTheFixturesFindings) {
  // The search interface is asked of the document itself here, and of the model element further
  // down; both answer it.
  IJYLElementSearchPtr search = As<IJYLElementSearch>(Open(kShop));
  ASSERT_NE(search, nullptr);
  IJYLElementCollection* found = nullptr;
  ASSERT_EQ(search->raw_FindElements(_bstr_t("Shop::Orders::OrderLine"), -1, 105, &found), S_OK);
  EXPECT_EQ(Names(IJYLElementCollectionPtr(found, false)), (std::vector<std::string>{"OrderLine"}));
  // The name has to be the whole qualified path: "OrderLine" alone matches nothing, although
  // "Shop::Orders::OrderLine" was found just before. Finding nothing is S_OK with an empty
  // collection, not a failure.
  ASSERT_EQ(search->raw_FindElements(_bstr_t("OrderLine"), -1, 105, &found), S_OK);
  EXPECT_TRUE(Names(IJYLElementCollectionPtr(found, false)).empty());

  const std::string path = WriteModel(R"({"model": "m", "elements": [
    {"id": "m", "kind": "Model", "values": {"Name": "M"}},
    {"id": "c", "kind": "Class", "container": "m", "values": {"Name": "C", "SearchResult": ["r", "m"]}},
    {"id": "r", "kind": "ElementResidence", "container": "m", "values": {"Name": "R"}}]})");
  IDispatchPtr model = Find(Open(path), "{m}");
  search = As<IJYLElementSearch>(model);
  IJYLSearchCriteria* raw = nullptr;
  ASSERT_EQ(search->raw_NewCriteria(5, -1, &raw), S_OK);
  IJYLSearchCriteriaPtr criteria(raw, false);
  EXPECT_EQ(criteria->raw_Restrict(324), S_OK);
  EXPECT_EQ(criteria->raw_RestrictFurther(58, 0, 0), S_OK);
  // The answer is the SearchResult list of the element given as the scope, in the fixture's order,
  // and not something worked out from the criteria. That shows in the result: R lies beside C in
  // the model and M contains it, yet both are returned for a search starting at C.
  ASSERT_EQ(search->raw_Search(As<IJYLModelObject>(Find(Open(path), "{c}")), criteria, &found), S_OK);
  EXPECT_EQ(Names(IJYLElementCollectionPtr(found, false)), (std::vector<std::string>{"R", "M"}));
}

TEST_F(ModelServerTest, FailuresNamedByTheFixtureAnswerTheirCodeWithErrorInformation) {
  // The failure is tied to one member of one element: "m" can still be found by GUID, and only
  // reading its Name fails. The three integer values hold a text, a real far beyond any integer,
  // and 2^64 - 1, which is too large even where long has 64 bits.
  const std::string path = WriteModel(R"({"model": "m", "loaded": false, "elements": [
    {"id": "m", "kind": "Model", "values": {"Name": "M"}, "failures": {"Name": "0x80070005"}},
    {"id": "v", "kind": "IntegerValue", "container": "m", "values": {"Value": "seven"}},
    {"id": "w", "kind": "IntegerValue", "container": "m", "values": {"Value": 1e300}},
    {"id": "x", "kind": "IntegerValue", "container": "m", "values": {"Value": 18446744073709551615}}]})");
  IJYLModelDocumentPtr document = Open(path);
  VARIANT_BOOL loaded = VARIANT_TRUE;
  ASSERT_EQ(document->get_IsLoaded(&loaded), S_OK);
  EXPECT_EQ(loaded, VARIANT_FALSE);
  EXPECT_EQ(document->raw_Load(), S_OK);
  ASSERT_EQ(document->get_IsLoaded(&loaded), S_OK);
  EXPECT_EQ(loaded, VARIANT_TRUE);

  BSTR text = nullptr;
  EXPECT_EQ(As<IUMLNamedModelElement>(Find(document, "{m}"))->get_Name(&text), static_cast<HRESULT>(0x80070005));
  IErrorInfo* info = nullptr;
  // The error object is fetched before any other call to the server, since it belongs to the last
  // failure on this thread and fetching it also clears it. Its text names the member and the
  // fixture id of the element, Name and m.
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  ASSERT_NE(info, nullptr);
  BSTR description = nullptr;
  info->GetDescription(&description);
  EXPECT_EQ(Text(description), "The model server cannot read Name of m");
  GUID where{};
  info->GetGUID(&where);
  EXPECT_EQ(where, IUMLNamedModelElement::iid) << "the error names the interface whose member failed";
  info->Release();

  // A value of another kind, or a number no long holds, is refused.
  const struct {
    const char* guid;
    HRESULT hr;
  } numbers[] = {{"{v}", DISP_E_TYPEMISMATCH}, {"{w}", DISP_E_OVERFLOW}, {"{x}", DISP_E_OVERFLOW}};
  for (const auto& n : numbers) {
    long number = 0;
    EXPECT_EQ(As<IUMLIntegerValue>(Find(document, n.guid))->get_Value(&number), n.hr) << n.guid;
  }
}

// A model whose element c0 is `elements` containers deep, each element
// contained by the next; the last contained by the model or by `top`.
std::string ContainerChain(int elements, const std::string& top = "m") {
  std::string text = R"({"model": "m", "elements": [{"id": "m", "kind": "Model"})";
  // Element i is placed in element i + 1, and the last in top. With three elements, c0 lies in c1,
  // c1 in c2 and c2 in m, so c0 has three containers. Passing "c0" as top closes the chain into a
  // ring that never reaches the model.
  for (int i = 0; i < elements; ++i)
    text += R"(, {"id": "c)" + std::to_string(i) + R"(", "kind": "Package", "container": ")" +
            (i + 1 < elements ? "c" + std::to_string(i + 1) : top) + "\"}";
  return text + "]}";
}

// A connector's bend-point count is a 16-bit number: the server writes
// exactly a short, and refuses a count a short cannot hold.
TEST_F(ModelServerTest, ABendPointCountIsAShort) {
  // The largest short is 32767, so 70000 has to be refused; cut to 16 bits it would read as 4464
  // and look like a valid count.
  const std::string path = WriteModel(R"({"model": "m", "elements": [
    {"id": "m", "kind": "Model", "values": {"Name": "M"}},
    {"id": "c", "kind": "ConnectorView", "container": "m", "values": {"BendpointCount": 3}},
    {"id": "d", "kind": "ConnectorView", "container": "m", "values": {"BendpointCount": 70000}}]})");
  IJYLModelDocumentPtr document = Open(path);
  // The second field sits directly behind the count. A server that wrote a 32-bit number would
  // spill into it, and on a little-endian machine the upper half of 3 would turn the marker into
  // 0. The marker is not zero so that such a write shows.
  struct {
    short count = 0;
    short after = 0x5A5A;  // untouched by a reading of the count
  } read;
  ASSERT_EQ(As<IUMLConnectorView>(Find(document, "{c}"))->get_BendpointCount(&read.count), S_OK);
  EXPECT_EQ(read.count, 3);
  EXPECT_EQ(read.after, 0x5A5A);
  EXPECT_EQ(As<IUMLConnectorView>(Find(document, "{d}"))->get_BendpointCount(&read.count), DISP_E_OVERFLOW);
}

TEST_F(ModelServerTest, AModelFileThatCannotBeReadFailsToOpenNamingTheFile) {
  // The four levels around the value (file object, elements array, element, values) count too, so
  // bracket k opens level 4 + k. The 253rd bracket is the first at level 257. The text before the
  // brackets is 83 characters long, which puts that bracket at column 83 + 253 = 336, as the
  // expected message says.
  const std::string nestedDeep = std::string(200000, '[') + std::string(200000, ']');
  // In a chain of n elements, c(i) has n - i containers, the model included. With 256 elements c0
  // has exactly 256, so the file opens. With 20000, c19744 has 256 and c19743 has 257, which makes
  // c19743 the element nearest the model that breaks the limit and the one the message names.
  const struct {
    std::string json;
    // A part of the expected error description, or empty when the file has to open. The columns in
    // it count from 1 and point at the start of the offending token: the first digit of 1E400, the
    // opening quote of the second "name" key, and the opening quote of the text with the zero
    // character.
    std::string says;
  } cases[] = {
      {"not json", "it is not JSON: parse error at line 1, column 2"},
      {R"({"elements": []})", "\"model\" names no element"},
      {R"({"model": "m", "elements": [{"id": "m"}]})", "element m has no kind"},
      {R"({"model": "m", "elements": [{"id": "m", "kind": "Model"}, {"id": "m", "kind": "Class"}]})",
       "the id m is used twice"},
      {R"({"model": "m", "elements": [{"id": "m", "kind": "Model", "container": "x"}]})", "container x"},
      {R"({"model": "m", "elements": [{"id": "m", "kind": "Model", "container": "c"},
          {"id": "c", "kind": "Class", "container": "m"}]})", "contains itself"},
      // Nesting and containment deeper than any walk over them should go,
      // refused at once.
      {R"({"model": "m", "elements": [{"id": "m", "kind": "Model", "values": {"Description": )" + nestedDeep + "}}]}",
       "it nests its arrays and objects more than 256 levels deep, at line 1, column 336"},
      {ContainerChain(256), ""},
      {ContainerChain(20000), "element c19743 lies more than 256 containers deep"},
      {ContainerChain(20000, "c0"), "element c0 contains itself"},
      {R"({"model": "m", "elements": [{"id": "m", "kind": "Model", "failures": {"Name": "0x1"}}]})",
       "not a failure code"},
      // A number no number holds: what and where, not "not JSON".
      {"{\"model\": \"m\", \"elements\": [\n  {\"id\": \"m\", \"kind\": \"Model\", \"values\": {\"Size\": 1E400}}]}",
       "the number 1E400 at line 2, column 51 is beyond the range of numbers"},
      // A key given twice, of which the last would win without a word, and
      // a zero character, which would cut the name it stands in.
      {"{\"model\": \"m\", \"elements\": [\n  {\"id\": \"m\", \"kind\": \"Model\", \"name\": \"Sh\", \"name\": \"Secret\"}]}",
       "it gives the key \"name\" twice in one object, at line 2, column 46"},
      {"{\"model\": \"m\", \"elements\": [\n  {\"id\": \"m\", \"kind\": \"Model\", \"name\": \"Sh\\u0000Orders\"}]}",
       "it holds a zero character (\\u0000) in a text, at line 2, column 40"},
  };
  for (const auto& c : cases) {
    const std::string path = WriteModel(c.json);
    const std::string said = OpenFailure(path);
    if (c.says.empty()) {
      EXPECT_EQ(said, "") << "refused at the limit";
      continue;
    }
    // The JSON is cut to 200 characters because some cases are hundreds of thousands of characters
    // long and would swamp the test log. The ASSERT stops here since the two searches below mean
    // nothing on an empty message.
    ASSERT_FALSE(said.empty()) << c.json.substr(0, 200);
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
  IJYLModelDocument* document = nullptr;
  EXPECT_EQ(server->raw_OpenModel(_bstr_t("/nowhere/model.json"), &document), E_FAIL);
}

// A model file may leave out what the containment decides (qualified names,
// the member lists of packages and classifiers): the server works it out.
TEST_F(ModelServerTest, QualifiedNamesAndMemberListsFollowTheContainment) {
  // No element stores a qualified name or a member list, so everything read below has to come from
  // the container links. The note in p is there to be left out: it is neither a package nor a
  // classifier, while the use case counts as a classifier beside the class.
  const std::string path = WriteModel(R"({"model": "m", "elements": [
      {"id": "m", "kind": "Model", "values": {"Name": "M"}},
      {"id": "p", "kind": "Package", "container": "m", "values": {"Name": "P"}},
      {"id": "c", "kind": "Class", "container": "p", "values": {"Name": "C"}},
      {"id": "u", "kind": "UseCase", "container": "p", "values": {"Name": "U"}},
      {"id": "a", "kind": "Attribute", "container": "c", "values": {"Name": "a"}},
      {"id": "o", "kind": "Operation", "container": "c", "values": {"Name": "o"}},
      {"id": "q", "kind": "Package", "container": "p", "values": {"Name": "Q"}},
      {"id": "n", "kind": "Note", "container": "p"}]})");
  IJYLModelDocumentPtr document = Open(path);
  const struct {
    std::string id;
    std::string qualified;
  } names[] = {{"m", "M"}, {"p", "M::P"}, {"c", "M::P::C"}, {"a", "M::P::C::a"}, {"o", "M::P::C::o"}};
  for (const auto& n : names) {
    BSTR text = nullptr;
    ASSERT_EQ(As<IUMLNamedModelElement>(Find(document, "{" + n.id + "}"))->get_FullyQualifiedName(&text), S_OK);
    EXPECT_EQ(Text(text), n.qualified) << n.id;
  }
  // Reads one list getter from one element. The getter comes as a plain function pointer, which
  // the lambdas below convert to because they capture nothing. A null collection is turned into an
  // empty list, so these checks do not tell the two apart.
  const auto listed = [&](HRESULT (*read)(IUnknown*, IJYLElementCollection**), const std::string& id) {
    IJYLElementCollection* raw = nullptr;
    EXPECT_EQ(read(Find(document, "{" + id + "}"), &raw), S_OK) << id;
    return raw != nullptr ? Names(IJYLElementCollectionPtr(raw, false)) : std::vector<std::string>{};
  };
  using List = std::vector<std::string>;
  EXPECT_EQ(listed([](IUnknown* e, IJYLElementCollection** out) { return As<IUMLPackage>(e)->get_Packages(out); }, "p"),
            (List{"Q"}));
  EXPECT_EQ(listed([](IUnknown* e, IJYLElementCollection** out) { return As<IUMLPackage>(e)->get_Classifiers(out); }, "p"),
            (List{"C", "U"}));
  // Only direct members are listed: Q is a package too, but it lies in P, so the model's list
  // holds P alone.
  EXPECT_EQ(listed([](IUnknown* e, IJYLElementCollection** out) { return As<IUMLPackage>(e)->get_Packages(out); }, "m"),
            (List{"P"}));
  EXPECT_EQ(listed([](IUnknown* e, IJYLElementCollection** out) { return As<IUMLClassifier>(e)->get_Attributes(out); }, "c"),
            (List{"a"}));
  EXPECT_EQ(listed([](IUnknown* e, IJYLElementCollection** out) { return As<IUMLClassifier>(e)->get_Operations(out); }, "c"),
            (List{"o"}));

  // A search by qualified name finds the element by the derived name.
  IJYLElementSearchPtr search = As<IJYLElementSearch>(Find(document, "{m}"));
  ASSERT_NE(search, nullptr);
  IJYLElementCollection* found = nullptr;
  ASSERT_EQ(search->raw_FindElements(_bstr_t("M::P::C::o"), -1, 105, &found), S_OK);
  EXPECT_EQ(Names(IJYLElementCollectionPtr(found, false)), (List{"o"}));
}

// A file whose stored values say otherwise than its containment is refused,
// naming the element; stored values that agree (in any order) are kept.
TEST_F(ModelServerTest, AModelWhoseStoredValuesContradictItsContainmentIsRefused) {
  // Both arguments are spliced in right after the Name value, so each must be empty or begin with
  // a comma. For example, the package text , "Classifiers": ["c"] makes p store a list with c
  // alone, although p contains both c and d. Class c contains the attribute a and no operation.
  const auto model = [](const std::string& package, const std::string& klass) {
    return R"({"model": "m", "elements": [{"id": "m", "kind": "Model", "values": {"Name": "M"}},
        {"id": "p", "kind": "Package", "container": "m", "values": {"Name": "P")" + package + R"(}},
        {"id": "c", "kind": "Class", "container": "p", "values": {"Name": "C")" + klass + R"(}},
        {"id": "d", "kind": "Class", "container": "p", "values": {"Name": "D"}},
        {"id": "a", "kind": "Attribute", "container": "c", "values": {"Name": "a"}}]})";
  };
  // A stored list has to hold the same members as the containment, each once. ["d", "c"] passes
  // because order is free, ["c"] lacks d, ["c", "d", "a"] has one too many and ["c", "d", "c"]
  // repeats one. A null list is accepted only where there is nothing to list: Operations of c may
  // be null, Attributes may not.
  const struct {
    std::string package;
    std::string klass;
    std::string says;  // empty: the file is read
  } cases[] = {
      {"", R"(, "FullyQualifiedName": "M::Q::C")", "element c has the qualified name \"M::Q::C\" where its containers give \"M::P::C\""},
      {"", R"(, "FullyQualifiedName": "M::P::C")", ""},
      {R"(, "Classifiers": ["c"])", "", "element p contains the Classifier d but leaves it out of its Classifiers"},
      {R"(, "Classifiers": ["d", "c"])", "", ""},
      {R"(, "Classifiers": ["c", "d", "a"])", "", "element p lists a among its Classifiers, but a is no Classifier it contains"},
      {R"(, "Classifiers": ["c", "d", "c"])", "", "element p lists c twice among its Classifiers"},
      {R"(, "Packages": ["c"])", "", "element p lists c among its Packages"},
      {"", R"(, "Attributes": null)", "element c has no Attributes (null) but contains the Attribute a"},
      {"", R"(, "Operations": null)", ""},
  };
  for (const auto& c : cases) {
    const std::string path = WriteModel(model(c.package, c.klass));
    const std::string said = OpenFailure(path);
    if (c.says.empty()) {
      EXPECT_EQ(said, "") << c.package << c.klass;
      continue;
    }
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
}

// The running tool: found in the running-object table under its item
// moniker while it runs, with the server, explorer and renderer it gives.
class RunningToolTest : public ModelServerTest {
 protected:
  // Looks the tool up by an item moniker built from the same delimiter and item name it is
  // registered under. When nothing is registered, the object stays null and so does the result.
  // The table and the moniker are released here; the reference GetObject returned passes to the
  // caller, who has to drop it.
  static IUnknownPtr Running() {
    IRunningObjectTable* table = nullptr;
    if (FAILED(GetRunningObjectTable(0, &table))) return nullptr;
    IMoniker* moniker = nullptr;
    CreateItemMoniker(reinterpret_cast<LPCOLESTR>(ModelServer::kRunningToolDelimiter),
                      reinterpret_cast<LPCOLESTR>(ModelServer::kRunningToolItem), &moniker);
    IUnknown* object = nullptr;
    table->GetObject(moniker, &object);
    moniker->Release();
    table->Release();
    return IUnknownPtr(object, false);
  }
};

TEST_F(RunningToolTest, TheToolIsInTheRunningObjectTableUntilItQuits) {
  EXPECT_EQ(Running(), nullptr);
  IZeltApplicationPtr application;
  ASSERT_EQ(application.CreateInstance(ModelServer::kZeltApplicationProgId), S_OK);
  IZeltApplicationPtr found = As<IZeltApplication>(Running());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(As<IUnknown>(found), As<IUnknown>(application));

  IJYLServerHost* host = nullptr;
  ASSERT_EQ(found->get_ServerHost(&host), S_OK);
  IJYLModelServer* toolServer = nullptr;
  ASSERT_EQ(IJYLServerHostPtr(host, false)->get_Server(&toolServer), S_OK);
  IJYLModelDocument* document = nullptr;
  ASSERT_EQ(IJYLModelServerPtr(toolServer, false)->raw_OpenModel(_bstr_t(kShop.c_str()), &document), S_OK);
  IJYLModelDocumentPtr(document, false);

  // Quitting is what takes the tool out of the table: the test still holds a reference in
  // application when the last lookup finds nothing. The pointer obtained through the table is let
  // go first, so that lookup does not depend on it.
  EXPECT_EQ(application->raw_Quit(), S_OK);
  found = nullptr;
  EXPECT_EQ(Running(), nullptr);
}

TEST_F(RunningToolTest, TheExplorerShowsChildrenFlagsAndLabels) {
  IZeltApplicationPtr application;
  ASSERT_EQ(application.CreateInstance(ModelServer::kZeltApplicationProgId), S_OK);
  IModelExplorer* raw = nullptr;
  ASSERT_EQ(application->get_ModelExplorer(&raw), S_OK);
  IModelExplorerPtr explorer(raw, false);
  const std::string path = WriteModel(R"({"model": "m", "elements": [
    {"id": "m", "kind": "Model", "values": {"Name": "M"}},
    {"id": "p", "kind": "Package", "container": "m", "values": {"Name": "P", "ExplorerFlags": 8, "Label": "P, hidden"}},
    {"id": "c", "kind": "Class", "container": "p", "values": {"Name": "C"}}]})");
  // The document is opened through the fixture's own server, not through the one the application
  // gives, and its elements are still accepted by the application's explorer.
  IJYLModelDocumentPtr document = Open(path);
  IJYLModelObjectPtr p = As<IJYLModelObject>(Find(document, "{p}"));
  IJYLModelObjectPtr c = As<IJYLModelObject>(Find(document, "{c}"));
  long flags = -1;
  ASSERT_EQ(explorer->get_Flags(p, &flags), S_OK);
  // The ExplorerFlags value 8 in the fixture is what kExplorerNodeHidden stands for. Class c
  // stores neither flags nor a label, so it gets 0 and its own name, C, as the label.
  EXPECT_EQ(flags, kExplorerNodeHidden);
  ASSERT_EQ(explorer->get_Flags(c, &flags), S_OK);
  EXPECT_EQ(flags, 0);
  BSTR label = nullptr;
  ASSERT_EQ(explorer->get_Label(p, &label), S_OK);
  EXPECT_EQ(Text(label), "P, hidden");
  ASSERT_EQ(explorer->get_Label(c, &label), S_OK);
  EXPECT_EQ(Text(label), "C");
  IJYLElementCollection* nodes = nullptr;
  // The hidden flag on p does not keep its children back: asking for its nodes still gives C.
  ASSERT_EQ(explorer->raw_GetNodes(p, 1, &nodes), S_OK);
  EXPECT_EQ(Names(IJYLElementCollectionPtr(nodes, false)), (std::vector<std::string>{"C"}));
  EXPECT_EQ(explorer->get_Flags(nullptr, &flags), E_INVALIDARG);
  // The other test of this fixture begins by expecting no running tool, so this one has to take
  // its tool out of the table before it ends.
  application->raw_Quit();
}

}  // namespace
