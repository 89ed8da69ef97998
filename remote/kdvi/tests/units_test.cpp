// The parts of the data-services domains that stand without the core's
// answers: masking of passwords, the text of core values, the artifact
// cache's keys and limits, the picture files' names and folders, the
// format a Word document is asked for in, and where an object's identifier
// is taken from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "platform/win/registry.h"
#include "base/system/graphic.h"
#include "domains/attribute.h"
#include "platform/com/atl/dispatchless.h"
#include "platform/testsupport/test_folders.h"
#include "remote/kdvi/attributes.h"
#include "remote/kdvi/comtext.h"
#include "remote/kdvi/credentials.h"
#include "remote/kdvi/locate.h"
#include "remote/kdvi/related.h"
#include "remote/kdvi/session.h"
#include "remote/kdvi/tests/kdvi_fixture.h"
#include "remote/kdvi/values.h"

namespace fs = std::filesystem;

namespace vorm::kdvitest {
namespace {

using vorm::kdvi::KDVIObjectCache;

// A counted object of interface I, made with one reference.
template <class I>
class Counted : public vorm::atl::Dispatchless<I> {
 public:
  virtual ~Counted() = default;
  HRESULT QueryInterface(REFIID riid, void** out) override {
    *out = riid == IUnknown::iid || riid == IDispatch::iid || riid == I::iid ? static_cast<I*>(this) : nullptr;
    if (*out == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  ULONG references_ = 1;
};

HRESULT OutText(BSTR* out, const char* text) {
  *out = _bstr_t(text).copy();
  return S_OK;
}

// One plain argument of a locator: the Word source's "Format" of a
// Document, which the host fills, or an argument of the password kind.
class TextArgument : public Counted<IArgument> {
 public:
  TextArgument(const char* name, const char* typeName, long kind, const char* value = nullptr)
      : name_(name), typeName_(typeName), kind_(kind) {
    if (value != nullptr) value_ = value;
  }
  HRESULT get_Name(BSTR* name) override { return OutText(name, name_); }
  HRESULT get_TypeName(BSTR* name) override { return OutText(name, typeName_); }
  HRESULT get_IsKey(long* key) override { return *key = 0, S_OK; }
  HRESULT get_Value(VARIANT* value) override { return VariantCopy(value, &value_.GetVARIANT()); }
  HRESULT put_Value(VARIANT value) override { return value_ = value, S_OK; }
  HRESULT get_DefaultValue(VARIANT* value) override { return VariantInit(value), S_OK; }
  HRESULT get_Kind(long* kind) override { return *kind = kind_, S_OK; }
  std::string value() const { return value_.vt == VT_BSTR ? static_cast<const char*>(_bstr_t(value_)) : ""; }

 private:
  const char* name_;
  const char* typeName_;
  long kind_;
  _variant_t value_;
};

class OneArgument : public Counted<IArgumentCollection> {
 public:
  explicit OneArgument(IArgument* argument) : argument_(argument) {}
  HRESULT get_Count(long* count) override { return *count = 1, S_OK; }
  HRESULT get_Item(VARIANT, IArgument** argument) override {
    *argument = IArgumentPtr(argument_).Detach();
    return S_OK;
  }

 private:
  IArgumentPtr argument_;
};

class WordSource : public Counted<ILocatorSource> {
 public:
  HRESULT get_Name(BSTR* name) override { return OutText(name, "Word"); }
};

class DocumentLocator : public Counted<IArtifactLocator> {
 public:
  explicit DocumentLocator(IArgument* argument) : arguments_(new OneArgument(argument), false) {}
  HRESULT get_Source(ILocatorSource** source) override {
    *source = new WordSource;
    return S_OK;
  }
  HRESULT get_Next(IArtifactLocator** next) override { return *next = nullptr, S_OK; }
  HRESULT raw_GetText(long, BSTR* text) override { return OutText(text, "Word|Document(Format='')"); }
  HRESULT get_Arguments(IArgumentCollection** arguments) override {
    *arguments = IArgumentCollectionPtr(arguments_).Detach();
    return S_OK;
  }

 private:
  IArgumentCollectionPtr arguments_;
};

// An artifact whose identity locator is "<prefix>" or "<prefix>Key='<key>')"
// with Key an argument of the password kind; it counts the locator objects
// asked for (the road on which an identifier is worked out).
class KeyLocator : public Counted<IArtifactLocator> {
 public:
  KeyLocator(std::string prefix, const std::string& key)
      : prefix_(std::move(prefix)),
        key_(key.empty() ? nullptr : new TextArgument("Key", "Safe", ArgumentPassword, key.c_str())),
        held_(key_, false) {}
  HRESULT get_Source(ILocatorSource** source) override { return *source = nullptr, S_OK; }
  HRESULT get_Next(IArtifactLocator** next) override { return *next = nullptr, S_OK; }
  HRESULT raw_GetText(long, BSTR* text) override {
    return OutText(text, (key_ == nullptr ? prefix_ : prefix_ + "Key='" + key_->value() + "')").c_str());
  }
  HRESULT get_Arguments(IArgumentCollection** arguments) override {
    *arguments = key_ == nullptr ? nullptr : new OneArgument(key_);
    return S_OK;
  }

 private:
  std::string prefix_;
  TextArgument* key_;  // kept alive by the reference below
  IArgumentPtr held_;
};

class KeyedArtifact : public Counted<IArtifact> {
 public:
  std::string prefix;
  std::string key;
  int locatorsMade = 0;

  HRESULT raw_GetLocator(long, IArtifactLocator** locator) override {
    ++locatorsMade;
    *locator = new KeyLocator(prefix, key);
    return S_OK;
  }
  HRESULT raw_GetLocatorText(long kind, BSTR* out) override {
    IArtifactLocatorPtr locator(new KeyLocator(prefix, key), false);
    return locator->raw_GetText(kind, out);
  }
  HRESULT get_Domain(IDomain**) override { return E_NOTIMPL; }
  HRESULT get_Container(IArtifact**) override { return E_NOTIMPL; }
  HRESULT get_Type(IArtifactType**) override { return E_NOTIMPL; }
  HRESULT get_ArtifactTypes(IArtifactTypeCollection**) override { return E_NOTIMPL; }
  HRESULT get_ChangeState(IArtifactChange**) override { return E_NOTIMPL; }
  HRESULT get_State(IArtifactState**) override { return E_NOTIMPL; }
  HRESULT get_Id(BSTR*) override { return E_NOTIMPL; }
  HRESULT raw_GetPropertyValue(IProperty*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT raw_GetRelatedArtifacts(IRelationship*, IArtifactFilter*, long, IArtifactCollection**) override {
    return E_NOTIMPL;
  }
  HRESULT raw_RenderPicture(IPictureFormat*, BSTR, BSTR*) override { return E_NOTIMPL; }
};

// An identifier is the identity locator text with passwords masked. Texts
// whose locators have no password argument give it themselves, once their
// shape is known; a password argument of any name keeps its shape on the
// locator road, so its value never shows.
TEST(ObjectIdTest, AnIdentifierComesFromTheTextOnlyWhereNoPasswordArgumentCanBe) {
  auto* artifact = new KeyedArtifact;
  IArtifactPtr held(artifact, false);
  struct Step {
    const char* prefix;
    const char* key;
    const char* id;
    int locatorsMade;
  };
  const Step steps[] = {
      {"Plain|Item(Path='/a.txt')", "", "Plain|Item(Path='/a.txt')", 1},
      {"Plain|Item(Path='/b.txt')", "", "Plain|Item(Path='/b.txt')", 1},
      {"Plain|Item(Path='/c.txt', Mode=2)", "", "Plain|Item(Path='/c.txt', Mode=2)", 2},
      {"Plain|Item(Path='/d,=|.txt', Mode=3)", "", "Plain|Item(Path='/d,=|.txt', Mode=3)", 2},
      {"Vault|Safe(", "k1", "Vault|Safe(Key='****')", 3},
      {"Vault|Safe(", "k2", "Vault|Safe(Key='****')", 4},
      {"Plain|Item(Path='/e.txt', Password='secret')", "", "Plain|Item(Path='/e.txt', Password='****')", 5},
      {"Plain|Item(Path='/f.txt', Password='secret')", "", "Plain|Item(Path='/f.txt', Password='****')", 6},
      // After a clean (below) the shapes are learnt again.
      {"Plain|Item(Path='/g.txt')", "", "Plain|Item(Path='/g.txt')", 7},
  };
  for (const Step& step : steps) {
    if (&step == &steps[std::size(steps) - 1]) vorm::kdvi::ClearArtifactCache();
    SCOPED_TRACE(step.prefix + std::string(step.key));
    artifact->prefix = step.prefix;
    artifact->key = step.key;
    VormStatus status;
    EXPECT_EQ(vorm::kdvi::CurrentObjectID(status, artifact), step.id);
    EXPECT_TRUE(status.isOk());
    EXPECT_EQ(artifact->locatorsMade, step.locatorsMade);
  }
}

TEST(WordDocumentFormatTest, AWordDocumentIsAskedForInTheFormatItsHostTakes) {
  for (const bool asHtml : {false, true}) {
    SCOPED_TRACE(asHtml);
    vorm::kdvi::SetFormattedTextAsHtml(asHtml);
    auto* format = new TextArgument("Format", "Document", 0);
    IArgumentPtr held(format, false);
    IArtifactLocatorPtr locator(new DocumentLocator(format), false);
    vorm::kdvi::FillLocatorArguments(locator, KQ_TUnboundedCollection<VormAttributeValue>(), "", "", "");
    EXPECT_EQ(format->value(), asHtml ? "HTML" : "Clipboard");
  }
  vorm::kdvi::SetFormattedTextAsHtml(false);
}

// Deliberately wider than masking the first "Password" up to the next "," or
// ")": every password, whole, and every argument whose name holds the word.
TEST(MaskPasswordTextTest, EveryPasswordInAnyCaseAndSegmentIsMaskedWhole) {
  struct Case {
    const char* text;
    const char* masked;
  };
  const Case cases[] = {
      {"Shelf|Library(Name='City', UserName='reader', Password='secret')",
       "Shelf|Library(Name='City', UserName='reader', Password='****')"},
      {"Shelf|Library(password='secret')|Book(Code='B1')", "Shelf|Library(password='****')|Book(Code='B1')"},
      {"A|T(PASSWORD='a', X='1')|U(Password='b')", "A|T(PASSWORD='****', X='1')|U(Password='****')"},
      // Separators and quotes inside the password do not end the mask.
      {"A|T(Password='se,cr)e\\'t', X='1')", "A|T(Password='****', X='1')"},
      {"A|T(Password=secret", "A|T(Password='****'"},
      // A value that merely mentions the word is left alone.
      {"A|T(Note='Password=x')", "A|T(Note='Password=x')"},
      {"A|T(Name='City')", "A|T(Name='City')"},
      // Every name that holds the word, in any case, is a password's.
      {"A|T(OldPassword='x', PASSWORDS='y')", "A|T(OldPassword='****', PASSWORDS='****')"},
      {"A|T(newpassword=x, UserPassword2='y', Key='1')", "A|T(newpassword='****', UserPassword2='****', Key='1')"},
      {"A|T(Old='x')|PassWord(Password='y')", "A|T(Old='x')|PassWord(Password='****')"},
      {"A|T(Note='my password', Word=password)", "A|T(Note='my password', Word=password)"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(vorm::kdvi::MaskPasswordText(c.text), c.masked) << c.text;
}

// A locator's argument is masked by its name as its text is: every name
// that holds the word, in any case; a value that holds it is no name.
TEST(MaskLocatorPasswordTest, EveryArgumentWhoseNameHoldsTheWordIsMasked) {
  constexpr long kPlainKind = 0;
  const struct {
    const char* name;
    const char* value;
    const char* shown;
  } cases[] = {
      {"Password", "s3cret", "****"},       {"PASSWORD", "s3cret", "****"},      {"OldPassword", "s3cret", "****"},
      {"newpassword", "s3cret", "****"},    {"UserPassword2", "s3cret", "****"}, {"Note", "my password", "my password"},
      {"Format", "Password='x'", "Password='x'"},
  };
  for (const auto& c : cases) {
    auto* argument = new TextArgument(c.name, "Safe", kPlainKind, c.value);
    IArgumentPtr held(argument, false);
    IArtifactLocatorPtr locator(new DocumentLocator(argument), false);
    EXPECT_EQ(vorm::kdvi::MaskLocatorPassword(locator), std::string(c.shown) == "****") << c.name;
    EXPECT_EQ(argument->value(), c.shown) << c.name;
  }
}

// A text has the shape LocatorShape writes for it, and no other: not one
// that only starts or ends the same.
TEST(LocatorShapeTest, ATextIsCheckedAgainstAShapeAsItsShapeIsWritten) {
  struct Case {
    const char* text;
    const char* shape;
  };
  const Case cases[] = {
      {"Folvan|File(FilePath='/tmp/a.dat')|FileRecord(UniqueKey='K1')",
       "Folvan|File(FilePath='')|FileRecord(UniqueKey='')"},
      {R"(A|T(X = 'it\'s, a)|b', Y="q\"x", Z=12))", "A|T(X ='', Y='', Z='')"},
      {R"(A|T(X='ends\\')|U())", "A|T(X='')|U()"},
      {"A|T(X='unclosed, Y='1')", "A|T(X=''1"},
      {R"(A|T(X='a\)", "A|T(X=''"},
      {"A|T(X=)|U(Y=,Z=3)", "A|T(X='')|U(Y='',Z='')"},
      {"A|T('lone')", "A|T()"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(vorm::kdvi::LocatorShape(c.text), c.shape);
    EXPECT_TRUE(vorm::kdvi::HasShape(c.text, c.shape));
  }
  const std::string shape = "A|T(X='')|U(Y='')";
  for (const char* other : {"A|T(X='1')", "A|T(X='1')|U(Y='2')|V()", "A|T(X='1')|U(Z='2')", "B|T(X='1')|U(Y='2')"})
    EXPECT_FALSE(vorm::kdvi::HasShape(other, shape)) << other;
}

// The text of a core string: as the process code page reads it, up to its
// first zero, whether plain ASCII or not.
TEST(PlainTextTest, APlainTextReadsAsTheCodePageReadsIt) {
  const std::u16string texts[] = {
      u"Folvan|File(FilePath='/tmp/a.dat')", u"\u00c9mile|\u65e5\u672c", std::u16string(u"ab\0cd", 5),
      std::u16string(600, u'x'),           std::u16string(600, u'x') + u"\u00e9", u"",
  };
  for (const std::u16string& text : texts) {
    const _bstr_t wide(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())), false);
    EXPECT_EQ(vorm::kdvi::Text(wide), VormString(static_cast<const char*>(wide))) << text.size();
  }
  EXPECT_EQ(vorm::kdvi::Text(_bstr_t()), "");
  EXPECT_EQ(vorm::kdvi::Text(_bstr_t(u"ab\u00e9")), "ab\xc3\xa9");
}

TEST(LoginTextTest, AMaskedIdentifierTakesALogInBackAndNamesItsLogInPart) {
  struct Case {
    const char* masked;
    const char* user;
    const char* password;
    const char* filled;
    const char* loginPart;
  };
  const Case cases[] = {
      {"Shelf|Library(Name='City', UserName='reader', Password='****')|Book(Code='B1')", "", "secret",
       "Shelf|Library(Name='City', UserName='reader', Password='secret')|Book(Code='B1')",
       "Shelf|Library(Name='City', UserName='reader', Password='****')"},
      // A typed user name replaces the identifier's; quotes and backslashes
      // in what was typed stay inside the value.
      {"A|T(username='x', password='****')", "o'neil", "a\\b'c", R"(A|T(username='o\'neil', password='a\\b\'c'))",
       "A|T(username='x', password='****')"},
      // The last segment with a password ends the log-in part; a value that
      // mentions the word is no argument.
      {"A|S(Password='****')|T(Note='Password=x')|U(Password='****')|V(K='1')", "", "p",
       "A|S(Password='p')|T(Note='Password=x')|U(Password='p')|V(K='1')",
       "A|S(Password='****')|T(Note='Password=x')|U(Password='****')"},
      {"A|T(Name='City')", "u", "p", "A|T(Name='City')", ""},
      // Only the log-in's own argument takes the log-in's password: another
      // secret's value is not the log-in's, and stays masked.
      {"A|T(OldPassword='****', Password='****')", "", "p", "A|T(OldPassword='****', Password='p')",
       "A|T(OldPassword='****', Password='****')"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vorm::kdvi::FillLoginText(c.masked, c.user, c.password), c.filled) << c.masked;
    EXPECT_EQ(vorm::kdvi::LoginPartOfText(c.masked), c.loginPart) << c.masked;
  }
}

_variant_t Long(std::int32_t value) {
  _variant_t out;
  VARIANT& v = out.GetVARIANT();
  v.vt = VT_I4;
  v.lVal = value;
  return out;
}

TEST(VariantToTextTest, CoreValuesBecomeText) {
  struct Case {
    _variant_t value;
    const char* text;
  };
  const Case cases[] = {
      {_variant_t(static_cast<short>(-3)), "-3"}, {Long(42), "42"},   {_variant_t(2.5), "2.500000"},
      {_variant_t(true), "True"},                 {_variant_t(false), "False"}, {_variant_t("text"), "text"},
      {_variant_t(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(vorm::kdvi::VariantToText(c.value).text, c.text) << c.text;
  // 2004-03-05 14:07:09 as a COM date.
  vorm::kdvi::CoreValueText date = vorm::kdvi::VariantToText(_variant_t(38051.588298611, VT_DATE));
  EXPECT_TRUE(date.isDate);
  EXPECT_EQ(date.dateSortText, "2004-03-05 14:07:09 Friday");
}

_variant_t Typed(VARTYPE vt, std::int64_t bits) {
  _variant_t out;
  VARIANT& v = out.GetVARIANT();
  v.vt = vt;
  v.llVal = bits;
  return out;
}

// A decimal number laid over the VARIANT as the type has it: scale and
// sign in the first reserved word, the 96-bit magnitude after.
_variant_t Decimal(std::uint64_t low, unsigned scale, bool negative) {
  _variant_t out = Typed(VT_DECIMAL, static_cast<std::int64_t>(low));
  out.GetVARIANT().wReserved1 = static_cast<WORD>(scale | (negative ? 0x8000u : 0u));
  return out;
}

// A number of any width reads as its value, for the text and for the sort
// alike: a 32-bit property filled from a 64-bit `long` comes as VT_I8 and
// was read as nothing. A byte stays one character, as the core's values
// have always been read.
TEST(VariantToTextTest, EveryNumberTypeGivesItsValueAndSortsAsANumber) {
  struct Case {
    _variant_t value;
    const char* text;
    double number;
  };
  CY currency;
  currency.int64 = -123456;
  _variant_t money(currency);
  const Case cases[] = {
      {Typed(VT_I1, -7), "-7", -7},
      {Typed(VT_I8, 5000000000LL), "5000000000", 5e9},
      {Typed(VT_I8, 3), "3", 3},
      {Typed(VT_INT, 12), "12", 12},
      {Typed(VT_UI2, 65535), "65535", 65535},
      {Typed(VT_UI4, 4000000000LL), "4000000000", 4e9},
      {Typed(VT_UINT, 9), "9", 9},
      {Typed(VT_UI8, 7), "7", 7},
      {_variant_t(1.5f), "1.500000", 1.5},
      {money, "-12.3456", -12.3456},
      {Decimal(12345, 2, false), "123.45", 123.45},
      {Decimal(5, 3, true), "-0.005", -0.005},
      {_variant_t(true), "True", 1},
      {Typed(VT_UI1, 'A'), "A", 'A'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vorm::kdvi::VariantToText(c.value).text, c.text) << c.text;
    const std::optional<double> number = vorm::kdvi::VariantNumber(c.value);
    ASSERT_TRUE(number.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*number, c.number) << c.text;
  }
  EXPECT_FALSE(vorm::kdvi::VariantNumber(_variant_t("12")).has_value());
  EXPECT_FALSE(vorm::kdvi::VariantNumber(_variant_t()).has_value());
}

// The check of the core's answer is ours, deliberately: no answer outside
// the picture folder is taken.
TEST(PictureFileTest, AnswersMustLieInTheFolder) {
  const std::string folder = vorm::testing::NewFolder("pictures");
  const std::string outside = vorm::testing::NewFolder("elsewhere");
  std::ofstream(folder + "/in.png") << "x";
  std::ofstream(outside + "/out.png") << "x";
  fs::create_symlink(outside + "/out.png", folder + "/link.png");
  EXPECT_TRUE(vorm::kdvi::LiesInside(folder + "/in.png", folder));
  EXPECT_FALSE(vorm::kdvi::LiesInside(outside + "/out.png", folder));
  EXPECT_FALSE(vorm::kdvi::LiesInside(folder + "/../" + fs::path(outside).filename().string() + "/out.png", folder));
  EXPECT_FALSE(vorm::kdvi::LiesInside(folder + "/link.png", folder));
  EXPECT_FALSE(vorm::kdvi::LiesInside(folder + "/missing.png", folder));
}

using ArtifactCacheTest = KdviDomainsTest;

IArtifactPtr SomeArtifact(const char* file = "/notes.txt") {
  VormStatus status;
  VormObject notes = KdviDomainsTest::Open(KdviDomainsTest::Class("Folvan", "File"), kSample + file, status);
  return IArtifactPtr(notes.getKdviArtifact(), false);
}

// Deliberately by the domain's name and "|", not by the bare name: a domain
// never takes the entries of another whose name it begins.
TEST_F(ArtifactCacheTest, CleaningADomainDropsExactlyItsEntries) {
  KDVIObjectCache& cache = KDVIObjectCache::instance();
  cache.clear();
  IArtifactPtr artifact = SomeArtifact();
  cache.clear();
  for (const char* key : {"Fol|a", "Folvan|a", "FolvanArchive|a", "Folvan|b", "Fol"})
    for (bool byRequest : {true, false}) cache.add(key, artifact, byRequest);
  cache.cleanDomain("Fol");
  EXPECT_EQ(cache.keys(true), (std::vector<std::string>{"Fol", "FolvanArchive|a", "Folvan|a", "Folvan|b"}));
  cache.cleanDomain("Folvan");
  EXPECT_EQ(cache.keys(false), (std::vector<std::string>{"Fol", "FolvanArchive|a"}));
  EXPECT_TRUE(cache.find("FolvanArchive|a"));
  EXPECT_FALSE(cache.find("Folvan|a"));
  cache.clear();
}

TEST_F(ArtifactCacheTest, EachMapIsBoundedAndTheTestManagersArtifactsAreNotKept) {
  KDVIObjectCache& cache = KDVIObjectCache::instance();
  IArtifactPtr artifact = SomeArtifact();
  cache.clear();
  for (std::size_t i = 0; i <= KDVIObjectCache::kCapacity; ++i)
    cache.add(VormString("Folvan|" + std::to_string(i)), artifact, false);
  EXPECT_EQ(cache.size(false), KDVIObjectCache::kCapacity);
  cache.add("Folvan|x", artifact, true);
  EXPECT_EQ(cache.size(true), 1u);
  cache.add("Gorvane|P(Path='a')", artifact, true);
  cache.add("GorvaneLab|P(Path='a')", artifact, true);
  EXPECT_FALSE(cache.find("Gorvane|P(Path='a')"));
  EXPECT_TRUE(cache.find("GorvaneLab|P(Path='a')"));
  cache.clear();
  EXPECT_EQ(cache.size(false) + cache.size(true), 0u);
}

TEST_F(ArtifactCacheTest, RefreshingADomainWhoseArtifactsDidNotChangeKeepsItsRequests) {
  KDVIObjectCache& cache = KDVIObjectCache::instance();
  IArtifactPtr artifact = SomeArtifact();
  cache.clear();
  cache.add("Folvan|r", artifact, true);
  cache.add("Folvan|l", artifact, false);
  cache.refreshDomain("Folvan");
  EXPECT_TRUE(cache.find("Folvan|r"));
  EXPECT_FALSE(cache.find("Folvan|l"));
  cache.clear();
}

// Deliberately an error, not a picture folder under /temp.
TEST_F(ArtifactCacheTest, AnEmptyUserDataSettingIsAClearError) {
  IArtifactPtr artifact = SomeArtifact("/pictures/logo.png");
  const std::string userData = std::getenv("USER_DATA");
  // Empty wherever the setting is looked up.
  setenv("USER_DATA", "", 1);
  vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, VormRegistryKey, "USER_DATA", "");
  VormAttribute image = Class("Folvan", "File").findAttribute("Image", *std::make_unique<VormStatus>());
  VormAttributeValue value;
  VormStatus status;
  vorm::kdvi::GetGraphicAttributeValue(artifact, image, VormGraphic(VormString(), VormGraphic::Png, GraphicSize()),
                                       value, status);
  setenv("USER_DATA", userData.c_str(), 1);
  vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, VormRegistryKey, "USER_DATA", userData);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  EXPECT_EQ(status.getText(), LoadResourceString(kMsgUserDataNotSet));
  EXPECT_FALSE(fs::exists("/temp/Folvan"));
}

// Ends the data-services session under its domains: a suite of its own, so
// that the suites after it start from domains of their own.
using EndedSessionTest = KdviDomainsTest;

// A picture that fails once its file is made (the artifact's session has
// ended, so the picture formats of its type cannot be asked for) leaves no
// file in the folder it was to be drawn in.
TEST_F(EndedSessionTest, APictureThatFailsAfterItsFileIsMadeLeavesNoFile) {
  IArtifactPtr artifact = SomeArtifact("/pictures/logo.png");
  VormAttribute image = Class("Folvan", "File").findAttribute("Image", *std::make_unique<VormStatus>());
  vorm::kdvi::ReleaseDataServicesSession();
  ASSERT_THROW(artifact->GetType(), _com_error);
  const std::string folder = vorm::testing::NewFolder("failedpicture");
  VormAttributeValue value;
  VormStatus status;
  vorm::kdvi::GetGraphicAttributeValue(
      artifact, image, VormGraphic(VormString(folder), VormGraphic::Png, GraphicSize()), value, status);
  EXPECT_FALSE(status.isOk());
  EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
}  // namespace vorm::kdvitest
