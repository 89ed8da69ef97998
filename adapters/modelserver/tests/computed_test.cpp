// The members the adapter works out itself rather than reading one list of
// the server: what the views of a diagram or a swimlane show, by kind; a
// state vertex's owning state machine, activity graph and swimlanes; a
// connector's bend points and the point locator; a tagged value's display
// name and value text; a classifier's nested elements.
#include <gtest/gtest.h>

#include "adapters/framework/arguments.h"
#include "adapters/modelserver/tests/adapterfixture.h"

namespace zptest {
namespace {

using namespace zeltpask;

class Computed : public AdapterFixture {
 protected:
  void SetUp() override {
    AdapterFixture::SetUp();
    document_ = &world_.Make().Short(IID_ModelDocument, slot::kDocumentIsLoaded, VARIANT_TRUE);
  }
  // A positional view showing an element (none: a view that shows nothing).
  FakeObject& ViewOf(FakeObject* shown) {
    FakeObject& view = world_.Element(u"PositionalGeneralView",
                                      {IID_ExtensibleElement, IID_View, IID_ContainerView, IID_PositionalGeneralView});
    return view.Object(IID_View, 62, shown ? world_.Reference(2, shown, document_).Unknown()
                                           : world_.Reference(0, nullptr, nullptr).Unknown());
  }
  IUnknown* Views(std::vector<FakeObject*> views) { return world_.Collection(std::move(views)).As(IID_ElementCollection); }
  // An element of a model's containment: `container` null at the top.
  FakeObject& In(FakeObject& element, FakeObject* container) {
    return element.Object(IID_UMLElement, slot::kElementContainer, container ? container->As(IID_UMLElement) : nullptr);
  }
  std::vector<std::string> Names(const std::vector<FRWInternalObject*>& objects) {
    std::vector<std::string> names;
    for (FRWInternalObject* object : objects) names.push_back(Read(object, "Name").Text());
    return names;
  }

