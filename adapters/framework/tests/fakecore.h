// A small data-services core for the framework's tests: a type registrar,
// an adapter log, locator and artifact sinks and argument lists that
// implement the core's side of the contract and record what the adapter
// hands them. Failures can be asked for, call by call.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "adapters/framework/interfaces.h"
#include "platform/com/atl/object.h"

namespace frwtest {

struct DeclaredType {
  std::string name;
  short baseTypeId;
  bool isAbstract;
  bool ownTypes;
};

struct DeclaredMember {
  short typeId;
  std::string name;
  long flags;      // property flags, or the relationship's mode
  long writable;   // writable, or the relationship's settable value
  long reserved;
};

// The registrar and the log in one object, as the core hands it to SetCore.
class FakeCore : public vorm::atl::ObjectRoot, public ITypeRegistrar, public IAdapterLog {
 public:
  VORM_BEGIN_INTERFACE_TABLE(FakeCore)
  VORM_INTERFACE2(IUnknown, ITypeRegistrar)
  VORM_INTERFACE_FUNCTION(ITypeRegistrar::iid, &FakeCore::QueryRegistrar)
  VORM_INTERFACE_FUNCTION(IAdapterLog::iid, &FakeCore::QueryLog)
  VORM_END_INTERFACE_TABLE()

  static FakeCore* Create();  // one reference for the caller

  // ITypeRegistrar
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
  HRESULT LookupRelationship(long, BSTR, short*) override { return E_NOTIMPL; }
  HRESULT RegisterTypeTextA(short typeId, long value, BSTR text, long* success) override;
  HRESULT RegisterTypeTextB(short typeId, long value, BSTR text, long* success) override;
  HRESULT CreateLocatorSink(BSTR typeName, long flags, IUnknown** sink) override;
  HRESULT RegistrarCall30(BSTR, long*) override { return E_NOTIMPL; }
  // IAdapterLog
  HRESULT GetTraceLevel(long* level) override;
  HRESULT Trace(BSTR line) override;
  HRESULT TraceError(BSTR line) override;

  // What the core was told.
  static constexpr short kTypeIdBase = 100;
  std::vector<DeclaredType> types;
  std::vector<DeclaredMember> properties;
  std::vector<DeclaredMember> relationships;
  std::vector<DeclaredMember> graphics;
  std::vector<std::string> locators;  // "absolute 1 Folder", "relative 2 Document in Folder", "key ...", ...
  std::vector<std::string> traces;
  std::vector<std::string> errors;
  long traceLevel = 0;
  bool answerRegistrar = true;
  bool answerLog = true;
  // Type names the core refuses to declare, property names it refuses.
  std::vector<std::string> refused;
  // Artifacts the core holds, by the locator text a type's callback writes
  // ("Folder|Path=/docs"), and what the sinks it made were given.
  std::map<std::string, IUnknownPtr> held;
  std::vector<std::string> sinkWrites;
  // A failure the next locator sink answers to SetArgumentValue (0: none),
  // with this description as error information.
  HRESULT sinkFailure = S_OK;
  std::string sinkFailureText;

  std::string TypeName(short typeId) const;

 private:
  static HRESULT QueryRegistrar(void* object, REFIID riid, void** out);
  static HRESULT QueryLog(void* object, REFIID riid, void** out);
  short MemberId(std::vector<DeclaredMember>& members, short typeId, const std::string& name);
};

// The core's handle on an artifact it holds; `wrap` hands out a proxy of
// the core's own around the artifact instead of the artifact itself.
IArtifactSinkPtr MakeArtifactSink(IUnknown* artifact, bool wrap);

// Positional (from 1) and named arguments; `writable` says whether the list
// answers IArgumentList2.
IUnknownPtr MakeArguments(std::vector<_variant_t> positional, std::map<std::string, _variant_t> named,
                          bool writable = true);
// The values of a list made above, as the adapter left them.
std::vector<_variant_t> ArgumentValues(IUnknown* arguments);

}  // namespace frwtest
