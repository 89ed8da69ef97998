/*
 * Wraps raw COM errors, strings and variants in C++ objects, so that failures travel as exceptions
 * and destructors release what is held. Copies of a string share one counted record, while each
 * variant owns its content alone. The types meet in conversions: a string is made from a variant
 * through ChangeType, and a variant takes its BSTR from the string's copy method. Check and the
 * allocation helpers turn failures into a thrown _com_error. Attach, Detach and the copy and
 * addRef flags decide who owns a value afterwards.
 */
#include "platform/com/comdef.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "platform/com/errorinfo.h"
#include "platform/win/codepage.h"
#include "platform/win/lasterror.h"

// --- errors ----------------------------------------------------------------

void _com_issue_error(HRESULT hr) { throw _com_error(hr); }

// Asks the failing object, through ISupportErrorInfo, whether its interface riid reports errors
// that way before taking the thread's error object. Otherwise one left by an earlier, unrelated
// call could be shown as the reason. The other paths throw with a null info.
void _com_issue_errorex(HRESULT hr, IUnknown* object, REFIID riid) {
  IErrorInfo* info = nullptr;
  if (object) {
    ISupportErrorInfo* support = nullptr;
    if (SUCCEEDED(object->QueryInterface(ISupportErrorInfo::iid, reinterpret_cast<void**>(&support))) && support) {
      const HRESULT supported = support->InterfaceSupportsErrorInfo(riid);
      support->Release();
      if (supported == S_OK && GetErrorInfo(0, &info) != S_OK) info = nullptr;
    }
  }
  throw _com_error(hr, info);
}

// With addRef the exception takes a reference of its own; without it, it takes over the caller's.
// The destructor releases one either way.
_com_error::_com_error(HRESULT hr, IErrorInfo* info, bool addRef) noexcept : hr_(hr), info_(info) {
  if (info_ && addRef) info_->AddRef();
}

_com_error::_com_error(const _com_error& other) noexcept : hr_(other.hr_), info_(other.info_) {
  if (info_) info_->AddRef();
}

_com_error& _com_error::operator=(const _com_error& other) noexcept {
  if (this != &other) {
    if (other.info_) other.info_->AddRef();
    if (info_) info_->Release();
    hr_ = other.hr_;
    info_ = other.info_;
    // The cached text belongs to the old hr_; left in place, ErrorMessage would go on returning
    // it.
    message_.clear();
  }
  return *this;
}

_com_error::~_com_error() {
  if (info_) info_->Release();
}

IErrorInfo* _com_error::ErrorInfo() const noexcept {
  if (info_) info_->AddRef();
  return info_;
}

_bstr_t _com_error::Description() const {
  BSTR text = nullptr;
  // Without an error object the text stays null and the result is an empty string; otherwise the
  // result takes over the BSTR the getter allocated, without a copy.
  if (info_) info_->GetDescription(&text);
  return _bstr_t(text, false);
}

_bstr_t _com_error::Source() const {
  BSTR text = nullptr;
  if (info_) info_->GetSource(&text);
  return _bstr_t(text, false);
}

namespace {

// The system's text for an HRESULT, without its line end; empty when it has none.
std::string SystemMessage(HRESULT hr) {
  char* buffer = nullptr;
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the function treat the buffer argument as the address of
  // a pointer to fill, hence the cast and the LocalFree below. FORMAT_MESSAGE_IGNORE_INSERTS
  // leaves placeholders such as %1 alone, as no arguments are passed for them.
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
  std::string text = length && buffer ? std::string(buffer, length) : std::string();
  if (buffer) LocalFree(reinterpret_cast<HLOCAL>(buffer));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

// Builds the text on first use and keeps it, so the pointer is valid until this error is assigned
// to or destroyed. Where the system has no text, a code of -1 would give "Unknown error
// 0xFFFFFFFF", 24 characters in a buffer of 32.
const char* _com_error::ErrorMessage() const {
  if (message_.empty()) {
    message_ = SystemMessage(hr_);
    if (message_.empty()) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "Unknown error 0x%08X", static_cast<unsigned>(hr_));
      message_ = buffer;
    }
  }
  return message_.c_str();
}

