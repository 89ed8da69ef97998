// libKDVICore.so: the COM server KDVICore.Session.
//
// All sessions of a process share one set of adapters: an adapter library
// serves one instance per process, so a second set would take the first
// one's place. The set is made from the registrations when the first
// session starts and ended (Disconnect, SetCore(NULL)) when the last one is
// released.
#include <memory>
#include <mutex>
#include <string>

#include "platform/com/atl/coclass.h"
#include "platform/com/atl/module.h"
#include "platform/kdvicore/clientobjects.h"
#include "platform/kdvicore/comobject.h"
#include "platform/kdvicore/domain.h"
#include "platform/kdvicore/locatortext.h"
#include "platform/secrets/secrets.h"

namespace vorm::kdvi {
namespace {

// The core's copies of a locator text a client hands over, wiped when the
// call ends however it ends: the text may hold a password, which the core
// passes to the adapter and does not keep (Canonical in locate.cpp).
class WipedLocatorCopies {
 public:
  WipedLocatorCopies(std::string& text, LocatorText& locator) : text_(text), locator_(locator) {}
  ~WipedLocatorCopies() {
    vorm::secrets::WipeText(text_);
    for (LocatorSegment& segment : locator_.segments)
      for (LocatorArgument& argument : segment.arguments) vorm::secrets::WipeText(argument.value);
  }
  WipedLocatorCopies(const WipedLocatorCopies&) = delete;
  WipedLocatorCopies& operator=(const WipedLocatorCopies&) = delete;

 private:
  std::string& text_;
  LocatorText& locator_;
};

class Core {
 public:
  static std::shared_ptr<Core> Acquire() {
    static std::mutex mutex;
    static std::weak_ptr<Core> current;
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<Core> core = current.lock();
    if (!core) {
      core = std::make_shared<Core>();
      current = core;
    }
    return core;
  }

  Core() {
    for (AdapterRegistration& registration : ReadAdapterRegistrations())
      domains_.push_back(std::make_shared<Domain>(std::move(registration)));
  }
  ~Core() {
    for (const auto& domain : domains_) domain->end();
  }
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  const std::vector<std::shared_ptr<Domain>>& domains() const { return domains_; }
  std::shared_ptr<Domain> find(std::string_view name) const {
    for (const auto& domain : domains_)
      if (domain->answersTo(name)) return domain;
    return nullptr;
  }

 private:
  std::vector<std::shared_ptr<Domain>> domains_;
};

class CoreSession : public vorm::atl::ObjectRoot,
                    public vorm::atl::CoClass<CoreSession, &CLSID_CoreSession>,
                    public Dispatchless<ICoreSession>,
                    public ReportsErrors {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CoreSession)
  VORM_INTERFACE(ICoreSession)
  VORM_INTERFACE2(IDispatch, ICoreSession)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  HRESULT FinalConstruct() {
    return Guard(ICoreSession::iid, [&] {
      core_ = Core::Acquire();
      return S_OK;
    });
  }
  void FinalRelease() { core_.reset(); }

  HRESULT get_Domains(IDomainCollection** domains) override {
    return Guard(ICoreSession::iid, [&] {
      if (domains == nullptr) return E_POINTER;
      std::vector<IDomainPtr> items;
      std::vector<std::string> names;
      for (const auto& domain : core_->domains()) {
        items.push_back(domain->domainObject());
        names.push_back(domain->name());
      }
      *domains =
          Make<IDomainCollection, ListObject<IDomainCollection, IDomain>>(std::move(items), std::move(names)).Detach();
      return S_OK;
    });
  }

  HRESULT raw_ResolveLocator(BSTR text, IArtifact** artifact) override {
    return Guard(ICoreSession::iid, [&] {
      if (artifact == nullptr) return E_POINTER;
      *artifact = nullptr;
      std::string narrow = Narrow(text);
      LocatorText locator;
      WipedLocatorCopies wiped(narrow, locator);
      try {
        locator = ParseLocatorText(narrow);
      } catch (const LocatorSyntaxError& error) {
        // The text is not repeated: it may hold a password.
        throw CoreError(E_INVALIDARG, std::string("The locator text is not valid: ") + error.what());
      }
      std::shared_ptr<Domain> domain = core_->find(locator.domain);
      if (!domain) throw CoreError(E_INVALIDARG, "No data-service domain is named '" + locator.domain + "'");
      *artifact = domain->resolve(locator).Detach();
      return S_OK;
    });
  }

 private:
  std::shared_ptr<Core> core_;
};

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<CoreSession>(CLSID_CoreSession,
                                        {"KDVICore.Session.1", "KDVICore.Session", "KDVI Core Session", "Both"}),
};
vorm::atl::Module g_module(kObjects);

}  // namespace
}  // namespace vorm::kdvi

VORM_DEFINE_THIS_MODULE(vorm::kdvi::g_module)
VORM_DEFINE_SERVER_EXPORTS(vorm::kdvi::g_module)
