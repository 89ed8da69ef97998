// CZeltPaskAdapterInstance: the COM object the data-services core creates
// to read models of the model server ("QYXZeltPask.QYXZeltPaskAdapterInstance").
// It declares the adapter's types (typemap.h), holds the connection to the
// model server (the running tool's server, else one created by ProgID) with
// its client session, brackets all reading in one server action, and keeps
// the map of open models to their CModel objects. With the setting
// StartTool (settings.h) it starts the tool when the tool is not running,
// and quits it again when it disconnects.
//
// The connection lives from the first artifact adapter to the last
// (OnBeginAccess, OnEndAccess) or until the core disconnects. A server
// without a session is never kept: it is released at once, so a connected
// adapter always has a session. Disconnecting never raises and always
// releases everything. The connection, the bracket depth and the model map
// are guarded by one lock, since the core may call from any thread.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "adapters/framework/adapterinstance.h"
#include "adapters/framework/graphicsexport.h"
#include "platform/com/atl/coclass.h"

namespace zeltpask {

class CModel;
struct TypeMapEntry;

inline constexpr CLSID CLSID_AdapterInstance = VORM_GUID("{679DF0B0-03A2-4D5E-B656-66C4B76A919A}");
inline constexpr const char* kProgId = "QYXZeltPask.QYXZeltPaskAdapterInstance.1";
inline constexpr const char* kVersionIndependentProgId = "QYXZeltPask.QYXZeltPaskAdapterInstance";
inline constexpr const char* kClassDescription = "Halvern QYX ZeltPask Adapter Instance";
// Names of the server actions that bracket reading.
inline constexpr const char16_t* kDataAccessAction = u"QYX Data Access";
inline constexpr const char16_t* kResumedAction = u"QYX Action";
inline constexpr const char16_t* kClientName = u"QYX Client";

class CZeltPaskAdapterInstance : public FRWAdapterInstance,
                                 public vorm::atl::CoClass<CZeltPaskAdapterInstance, &CLSID_AdapterInstance> {
 public:
  VORM_DECLARE_AGGREGATABLE(CZeltPaskAdapterInstance)

  CZeltPaskAdapterInstance();
  ~CZeltPaskAdapterInstance() override;

  HRESULT RegisterTypes(FRWTypeDeclarationTable& table) override;
  using FRWAdapterInstance::RegisterTypes;
  void OnDisconnect() override;
  void OnBeginAccess() override;
  void OnEndAccess() override;

  // The process-wide instance when it is one of ours, else null.
  static CZeltPaskAdapterInstance* GetInstance();

  bool IsConnected();
  void InitializeServer();
  void DisconnectServer();
  IUnknownPtr GetApplication();
  IUnknownPtr GetServer();
  IUnknownPtr GetSession();
  // Only a running tool offers these: FRWException 280 otherwise.
  IUnknownPtr GetDiagramRenderer();
  IUnknownPtr GetModelExplorer();

  void BeginDataAccess();
  void EndDataAccess();
  void SuspendDataAccess();
  void ResumeDataAccess();
  long AccessDepth();

  // Opens a model file in the server: its model document (null when the
  // server gave none).
  IUnknownPtr OpenModel(const _bstr_t& path);

  // The open-model map, keyed by the model's COM identity.
  FRWObjectReference<CModel> FindModelObject(IUnknown* model);
  FRWObjectReference<CModel> GetModelObject(IUnknown* model);
  void RegisterModel(CModel* object, IUnknown* model);
  void UnregisterModel(IUnknown* model, CModel* object);
  size_t OpenModelCount();

  // The internal object for a model-server element under its registered
  // type; FRWException 291 (also written to the log) for a kind of no type.
  FRWInternalObject* TypeForElement(IUnknown* element, FRWInternalObjectReference& reference);
  FRWInternalObject* CreateForElement(const TypeMapEntry& entry, IUnknown* element,
                                      FRWInternalObjectReference& reference);

  FRWGraphicsExport& GraphicsExport() { return *graphics_; }

 private:
  // The identity key of a model interface (its IUnknown).
  static IUnknown* Identity(IUnknown* model);
  void FindRunningTool();
  // The tool started by the setting StartTool when it is not running; the
  // adapter quits it again when it disconnects.
  void StartTool();
  void QuitStartedTool();
  void EndAction();
  // Drops the connection and all that hangs on it; never raises.
  void DropConnection();

  std::recursive_mutex mutex_;
  IUnknownPtr application_;
  bool startedTool_ = false;
  IUnknownPtr server_;
  IUnknownPtr session_;
  IUnknownPtr renderer_;
  IUnknownPtr explorer_;
  long depth_ = 0;
  std::unique_ptr<FRWGraphicsExport> graphics_;
  std::map<IUnknown*, CModel*> models_;
};

// Keeps one data-access bracket open for a scope.
class QYXReadActionCreator {
 public:
  QYXReadActionCreator();
  virtual ~QYXReadActionCreator();
  QYXReadActionCreator(const QYXReadActionCreator&) = delete;
  QYXReadActionCreator& operator=(const QYXReadActionCreator&) = delete;

 private:
  CZeltPaskAdapterInstance* instance_;
};

// The process-wide instance; E_POINTER when there is none of ours.
CZeltPaskAdapterInstance& Instance();

}  // namespace zeltpask