// --- _bstr_t -----------------------------------------------------------------

// The shared string: the BSTR, and its narrow text once asked for.
class _bstr_t::Data {
 public:
  explicit Data(BSTR wide) : wide_(wide) {}
  ~Data() {
    SysFreeString(wide_);
    delete[] narrow_;
  }
  Data(const Data&) = delete;
  Data& operator=(const Data&) = delete;

  void AddRef() { refs_.fetch_add(1, std::memory_order_relaxed); }
  // Returns the new count, and the caller that gets 0 deletes the record. The acquire-release
  // order lets that caller see what other threads did with it; AddRef needs no order, as its
  // caller already holds a reference.
  long Release() { return refs_.fetch_sub(1, std::memory_order_acq_rel) - 1; }
  long Count() const { return refs_.load(std::memory_order_acquire); }

  BSTR& Wide() { return wide_; }
  // The cached narrow text no longer matches once the BSTR is changed.
  BSTR& WideForChange() {
    delete[] narrow_;
    narrow_ = nullptr;
    return wide_;
  }
  char* Narrow() {
    // Converted once and kept until the BSTR changes; a null BSTR gives null, not an empty text.
    // The extra byte is for the terminator, so 5 converted bytes take 6.
    if (!narrow_ && wide_) {
      const std::string text = vorm::win::FromUtf16(std::u16string_view(wide_, SysStringLen(wide_)));
      narrow_ = new (std::nothrow) char[text.size() + 1];
      if (!narrow_) _com_issue_error(E_OUTOFMEMORY);
      std::memcpy(narrow_, text.c_str(), text.size() + 1);
    }
    return narrow_;
  }

 private:
  std::atomic<long> refs_{1};
  BSTR wide_;
  char* narrow_ = nullptr;
};

namespace {

BSTR AllocOrThrow(const OLECHAR* text, std::size_t length) {
  // A null text gives a string whose units the caller must fill, as NarrowToBstr does. Length 0
  // still yields a non-null empty string, so null means that memory ran out.
  BSTR b = SysAllocStringLen(text, static_cast<UINT>(length));
  if (!b) _com_issue_error(E_OUTOFMEMORY);
  return b;
}

// Whether every byte is below 0x80, tested without a branch a byte.
bool IsAscii(std::string_view text) {
  unsigned char bits = 0;
  // The OR keeps the top bit once one byte has set it: 0x41 | 0xC3 is 0xC3, not below 0x80. An
  // empty text counts as ASCII.
  for (const char c : text) bits |= static_cast<unsigned char>(c);
  return bits < 0x80;
}

BSTR FromNarrow(const char* text) { return text ? vorm::com::NarrowToBstr(text) : nullptr; }

BSTR FromWide(const OLECHAR* text) {
  if (!text) return nullptr;
  std::size_t n = 0;
  while (text[n]) ++n;
  return AllocOrThrow(text, n);
}

}  // namespace

namespace vorm::com {

// ASCII in UTF-8 is its UTF-16 unit by unit: written straight into the
// string, without a converted copy first.
BSTR NarrowToBstr(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  if (GetACP() == CP_UTF8 && IsAscii(text)) {
    BSTR wide = AllocOrThrow(nullptr, text.size());
    for (std::size_t i = 0; i < text.size(); ++i) wide[i] = static_cast<unsigned char>(text[i]);
    return wide;
  }
  const std::u16string wide = vorm::win::ToUtf16(text);
  return AllocOrThrow(wide.data(), wide.size());
}

// FromUtf16 copies a text of ASCII unit for byte itself.
std::string BstrToNarrow(BSTR text) {
  const std::u16string_view units(text, SysStringLen(text));
  return vorm::win::FromUtf16(units.substr(0, units.find(u'\0')));
}

std::string NarrowAsThroughBstr(std::string text) {
  // Skips the round trip where it could not alter the text: ASCII survives both conversions under
  // UTF-8, and without a zero character nothing is cut. Otherwise "ab", a zero character and "c"
  // come back as "ab".
  if (GetACP() == CP_UTF8 && IsAscii(text) && text.find('\0') == std::string::npos) return text;
  const BSTR wide = NarrowToBstr(text);
  std::string back = BstrToNarrow(wide);
  SysFreeString(wide);
  return back;
}

}  // namespace vorm::com

