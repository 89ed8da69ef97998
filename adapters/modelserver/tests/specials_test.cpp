// The special functions of the core types: how an element finds its type
// (refined diagrams and views, one object per model), the element's
// container and model, unloading, the GUID and qualified-name locators,
// the model's path and the expression's absolute path.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "adapters/framework/arguments.h"
#include "adapters/framework/frwexception.h"
#include "adapters/framework/messages.h"
#include "adapters/modelserver/messages.h"
#include "adapters/modelserver/tests/adapterfixture.h"
#include "platform/win/modules.h"

namespace zptest {
namespace {

using namespace zeltpask;

// One named argument, as a locator reads it.
class OneArgument : public FRWArguments {
 public:
  OneArgument(const char* name, const char16_t* text) : name_(name), value_(text) {}
  _variant_t GetArgument(long) override { return _variant_t(); }
  _variant_t GetNamedArgument(const OLECHAR* name) override {
    return Narrow(name) == name_ ? value_ : _variant_t();
  }
  void SetArgument(long, const VARIANT&) override {}
  void SetNamedArgument(const OLECHAR*, const VARIANT&) override {}

 private:
  std::string name_;
  _variant_t value_;
};

class Specials : public AdapterFixture {
 protected:
  // A model "M" whose document answers lookups by qualified name and GUID
  // from the given tables.
  FakeObject& Model(const char16_t* name = u"M") {
    document_ = &world_.Make().Text(IID_ModelDocument, slot::kDocumentPath, u"/models/m.mox");
    FakeObject& model = Named(u"Model", name, {IID_Model, IID_Package});
    model.Text(IID_NamedModelElement, 82, name);
    model.Object(IID_UMLElement, slot::kElementDocument, document_->As(IID_ModelDocument));
    document_->Object(IID_ModelDocument, slot::kDocumentRoot, model.Unknown());
    document_->On(IID_ModelLookup, slot::kLookupFind, [this](void** a) {
      lookups_.push_back(Narrow(static_cast<BSTR>(a[0])));
      std::vector<FakeObject*> found;
      for (auto& [name, element] : byName_)
        if (name == lookups_.back()) found.push_back(element);
      *static_cast<IUnknown**>(a[3]) = world_.Collection(found).As(IID_ElementCollection);
      (*static_cast<IUnknown**>(a[3]))->AddRef();
      return S_OK;
    });
    document_->On(IID_ModelDocument, slot::kDocumentFindByGuid, [this](void** a) {
      const auto it = byGuid_.find(Narrow(static_cast<BSTR>(a[0])));
      if (it == byGuid_.end()) return static_cast<HRESULT>(0x800401F3);
      IUnknown* element = it->second->Unknown();
      element->AddRef();
      *static_cast<IUnknown**>(a[1]) = element;
      return S_OK;
    });
    return model;
  }
  // A member of the model: its container and model answer as in the server.
  FakeObject& Member(FakeObject& model, FakeObject& element) {
    element.Object(IID_UMLElement, slot::kElementModel, model.Unknown());
    element.Object(IID_UMLElement, slot::kElementDocument, document_->As(IID_ModelDocument));
    return element;
  }

  bool Locate(bool (*locate)(FRWInternalObject*, FRWArguments&, FRWInternalObjectReference&),
              FRWInternalObject* context, const char* argument, const char16_t* text, Outcome* outcome,
              FRWInternalObject** found) {
    OneArgument arguments(argument, text);
    bool located = false;
    try {
      FRWInternalObjectReference result;
      located = locate(context, arguments, result);
      if (found) *found = Keep(result.GetObject());
    } catch (const FRWException& e) {
      outcome->message = e.GetCode();
      outcome->text = e.GetMessageText();
    } catch (const _com_error& e) {
      outcome->hr = e.Error();
    }
    return located;
  }

