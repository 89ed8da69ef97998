// The reading patterns that the type units' rows name, each read through
// the router its registration stored: texts, flags, numbers, enumeration
// texts, one element, one reference, element and reference collections
// (read lazily, skipping elements of kinds without a type), and the walks
// that keep the elements answering an interface.
#include <gtest/gtest.h>

#include "adapters/modelserver/tests/adapterfixture.h"

namespace zptest {
namespace {

using namespace zeltpask;

using Readings = AdapterFixture;

// Description reads slot 60 of NamedModelElement, which the fake answers with a null pointer. The
// reading must turn that into an allocated empty string, so a client gets an ordinary text and
// needs no null check.
TEST_F(Readings, TextReadingGivesTheTextAndAMissingTextAsEmpty) {
  FakeObject& box = Named(u"Class", u"Box", {IID_Class});
  box.Text(IID_NamedModelElement, 60, nullptr);
  FRWInternalObject* object = ObjectFor(box);
  EXPECT_EQ(Read(object, "Name").Text(), "Box");
  const Outcome description = Read(object, "Description");
  // Three checks pin the empty text down: the variant is a string, its pointer is set, and its
  // content is empty. Text() alone would leave the variant's type unproven.
  EXPECT_EQ(description.value.vt, VT_BSTR);
  EXPECT_NE(description.value.bstrVal, nullptr);
  EXPECT_EQ(description.Text(), "");
  // GUID and TypeName keep a missing text missing.
  box.Text(IID_ModelObject, slot::kObjectGuid, nullptr);
  EXPECT_EQ(Read(object, "GUID").Text(), "<null>");
  EXPECT_EQ(Read(object, "TypeName").Text(), "Class");
}

// Each property fetches the interface of the level that declares it, so one broken level must not
// spoil the rest. Body needs the Constraint interface and ends in E_POINTER, Description passes on
// the server's E_ACCESSDENIED, and Name still answers R1.
TEST_F(Readings, AServerFailureAndAMissingLevelAreReportedAndTheOtherLevelsStillAnswer) {
  // A constraint element that lacks the Constraint interface itself.
  FakeObject& rule = Named(u"Rule", u"R1");
  rule.Fail(IID_NamedModelElement, 60, E_ACCESSDENIED);
  // The object can be made although the interface is absent, because its type follows from the
  // kind name: Rule becomes Constraint. The gap shows only when a property of that level is read.
  FRWInternalObject* object = ObjectFor(rule);
  EXPECT_EQ(TypeOf(object), "Constraint");
  EXPECT_EQ(Read(object, "Body").hr, E_POINTER);
  EXPECT_EQ(Read(object, "Description").hr, E_ACCESSDENIED);
  EXPECT_EQ(Read(object, "Name").Text(), "R1");
}

// Guards the variant type as well as the value, since a client may branch on either. A server flag
// of 1 must arrive as VT_BOOL with VARIANT_TRUE, which is -1, and not as the raw 1.
TEST_F(Readings, NumbersAndFlagsKeepTheirTypes) {
  const struct {
    FakeObject* element;
    const char* property;
    VARTYPE vt;
    // Held as a double so that one column can state flags, integers and reals. The values used
    // here, 0.5 included, convert exactly, so the comparison below needs no tolerance.
    double value;
  } cases[] = {
      {&Named(u"Class", u"A").Short(IID_NamedModelElement, 62, 1), "IsSpecification", VT_BOOL, -1},
      {&Named(u"Class", u"B").Short(IID_NamedModelElement, 62, 0), "IsSpecification", VT_BOOL, 0},
      {&world_.Element(u"TaggedValueLiteral").Long(IID_TaggedValueLiteral, 16, 42), "Number", VT_I4, 42},
      {&Named(u"ListCompartmentView", u"L").Answer(IID_View).Real(IID_ListCompartmentView, 96, 0.5), "HeightRatio",
       VT_R8, 0.5},
      {&Named(u"ConnectorView", u"C").Short(IID_ConnectorView, 78, 3), "BendpointCount", VT_I2, 3},
  };
  for (const auto& c : cases) {
    // Every row has an element of its own, so no answer set for one row can leak into another.
    const Outcome outcome = Read(ObjectFor(*c.element), c.property);
    ASSERT_EQ(outcome.hr, S_OK) << c.property;
    EXPECT_EQ(outcome.value.vt, c.vt) << c.property;
    EXPECT_EQ(static_cast<double>(outcome.value), c.value) << c.property;
  }
}

// The text joins the server's number with the name from the property's enumeration. A number
// without a name keeps its digits and reads as Unknown: 3 gives "3 - PACKAGE", while 7 gives "7 -
// Unknown" and no failure.
TEST_F(Readings, EnumerationsReadAsNumberAndName) {
  FakeObject& import = Named(u"ElementImport", u"I", {IID_ElementImport});
  import.Long(IID_ElementImport, 111, 3);
  EXPECT_EQ(Read(ObjectFor(import), "Visibility").Text(), "3 - PACKAGE");
  import.Long(IID_ElementImport, 111, 7);
  EXPECT_EQ(Read(ObjectFor(import), "Visibility").Text(), "7 - Unknown");
  // A second type with a property of the same name reads through its own slot, 109 instead of 111,
  // so the two registrations must not be mixed up.
  FakeObject& residence = Named(u"ElementResidence", u"R", {IID_ElementResidence});
  residence.Long(IID_ElementResidence, 109, 2);
  EXPECT_EQ(Read(ObjectFor(residence), "Visibility").Text(), "2 - PRIVATE");
}

TEST_F(Readings, OneElementIsItsObjectAndNoneOrAnUnservedKindIsNothing) {
  FakeObject& stereotype = world_.Element(u"Stereotype", {IID_Stereotype, IID_TaggedValueSet});
  FakeObject& box = Named(u"Class", u"Box");
  box.Object(IID_ExtensibleElement, 34, nullptr);
  // The same object is asked three times while the fake's answer changes from null to a stereotype
  // to a Hologram. The expectations therefore hold only if each reading asks the server again and
  // keeps no earlier result.
  FRWInternalObject* object = ObjectFor(box);
  EXPECT_TRUE(Related(object, "Stereotype").empty());
  box.Object(IID_ExtensibleElement, 34, stereotype.Unknown());
  EXPECT_EQ(TypesOf(Related(object, "Stereotype")), std::vector<std::string>{"Stereotype"});
  // Deliberately nothing rather than a failure with 291: the box itself
  // stays readable, and the log names the kind (README, Decisions).
  FakeObject& odd = world_.Element(u"Hologram");
  box.Object(IID_ExtensibleElement, 34, odd.Unknown());
  EXPECT_TRUE(Related(object, "Stereotype").empty());
  // Stops the test when nothing was logged, because back() on an empty vector is undefined.
  ASSERT_FALSE(core_->errors.empty());
  EXPECT_EQ(core_->errors.back(), "The element type Hologram is not supported.");
}

TEST_F(Readings, OneReferenceLoadsItsModelOnceAndAnEmptyReferenceIsNothing) {
  FakeObject& document = world_.Make();
  // The handlers below capture this flag by reference, so it stands for the document's state: Load
  // sets it, and the next IsLoaded query sees the change.
  bool loaded = false;
  document.On(IID_ModelDocument, slot::kDocumentIsLoaded, [&](void** a) {
    *static_cast<VARIANT_BOOL*>(a[0]) = loaded ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  });
  document.On(IID_ModelDocument, slot::kDocumentLoad, [&](void**) {
    loaded = true;
    return S_OK;
  });
  FakeObject& diagram = Named(u"Diagram", u"Main", {IID_Diagram});
  diagram.Long(IID_Diagram, 90, 1);
  FakeObject& box = Named(u"Class", u"Box");
  FRWInternalObject* object = ObjectFor(box);
  // State 0 designates nothing, so the reading ends empty without needing a document; the
  // reference has none to offer.
  box.Object(IID_NamedModelElement, 68, world_.Reference(0, nullptr, nullptr).Unknown());
  EXPECT_TRUE(Related(object, "MainDiagram").empty());
  box.Object(IID_NamedModelElement, 68, world_.Reference(2, &diagram, &document).Unknown());
  EXPECT_EQ(TypesOf(Related(object, "MainDiagram")), std::vector<std::string>{"Diagram"});
  // The first read finds the document unloaded and loads it, which sets the flag. This second read
  // finds it loaded and must skip Load, so the count below stays at 1 after two reads.
  EXPECT_EQ(TypesOf(Related(object, "MainDiagram")), std::vector<std::string>{"Diagram"});
  EXPECT_EQ(document.Calls(IID_ModelDocument, slot::kDocumentLoad), 1);
}

// Resolving the reference fails at its document, and the reference's text cannot be had either.
// The message must carry the first error, 0x80070005 (E_ACCESSDENIED), and not the later
// E_OUTOFMEMORY met while describing the failure.
TEST_F(Readings, AnUnresolvableReferenceKeepsTheServerError) {
  FakeObject& box = Named(u"Class", u"Box");
  FakeObject& reference = world_.Make().Long(IID_Reference, slot::kReferenceState, 2);
  reference.Fail(IID_Reference, slot::kReferenceDocument, E_ACCESSDENIED);
  reference.Fail(IID_Reference, slot::kReferenceText, E_OUTOFMEMORY);
  box.Object(IID_NamedModelElement, 68, reference.Unknown());
  Outcome failure;
  Related(ObjectFor(box), "MainDiagram", &failure);
  EXPECT_EQ(failure.message, kFRWMsgComError);
  EXPECT_NE(failure.text.find("0x80070005"), std::string::npos) << failure.text;
}

// Deliberately left out of the count rather than refused when reached
// (README, Decisions): an unserved kind and an object that is no element.
TEST_F(Readings, ACollectionCountsOnlyTheElementsItWillHandOut) {
  FakeObject& model = Named(u"Package", u"P", {IID_Package});
  // Of these four items only the first and third have a type: A reads as Class and Q as Package.
  // The two left out stand between and after them, so a reading that stopped at the first gap
  // would lose Q.
  FakeObject& contents = world_.Collection(
      {&Named(u"Class", u"A"), &world_.Element(u"Hologram"), &Named(u"Package", u"Q"), &world_.Make()});
  model.Object(IID_ModelObject, slot::kObjectContained, contents.As(IID_ElementCollection));
  EXPECT_EQ(TypesOf(Related(ObjectFor(model), "ContainedElements")), (std::vector<std::string>{"Class", "Package"}));
  // The nameless object follows the Hologram in the collection, so this also expects that passing
  // over it adds no error line after the Hologram's.
  EXPECT_EQ(core_->errors.back(), "The element type Hologram is not supported.");
}

// Deliberately not a failure of the count: no collection is the server's
// answer for an element without that list (README, Decisions).
TEST_F(Readings, ANullCollectionReadsAsEmpty) {
  FakeObject& box = Named(u"Class", u"Box");
  // A null collection pointer comes with a successful call, so the reading must test the pointer
  // before asking it for a count.
  box.Object(IID_NamedModelElement, 72, nullptr);
  EXPECT_TRUE(Related(ObjectFor(box), "OwnedConstraints").empty());
}

TEST_F(Readings, AReferenceCollectionResolvesItsItemsInOrder) {
  FakeObject& first = world_.Element(u"TaggedValueSet", {IID_TaggedValueSet});
  // Answers both TaggedValueSet and Stereotype, yet must read as Stereotype: the kind name decides
  // the type, not the first interface that fits.
  FakeObject& second = world_.Element(u"Stereotype", {IID_TaggedValueSet, IID_Stereotype});
  // A reference in state 1 is itself the element.
  FakeObject& itself = world_.Element(u"Style", {IID_TaggedValueSet, IID_Style});
  itself.Long(IID_Reference, slot::kReferenceState, 1);
  FakeObject& document = world_.Make().Short(IID_ModelDocument, slot::kDocumentIsLoaded, VARIANT_TRUE);
  // The states are 1, 2, 5 and 2 in that order, and each item keeps its position in the result.
  // State 1 uses the item itself, state 2 resolves through the document, and state 5 leaves a gap.
  FakeObject& references = world_.Collection({&itself, &world_.Reference(2, &first, &document),
                                              &world_.Reference(5, nullptr, nullptr),
                                              &world_.Reference(2, &second, &document)});
  FakeObject& box = Named(u"Class", u"Box");
  box.Object(IID_ExtensibleElement, 20, references.As(IID_ElementCollection));
  // The reference in state 5 designates nothing: its item answers no object,
  // which the core leaves out.
  EXPECT_EQ(TypesOf(Related(ObjectFor(box), "TaggedValueSetReferences")),
            (std::vector<std::string>{"Style", "TaggedValueSet", "<none>", "Stereotype"}));
  // The document reports itself loaded from the start, so resolving two references through it must
  // not call Load.
  EXPECT_EQ(document.Calls(IID_ModelDocument, slot::kDocumentLoad), 0);
}

// The walk asks each item for the wanted interface and keeps those that answer. The dependency
// lies between a and b, so the result shows that it is skipped without ending the walk or changing
// the order.
TEST_F(Readings, FilteredWalksKeepTheElementsOfTheirKindInOrder) {
  FakeObject& constraint = Named(u"Constraint", u"K", {IID_Constraint});
  FakeObject& a = Named(u"Constrain", u"a", {IID_Constrain});
  FakeObject& b = Named(u"Constrain", u"b", {IID_Constrain});
  FakeObject& dependency = Named(u"Dependency", u"d", {IID_Dependency, IID_DirectedRelationship});
  constraint.Object(IID_Constraint, 76, world_.Collection({&a, &dependency, &b}).As(IID_ElementCollection));
  const auto attachments = Related(ObjectFor(constraint), "ConstraintAttachments");
  // Must stop the test on a wrong size, since the next two lines index the vector.
  ASSERT_EQ(attachments.size(), 2u);
  EXPECT_EQ(Read(attachments[0], "Name").Text(), "a");
  EXPECT_EQ(Read(attachments[1], "Name").Text(), "b");
  FakeObject& empty = Named(u"Constraint", u"E", {IID_Constraint});
  empty.Object(IID_Constraint, 76, nullptr);
  EXPECT_TRUE(Related(ObjectFor(empty), "ConstraintAttachments").empty());
}

// NestedElements joins two server lists, slot 85 for packages and then slot 86 for classifiers,
// giving Package, Class, Actor. Classes and Actors filter slot 86 alone by interface, so Sub
// appears in neither.
TEST_F(Readings, NestedElementsOfAPackageAreItsPackagesThenItsClassifiers) {
  FakeObject& package = Named(u"Package", u"P", {IID_Package});
  package.Object(IID_Package, 85, world_.Collection({&Named(u"Package", u"Sub")}).As(IID_ElementCollection));
  package.Object(IID_Package, 86,
                 world_.Collection({&Named(u"Class", u"C", {IID_Class, IID_Classifier}),
                                    &Named(u"Actor", u"U", {IID_Actor, IID_Classifier})}).As(IID_ElementCollection));
  FRWInternalObject* object = ObjectFor(package);
  EXPECT_EQ(TypesOf(Related(object, "NestedElements")), (std::vector<std::string>{"Package", "Class", "Actor"}));
  EXPECT_EQ(TypesOf(Related(object, "Classes")), std::vector<std::string>{"Class"});
  EXPECT_EQ(TypesOf(Related(object, "Actors")), std::vector<std::string>{"Actor"});
}

// A classifier that lacks the kind's interface is passed over; one whose
// question fails otherwise fails the list with the server's error, rather
// than vanishing from it as if it were of another kind.
TEST_F(Readings, ANestedKindListFailsWhenAClassifierCannotBeAskedItsKind) {
  FakeObject& package = Named(u"Package", u"P", {IID_Package});
  FakeObject& troubled = Named(u"Class", u"T", {IID_Class, IID_Classifier});
  // Only the query for IID_Class fails, and with a code other than E_NOINTERFACE. That separates a
  // classifier of another kind from one whose kind could not be determined.
  troubled.FailQuery(IID_Class, E_OUTOFMEMORY);
  package.Object(IID_Package, 86,
                 world_.Collection({&troubled, &Named(u"Class", u"C", {IID_Class, IID_Classifier}),
                                    &Named(u"Actor", u"U", {IID_Actor, IID_Classifier})}).As(IID_ElementCollection));
  FRWInternalObject* object = ObjectFor(package);
  Outcome failure;
  // The healthy class C comes after the troubled one and must not be delivered either, as a
  // partial list would look complete to the caller.
  EXPECT_TRUE(Related(object, "Classes", &failure).empty());
  EXPECT_EQ(failure.hr, E_OUTOFMEMORY);
  EXPECT_EQ(TypesOf(Related(object, "Actors")), std::vector<std::string>{"Actor"}) << "no interface: passed over";
}

}  // namespace
}  // namespace zptest