_bstr_t::_bstr_t(const _bstr_t& other) noexcept : data_(other.data_) {
  if (data_) data_->AddRef();
}

_bstr_t::_bstr_t(const char* text) : data_(new Data(FromNarrow(text))) {}

_bstr_t::_bstr_t(const OLECHAR* text) : data_(new Data(FromWide(text))) {}

_bstr_t::_bstr_t(const _variant_t& var) : data_(nullptr) {
  if (var.vt == VT_BSTR) {
    *this = _bstr_t(var.bstrVal, true);
    return;
  }
  _variant_t text;
  text.ChangeType(VT_BSTR, &var);
  // The variant gives up the string only after Data has it: if allocating Data threw, text would
  // still free it.
  data_ = new Data(text.bstrVal);
  text.vt = VT_EMPTY;  // the string now belongs to this object
}

// With copy, the string is duplicated by its byte length, which keeps zero units and an odd last
// byte; without it, this object takes over bstr and frees it later.
_bstr_t::_bstr_t(BSTR bstr, bool copy) : data_(nullptr) {
  if (copy && bstr) {
    BSTR b = SysAllocStringByteLen(reinterpret_cast<const char*>(bstr), SysStringByteLen(bstr));
    if (!b) _com_issue_error(E_OUTOFMEMORY);
    data_ = new Data(b);
  } else {
    data_ = new Data(copy ? nullptr : bstr);
  }
}

_bstr_t::~_bstr_t() { Release(); }

void _bstr_t::Release() noexcept {
  if (data_ && data_->Release() == 0) delete data_;
  data_ = nullptr;
}

_bstr_t& _bstr_t::operator=(const _bstr_t& other) noexcept {
  if (data_ != other.data_) {
    if (other.data_) other.data_->AddRef();
    Release();
    data_ = other.data_;
  }
  return *this;
}

_bstr_t& _bstr_t::operator=(_bstr_t&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = other.data_;
    other.data_ = nullptr;
  }
  return *this;
}

_bstr_t& _bstr_t::operator=(const char* text) { return *this = _bstr_t(text); }

_bstr_t& _bstr_t::operator=(const OLECHAR* text) { return *this = _bstr_t(text); }

_bstr_t& _bstr_t::operator=(const _variant_t& var) { return *this = _bstr_t(var); }

// Joins into a new string and moves that in, so copies sharing the old one keep their text, and s
// += s reads s before it is replaced.
_bstr_t& _bstr_t::operator+=(const _bstr_t& other) { return *this = *this + other; }

_bstr_t _bstr_t::operator+(const _bstr_t& other) const {
  const UINT a = length(), b = other.length();
  BSTR joined = SysAllocStringLen(nullptr, a + b);
  if (!joined) _com_issue_error(E_OUTOFMEMORY);
  // The length tests also guard data_, since a null one has length 0. Lengths 3 and 2 give 5
  // units, the second part starting at offset 3; zero units inside either part are kept.
  if (a) std::memcpy(joined, data_->Wide(), a * sizeof(OLECHAR));
  if (b) std::memcpy(joined + a, other.data_->Wide(), b * sizeof(OLECHAR));
  return _bstr_t(joined, false);
}

_bstr_t operator+(const char* left, const _bstr_t& right) { return _bstr_t(left) + right; }

