// The dispatch objects of the tool: calls checked against the kind's
// member table, answered from the model file, failures handed back as
// their HRESULT (with EXCEPINFO when they carry a description).
#include "platform/tools/rtmodeller/objects.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>

#include "platform/com/atl/error.h"
#include "platform/com/atl/guard.h"
#include "platform/com/atl/text.h"
#include "platform/com/errorinfo.h"
#include "platform/com/oleauto.h"
#include "platform/tools/rtmodeller/picture.h"
#include "platform/win/winerror.h"

namespace vorm::rtmodeller {

namespace kinds = vorm::rtkinds;
using kinds::Access;
using kinds::Member;
using kinds::Type;

namespace {

// The variant takes over the BSTR without copying it, so the caller passes a string nobody else
// will free. A null `text` stays a VT_BSTR holding null, which is how a null text is told apart
// from an empty variant.
_variant_t TextVariant(BSTR text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = text;
  return _variant_t(v, false);
}

// Detach moves the pointer's reference into the variant, which releases it later; the count is
// neither raised nor lowered on the way. A null object still answers as VT_DISPATCH.
_variant_t ObjectVariant(IDispatchPtr object) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = object.Detach();
  return _variant_t(v, false);
}

_variant_t NumberVariant(long value, Type type) {
  if (type == Type::Short) {
    // The range is checked before the cast, which would otherwise wrap: 32767 goes out as VT_I2,
    // while 32768 fails instead of becoming -32768.
    if (value < -32768 || value > 32767) throw ToolFailure(DISP_E_OVERFLOW, "The number is beyond a 16-bit integer");
    return _variant_t(static_cast<short>(value), VT_I2);
  }
  return _variant_t(static_cast<int>(value), VT_I4);
}

// Turns an argument into its text (numbers in decimal); false when it does
// not convert.
bool ArgumentText(const VARIANT& arg, Type type, std::string& out) {
  VARIANT converted;
  VariantInit(&converted);
  // The conversion goes into a variant of its own, so the caller's argument is left as it came. A
  // Short passes through VT_I2 first, which gives its text one form: a text "007" and the number 7
  // both end as "7". VARIANT_ALPHABOOL makes a boolean a word rather than "-1" or "0".
  if (FAILED(VariantChangeType(&converted, &arg, VARIANT_ALPHABOOL, type == Type::Short ? VT_I2 : VT_BSTR))) return false;
  out = type == Type::Short ? std::to_string(converted.iVal) : vorm::atl::Narrow(converted.bstrVal);
  VariantClear(&converted);
  return true;
}

// Puts, the application's methods and showing an element act on the tool
// itself: they have no visible effect here, so they go to the call log.
bool ActsOnTool(const DispatchBase& object, const Member& member, bool put) {
  return put || member.id == kinds::modelelement::OpenSpecification.id ||
         (object.kind().name == "Application" && member.access == Access::Method);
}

// The arguments a and b give "a", "b", each in its quotes. Even an empty argument adds two quote
// characters, so testing `out` for emptiness still places the comma correctly after it.
std::string Joined(const Args& args) {
  std::string out;
  for (const std::string& arg : args) out += (out.empty() ? "" : ", ") + ("\"" + arg + "\"");
  return out;
}

// The described flag travels beside the text because what() is "" both for a failure with an empty
// description and for one with none.
vorm::atl::ErrorAnswer AnswerToolFailure(const ToolFailure& failure) {
  return {failure.hr(), failure.what(), failure.described()};
}

// The tool's failures, for the guard around Invoke.
struct ToolErrors {
  using Rows = std::tuple<vorm::atl::Catch<ToolFailure, &AnswerToolFailure>>;
  static constexpr HRESULT kFailure = E_FAIL;
  static constexpr const char* kOutOfMemory = "The tool ran out of memory";
};

// A failure without a description leaves no error information; one with a
// description goes into EXCEPINFO when the caller gives one.
HRESULT Fail(const vorm::atl::ErrorAnswer& failure, EXCEPINFO* exception) {
  if (!failure.describe) {
    // Clears the thread's error object, so a caller asking for it does not find the description of
    // some earlier failure.
    SetErrorInfo(0, nullptr);
    return failure.hr;
  }
  if (exception == nullptr) return vorm::atl::ReportError(kApplicationClsid, failure.text, IDispatch::iid, failure.hr);
  *exception = EXCEPINFO{};
  // The real HRESULT travels in scode, since the call itself returns DISP_E_EXCEPTION. The two
  // strings allocated here become the caller's to free.
  exception->scode = failure.hr;
  exception->bstrSource = vorm::atl::Widen(kApplicationProgId);
  exception->bstrDescription = vorm::atl::Widen(failure.text);
  return DISP_E_EXCEPTION;
}

// A collection made from a list of the file: objects or texts, counted
// from 1, null items kept.
class CollectionObject : public ToolObject {
 public:
  // The collection keeps its own copy of the items, and these are ids, not objects: an object is
  // looked up or made only when its item is asked for. Holding `model_` keeps the model state
  // alive as long as the collection.
  CollectionObject(ModelRef model, std::vector<Item> items, bool texts)
      : model_(std::move(model)), items_(std::move(items)), texts_(texts) {}
  const kinds::Kind& kind() const override { return *kinds::FindKind(texts_ ? "Texts" : "Collection"); }
  std::string LogName() const override { return "collection"; }

