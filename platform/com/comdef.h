// The compiler's COM support classes: _bstr_t (a shared BSTR with its
// narrow text), _variant_t (a VARIANT that cleans up after itself),
// _com_error (the exception of a failed COM call) and _com_ptr_t (an
// interface pointer that counts its references and queries for its
// interface when given another one).
//
// Failures are thrown as _com_error. Narrow texts are in the process code
// page; wide texts are BSTRs of UTF-16 code units (OLECHAR).
#pragma once

#include <compare>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/com/interfaces.h"
#include "platform/com/runtime.h"

class _bstr_t;
class _variant_t;

namespace vorm::com {

// The conversions _bstr_t makes, for texts that need no _bstr_t around
// them. NarrowToBstr: a new BSTR the caller frees, of the text (process
// code page) up to its first zero byte; throws _com_error(E_OUTOFMEMORY).
// BstrToNarrow: the text of a BSTR up to its first zero, in the process code
// page; "" for a null BSTR.
BSTR NarrowToBstr(std::string_view text);
std::string BstrToNarrow(BSTR text);
// What BstrToNarrow gives of NarrowToBstr(text), for a text handed over
// without the BSTR between: the text itself when it is ASCII without a
// zero byte in a UTF-8 process (nothing converted), else both conversions.
std::string NarrowAsThroughBstr(std::string text);

}  // namespace vorm::com

// Throw _com_error(hr). The -ex form attaches the thread's error
// information when `object` says (ISupportErrorInfo) that interface `riid`
// reports errors that way.
[[noreturn]] void _com_issue_error(HRESULT hr);
[[noreturn]] void _com_issue_errorex(HRESULT hr, IUnknown* object, REFIID riid);

class _bstr_t {
 public:
  _bstr_t() noexcept : data_(nullptr) {}
  _bstr_t(const _bstr_t& other) noexcept;
  _bstr_t(_bstr_t&& other) noexcept : data_(other.data_) { other.data_ = nullptr; }
  _bstr_t(const char* text);      // from the process code page
  _bstr_t(const OLECHAR* text);   // up to its zero
  _bstr_t(const _variant_t& var);  // converted to VT_BSTR
  _bstr_t(BSTR bstr, bool copy);   // copy = false takes ownership
  ~_bstr_t();

  _bstr_t& operator=(const _bstr_t& other) noexcept;
  _bstr_t& operator=(_bstr_t&& other) noexcept;
  _bstr_t& operator=(const char* text);
  _bstr_t& operator=(const OLECHAR* text);
  _bstr_t& operator=(const _variant_t& var);

  _bstr_t& operator+=(const _bstr_t& other);
  _bstr_t operator+(const _bstr_t& other) const;
  friend _bstr_t operator+(const char* left, const _bstr_t& right);
  friend _bstr_t operator+(const OLECHAR* left, const _bstr_t& right);

  // Null for a null string. The narrow text is made on first use and kept.
  operator const OLECHAR*() const noexcept;
  operator OLECHAR*() const noexcept;
  operator const char*() const;
  operator char*() const;

  // A null and an empty string compare equal; otherwise code unit by code unit.
  bool operator!() const noexcept { return length() == 0; }
  bool operator==(const _bstr_t& other) const noexcept;
  bool operator==(const char* text) const { return *this == _bstr_t(text); }
  bool operator==(const OLECHAR* text) const { return *this == _bstr_t(text); }
  std::strong_ordering operator<=>(const _bstr_t& other) const noexcept;

  BSTR copy(bool copy = true) const;  // a copy the caller frees, or the string itself
  unsigned int length() const noexcept;
  void Assign(BSTR bstr);     // copies
  BSTR& GetBSTR();            // the string itself, for in/out use
  BSTR* GetAddress();         // frees the string and answers its address for an out parameter
  void Attach(BSTR bstr);     // takes ownership
  BSTR Detach();              // gives up ownership; E_POINTER when shared

 private:
  class Data;
  void Release() noexcept;
  Data* data_;
};

