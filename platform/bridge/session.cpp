// libDaskinBridge.so: the COM server Daskin_COM.Session over a fixture file.
//
// Every session reads the fixture named by the registry value
// HKEY_LOCAL_MACHINE\SOFTWARE\Halvern Software\Daskin\Fixture when it is
// created; a missing value or a file that cannot be read fails the creation
// with error information naming the file. The server also answers the
// display name "Daskin_COM_Server:<session class path>" with a new session:
// it adds that moniker prefix to the process while it is loaded.
#include <string>

#include "platform/bridge/objects.h"
#include "platform/com/atl/coclass.h"
#include "platform/com/atl/module.h"
#include "platform/com/atl/serverobject.h"
#include "platform/com/runtime.h"
#include "platform/win/registry.h"
#include "platform/win/taskmem.h"
#include "platform/win/winerror.h"

namespace vorm::bridge {
namespace {

class BridgeSession : public vorm::atl::ObjectRoot,
                      public vorm::atl::CoClass<BridgeSession, &CLSID_BridgeSession>,
                      public Dispatchless<IDaskinSession>,
                      public ISupportErrorInfo {
 public:
  VORM_BEGIN_INTERFACE_TABLE(BridgeSession)
  VORM_INTERFACE(IDaskinSession)
  VORM_INTERFACE2(IDispatch, IDaskinSession)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  // Every method leaves error information on failure.
  HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }

  HRESULT FinalConstruct() {
    return GuardSession([&] {
      std::string path;
      if (!vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, kBridgeKey, kFixtureValue, path) || path.empty())
        return Error(std::string("The bridge has no fixture: set the value ") + kFixtureValue +
                         " of HKEY_LOCAL_MACHINE\\" + kBridgeKey,
                     IDaskinSession::iid, E_FAIL);
      fixture_ = LoadFixture(path);
      for (const DomainEntry& domain : fixture_->domains)
        domains_[domain.name] = std::make_shared<DomainState>(fixture_, domain);
      return S_OK;
    });
  }
  void FinalRelease() {
    for (auto& [name, domain] : domains_) domain->end();
  }

  HRESULT get_Domains(IBridgeDomainCollection** domains) override;
  HRESULT raw_ResolveLocator(BSTR text, IBridgeArtifact** artifact) override {
    return ResolveText(domains_, text, artifact);
  }

 private:
  std::shared_ptr<const Fixture> fixture_;
  std::map<std::string, DomainRef> domains_;
};

}  // namespace
}  // namespace vorm::bridge

namespace vorm::bridge {
namespace {

HRESULT BridgeSession::get_Domains(IBridgeDomainCollection** domains) {
  if (domains == nullptr) return E_POINTER;
  std::string gone;
  if (vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, kBridgeKey, kGoneValue, gone) && !gone.empty())
    return Error("The bridge server has gone away", IDaskinSession::iid, RPC_E_DISCONNECTED);
  return GuardSession([&] {
    std::vector<IBridgeDomainPtr> items;
    for (const DomainEntry& entry : fixture_->domains) items.push_back(MakeDomainObject(domains_.at(entry.name)));
    *domains = MakeDomainCollection(std::move(items)).Detach();
    return S_OK;
  });
}

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<BridgeSession>(CLSID_BridgeSession,
                                          {"Daskin_COM.Session.1", "Daskin_COM.Session", "Daskin Bridge Session",
                                           "Apartment"}),
};
vorm::atl::Module g_module(kObjects);

// "Daskin_COM_Server:<path of the session class>": binds to a new session.
// On the servers' object base, so that the bridge stays loaded while a
// moniker of it lives.
class SessionMoniker : public vorm::atl::ServerObject<IMoniker> {
 public:
  explicit SessionMoniker(std::u16string name) : name_(std::move(name)) {}
  HRESULT BindToObject(IBindCtx*, IMoniker*, REFIID riid, void** object) override {
    return CoCreateInstance(CLSID_BridgeSession, nullptr, CLSCTX_INPROC_SERVER, riid, object);
  }
  HRESULT GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* name) override {
    if (name == nullptr) return E_POINTER;
    auto* text = static_cast<char16_t*>(CoTaskMemAlloc((name_.size() + 1) * sizeof(char16_t)));
    if (text == nullptr) return E_OUTOFMEMORY;
    std::copy(name_.begin(), name_.end(), text);
    text[name_.size()] = u'\0';
    *name = reinterpret_cast<LPOLESTR>(text);
    return S_OK;
  }
  HRESULT IsEqual(IMoniker* other) override {
    LPOLESTR name = nullptr;
    if (other == nullptr || FAILED(other->GetDisplayName(nullptr, nullptr, &name))) return S_FALSE;
    bool same = name != nullptr && std::u16string(reinterpret_cast<const char16_t*>(name)) == name_;
    CoTaskMemFree(name);
    return same ? S_OK : S_FALSE;
  }

 private:
  std::u16string name_;
};

constexpr const char* kMonikerPrefix = "Daskin_COM_Server:";

HRESULT ParseSessionMoniker(const std::u16string& name, ULONG* eaten, IMoniker** moniker) {
  if (name != kBridgeMonikerName) return MK_E_SYNTAX;  // the server has no other class
  *moniker = vorm::atl::Make<IMoniker, SessionMoniker>(name).Detach();
  *eaten = static_cast<ULONG>(name.size());
  return S_OK;
}

// The prefix lives as long as the library: its factory is code of ours.
struct MonikerPrefix {
  MonikerPrefix() { vorm::com::RegisterMonikerPrefix(kMonikerPrefix, &ParseSessionMoniker); }
  ~MonikerPrefix() { vorm::com::RegisterMonikerPrefix(kMonikerPrefix, nullptr); }
} g_prefix;

}  // namespace
}  // namespace vorm::bridge

VORM_DEFINE_THIS_MODULE(vorm::bridge::g_module)
VORM_DEFINE_SERVER_EXPORTS(vorm::bridge::g_module)
