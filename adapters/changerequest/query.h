// MurqQuery: a stored query of the database's workspace. It answers its
// properties from the tracker's query definition, names its database, and
// lists its result records by running it through the database. It is added
// to results under the query type of the record type it returns (key +
// "Query"), whose relationship key + "Results" lists the same records as
// Results.
#pragma once

#include <string>

#include "adapters/changerequest/database.h"
#include "adapters/framework/framework.h"

namespace murrel {

class MurqQuery : public FRWInternalCOMObject {
 public:
  MurqQuery() = default;
  MurqQuery(MurqDatabase* database, IDispatch* workspace, std::string name);

  static void Register(FRWTypeRegistration& registration);
  static bool Locate(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result);

  HRESULT SetNativeObject(IUnknown* object) override;
  IUnknownPtr GetNativeObject() override;
  void GetContextReference(FRWInternalObjectReference& reference) override;
  bool GetProperty(const OLECHAR* name, short typeId, short propertyId, VARIANT* value) override;
  bool GetRelatedArtifacts(short relationshipId, short typeId, short elementTypeId,
                           FRWArtifactAdapterCollection* collection, IRelatedArtifactFilter* filter,
                           long value) override;

  HRESULT GetName(VARIANT* value);
  HRESULT GetQueryType(VARIANT* value);
  HRESULT GetResultType(VARIANT* value);
  HRESULT GetSql(VARIANT* value);
  HRESULT GetIsDirty(VARIANT* value);
  HRESULT GetIsAggregated(VARIANT* value);
  HRESULT GetIsFamilyQuery(VARIANT* value);
  bool ListDatabase(FRWArtifactAdapterCollection* collection);
  bool ListResults(FRWArtifactAdapterCollection* collection);

  IDispatchPtr GetDefinition();
  std::string ResultType();

 private:
  HRESULT DefinitionMember(DISPID member, VARIANT* value, bool asBool);

  std::string name_;
  IDispatchPtr definition_;
  FRWObjectReference<MurqDatabase> database_;
  IDispatchPtr workspace_;
};

}  // namespace murrel
