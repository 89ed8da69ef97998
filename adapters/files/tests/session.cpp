// The adapter driven as the core drives it (session.h).
#include "adapters/files/tests/session.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/com/atl/module.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_text.h"
#include "platform/win/modules.h"

namespace {
// The test program's own COM objects (the core's side) count here.
vorm::atl::Module g_module({});
}  // namespace
VORM_DEFINE_THIS_MODULE(g_module)

namespace folvantest {
namespace {

using vorm::testing::TextOf;

constexpr const char* kAdapterProgId = "KDVIFolvan.FolvanAdapterInstance";

// The return type has to be void, because ASSERT_NE leaves the function with a plain return. The
// library is loaded only to run its DllRegisterServer and is let go afterwards; COM loads it again
// by what that call registered.
void RegisterLibrary(const std::string& name) {
  const std::string path = vorm::testing::BuildLibraryFolder() + "/" + name;
  HMODULE library = LoadLibraryA(path.c_str());
  ASSERT_NE(library, nullptr) << path << ": " << vorm::win::LastLoaderError();
  auto reg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
  ASSERT_NE(reg, nullptr) << path;
  EXPECT_EQ(reg(), S_OK) << path;
  FreeLibrary(library);
}

// ---------------------------------------------------------------- locator texts

// Path bytes as the file-system runtime writes them in UTF-16: UTF-8 as it
// reads, any other byte b as U+DC00 + b.
_bstr_t PathText(const std::string& bytes) {
  std::u16string text;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    // Length of the sequence by its lead byte, 0 where none can start: 0x80 to 0xBF are
    // continuation bytes, 0xC0 and 0xC1 could only begin overlong forms, and from 0xF5 on the
    // value would pass U+10FFFF.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5                  ? 4
                                                                              : 0;
    // The length is held against the end of the text first, so the loop below never reads past it.
    bool valid = length > 0 && i + length <= bytes.size();
    // Keeps the lead byte's payload bits; each continuation byte then adds six. For "ü", bytes C3
    // BC, 0x03 is shifted to 0xC0 and joined with 0x3C, giving U+00FC.
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (byte(i + k) & 0xC0) == 0x80;
      c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // Well-formed bytes may still spell no character: overlong forms, surrogates and values above
    // U+10FFFF are refused. Two-byte overlong forms are already out by their lead byte.
    valid = valid && !(length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) &&
            !(length == 4 && (c < 0x10000 || c > 0x10FFFF));
    if (!valid) {
      // Only the lead byte is used up, and the next byte is tried as a start of its own. In
      // "latin\xE9.dat" the E9 asks for three bytes but a dot follows, so it becomes U+DCE9 and
      // the dot is read normally.
      text += static_cast<char16_t>(0xDC00 + lead);
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      // Characters above U+FFFF take two units: U+1F600 leaves 0xF600 after the subtraction, which
      // gives D83D and DE00.
      text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      text += static_cast<char16_t>(c);
    }
    i += length;
  }
  // The length is passed along, so a zero unit does not cut the text short. With false the _bstr_t
  // takes over the new string instead of copying it, and frees it.
  return _bstr_t(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())), false);
}

// One step of a locator; the value is a BSTR if it was quoted and a long otherwise.
struct Segment {
  std::string type, key;
  _variant_t value;
};

