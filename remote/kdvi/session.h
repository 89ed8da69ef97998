// The one data-services session of the process (KDVICore.Session) and the
// process-wide cache of the artifacts OPEN commands located.
//
// A core that cannot be created shows one message and answers an empty
// session; the next call tries again. Cache keys are locator texts that
// never carry a password in clear: callers mask them before they add.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/vormstring.h"
#include "platform/kdvicore/client_interfaces.h"

namespace vorm::kdvi {

// The data-services core's ProgID.
inline constexpr const char16_t* kCoreProgId = u"KDVICore.Session";

// A new reference to the session, or none when the core cannot be created
// (the user has then been told).
ICoreSessionPtr GetKDVISession();
// Empties the cache and releases the session; a later GetKDVISession makes
// a new one.
void ReleaseDataServicesSession();

class KDVIObjectCache {
 public:
  static constexpr std::size_t kCapacity = 2048;

  static KDVIObjectCache& instance();

  // Keeps the artifact under the key (the request map when `byRequest`),
  // unless the key is there already, the map is full, or the key belongs to
  // the test-manager domain, whose artifacts are never cached.
  //
  // The request map holds the artifacts of one working folder of the
  // process: a request text may name a file by a path relative to it (an
  // OPEN's argument of the string type, which the adapter resolves), so
  // once the process works in another folder the same text can name
  // another object. A request added there empties the map first, and the
  // map answers only in the folder its artifacts were located in.
  void add(const VormString& key, IArtifact* artifact, bool byRequest);
  // The artifact kept under the key (locator map first), or none.
  IArtifactPtr find(const VormString& key) const;
  // Brings the domain's entries up to date with the core's change reports.
  void refreshDomain(const VormString& domain);
  // Drops the entries of exactly that domain.
  void cleanDomain(const VormString& domain);
  void clear();

  std::size_t size(bool byRequest) const { return (byRequest ? requests_ : locators_).size(); }
  // The keys of one map, for a look at what is kept.
  std::vector<std::string> keys(bool byRequest) const;

 private:
  using Map = std::map<std::string, IArtifactPtr>;
  static void dropDomain(Map& map, const VormString& domain);
  void dropUnreadDomain(const VormString& domain);

  Map locators_;
  Map requests_;
  std::string requestsFolder_;  // the working folder the requests were located in
};

// True when the key is a locator text of that domain: it begins with the
// domain's name followed by "|" (a name that merely begins another domain's
// name does not match it). A bare prefix would let a domain's refresh
// acknowledge the change reports of another domain ("Sarv" and "SarvLab"),
// whose own refresh would then see no change and keep artifacts that are
// out of date; and its clean would drop the other's entries.
bool KeyBelongsToDomain(const std::string& key, const VormString& domain);

}  // namespace vorm::kdvi