_bstr_t operator+(const OLECHAR* left, const _bstr_t& right) { return _bstr_t(left) + right; }

_bstr_t::operator const OLECHAR*() const noexcept { return data_ ? data_->Wide() : nullptr; }

_bstr_t::operator OLECHAR*() const noexcept { return data_ ? data_->Wide() : nullptr; }

// The narrow text belongs to the shared record: it goes when GetBSTR is called or the last holder
// ends, so a caller that needs it longer must copy it.
_bstr_t::operator const char*() const { return data_ ? data_->Narrow() : nullptr; }

_bstr_t::operator char*() const { return data_ ? data_->Narrow() : nullptr; }

bool _bstr_t::operator==(const _bstr_t& other) const noexcept {
  return (*this <=> other) == std::strong_ordering::equal;
}

// Orders by the value of the UTF-16 units, without regard to case or language, then by length:
// "ab" comes before "abc" because 2 is less than 3. Zero units count, and a null string equals an
// empty one.
std::strong_ordering _bstr_t::operator<=>(const _bstr_t& other) const noexcept {
  const UINT a = length(), b = other.length();
  const OLECHAR* x = *this;
  const OLECHAR* y = other;
  for (UINT i = 0; i < a && i < b; ++i)
    if (x[i] != y[i]) return x[i] < y[i] ? std::strong_ordering::less : std::strong_ordering::greater;
  return a <=> b;
}

BSTR _bstr_t::copy(bool copy) const {
  if (!data_ || !data_->Wide()) return nullptr;
  if (!copy) return data_->Wide();
  BSTR b = SysAllocStringByteLen(reinterpret_cast<const char*>(data_->Wide()), SysStringByteLen(data_->Wide()));
  if (!b) _com_issue_error(E_OUTOFMEMORY);
  return b;
}

unsigned int _bstr_t::length() const noexcept { return data_ ? SysStringLen(data_->Wide()) : 0; }

void _bstr_t::Assign(BSTR bstr) { *this = _bstr_t(bstr, true); }

// Refers to the BSTR in the shared record, so a change through it shows in the copies of this
// string too. An empty object gets a record first, to have something to refer to.
BSTR& _bstr_t::GetBSTR() {
  if (!data_) data_ = new Data(nullptr);
  return data_->WideForChange();
}

// Meant for out parameters: Attach puts in a fresh record holding null, so what the callee writes
// does not reach copies made earlier.
BSTR* _bstr_t::GetAddress() {
  Attach(nullptr);
  return &data_->WideForChange();
}

void _bstr_t::Attach(BSTR bstr) {
  // Allocated before the old string is let go, so a failure here leaves this object as it was.
  Data* fresh = new Data(bstr);
  Release();
  data_ = fresh;
}

BSTR _bstr_t::Detach() {
  if (!data_) return nullptr;
  // Refused while copies share the record, since they would lose their string to the caller.
  if (data_->Count() != 1) _com_issue_error(E_POINTER);
  BSTR b = data_->Wide();
  data_->Wide() = nullptr;
  Release();
  return b;
}

// --- _variant_t --------------------------------------------------------------