  FakeObject* document_ = nullptr;
  std::vector<std::pair<std::string, FakeObject*>> byName_;
  std::map<std::string, FakeObject*> byGuid_;
  std::vector<std::string> lookups_;
};

TEST_F(Specials, AnElementBecomesTheTypeItsKindAndItselfDecide) {
  FakeObject& partition = Named(u"Partition", u"Lane", {IID_Partition});
  FakeObject& note = Named(u"Note", u"N", {IID_Note});
  const auto view = [&](FakeObject& shown) -> FakeObject& {
    FakeObject& v = world_.Element(u"PositionalGeneralView", {IID_ExtensibleElement, IID_PositionalGeneralView});
    v.Object(IID_View, 62, world_.Reference(1, nullptr, nullptr).Answer(IID_ModelObject).Unknown());
    v.Object(IID_View, 62, shown.Unknown());
    return v;
  };
  partition.Long(IID_Reference, slot::kReferenceState, 1);
  note.Long(IID_Reference, slot::kReferenceState, 1);
  const struct {
    FakeObject* element;
    const char* type;
  } cases[] = {
      {&Named(u"Diagram", u"D4", {IID_Diagram}).Long(IID_Diagram, 90, 4), "StateDiagram"},
      {&Named(u"Diagram", u"D5", {IID_Diagram}).Long(IID_Diagram, 90, 5), "ActivityDiagram"},
      {&Named(u"Diagram", u"D0", {IID_Diagram}).Long(IID_Diagram, 90, 0), "Diagram"},
      // A diagram element without the Diagram interface keeps its kind's type.
      {&Named(u"Diagram", u"Dx"), "Diagram"},
      {&view(partition), "SwimlaneView"},
      {&view(note), "PositionalGeneralView"},
      {&Named(u"Rule", u"R"), "Constraint"},
      {&world_.Element(u"BooleanTaggedValue", {IID_TaggedValue}), "TaggedValue"},
      {&Named(u"GlobalAction", u"G", {IID_GlobalAction}), "GlobalAction"},
  };
  for (const auto& c : cases) EXPECT_EQ(TypeOf(ObjectFor(*c.element)), c.type) << c.type;
}

TEST_F(Specials, AKindWithoutTypeIsRefusedAndLogged) {
  FakeObject& odd = world_.Element(u"Hologram");
  FRWInternalObjectReference reference;
  try {
    instance_->TypeForElement(odd.As(IID_UMLElement), reference);
    ADD_FAILURE() << "no failure";
  } catch (const FRWException& e) {
    EXPECT_EQ(e.GetCode(), kMsgUnsupportedKind);
  }
  EXPECT_EQ(core_->errors.back(), "The element type Hologram is not supported.");
  FakeObject& bare = world_.Make().Answer(IID_UMLElement);
  EXPECT_THROW(instance_->TypeForElement(bare.As(IID_UMLElement), reference), _com_error);
}

TEST_F(Specials, OneModelIsOneObjectFoundByItsIdentityUntilDisconnecting) {
  FakeObject& model = Model();
  FRWInternalObject* first = ObjectFor(model);
  EXPECT_EQ(TypeOf(first), "Model");
  EXPECT_EQ(ObjectFor(model), first);
  // Another interface of the same model finds the same object.
  EXPECT_EQ(instance_->FindModelObject(model.As(IID_NamedModelElement)).Get(), first);
  EXPECT_EQ(instance_->OpenModelCount(), 1u);
  EXPECT_FALSE(first->CanUnload());
  instance_->DisconnectServer();
  EXPECT_EQ(instance_->OpenModelCount(), 0u);
  EXPECT_EQ(instance_->FindModelObject(model.Unknown()).Get(), nullptr);
}

TEST_F(Specials, TheContainerOfATopLevelPackageIsTheModelObject) {
  FakeObject& model = Model();
  FakeObject& package = Member(model, Named(u"Package", u"P", {IID_Package}));
  package.Object(IID_UMLElement, slot::kElementContainer, model.Unknown());
  model.Fail(IID_UMLElement, slot::kElementContainer, E_FAIL);
  FRWInternalObject* modelObject = ObjectFor(model);
  FRWInternalObject* packageObject = ObjectFor(package);
  EXPECT_EQ(Related(packageObject, "Container"), std::vector<FRWInternalObject*>{modelObject});
  EXPECT_EQ(Related(packageObject, "Model"), std::vector<FRWInternalObject*>{modelObject});
  // The model has no container; a server that cannot tell counts as none.
  EXPECT_TRUE(Related(modelObject, "Container").empty());
}

TEST_F(Specials, AnElementCanBeUnloadedOnlyWhenTheServerSaysTrue) {
  FakeObject& unit = world_.Make();
  unit.Fail(IID_Unit, slot::kUnitCloseEx, E_ACCESSDENIED);
  FakeObject& element = Named(u"Class", u"C");
  element.Object(IID_ModelObject, slot::kObjectUnit, unit.As(IID_Unit));
  FRWInternalObject* object = ObjectFor(element);
  element.Short(IID_ModelObject, slot::kObjectCanUnload, 1);
  EXPECT_FALSE(object->CanUnload());
  element.Short(IID_ModelObject, slot::kObjectCanUnload, VARIANT_TRUE);
  EXPECT_TRUE(object->CanUnload());
  EXPECT_THROW(object->Unload(), _com_error);
  ASSERT_FALSE(core_->traces.empty());
  EXPECT_EQ(core_->traces.back().rfind("CElement::Unload: CloseEx failed with HRESULT of 0x80070005", 0), 0u)
      << core_->traces.back();
}

TEST_F(Specials, AQualifiedNameIsLookedUpInsideTheModel) {
  FakeObject& model = Model();
  FakeObject& c = Member(model, Named(u"Class", u"C", {IID_Class}));
  byName_ = {{"M::P::C", &c}, {"M2::X", &c}, {"M::Twice", &c}, {"M::Twice", &c}, {"M", &model}};
  byGuid_ = {{"{G-C}", &c}};
  FRWInternalObject* context = ObjectFor(model);
  const struct {
    const char16_t* given;
    const char* looked;
    bool found;
    unsigned long message;
    const char* type = "Class";
  } cases[] = {
      {u"P::C", "M::P::C", true, 0},      {u"M::P::C", "M::P::C", true, 0},
      // The model's own name is qualified: it finds the model.
      {u"M", "M", true, 0, "Model"},
      // Deliberately qualified: a name that only begins with the model's text
      // is an element of the model ("M2" in "M"), where a text comparison
      // would take it as it stands.
      // On purpose not found raises 285 (286 for several), naming the name
      // looked up, rather than answering "not found".
      {u"M2::X", "M::M2::X", false, kMsgNoSuchElement},
      {u"", "M::", false, kMsgNoSuchElement},
      {u"Twice", "M::Twice", false, kMsgAmbiguousName},
      // Not a name of the model, but the GUID of an element.
      {u"{G-C}", "M::{G-C}", true, 0},
  };
  for (const auto& c : cases) {
    Outcome outcome;
    FRWInternalObject* found = nullptr;
    lookups_.clear();
    EXPECT_EQ(Locate(&CNamedModelElement::LocateByFullyQualifiedName, context, "FullyQualifiedName", c.given,
                     &outcome, &found),
              c.found)
        << c.looked;
    ASSERT_FALSE(lookups_.empty());
    EXPECT_EQ(lookups_.front(), c.looked);
    EXPECT_EQ(outcome.message, c.message) << c.looked << " " << outcome.text;
    if (c.found) {
      EXPECT_EQ(TypeOf(found), c.type) << c.looked;
    }
  }
  // Every bracket the locator opened is closed: only the one the held artifacts keep stays open.
  const auto begun = std::count(actions_.begin(), actions_.end(), "begin QYX Data Access");
  EXPECT_EQ(begun - std::count(actions_.begin(), actions_.end(), "end"), 1);
  EXPECT_EQ(instance_->AccessDepth(), 1);
}

TEST_F(Specials, AGuidIsLookedUpAsAQualifiedNameWhenTheServerDoesNotTakeIt) {
  FakeObject& model = Model();
  FakeObject& c = Member(model, Named(u"Class", u"C", {IID_Class}));
  byGuid_ = {{"{G-C}", &c}};
  byName_ = {{"M::P::C", &c}};
  FRWInternalObject* context = ObjectFor(model);
  Outcome outcome;
  EXPECT_TRUE(Locate(&CElement::LocateByGuid, context, "GUID", u"{G-C}", &outcome, nullptr));
  EXPECT_TRUE(Locate(&CElement::LocateByGuid, context, "GUID", u"P::C", &outcome, nullptr));
  EXPECT_FALSE(Locate(&CElement::LocateByGuid, context, "GUID", u"{nothing}", &outcome, nullptr));
  document_->Fail(IID_ModelDocument, slot::kDocumentFindByGuid, E_ACCESSDENIED);
  EXPECT_FALSE(Locate(&CElement::LocateByGuid, context, "GUID", u"{G-C}", &outcome, nullptr));
}

// A picture format outside the six of the table is refused with message 504
// before anything is drawn: the fake tool offers no renderer, which a
// drawing would have asked for (280).
TEST_F(Specials, AFormatOutsideTheTableIsRefusedWith504BeforeAnythingIsDrawn) {
  HMODULE imaging = LoadLibraryA(VORM_IMAGING);
  ASSERT_NE(imaging, nullptr);
  auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(imaging, "DllRegisterServer"));
  ASSERT_TRUE(registerServer != nullptr && registerServer() == S_OK);
  auto* diagram = dynamic_cast<CDiagram*>(ObjectFor(Named(u"Diagram", u"D", {IID_Diagram}).Long(IID_Diagram, 90, 0)));
  ASSERT_NE(diagram, nullptr);
  const struct {
    const char* format;
    const char* file;
    const char* parameters;
  } cases[] = {
      {"GIF", "/pictures/d.gif", "Format(Width=10)"},
      // Matched whole and with case: "emf" and "PNG2" are no formats of the table.
      {"emf", "/pictures/d.emf", ""},
      {"PNG2", "/pictures/d.png", ""},
      // Without a file the target comes from the request first.
      {"TIFF", "", "File(Path='/pictures/t.tif')"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    unsigned long message = 0;
    std::string text;
    try {
      diagram->GetDiagram(c.format, _bstr_t(c.file), _bstr_t(c.parameters));
    } catch (const FRWException& e) {
      message = e.GetCode();
      text = e.GetMessageText();
    } catch (const _com_error& e) {
      text = "COM error " + std::to_string(e.Error());
    }
    EXPECT_EQ(message, kFRWMsgCannotSaveGraphic) << text;
    EXPECT_EQ(text, "Cannot save graphic");
  }
}

TEST_F(Specials, TheModelPathAndTheExpressionsAbsolutePath) {
  FakeObject& model = Model();
  EXPECT_EQ(Read(ObjectFor(model), "Path").Text(), "/models/m.mox");
  const struct {
    const char16_t* raw;
    const char* absolute;
  } cases[] = {{u"./data.txt", "/models/./data.txt"}, {u"/abs/x", "/abs/x"}, {u"a+b", "a+b"}, {u"", ""}};
  for (const auto& c : cases) {
    FakeObject& expression = world_.Element(u"Expression", {IID_Expression});
    expression.Object(IID_UMLElement, slot::kElementDocument, document_->As(IID_ModelDocument));
    expression.Text(IID_Expression, 16, c.raw).Text(IID_Expression, 14, u"expanded");
    FRWInternalObject* object = ObjectFor(expression);
    EXPECT_EQ(Read(object, "AbsolutePathRepresentation").Text(), c.absolute);
    EXPECT_EQ(Read(object, "ExpandedValue").Text(), "expanded");
  }
}

TEST_F(Specials, TheExplorerMembersNeedTheRunningToolAndAnAcceptedElement) {
  FakeObject& element = Named(u"Class", u"C");
  FRWInternalObject* object = ObjectFor(element);
  // The explorer's operations take the element first.
  long flags = 0;
  explorer_->On(IID_ModelExplorer, slot::kExplorerFlags, [&flags](void** a) {
    *static_cast<long*>(a[1]) = flags;
    return S_OK;
  });
  explorer_->On(IID_ModelExplorer, slot::kExplorerLabel, [](void** a) {
    *static_cast<BSTR*>(a[1]) = SysAllocString(u"C (Class)");
    return S_OK;
  });
  EXPECT_EQ(Read(object, "Label").Text(), "C (Class)");
  explorer_->Fail(IID_ModelExplorer, slot::kExplorerGetNodes, E_INVALIDARG);
  EXPECT_TRUE(Related(object, "ModelExplorerChildren").empty());
  // The children's list words any other server error as its own message;
  // the label's server errors come through as the server gave them.
  explorer_->Fail(IID_ModelExplorer, slot::kExplorerGetNodes, E_ACCESSDENIED);
  Outcome failure;
  Related(object, "ModelExplorerChildren", &failure);
  EXPECT_EQ(failure.message, kMsgExplorerFailed);
  explorer_->Fail(IID_ModelExplorer, slot::kExplorerLabel, E_ACCESSDENIED);
  EXPECT_EQ(Read(object, "Label").hr, E_ACCESSDENIED);
  EXPECT_EQ(Read(object, "Label").message, 0u);
  // Hidden, without a parent: refused.
  flags = 8;
  element.Object(IID_ModelObject, slot::kObjectParent, nullptr);
  EXPECT_EQ(Read(object, "Label").message, kMsgExplorerFailed);
  // Without the running tool the explorer is not available.
  instance_->DisconnectServer();
  RunTool(false);
  EXPECT_EQ(Read(object, "Label").message, kMsgToolNotRunning);
}

}  // namespace
}  // namespace zptest
