// The data-services core driven as the add-in drives it, through the client
// interfaces, over the test adapter "Shelf" (adapter/testadapter.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/com/errorinfo.h"
#include "platform/testsupport/test_errors.h"
#include "platform/com/runtime.h"
#include "platform/kdvicore/registrations.h"
#include "platform/kdvicore/tests/adapter/testadapter.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"
#include "platform/kdvicore/client_interfaces.h"

namespace {

using vorm::kdvitest::AdapterState;

const std::string kCity = "Shelf|Library(Name='City', UserName='reader', Password='secret')";
// The library's text as the core writes it: without the password.
const std::string kCityWritten = "Shelf|Library(Name='City', UserName='reader')";

HRESULT RegisterLibrary(const char* path) {
  HMODULE library = LoadLibraryA(path);
  if (library == nullptr) return E_FAIL;
  auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
  return entry != nullptr ? entry() : E_FAIL;
}

AdapterState& State() {
  static AdapterState* state = [] {
    HMODULE library = LoadLibraryA(VORM_KDVI_TEST_ADAPTER);
    auto get = reinterpret_cast<vorm::kdvitest::AdapterStateFunction>(
        GetProcAddress(library, vorm::kdvitest::kAdapterStateExport));
    return get();
  }();
  return *state;
}

std::string Text(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }


bool Called(const std::string& call) {
  for (const std::string& each : State().calls)
    if (each == call) return true;
  return false;
}

class CoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(RegisterLibrary(VORM_KDVI_CORE), S_OK);
    ASSERT_EQ(RegisterLibrary(VORM_KDVI_TEST_ADAPTER), S_OK);
    // A registration whose class nobody registered.
    vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, std::string(vorm::kdvi::kAdaptersKey) + "\\Ghost", "ConnectData",
                                   "{00000000-1111-2222-3333-444444444444}");
  }
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    State().calls.clear();
    State().resourceState = 0;
    State().recoded.clear();
    HRESULT hr = session_.CreateInstance(u"KDVICore.Session");
    ASSERT_EQ(hr, S_OK);
  }
  void TearDown() override {
    session_ = nullptr;
    EXPECT_EQ(State().liveInstances, 0) << "the adapter outlived its session";
    CoUninitialize();
  }

  IArtifactPtr Resolve(const std::string& text) { return session_->ResolveLocator(_bstr_t(text.c_str())); }
  HRESULT TryResolve(const std::string& text, IArtifactPtr& artifact) {
    IArtifact* raw = nullptr;
    HRESULT hr = session_->raw_ResolveLocator(_bstr_t(text.c_str()), &raw);
    artifact = IArtifactPtr(raw, false);
    return hr;
  }
  IDomainPtr Domain(const char* name) { return session_->GetDomains()->GetItem(_variant_t(name)); }
  IArtifactTypePtr Type(const char* name) { return Domain("Shelf")->GetArtifactTypes()->GetItem(_variant_t(name)); }
  std::string Property(IArtifact* artifact, const char* name) {
    return Text(_bstr_t(artifact->GetPropertyValue(artifact->GetType()->GetProperties()->GetItem(_variant_t(name)))));
  }
  std::string OwnLocatorText(IArtifact* artifact, long kind) {
    IArtifactTextPtr own(artifact);
    std::string text;
    EXPECT_TRUE(own) << "the core's artifacts answer the UTF-8 call";
    if (own) {
      EXPECT_EQ(own->LocatorTextUtf8(kind, &text), S_OK);
    }
    return text;
  }
  IRelationshipPtr Relationship(IArtifact* artifact, const char* name) {
    return artifact->GetType()->GetRelationships(0)->GetItem(_variant_t(name));
  }
  std::vector<std::string> Titles(IArtifactCollection* books) {
    std::vector<std::string> titles;
    IArtifactIteratorPtr iterator = books->GetIterator();
    while (!iterator->GetAtEnd()) titles.push_back(Property(iterator->Next(), "Title"));
    return titles;
  }

  ICoreSessionPtr session_;
};

template <class C>
std::vector<std::string> Names(C* collection) {
  std::vector<std::string> names;
  for (long i = 0; i < collection->GetCount(); ++i)
    names.push_back(Text(collection->GetItem(_variant_t(static_cast<int>(i)))->GetName()));
  return names;
}