namespace {

void Check(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

}  // namespace

// The code is stored in scode under VT_ERROR; Automation servers read this pair as an optional
// argument that was left out.
const _variant_t vtMissing(static_cast<int>(DISP_E_PARAMNOTFOUND), VT_ERROR);

_variant_t::_variant_t() noexcept { VariantInit(this); }

_variant_t::_variant_t(const VARIANT& var) {
  // VariantCopy clears its target first, so the target must hold a valid type; stray bytes could
  // make it free a pointer that was never set.
  VariantInit(this);
  Check(VariantCopy(this, &var));
}

_variant_t::_variant_t(const VARIANT* var) {
  VariantInit(this);
  if (!var) _com_issue_error(E_POINTER);
  Check(VariantCopy(this, var));
}

_variant_t::_variant_t(const _variant_t& var) {
  VariantInit(this);
  Check(VariantCopy(this, &var));
}

_variant_t::_variant_t(_variant_t&& var) noexcept {
  static_cast<VARIANT&>(*this) = static_cast<VARIANT&>(var);
  var.vt = VT_EMPTY;
}

_variant_t::_variant_t(VARIANT& var, bool copy) {
  VariantInit(this);
  if (copy) {
    Check(VariantCopy(this, &var));
  } else {
    static_cast<VARIANT&>(*this) = var;
    var.vt = VT_EMPTY;
  }
}

// Here vt is the parameter, hence this->vt for the member. VT_BOOL has its own case because
// VARIANT_TRUE is -1: a value of 5 is stored as -1, not as 5.
_variant_t::_variant_t(short value, VARTYPE vt) {
  VariantInit(this);
  if (vt == VT_I2) {
    iVal = value;
  } else if (vt == VT_BOOL) {
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  } else {
    _com_issue_error(E_INVALIDARG);
  }
  this->vt = vt;
}

_variant_t::_variant_t(unsigned short value) {
  VariantInit(this);
  vt = VT_UI2;
  uiVal = value;
}

_variant_t::_variant_t(int value, VARTYPE vt) {
  VariantInit(this);
  switch (vt) {
    case VT_I4:
    case VT_INT:
      lVal = value;
      break;
    case VT_ERROR:
      scode = value;
      break;
    case VT_BOOL:
      boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    default:
      _com_issue_error(E_INVALIDARG);
  }
  this->vt = vt;
}

_variant_t::_variant_t(unsigned int value, VARTYPE vt) {
  VariantInit(this);
  if (vt != VT_UI4 && vt != VT_UINT) _com_issue_error(E_INVALIDARG);
  ulVal = value;
  this->vt = vt;
}

_variant_t::_variant_t(long value) {
  VariantInit(this);
  vt = VT_I8;
  llVal = value;
}

_variant_t::_variant_t(unsigned long value) {
  VariantInit(this);
  vt = VT_UI8;
  ullVal = value;
}

_variant_t::_variant_t(char value) {
  VariantInit(this);
  vt = VT_I1;
  cVal = value;
}

_variant_t::_variant_t(BYTE value) {
  VariantInit(this);
  vt = VT_UI1;
  bVal = value;
}

_variant_t::_variant_t(float value) {
  VariantInit(this);
  vt = VT_R4;
  fltVal = value;
}

_variant_t::_variant_t(double value, VARTYPE vt) {
  VariantInit(this);
  if (vt != VT_R8 && vt != VT_DATE) _com_issue_error(E_INVALIDARG);
  dblVal = value;
  this->vt = vt;
}

_variant_t::_variant_t(const CY& value) {
  VariantInit(this);
  vt = VT_CY;
  cyVal = value;
}

_variant_t::_variant_t(bool value) {
  VariantInit(this);
  vt = VT_BOOL;
  boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

_variant_t::_variant_t(const _bstr_t& value) {
  VariantInit(this);
  bstrVal = value.copy();
  vt = VT_BSTR;
}

_variant_t::_variant_t(const OLECHAR* value) {
  VariantInit(this);
  bstrVal = FromWide(value);
  vt = VT_BSTR;
}

_variant_t::_variant_t(const char* value) {
  VariantInit(this);
  bstrVal = FromNarrow(value);
  vt = VT_BSTR;
}

// Without addRef the variant takes over the caller's reference, which its destructor releases. A
// null pointer is kept as a null VT_DISPATCH, not as VT_EMPTY.
_variant_t::_variant_t(IDispatch* value, bool addRef) {
  VariantInit(this);
  if (value && addRef) value->AddRef();
  pdispVal = value;
  vt = VT_DISPATCH;
}

_variant_t::_variant_t(IUnknown* value, bool addRef) {
  VariantInit(this);
  if (value && addRef) value->AddRef();
  punkVal = value;
  vt = VT_UNKNOWN;
}

// The result is dropped because a destructor must not throw; Clear is the call that reports it.
_variant_t::~_variant_t() { VariantClear(this); }

_variant_t& _variant_t::operator=(const VARIANT& var) {
  Check(VariantCopy(this, &var));
  return *this;
}

_variant_t& _variant_t::operator=(const VARIANT* var) {
  if (!var) _com_issue_error(E_POINTER);
  Check(VariantCopy(this, var));
  return *this;
}

_variant_t& _variant_t::operator=(const _variant_t& var) {
  Check(VariantCopy(this, &var));
  return *this;
}

_variant_t& _variant_t::operator=(_variant_t&& var) noexcept {
  if (this != &var) {
    // The bitwise copy below would overwrite the only pointer to the old content, so that is freed
    // first. The self test matters for the same reason: clearing would destroy the value to be
    // moved.
    VariantClear(this);
    static_cast<VARIANT&>(*this) = static_cast<VARIANT&>(var);
    var.vt = VT_EMPTY;
  }
  return *this;
}

namespace {

// Replaces the content of `v` by `fresh` (built first, so that building
// cannot fail half way).
_variant_t& Replace(_variant_t& v, _variant_t&& fresh) { return v = std::move(fresh); }

}  // namespace

_variant_t& _variant_t::operator=(short value) {
  // A VT_BOOL variant keeps its type, another becomes VT_I2: assigning 5 gives VARIANT_TRUE in the
  // first case and the number 5 in the second. The old type is read before Replace clears it.
  return Replace(*this, _variant_t(value, vt == VT_BOOL ? VARTYPE(VT_BOOL) : VARTYPE(VT_I2)));
}

_variant_t& _variant_t::operator=(unsigned short value) { return Replace(*this, _variant_t(value)); }

_variant_t& _variant_t::operator=(int value) {
  // Assigning 7 to a VT_ERROR variant replaces its scode, while a VT_BSTR variant frees its string
  // and becomes VT_I4.
  const VARTYPE keep = (vt == VT_INT || vt == VT_ERROR || vt == VT_BOOL) ? vt : VARTYPE(VT_I4);
  return Replace(*this, _variant_t(value, keep));
}

_variant_t& _variant_t::operator=(unsigned int value) {
  return Replace(*this, _variant_t(value, vt == VT_UINT ? VARTYPE(VT_UINT) : VARTYPE(VT_UI4)));
}

_variant_t& _variant_t::operator=(long value) { return Replace(*this, _variant_t(value)); }

_variant_t& _variant_t::operator=(unsigned long value) { return Replace(*this, _variant_t(value)); }

_variant_t& _variant_t::operator=(char value) { return Replace(*this, _variant_t(value)); }

_variant_t& _variant_t::operator=(BYTE value) { return Replace(*this, _variant_t(value)); }

_variant_t& _variant_t::operator=(float value) { return Replace(*this, _variant_t(value)); }

_variant_t& _variant_t::operator=(double value) {
  return Replace(*this, _variant_t(value, vt == VT_DATE ? VARTYPE(VT_DATE) : VARTYPE(VT_R8)));
}

_variant_t& _variant_t::operator=(const CY& value) { return Replace(*this, _variant_t(value)); }

_variant_t& _variant_t::operator=(bool value) { return Replace(*this, _variant_t(value)); }

_variant_t& _variant_t::operator=(const _bstr_t& value) { return Replace(*this, _variant_t(value)); }

_variant_t& _variant_t::operator=(const OLECHAR* value) { return Replace(*this, _variant_t(value)); }

_variant_t& _variant_t::operator=(const char* value) { return Replace(*this, _variant_t(value)); }

_variant_t& _variant_t::operator=(IDispatch* value) { return Replace(*this, _variant_t(value)); }

_variant_t& _variant_t::operator=(IUnknown* value) { return Replace(*this, _variant_t(value)); }

namespace {

// The variant converted to `vt` (a copy when it already has that type).
_variant_t As(const _variant_t& v, VARTYPE vt) {
  _variant_t result;
  result.ChangeType(vt, &v);
  return result;
}

}  // namespace

// Like the operators below, reads the union directly when the type matches and otherwise converts
// a temporary, leaving this variant unchanged. A VT_I4 of 5 gives 5, while 70000 does not fit
// VT_I2, so the conversion fails and throws.
_variant_t::operator short() const { return vt == VT_I2 ? iVal : As(*this, VT_I2).iVal; }

_variant_t::operator unsigned short() const { return vt == VT_UI2 ? uiVal : As(*this, VT_UI2).uiVal; }

_variant_t::operator int() const { return vt == VT_I4 ? lVal : As(*this, VT_I4).lVal; }

_variant_t::operator unsigned int() const { return vt == VT_UI4 ? ulVal : As(*this, VT_UI4).ulVal; }

_variant_t::operator long() const { return vt == VT_I8 ? llVal : As(*this, VT_I8).llVal; }

_variant_t::operator unsigned long() const { return vt == VT_UI8 ? ullVal : As(*this, VT_UI8).ullVal; }

_variant_t::operator char() const { return vt == VT_I1 ? cVal : As(*this, VT_I1).cVal; }

_variant_t::operator BYTE() const { return vt == VT_UI1 ? bVal : As(*this, VT_UI1).bVal; }

_variant_t::operator float() const { return vt == VT_R4 ? fltVal : As(*this, VT_R4).fltVal; }

_variant_t::operator double() const { return vt == VT_R8 ? dblVal : As(*this, VT_R8).dblVal; }

_variant_t::operator CY() const { return vt == VT_CY ? cyVal : As(*this, VT_CY).cyVal; }

_variant_t::operator bool() const { return (vt == VT_BOOL ? boolVal : As(*this, VT_BOOL).boolVal) != VARIANT_FALSE; }

// Both paths give the caller a reference to release, or null: the first adds one, the second takes
// over the temporary's.
_variant_t::operator IDispatch*() const {
  if (vt == VT_DISPATCH) {
    if (pdispVal) pdispVal->AddRef();
    return pdispVal;
  }
  _variant_t object = As(*this, VT_DISPATCH);
  IDispatch* p = object.pdispVal;
  object.vt = VT_EMPTY;  // the reference goes to the caller
  return p;
}

_variant_t::operator IUnknown*() const {
  if (vt == VT_UNKNOWN) {
    if (punkVal) punkVal->AddRef();
    return punkVal;
  }
  _variant_t object = As(*this, VT_UNKNOWN);
  IUnknown* p = object.punkVal;
  // Keeps the temporary's destructor from releasing the reference that p carries out.
  object.vt = VT_EMPTY;
  return p;
}

void _variant_t::Clear() { Check(VariantClear(this)); }

void _variant_t::ChangeType(VARTYPE vt, const _variant_t* src) {
  // A null src means converting in place, which is no work if the type already matches. Another
  // source goes through VariantChangeType even when the types agree, since its value has to be
  // copied.
  if (!src) src = this;
  if (src == this && this->vt == vt) return;
  Check(VariantChangeType(this, src, 0, vt));
}

void _variant_t::Attach(VARIANT& var) {
  // If clearing fails, this throws before var is touched, so var still owns its content.
  Clear();
  static_cast<VARIANT&>(*this) = var;
  var.vt = VT_EMPTY;
}

VARIANT _variant_t::Detach() {
  // A bitwise copy: the caller now owns the content and must clear it, while the empty type keeps
  // this destructor off it.
  VARIANT result = *this;
  vt = VT_EMPTY;
  return result;
}

void _variant_t::SetString(const char* text) { Replace(*this, _variant_t(text)); }

VARIANT* _variant_t::GetAddress() {
  // Cleared before the address goes out, since a callee that writes a new value would not free the
  // old one.
  Clear();
  return this;
}