class _variant_t : public tagVARIANT {
 public:
  _variant_t() noexcept;
  _variant_t(const VARIANT& var);
  _variant_t(const VARIANT* var);
  _variant_t(const _variant_t& var);
  _variant_t(_variant_t&& var) noexcept;
  _variant_t(VARIANT& var, bool copy);  // copy = false takes the content and empties `var`
  _variant_t(short value, VARTYPE vt = VT_I2);         // VT_I2 or VT_BOOL
  _variant_t(unsigned short value);                    // VT_UI2
  _variant_t(int value, VARTYPE vt = VT_I4);           // VT_I4, VT_INT, VT_ERROR or VT_BOOL
  _variant_t(unsigned int value, VARTYPE vt = VT_UI4);  // VT_UI4 or VT_UINT
  _variant_t(long value);                              // VT_I8 (LONGLONG)
  _variant_t(unsigned long value);                     // VT_UI8 (ULONGLONG)
  _variant_t(char value);                              // VT_I1
  _variant_t(BYTE value);                              // VT_UI1
  _variant_t(float value);                             // VT_R4
  _variant_t(double value, VARTYPE vt = VT_R8);        // VT_R8 or VT_DATE
  _variant_t(const CY& value);                         // VT_CY
  _variant_t(bool value);                              // VT_BOOL
  _variant_t(const _bstr_t& value);                    // VT_BSTR
  _variant_t(const OLECHAR* value);                    // VT_BSTR
  _variant_t(const char* value);                       // VT_BSTR from the process code page
  _variant_t(IDispatch* value, bool addRef = true);    // VT_DISPATCH
  _variant_t(IUnknown* value, bool addRef = true);     // VT_UNKNOWN
  ~_variant_t();

  _variant_t& operator=(const VARIANT& var);
  _variant_t& operator=(const VARIANT* var);
  _variant_t& operator=(const _variant_t& var);
  _variant_t& operator=(_variant_t&& var) noexcept;
  // A number assigned to a variant of a related type keeps that type
  // (a short into VT_BOOL, an int into VT_ERROR, a double into VT_DATE).
  _variant_t& operator=(short value);
  _variant_t& operator=(unsigned short value);
  _variant_t& operator=(int value);
  _variant_t& operator=(unsigned int value);
  _variant_t& operator=(long value);
  _variant_t& operator=(unsigned long value);
  _variant_t& operator=(char value);
  _variant_t& operator=(BYTE value);
  _variant_t& operator=(float value);
  _variant_t& operator=(double value);
  _variant_t& operator=(const CY& value);
  _variant_t& operator=(bool value);
  _variant_t& operator=(const _bstr_t& value);
  _variant_t& operator=(const OLECHAR* value);
  _variant_t& operator=(const char* value);
  _variant_t& operator=(IDispatch* value);
  _variant_t& operator=(IUnknown* value);

  // Extractors convert with VariantChangeType and throw on failure. The
  // interface extractors answer an AddRef'ed pointer. The text is taken with
  // _bstr_t's constructor (a conversion operator as well would make
  // `_bstr_t b = v;` ambiguous).
  operator short() const;
  operator unsigned short() const;
  operator int() const;
  operator unsigned int() const;
  operator long() const;
  operator unsigned long() const;
  operator char() const;
  operator BYTE() const;
  operator float() const;
  operator double() const;
  operator CY() const;
  operator bool() const;
  operator IDispatch*() const;
  operator IUnknown*() const;

  void Clear();
  // Converts `src` (this variant when null) to `vt` in place.
  void ChangeType(VARTYPE vt, const _variant_t* src = nullptr);
  void Attach(VARIANT& var);  // takes the content and empties `var`
  VARIANT Detach();           // hands out the content and becomes empty
  void SetString(const char* text);
  VARIANT& GetVARIANT() noexcept { return *this; }
  VARIANT* GetAddress();  // clears, then answers itself for an out parameter
};

// The omitted optional argument: VT_ERROR with DISP_E_PARAMNOTFOUND.
extern const _variant_t vtMissing;

class _com_error {
 public:
  // Takes over `info` (one reference), or AddRefs it when `addRef` is true.
  _com_error(HRESULT hr, IErrorInfo* info = nullptr, bool addRef = false) noexcept;
  _com_error(const _com_error& other) noexcept;
  _com_error& operator=(const _com_error& other) noexcept;
  virtual ~_com_error();

  HRESULT Error() const noexcept { return hr_; }
  IErrorInfo* ErrorInfo() const noexcept;  // AddRef'ed, or null
  _bstr_t Description() const;             // from the error information, else empty
  _bstr_t Source() const;
  // The system's text for the HRESULT without its line end, or
  // "Unknown error 0x%08X".
  const char* ErrorMessage() const;

 private:
  HRESULT hr_;
  IErrorInfo* info_;
  mutable std::string message_;
};

// _com_ptr_t<I>: an owning pointer to interface I, whose IID is uuidof<I>().
template <class I>
class _com_ptr_t {
 public:
  using Interface = I;
  static const IID& GetIID() { return uuidof<I>(); }