TEST_F(CoreTest, DomainsComeFromTheRegistrationsAndTypesFromTheAdapter) {
  IDomainCollectionPtr domains = session_->GetDomains();
  ASSERT_EQ(domains->GetCount(), 2);
  EXPECT_EQ(Text(Domain("Shelf")->GetDescription()), "Shelf");
  EXPECT_EQ(Text(Domain("Ghost")->GetName()), "Ghost");  // named after its key
  EXPECT_FALSE(Called("RegisterTypes")) << "adapters are created when first needed";

  IArtifactTypeCollectionPtr types = Domain("Shelf")->GetArtifactTypes();
  EXPECT_EQ(Names(types.GetInterfacePtr()), (std::vector<std::string>{"Publication", "Book", "Library"}));
  EXPECT_EQ(State().calls, (std::vector<std::string>{"SetCore(core)", "RegisterTypes"}));

  IArtifactTypePtr book = Type("Book");
  EXPECT_EQ(Text(book->GetBaseType()->GetName()), "Publication");
  EXPECT_FALSE(Type("Library")->GetBaseType());
  EXPECT_EQ(Names(book->GetProperties().GetInterfacePtr()),
            (std::vector<std::string>{"Title", "Year", "Pages", "Code"}));
  EXPECT_TRUE(Called("Members(1)") && Called("Members(2)")) << "a type's members come with its base type's";
  IRelationshipPtr library = book->GetRelationships(0)->GetItem(_variant_t("Library"));
  EXPECT_EQ(library->GetMultiplicity(), 0);
  EXPECT_EQ(Text(library->GetTargetType()->GetName()), "Library");
  EXPECT_EQ(Type("Library")->GetRelationships(0)->GetItem(_variant_t("Books"))->GetMultiplicity(), 1);
  EXPECT_EQ(Names(book->GetPictureFormats().GetInterfacePtr()), (std::vector<std::string>{"PNG"}));
  EXPECT_EQ(Type("Library")->GetPictureFormats()->GetCount(), 0);

  // Loading again asks the adapter for nothing more.
  State().calls.clear();
  Type("Book")->GetProperties();
  EXPECT_TRUE(State().calls.empty());
}

TEST_F(CoreTest, LocatorsOfEachFormFindTheirArtifacts) {
  IArtifactPtr city = Resolve(kCity);
  ASSERT_TRUE(city);
  EXPECT_EQ(Text(city->GetType()->GetName()), "Library");
  EXPECT_EQ(Property(city, "Name"), "City");
  EXPECT_EQ(Text(city->GetDomain()->GetName()), "Shelf");
  EXPECT_FALSE(city->GetContainer());

  IArtifactPtr emma = Resolve(kCity + "|Book(Code='B2')");
  ASSERT_TRUE(emma);
  EXPECT_EQ(Property(emma, "Title"), "Emma");
  EXPECT_EQ(Property(emma, "Year"), "1815");
  EXPECT_EQ(emma->GetContainer().GetInterfacePtr(), city.GetInterfacePtr()) << "one tool object, one artifact";

  // With numbers unquoted, blanks and other letter cases.
  IArtifactPtr again =
      Resolve(" shelf | library ( name = 'City' password='secret' username='reader' ) |Book(Code='B2')");
  EXPECT_EQ(again.GetInterfacePtr(), emma.GetInterfacePtr());

  // A key of the base type's property: the book of that title.
  EXPECT_EQ(Resolve(kCity + "|Book(Title='Emma')").GetInterfacePtr(), emma.GetInterfacePtr());
  EXPECT_TRUE(Called("LocateTitle(Emma)"));

  // What the tool does not have is no artifact and no failure.
  IArtifactPtr none;
  EXPECT_EQ(TryResolve("Shelf|Library(Name='Nowhere', UserName='reader', Password='secret')", none), S_OK);
  EXPECT_FALSE(none);
  EXPECT_EQ(TryResolve(kCity + "|Book(Code='B9')", none), S_OK);
  EXPECT_FALSE(none);
}

// An adapter that answers a locator with the artifact it was asked inside
// (a title that is the library's own name) gets that artifact back as it
// is: it does not become its own container.
TEST_F(CoreTest, AnArtifactLocatedInsideItselfKeepsItsContainers) {
  IArtifactPtr city = Resolve(kCity);
  ASSERT_TRUE(city);
  const std::string text = Text(city->GetLocatorText(LocatorConnect));
  IArtifactPtr found = Resolve(kCity + "|Book(Title='City')");
  ASSERT_TRUE(found);
  EXPECT_EQ(found.GetInterfacePtr(), city.GetInterfacePtr());
  EXPECT_FALSE(found->GetContainer());
  EXPECT_EQ(Text(found->GetLocatorText(LocatorConnect)), text);
}

TEST_F(CoreTest, AMissingOrRefusedLogInIsAccessDenied) {
  IArtifactPtr artifact;
  EXPECT_EQ(TryResolve("Shelf|Library(Name='City')", artifact), E_ACCESSDENIED);
  EXPECT_NE(vorm::testing::TakeErrorDescription().find("user name and a password"), std::string::npos);
  EXPECT_FALSE(Called("LocateLibrary(City)")) << "the core asks for the log-in before the adapter is troubled";

  EXPECT_EQ(TryResolve("Shelf|Library(Name='City', UserName='reader', Password='guess')", artifact), E_ACCESSDENIED);
  EXPECT_EQ(vorm::testing::TakeErrorDescription(), "The password of reader is not right");
  EXPECT_TRUE(Resolve(kCity)) << "the session stays usable";
}

