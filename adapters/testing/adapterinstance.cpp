// The adapter instance: its messages, its 23 types and its open projects
// (adapterinstance.h).
#include "adapters/testing/adapterinstance.h"

#include <algorithm>

#include "adapters/framework/registration.h"
#include "adapters/testing/project.h"
#include "adapters/testing/types.h"
#include "adapters/testing/values.h"

namespace wrenmark {
namespace {

const FRWStringEntry kStrings[] = {
    {kMsgCannotLocateProject, "Cannot locate Project"},
    {kMsgCannotLocateComputer, "Cannot locate Computer"},
    {kMsgCannotLocateGroup, "Cannot locate Group"},
    {kMsgCannotLocateUser, "Cannot locate User"},
    {kMsgCannotLocateRequirement, "Cannot locate Requirement"},
    {kMsgCannotLocateUseCase, "Cannot locate UseCase"},
    {kMsgNoZeltModels, "No Zelt Models in the Project"},
    {kMsgCannotDetermineParent, "Cannot determine parent."},
    {kMsgNoMainServer, "Cannot retrieve main server"},
    {kMsgNoSource, "Cannot retrieve source"},
    {kMsgCannotAddScript, "Cannot add script"},
    {kMsgCannotDetermineRoot, "Cannot determine root"},
    {kMsgNoChildren, "Cannot get \"Children\" relationship"},
    {kMsgNoSiblings, "Cannot get \"Sibling\" relationships"},
    {kMsgWrongProjectType, "Cannot locate Project - wrong type specified"},
};

// One declaration: the type's name, its factory (none for a type whose
// elements only relationships and locators make) and its registration.
template <class T>
bool Declare(FRWTypeDeclarationTable& table, bool factory = true) {
  return table.DeclareType(T::Descriptor().typeName, static_cast<const OLECHAR*>(nullptr),
                           factory ? std::make_unique<FRWInternalObjectFactoryImpl<T>>() : nullptr,
                           std::make_unique<FRWInternalObjectRegistrationMethodImpl<T>>(), false) != 0;
}

}  // namespace

CWrenmarkAdapter::CWrenmarkAdapter() : FRWAdapterInstance(kStrings) {}

CWrenmarkAdapter::~CWrenmarkAdapter() {
  // Projects still open are closed in the tool, first-opened first, and let
  // go of their tool objects; the project objects themselves are not
  // destroyed here: the core or an element of the project may still hold
  // one, and destroying it under them would leave them a dangling pointer.
  // The last holder's release ends it.
  while (!projects_.empty()) {
    CProject* project = projects_.front();
    projects_.erase(projects_.begin());
    project->Forget();
    project->CloseInTool();
  }
}

CWrenmarkAdapter* CWrenmarkAdapter::GetInstance() {
  return dynamic_cast<CWrenmarkAdapter*>(FRWAdapterInstance::GetInstance());
}

HRESULT CWrenmarkAdapter::RegisterTypes(FRWTypeDeclarationTable& table) {
  // The order numbers the types for the core: "Build" is the fourteenth.
  const bool declared = Declare<CConfiguredTestCase>(table) && Declare<CIteration>(table) && Declare<CProject>(table) &&
                        Declare<CSession>(table) && Declare<CScript>(table) && Declare<CStep>(table) &&
                        Declare<CSuite>(table) && Declare<CTestCase>(table) && Declare<CTestCaseFolder>(table, false) &&
                        Declare<CTestInput>(table) && Declare<CTestPlan>(table) && Declare<CVariant>(table) &&
                        Declare<CVerificationPoint>(table) && Declare<CBuild>(table) && Declare<CLogFolder>(table) &&
                        Declare<CLog>(table) && Declare<CLogEvent>(table) && Declare<CTestCaseResult>(table) &&
                        Declare<CComputer>(table) && Declare<CUser>(table) && Declare<CGroup>(table) &&
                        Declare<CRequirement>(table) && Declare<CUseCase>(table);
  return declared ? S_OK : E_FAIL;
}

void CWrenmarkAdapter::AddProject(CProject* project) { projects_.push_back(project); }

void CWrenmarkAdapter::RemoveProject(CProject* project) {
  projects_.erase(std::remove(projects_.begin(), projects_.end(), project), projects_.end());
}

}  // namespace wrenmark