 protected:
  _variant_t Get(const Member& member, const Args& args) override {
    if (member.id == kinds::collection::Count.id || member.id == kinds::texts::Count.id) {
      // The tool counts a collection in a 16-bit integer: a longer one
      // cannot be counted, and says so rather than that a number overflowed.
      if (items_.size() > kMaxCount)
        throw ToolFailure(DISP_E_OVERFLOW, "The collection holds " + std::to_string(items_.size()) +
                                               " items, more than the " + std::to_string(kMaxCount) +
                                               " the tool can count (its count is a 16-bit integer)");
      return NumberVariant(static_cast<long>(items_.size()), Type::Short);
    }
    if (member.id == kinds::collection::FindById.id) return FindById(args.at(0));
    // Whatever is neither a count nor FindById is taken as access by position. A text without a
    // leading number becomes 0 in atol, which At refuses.
    return At(std::atol(args.at(0).c_str()));
  }

 private:
  _variant_t At(long index) const {
    // With three items, index 1 reads items_[0] and 3 reads items_[2], while 0 and 4 fail. The
    // test for less than 1 is needed for 0, which would pass the size test and then wrap when 1 is
    // subtracted. An empty collection refuses every index.
    if (index < 1 || static_cast<size_t>(index) > items_.size())
      throw ToolFailure(DISP_E_BADINDEX, "Item " + std::to_string(index) + " is beyond the " +
                                             std::to_string(items_.size()) + " items of the collection");
    const Item& item = items_[static_cast<size_t>(index) - 1];
    if (texts_) return ToVariant(model_, item ? Value{*item} : Value{NullValue{}}, Type::Text);
    return ToVariant(model_, item ? Value{Ref{*item}} : Value{NullValue{}}, Type::Object);
  }
  // Searches in list order and answers the first match. The unique id compared is the one written
  // in the file, not one put or derived. An empty `uid` matches nothing, because a record without
  // a unique id also gives "". Finding nothing answers a null object, not a failure.
  _variant_t FindById(const std::string& uid) const {
    for (const Item& item : items_) {
      const ObjectRecord* record = item ? model_->file().Find(*item) : nullptr;
      if (record != nullptr && !uid.empty() && record->Text(kinds::element::GetUniqueID.id) == uid)
        return ToVariant(model_, Ref{*item}, Type::Object);
    }
    return ToVariant(model_, NullValue{}, Type::Object);
  }

  static constexpr size_t kMaxCount = 32767;

  ModelRef model_;
  std::vector<Item> items_;
  bool texts_;
};

// Carries its own copy of the value and needs no model. ToVariant makes a new one for each answer,
// so two reads of the same member give different COM objects.
class EnumObject : public ToolObject {
 public:
  explicit EnumObject(EnumValue value) : value_(std::move(value)) {}
  const kinds::Kind& kind() const override { return *kinds::FindKind("Enum"); }
  std::string LogName() const override { return "enum " + value_.name; }

 protected:
  _variant_t Get(const Member& member, const Args&) override {
    if (member.id == kinds::enumvalue::Value.id) return NumberVariant(value_.value, Type::Short);
    if (member.id == kinds::enumvalue::Name.id) return TextVariant(vorm::atl::Widen(value_.name));
    return _variant_t();
  }

 private:
  EnumValue value_;
};

// An object of the model file.
class ElementObject : public ToolObject {
 public:
  // `record_` refers into the model's list of objects, and `model_` keeps that list alive; records
  // must not be moved or removed while an element exists.
  ElementObject(ModelRef model, const ObjectRecord& record) : model_(std::move(model)), record_(record) {}
  ~ElementObject() override { model_->Forget(record_.id, this); }
  const kinds::Kind& kind() const override { return *record_.kind; }
  std::string LogName() const override { return record_.id; }

