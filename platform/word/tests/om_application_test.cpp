// The application object: what it answers with and without documents, its
// settings and options (also by vtable slot), profile strings, unit
// conversions and late binding by name.
#include <filesystem>

#include "platform/win/registry.h"
#include "platform/word/tests/om_support.h"

using namespace omtest;

namespace {

// Calls the member at vtable slot `slot` of `object` (counted from 0 at QueryInterface).
template <class Arg>
HRESULT CallSlot(IUnknown* object, int slot, Arg arg) {
  using Fn = HRESULT (*)(void*, Arg);
  // The first word of a COM object points to its vtable, so slot n is the n-th pointer there. The
  // object is passed as an explicit first argument in place of `this`. Nothing checks `Arg`
  // against the member's real parameter, so callers name the type, as in CallSlot<VARIANT_BOOL>,
  // instead of letting a literal decide it.
  void** vtable = *reinterpret_cast<void***>(object);
  return reinterpret_cast<Fn>(vtable[slot])(object, arg);
}

// Invokes a member by name through IDispatch.
_variant_t Invoke(IDispatch* object, const char* name, WORD flags, std::vector<_variant_t> args = {}) {
  // `names` points into this string's buffer, so `n` has to live until GetIDsOfNames returns.
  _bstr_t n(name);
  OLECHAR* names[] = {static_cast<OLECHAR*>(n)};
  DISPID id = 0;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (FAILED(hr)) _com_issue_error(hr);
  // IDispatch::Invoke takes its arguments last first: {6, 11} is handed over as 11, 6. These are
  // shallow copies, so strings and objects still belong to `args` and must not be cleared through
  // `reversed`.
  std::vector<VARIANTARG> reversed(args.rbegin(), args.rend());
  // A property put has to pass the new value as an argument named DISPID_PROPERTYPUT. Named
  // arguments come first in the array, which after the reversal is the last element of `args`.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr, static_cast<UINT>(reversed.size()),
                    flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO info{};
  UINT argErr = 0;
  hr = object->Invoke(id, IID_NULL, 0, flags, &params, &result, &info, &argErr);
  // The caller owns the EXCEPINFO strings, so they are freed before _com_issue_error throws.
  // `info` starts zeroed, which makes freeing harmless when the member filled in nothing.
  if (FAILED(hr)) {
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    // DISP_E_EXCEPTION only says that the member failed; its own error is in scode. Other
    // failures, such as a type mismatch, are reported by Invoke itself and passed on as they are.
    const HRESULT code = hr == DISP_E_EXCEPTION ? info.scode : hr;
    SysFreeString(info.bstrDescription);
    _com_issue_error(code);
  }
  // `false` attaches the result instead of copying it, so the returned variant takes over the
  // reference or string and releases it once.
  return _variant_t(result, false);
}

}  // namespace

TEST_F(OmTest, WithoutDocumentsTheActiveObjectsAreMissing) {
  EXPECT_EQ(app->GetDocuments()->GetCount(), 0);
  for (auto call : std::vector<std::function<void()>>{[&] { app->GetActiveDocument(); }, [&] { app->GetSelection(); },
                                                      [&] { app->GetActiveWindow(); }}) {
    const Raised r = Catch(call);
    EXPECT_EQ(r.hr, vorm::word::om::kErrNoDocument);
    EXPECT_NE(r.description.find("no document is open"), std::string::npos) << r.description;
  }
  // Unlike the three calls above, collections and plain properties answer without a document.
  EXPECT_EQ(app->GetWindows()->GetCount(), 0);
  EXPECT_EQ(std::string(app->GetName()), "Microsoft Word");
  EXPECT_FALSE(std::string(app->GetVersion()).empty());
}

TEST_F(OmTest, NewDocumentsAreNamedInTurnAndBecomeActive) {
  _DocumentPtr first = NewDocument();
  _DocumentPtr second = NewDocument();
  EXPECT_EQ(std::string(first->GetName()), "Document1");
  EXPECT_EQ(std::string(second->GetName()), "Document2");
  // A document that was never saved has no path, so its full name is just its name.
  EXPECT_EQ(std::string(second->GetFullName()), "Document2");
  EXPECT_EQ(std::string(second->GetPath()), "");
  EXPECT_EQ(std::string(app->GetActiveDocument()->GetName()), "Document2");
  EXPECT_EQ(app->GetWindows()->GetCount(), 2);
  EXPECT_EQ(first->GetCharacters()->GetCount(), 1);  // the final paragraph mark
  first->Activate();
  EXPECT_EQ(std::string(app->GetActiveWindow()->GetCaption()), "Document1");
  // Documents.Item by number and by name, ignoring case.
  EXPECT_EQ(app->GetDocuments()->Item(&I(2).GetVARIANT()), second);
  EXPECT_EQ(app->GetDocuments()->Item(&S("DOCUMENT1").GetVARIANT()), first);
  // Items count from 1, so with two documents 3 is the first number out of range.
  EXPECT_EQ(Catch([&] { app->GetDocuments()->Item(&I(3).GetVARIANT()); }).hr, vorm::word::om::kErrNoSuchMember);
}