// The password an artifact was located with is in none of its locators: a
// client that resolves one of their texts is asked for the log-in again,
// and the core refuses it before the adapter tries a log-on.
TEST_F(CoreTest, ALocatorNeverHandsOutThePassword) {
  IArtifactPtr city = Resolve(kCity);
  IArtifactPtr emma = Resolve(kCity + "|Book(Code='B2')");
  ASSERT_TRUE(city && emma);
  for (const IArtifactPtr& artifact : {city, emma}) {
    for (long kind : {0L, long{LocatorIdentity}, long{LocatorConnect}}) {
      SCOPED_TRACE(kind);
      const std::string text = Text(artifact->GetLocatorText(kind));
      EXPECT_EQ(text.find("secret"), std::string::npos) << text;
      EXPECT_EQ(text.find("Password"), std::string::npos) << text;
      EXPECT_EQ(OwnLocatorText(artifact, kind), text);
      IArtifactLocatorPtr locator = artifact->GetLocator(kind);
      EXPECT_EQ(Text(locator->GetText(kind)), text) << "the locator object and the text agree";
      for (IArtifactLocatorPtr each = locator; each; each = each->GetNext()) {
        IArgumentCollectionPtr arguments = each->GetArguments();
        for (long i = 0; i < arguments->GetCount(); ++i) {
          const _variant_t value = arguments->GetItem(_variant_t(i))->GetValue();
          EXPECT_TRUE(value.vt != VT_BSTR || Text(_bstr_t(value.bstrVal)) != "secret") << "argument " << i;
        }
      }
    }
  }
  State().calls.clear();
  IArtifactPtr artifact;
  EXPECT_EQ(TryResolve(Text(emma->GetLocatorText(LocatorIdentity)), artifact), E_ACCESSDENIED);
  EXPECT_NE(vorm::testing::TakeErrorDescription().find("user name and a password"), std::string::npos);
  EXPECT_FALSE(Called("LocateLibrary(City)")) << "no log-on is tried without the password";

  // The client fills the password into the locator it was given, as the
  // add-in does with a remembered log-in.
  IArtifactLocatorPtr locator = emma->GetLocator(LocatorIdentity)->GetNext();
  locator->GetArguments()->GetItem(_variant_t(2))->PutValue(_variant_t("secret"));
  EXPECT_EQ(Resolve(Text(locator->GetText(LocatorIdentity)) + "|Book(Code='B2')").GetInterfacePtr(),
            emma.GetInterfacePtr());
}

TEST_F(CoreTest, BadRequestsFailClearlyAndTheSessionGoesOn) {
  struct Case {
    std::string text;
    HRESULT hr;
    std::string says;
  };
  const Case cases[] = {
      {"Shelf", E_INVALIDARG, "'|' and a segment expected"},
      {"Shelf|Library(Name='City", E_INVALIDARG, "unclosed quote"},
      {"Shelf|Library(Name='a', Name='b')", E_INVALIDARG, "given twice"},
      {"Shelf|Library(Name=City)", E_INVALIDARG, "a quoted value or a number expected"},
      {"Shelf|Library(Name='a'))", E_INVALIDARG, "'|' or the end of the text expected"},
      {"Nowhere|Library(Name='a')", E_INVALIDARG, "No data-service domain is named 'Nowhere'"},
      {"Shelf|Magazine(Name='a')", E_INVALIDARG, "no artifact type 'Magazine'"},
      {"Shelf|Library(Name='City', Floor='2')", E_INVALIDARG, "takes the arguments Name, Floor"},
      {"Shelf|Book(Code='B1')", E_INVALIDARG, "located only inside"},
      {"Shelf|Library(Name='', UserName='reader', Password='secret')", E_INVALIDARG, "do not suit"},
      {"Shelf|Library(Name='Broken', UserName='reader', Password='secret')", E_FAIL, "The shelf database is broken"},
      // An adapter that throws instead of failing: the core answers, and nothing crosses its COM boundary.
      {"Shelf|Library(Name='Exhausted', UserName='reader', Password='secret')", E_OUTOFMEMORY,
       "The data-services core ran out of memory"},
      {"Shelf|Library(Name='Faulty', UserName='reader', Password='secret')", E_FAIL, "the shelf index is corrupt"},
      {"Ghost|Thing(Id='1')", REGDB_E_CLASSNOTREG, "'Ghost' cannot be created"},
  };
  for (const Case& c : cases) {
    IArtifactPtr artifact;
    EXPECT_EQ(TryResolve(c.text, artifact), c.hr) << c.text;
    const std::string error = vorm::testing::TakeErrorDescription();
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    EXPECT_EQ(error.find("secret"), std::string::npos) << "a password in an error text: " << error;
    EXPECT_FALSE(artifact);
  }
  EXPECT_TRUE(Resolve(kCity + "|Book(Code='B1')"));
}

