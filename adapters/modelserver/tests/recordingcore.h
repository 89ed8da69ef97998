// The data-services core's side of registration and logging, recording
// every call the adapter makes as one line ("property 101 Name vt=8
// flags=4 further=-1 writable=0"), so a test compares the whole
// registration with a listing. A name put in `refused` is refused (id 0).
#pragma once

#include <string>
#include <vector>

#include "adapters/framework/interfaces.h"
#include "platform/com/atl/object.h"

namespace zptest {

class RecordingCore : public vorm::atl::ObjectRoot, public ITypeRegistrar, public IAdapterLog {
 public:
  VORM_BEGIN_INTERFACE_TABLE(RecordingCore)
  VORM_INTERFACE2(IUnknown, ITypeRegistrar)
  VORM_INTERFACE(ITypeRegistrar)
  VORM_INTERFACE(IAdapterLog)
  VORM_END_INTERFACE_TABLE()

  static constexpr short kTypeIdBase = 101;
  // A new core with one reference for the caller.
  static RecordingCore* Create();

  HRESULT DeclareType(BSTR name, short baseTypeId, BYTE abstractType, BYTE ownTypes, short* typeId) override;
  HRESULT RegisterProperty(short typeId, BSTR name, VARTYPE valueType, long flags, long further, long writable,
                           long reserved, short* propertyId) override;
  HRESULT LookupType(BSTR name, short* typeId) override;
  HRESULT RegistrarCall10(long, BSTR, short*) override { return E_NOTIMPL; }
  HRESULT GetTypeName(short typeId, BSTR* name) override;
  HRESULT GetPropertyName(short typeId, short propertyId, BSTR* name) override;
  HRESULT GetRelationshipName(long typeId, long relationshipId, BSTR* name) override;
  HRESULT GetTypeIdBase(short* typeId) override;
  HRESULT RegisterAbsoluteLocator(long locatorId, short typeId, long value, long* accepted) override;
  HRESULT RegisterRelativeLocator(long locatorId, short typeId, short contextTypeId, long value,
                                  long* accepted) override;
  HRESULT RegisterLocatorKey(long locatorId, short typeId, long argumentNumber, short propertyId, VARIANT defaultValue,
                             long optional, long* accepted) override;
  HRESULT RegisterLocatorArgument(long locatorId, short typeId, long argumentNumber, BSTR name, long entryValue,
                                  long entryFlags, long further, VARIANT defaultValue, long optional,
                                  long* accepted) override;
  HRESULT RegisterRelationship(short typeId, BSTR name, long mode, long multiplicity, long settable,
                               BSTR targetTypeName, long reserved, long lastFlag, short* relationshipId) override;
  HRESULT RegisterGraphicFormat(short typeId, BSTR name, BSTR category, BSTR formatWord, short* formatId) override;
  HRESULT LookupProperty(short typeId, BSTR name, short* propertyId) override;
  HRESULT LookupRelationship(long typeId, BSTR name, short* relationshipId) override;
  HRESULT RegisterTypeTextA(short typeId, long value, BSTR text, long* success) override;
  HRESULT RegisterTypeTextB(short typeId, long value, BSTR text, long* success) override;
  HRESULT CreateLocatorSink(BSTR, long, IUnknown** sink) override;
  HRESULT RegistrarCall30(BSTR, long*) override { return E_NOTIMPL; }
  HRESULT GetTraceLevel(long* level) override;
  HRESULT Trace(BSTR line) override;
  HRESULT TraceError(BSTR line) override;

  // The declaring type and id of a member by name along the base chain
  // ({0, 0} for none).
  std::pair<short, short> FindProperty(const std::string& type, const std::string& name) const;
  std::pair<short, short> FindRelationship(const std::string& type, const std::string& name) const;
  short TypeId(const std::string& name) const;
  size_t TypeCount() const { return types_.size(); }

  std::vector<std::string> lines;
  std::vector<std::string> traces;
  std::vector<std::string> errors;
  std::vector<std::string> refused;
  // What the adapter wrote into the locator sinks it asked for ("Path=...").
  std::vector<std::string> locatorWrites;
  long traceLevel = 1;

 private:
  struct Member {
    short typeId;
    std::string name;
  };
  struct Type {
    std::string name;
    short baseId;
  };
  const Type* TypeOf(short id) const;
  std::string Name(short typeId) const;
  std::pair<short, short> Find(const std::vector<Member>& members, const std::string& type,
                               const std::string& name) const;
  bool Refuses(const std::string& name) const;

  std::vector<Type> types_;
  std::vector<Member> properties_;
  std::vector<Member> relationships_;
  short formats_ = 0;
  std::string lastLookup_;
};

std::string Narrow(const OLECHAR* text);

}  // namespace zptest