  _com_ptr_t() noexcept : p_(nullptr) {}
  _com_ptr_t(std::nullptr_t) noexcept : p_(nullptr) {}
  // Only 0 is accepted (for NULL, which is a long here); anything else throws E_POINTER.
  _com_ptr_t(int null) : p_(nullptr) {
    if (null != 0) _com_issue_error(E_POINTER);
  }
  _com_ptr_t(long null) : p_(nullptr) {
    if (null != 0) _com_issue_error(E_POINTER);
  }
  _com_ptr_t(I* p) noexcept : p_(p) { AddRefIfAny(); }
  _com_ptr_t(I* p, bool addRef) noexcept : p_(p) {
    if (addRef) AddRefIfAny();
  }
  _com_ptr_t(const _com_ptr_t& other) noexcept : p_(other.p_) { AddRefIfAny(); }
  _com_ptr_t(_com_ptr_t&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  // From another interface: QueryInterface. An object without interface I
  // gives a null pointer; any other failure throws.
  template <class Q, std::enable_if_t<!std::is_same_v<Q, I> && std::is_base_of_v<IUnknown, Q>, int> = 0>
  _com_ptr_t(Q* p) : p_(nullptr) {
    HRESULT hr = QueryFrom(p);
    if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
  }
  template <class Q, std::enable_if_t<!std::is_same_v<Q, I>, int> = 0>
  _com_ptr_t(const _com_ptr_t<Q>& p) : _com_ptr_t(p.GetInterfacePtr()) {}
  // From a variant holding an object (VT_DISPATCH, VT_UNKNOWN or a reference
  // to one): QueryInterface as above; a variant of another type throws.
  _com_ptr_t(const _variant_t& var) : p_(nullptr) {
    HRESULT hr = QueryFrom(var);
    if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
  }
  // Creates an object of the class (a CLSID, or its ProgID or "{...}" text); throws on failure.
  explicit _com_ptr_t(const CLSID& clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) : p_(nullptr) {
    HRESULT hr = CreateInstance(clsid, outer, context);
    if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
  }
  explicit _com_ptr_t(LPCOLESTR clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) : p_(nullptr) {
    HRESULT hr = CreateInstance(clsid, outer, context);
    if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
  }
  explicit _com_ptr_t(LPCSTR clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) : p_(nullptr) {
    HRESULT hr = CreateInstance(clsid, outer, context);
    if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
  }
  ~_com_ptr_t() {
    if (p_) p_->Release();
  }

  _com_ptr_t& operator=(I* p) noexcept {
    if (p) p->AddRef();
    Reset(p);
    return *this;
  }
  _com_ptr_t& operator=(const _com_ptr_t& other) noexcept { return *this = other.p_; }
  _com_ptr_t& operator=(_com_ptr_t&& other) noexcept {
    if (this != std::addressof(other)) {  // operator& is the out-parameter form
      Reset(other.p_);
      other.p_ = nullptr;
    }
    return *this;
  }
  template <class Q, std::enable_if_t<!std::is_same_v<Q, I> && std::is_base_of_v<IUnknown, Q>, int> = 0>
  _com_ptr_t& operator=(Q* p) {
    HRESULT hr = QueryFrom(p);
    if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
    return *this;
  }
  template <class Q, std::enable_if_t<!std::is_same_v<Q, I>, int> = 0>
  _com_ptr_t& operator=(const _com_ptr_t<Q>& p) {
    return *this = p.GetInterfacePtr();
  }
  _com_ptr_t& operator=(const _variant_t& var) {
    HRESULT hr = QueryFrom(var);
    if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
    return *this;
  }
  _com_ptr_t& operator=(std::nullptr_t) noexcept {
    Reset(nullptr);
    return *this;
  }
  _com_ptr_t& operator=(int null) {
    if (null != 0) _com_issue_error(E_POINTER);
    Reset(nullptr);
    return *this;
  }
  _com_ptr_t& operator=(long null) {
    if (null != 0) _com_issue_error(E_POINTER);
    Reset(nullptr);
    return *this;
  }

  void Attach(I* p) noexcept { Reset(p); }
  void Attach(I* p, bool addRef) noexcept {
    if (addRef && p) p->AddRef();
    Reset(p);
  }
  I* Detach() noexcept {
    I* p = p_;
    p_ = nullptr;
    return p;
  }
  void AddRef() {
    if (!p_) _com_issue_error(E_POINTER);
    p_->AddRef();
  }
  void Release() {
    if (!p_) _com_issue_error(E_POINTER);
    I* p = p_;
    p_ = nullptr;
    p->Release();
  }

  I* GetInterfacePtr() const noexcept { return p_; }
  I*& GetInterfacePtr() noexcept { return p_; }
  operator I*() const noexcept { return p_; }
  I& operator*() const {
    if (!p_) _com_issue_error(E_POINTER);
    return *p_;
  }
  I* operator->() const {
    if (!p_) _com_issue_error(E_POINTER);
    return p_;
  }
  // For an out parameter: releases the pointer held and answers its address.
  I** operator&() noexcept {
    Reset(nullptr);
    return &p_;
  }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  bool operator!() const noexcept { return p_ == nullptr; }

  // Equality is object identity: both sides are asked for IUnknown.
  template <class Q>
  bool operator==(Q* p) const {
    return SameObject(p_, p);
  }
  template <class Q>
  bool operator==(const _com_ptr_t<Q>& p) const {
    return SameObject(p_, p.GetInterfacePtr());
  }
  bool operator==(std::nullptr_t) const noexcept { return p_ == nullptr; }

  // Releases the pointer held, then creates an object of the class. A class
  // asked for a local or remote server is put into its running state first.
  HRESULT CreateInstance(const CLSID& clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) {
    Reset(nullptr);
    HRESULT hr;
    if (context & (CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)) {
      IUnknown* unknown = nullptr;
      hr = CoCreateInstance(clsid, outer, context, uuidof<IUnknown>(), reinterpret_cast<void**>(&unknown));
      if (SUCCEEDED(hr)) {
        hr = OleRun(unknown);
        if (SUCCEEDED(hr)) hr = unknown->QueryInterface(GetIID(), reinterpret_cast<void**>(&p_));
        unknown->Release();
      }
    } else {
      hr = CoCreateInstance(clsid, outer, context, GetIID(), reinterpret_cast<void**>(&p_));
    }
    if (FAILED(hr)) p_ = nullptr;
    return hr;
  }
  // "{...}" is read as a CLSID, any other text as a ProgID.
  HRESULT CreateInstance(LPCOLESTR clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) {
    if (!clsid) return E_INVALIDARG;
    CLSID id;
    HRESULT hr = clsid[0] == u'{' ? CLSIDFromString(clsid, &id) : CLSIDFromProgID(clsid, &id);
    if (FAILED(hr)) return hr;
    return CreateInstance(id, outer, context);
  }
  HRESULT CreateInstance(LPCSTR clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) {
    if (!clsid) return E_INVALIDARG;
    return CreateInstance(static_cast<const OLECHAR*>(_bstr_t(clsid)), outer, context);
  }

  template <class Q>
  HRESULT QueryInterface(REFIID riid, Q** p) {
    if (!p_) return E_POINTER;
    return p_->QueryInterface(riid, reinterpret_cast<void**>(p));
  }
  template <class Q>
  HRESULT QueryInterface(REFIID riid, Q*& p) {
    return QueryInterface(riid, &p);
  }

 private:
  void AddRefIfAny() noexcept {
    if (p_) p_->AddRef();
  }
  // Holds `p` (already counted) and releases what was held before.
  void Reset(I* p) noexcept {
    I* old = p_;
    p_ = p;
    if (old) old->Release();
  }
  HRESULT QueryFrom(IUnknown* source) {
    I* p = nullptr;
    HRESULT hr = source ? source->QueryInterface(GetIID(), reinterpret_cast<void**>(&p)) : S_OK;
    Reset(SUCCEEDED(hr) ? p : nullptr);
    return hr;
  }
  HRESULT QueryFrom(const _variant_t& var) {
    if (var.vt == VT_DISPATCH) return QueryFrom(static_cast<IUnknown*>(var.pdispVal));
    if (var.vt == VT_UNKNOWN) return QueryFrom(var.punkVal);
    VARIANT object;
    VariantInit(&object);
    HRESULT hr = VariantChangeType(&object, &var, 0, VT_UNKNOWN);
    if (SUCCEEDED(hr)) hr = QueryFrom(object.punkVal);
    VariantClear(&object);
    return hr;
  }
  template <class Q>
  static bool SameObject(I* a, Q* b) {
    if (!a || !b) return static_cast<void*>(a) == static_cast<void*>(b);
    IUnknown* ua = nullptr;
    IUnknown* ub = nullptr;
    a->QueryInterface(uuidof<IUnknown>(), reinterpret_cast<void**>(&ua));
    b->QueryInterface(uuidof<IUnknown>(), reinterpret_cast<void**>(&ub));
    bool same = ua && ua == ub;
    if (ua) ua->Release();
    if (ub) ub->Release();
    return same;
  }

  I* p_;
};

// _COM_SMARTPTR_TYPEDEF(IFoo, uuidof<IFoo>()) declares IFooPtr. The IID
// comes from uuidof<IFoo>(); the second argument is accepted for the
// familiar spelling.
#define _COM_SMARTPTR_TYPEDEF(Interface, iid) using Interface##Ptr = _com_ptr_t<Interface>

_COM_SMARTPTR_TYPEDEF(IUnknown, uuidof<IUnknown>());
_COM_SMARTPTR_TYPEDEF(IDispatch, uuidof<IDispatch>());
_COM_SMARTPTR_TYPEDEF(IErrorInfo, uuidof<IErrorInfo>());
_COM_SMARTPTR_TYPEDEF(ICreateErrorInfo, uuidof<ICreateErrorInfo>());
_COM_SMARTPTR_TYPEDEF(ISupportErrorInfo, uuidof<ISupportErrorInfo>());
