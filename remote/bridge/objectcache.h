// The bridge artifacts the add-in has already resolved, by locator text, for
// the life of the process: the object map (artifacts found by identifier)
// and the watched map (artifacts that OPEN commands opened, whose change
// reports a refresh reads). Each map holds at most kMaxEntries; a full map,
// a key already present and the test manager's log events are refused
// silently. Keys never hold a password: every password value in them is
// masked before they are stored or looked up, since a key is a locator text
// and may carry the log-in it was resolved with.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "base/vormstring.h"
#include "platform/bridge/client_interfaces.h"

namespace vorm::remote {

// The change kind of a report that the whole domain changed.
inline constexpr long kBridgeWholeDomainChanged = 3;

class BridgeObjectCache {
 public:
  static constexpr std::size_t kMaxEntries = 2048;

  static BridgeObjectCache& instance();
  // At unload the bridge's objects are not released: their server may be
  // gone already. The shut-down's clear gives the references back.
  ~BridgeObjectCache();

  void insert(const VormString& key, IUnknown* object, bool watched);
  // The entry of the object map, else of the watched map; null when none.
  IUnknownPtr find(const VormString& key) const;
  void clear();
  // Removes every entry of the domain (keys beginning "<domain>|"); an
  // entry that is not a bridge artifact leaves too, and then the purge goes
  // up as a _com_error.
  void purge(const VormString& domain);
  // The change processing of a refresh of the domain. True when a report
  // says the whole domain changed: the caller then cleans the domain (which
  // purges it here); the remaining watched entries wait for the next refresh.
  // A failure purges the domain and goes up as a _com_error.
  bool processChanges(const VormString& domain);

  std::size_t size(bool watched) const { return (watched ? watched_ : objects_).size(); }

 private:
  BridgeObjectCache() = default;
  using Map = std::map<std::string, IUnknownPtr>;
  // The first failure of an entry that is not an artifact, else S_OK.
  static HRESULT purgeMap(Map& map, const std::string& prefix);

  Map objects_;
  Map watched_;
};

// The cache-key prefix of a domain: its name and the field separator, so
// that a domain never takes the entries of another whose name it begins. A
// bare name as the prefix would let one domain's refresh acknowledge the
// change reports of the other ("Arch" and "Archive"), whose own refresh
// would then keep objects that are out of date.
std::string DomainKeyPrefix(const VormString& domain);

}  // namespace vorm::remote