TEST_F(CoreTest, RelationshipsLeadToTheRelatedArtifacts) {
  IArtifactPtr city = Resolve(kCity);
  IArtifactCollectionPtr books = city->GetRelatedArtifacts(Relationship(city, "Books"), nullptr, 7);
  EXPECT_EQ(Titles(books), (std::vector<std::string>{"Dune", "Emma", "Ulysses"}));
  EXPECT_TRUE(Called("Books(element 2, value 7, none)"));

  IArtifactPtr dune = books->GetItem(_variant_t(0));
  IArtifactCollectionPtr library = dune->GetRelatedArtifacts(Relationship(dune, "Library"), nullptr, 0);
  ASSERT_EQ(library->GetCount(), 1);
  EXPECT_EQ(library->GetItem(_variant_t(0)).GetInterfacePtr(), city.GetInterfacePtr());
  EXPECT_EQ(dune->GetContainer().GetInterfacePtr(), city.GetInterfacePtr());

  IArtifact* missing = nullptr;
  EXPECT_EQ(books->get_Item(_variant_t(3), &missing), E_INVALIDARG);
  // A relationship of another type is refused.
  IArtifactCollection* wrong = nullptr;
  EXPECT_EQ(city->raw_GetRelatedArtifacts(Relationship(dune, "Library"), nullptr, 0, &wrong), E_INVALIDARG);
  EXPECT_NE(vorm::testing::TakeErrorDescription().find("belongs to type 'Book'"), std::string::npos);
}

TEST_F(CoreTest, FiltersAndSortOrdersRestrictAndOrderRelatedArtifacts) {
  IArtifactPtr city = Resolve(kCity);
  IRelationshipPtr books = Relationship(city, "Books");

  // As the REPEAT translation fills it: a group per condition.
  IArtifactFilterPtr filter = books->CreateFilter();
  filter->AddGroup(0)->AddCondition(_bstr_t("Year"), FilterGreater, _variant_t("1900"));
  IArtifactFilterPtr either = filter->AddGroup(1);
  either->AddGroup(0)->AddCondition(_bstr_t("Title"), FilterMatches, _variant_t("U.*"));
  either->AddGroup(0)->AddCondition(_bstr_t("Pages"), FilterIn, _variant_t("412, 474"));
  EXPECT_EQ(Titles(city->GetRelatedArtifacts(books, filter, 0)), (std::vector<std::string>{"Dune", "Ulysses"}));
  EXPECT_TRUE(Called("Books(element 2, value 0, filter 0)")) << "the filter goes to the adapter too";

  // The text form carries the same filter to a new one.
  const std::string text = Text(filter->GetExpression());
  EXPECT_EQ(text, "Year > '1900' AND (Title MATCHES 'U.*' OR Pages IN ('412', '474'))");
  IArtifactFilterPtr copy = books->CreateFilter();
  copy->SetExpression(_bstr_t(text.c_str()));
  EXPECT_EQ(Titles(city->GetRelatedArtifacts(books, copy, 0)), (std::vector<std::string>{"Dune", "Ulysses"}));

  // A group whose outcome is known stops filtering.
  IArtifactFilterPtr decided = books->CreateFilter();
  IArtifactFilterPtr group = decided->AddGroup(0);
  group->AddCondition(_bstr_t("Title"), FilterEqual, _variant_t("nothing"));
  decided->AddFilter(group);
  EXPECT_EQ(Titles(city->GetRelatedArtifacts(books, decided, 0)).size(), 3u);

  // Sort keys apply to the next request of the relationship only.
  books->CreateSortOrder()->SetSortKeys(_bstr_t("Pages DESC"));
  EXPECT_EQ(Titles(city->GetRelatedArtifacts(books, nullptr, 0)),
            (std::vector<std::string>{"Ulysses", "Emma", "Dune"}));
  EXPECT_EQ(Titles(city->GetRelatedArtifacts(books, nullptr, 0)),
            (std::vector<std::string>{"Dune", "Emma", "Ulysses"}));

  IArtifactFilter* bad = nullptr;
  books->raw_CreateFilter(&bad);
  IArtifactFilterPtr badFilter(bad, false);
  EXPECT_EQ(badFilter->put_Expression(_bstr_t("Year >")), E_INVALIDARG);
  EXPECT_NE(vorm::testing::TakeErrorDescription().find("quoted value expected"), std::string::npos);
}

// A filter the adapter leaves to the core is applied as the adapter's items
// are made: a refused item goes before the next is made, so a long list
// filtered down is never held whole.
TEST_F(CoreTest, AFilterLetsRefusedArtifactsGoAsTheyAreMade) {
  IArtifactPtr city = Resolve(kCity);
  IRelationshipPtr books = Relationship(city, "Books");
  IArtifactFilterPtr filter = books->CreateFilter();
  filter->AddGroup(0)->AddCondition(_bstr_t("Year"), FilterLess, _variant_t("1900"));
  ASSERT_EQ(State().liveBooks, 0);
  State().mostBooks = 0;
  IArtifactCollectionPtr kept = city->GetRelatedArtifacts(books, filter, 0);
  EXPECT_EQ(Titles(kept), (std::vector<std::string>{"Emma"}));
  EXPECT_EQ(State().mostBooks, 2) << "Dune goes once refused; Emma is kept while Ulysses is made";
  EXPECT_EQ(State().liveBooks, 1);
}

