// The adapter framework driven the way the core drives an adapter.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "adapters/framework/tests/adapter_fixture.h"
#include "adapters/framework/tests/test_helpers.h"
#include "platform/com/errorinfo.h"

namespace frwtest {
namespace {

// Follows one session in order: registration, locating, properties, relationships, pictures,
// cookies, release and detachment. The steps build on each other, since the counters checked at
// the end depend on every artifact located before.
TEST_F(AdapterTest, TheCoreSessionFromConnectionToDetachment) {
  Connect();
  // Declared types, their bases and members.
  const std::vector<adaptertest::TypeRecord>& types = core->schema.types;
  ASSERT_EQ(types.size(), 3u);
  EXPECT_TRUE(types[0].isAbstract);
  EXPECT_EQ(types[1].baseId, TypeId("Item"));
  EXPECT_EQ(types[2].baseId, TypeId("Item"));
  std::vector<std::string> locators;
  for (const std::string& line : core->lines) {
    // Keeps the lines that start with one of these words, in the order the core recorded them;
    // comparing whole vectors therefore checks the order of registration as well as its content.
    for (const char* kind : {"locator ", "key ", "argument ", "identified "})
      if (line.rfind(kind, 0) == 0) locators.push_back(line);
  }
  EXPECT_EQ(locators, (std::vector<std::string>{
                          "locator Folder #1 absolute value=0", "argument Folder #1 position=1 Path vt=8 entry=0 optional=0",
                          "identified Folder 1 by argument Path", "locator Folder #4 absolute value=0",
                          "locator Document #2 under Folder value=0", "argument Document #2 position=1 Name vt=8 entry=0 optional=0",
                          "locator Document #3 absolute value=0"}));
  // Remembered so that a repeated RegisterTypeMembers can be shown to add no line to the core's
  // record.
  const size_t registered = core->lines.size();
  EXPECT_EQ(container->RegisterTypeMembers(2), S_OK);  // a second time registers nothing
  EXPECT_EQ(core->lines.size(), registered);
  BOOL provides = FALSE;
  EXPECT_EQ(container->ProvidesTypes(&provides), S_OK);
  EXPECT_EQ(provides, TRUE);

  // Connecting alone must not open the bracket; the first artifact located does, and the count of
  // ends is checked once the last is gone.
  EXPECT_EQ(adapter->begins, 0);
  IArtifactAdapterPtr docs = LocateFolder("/docs");
  ASSERT_TRUE(docs);
  EXPECT_EQ(adapter->begins, 1);
  short typeId = 0;
  EXPECT_EQ(docs->GetTypeId(&typeId), S_OK);
  EXPECT_EQ(typeId, TypeId("Folder"));
  EXPECT_EQ(Text(docs, "Item", "Name"), "docs");  // a property of the base type

  std::vector<IArtifactAdapterPtr> children = Related(docs, "Folder", "Children", "Item");
  // ASSERT rather than EXPECT, because the next line indexes the vector.
  ASSERT_EQ(children.size(), 2u);
  IArtifactAdapterPtr a = children[0];
  EXPECT_EQ(Text(a, "Item", "Name"), "a.txt");
  EXPECT_EQ(Text(a, "Document", "Text"), "alpha");
  _variant_t size;
  EXPECT_EQ(a->GetProperty(TypeId("Document"), PropertyId("Document", "Size"), &size), S_OK);  // the fallback
  // Agrees with the five letters of "alpha", so it has to be read before the text is changed
  // below.
  EXPECT_EQ(static_cast<long>(size), 5);
  EXPECT_EQ(a->PutProperty(TypeId("Document"), PropertyId("Document", "Text"), _variant_t("changed")), S_OK);
  EXPECT_EQ(Text(a, "Document", "Text"), "changed");
  // Puts the first text back after the write has been checked.
  a->PutProperty(TypeId("Document"), PropertyId("Document", "Text"), _variant_t("alpha"));

  IArtifactAdapter* parent = nullptr;
  EXPECT_EQ(a->GetRelatedArtifact(TypeId("Document"), RelationshipId("Document", "Parent"), nullptr, &parent), S_OK);
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(Text(parent, "Item", "Name"), "docs");
  parent->Release();
  IUnknown* context = nullptr;
  EXPECT_EQ(a->GetArtifact(&context), S_OK);
  ASSERT_NE(context, nullptr);
  // The temporary smart pointer takes and drops a reference of its own, so the one GetArtifact
  // gave still has to be released by hand.
  EXPECT_EQ(Text(IArtifactAdapterPtr(context), "Item", "Name"), "docs");
  context->Release();

  IArtifactAdapterPtr b = LocateInFolder(docs, "b.txt");
  ASSERT_TRUE(b);
  EXPECT_EQ(Text(b, "Document", "Text"), "beta");
  BSTR picture = nullptr;
  EXPECT_EQ(b->GetGraphic(1, _bstr_t(u"/tmp/b.png"), _bstr_t(u""), &picture), S_OK);
  EXPECT_EQ(A(picture), "File(Path='/tmp/b.png')|Format(Type='PNG')");
  // The text returned belongs to the caller, so it is freed here.
  SysFreeString(picture);

  // Starts at -1 so that the 0 expected below proves the call wrote it.
  long cookie = -1;
  EXPECT_EQ(b->GetCookie(&cookie), S_OK);
  EXPECT_EQ(cookie, 0);
  b->SetCookie(42);
  b->GetCookie(&cookie);
  EXPECT_EQ(cookie, 42);

  // Every reference has to go before `ends` is read. `children` holds a second one to the artifact
  // in `a`, so clearing either alone would keep the bracket open.
  docs = nullptr;
  children.clear();
  a = nullptr;
  b = nullptr;
  EXPECT_EQ(adapter->ends, 1);  // the last artifact closed the bracket
  EXPECT_FALSE(adapter->bracketBroken);
  EXPECT_EQ(static_cast<IAdapterInstance3*>(adapter)->Disconnect(), S_OK);
  EXPECT_EQ(adapter->disconnects, 1);
  // A null core detaches the adapter, which the empty registrar on the next line confirms.
  EXPECT_EQ(static_cast<IAdapterInstance3*>(adapter)->SetCore(nullptr), S_OK);
  EXPECT_EQ(adapter->GetRegistrar(), nullptr);
}

// Each row of the table holds a call with its expected result and message. The lambdas run in the
// loop, not when the table is built, so every call starts from a cleared error and is followed by
// a normal lookup that must still work.
TEST_F(AdapterTest, BadInputGivesTheAdaptersMessageAndTheSessionGoesOn) {
  Connect();
  struct Case {
    const char* what;
    std::function<HRESULT()> call;
    HRESULT hr;
    std::string description;
  } cases[] = {
      {"a path with a character outside paths",
       [&] {
         // Needs no starting value, as LocateFolder writes the result on success and failure
         // alike.
         HRESULT hr;
         LocateFolder("/docs/<x>", &hr);
         return hr;
       },
       static_cast<HRESULT>(0x80048258), "The path /docs/<x> is not valid"},
      {"a path that names nothing",
       [&] {
         HRESULT hr;
         LocateFolder("/nowhere", &hr);
         return hr;
       },
       static_cast<HRESULT>(0x80048203), "Cannot locate artifact Folder"},
      {"a request that does not read",
       [&] {
         // The closing parenthesis is left out on purpose. CStringParam ends such a text with
         // kIncomplete, whose value 2 is the number in the expected message.
         IUnknownPtr arguments = MakeArguments({}, {{"Request", _variant_t("Document(Path='/docs/a.txt'")}});
         IArtifactAdapter* found = nullptr;
         return container->LocateArtifact(TypeId("Document"), 3, arguments, &found);
       },
       static_cast<HRESULT>(0x80048259), "The request Document(Path='/docs/a.txt' cannot be read (2)"},
      {"a tool failure in a property",
       [&] {
         IArtifactAdapterPtr docs = LocateFolder("/docs");
         _variant_t value;
         return docs->GetProperty(TypeId("Item"), PropertyId("Item", "Broken"), &value);
       },
       RPC_E_DISCONNECTED, ""},
  };
  for (const Case& c : cases) {
    // Without this, a case that set no error could pass on the message left by the one before.
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(c.call(), c.hr) << c.what;
    // Read before the next lookup, which could replace the error. "(none)" keeps a missing
    // description apart from the empty one that the last case expects.
    EXPECT_EQ(TakeErrorDescription().value_or("(none)"), c.description) << c.what;
    EXPECT_EQ(Text(LocateFolder("/docs"), "Item", "Name"), "docs") << "after " << c.what;
  }

  // A pointer that is neither null nor usable, so the null check below proves that the failing
  // call itself cleared it.
  IArtifactAdapter* found = reinterpret_cast<IArtifactAdapter*>(0x1);
  EXPECT_EQ(container->LocateArtifact(4711, 1, nullptr, &found), E_INVALIDARG);  // unknown type
  EXPECT_EQ(found, nullptr);
  // On purpose: an unknown locator id locates nothing (S_FALSE), not message 515.
  EXPECT_EQ(container->LocateArtifact(TypeId("Folder"), 9, nullptr, &found), S_FALSE);  // unknown locator
  EXPECT_EQ(found, nullptr);
  // With null arguments the answer still tells a known locator (S_OK) from an unknown one
  // (S_FALSE) and from an unknown type (E_INVALIDARG), matching LocateArtifact on the last two.
  EXPECT_EQ(ITypeContainer2Ptr(container)->CheckLocatorArguments(TypeId("Folder"), 1, nullptr), S_OK);
  EXPECT_EQ(ITypeContainer2Ptr(container)->CheckLocatorArguments(TypeId("Folder"), 9, nullptr), S_FALSE);
  EXPECT_EQ(ITypeContainer2Ptr(container)->CheckLocatorArguments(4711, 1, nullptr), E_INVALIDARG);

  IArtifactAdapterPtr docs = LocateFolder("/docs");
  BSTR text = nullptr;
  EXPECT_EQ(docs->GetGraphic(7, nullptr, nullptr, &text), E_INVALIDARG);  // a folder has no pictures
  _variant_t value;
  EXPECT_EQ(docs->GetProperty(4711, 1, &value), E_FAIL);  // an unknown type
  // Unlike the unknown type above, Document is registered, so asking a folder for it is not an
  // error but yields no value.
  EXPECT_EQ(docs->GetProperty(TypeId("Document"), 1, &value), S_FALSE);  // a type the folder is not
  EXPECT_EQ(docs->PutProperty(TypeId("Item"), PropertyId("Item", "Name"), _variant_t("x")), E_FAIL);  // read-only
  IArtifactAdapterPtr a = LocateInFolder(docs, "a.txt");
  // No router, and the fallback does not answer: on purpose an empty value
  // (S_FALSE), not E_FAIL.
  EXPECT_EQ(a->GetProperty(TypeId("Document"), UnroutedProperty(), &value), S_FALSE);
}

// A text property reaches the core up to its first zero, and never as a
// null string.
TEST_F(AdapterTest, TextsGoOutUpToTheirFirstZeroAndNeverNull) {
  Connect();
  IArtifactAdapterPtr a = LocateInFolder(LocateFolder("/docs"), "a.txt");
  // The text is changed in the node itself rather than through PutProperty, so that only the way
  // out is tested. The node is shared with the adapter, hence the copy kept and put back at the
  // end.
  Node* node = FindNode("/docs/a.txt");
  ASSERT_TRUE(a && node);
  const std::string kept = node->text;
  struct Case {
    std::string text;
    std::u16string out;
  };
  // The length 5 is needed because a string built from the literal alone would stop at the zero
  // and never hold the "cd" that has to be cut off.
  const Case cases[] = {{"alpha", u"alpha"}, {std::string("ab\0cd", 5), u"ab"}, {"", u""}};
  for (const Case& c : cases) {
    node->text = c.text;
    // A fresh variant for each case, so no value from the previous one can pass the checks.
    _variant_t value;
    ASSERT_EQ(a->GetProperty(TypeId("Document"), PropertyId("Document", "Raw"), &value), S_OK);
    ASSERT_EQ(value.vt, VT_BSTR);
    // SysStringLen gives 0 for a null string as well, so the comparison below could not tell null
    // from empty.
    ASSERT_NE(value.bstrVal, nullptr) << c.text;
    // Compares by the string's stored length. Reading only up to the first zero would also give
    // "ab" for an uncut text of five characters and hide the difference.
    EXPECT_EQ(std::u16string(value.bstrVal, SysStringLen(value.bstrVal)), c.out);
  }
  node->text = kept;
}

}  // namespace
}  // namespace frwtest