  FakeObject* document_ = nullptr;
};

TEST_F(Computed, DiagramsAndSwimlanesListWhatTheirViewsShowByKind) {
  FakeObject& state = Named(u"State", u"S", {IID_StateVertex, IID_State});
  FakeObject& activity = Named(u"Activity", u"A", {IID_StateVertex, IID_State, IID_Activity});
  FakeObject& transition = Named(u"Transition", u"T", {IID_Transition});
  FakeObject& partition = Named(u"Partition", u"P", {IID_Partition});
  FakeObject& lane = ViewOf(&partition);
  lane.Object(IID_ContainerView, 78, Views({&ViewOf(&activity), &world_.Make(), &ViewOf(&state)}));
  FakeObject& diagram = Named(u"Diagram", u"D", {IID_Diagram}).Long(IID_Diagram, 90, 5);
  // A view without any model reference is passed over like one whose
  // reference designates nothing, deliberately not failing the whole list
  // (README, Decisions).
  FakeObject& free = ViewOf(nullptr).Object(IID_View, 62, nullptr);
  diagram.Object(IID_Diagram, 94, Views({&world_.Element(u"Note"), &ViewOf(&state), &ViewOf(nullptr),
                                          &ViewOf(&activity), &free, &ViewOf(&transition), &lane}));
  FRWInternalObject* object = ObjectFor(diagram);
  ASSERT_EQ(TypeOf(object), "ActivityDiagram");
  const struct {
    const char* relationship;
    std::vector<std::string> names;
  } cases[] = {
      {"ContainedModelElements", {"S", "A", "T", "P"}},
      // An activity is a state vertex, but is listed only among the activities.
      {"NestedStates", {"S"}},
      {"NestedTransitions", {"T"}},
      {"NestedActivities", {"A"}},
      {"NestedSwimlaneViews", {"P"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Names(Related(object, c.relationship)), c.names) << c.relationship;
  EXPECT_EQ(TypesOf(Related(object, "NestedSwimlaneViews")), std::vector<std::string>{"Partition"});
  // The swimlane's own child views.
  FRWInternalObject* swimlane = ObjectFor(lane);
  ASSERT_EQ(TypeOf(swimlane), "SwimlaneView");
  EXPECT_EQ(Names(Related(swimlane, "NestedActivities")), std::vector<std::string>{"A"});
  EXPECT_EQ(Names(Related(swimlane, "NestedStates")), std::vector<std::string>{"S"});
  // Without a collection of views, the walks fail; the view lists are empty.
  diagram.Object(IID_Diagram, 94, nullptr);
  Outcome failure;
  Related(object, "NestedStates", &failure);
  EXPECT_EQ(failure.hr, E_POINTER);
  EXPECT_TRUE(Related(object, "ConnectorViews").empty());
}

TEST_F(Computed, AVertexFindsItsStateMachineThroughItsContainers) {
  FakeObject& machine = In(Named(u"StateMachine", u"Life", {IID_StateMachine}), nullptr);
  FakeObject& top = In(Named(u"CompositeState", u"top", {IID_StateVertex, IID_State, IID_CompositeState}), &machine);
  FakeObject& inner = In(Named(u"CompositeState", u"inner", {IID_StateVertex, IID_State, IID_CompositeState}), &top);
  FakeObject& graph = In(Named(u"ActivityGraph", u"Flow", {IID_StateMachine, IID_ActivityGraph}), nullptr);
  FakeObject& graphTop = In(Named(u"CompositeState", u"gtop", {IID_StateVertex, IID_State, IID_CompositeState}), &graph);
  const struct {
    FakeObject* vertex;
    const char* relationship;
    std::vector<std::string> names;
  } cases[] = {
      {&In(Named(u"State", u"deep", {IID_StateVertex, IID_State}), &inner), "OwningStateMachine", {"Life"}},
      {&In(Named(u"State", u"loose", {IID_StateVertex, IID_State}), nullptr), "OwningStateMachine", {}},
      {&In(Named(u"Activity", u"act", {IID_StateVertex, IID_State, IID_Activity}), &graphTop), "OwningActivityGraph",
       {"Flow"}},
      {&In(Named(u"Activity", u"act2", {IID_StateVertex, IID_State, IID_Activity}), &graphTop), "OwningStateMachine",
       {"Flow"}},
      {&In(Named(u"SubactivityState", u"sub", {IID_StateVertex, IID_State, IID_SubmachineState}), &top),
       "OwningActivityGraph", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Names(Related(ObjectFor(*c.vertex), c.relationship)), c.names) << c.relationship;
  // A vertex element without the vertex interface cannot be walked.
  Outcome failure;
  Related(ObjectFor(Named(u"State", u"bare", {IID_State})), "OwningStateMachine", &failure);
  EXPECT_EQ(failure.hr, E_POINTER);
}

TEST_F(Computed, SwimlanesAreThePartitionsASearchOfTheActivityGraphFinds) {
  FakeObject& graph = In(Named(u"ActivityGraph", u"Flow", {IID_StateMachine, IID_ActivityGraph}), nullptr);
  FakeObject& top = In(Named(u"CompositeState", u"top", {IID_StateVertex, IID_CompositeState}), &graph);
  FakeObject& check = In(Named(u"Activity", u"Check", {IID_StateVertex, IID_Activity}), &top);
  FakeObject& sales = Named(u"Partition", u"Sales", {IID_Partition});
  FakeObject& store = Named(u"Partition", u"Store", {IID_Partition});
  std::vector<long> codes;
  FakeObject& criteria = world_.Make().On(IID_SearchCriteria, slot::kCriteriaRestrict, [&codes](void** a) {
    codes.push_back(static_cast<long>(reinterpret_cast<intptr_t>(a[0])));
    return S_OK;
  });
  graph.On(IID_ModelLookup, slot::kLookupNewCriteria, [&](void** a) {
    codes.push_back(static_cast<long>(reinterpret_cast<intptr_t>(a[0])));
    codes.push_back(static_cast<long>(reinterpret_cast<intptr_t>(a[1])));
    IUnknown* made = criteria.As(IID_SearchCriteria);
    made->AddRef();
    *static_cast<IUnknown**>(a[2]) = made;
    return S_OK;
  });
  IUnknown* found = world_.Collection({&sales, &check, &store, &sales}).As(IID_ElementCollection);
  graph.On(IID_ModelLookup, slot::kLookupSearch, [&](void** a) {
    EXPECT_EQ(a[0], static_cast<void*>(check.As(IID_ModelObject)));
    found->AddRef();
    *static_cast<IUnknown**>(a[2]) = found;
    return S_OK;
  });
  // Partitions in the search's order, a repeated one repeated.
  EXPECT_EQ(Names(Related(ObjectFor(check), "Swimlanes")), (std::vector<std::string>{"Sales", "Store", "Sales"}));
  EXPECT_EQ(codes, (std::vector<long>{5, -1, 283}));
  // Outside an activity graph nothing is searched.
  FakeObject& machine = In(Named(u"StateMachine", u"Life", {IID_StateMachine}), nullptr);
  FakeObject& open = In(Named(u"State", u"Open", {IID_StateVertex, IID_State}), &machine);
  EXPECT_TRUE(Related(ObjectFor(open), "Swimlanes").empty());
  EXPECT_EQ(graph.Calls(IID_ModelLookup, slot::kLookupSearch), 1);
}

// The index argument of the point locator.
class IndexArgument : public FRWArguments {
 public:
  explicit IndexArgument(_variant_t index) : index_(std::move(index)) {}
  _variant_t GetArgument(long id) override { return id == 1 ? index_ : _variant_t(); }
  _variant_t GetNamedArgument(const OLECHAR*) override { return _variant_t(); }
  void SetArgument(long, const VARIANT&) override {}
  void SetNamedArgument(const OLECHAR*, const VARIANT&) override {}

 private:
  _variant_t index_;
};

TEST_F(Computed, AConnectorGivesNewPointsInTheServersOrderAndLocatesOneByIndex) {
  std::vector<FakeObject*> points;
  for (long xy : {10, 20, 30}) {
    FakeObject& point = world_.Make().On(IID_Point, slot::kPointCoordinates, [xy](void** a) {
      *static_cast<long*>(a[0]) = xy;
      *static_cast<long*>(a[1]) = xy + 1;
      return S_OK;
    });
    points.push_back(&point);
  }
  FakeObject& collection = world_.Make()
                               .Long(IID_PointCollection, slot::kCollectionCount, 3)
                               .On(IID_PointCollection, slot::kCollectionItem, [&points](void** a) {
                                 IUnknown* point = points[reinterpret_cast<intptr_t>(a[0]) - 1]->As(IID_Point);
                                 point->AddRef();
                                 *static_cast<IUnknown**>(a[1]) = point;
                                 return S_OK;
                               });
  FakeObject& connector = Named(u"ConnectorView", u"C", {IID_View, IID_ConnectorView});
  connector.Object(IID_ConnectorView, 66, collection.As(IID_PointCollection));
  FRWInternalObject* object = ObjectFor(connector);
  const std::vector<FRWInternalObject*> first = Related(object, "Points");
  ASSERT_EQ(first.size(), 3u);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(TypeOf(first[i]), "UMLPoint");
    EXPECT_EQ(static_cast<long>(Read(first[i], "x").value), 10 * static_cast<long>(i + 1));
    EXPECT_EQ(static_cast<long>(Read(first[i], "y").value), 10 * static_cast<long>(i + 1) + 1);
    EXPECT_EQ(static_cast<long>(Read(first[i], "Index").value), static_cast<long>(i + 1));
  }
  EXPECT_NE(Related(object, "Points").front(), first.front());
  // The locator hands the index to the server, a text converted to a number.
  std::vector<long> asked;
  for (int slot : {70, 72})
    connector.On(IID_ConnectorView, slot, [slot, &asked](void** a) {
      asked.push_back(static_cast<long>(reinterpret_cast<intptr_t>(a[0])));
      *static_cast<long*>(a[1]) = slot;
      return S_OK;
    });
  IndexArgument index(_variant_t(u"2"));
  FRWInternalObjectReference result;
  ASSERT_TRUE(CUMLPoint::LocateOnConnector(object, index, result));
  FRWInternalObject* located = Keep(instance_->CreateInternalObject(result));
  EXPECT_EQ(static_cast<long>(Read(located, "x").value), 70);
  EXPECT_EQ(static_cast<long>(Read(located, "y").value), 72);
  EXPECT_EQ(static_cast<long>(Read(located, "Index").value), 2);
  EXPECT_EQ(asked, (std::vector<long>{2, 2}));
  // A point collection the server does not give.
  connector.Object(IID_ConnectorView, 66, nullptr);
  Outcome failure;
  Related(object, "Points", &failure);
  EXPECT_EQ(failure.hr, E_POINTER);
}

TEST_F(Computed, ATaggedValuesTextsDependOnItsDefinitionAndKind) {
  const auto definition = [&](const char16_t* kind, const char16_t* shown) -> FakeObject& {
    return world_.Element(u"TagDefinition", {IID_TagDefinition})
        .Text(IID_TagDefinition, 18, kind)
        .Text(IID_TagDefinition, 14, shown);
  };
  const auto value = [&](const char16_t* kind, FakeObject* defined, const _variant_t& stored,
                         const char16_t* text) -> FakeObject& {
    FakeObject& v = world_.Element(kind, {IID_TaggedValue});
    v.Object(IID_TaggedValue, 17, defined ? defined->As(IID_TagDefinition) : nullptr);
    v.Text(IID_TaggedValue, 18, u"own name").Text(IID_TaggedValue, 20, text);
    return v.On(IID_TaggedValue, 19, [stored = _variant_t(stored)](void** a) mutable {
      return VariantCopy(static_cast<VARIANT*>(a[0]), &stored.GetVARIANT());
    });
  };
  FakeObject& enumeration = definition(u"EnumTaggedValue", u"Priority");
  const struct {
    FakeObject* element;
    const char* display;
    const char* text;
  } cases[] = {
      {&value(u"EnumTaggedValue", &enumeration, _variant_t(0L), u"Low"), "Priority", "0 - Low"},
      // A number stored as text is taken as the number.
      {&value(u"EnumTaggedValue", &enumeration, _variant_t(u"7"), u"High"), "Priority", "7 - High"},
      // Only the exact kind name is an enumeration.
      {&value(u"EnumTaggedValue", &definition(u"enumTaggedValue", u""), _variant_t(3L), u"three"), "own name",
       "three"},
      {&value(u"ReferenceTaggedValue", &definition(u"ReferenceTaggedValue", u"Ref"), _variant_t(), u"x"), "Ref", ""},
      {&value(u"StringTaggedValue", &definition(u"StringTaggedValue", u"Note"), _variant_t(), u"hello"), "Note",
       "hello"},
  };
  for (const auto& c : cases) {
    FRWInternalObject* object = ObjectFor(*c.element);
    EXPECT_EQ(Read(object, "DisplayName").Text(), c.display) << c.text;
    EXPECT_EQ(Read(object, "ValueAsString").Text(), c.text) << c.text;
  }
  // Without a definition: its own display name, and no value text.
  FRWInternalObject* orphan = ObjectFor(value(u"StringTaggedValue", nullptr, _variant_t(), u"x"));
  EXPECT_EQ(Read(orphan, "DisplayName").Text(), "own name");
  EXPECT_EQ(Read(orphan, "ValueAsString").hr, E_POINTER);
  // An enumeration value that is no number fails with the conversion's error.
  FRWInternalObject* bad = ObjectFor(value(u"EnumTaggedValue", &enumeration, _variant_t(u"many"), u"x"));
  EXPECT_EQ(Read(bad, "ValueAsString").hr, DISP_E_TYPEMISMATCH);
}

// On purpose the owned classifiers are the classifiers among the contained
// elements: the server keeps no list of its own for them.
TEST_F(Computed, AClassifiersNestedElementsAreTheClassifiersItContainsAfterAnySubsystemsPackages) {
  FakeObject& invoices = Named(u"Package", u"Invoices", {IID_Package});
  FakeObject& ledger = Named(u"Class", u"Ledger", {IID_Classifier, IID_Class});
  FakeObject& total = Named(u"Attribute", u"total", {IID_Attribute});
  FakeObject& subsystem = Named(u"Subsystem", u"Billing", {IID_Classifier, IID_Subsystem});
  subsystem.Object(IID_Subsystem, 100, world_.Collection({&invoices}).As(IID_ElementCollection));
  subsystem.Object(IID_ModelObject, slot::kObjectContained,
                   world_.Collection({&invoices, &total, &ledger}).As(IID_ElementCollection));
  FRWInternalObject* object = ObjectFor(subsystem);
  EXPECT_EQ(Names(Related(object, "NestedElements")), (std::vector<std::string>{"Invoices", "Ledger"}));
  EXPECT_EQ(Names(Related(object, "Packages")), std::vector<std::string>{"Invoices"});
  EXPECT_EQ(Names(Related(object, "Classes")), std::vector<std::string>{"Ledger"});
  EXPECT_EQ(Names(Related(object, "Classifiers")), std::vector<std::string>{"Ledger"});
  // A class holds no packages: its nested elements are the classes in it.
  FakeObject& outer = Named(u"Class", u"Outer", {IID_Classifier, IID_Class});
  outer.Object(IID_ModelObject, slot::kObjectContained, world_.Collection({&total, &ledger}).As(IID_ElementCollection));
  EXPECT_EQ(Names(Related(ObjectFor(outer), "NestedElements")), std::vector<std::string>{"Ledger"});
  EXPECT_EQ(Names(Related(ObjectFor(outer), "Classes")), std::vector<std::string>{"Ledger"});
  // An element served as a class that does not answer the classifier
  // interface has no classifiers of its own to list, whatever it contains.
  FakeObject& bare = Named(u"Class", u"Bare", {IID_Class});
  bare.Object(IID_ModelObject, slot::kObjectContained, world_.Collection({&ledger}).As(IID_ElementCollection));
  for (const char* relationship : {"Classes", "Classifiers", "NestedElements"}) {
    Outcome failure;
    Related(ObjectFor(bare), relationship, &failure);
    EXPECT_EQ(failure.hr, E_POINTER) << relationship;
  }
}

}  // namespace
}  // namespace zptest
