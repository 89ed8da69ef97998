#include "remote/bridge/objectcache.h"

#include <exception>
#include <set>
#include <vector>

#include "platform/com/comdef.h"
#include "remote/bridge/credentials.h"

namespace vorm::remote {
namespace {

// The test manager's log events are never cached.
constexpr const char* kTestManagerDomain = "Gorvane";
constexpr const char* kLogEventPrefix = "LogEvent";

std::vector<std::string> Fields(const std::string& key) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = key.find('|', start);
    fields.push_back(key.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return fields;
    start = bar + 1;
  }
}

bool IsTestManagerLogEvent(const std::string& key) {
  std::vector<std::string> fields = Fields(key);
  return fields.size() >= 3 && fields[0] == kTestManagerDomain && fields[2].rfind(kLogEventPrefix, 0) == 0;
}

IBridgeArtifactPtr AsArtifact(IUnknownPtr object) {
  IBridgeArtifactPtr artifact;
  HRESULT hr = object.QueryInterface(IBridgeArtifact::iid, &artifact);
  if (hr == E_NOINTERFACE) return nullptr;
  if (FAILED(hr)) _com_issue_error(hr);
  return artifact;
}

IBridgeArtifactPtr TopOf(IBridgeArtifactPtr artifact) {
  for (IBridgeArtifactPtr up = artifact->GetContainer(); up; up = up->GetContainer()) artifact = up;
  return artifact;
}

}  // namespace

std::string DomainKeyPrefix(const VormString& domain) { return std::string(domain.c_str()) + "|"; }

BridgeObjectCache& BridgeObjectCache::instance() {
  static BridgeObjectCache cache;
  return cache;
}

BridgeObjectCache::~BridgeObjectCache() {
  for (Map* map : {&objects_, &watched_})
    for (auto& [key, object] : *map) object.Detach();
}

void BridgeObjectCache::insert(const VormString& key, IUnknown* object, bool watched) {
  if (object == nullptr) return;
  Map& map = watched ? watched_ : objects_;
  const std::string safe = MaskPasswordsInText(key.c_str());
  if (map.count(safe) != 0 || map.size() >= kMaxEntries || IsTestManagerLogEvent(safe)) return;
  map.emplace(safe, IUnknownPtr(object));
}

IUnknownPtr BridgeObjectCache::find(const VormString& key) const {
  const std::string safe = MaskPasswordsInText(key.c_str());
  for (const Map* map : {&objects_, &watched_}) {
    auto it = map->find(safe);
    if (it != map->end() && it->second) return it->second;
  }
  return nullptr;
}

void BridgeObjectCache::clear() {
  // Taken out first: giving back a reference may call back into the cache.
  Map objects, watched;
  objects.swap(objects_);
  watched.swap(watched_);
}

HRESULT BridgeObjectCache::purgeMap(Map& map, const std::string& prefix) {
  // A snapshot of the keys: removing an entry gives back a reference, which
  // may run code that reaches the cache again.
  std::vector<std::string> keys;
  for (const auto& [key, object] : map)
    if (key.compare(0, prefix.size(), prefix) == 0) keys.push_back(key);
  HRESULT first = S_OK;
  for (const std::string& key : keys) {
    auto it = map.find(key);
    if (it == map.end()) continue;
    IUnknownPtr object = std::move(it->second);
    map.erase(it);
    // Each entry is given back as the artifact it was stored as. One that
    // is none is a failure, said once the walk is over rather than where it
    // stands: it still leaves the cache, as the entries after it do, so that
    // no entry of the domain outlives its purge to fail every later clean.
    if (!object) continue;
    IBridgeArtifactPtr artifact;
    const HRESULT hr = object.QueryInterface(IBridgeArtifact::iid, &artifact);
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
  }
  return first;
}

void BridgeObjectCache::purge(const VormString& domain) {
  const std::string prefix = DomainKeyPrefix(domain);
  const HRESULT objects = purgeMap(objects_, prefix);
  const HRESULT watched = purgeMap(watched_, prefix);
  const HRESULT hr = FAILED(objects) ? objects : watched;
  if (FAILED(hr)) _com_issue_errorex(hr, nullptr, IBridgeArtifact::iid);
}

bool BridgeObjectCache::processChanges(const VormString& domain) {
  const std::string prefix = DomainKeyPrefix(domain);
  std::set<std::string> met;
  bool seen = false;
  bool acknowledged = false;
  try {
    Map snapshot;
    for (const auto& [key, object] : watched_)
      if (object && key.compare(0, prefix.size(), prefix) == 0) snapshot.emplace(key, object);
    for (const auto& [key, object] : snapshot) {
      IBridgeArtifactPtr watched = AsArtifact(object);
      if (!watched) continue;
      IBridgeArtifactPtr top = TopOf(watched);
      IBridgeArtifactChangePtr change = top->GetChangeState();
      if (!change || change->GetIsChanged() == 0) continue;
      seen = true;
      long kind = change->GetChangeKind();
      if (kind == kBridgeWholeDomainChanged) return true;
      if (kind == 0) continue;
      std::string text = MaskPasswordsInText(static_cast<const char*>(top->GetLocatorText(1)));
      if (met.insert(text).second) {
        change->Acknowledge();
        acknowledged = true;
      }
      if (IUnknownPtr(top) == IUnknownPtr(watched)) watched_.erase(key);
    }
  } catch (const _com_error&) {
    // The processing's own failure goes up; the purge's would hide it.
    purgeMap(objects_, prefix);
    purgeMap(watched_, prefix);
    throw;
  } catch (const std::exception&) {
    purgeMap(objects_, prefix);
    purgeMap(watched_, prefix);
    throw;
  }
  if (acknowledged || !seen) {
    const HRESULT hr = purgeMap(objects_, prefix);
    if (FAILED(hr)) _com_issue_errorex(hr, nullptr, IBridgeArtifact::iid);
  }
  return false;
}

}  // namespace vorm::remote
