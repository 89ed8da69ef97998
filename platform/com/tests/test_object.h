// A COM object for tests that counts its references: it lives on the
// test's stack (never deleted by Release), so a test can check that every
// path gave back what it took. It answers IUnknown and, when asked to,
// IDispatch (with a value property), ITestThing and ISupportErrorInfo.
#pragma once

#include "platform/com/interfaces.h"

struct ITestThing : IUnknown {
  static constexpr IID iid = VORM_GUID("{6A1E7C3B-0D4F-4C2A-9B8E-3F5D2C1A0B9E}");
  virtual HRESULT Answer(LONG* value) = 0;
};

// An interface no test object has.
struct ITestMissing : IUnknown {
  static constexpr IID iid = VORM_GUID("{6A1E7C3B-0D4F-4C2A-9B8E-3F5D2C1A0B9F}");
};

class TestObject : public IDispatch, public ITestThing, public ISupportErrorInfo {
 public:
  TestObject() { VariantInit(&value); }
  ~TestObject() { VariantClear(&value); }
  TestObject(const TestObject&) = delete;
  TestObject& operator=(const TestObject&) = delete;

  // What the object offers.
  bool dispatch = true;
  bool thing = true;
  bool errorInfoFor = false;          // ISupportErrorInfo answers S_OK for ITestThing
  HRESULT queryFailure = S_OK;        // when failing, every QueryInterface fails with it
  VARIANT value;                      // the DISPID_VALUE property
  HRESULT valueResult = S_OK;

  ULONG refs = 1;  // the test's own reference
  int invokes = 0;

  IUnknown* Unknown() { return static_cast<IDispatch*>(this); }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = nullptr;
    if (FAILED(queryFailure)) return queryFailure;
    if (riid == IUnknown::iid)
      *object = static_cast<IDispatch*>(this);
    else if (riid == IDispatch::iid && dispatch)
      *object = static_cast<IDispatch*>(this);
    else if (riid == ITestThing::iid && thing)
      *object = static_cast<ITestThing*>(this);
    else if (riid == ISupportErrorInfo::iid)
      *object = static_cast<ISupportErrorInfo*>(this);
    else
      return E_NOINTERFACE;
    ++refs;
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }

  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    ++invokes;
    if (member != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET) || params->cArgs != 0) return DISP_E_MEMBERNOTFOUND;
    if (FAILED(valueResult)) return valueResult;
    return VariantCopy(result, &value);
  }

  HRESULT Answer(LONG* answer) override {
    *answer = 42;
    return S_OK;
  }

  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override {
    return errorInfoFor && riid == ITestThing::iid ? S_OK : S_FALSE;
  }
};
