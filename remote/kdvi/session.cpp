// The data-services session and the artifact cache (session.h).
#include "remote/kdvi/session.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <set>
#include <utility>
#include <vector>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "remote/kdvi/comtext.h"
#include "remote/kdvi/kdvidomain.h"
#include "remote/kdvi/loader.h"
#include "remote/kdvi/values.h"

namespace vorm::kdvi {

namespace {

// Artifacts of the test-manager domain change under the add-in's feet; they
// are never cached.
constexpr const char* kUncachedDomain = "Gorvane";

// Never destroyed: at process end the core's library may be gone before
// this reference would be given back (the add-in's shut-down releases it).
ICoreSessionPtr& Session() {
  static auto* session = new ICoreSessionPtr;
  return *session;
}

std::string DomainOfKey(const std::string& key) { return key.substr(0, key.find('|')); }

// The process's working folder, against which relative paths of request
// texts resolve; "" when it cannot be read.
std::string WorkingFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string() : folder.string();
}

}  // namespace

ICoreSessionPtr GetKDVISession() {
  ICoreSessionPtr& session = Session();
  if (session) return session;
  ICoreSessionPtr created;
  // In-process server, handler or local server; a local server is run
  // before the interface is asked for.
  HRESULT hr = created.CreateInstance(kCoreProgId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER |
                                                                CLSCTX_LOCAL_SERVER);
  if (FAILED(hr) || !created) {
    // The log keeps the failing result, which the message does not show:
    // it tells a core that is not registered from one that does not start.
    std::cerr << "The data-services core KDVICore.Session could not be created (0x" << std::hex
              << static_cast<std::uint32_t>(hr) << std::dec << ")\n";
    ShowError(kMsgDataServicesNotCreated);
    return ICoreSessionPtr();
  }
  session = created;
  return session;
}

void ReleaseDataServicesSession() {
  ForgetIdentifierShapes();
  KDVIObjectCache::instance().clear();
  ICoreSessionPtr taken = std::move(Session());
  Session() = nullptr;
  taken = nullptr;
}

bool KeyBelongsToDomain(const std::string& key, const VormString& domain) {
  const std::string& name = domain.str();
  return key.size() > name.size() && key.compare(0, name.size(), name) == 0 && key[name.size()] == '|';
}

KDVIObjectCache& KDVIObjectCache::instance() {
  // Never destroyed, for the same reason as the session: what the
  // shut-down did not release is left to the process's end.
  static auto* cache = new KDVIObjectCache;
  return *cache;
}

void KDVIObjectCache::add(const VormString& key, IArtifact* artifact, bool byRequest) {
  if (artifact == nullptr) return;
  if (byRequest) {
    std::string folder = WorkingFolder();
    if (folder != requestsFolder_) {
      // Let go of after the map is empty, as clear() does.
      const Map located = std::move(requests_);
      requests_.clear();
      requestsFolder_ = std::move(folder);
    }
  }
  Map& map = byRequest ? requests_ : locators_;
  const std::string& text = key.str();
  if (map.count(text) != 0 || map.size() >= kCapacity) return;
  if (DomainOfKey(text) == kUncachedDomain) return;
  map.emplace(text, IArtifactPtr(artifact));
}

IArtifactPtr KDVIObjectCache::find(const VormString& key) const {
  if (auto it = locators_.find(key.str()); it != locators_.end()) return it->second;
  if (requests_.empty() || WorkingFolder() != requestsFolder_) return IArtifactPtr();
  auto it = requests_.find(key.str());
  return it != requests_.end() ? it->second : IArtifactPtr();
}

std::vector<std::string> KDVIObjectCache::keys(bool byRequest) const {
  std::vector<std::string> out;
  for (const auto& entry : byRequest ? requests_ : locators_) out.push_back(entry.first);
  return out;
}

void KDVIObjectCache::dropDomain(Map& map, const VormString& domain) {
  // Erasing behind the walk: the walk holds the next position already.
  for (auto it = map.begin(); it != map.end();) {
    if (KeyBelongsToDomain(it->first, domain)) {
      it = map.erase(it);
    } else {
      ++it;
    }
  }
}

void KDVIObjectCache::cleanDomain(const VormString& domain) {
  dropDomain(locators_, domain);
  dropDomain(requests_, domain);
}

void KDVIObjectCache::clear() {
  Map locators = std::move(locators_);
  Map requests = std::move(requests_);
  locators_.clear();
  requests_.clear();
}

// A cache compared only in part is not kept: the domain's artifacts are
// asked of the core again. The log says so, since the refresh's caller
// drops its status and the next OPEN would otherwise be slower unexplained.
void KDVIObjectCache::dropUnreadDomain(const VormString& domain) {
  std::cerr << "Error refreshing domain " << domain.c_str() << ": the artifacts' change reports could not be read\n";
  cleanDomain(domain);
}

void KDVIObjectCache::refreshDomain(const VormString& domain) {
  // A snapshot: cleaning the whole domain (kind 3) and dropping entries
  // both change the map while it is walked.
  std::vector<std::pair<std::string, IArtifactPtr>> entries;
  for (const auto& entry : requests_)
    if (KeyBelongsToDomain(entry.first, domain) && entry.second) entries.push_back(entry);

  std::set<std::string> visitedRoots;
  bool changeSeen = false;
  bool acknowledged = false;
  for (const auto& [key, artifact] : entries) {
    try {
      IArtifactPtr root = artifact;
      for (IArtifactPtr up = root->GetContainer(); up; up = up->GetContainer()) root = up;
      IArtifactChangePtr change = root->GetChangeState();
      if (!change || change->GetIsChanged() == 0) continue;
      changeSeen = true;
      long kind = change->GetChangeKind();
      if (kind == kChangeWholeDomain) {
        if (VormKDVIDomain* loaded = VormKDVIDomainLoader::instance().findDomain(domain)) {
          loaded->clean();
        } else {
          cleanDomain(domain);
        }
        return;
      }
      if (kind == kChangeNone) continue;
      std::string rootText = Text(root->GetLocatorText(LocatorIdentity)).str();
      if (visitedRoots.insert(rootText).second) {
        change->Acknowledge();
        acknowledged = true;
      }
      if (IUnknownPtr(root) == IUnknownPtr(artifact)) requests_.erase(key);
    } catch (const _com_error&) {
      dropUnreadDomain(domain);
      return;
    } catch (const std::exception&) {
      dropUnreadDomain(domain);
      return;
    }
  }
  if (acknowledged || !changeSeen) dropDomain(locators_, domain);
}

}  // namespace vorm::kdvi