TEST_F(OmTest, SettingsAndOptionsKeepTheirValues) {
  app->PutUserInitials("REPEAT");
  EXPECT_EQ(std::string(app->GetUserInitials()), "REPEAT");
  app->PutScreenUpdating(VARIANT_FALSE);
  EXPECT_EQ(app->GetScreenUpdating(), VARIANT_FALSE);
  app->PutStatusBar("Generating...");
  EXPECT_EQ(std::string(app->GetStatusBar()), "Generating...");
  app->PutDefaultSaveFormat("");
  EXPECT_EQ(std::string(app->GetDefaultSaveFormat()), "");
  app->PutVisible(VARIANT_TRUE);
  EXPECT_EQ(app->GetVisible(), VARIANT_TRUE);
  // This relies on no document being open yet; the test creates its first one only further down.
  EXPECT_EQ(Catch([&] { app->PutPrintPreview(VARIANT_TRUE); }).hr, vorm::word::om::kErrNoDocument);

  OptionsPtr options = app->GetOptions();
  options->PutSaveInterval(120);
  options->PutSavePropertiesPrompt(VARIANT_FALSE);
  options->PutMeasurementUnit(1);
  EXPECT_EQ(options->GetSaveInterval(), 120);
  // Read through a second GetOptions call, so the value has to outlast the pointer it was set
  // through.
  EXPECT_EQ(app->GetOptions()->GetMeasurementUnit(), 1);
  EXPECT_EQ(Catch([&] { options->PutMeasurementUnit(5); }).hr, E_INVALIDARG);

  // The options our code reaches by position.
  EXPECT_EQ(CallSlot<VARIANT_BOOL>(options, 94, VARIANT_FALSE), S_OK);
  EXPECT_EQ(options->GetPositionedFlag(), VARIANT_FALSE);
  // Starts as the opposite of the stored value, so the check below passes only if the getter
  // really writes to it.
  VARIANT_BOOL flag = VARIANT_TRUE;
  EXPECT_EQ(CallSlot<VARIANT_BOOL*>(options, 93, &flag), S_OK);
  EXPECT_EQ(flag, VARIANT_FALSE);
  EXPECT_EQ(CallSlot<LONG>(options, 401, 8), S_OK);
  EXPECT_EQ(options->GetPositionedNumber(), 8);
  // The slots before them are placeholders.
  EXPECT_EQ(CallSlot<LONG>(options, 92, 0), E_NOTIMPL);

  // A view is reached through the active window, which needs an open document.
  NewDocument();
  ViewPtr view = app->GetActiveWindow()->GetView();
  // Slots are counted per interface: 92 is a placeholder in the options but a working setter in
  // the view.
  EXPECT_EQ(CallSlot<LONG>(view, 92, 1), S_OK);
  EXPECT_EQ(view->GetPositionedSetting(), 1);
}

TEST_F(OmTest, PointsConvertToTheUserUnits) {
  // 72 points make an inch, which is 2.54 cm or 25.4 mm; 12 points make a pica, so 24 give 2.
  EXPECT_FLOAT_EQ(app->PointsToInches(72), 1.0f);
  EXPECT_FLOAT_EQ(app->PointsToCentimeters(72), 2.54f);
  EXPECT_FLOAT_EQ(app->PointsToMillimeters(72), 25.4f);
  EXPECT_FLOAT_EQ(app->PointsToPicas(24), 2.0f);
}

