// A small in-process COM server built with the ATL-like helpers, for the
// COM runtime's tests.
#include "platform/com/tests/server/testserver.h"

#include <string>

#include "platform/com/atl/coclass.h"
#include "platform/com/atl/comptr.h"
#include "platform/com/atl/connection.h"
#include "platform/com/atl/dispatch.h"
#include "platform/com/atl/error.h"
#include "platform/com/runtime.h"
#include "platform/win/codepage.h"

namespace vorm::comtest {
namespace {

using namespace vorm::atl;

// The length is passed explicitly, so a null character inside the text is copied too. The caller
// owns the returned BSTR and frees it with SysFreeString.
BSTR Copy(const std::u16string& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }
// A null BSTR counts as empty text, which callers such as Repeat and AppendTo rely on. The length
// comes from the BSTR itself, not from a search for a terminator.
std::u16string Text(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }

// Both routes into this class end in the same methods: the vtable through ITestDual, and IDispatch
// through the member table, which maps names and DISPIDs to them.
class CTestDual : public ObjectRoot,
                  public CoClass<CTestDual, &CLSID_TestDual>,
                  public DispatchImpl<CTestDual, ITestDual>,
                  public SupportErrorInfoImpl<&ITestDual::iid> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CTestDual)
    VORM_INTERFACE(ITestDual)
    VORM_INTERFACE2(IDispatch, ITestDual)
    VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  static const DispMember* DispatchTable() {
    // Name has two entries under one DISPID, one to read and one to write. The final 1 on Repeat
    // matches its one optional parameter, Count. The table is handed out as a bare pointer with no
    // length, so the empty entry has to stay last.
    static const DispMember table[] = {
        DispMethodResult<CTestDual, &CTestDual::Add>("Add", kDispAdd, "A,B"),
        DispGet<CTestDual, &CTestDual::get_Name>("Name", kDispName),
        DispPut<CTestDual, &CTestDual::put_Name>("Name", kDispName),
        DispMethodResult<CTestDual, &CTestDual::Repeat>("Repeat", kDispRepeat, "Text,Count", 1),
        DispMethod<CTestDual, &CTestDual::Increment>("Increment", kDispIncrement, "Value"),
        DispMethod<CTestDual, &CTestDual::Fail>("Fail", kDispFail, "Description"),
        DispMethod<CTestDual, &CTestDual::AppendTo>("AppendTo", kDispAppendTo, "Text,Suffix"),
        {}};
    return table;
  }

  HRESULT Add(LONG a, LONG b, LONG* sum) override {
    if (!sum) return E_POINTER;
    *sum = a + b;
    return S_OK;
  }
  HRESULT get_Name(BSTR* name) override {
    if (!name) return E_POINTER;
    *name = Copy(name_);
    return S_OK;
  }
  HRESULT put_Name(BSTR name) override {
    name_ = Text(name);
    return S_OK;
  }
  HRESULT Repeat(BSTR text, VARIANT count, BSTR* result) override {
    if (!result) return E_POINTER;
    LONG times = 1;
    // An omitted optional argument arrives as VT_ERROR with DISP_E_PARAMNOTFOUND. That case keeps
    // the default of one repetition; another error code goes on to the conversion and fails there.
    if (!(count.vt == VT_ERROR && count.scode == DISP_E_PARAMNOTFOUND)) {
      VARIANT n{};
      // The conversion also accepts numbers held as text, so "3" repeats three times. A VT_I4
      // result owns no memory, so n needs no VariantClear.
      if (FAILED(VariantChangeType(&n, &count, 0, VT_I4))) return Error("Count must be a number.", E_INVALIDARG);
      times = n.lVal;
    }
    // Zero passes this check and gives an empty string, not an error.
    if (times < 0) return E_INVALIDARG;
    std::u16string out;
    for (LONG i = 0; i < times; ++i) out += Text(text);
    *result = Copy(out);
    return S_OK;
  }
  HRESULT Increment(LONG* value) override {
    if (!value) return E_POINTER;
    ++*value;
    return S_OK;
  }
  HRESULT Fail(BSTR description) override {
    // The error is raised on behalf of ITestDual, and the description is converted from UTF-16
    // first.
    return Error(vorm::win::FromUtf16(Text(description)), ITestDual::iid, E_FAIL);
  }
  HRESULT AppendTo(BSTR* text, BSTR suffix) override {
    if (!text) return E_POINTER;
    // The joined text must be complete before the old string is freed, because it is read from
    // that string. With "ab" and "cd" the caller's pointer ends up at a new "abcd", which the
    // caller then owns. A null *text is treated as empty.
    std::u16string joined = Text(*text) + Text(suffix);
    SysFreeString(*text);
    *text = Copy(joined);
    return S_OK;
  }

 private:
  std::u16string name_ = u"dual";
};

