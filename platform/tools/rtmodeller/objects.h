// The tool's objects over an opened model file: one dispatch object per
// object of the file (the same COM object while one is held), collections
// and enumeration values made from the file's lists, all answering exactly
// the members of their kind's table (kinds/rtkinds.h).
//
// A member answers, in this order: the value last put into it; the file's
// value for its arguments, or for any arguments (a fault makes it fail);
// what the tool derives from the rest of the model (derived.cpp); the empty
// value of its type.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/atl/serverobject.h"
#include "platform/com/comdef.h"
#include "platform/com/interfaces.h"
#include "platform/tools/rtmodeller/kinds/rtkinds.h"
#include "platform/tools/rtmodeller/modelfile.h"

namespace vorm::rtmodeller {

// The tool's class and its names.
inline constexpr CLSID kApplicationClsid = vorm::com::GuidLiteral("{6F1E3B52-90C4-4B7A-A1D3-5C2E8F0B7D41}");
inline constexpr const char* kApplicationProgId = "ZeltRT.Application";
inline constexpr const char* kApplicationVersionedProgId = "ZeltRT.Application.1";

// A member's failure: its HRESULT and, when it has one, the description a
// caller finds in EXCEPINFO.
class ToolFailure : public std::runtime_error {
 public:
  ToolFailure(HRESULT hr, std::optional<std::string> description)
      : std::runtime_error(description.value_or("")), hr_(hr), described_(description.has_value()) {}
  HRESULT hr() const { return hr_; }
  bool described() const { return described_; }

 private:
  HRESULT hr_;
  bool described_;
};

// A call's arguments in the member's order, as texts (numbers in decimal).
using Args = std::vector<std::string>;

// IDispatch over a kind's member table; IUnknown is the derived class's.
class DispatchBase : public IDispatch {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                 UINT* argError) override;

  virtual const rtkinds::Kind& kind() const = 0;
  // How the call log names the object.
  virtual std::string LogName() const = 0;

 protected:
  virtual ~DispatchBase() = default;
  // Throws ToolFailure.
  virtual _variant_t Get(const rtkinds::Member& member, const Args& args) = 0;
  virtual void Put(const rtkinds::Member& member, const VARIANT& value);

 private:
  HRESULT Call(const rtkinds::Member& member, WORD flags, DISPPARAMS& params, VARIANT* result, UINT* argError);
  HRESULT CallPut(const rtkinds::Member& member, DISPPARAMS& params);
};

// A dispatch object, made with one reference (vorm::atl::Make), answering
// IUnknown, IDispatch and the interfaces of its kind.
class ToolObject : public vorm::atl::ServerObject<DispatchBase> {
 protected:
  HRESULT QueryOther(REFIID riid, void** out) override;
  virtual bool Lacks(REFIID) const { return false; }
};

class ModelState;
using ModelRef = std::shared_ptr<ModelState>;

// One opened model file, with what was put into its members since.
class ModelState : public std::enable_shared_from_this<ModelState> {
 public:
  explicit ModelState(ModelFile file) : file_(std::move(file)) {}
  ModelState(const ModelState&) = delete;
  ModelState& operator=(const ModelState&) = delete;

  const ModelFile& file() const { return file_; }
  const ObjectRecord& model() const { return file_.objects[file_.model]; }
  // The object of that id: the live one while one is held.
  IDispatchPtr Object(const std::string& id);
  void Forget(const std::string& id, const ToolObject* object);

  std::optional<_variant_t> PutValue(const std::string& id, DISPID member) const;
  void SetPutValue(const std::string& id, DISPID member, const _variant_t& value);

 private:
  ModelFile file_;
  mutable std::mutex lock_;
  std::map<std::string, ToolObject*> live_;
  std::map<std::pair<std::string, DISPID>, _variant_t> puts_;
};

// A value of the file (or derived) as the member's type answers it.
_variant_t ToVariant(const ModelRef& model, const Value& value, rtkinds::Type type);
// The empty value of a type: "", 0, false, null, an empty collection.
_variant_t EmptyOf(const ModelRef& model, rtkinds::Type type);

// What the tool derives for a member of an object, when it derives it.
std::optional<Value> Derive(const ModelState& model, const ObjectRecord& object, const rtkinds::Member& member,
                            const Args& args);

// Appends a line to the call log (the file $ZELTRT_CALL_LOG names; none
// when it is unset).
void LogCall(const std::string& line);

}  // namespace vorm::rtmodeller