TEST_F(OmTest, ProfileStringsReadAndWriteTheRegistryOrAProfileFile) {
  SystemPtr system = app->GetSystem();
  const char* key = "HKEY_CURRENT_USER\\SOFTWARE\\Halvern Software\\VormWord";
  // With an empty file name the section is a registry key path starting with its root. A value
  // that is not there reads as an empty string, not as an error.
  EXPECT_EQ(std::string(system->GetPrivateProfileString("", key, "VORM_HOME")), "");
  system->PutPrivateProfileString("", key, "VORM_HOME", "/opt/vorm");
  EXPECT_EQ(std::string(system->GetPrivateProfileString("", key, "VORM_HOME")), "/opt/vorm");
  // It is the registry's value.
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Halvern Software\\VormWord", 0, KEY_READ, &k), ERROR_SUCCESS);
  char buf[64] = {};
  DWORD size = sizeof buf;
  EXPECT_EQ(RegQueryValueExA(k, "VORM_HOME", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_STREQ(buf, "/opt/vorm");
  EXPECT_EQ(Catch([&] { system->PutPrivateProfileString("", "NO_SUCH_ROOT\\x", "v", "1"); }).hr,
            vorm::word::om::kErrBadParameter);

  const std::string ini = vorm::testing::NewFolder("ini") + "/vorm.ini";
  system->PutPrivateProfileString(ini.c_str(), "Paths", "Home", "here");
  // Section and key are found whatever their case, while the file keeps the spelling used when
  // writing.
  EXPECT_EQ(std::string(system->GetPrivateProfileString(ini.c_str(), "paths", "HOME")), "here");
  EXPECT_NE(vorm::testing::ReadFile(ini).find("Home=here"), std::string::npos);
}

TEST_F(OmTest, FontNamesListFontsWithoutTheSystemFont) {
  FontNamesPtr fonts = app->GetFontNames();
  ASSERT_GT(fonts->GetCount(), 0);
  bool arial = false;
  for (LONG i = 1; i <= fonts->GetCount(); ++i) {
    const std::string name(fonts->Item(i));
    EXPECT_NE(name, "System");
    arial = arial || name == "Arial";
  }
  EXPECT_TRUE(arial);
}

TEST_F(OmTest, MembersAreReachedByNameThroughIDispatch) {
  NewDocument("Hello world");
  IDispatchPtr application(app);
  // The variant holds the reference; `doc.pdispVal` is only borrowed from it, so `doc` must
  // outlive the calls made through it.
  _variant_t doc = Invoke(application, "ActiveDocument", DISPATCH_PROPERTYGET);
  EXPECT_EQ(std::string(_bstr_t(Invoke(doc.pdispVal, "Name", DISPATCH_PROPERTYGET))), "Document1");
  // Positions count from 0 and the end is exclusive: "world" takes up 6 to 10, hence 6 and 11.
  _variant_t range = Invoke(doc.pdispVal, "Range", DISPATCH_METHOD, {I(6), I(11)});
  EXPECT_EQ(std::string(_bstr_t(Invoke(range.pdispVal, "Text", DISPATCH_PROPERTYGET))), "world");
  Invoke(range.pdispVal, "Text", DISPATCH_PROPERTYPUT, {S("there")});
  _variant_t selection = Invoke(application, "Selection", DISPATCH_PROPERTYGET);
  Invoke(selection.pdispVal, "TypeText", DISPATCH_METHOD, {S("Oh ")});
  EXPECT_EQ(MainText(app->GetActiveDocument()), "Oh Hello there/");
  // Objects go in and come out as IDispatch.
  _variant_t comments = Invoke(doc.pdispVal, "Comments", DISPATCH_PROPERTYGET);
  _variant_t added = Invoke(comments.pdispVal, "Add", DISPATCH_METHOD, {range, S("a comment")});
  EXPECT_EQ(long(Invoke(added.pdispVal, "Index", DISPATCH_PROPERTYGET)), 1);
  EXPECT_EQ(long(Invoke(comments.pdispVal, "Count", DISPATCH_PROPERTYGET)), 1);
  EXPECT_EQ(Catch([&] { Invoke(comments.pdispVal, "Add", DISPATCH_METHOD, {S("not a range")}); }).hr, DISP_E_TYPEMISMATCH);
  // Optional arguments may be left out; failures come back as the member's error.
  EXPECT_EQ(long(Invoke(selection.pdispVal, "MoveRight", DISPATCH_METHOD)), 1);
  EXPECT_EQ(Catch([&] { Invoke(doc.pdispVal, "Range", DISPATCH_METHOD, {I(0), I(999)}); }).hr, E_INVALIDARG);
  // Fails in GetIDsOfNames, before anything is invoked.
  EXPECT_EQ(Catch([&] { Invoke(application, "NoSuchMember", DISPATCH_METHOD); }).hr, DISP_E_UNKNOWNNAME);
}

TEST_F(OmTest, TheHostExtensionAnswersWhatTheApplicationDoesNot) {
  struct Extension : vorm::word::om::ApplicationExtension {
    IDispatch* members = nullptr;
    HRESULT QueryInterface(REFIID riid, void** out) override {
      if (riid != IConnectionPointContainer::iid || !members) return E_NOINTERFACE;
      // The caller receives its own reference and releases it, as the test does with `container`.
      members->AddRef();
      *out = members;  // stands in for the events' container
      return S_OK;
    }
    IDispatch* Members() override { return members; }
  } extension;
  // The extension's members are those of a document, for the test.
  _DocumentPtr doc = NewDocument("abc");
  IDispatchPtr docDispatch(doc);
  // A raw pointer without a reference of its own; `docDispatch` keeps the object alive while the
  // extension is in use.
  extension.members = docDispatch;
  ASSERT_EQ(vorm::word::om::SetApplicationExtension(app, &extension), S_OK);
  IDispatchPtr application(app);
  // The application has no FullName itself, so the name resolves through the extension to the
  // document's member.
  EXPECT_EQ(std::string(_bstr_t(Invoke(application, "FullName", DISPATCH_PROPERTYGET))), "Document1");
  IUnknown* container = nullptr;
  EXPECT_EQ(app->QueryInterface(IConnectionPointContainer::iid, reinterpret_cast<void**>(&container)), S_OK);
  if (container) container->Release();
  // The extension is a local object, so it is detached before it goes out of scope. The name then
  // being unknown again shows that the earlier answer came from it.
  ASSERT_EQ(vorm::word::om::SetApplicationExtension(app, nullptr), S_OK);
  EXPECT_EQ(Catch([&] { Invoke(application, "FullName", DISPATCH_PROPERTYGET); }).hr, DISP_E_UNKNOWNNAME);
}