// "Type(Key='text')|Type(Key=12)"; false for a text that does not read.
bool ParseLocator(const std::string& text, std::vector<Segment>& segments) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    Segment segment;
    const std::size_t open = text.find('(', pos);
    // If no parenthesis was found, the search starts at npos and finds nothing either, so one test
    // covers both.
    const std::size_t equals = text.find('=', open);
    if (open == std::string::npos || equals == std::string::npos) return false;
    segment.type = text.substr(pos, open - pos);
    segment.key = text.substr(open + 1, equals - open - 1);
    pos = equals + 1;
    if (pos < text.size() && text[pos] == '\'') {
      std::string value;
      for (++pos; pos < text.size() && text[pos] != '\''; ++pos) {
        // A backslash makes the next character plain text, so \' does not end the value.
        if (text[pos] == '\\' && pos + 1 < text.size()) ++pos;
        value += text[pos];
      }
      if (pos >= text.size()) return false;
      ++pos;
      segment.value = PathText(value);
    } else {
      const std::size_t end = text.find(')', pos);
      if (end == std::string::npos || end == pos) return false;
      const std::string digits = text.substr(pos, end - pos);
      if (digits.find_first_not_of("-0123456789") != std::string::npos) return false;
      segment.value = std::stol(digits);
      pos = end;
    }
    if (pos >= text.size() || text[pos] != ')') return false;
    ++pos;
    segments.push_back(std::move(segment));
    if (pos < text.size()) {
      if (text[pos] != '|') return false;
      ++pos;
    }
  }
  // An empty text never enters the loop and is refused here.
  return !segments.empty();
}

}  // namespace

std::string Samples(const std::string& relative) {
  const std::string folder = std::string(VORM_SOURCE_DIR) + "/examples/files";
  return relative.empty() ? folder : folder + "/" + relative;
}

// Gives a test a copy it may change while the samples stay as they are; the recursive option
// brings the subfolders along.
std::string CopyOfSamples() {
  const std::string copy = vorm::testing::NewFolder("samples");
  std::filesystem::copy(Samples(), copy, std::filesystem::copy_options::recursive);
  return copy;
}

// ---------------------------------------------------------------- session

Session::Apartment::Apartment() { EXPECT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
Session::Apartment::~Apartment() { CoUninitialize(); }

Session::Session() {
  // A static's initializer runs once, so the libraries are registered for the first session of the
  // process and later sessions reuse that. It must come before CLSIDFromProgID, which looks the
  // name up in the registry.
  static const bool registered = [] {
    RegisterLibrary("libVormScripting.so");
    RegisterLibrary("libVormImaging.so");
    RegisterLibrary("libQYXFolvan.so");
    return true;
  }();
  (void)registered;
  core_ = adaptertest::Core::Create();
  // Attach takes over the reference without adding one, so registrar_ is what releases it.
  registrar_.Attach(static_cast<ITypeRegistrar*>(core_));
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(_bstr_t(kAdapterProgId), &clsid), S_OK);
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, 1, uuidof<IUnknown>(), reinterpret_cast<void**>(&adapter_)), S_OK);
  IAdapterInstance2Ptr instance(adapter_);
  EXPECT_TRUE(instance != nullptr);
  if (instance) {
    EXPECT_EQ(instance->SetCore(registrar_), S_OK);
  }
}

// The adapter is disconnected while it still has its core, and only then is the core taken away.
// Nothing is done if no adapter was made.
Session::~Session() {
  if (IAdapterInstance3Ptr instance = adapter_) {
    EXPECT_EQ(instance->Disconnect(), S_OK);
    instance->SetCore(nullptr);
  }
}

void Session::RegisterAll() {
  ITypeContainerPtr container(adapter_);
  ASSERT_TRUE(container != nullptr);
  // RegisterTypes comes first because the loop's bound is the number of types the core has
  // received. The indexes passed on run from 1 to that number.
  ASSERT_EQ(container->RegisterTypes(registrar_), S_OK);
  for (long index = 1; index <= static_cast<long>(core_->TypeCount()); ++index)
    ASSERT_EQ(container->RegisterTypeMembers(index), S_OK) << index;
}

short Session::TypeId(const std::string& name) const {
  return core_->TypeId(name);
}

