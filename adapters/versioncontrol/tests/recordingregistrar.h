// A registrar that records what an adapter declares, one line per call,
// numbering types from 1 and members from 1 within their type as the core
// does. It refuses a property or relationship that the type or a base type
// declared already, as a core may; the adapter goes on without it. Also the
// module the test program's COM objects count in, and the fixture of an
// adapter in the test's process over it.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adapters/framework/interfaces.h"
#include "adapters/versioncontrol/adapterinstance.h"
#include "platform/com/atl/object.h"

namespace kvtest {

// A null BSTR becomes an empty string. The temporary _bstr_t that holds the narrow characters
// lives until the return value is built, so they are copied before they are freed.
inline std::string NarrowText(BSTR text) { return text ? static_cast<const char*>(_bstr_t(text)) : ""; }

// A type's id is its position in types_ plus one, and a member's id is its position in its type's
// list plus one. Entries are appended and not removed, so an id once handed out stays valid, and
// code that indexes by id subtracts one. Id 0 stands for no type or no member.
class RecordingRegistrar : public vorm::atl::ObjectRoot, public ITypeRegistrar, public IAdapterLog {
 public:
  // IUnknown is answered through ITypeRegistrar, one fixed base of the two, because COM identity
  // needs the same IUnknown pointer from every query.
  VORM_BEGIN_INTERFACE_TABLE(RecordingRegistrar)
  VORM_INTERFACE2(IUnknown, ITypeRegistrar)
  VORM_INTERFACE(ITypeRegistrar)
  VORM_INTERFACE(IAdapterLog)
  VORM_END_INTERFACE_TABLE()

