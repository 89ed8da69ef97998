// The COM objects of the version-control tool (kestrove_interfaces.h):
// CKvObject, one object of the store answering its kind's identifiers;
// CKvCollection, a list of them; CKvApplication, the application class,
// which opens the store the registry names; CKvCommandLine, the command
// line class. Each object holds the store it reads, shared; the store
// guards itself, so any thread may call.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/com/atl/coclass.h"
#include "platform/com/atl/dispatchless.h"
#include "platform/com/atl/error.h"
#include "platform/com/atl/objectroot.h"
#include "platform/tools/versioncontrol/kestrove_interfaces.h"
#include "platform/tools/versioncontrol/store.h"

namespace vorm::kestrove {

// The members of IKvObject answered for the object `id` of `store`; the
// object and the application share them.
class KvMembers {
 public:
  KvMembers() = default;
  void Bind(std::shared_ptr<Store> store, std::string id) {
    store_ = std::move(store);
    id_ = std::move(id);
  }
  const std::shared_ptr<Store>& GetStore() const { return store_; }
  const std::string& Id() const { return id_; }

  HRESULT Kind(BSTR* kind);
  HRESULT Text(BSTR member, BSTR* value);
  HRESULT Flag(BSTR member, VARIANT_BOOL* value);
  HRESULT Number(BSTR member, long* value);
  HRESULT Date(BSTR member, DATE* value);
  HRESULT Value(BSTR member, VARIANT* value);
  HRESULT Object(BSTR member, IUnknown** object);
  HRESULT Collection(BSTR member, VARIANT argument, IKvCollection** items);
  HRESULT Lookup(BSTR kind, BSTR key, IUnknown** object);

 private:
  // A list member as an array of VARIANT from 0: one dimension, or rows
  // and columns; integers as 16-bit numbers, objects as IDispatch.
  HRESULT ListArray(const std::vector<ListCell>& cells, VARIANT* value);
  // A member's value converted by `convert` (false: not of that kind,
  // described as `what`); `value` starts as `empty`.
  template <class T, class Convert>
  HRESULT ReadAs(BSTR member, T* value, T empty, const char* what, Convert convert);
  // S_OK with the member's stored value, or the failure to answer.
  HRESULT Read(BSTR member, StoredValue& value);

  std::shared_ptr<Store> store_;
  std::string id_;
};

// A new object of the store for `id`; E_FAIL with a description for an id
// the store does not hold.
HRESULT MakeObject(const std::shared_ptr<Store>& store, const std::string& id, IUnknown** object);
HRESULT MakeCollection(const std::shared_ptr<Store>& store, std::vector<std::string> ids, IKvCollection** items);

class CKvObject : public vorm::atl::ObjectRoot, public vorm::atl::Dispatchless<IKvObject> {
 public:
  HRESULT InternalQueryInterface(REFIID riid, void** out);
  IUnknown* ControllingUnknown() { return static_cast<IKvObject*>(this); }

  void Bind(std::shared_ptr<Store> store, std::string id, const Kestrove::ObjectKind* kind) {
    members_.Bind(std::move(store), std::move(id));
    kind_ = kind;
  }
  const std::string& Id() const { return members_.Id(); }

  HRESULT raw_Kind(BSTR* kind) override { return members_.Kind(kind); }
  HRESULT raw_Text(BSTR member, BSTR* value) override { return members_.Text(member, value); }
  HRESULT raw_Flag(BSTR member, VARIANT_BOOL* value) override { return members_.Flag(member, value); }
  HRESULT raw_Number(BSTR member, long* value) override { return members_.Number(member, value); }
  HRESULT raw_Date(BSTR member, DATE* value) override { return members_.Date(member, value); }
  HRESULT raw_Value(BSTR member, VARIANT* value) override { return members_.Value(member, value); }
  HRESULT raw_Object(BSTR member, IUnknown** object) override { return members_.Object(member, object); }
  HRESULT raw_Collection(BSTR member, VARIANT argument, IKvCollection** items) override {
    return members_.Collection(member, argument, items);
  }
  HRESULT raw_Lookup(BSTR kind, BSTR key, IUnknown** object) override { return members_.Lookup(kind, key, object); }

 private:
  KvMembers members_;
  const Kestrove::ObjectKind* kind_ = nullptr;
};

class CKvCollection : public vorm::atl::ObjectRoot, public vorm::atl::Dispatchless<IKvCollection> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CKvCollection)
    VORM_INTERFACE(IKvCollection)
    VORM_INTERFACE2(IDispatch, IKvCollection)
  VORM_END_INTERFACE_TABLE()

  void Bind(std::shared_ptr<Store> store, std::vector<std::string> ids) {
    store_ = std::move(store);
    ids_ = std::move(ids);
  }
  HRESULT raw_Count(long* count) override;
  HRESULT raw_Item(VARIANT index, IUnknown** item) override;

 private:
  std::shared_ptr<Store> store_;
  std::vector<std::string> ids_;
};

class CKvApplication : public vorm::atl::ObjectRoot,
                       public vorm::atl::CoClass<CKvApplication, &Kestrove::CLSID_Application>,
                       public vorm::atl::Dispatchless<IKvApplication>,
                       public vorm::atl::SupportErrorInfoImpl<&IKvApplication::iid> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CKvApplication)
    VORM_INTERFACE(IKvApplication)
    VORM_INTERFACE2(IKvObject, IKvApplication)
    VORM_INTERFACE2(IDispatch, IKvApplication)
    VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  // The store the registry names (Store.id "application" answers the
  // application's own members). A store that cannot be opened fails every
  // call with its description.
  HRESULT FinalConstruct();

  HRESULT raw_Kind(BSTR* kind) override;
  HRESULT raw_Text(BSTR member, BSTR* value) override;
  HRESULT raw_Flag(BSTR member, VARIANT_BOOL* value) override;
  HRESULT raw_Number(BSTR member, long* value) override;
  HRESULT raw_Date(BSTR member, DATE* value) override;
  HRESULT raw_Value(BSTR member, VARIANT* value) override;
  HRESULT raw_Object(BSTR member, IUnknown** object) override;
  HRESULT raw_Collection(BSTR member, VARIANT argument, IKvCollection** items) override;
  HRESULT raw_Lookup(BSTR kind, BSTR key, IUnknown** object) override;
  HRESULT raw_SelectorOf(IUnknown* object, BSTR* selector) override;
  HRESULT raw_ActivityOf(IUnknown* version, IUnknown** activity) override;
  HRESULT raw_CheckedOutFiles(VARIANT paths, long allViews, long allUsers, IKvCollection** files) override;

 private:
  // S_OK when the store is open, else the failure with its description.
  HRESULT Ready();
  // The store id of one of the tool's own objects; empty for another object.
  static std::string IdOf(IUnknown* object);

  KvMembers members_;
  std::string failure_;
};

class CKvCommandLine : public vorm::atl::ObjectRoot,
                       public vorm::atl::CoClass<CKvCommandLine, &Kestrove::CLSID_CommandLine>,
                       public vorm::atl::Dispatchless<IKvCommandLine>,
                       public vorm::atl::SupportErrorInfoImpl<&IKvCommandLine::iid> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CKvCommandLine)
    VORM_INTERFACE(IKvCommandLine)
    VORM_INTERFACE2(IDispatch, IKvCommandLine)
    VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  // Known commands: "lsregion" (one region name per line, each line ending
  // in a carriage return and a line feed). Another command fails with
  // E_INVALIDARG; a store that cannot be read fails with its description.
  HRESULT raw_Run(BSTR command, BSTR* output) override;
};

}  // namespace vorm::kestrove