// Checks the arguments and then locates, as two calls with the same list. Any result but S_OK from
// the check, S_FALSE included, skips the locating and ends as a failure with a null pointer.
IArtifactAdapterPtr Session::LocateWith(short typeId, long locatorId, std::vector<_variant_t> arguments,
                                        Failure* failure, IArtifactAdapter* container) {
  // With a container, that artifact is itself asked to locate, which makes it the context; without
  // one the adapter is.
  ITypeContainerPtr locating = container ? IUnknownPtr(container) : adapter_;
  ITypeContainer2Ptr checking(locating);
  const IUnknownPtr list = MakeArguments(std::move(arguments));
  HRESULT hr = checking ? checking->CheckLocatorArguments(typeId, locatorId, list) : E_NOINTERFACE;
  IArtifactAdapter* artifact = nullptr;
  if (hr == S_OK) hr = locating->LocateArtifact(typeId, locatorId, list, &artifact);
  if (hr != S_OK || !artifact) {
    if (failure) *failure = FailureOf(hr);
    if (artifact) artifact->Release();
    return nullptr;
  }
  // The reference handed out by LocateArtifact is taken over, not added to.
  return IArtifactAdapterPtr(artifact, false);
}

// Walks the segments from left to right, each located within the artifact of the one before. For
// "File(FilePath='...')|FileRecord(Position=4)" the adapter finds the File, and the File then
// finds the record.
IArtifactAdapterPtr Session::Locate(const std::string& locator, Failure* failure) {
  Failure ignored;
  Failure& out = failure ? *failure : ignored;
  std::vector<Segment> segments;
  if (!ParseLocator(locator, segments)) {
    out = {E_INVALIDARG, "the core cannot read the locator " + locator};
    return nullptr;
  }
  IArtifactAdapterPtr artifact;
  for (const Segment& segment : segments) {
    const TypeRecord* type = core_->schema.Find(segment.type);
    if (!type) {
      out = {E_INVALIDARG, "no type " + segment.type};
      return nullptr;
    }
    // The first segment has no artifact yet and so needs a locator with context type 0. Later ones
    // must name exactly the type of the artifact before them; its base types are not tried.
    const short contextType = artifact ? TypeOfArtifact(artifact).id : 0;
    const LocatorRecord* chosen = nullptr;
    for (const LocatorRecord& l : type->locators) {
      const adaptertest::ArgumentRecord* key = l.Key();
      if (key && key->name == segment.key && l.contextTypeId == contextType) chosen = &l;
    }
    if (!chosen) {
      out = {E_INVALIDARG, "no locator " + segment.type + "(" + segment.key + ")"};
      return nullptr;
    }
    artifact = LocateWith(type->id, chosen->id, {segment.value}, &out, artifact);
    if (!artifact) return nullptr;
  }
  return artifact;
}

// A reference must be returned even for an unknown type, so an empty static record stands in for
// it.
const TypeRecord& Session::TypeOfArtifact(IArtifactAdapter* artifact) {
  short typeId = 0;
  EXPECT_EQ(artifact->GetTypeId(&typeId), S_OK);
  const TypeRecord* type = core_->schema.Find(typeId);
  EXPECT_NE(type, nullptr) << typeId;
  static const TypeRecord none{};
  return type ? *type : none;
}

std::string Session::TypeOf(IArtifactAdapter* artifact) { return TypeOfArtifact(artifact).name; }

// Climbs from the type through its bases to the first for which has gives an id other than 0. It
// returns the id of the declaring type, not of the type asked about, because callers pass both ids
// on together. {0, 0} means nothing was found.
template <class Has>
std::pair<short, short> Session::Declared(short typeId, Has has) {
  for (const TypeRecord* t = core_->schema.Find(typeId); t; t = core_->schema.Find(t->baseId)) {
    if (const short id = has(*t)) return {t->id, id};
  }
  return {0, 0};
}

_variant_t Session::Property(IArtifactAdapter* artifact, const std::string& name, Failure* failure) {
  const auto [typeId, propertyId] = Declared(TypeOfArtifact(artifact).id, [&](const TypeRecord& t) -> short {
    for (const PropertyRecord& p : t.properties) {
      if (p.name == name) return p.id;
    }
    return 0;
  });
  EXPECT_NE(propertyId, 0) << "no property " << name;
  VARIANT value;
  VariantInit(&value);
  const HRESULT hr = artifact->GetProperty(typeId, propertyId, &value);
  if (FAILED(hr)) {
    if (failure) *failure = FailureOf(hr);
    // A failure comes back as a VT_ERROR variant holding the HRESULT, so callers can tell it by
    // its type even if they pass no Failure.
    _variant_t error;
    error.vt = VT_ERROR;
    error.scode = hr;
    return error;
  }
  return _variant_t(value, false);
}