  HRESULT DeclareType(BSTR name, short baseTypeId, BYTE abstractType, BYTE ownTypes, short* typeId) override {
    // The type is appended before its id is read from the size, so the first one gets 1. A base id
    // of 0 has no name and is written as "base=-".
    types_.push_back({NarrowText(name), baseTypeId, {}, {}});
    *typeId = static_cast<short>(types_.size());
    Line("type " + std::to_string(*typeId) + " " + NarrowText(name) + " base=" + TypeName(baseTypeId) +
         " abstract=" + std::to_string(abstractType) + " own=" + std::to_string(ownTypes));
    return S_OK;
  }
  // A refused property still answers S_OK, but with id 0, and still leaves a line, which shows
  // "refused" where the id would stand.
  HRESULT RegisterProperty(short typeId, BSTR name, VARTYPE valueType, long flags, long further, long writable,
                           long, short* propertyId) override {
    *propertyId = Declare(typeId, NarrowText(name), &Type::properties);
    Line(Member("property", typeId, *propertyId, name) + " vt=" + std::to_string(valueType) + " flags=" +
         std::to_string(flags) + " further=" + std::to_string(further) + " writable=" + std::to_string(writable));
    return S_OK;
  }
  // The target is kept as text and not looked up, so a relationship can name a type that is
  // declared later.
  HRESULT RegisterRelationship(short typeId, BSTR name, long mode, long multiplicity, long settable,
                               BSTR target, long, long lastFlag, short* relationshipId) override {
    *relationshipId = Declare(typeId, NarrowText(name), &Type::relationships);
    Line(Member("relationship", typeId, *relationshipId, name) + " mode=" + std::to_string(mode) + " many=" +
         std::to_string(multiplicity) + " settable=" + std::to_string(settable) + " target=" + NarrowText(target) +
         " last=" + std::to_string(lastFlag));
    return S_OK;
  }
  // An unknown name is not a failure: the answer is S_OK with id 0. The loop does not stop at a
  // match, so of two types with one name the later is found.
  HRESULT LookupType(BSTR name, short* typeId) override {
    *typeId = 0;
    for (size_t i = 0; i < types_.size(); ++i)
      if (types_[i].name == NarrowText(name)) *typeId = static_cast<short>(i + 1);
    return S_OK;
  }
  HRESULT RegistrarCall10(long, BSTR, short*) override { return E_NOTIMPL; }
  // Detach hands the string to the caller, who must free it. An undeclared type id yields "-".
  HRESULT GetTypeName(short typeId, BSTR* name) override {
    *name = _bstr_t(TypeName(typeId).c_str()).Detach();
    return S_OK;
  }
  HRESULT GetPropertyName(short typeId, short id, BSTR* name) override {
    *name = _bstr_t(NameAt(typeId, id, &Type::properties).c_str()).Detach();
    return S_OK;
  }
  HRESULT GetRelationshipName(long typeId, long id, BSTR* name) override {
    *name = _bstr_t(NameAt(static_cast<short>(typeId), static_cast<short>(id), &Type::relationships).c_str()).Detach();
    return S_OK;
  }
  HRESULT GetTypeIdBase(short* typeId) override {
    *typeId = 1;
    return S_OK;
  }
  // Locators, their keys and their arguments are recorded and accepted without checking the ids; a
  // type id that is not declared shows as "-" in the line.
  HRESULT RegisterAbsoluteLocator(long locatorId, short typeId, long value, long* accepted) override {
    Line("locator " + TypeName(typeId) + " #" + std::to_string(locatorId) + " absolute value=" + std::to_string(value));
    *accepted = 1;
    return S_OK;
  }
  HRESULT RegisterRelativeLocator(long locatorId, short typeId, short contextTypeId, long value,
                                  long* accepted) override {
    Line("locator " + TypeName(typeId) + " #" + std::to_string(locatorId) + " under " + TypeName(contextTypeId) +
         " value=" + std::to_string(value));
    *accepted = 1;
    return S_OK;
  }
  // Of the default value only the VARIANT type goes into the line, so a changed default of the
  // same type does not change the listing.
  HRESULT RegisterLocatorKey(long locatorId, short typeId, long number, short propertyId, VARIANT defaultValue,
                             long optional, long* accepted) override {
    Line("key " + TypeName(typeId) + " #" + std::to_string(locatorId) + " position=" + std::to_string(number) +
         " property=" + std::to_string(propertyId) + " default-vt=" + std::to_string(defaultValue.vt) +
         " optional=" + std::to_string(optional));
    *accepted = 1;
    return S_OK;
  }
  HRESULT RegisterLocatorArgument(long locatorId, short typeId, long number, BSTR name, long, long, long, VARIANT,
                                  long, long* accepted) override {
    Line("argument " + TypeName(typeId) + " #" + std::to_string(locatorId) + " position=" + std::to_string(number) +
         " " + NarrowText(name));
    *accepted = 1;
    return S_OK;
  }
  HRESULT RegisterGraphicFormat(short, BSTR, BSTR, BSTR, short* formatId) override {
    *formatId = 0;
    return E_NOTIMPL;
  }
  // Along the base chain: the id within the type that declared it.
  HRESULT LookupProperty(short typeId, BSTR name, short* propertyId) override {
    *propertyId = 0;
    // The type must be a declared one, as it indexes types_ unchecked. If type 2 has base 1 and
    // the name is second in type 1's list, a lookup on type 2 moves on to type 1 and answers 2.
    for (short type = typeId; type > 0 && *propertyId == 0; type = types_[type - 1].baseId)
      *propertyId = IndexOf(types_[type - 1].properties, NarrowText(name));
    return S_OK;
  }
  HRESULT LookupRelationship(long typeId, BSTR name, short* relationshipId) override {
    // Unlike a property, a relationship is sought in the type's own list only, and a name that is
    // not there answers -1 instead of 0.
    const short found = IndexOf(types_[typeId - 1].relationships, NarrowText(name));
    *relationshipId = found ? found : -1;
    return S_OK;
  }
  HRESULT RegisterTypeTextA(short typeId, long value, BSTR text, long* success) override {
    Line("identified " + TypeName(typeId) + " " + std::to_string(value) + " by property " + NarrowText(text));
    *success = 1;
    return S_OK;
  }
  HRESULT RegisterTypeTextB(short typeId, long value, BSTR text, long* success) override {
    Line("identified " + TypeName(typeId) + " " + std::to_string(value) + " by argument " + NarrowText(text));
    *success = 1;
    return S_OK;
  }
  HRESULT CreateLocatorSink(BSTR, long, IUnknown** sink) override {
    *sink = nullptr;
    return E_NOTIMPL;
  }
  HRESULT RegistrarCall30(BSTR, long*) override { return E_NOTIMPL; }
  HRESULT GetTraceLevel(long* level) override {
    *level = 0;
    return S_OK;
  }
  HRESULT Trace(BSTR) override { return S_OK; }
  // Errors are kept apart from the declarations, so a test can check that there were none; plain
  // trace text is dropped.
  HRESULT TraceError(BSTR line) override {
    errors.push_back(NarrowText(line));
    return S_OK;
  }