// A filter the adapter leaves to the core is applied as the walk goes: the
// request looks for the first item that passes and no further, each step
// of the walk asks the adapter for the items up to the next one, and a count
// after the walk asks for nothing more.
TEST_F(CoreTest, AFilteredWalkAsksForEachItemOnlyWhenItComesToIt) {
  IArtifactPtr city = Resolve(kCity);
  IRelationshipPtr books = Relationship(city, "Books");
  IArtifactFilterPtr filter = books->CreateFilter();
  filter->AddGroup(0)->AddCondition(_bstr_t("Year"), FilterGreater, _variant_t("1900"));
  State().booksAsked = 0;
  IArtifactCollectionPtr kept = city->GetRelatedArtifacts(books, filter, 0);
  EXPECT_EQ(State().booksAsked, 1) << "Dune passes: Emma and Ulysses wait";
  IArtifactIteratorPtr walk = kept->GetIterator();
  ASSERT_FALSE(walk->GetAtEnd());
  EXPECT_EQ(Property(walk->Next(), "Title"), "Dune");
  EXPECT_EQ(State().booksAsked, 1);
  ASSERT_FALSE(walk->GetAtEnd());
  EXPECT_EQ(State().booksAsked, 3) << "Emma refused, Ulysses found";
  EXPECT_EQ(Property(walk->Next(), "Title"), "Ulysses");
  EXPECT_TRUE(walk->GetAtEnd());
  EXPECT_EQ(kept->GetCount(), 2);
  EXPECT_EQ(State().booksAsked, 3);
}

// Whichever way a filtered collection is walked (its count first, its
// iterator, an item far ahead first), its count is the number of items it
// gives, and an index past them is refused.
TEST_F(CoreTest, AFilteredCollectionCountsTheItemsItGives) {
  using Texts = std::vector<std::string>;
  struct Case {
    const char* expression;
    Texts titles;
  };
  const Case cases[] = {
      {"Year > '1900'", {"Dune", "Ulysses"}},
      {"Year < '1900'", {"Emma"}},
      {"Title MATCHES 'U.*'", {"Ulysses"}},
      {"Year > '1000'", {"Dune", "Emma", "Ulysses"}},
      {"Year < '1000'", {}},
  };
  IArtifactPtr city = Resolve(kCity);
  IRelationshipPtr books = Relationship(city, "Books");
  auto request = [&](const char* expression) {
    IArtifactFilterPtr filter = books->CreateFilter();
    filter->SetExpression(_bstr_t(expression));
    return city->GetRelatedArtifacts(books, filter, 0);
  };
  auto byIndex = [&](IArtifactCollection* items, long count) {
    Texts titles;
    for (long i = 0; i < count; ++i) titles.push_back(Property(items->GetItem(_variant_t(i)), "Title"));
    IArtifact* past = nullptr;
    EXPECT_EQ(items->get_Item(_variant_t(count), &past), E_INVALIDARG);
    EXPECT_NE(vorm::testing::TakeErrorDescription().find("among " + std::to_string(count)), std::string::npos);
    return titles;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    const long expected = static_cast<long>(c.titles.size());
    IArtifactCollectionPtr counted = request(c.expression);
    EXPECT_EQ(counted->GetCount(), expected);
    EXPECT_EQ(byIndex(counted, expected), c.titles);

    IArtifactCollectionPtr walked = request(c.expression);
    EXPECT_EQ(Titles(walked), c.titles);
    EXPECT_EQ(walked->GetCount(), expected);

    IArtifactCollectionPtr jumped = request(c.expression);
    if (expected > 0) {
      EXPECT_EQ(Property(jumped->GetItem(_variant_t(expected - 1)), "Title"), c.titles.back());
    }
    EXPECT_EQ(byIndex(jumped, jumped->GetCount()), c.titles);
  }
}

// A pattern that does not compile fails the request itself, as the add-in
// expects, not a later step of the walk.
TEST_F(CoreTest, AFilterThatCannotBeAppliedFailsTheRequest) {
  IArtifactPtr city = Resolve(kCity);
  IRelationshipPtr books = Relationship(city, "Books");
  IArtifactFilterPtr filter = books->CreateFilter();
  filter->AddGroup(0)->AddCondition(_bstr_t("Title"), FilterMatches, _variant_t("[D"));
  IArtifactCollection* none = nullptr;
  EXPECT_EQ(city->raw_GetRelatedArtifacts(books, filter, 0, &none), E_INVALIDARG);
  EXPECT_EQ(none, nullptr);
  EXPECT_NE(vorm::testing::TakeErrorDescription().find("The filter cannot be applied"), std::string::npos);
}

