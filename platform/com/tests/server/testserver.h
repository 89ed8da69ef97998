// The classes of the test COM server (libVormComTestServer.so) and the
// interfaces the tests reach them through.
#pragma once

#include "platform/com/interfaces.h"

namespace vorm::comtest {

// A class with a dual interface: "VormTest.Dual" (CurVer "VormTest.Dual.1").
inline constexpr CLSID CLSID_TestDual = VORM_GUID("{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F01}");
// A pure dispatch class: "VormTest.Script.1".
inline constexpr CLSID CLSID_TestScript = VORM_GUID("{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F02}");
// An aggregatable class that aggregates the free-threaded marshaler: "VormTest.Counter.1".
inline constexpr CLSID CLSID_TestCounter = VORM_GUID("{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F03}");
// An event source: "VormTest.Source.1".
inline constexpr CLSID CLSID_TestSource = VORM_GUID("{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F04}");

// DISPIDs of ITestDual.
enum : DISPID {
  kDispAdd = 1,
  kDispName = 2,
  kDispRepeat = 3,
  kDispIncrement = 4,
  kDispFail = 5,
  kDispAppendTo = 6,
};

struct ITestDual : IDispatch {
  static constexpr IID iid = VORM_GUID("{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F11}");
  virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT put_Name(BSTR name) = 0;
  // Text repeated Count times (Count is optional: once). A Count that is not
  // a number fails with error information, a negative one without.
  virtual HRESULT Repeat(BSTR text, VARIANT count, BSTR* result) = 0;
  virtual HRESULT Increment(LONG* value) = 0;
  // Fails with E_FAIL and the description as error information.
  virtual HRESULT Fail(BSTR description) = 0;
  // Appends Suffix to the text the caller holds by reference.
  virtual HRESULT AppendTo(BSTR* text, BSTR suffix) = 0;
};

// The pure dispatch class's members: Target (get and putref, an object),
// Join(First, Second, [Separator]) -> text, Clear() (sets Target to nothing).
enum : DISPID {
  kDispTarget = 10,
  kDispJoin = 11,
  kDispClear = 12,
};

struct ITestCounter : IUnknown {
  static constexpr IID iid = VORM_GUID("{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F12}");
  virtual HRESULT Next(LONG* value) = 0;
};

// The source's own interface: Raise fires OnText to every sink, dispatch and
// vtable, and tells whether a dispatch sink set the cancel flag.
struct ITestSource : IDispatch {
  static constexpr IID iid = VORM_GUID("{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F13}");
  virtual HRESULT Raise(BSTR text, VARIANT_BOOL* cancelled) = 0;
};

// The source's dispatch events: OnText(Text, Cancel by reference) is DISPID 1,
// Closed() DISPID 2.
inline constexpr IID DIID_TestEvents = VORM_GUID("{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F14}");
enum : DISPID {
  kEventText = 1,
  kEventClosed = 2,
};

// The source's vtable events.
struct ITestSink : IUnknown {
  static constexpr IID iid = VORM_GUID("{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F15}");
  virtual HRESULT OnText(BSTR text) = 0;
};

// Exported by the server: its module's lock count (live objects and locks).
using ServerLockCountFunction = LONG (*)();
inline constexpr const char* kServerLockCountExport = "VormTestServerLockCount";

}  // namespace vorm::comtest
