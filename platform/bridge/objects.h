// The COM objects of the bridge over a fixture: the session's domain
// collection and resolution of locator texts, and every object reached from
// them. Inside the server a failure is thrown as BridgeError (its text
// becomes the error information); Guard, around every method body, turns it
// into the HRESULT, and nothing escapes a COM method.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/bridge/client_interfaces.h"
#include "platform/bridge/fixture.h"
#include "platform/com/atl/dispatchless.h"

namespace vorm::bridge {

inline constexpr CLSID CLSID_BridgeSession = VORM_GUID("{AB27C3F9-46F8-487E-ACBD-75CA841EA8B2}");

using vorm::atl::Dispatchless;

// One domain of a session: its fixture part, the log-in it accepted last,
// the change reports not yet acknowledged, and one artifact object per
// artifact (so that two look-ups of an artifact give the same COM object).
class DomainState : public std::enable_shared_from_this<DomainState> {
 public:
  DomainState(std::shared_ptr<const Fixture> fixture, const DomainEntry& entry);
  ~DomainState();
  DomainState(const DomainState&) = delete;
  DomainState& operator=(const DomainState&) = delete;

  const DomainEntry& entry() const { return entry_; }
  const Fixture& fixture() const { return *fixture_; }
  IBridgeArtifactPtr artifact(const std::string& id);
  // Gives back the artifact objects; called when the session ends, so that
  // the artifacts' references to their domain do not keep it alive.
  void end();

  std::string userName;
  std::string password;
  std::map<std::string, long> changed;  // by artifact id

 private:
  std::shared_ptr<const Fixture> fixture_;
  const DomainEntry& entry_;
  std::map<std::string, IBridgeArtifactPtr> artifacts_;
};

using DomainRef = std::shared_ptr<DomainState>;

IBridgeDomainPtr MakeDomainObject(const DomainRef& domain);
IBridgeDomainCollectionPtr MakeDomainCollection(std::vector<IBridgeDomainPtr> domains);
IBridgeArtifactPtr MakeArtifactObject(const DomainRef& domain, const ArtifactEntry& entry);
// Runs a method body of the session under the bridge's guard.
HRESULT GuardSession(const std::function<HRESULT()>& body);
// The artifact a locator text names; E_ACCESSDENIED when the domain wants a
// log-in the text does not carry. Leaves error information on failure.
HRESULT ResolveText(const std::map<std::string, DomainRef>& domains, BSTR text, IBridgeArtifact** artifact);

}  // namespace vorm::bridge