// The core keeps a located artifact by the values it was located with,
// so that an adapter's locator sink finds it again; the password is not
// kept: the adapter finds the artifact by the other values, or with the
// password it sets in the sink, which the core does not look at.
TEST_F(CoreTest, AHeldArtifactIsKeptWithoutItsPasswordAndFoundAgain) {
  auto held = reinterpret_cast<vorm::kdvitest::HeldLibraryFunction>(
      GetProcAddress(LoadLibraryA(VORM_KDVI_TEST_ADAPTER), vorm::kdvitest::kHeldLibraryExport));
  ASSERT_NE(held, nullptr);
  IArtifactPtr city = Resolve(kCity);
  ASSERT_TRUE(city);
  struct Case {
    const char* user;
    const char* password;
    int found;
  };
  const Case cases[] = {
      {"reader", nullptr, 1},   // the values the artifact may be named by
      {"reader", "secret", 1},  // a password set as well is not compared
      {"reader", "guess", 1},
      {"writer", nullptr, 0},   // another user's log-on is another artifact
      {nullptr, nullptr, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(held("City", c.user, c.password), c.found)
        << (c.user ? c.user : "(no user)") << " / " << (c.password ? c.password : "(no password)");
}

TEST_F(CoreTest, LocatorTextsAndTemplatesRoundTrip) {
  IArtifactPtr dune = Resolve(kCity + "|Book(Code='B1')");
  const std::string text = Text(dune->GetLocatorText(LocatorIdentity));
  EXPECT_EQ(text, kCityWritten + "|Book(Code='B1')");
  EXPECT_EQ(Text(dune->GetId()), "Dune");
  EXPECT_EQ(Text(Resolve(kCity)->GetId()), "Shelf|Library(Name='City', UserName='reader', Password='****')");

  // A book reached along a relationship gets its locator from its keys.
  IArtifactPtr city = Resolve(kCity);
  IArtifactPtr ulysses = city->GetRelatedArtifacts(Relationship(city, "Books"), nullptr, 0)->GetItem(_variant_t(2));
  EXPECT_EQ(Text(ulysses->GetLocatorText(LocatorConnect)), kCityWritten + "|Book(Code='B3')");

  // The locator object: segments from the artifact to its container.
  IArtifactLocatorPtr locator = ulysses->GetLocator(LocatorIdentity);
  EXPECT_EQ(Text(locator->GetSource()->GetName()), "Shelf");
  IArgumentCollectionPtr arguments = locator->GetArguments();
  ASSERT_EQ(arguments->GetCount(), 4);
  IArgumentPtr code = arguments->GetItem(_variant_t(3));
  EXPECT_EQ(Text(code->GetName()), "Code");
  EXPECT_EQ(Text(code->GetTypeName()), "Book");
  EXPECT_EQ(code->GetIsKey(), 1);
  EXPECT_EQ(arguments->GetItem(_variant_t(2))->GetKind(), ArgumentPassword);
  IArtifactLocatorPtr outer = locator->GetNext();
  EXPECT_EQ(Text(outer->GetText(LocatorIdentity)), kCityWritten);
  EXPECT_FALSE(outer->GetNext());

  // A template filled as the add-in fills it.
  IArtifactLocatorPtr blank = Type("Book")->GetLocatorTemplate(LocatorConnect);
  IArgumentCollectionPtr slots = blank->GetArguments();
  EXPECT_EQ(Text(blank->GetText(LocatorConnect)), "Shelf|Library()|Book()");
  const char* values[] = {"City", "reader", "secret", "B2"};
  for (int i = 0; i < 4; ++i) slots->GetItem(_variant_t(i))->PutValue(_variant_t(values[i]));
  EXPECT_EQ(Property(Resolve(Text(blank->GetText(LocatorConnect))), "Title"), "Emma");
  EXPECT_FALSE(Type("Publication")->GetLocatorTemplate(LocatorConnect)) << "an abstract type without locators";
}

// A container's locator text is kept, but not past a change of what
// identifies it: a key the tool changes, of the artifact or of its
// container, shows in the next text.
TEST_F(CoreTest, LocatorTextsFollowKeysThatChange) {
  IArtifactPtr city = Resolve(kCity);
  IArtifactPtr emma = city->GetRelatedArtifacts(Relationship(city, "Books"), nullptr, 0)->GetItem(_variant_t(1));
  EXPECT_EQ(Text(emma->GetLocatorText(LocatorIdentity)), kCityWritten + "|Book(Code='B2')");
  EXPECT_EQ(Text(emma->GetLocatorText(LocatorIdentity)), kCityWritten + "|Book(Code='B2')") << "asked again, unchanged";
  EXPECT_EQ(Text(emma->GetLocatorText(LocatorConnect)), kCityWritten + "|Book(Code='B2')");

  State().recoded["B2"] = "B2 (revised)";
  const std::string recoded = kCityWritten + "|Book(Code='B2 (revised)')";
  EXPECT_EQ(Text(emma->GetLocatorText(LocatorIdentity)), recoded);
  EXPECT_EQ(Text(emma->GetLocatorText(LocatorConnect)), recoded);
  EXPECT_EQ(Text(emma->GetLocator(LocatorIdentity)->GetText(LocatorIdentity)), recoded)
      << "the locator object and the text agree";

  State().recoded.clear();
  EXPECT_EQ(Text(emma->GetLocatorText(LocatorIdentity)), kCityWritten + "|Book(Code='B2')");
  EXPECT_EQ(Text(city->GetLocatorText(LocatorIdentity)), kCityWritten);

  State().recoded["City"] = "Town";
  const std::string town = "Shelf|Library(Name='Town', UserName='reader')";
  EXPECT_EQ(Text(emma->GetLocatorText(LocatorIdentity)), town + "|Book(Code='B2')");
  EXPECT_EQ(Text(city->GetLocatorText(LocatorIdentity)), town);
  State().recoded.clear();
  EXPECT_EQ(Text(emma->GetLocatorText(LocatorIdentity)), kCityWritten + "|Book(Code='B2')");
}

// A record's text is written afresh on each request: key values with quotes,
// backslashes or letters outside ASCII come out as the locator
// object writes them.
TEST_F(CoreTest, LocatorTextsWriteEveryKindOfKeyValue) {
  IArtifactPtr city = Resolve(kCity);
  IArtifactPtr emma = city->GetRelatedArtifacts(Relationship(city, "Books"), nullptr, 0)->GetItem(_variant_t(1));
  struct Case {
    std::string key;
    std::string written;
  };
  const Case cases[] = {
      {"B2", "'B2'"},
      {"it's a \\ b", "'it\\'s a \\\\ b'"},
      {"\xc3\x89mile", "'\xc3\x89mile'"},
      {"na\xc3\xafve's", "'na\xc3\xafve\\'s'"},
      {"", "''"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    State().recoded["B2"] = c.key;
    const std::string text = Text(emma->GetLocatorText(LocatorIdentity));
    EXPECT_EQ(text, kCityWritten + "|Book(Code=" + c.written + ")");
    EXPECT_EQ(text, Text(emma->GetLocator(LocatorIdentity)->GetText(LocatorIdentity)));
    EXPECT_EQ(OwnLocatorText(emma, LocatorIdentity), text) << "the UTF-8 call writes the same text";
  }
  EXPECT_EQ(OwnLocatorText(city, LocatorIdentity), Text(city->GetLocatorText(LocatorIdentity)));
  State().recoded.clear();
}

// The UTF-8 calls give what the COM calls give, for an adapter that hands
// over no texts of its own (every value then comes as a VARIANT), and fail
// as they do, with the same error information.
TEST_F(CoreTest, TheUtf8CallsAnswerAndFailAsTheComCallsDo) {
  IArtifactPtr city = Resolve(kCity);
  IArtifactPtr emma = city->GetRelatedArtifacts(Relationship(city, "Books"), nullptr, 0)->GetItem(_variant_t(1));
  IArtifactTextPtr own(emma);
  ASSERT_TRUE(own);
  for (const char* name : {"Title", "Year", "Pages", "Code"}) {
    SCOPED_TRACE(name);
    IPropertyPtr property = emma->GetType()->GetProperties()->GetItem(_variant_t(name));
    _variant_t value;
    std::string text = "left";
    BOOL isText = TRUE;
    ASSERT_EQ(own->PropertyValueUtf8(property, &value.GetVARIANT(), &text, &isText), S_OK);
    EXPECT_FALSE(isText);
    EXPECT_EQ(Text(_bstr_t(value)), Text(_bstr_t(emma->GetPropertyValue(property))));
  }

  // A property of another type is refused by both.
  IPropertyPtr libraryName = city->GetType()->GetProperties()->GetItem(_variant_t("Name"));
  VARIANT comValue;
  const HRESULT com = emma->raw_GetPropertyValue(libraryName, &comValue);
  const std::string comError = vorm::testing::TakeErrorDescription();
  ASSERT_TRUE(FAILED(com));
  _variant_t value;
  std::string text;
  BOOL isText = FALSE;
  EXPECT_EQ(own->PropertyValueUtf8(libraryName, &value.GetVARIANT(), &text, &isText), com);
  EXPECT_EQ(vorm::testing::TakeErrorDescription(), comError);
  EXPECT_EQ(value.vt, VT_EMPTY);

  EXPECT_EQ(own->LocatorTextUtf8(LocatorIdentity, nullptr), E_POINTER);
  EXPECT_EQ(own->PropertyValueUtf8(libraryName, nullptr, &text, &isText), E_POINTER);
}

TEST_F(CoreTest, PropertiesPicturesStatesAndDetails) {
  IArtifactPtr emma = Resolve(kCity + "|Book(Code='B2')");
  _variant_t pages = emma->GetPropertyValue(Type("Book")->GetProperties()->GetItem(_variant_t("pages")));
  EXPECT_EQ(pages.vt, VT_I4);
  EXPECT_EQ(pages.lVal, 474);
  VARIANT value;
  EXPECT_EQ(emma->raw_GetPropertyValue(Type("Library")->GetProperties()->GetItem(_variant_t("Name")), &value),
            E_INVALIDARG);
  EXPECT_NE(vorm::testing::TakeErrorDescription().find("belongs to type 'Library'"), std::string::npos);

  IPictureFormatPtr png = Type("Book")->GetPictureFormats()->GetItem(_variant_t(0));
  const std::string request = "Default()|File(Path='/tmp/emma.png')|Format(UnitsPerInch='1000')";
  EXPECT_EQ(Text(emma->RenderPicture(png, _bstr_t(request.c_str()))),
            "File(Path='/tmp/emma.png')|Format(Height='100' Type='PNG' UnitsPerInch='1000' Width='200')");
  EXPECT_TRUE(Called("GetGraphic(/tmp/emma.png;" + request + ")"));
  BSTR result = nullptr;
  EXPECT_EQ(emma->raw_RenderPicture(nullptr, _bstr_t(request.c_str()), &result), E_INVALIDARG);
  EXPECT_EQ(emma->raw_RenderPicture(png, _bstr_t("File(Path="), &result), E_INVALIDARG);

  IArtifactChangePtr change = emma->GetChangeState();
  EXPECT_EQ(change->GetIsChanged(), 0);
  State().resourceState = 2;
  EXPECT_EQ(change->GetIsChanged(), 1);
  EXPECT_EQ(change->GetChangeKind(), 2);
  change->Acknowledge();
  EXPECT_EQ(emma->GetChangeState()->GetIsChanged(), 0);

  IArtifactStatePtr state = emma->GetState();
  EXPECT_EQ(state->CanShowDetails(), 1);
  EXPECT_EQ(state->ShowDetails(), S_OK);
  EXPECT_TRUE(Called("ShowDetails(Emma)"));
  EXPECT_EQ(Resolve(kCity)->GetState()->CanShowDetails(), 0);
}

TEST_F(CoreTest, TheLastSessionEndsTheAdapters) {
  ICoreSessionPtr second;
  ASSERT_EQ(second.CreateInstance(u"KDVICore.Session"), S_OK);
  IArtifactPtr city = Resolve(kCity);
  session_ = nullptr;
  EXPECT_FALSE(Called("Disconnect")) << "another session still uses the adapters";
  EXPECT_TRUE(second->ResolveLocator(_bstr_t(kCity.c_str())));
  second = nullptr;
  const std::vector<std::string>& calls = State().calls;
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "Disconnect");
  EXPECT_EQ(calls.back(), "SetCore(null)");
  // An artifact kept past the session answers, but no longer reaches the adapter.
  IArtifactType* type = nullptr;
  EXPECT_EQ(city->get_Type(&type), E_UNEXPECTED);
  EXPECT_NE(vorm::testing::TakeErrorDescription().find("has ended"), std::string::npos);
}

}  // namespace

namespace {

// A library declares types of its own: it offers them beside the domain's,
// which it declares again, and registers their members; the domain and the
// books, which declare none, offer the domain's.
TEST_F(CoreTest, AnArtifactThatProvidesTypesOffersItsOwn) {
  IArtifactPtr city = Resolve(kCity);
  IArtifactTypeCollectionPtr own = city->GetArtifactTypes();
  EXPECT_EQ(Names(own.GetInterfacePtr()), (std::vector<std::string>{"Publication", "Book", "Library", "Room"}));
  EXPECT_TRUE(Called("LibraryTypes(City)"));
  IArtifactTypePtr room = own->GetItem(_variant_t("Room"));
  EXPECT_EQ(Names(room->GetProperties().GetInterfacePtr()), (std::vector<std::string>{"Floor"}));
  EXPECT_TRUE(Called("LibraryMembers(4)"));
  // The types declared again are the domain's.
  EXPECT_EQ(own->GetItem(_variant_t("Book")).GetInterfacePtr(), Type("Book").GetInterfacePtr());

  const std::vector<std::string> domainTypes{"Publication", "Book", "Library"};
  EXPECT_EQ(Names(Domain("Shelf")->GetArtifactTypes().GetInterfacePtr()), domainTypes);
  IArtifactPtr book = Resolve(kCity + "|Book(Code='B1')");
  EXPECT_EQ(Names(book->GetArtifactTypes().GetInterfacePtr()), domainTypes);
  // Asked again, the library is not asked to declare them again.
  EXPECT_EQ(Names(city->GetArtifactTypes().GetInterfacePtr()),
            (std::vector<std::string>{"Publication", "Book", "Library", "Room"}));
  EXPECT_EQ(std::count(State().calls.begin(), State().calls.end(), "LibraryTypes(City)"), 1);
}

// A member the library adds to a type already listed is seen by the lists
// asked for afterwards.
TEST_F(CoreTest, MembersAnArtifactAddsToAListedTypeAreListed) {
  EXPECT_EQ(Names(Type("Library")->GetRelationships(0).GetInterfacePtr()), (std::vector<std::string>{"Books"}));
  Resolve(kCity)->GetArtifactTypes();
  IRelationshipCollectionPtr relationships = Type("Library")->GetRelationships(0);
  EXPECT_EQ(Names(relationships.GetInterfacePtr()), (std::vector<std::string>{"Books", "Rooms"}));
  EXPECT_EQ(Text(relationships->GetItem(_variant_t("Rooms"))->GetTargetType()->GetName()), "Room");
}

}  // namespace
