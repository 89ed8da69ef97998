// The data-services core's side of registration and logging, for the
// adapters' tests. It answers every registrar call as the core does
// (platform/kdvicore): type ids from 1 in order of declaration, a name
// declared again keeping its id, member ids from 1 within their type, a
// second member of one name in a type refused, picture formats numbered on
// from the highest of the base types, lookups along the base chain, and a
// locator sink over the type's identity locator. It keeps what it was told
// as a schema, and every call as one line of a listing ("property
// Folder.1 Path vt=8 flags=3 further=-1 writable=0"), so that a test
// compares the whole registration with a file. Failures can be asked for:
// names to refuse, locators to refuse, a log or registrar it does not
// answer, a failing locator sink.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/atl/object.h"
#include "platform/com/comdef.h"
#include "platform/kdvicore/adapter_interfaces.h"

namespace adaptertest {

std::string Narrow(const OLECHAR* text);

struct PropertyRecord {
  short id;
  std::string name;
  VARTYPE valueType;
  long flags, further, writable;
};
struct RelationshipRecord {
  short id;
  std::string name, target;
  long mode, multiplicity, settable, lastFlag;
};
struct FormatRecord {
  short id;
  std::string name, category, word;
};
struct ArgumentRecord {
  long number;
  std::string name;
  bool key;
  short propertyId;      // of a key, within propertyTypeId
  short propertyTypeId;  // of a key: the type that declares the property
  long optional;
};
struct LocatorRecord {
  long id;
  short contextTypeId;  // 0: absolute
  long value;
  std::vector<ArgumentRecord> arguments;  // by argument number
  // The first key argument, null when there is none.
  const ArgumentRecord* Key() const;
};
struct TypeRecord {
  short id;
  std::string name;
  short baseId;
  bool isAbstract;
  bool ownTypes;
  std::vector<PropertyRecord> properties;  // id n at n - 1
  std::vector<RelationshipRecord> relationships;
  std::vector<FormatRecord> formats;
  std::vector<LocatorRecord> locators;
  // Every member registration of the type in order: "property Path",
  // "relationship Contents", "format WMF", "locator 1", "locator 1 in File",
  // "key 1 1 FilePath", "identified by Path".
  std::vector<std::string> order;
};

// What the core was told.
struct Schema {
  std::vector<TypeRecord> types;
  const TypeRecord* Find(const std::string& name) const;
  const TypeRecord* Find(short id) const;
  TypeRecord* Find(short id);
};

class Core : public vorm::atl::ObjectRoot, public ITypeRegistrar, public IAdapterLog {
 public:
  VORM_BEGIN_INTERFACE_TABLE(Core)
  VORM_INTERFACE2(IUnknown, ITypeRegistrar)
  VORM_INTERFACE_FUNCTION(ITypeRegistrar::iid, &Core::QueryRegistrar)
  VORM_INTERFACE_FUNCTION(IAdapterLog::iid, &Core::QueryLog)
  VORM_END_INTERFACE_TABLE()

  static constexpr short kFirstTypeId = 1;
  // A new core with one reference for the caller.
  static Core* Create();