// Members are plain functions: reached through IDispatch only.
class CTestScript : public ObjectRoot,
                    public CoClass<CTestScript, &CLSID_TestScript>,
                    public DispatchImpl<CTestScript> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CTestScript)
    VORM_INTERFACE(IDispatch)
  VORM_END_INTERFACE_TABLE()

  static const DispMember* DispatchTable() {
    static const DispMember table[] = {
        DispGet<CTestScript, &CTestScript::get_Target>("Target", kDispTarget),
        DispPutRef<CTestScript, &CTestScript::putref_Target>("Target", kDispTarget),
        DispMethodResult<CTestScript, &CTestScript::Join>("Join", kDispJoin, "First,Second,Separator", 1),
        DispMethod<CTestScript, &CTestScript::Clear>("Clear", kDispClear),
        {}};
    return table;
  }

  HRESULT get_Target(IDispatch** target) {
    *target = target_.get();
    // The caller receives a reference of its own and must release it. With no target set, the call
    // still succeeds and gives null.
    if (*target) (*target)->AddRef();
    return S_OK;
  }
  HRESULT putref_Target(IDispatch* target) {
    target_ = target;
    return S_OK;
  }
  HRESULT Join(BSTR first, BSTR second, VARIANT separator, BSTR* result) {
    std::u16string sep = u" ";
    // Anything but a plain VT_BSTR keeps the single space, including an omitted argument or a
    // number. "a" and "b" give "a b", or "a-b" when the separator is "-".
    if (separator.vt == VT_BSTR) sep = Text(separator.bstrVal);
    *result = Copy(Text(first) + sep + Text(second));
    return S_OK;
  }
  void Clear() { target_.Release(); }

  void FinalRelease() { target_.Release(); }

 private:
  ComPtr<IDispatch> target_;
};

// Requests for IMarshal are answered by the aggregated free-threaded marshaler, which
// FinalConstruct creates with this object's controlling unknown as its outer object.
class CTestCounter : public ObjectRoot, public CoClass<CTestCounter, &CLSID_TestCounter>, public ITestCounter {
 public:
  VORM_DECLARE_AGGREGATABLE(CTestCounter)

  VORM_BEGIN_INTERFACE_TABLE(CTestCounter)
    VORM_INTERFACE(ITestCounter)
    VORM_INTERFACE_AGGREGATE(IMarshal::iid, marshaler_)
  VORM_END_INTERFACE_TABLE()

  HRESULT FinalConstruct() { return CoCreateFreeThreadedMarshaler(ControllingUnknown(), &marshaler_); }
  void FinalRelease() {
    // The pointer is still null if FinalConstruct could not create the marshaler, hence the check.
    if (marshaler_) marshaler_->Release();
    marshaler_ = nullptr;
  }

  HRESULT Next(LONG* value) override {
    if (!value) return E_POINTER;
    *value = ++count_;
    return S_OK;
  }

 private:
  // The marshaler's own inner unknown, held with one reference from its creation until
  // FinalRelease.
  IUnknown* marshaler_ = nullptr;
  LONG count_ = 0;
};

class CTestSource : public ObjectRoot,
                    public CoClass<CTestSource, &CLSID_TestSource>,
                    public DispatchImpl<CTestSource, ITestSource>,
                    public ConnectionPointContainerImpl {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CTestSource)
    VORM_INTERFACE(ITestSource)
    VORM_INTERFACE2(IDispatch, ITestSource)
    VORM_INTERFACE(IConnectionPointContainer)
  VORM_END_INTERFACE_TABLE()

  static const DispMember* DispatchTable() {
    static const DispMember table[] = {DispMethodResult<CTestSource, &CTestSource::Raise>("Raise", 1, "Text"), {}};
    return table;
  }

  // Fires OnText and then Closed to the dispatch sinks, and OnText to the vtable sinks last. A set
  // cancel flag stops none of these; it is just reported back. Results from the sinks are ignored,
  // so the call returns S_OK regardless.
  HRESULT Raise(BSTR text, VARIANT_BOOL* cancelled) override {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT args[2]{};
    // The arguments stand in the order OnText declares them, Text and then Cancel. The text is
    // borrowed from the caller, so these variants must not be cleared.
    args[0].vt = VT_BSTR;
    args[0].bstrVal = text;
    args[1].vt = VT_BYREF | VT_BOOL;
    args[1].pboolVal = &cancel;
    dispatchEvents_.FireDispatch(kEventText, args, 2);
    dispatchEvents_.FireDispatch(kEventClosed, nullptr, 0);
    vtableEvents_.ForEachSink<ITestSink>([&](ITestSink* sink) { sink->OnText(text); });
    if (cancelled) *cancelled = cancel;
    return S_OK;
  }

 private:
  // The two connection points are separate: a sink connected for DIID_TestEvents is called through
  // Invoke, one connected for ITestSink through its vtable. Both need the container they belong
  // to, hence *this.
  ConnectionPoint dispatchEvents_{*this, DIID_TestEvents};
  ConnectionPoint vtableEvents_{*this, ITestSink::iid};
};

// Each entry ties a CLSID to its class and registration strings. A null second name means the
// class has no ProgID without a version number; CTestDual is the one that has it.
const ObjectMapEntry kObjects[] = {
    ObjectEntry<CTestDual>(CLSID_TestDual, {"VormTest.Dual.1", "VormTest.Dual", "Vorm test dual class", "Apartment"}),
    ObjectEntry<CTestScript>(CLSID_TestScript, {"VormTest.Script.1", nullptr, "Vorm test script class", "Both"}),
    ObjectEntry<CTestCounter>(CLSID_TestCounter, {"VormTest.Counter.1", nullptr, "Vorm test counter", "Both"}),
    ObjectEntry<CTestSource>(CLSID_TestSource, {"VormTest.Source.1", nullptr, "Vorm test event source", "Apartment"}),
};

Module g_module(kObjects);

}  // namespace
}  // namespace vorm::comtest

// These macros stay in this source file because g_module sits in an unnamed namespace and can't be
// named from another one.
VORM_DEFINE_THIS_MODULE(vorm::comtest::g_module)
VORM_DEFINE_SERVER_EXPORTS(vorm::comtest::g_module)

extern "C" [[gnu::visibility("default")]] LONG VormTestServerLockCount() { return vorm::comtest::g_module.LockCount(); }
