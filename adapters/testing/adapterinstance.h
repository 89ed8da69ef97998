// CWrenmarkAdapter: the COM class the data-services core creates to serve
// the test manager's projects ("KDVIWrenmark.WrenmarkAdapter"). It declares
// the adapter's 23 types, keeps the list of the projects open in the test
// manager and owns the adapter's messages.
//
// The list holds no reference: a project enters it when it is made and
// leaves it when it ends. When the instance ends first, it closes each
// project still listed in the tool and lets go of its tool objects, but
// leaves the project itself to those who still hold it.
#pragma once

#include <vector>

#include "adapters/framework/adapterinstance.h"
#include "platform/com/atl/coclass.h"

namespace wrenmark {

class CProject;

inline constexpr CLSID CLSID_WrenmarkAdapter = VORM_GUID("{B94DD1B3-FCBC-4C24-9AC7-93E5FA45D435}");
inline constexpr const char* kProgId = "KDVIWrenmark.WrenmarkAdapter.1";
inline constexpr const char* kVersionIndependentProgId = "KDVIWrenmark.WrenmarkAdapter";
inline constexpr const char* kClassDescription = "KDVI Wrenmark Adapter Class";

// The adapter's messages.
constexpr unsigned long kMsgCannotLocateProject = 101;
constexpr unsigned long kMsgCannotLocateComputer = 102;
constexpr unsigned long kMsgCannotLocateGroup = 103;
constexpr unsigned long kMsgCannotLocateUser = 104;
constexpr unsigned long kMsgCannotLocateRequirement = 105;
constexpr unsigned long kMsgCannotLocateUseCase = 106;
constexpr unsigned long kMsgNoZeltModels = 107;
constexpr unsigned long kMsgCannotDetermineParent = 108;
constexpr unsigned long kMsgNoMainServer = 110;
constexpr unsigned long kMsgNoSource = 111;
constexpr unsigned long kMsgCannotAddScript = 112;
constexpr unsigned long kMsgCannotDetermineRoot = 114;
constexpr unsigned long kMsgNoChildren = 115;
constexpr unsigned long kMsgNoSiblings = 116;
constexpr unsigned long kMsgWrongProjectType = 117;

class CWrenmarkAdapter : public FRWAdapterInstance,
                         public vorm::atl::CoClass<CWrenmarkAdapter, &CLSID_WrenmarkAdapter> {
 public:
  VORM_DECLARE_AGGREGATABLE(CWrenmarkAdapter)

  CWrenmarkAdapter();
  ~CWrenmarkAdapter() override;

  HRESULT RegisterTypes(FRWTypeDeclarationTable& table) override;
  using FRWAdapterInstance::RegisterTypes;

  // The process-wide instance when it is one of ours, else null.
  static CWrenmarkAdapter* GetInstance();

  void AddProject(CProject* project);
  void RemoveProject(CProject* project);
  const std::vector<CProject*>& OpenProjects() const { return projects_; }

 private:
  std::vector<CProject*> projects_;
};

}  // namespace wrenmark