// A value that is no text gives a marker instead of a conversion, so a comparison fails and shows
// why: a failed property reads as vt 10, which is VT_ERROR.
std::string Session::Text(IArtifactAdapter* artifact, const std::string& name, Failure* failure) {
  const _variant_t value = Property(artifact, name, failure);
  if (value.vt != VT_BSTR) return "<not a text: vt " + std::to_string(value.vt) + ">";
  return TextOf(_bstr_t(value));
}

std::vector<IArtifactAdapterPtr> Session::Related(IArtifactAdapter* artifact, const std::string& name,
                                                   Failure* failure) {
  std::vector<IArtifactAdapterPtr> related;
  // Each pointer put in the vector adds a reference of its own, which keeps the item alive after
  // the loop lets go of it.
  ForEachRelated(artifact, name, failure, [&](IArtifactAdapter* item) { related.emplace_back(item); });
  return related;
}

long Session::EachRelated(IArtifactAdapter* artifact, const std::string& name,
                          const std::function<void(IArtifactAdapter*)>& each) {
  Failure failure;
  const long count = ForEachRelated(artifact, name, &failure, each);
  EXPECT_EQ(failure.hr, S_OK);
  return count;
}

long Session::ForEachRelated(IArtifactAdapter* artifact, const std::string& name, Failure* failure,
                             const std::function<void(IArtifactAdapter*)>& each) {
  const RelationshipRecord* relationship = nullptr;
  // The lambda leaves the record itself in relationship as well as returning its id, since the
  // target type's name is needed for the call below.
  const auto [typeId, relationshipId] = Declared(TypeOfArtifact(artifact).id, [&](const TypeRecord& t) -> short {
    for (const RelationshipRecord& r : t.relationships) {
      if (r.name == name) relationship = &r;
    }
    return relationship ? relationship->id : 0;
  });
  EXPECT_NE(relationshipId, 0) << "no relationship " << name;
  if (!relationship) return 0;
  IArtifactAdapterCollection* collection = nullptr;
  const HRESULT hr =
      artifact->GetRelatedArtifacts(typeId, TypeId(relationship->target), relationshipId, nullptr, 0, &collection);
  if (FAILED(hr) || !collection) {
    if (failure) *failure = FailureOf(hr);
    return 0;
  }
  IArtifactAdapterCollectionPtr items(collection, false);
  long count = 0;
  EXPECT_EQ(items->GetCount(&count), S_OK);
  for (long i = 0; i < count; ++i) {
    IArtifactAdapter* item = nullptr;
    EXPECT_EQ(items->Item(i, &item), S_OK) << i;
    // Released at the end of each pass, before the next item is asked for, so an item lives on
    // only if the callback kept it.
    IArtifactAdapterPtr held(item, false);
    if (held) each(held);
  }
  // This is the collection's own count, not the number of calls made; the two differ if an item
  // came back null.
  return count;
}

std::string Session::Picture(IArtifactAdapter* artifact, const std::string& format, const std::string& target,
                             const std::string& arguments, Failure* failure) {
  short formatId = 0;
  // A format is looked for by its word across all types, not just the artifact's own; if several
  // declare it, the last one's id is used.
  for (const TypeRecord& t : core_->schema.types) {
    for (const FormatRecord& f : t.formats) {
      if (f.word == format) formatId = f.id;
    }
  }
  EXPECT_NE(formatId, 0) << "no picture format " << format;
  BSTR result = nullptr;
  const HRESULT hr = artifact->GetGraphic(formatId, _bstr_t(target.c_str()), _bstr_t(arguments.c_str()), &result);
  if (FAILED(hr)) {
    if (failure) *failure = FailureOf(hr);
    return {};
  }
  return TextOf(_bstr_t(result, false));
}

}  // namespace folvantest
