// Tagged-value categories: the model's tag-definition category cache (read
// once, first set wins, hidden sets and definitions left out), an element's
// "VisibleTaggedValueCategories" (built per request, in code-unit order,
// broken tagged values skipped and logged) and the category locator.
#include <gtest/gtest.h>

#include <algorithm>

#include "adapters/framework/arguments.h"
#include "adapters/modelserver/tests/adapterfixture.h"

namespace zptest {
namespace {

using namespace zeltpask;

class NamedArgument : public FRWArguments {
 public:
  explicit NamedArgument(const char16_t* text) : value_(text) {}
  _variant_t GetArgument(long) override { return _variant_t(); }
  _variant_t GetNamedArgument(const OLECHAR* name) override {
    return std::u16string(name) == u"Name" ? value_ : _variant_t();
  }
  void SetArgument(long, const VARIANT&) override {}
  void SetNamedArgument(const OLECHAR*, const VARIANT&) override {}

 private:
  _variant_t value_;
};

class Categories : public AdapterFixture {
 protected:
  void SetUp() override {
    AdapterFixture::SetUp();
    FakeObject& document = world_.Make().Text(IID_ModelDocument, slot::kDocumentPath, u"/models/m.mox");
    model_ = &Named(u"Model", u"M", {IID_Model, IID_Package});
    model_->Object(IID_UMLElement, slot::kElementDocument, document.As(IID_ModelDocument));
    profile_ = &world_.Element(u"Profile", {IID_Profile});
    model_->Object(IID_Model, 125, world_.Collection({profile_}).As(IID_ElementCollection));
  }

  FakeObject& Definition(const char16_t* name, const char16_t* kind = u"StringTaggedValue", bool hidden = false) {
    FakeObject& d = world_.Element(u"TagDefinition", {IID_TagDefinition});
    return d.Text(IID_TagDefinition, 16, name).Text(IID_TagDefinition, 18, kind).Short(IID_TagDefinition, 19, hidden);
  }
  // A tagged-value set: its user-interface category, display name and name.
  FakeObject& Set(const char16_t* category, const char16_t* display, const char16_t* name,
                  std::vector<FakeObject*> definitions, bool hidden = false) {
    FakeObject& s = world_.Element(u"TaggedValueSet", {IID_TaggedValueSet});
    s.Text(IID_TaggedValueSet, 21, category).Text(IID_TaggedValueSet, 16, display).Text(IID_TaggedValueSet, 19, name);
    s.Short(IID_TaggedValueSet, 22, hidden);
    return s.Object(IID_TaggedValueSet, 24, world_.Collection(std::move(definitions)).As(IID_ElementCollection));
  }
  FakeObject& Value(const char16_t* name, FakeObject* definition) {
    FakeObject& v = world_.Element(u"StringTaggedValue", {IID_TaggedValue});
    return v.Text(IID_TaggedValue, 14, name)
        .Object(IID_TaggedValue, 17, definition ? definition->As(IID_TagDefinition) : nullptr);
  }
  // A class of the model holding tagged values.
  FakeObject& Holder(std::vector<FakeObject*> values) {
    FakeObject& box = Named(u"Class", u"Box", {IID_Class});
    box.Object(IID_UMLElement, slot::kElementModel, model_->Unknown());
    box.Text(IID_NamedModelElement, 82, u"M::Box");
    return box.Object(IID_ExtensibleElement, 41, world_.Collection(std::move(values)).As(IID_ElementCollection));
  }
  void Profile(std::vector<FakeObject*> sets) {
    profile_->Object(IID_Profile, 19, world_.Collection(std::move(sets)).As(IID_ElementCollection));
  }

  // Each category as "name: its tagged values".
  std::vector<std::string> Listed(FRWInternalObject* element, Outcome* failure = nullptr) {
    std::vector<std::string> lines;
    for (FRWInternalObject* category : Related(element, "VisibleTaggedValueCategories", failure)) {
      std::string line = Read(category, "Name").Text() + ":";
      for (FRWInternalObject* value : Related(category, "VisibleTaggedValues")) line += " " + Read(value, "Name").Text();
      lines.push_back(line);
    }
    return lines;
  }