  // ITypeRegistrar
  HRESULT DeclareType(BSTR name, short baseTypeId, BYTE abstractType, BYTE ownTypes, short* typeId) override;
  HRESULT RegisterProperty(short typeId, BSTR name, VARTYPE valueType, long flags, long further, long writable,
                           long reserved, short* propertyId) override;
  HRESULT LookupType(BSTR name, short* typeId) override;
  HRESULT RegistrarCall10(long, BSTR, short* result) override;
  HRESULT GetTypeName(short typeId, BSTR* name) override;
  HRESULT GetPropertyName(short typeId, short propertyId, BSTR* name) override;
  HRESULT GetRelationshipName(long typeId, long relationshipId, BSTR* name) override;
  HRESULT GetTypeIdBase(short* typeId) override;
  HRESULT RegisterAbsoluteLocator(long locatorId, short typeId, long value, long* accepted) override;
  HRESULT RegisterRelativeLocator(long locatorId, short typeId, short contextTypeId, long value,
                                  long* accepted) override;
  HRESULT RegisterLocatorKey(long locatorId, short typeId, long argumentNumber, short propertyId, VARIANT defaultValue,
                             long optional, long* accepted) override;
  HRESULT RegisterLocatorArgument(long locatorId, short typeId, long argumentNumber, BSTR name, long valueType,
                                  long entryValue, long further, VARIANT defaultValue, long optional,
                                  long* accepted) override;
  HRESULT RegisterRelationship(short typeId, BSTR name, long mode, long multiplicity, long settable,
                               BSTR targetTypeName, long reserved, long lastFlag, short* relationshipId) override;
  HRESULT RegisterGraphicFormat(short typeId, BSTR name, BSTR category, BSTR formatWord, short* formatId) override;
  HRESULT LookupProperty(short typeId, BSTR name, short* propertyId) override;
  HRESULT LookupRelationship(long typeId, BSTR name, short* relationshipId) override;
  HRESULT RegisterTypeTextA(short typeId, long value, BSTR text, long* success) override;
  HRESULT RegisterTypeTextB(short typeId, long value, BSTR text, long* success) override;
  HRESULT CreateLocatorSink(BSTR typeName, long flags, IUnknown** sink) override;
  HRESULT RegistrarCall30(BSTR, long* result) override;
  // IAdapterLog
  HRESULT GetTraceLevel(long* level) override;
  HRESULT Trace(BSTR line) override;
  HRESULT TraceError(BSTR line) override;

  short TypeId(const std::string& name) const;
  size_t TypeCount() const { return schema.types.size(); }
  // The declaring type and the id of a member by name along the base chain
  // of `type` ({0, 0} for none).
  std::pair<short, short> FindProperty(const std::string& type, const std::string& name) const;
  std::pair<short, short> FindRelationship(const std::string& type, const std::string& name) const;

  Schema schema;
  std::vector<std::string> lines;  // the listing, one line a call
  std::vector<std::string> traces;
  std::vector<std::string> errors;
  long traceLevel = 0;
  // Names of types and members the core refuses (id 0), and whether it
  // refuses every locator.
  std::vector<std::string> refused;
  bool refuseLocators = false;
  // Whether the core answers for its registrar and its log.
  bool answerRegistrar = true;
  bool answerLog = true;
  // Artifacts the core holds, by the locator segment a type's callback
  // writes into its sink ("Folder(Path='/docs')").
  std::map<std::string, IUnknownPtr> held;
  // A failure the locator sinks answer to SetArgumentValue (S_OK: none),
  // with this description as error information.
  HRESULT sinkFailure = S_OK;
  std::string sinkFailureText;

 private:
  static HRESULT QueryRegistrar(void* object, REFIID riid, void** out);
  static HRESULT QueryLog(void* object, REFIID riid, void** out);
  bool Refuses(const std::string& name) const;
  std::string TypeName(short typeId) const;
  template <class Member>
  std::pair<short, short> FindMember(const std::string& type, const std::string& name,
                                     std::vector<Member> TypeRecord::*members) const;
  long AddLocator(long locatorId, short typeId, short contextTypeId, long value);
  long AddArgument(short typeId, long locatorId, ArgumentRecord argument);
  long Identify(short typeId, long value, const std::string& text, const char* by);

  // The property the last lookup answered, for the key registered next: an
  // id counts within its declaring type and means nothing alone.
  struct LookedUp {
    short typeId = 0;
    short propertyId = 0;
    short declaringType = 0;
  } lookedUp_;
};

// The core's handle on an artifact it holds; `wrap` hands out a proxy of
// the core's own around the artifact instead of the artifact itself.
IArtifactSinkPtr MakeArtifactSink(IUnknown* artifact, bool wrap = false);

// Positional (from 1) and named arguments; `writable` says whether the list
// answers IArgumentList2.
IUnknownPtr MakeArguments(std::vector<_variant_t> positional, std::map<std::string, _variant_t> named = {},
                          bool writable = true);
// The positional values of a list made above, as the adapter left them.
std::vector<_variant_t> ArgumentValues(IUnknown* arguments);

// A COM failure as the core receives it: the HRESULT and the error
// information's description.
struct Failure {
  HRESULT hr = S_OK;
  std::string description;
};
// The failure of the last call that returned `hr`, with the thread's error
// information (taken).
Failure FailureOf(HRESULT hr);

}  // namespace adaptertest