 protected:
  bool Lacks(REFIID iid) const override {
    for (const IID& lacked : record_.lacks)
      if (lacked == iid) return true;
    return false;
  }
  _variant_t Get(const Member& member, const Args& args) override {
    // A put value is stored by object and member alone, so it answers whatever arguments the call
    // has.
    if (auto put = model_->PutValue(record_.id, member.id)) return *put;
    const Value* value = record_.Find(member.id, args);
    if (member.type == Type::Picture) {
      // Called only for the exception a fault throws; the result for any other value is dropped
      // and the diagram is drawn.
      if (value != nullptr) ToVariant(model_, *value, member.type);  // a fault
      return PictureVariant(DrawDiagram(model_->file(), record_));
    }
    if (value != nullptr) return ToVariant(model_, *value, member.type);
    if (auto derived = Derive(*model_, record_, member, args)) return ToVariant(model_, *derived, member.type);
    return EmptyOf(model_, member.type);
  }
  void Put(const Member& member, const VARIANT& value) override {
    // A member that the file makes fail also refuses to be set. ToVariant throws here, so nothing
    // is stored and later reads keep failing.
    if (const Value* fault = record_.Find(member.id); fault != nullptr && std::holds_alternative<Fault>(*fault))
      ToVariant(model_, *fault, member.type);
    _variant_t converted;
    // Put values are kept as booleans whatever type the caller sent: the number 1 is stored as
    // true, and a value that does not convert is refused.
    if (FAILED(VariantChangeType(&converted, &value, 0, VT_BOOL)))
      throw ToolFailure(DISP_E_TYPEMISMATCH, std::string(member.name) + " takes true or false");
    model_->SetPutValue(record_.id, member.id, converted);
  }

 private:
  ModelRef model_;
  const ObjectRecord& record_;
};

}  // namespace

HRESULT DispatchBase::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT DispatchBase::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT DispatchBase::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  const BSTR name = SysAllocString(names[0]);
  const Member* member = kinds::FindMemberByName(kind(), vorm::atl::Narrow(name));
  SysFreeString(name);
  // All ids are marked unknown first, since names after the first would be parameter names, which
  // are not resolved. With two names the caller gets the member's id in ids[0], DISPID_UNKNOWN in
  // ids[1], and DISP_E_UNKNOWNNAME.
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  if (member == nullptr) return DISP_E_UNKNOWNNAME;
  ids[0] = member->id;
  return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT DispatchBase::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* exception, UINT* argError) {
  const Member* member = kinds::FindMember(kind(), id);
  if (member == nullptr) return DISP_E_MEMBERNOTFOUND;
  DISPPARAMS none{};
  // The members report trouble by throwing; the guard turns that into an HRESULT through Fail, so
  // a ToolFailure does not cross the COM boundary. Null `params` count as a call without
  // arguments.
  return vorm::atl::GuardWith<ToolErrors>(
      [&] { return Call(*member, flags, params != nullptr ? *params : none, result, argError); },
      [&](const vorm::atl::ErrorAnswer& failure) { return Fail(failure, exception); });
}

HRESULT DispatchBase::Call(const Member& member, WORD flags, DISPPARAMS& params, VARIANT* result, UINT* argError) {
  if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) return CallPut(member, params);
  // Callers may set the method and the get flag together when they cannot tell which applies; one
  // that the member allows is enough.
  const bool asMethod = (flags & DISPATCH_METHOD) != 0 && kinds::Allows(member.access, Access::Method);
  const bool asGet = (flags & DISPATCH_PROPERTYGET) != 0 && kinds::Allows(member.access, Access::Get);
  if (!asMethod && !asGet) return DISP_E_MEMBERNOTFOUND;
  if (params.cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  if (params.cArgs != member.argc) return DISP_E_BADPARAMCOUNT;
  Args args(member.argc);
  for (UINT i = 0; i < member.argc; ++i) {
    // With two arguments, i = 0 reads slot 1 and i = 1 reads slot 0. The error index is reported
    // as the slot, because callers count in rgvarg's order.
    const UINT slot = member.argc - 1 - i;  // arguments come last first
    if (!ArgumentText(params.rgvarg[slot], member.args[i], args[i])) {
      if (argError != nullptr) *argError = slot;
      return DISP_E_TYPEMISMATCH;
    }
  }
  // Logged before Get runs, so a call that then fails is in the log too, while one refused for its
  // arguments is not.
  if (ActsOnTool(*this, member, false)) LogCall(LogName() + " " + std::string(member.name) + "(" + Joined(args) + ")");
  _variant_t answer = Get(member, args);
  // Ownership of the answer passes to the caller. Without a `result` the member still runs, and
  // its answer is released here.
  if (result != nullptr) *result = answer.Detach();
  return S_OK;
}

