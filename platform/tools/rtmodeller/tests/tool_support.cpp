// The test side of calls into the tool (tool_support.h).
#include "platform/tools/rtmodeller/tests/tool_support.h"

#include <gtest/gtest.h>

#include "platform/com/atl/text.h"
#include "platform/com/oleauto.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_servers.h"

namespace vorm::rtmodeller::testing {

namespace kinds = vorm::rtkinds;

// Invokes the member and gathers the whole outcome in a Reply without judging it, so tests can
// look at failures too; Object and Text add the checks for calls that must succeed.
Reply Call(IDispatch* object, const kinds::Member& member, const std::vector<_variant_t>& args, WORD flags) {
  Reply reply;
  // Zero means "as the table says". Other flags go through untouched, which lets a test call a
  // member in a way its table does not allow.
  if (flags == 0) flags = member.access == kinds::Access::Method ? DISPATCH_METHOD : DISPATCH_PROPERTYGET;
  // DISPPARAMS wants the arguments last first: ("Code-Gen", "Generate Code") is passed as
  // {"Generate Code", "Code-Gen"}. The elements are flat copies whose strings and objects still
  // belong to args, so they must not be cleared here.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  EXCEPINFO exception{};
  UINT argError = 0;
  VARIANT result;
  VariantInit(&result);
  reply.hr = object->Invoke(member.id, IID_NULL, 0, flags, &params, &result, &exception, &argError);
  // Attach takes over the result without copying it, so the Reply frees it; clearing result as
  // well would free it twice.
  reply.value.Attach(result);
  reply.scode = exception.scode;
  if (exception.bstrDescription != nullptr) reply.description = vorm::atl::Narrow(exception.bstrDescription);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrSource);
  return reply;
}

HRESULT Put(IDispatch* object, const kinds::Member& member, const _variant_t& value) {
  // A flat copy: value keeps ownership of the contents, so arg is not cleared.
  VARIANT arg = value;
  // A property put passes the new value as a named argument with this identifier; IDispatch
  // requires it even though there is only one argument.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&arg, &named, 1, 1};
  return object->Invoke(member.id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

IDispatchPtr Object(IDispatch* object, const kinds::Member& member, const std::vector<_variant_t>& args) {
  Reply reply = Call(object, member, args);
  EXPECT_EQ(reply.hr, S_OK) << member.name << ": " << reply.description;
  EXPECT_EQ(reply.value.vt, VT_DISPATCH) << member.name;
  // The returned pointer takes its own reference, since the Reply releases its one on return. A
  // null object of type VT_DISPATCH passes the checks and comes back as a null pointer.
  return reply.value.vt == VT_DISPATCH ? IDispatchPtr(reply.value.pdispVal) : IDispatchPtr();
}

std::string Text(IDispatch* object, const kinds::Member& member, const std::vector<_variant_t>& args) {
  Reply reply = Call(object, member, args);
  EXPECT_EQ(reply.hr, S_OK) << member.name << ": " << reply.description;
  EXPECT_EQ(reply.value.vt, VT_BSTR) << member.name;
  // A null and an empty text both come back as "", so a test that must tell them apart has to look
  // at the Reply itself.
  return reply.value.vt == VT_BSTR && reply.value.bstrVal != nullptr ? vorm::atl::Narrow(reply.value.bstrVal) : "";
}

std::vector<std::string> Names(IDispatch* collection) {
  std::vector<std::string> names;
  if (collection == nullptr) return names;
  const Reply count = Call(collection, kinds::collection::Count);
  EXPECT_EQ(count.value.vt, VT_I2);
  // Items are numbered from 1 to the count inclusive, and the index goes as a 16-bit integer like
  // the count.
  for (short i = 1; i <= count.value.iVal; ++i) {
    IDispatchPtr item = Object(collection, kinds::collection::GetAt, {_variant_t(i, VT_I2)});
    names.push_back(item ? Text(item, kinds::element::Name) : "(null)");
  }
  return names;
}

StartedTool::StartedTool() {
  CoInitialize(nullptr);
  // Without registration application_ stays null, so tests check application() before using it;
  // Open then returns null as well.
  if (!vorm::testing::RegisterBuildServer("libZeltRTModeller.so")) return;
  EXPECT_EQ(application_.CreateInstance("ZeltRT.Application"), S_OK);
}

StartedTool::~StartedTool() {
  // The order matters: the model goes before the tool is told to exit, and both pointers are
  // released before CoUninitialize, after which COM objects must not be used.
  model_ = nullptr;
  if (application_) Call(application_, kinds::application::Exit);
  application_ = nullptr;
  CoUninitialize();
}

IDispatchPtr StartedTool::Open(const std::string& path) {
  if (!application_) return nullptr;
  model_ = Object(application_, kinds::application::OpenModel, {_variant_t(path.c_str())});
  return model_;
}

IDispatchPtr StartedTool::Find(const std::string& uid) {
  EXPECT_TRUE(model_) << "no model is open";
  // The EXPECT above only records the failure and goes on, so the null model has to be caught
  // here.
  if (!model_) return nullptr;
  IDispatchPtr found = Object(model_, kinds::model::FindElementWithID, {_variant_t(uid.c_str())});
  EXPECT_TRUE(found) << "no object " << uid;
  return found;
}

}  // namespace vorm::rtmodeller::testing