  FakeObject* model_ = nullptr;
  FakeObject* profile_ = nullptr;
};

TEST_F(Categories, TaggedValuesAreGroupedByTheCategoryOfTheirSetInNameOrder) {
  FakeObject& zeta = Definition(u"zeta");
  FakeObject& alpha = Definition(u"alpha");
  FakeObject& beta = Definition(u"beta");
  FakeObject& blob = Definition(u"blob", u"BlobTaggedValue");
  FakeObject& hidden = Definition(u"hidden", u"StringTaggedValue", true);
  FakeObject& inHiddenSet = Definition(u"inHiddenSet");
  FakeObject& uncached = Definition(u"uncached");
  // The first set met wins: "zeta" stays in "Zeta" although "alpha" lists it too.
  Profile({&Set(u"Zeta", u"", u"", {&zeta, &blob, &hidden}), &Set(u"", u"", u"", {&inHiddenSet}, true),
           &Set(u"", u"alpha", u"A", {&alpha, &zeta}), &Set(u"", u"", u"Beta", {&beta})});
  FakeObject& box = Holder({&Value(u"z1", &zeta), &Value(u"a1", &alpha), &Value(u"b1", &blob),
                            &Value(u"h1", &hidden), &Value(u"s1", &inHiddenSet), &Value(u"u1", &uncached),
                            &Value(u"B1", &beta), &Value(u"z2", &zeta)});
  // Upper case sorts before lower case. On purpose "u1", whose definition the
  // cache lacks, is in no category rather than in one without a name.
  EXPECT_EQ(Listed(ObjectFor(box)), (std::vector<std::string>{"Beta: B1", "Zeta: z1 z2", "alpha: a1"}));
  EXPECT_EQ(std::count(core_->traces.begin(), core_->traces.end(),
                       "CModel::GetTagDefinitionCategoryCache - Loading cache"),
            1);
  EXPECT_NE(std::find(core_->errors.begin(), core_->errors.end(),
                      "Tag definition [uncached] not found in tag definition cache.  Using default category name."),
            core_->errors.end());
}

TEST_F(Categories, TheCacheIsReadOnceAndTheCategoriesAtEveryRequest) {
  FakeObject& zeta = Definition(u"zeta");
  FakeObject& alpha = Definition(u"alpha");
  Profile({&Set(u"Zeta", u"", u"", {&zeta}), &Set(u"Alpha", u"", u"", {&alpha})});
  FakeObject& box = Holder({&Value(u"z1", &zeta)});
  FRWInternalObject* object = ObjectFor(box);
  EXPECT_EQ(Listed(object), std::vector<std::string>{"Zeta: z1"});
  box.Object(IID_ExtensibleElement, 41,
             world_.Collection({&Value(u"a1", &alpha), &Value(u"z2", &zeta)}).As(IID_ElementCollection));
  EXPECT_EQ(Listed(object), (std::vector<std::string>{"Alpha: a1", "Zeta: z2"}));
  EXPECT_EQ(profile_->Calls(IID_Profile, 19), 1);
  // Another element of the same model uses the same cache.
  EXPECT_EQ(Listed(ObjectFor(Holder({&Value(u"a2", &alpha)}))), std::vector<std::string>{"Alpha: a2"});
  EXPECT_EQ(profile_->Calls(IID_Profile, 19), 1);
}

// On purpose skipped and logged rather than failing the request with
// E_POINTER: one broken value must not hide the element's other categories.
TEST_F(Categories, ABrokenTaggedValueIsSkippedAndLoggedWhileTheOthersAreListed) {
  FakeObject& zeta = Definition(u"zeta");
  Profile({&Set(u"Zeta", u"", u"", {&zeta})});
  FakeObject& notAValue = world_.Element(u"Note");
  FakeObject& box = Holder({&notAValue, &Value(u"orphan", nullptr), &Value(u"z1", &zeta)});
  EXPECT_EQ(Listed(ObjectFor(box)), std::vector<std::string>{"Zeta: z1"});
  const std::vector<std::string> expected = {
      "Tagged value skipped: item 1 of the tagged values of [M::Box] is no tagged value",
      "Tagged value skipped: the tagged value [orphan] of [M::Box] has no tag definition"};
  for (const std::string& line : expected)
    EXPECT_NE(std::find(core_->errors.begin(), core_->errors.end(), line), core_->errors.end()) << line;
}

TEST_F(Categories, WithoutTaggedValuesOrProfilesThereAreNoCategories) {
  Profile({});
  FakeObject& zeta = Definition(u"zeta");
  EXPECT_TRUE(Listed(ObjectFor(Holder({}))).empty());
  // An empty cache answers every definition with no category, and says nothing.
  EXPECT_TRUE(Listed(ObjectFor(Holder({&Value(u"z1", &zeta)}))).empty());
  for (const std::string& line : core_->errors) EXPECT_EQ(line.find("not found in tag definition cache"), std::string::npos);
}

TEST_F(Categories, AFailedCacheReadFailsTheRequestAndIsReadAgainNextTime) {
  FakeObject& zeta = Definition(u"zeta");
  profile_->Fail(IID_Profile, 19, E_ACCESSDENIED);
  FRWInternalObject* object = ObjectFor(Holder({&Value(u"z1", &zeta)}));
  Outcome failure;
  Listed(object, &failure);
  EXPECT_EQ(failure.hr, E_ACCESSDENIED);
  Profile({&Set(u"Zeta", u"", u"", {&zeta})});
  EXPECT_EQ(Listed(object), std::vector<std::string>{"Zeta: z1"});
}

TEST_F(Categories, TheLocatorFindsACategoryByItsExactName) {
  FakeObject& zeta = Definition(u"zeta");
  Profile({&Set(u"Zeta", u"", u"", {&zeta})});
  FRWInternalObject* object = ObjectFor(Holder({&Value(u"z1", &zeta)}));
  const struct {
    const char16_t* name;
    bool found;
  } cases[] = {{u"Zeta", true}, {u"zeta", false}, {u"Other", false}, {u"", false}};
  for (const auto& c : cases) {
    NamedArgument argument(c.name);
    FRWInternalObjectReference result;
    EXPECT_EQ(CTaggedValueCategory::LocateByName(object, argument, result), c.found) << Narrow(c.name);
    if (!c.found) continue;
    // The framework gives a located object its type, as the core's request does.
    FRWInternalObject* category = Keep(instance_->CreateInternalObject(result));
    EXPECT_EQ(TypeOf(category), "TaggedValueCategory");
    EXPECT_EQ(Read(category, "Name").Text(), "Zeta");
  }
}

}  // namespace
}  // namespace zptest