  size_t TypeCount() const { return types_.size(); }
  std::vector<std::string> lines;
  std::vector<std::string> errors;

 private:
  struct Type {
    std::string name;
    // A value of 0 or less ends the walk along the base chain.
    short baseId;
    std::vector<std::string> properties;
    std::vector<std::string> relationships;
  };
  // Answers the position counted from 1, so that 0 can mean "not there" and the result can be
  // tested as a condition.
  static short IndexOf(const std::vector<std::string>& names, const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<short>(i + 1);
    return 0;
  }
  // The new member's id within its type; 0 when the type or a base has it.
  short Declare(short typeId, const std::string& name, std::vector<std::string> Type::*members) {
    // The walk starts at the type itself, so a repeat within one type is refused as well as one of
    // a base. A refused name is not stored and uses up no id: after members 1 and 2 and a refusal,
    // the next new member gets 3.
    for (short type = typeId; type > 0; type = types_[type - 1].baseId)
      if (IndexOf(types_[type - 1].*members, name)) return 0;
    (types_[typeId - 1].*members).push_back(name);
    return static_cast<short>((types_[typeId - 1].*members).size());
  }
  std::string TypeName(short typeId) const {
    return typeId > 0 && typeId <= static_cast<short>(types_.size()) ? types_[typeId - 1].name : "-";
  }
  // An undeclared type id throws from at(), while a member id out of range gives an empty name.
  std::string NameAt(short typeId, short id, std::vector<std::string> Type::*members) const {
    const std::vector<std::string>& names = types_.at(typeId - 1).*members;
    return id > 0 && id <= static_cast<short>(names.size()) ? names[id - 1] : "";
  }
  std::string Member(const char* kind, short typeId, short id, BSTR name) const {
    return std::string(kind) + " " + TypeName(typeId) + "." + (id ? std::to_string(id) : "refused") + " " +
           NarrowText(name);
  }
  void Line(const std::string& line) { lines.push_back(line); }
  std::vector<Type> types_;
};

// The adapter in the test's process with the recording registrar as its
// core, every type's members registered.
class InProcessAdapter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    vorm::atl::ComObject<RecordingRegistrar>* registrar = nullptr;
    ASSERT_EQ(vorm::atl::ComObject<RecordingRegistrar>::CreateInstance(&registrar), S_OK);
    // This is the fixture's own reference, which TearDown releases.
    registrar->AddRef();
    registrar_ = registrar;
    vorm::atl::ComObject<kestrove::CKestroveAdapterInstance>* adapter = nullptr;
    ASSERT_EQ(vorm::atl::ComObject<kestrove::CKestroveAdapterInstance>::CreateInstance(&adapter), S_OK);
    adapter->AddRef();
    adapter_ = adapter;
    // The adapter gets its core before it is asked to declare anything. The types come first,
    // because their count bounds the loop over members below.
    ASSERT_EQ(adapter_->SetCore(static_cast<ITypeRegistrar*>(registrar_)), S_OK);
    ITypeContainer* container = adapter_;
    ASSERT_EQ(container->RegisterTypes(static_cast<ITypeRegistrar*>(registrar_)), S_OK);
    for (long i = 1; i <= static_cast<long>(registrar_->TypeCount()); ++i)
      results_.push_back(container->RegisterTypeMembers(i));
  }
  void TearDown() override {
    // The adapter lets go of its core before either reference is released, and COM is closed last,
    // when the fixture holds no object any more.
    adapter_->SetCore(nullptr);
    static_cast<IAdapterInstance*>(adapter_)->Release();
    static_cast<ITypeRegistrar*>(registrar_)->Release();
    CoUninitialize();
  }

  RecordingRegistrar* registrar_ = nullptr;
  kestrove::CKestroveAdapterInstance* adapter_ = nullptr;
  std::vector<HRESULT> results_;
};

}  // namespace kvtest