HRESULT DispatchBase::CallPut(const Member& member, DISPPARAMS& params) {
  if (!kinds::Allows(member.access, Access::Put)) return DISP_E_MEMBERNOTFOUND;
  if (params.cArgs != 1 || params.cNamedArgs != 1 || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
    return DISP_E_BADPARAMCOUNT;
  std::string shown;
  // The text is only for the log, so a failed conversion is ignored and leaves `shown` empty; Put
  // decides whether the value is acceptable.
  ArgumentText(params.rgvarg[0], Type::Text, shown);
  LogCall(LogName() + " " + std::string(member.name) + " = " + shown);
  Put(member, params.rgvarg[0]);
  return S_OK;
}

void DispatchBase::Put(const Member& member, const VARIANT&) {
  throw ToolFailure(DISP_E_MEMBERNOTFOUND, std::string(member.name) + " cannot be set");
}

// Every interface of the kind is answered with the same IDispatch pointer, unless the object is
// said to lack it.
HRESULT ToolObject::QueryOther(REFIID riid, void** out) {
  if (!kinds::HasInterface(kind(), riid) || Lacks(riid)) return E_NOINTERFACE;
  *out = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

IDispatchPtr ModelState::Object(const std::string& id) {
  // Held over both the search and the making, so two threads asking for one id cannot each make an
  // object.
  std::lock_guard<std::mutex> hold(lock_);
  // A live object whose last reference just went is left to its end.
  if (auto live = live_.find(id); live != live_.end() && live->second->TryAddRef())
    return IDispatchPtr(static_cast<IDispatch*>(live->second), false);
  const ObjectRecord* record = file_.Find(id);
  if (record == nullptr) throw ToolFailure(E_INVALIDARG, "The model holds no object " + id);
  IDispatchPtr object = vorm::atl::Make<IDispatch, ElementObject>(shared_from_this(), *record);
  // A plain pointer without a reference: the elements hold the model, so counting here would keep
  // both alive forever. It also replaces the entry of an object that is just ending.
  live_[id] = static_cast<ElementObject*>(object.GetInterfacePtr());
  return object;
}

void ModelState::Forget(const std::string& id, const ToolObject* object) {
  std::lock_guard<std::mutex> hold(lock_);
  // The pointer is compared because the id may already belong to a successor: if A is ending while
  // Object makes B under the same id, A's destructor must leave B's entry in place.
  if (auto live = live_.find(id); live != live_.end() && live->second == object) live_.erase(live);
}

std::optional<_variant_t> ModelState::PutValue(const std::string& id, DISPID member) const {
  std::lock_guard<std::mutex> hold(lock_);
  auto found = puts_.find({id, member});
  if (found == puts_.end()) return std::nullopt;
  return found->second;
}

void ModelState::SetPutValue(const std::string& id, DISPID member, const _variant_t& value) {
  std::lock_guard<std::mutex> hold(lock_);
  // Stored in the model rather than in the element, so the value outlives the COM object and is
  // found again when the id is next asked for.
  puts_[{id, member}] = value;
}

_variant_t ToVariant(const ModelRef& model, const Value& value, Type type) {
  // A fault is thrown before any other case, which callers rely on. After that the value's own
  // alternative picks the answer; `type` only settles the form of a null, the width of a number
  // and whether a list holds texts or objects.
  if (const auto* fault = std::get_if<Fault>(&value)) throw ToolFailure(fault->hr, fault->description);
  if (std::holds_alternative<NullValue>(value))
    return type == Type::Text ? TextVariant(nullptr) : ObjectVariant(nullptr);
  if (const auto* text = std::get_if<std::string>(&value)) return TextVariant(vorm::atl::Widen(*text));
  if (const auto* number = std::get_if<long>(&value)) return NumberVariant(*number, type);
  if (const auto* flag = std::get_if<bool>(&value)) return _variant_t(*flag);
  // Object takes the model's lock, which is not recursive, so ToVariant must not be called with it
  // held.
  if (const auto* ref = std::get_if<Ref>(&value)) return ObjectVariant(model->Object(ref->id));
  if (const auto* list = std::get_if<List>(&value))
    return ObjectVariant(vorm::atl::Make<IDispatch, CollectionObject>(model, list->items, type == Type::Texts));
  return ObjectVariant(vorm::atl::Make<IDispatch, EnumObject>(std::get<EnumValue>(value)));
}

_variant_t EmptyOf(const ModelRef& model, Type type) {
  switch (type) {
    case Type::Text: return ToVariant(model, std::string(), type);
    case Type::Short:
    case Type::Long: return NumberVariant(0, type);
    case Type::Bool: return _variant_t(false);
    case Type::Collection:
    case Type::Texts: return ToVariant(model, List{}, type);
    case Type::Object:
    case Type::Enum: return ToVariant(model, NullValue{}, type);
    case Type::Void:
    case Type::Picture: break;
  }
  return _variant_t();
}

void LogCall(const std::string& line) {
  const char* path = std::getenv("ZELTRT_CALL_LOG");
  if (path == nullptr || *path == '\0') return;
  // Opened and closed for each line, so every line is written out by the time the call goes on. If
  // the file cannot be opened, the line is dropped silently and the call is unaffected.
  std::ofstream log(path, std::ios::app);
  log << line << "\n";
}

}  // namespace vorm::rtmodeller
