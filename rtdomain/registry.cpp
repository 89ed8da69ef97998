// The class registry and the element cache: see registry.h.
#include "rtdomain/registry.h"

#include <unordered_map>

#include "rtdomain/domainobject.h"
#include "rtdomain/dispatcher.h"
#include "rtdomain/messages.h"
#include "rtdomain/protocol.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

std::vector<const ClassRegistration*>& Registry() {
  static std::vector<const ClassRegistration*> registry;
  return registry;
}

struct CacheState {
  std::unordered_map<std::string, std::unique_ptr<CDomainObject>> elements;
  // Elements taken out of the cache during the current request.
  std::vector<std::unique_ptr<CDomainObject>> retired;
};

CacheState& Cache() {
  static CacheState state;
  return state;
}

bool Selects(const ClassRegistration& registration, std::string_view className) {
  if (registration.registeredName == className) return true;
  return registration.matchSubstring && className.find(registration.registeredName) != std::string_view::npos;
}

// Caches the element a factory made, or answers the cached one of its key.
CDomainObject* KeepMadeElement(std::unique_ptr<CDomainObject> element, QueryResult& result) {
  if (!element || !result.Ok()) return nullptr;
  if (CDomainObject* cached = ElementCache::Find(element->GetKey())) return cached;
  CDomainObject* made = element.get();
  return ElementCache::Add(element, result) ? made : nullptr;
}

// One registration's part of a construction: the factory builds the
// element from the request, and it is cached.
CDomainObject* MakeFromRegistration(const ClassRegistration& registration, std::string_view className,
                                    const QueryRequest& request, QueryResult& result) {
  if (registration.clearsCache && ElementCache::ContainsClass(className)) ElementCache::Retire();
  if (registration.factory == nullptr) return nullptr;
  return KeepMadeElement(registration.factory(&request, result), result);
}

std::string RequestKey(std::string_view className, const QueryRequest& request, int count) {
  std::string key(className);
  for (int i = 0; i < count; ++i) key += ">" + EscapeKeyPart(request.Argument(i));
  return key;
}

}  // namespace

ClassRegistration MakeRegistration(std::string name, ElementFactory factory) {
  ClassRegistration registration;
  registration.registeredName = name;
  registration.className = std::move(name);
  registration.factory = factory;
  return registration;
}

void RegisterDomainClass(const ClassRegistration* registration) {
  if (registration) Registry().push_back(registration);
}

const std::vector<const ClassRegistration*>& RegisteredClasses() { return Registry(); }

const ClassRegistration* FindRegistration(std::string_view registeredName) {
  for (const ClassRegistration* registration : Registry())
    if (registration->registeredName == registeredName) return registration;
  return nullptr;
}

void ResetClassRegistry() { Registry().clear(); }

std::unique_ptr<CDomainObject> CreateObjectByClassName(std::string_view className, QueryResult& result) {
  const ClassRegistration* registration = FindRegistration(className);
  if (registration == nullptr || registration->factory == nullptr) return nullptr;
  return registration->factory(nullptr, result);
}

CDomainObject* CreateElementByClass(std::string_view className, const QueryRequest& request, QueryResult& result,
                                    int keyArguments) {
  for (const ClassRegistration* registration : Registry()) {
    if (!Selects(*registration, className)) continue;
    if (CDomainObject* cached = FindCachedByRequest(request, className, keyArguments)) return cached;
    if (registration->keyBuilder)
      if (CDomainObject* cached = ElementCache::Find(registration->keyBuilder(request))) return cached;
    if (CDomainObject* made = MakeFromRegistration(*registration, className, request, result)) return made;
  }
  return nullptr;
}

// The element cached under the request's key answers "#Construct#",
// "#Connect#" and "#Construct2#" alike, before the class is asked to build
// one: only a class that has to build the element runs the construction
// the command names, so "#Construct2#", which no class supports, fails
// (6107) for an element not cached and answers the key of one that is.
CDomainObject* ConstructFromRequest(const QueryRequest& request, QueryResult& result) {
  const std::string& className = request.GetClassName();
  for (const ClassRegistration* registration : Registry()) {
    if (!Selects(*registration, className)) continue;
    const std::string key = registration->keyBuilder ? registration->keyBuilder(request) : BuildRequestKey(request);
    if (CDomainObject* cached = ElementCache::Find(key)) return cached;
    if (CDomainObject* made = MakeFromRegistration(*registration, className, request, result)) return made;
  }
  return nullptr;
}

CDomainObject* FindCachedByRequest(const QueryRequest& request, std::string_view className, int n) {
  if (n < 0 || n >= request.GetArgumentCount()) return nullptr;
  return ElementCache::Find(RequestKey(className, request, n));
}

std::string BuildRequestKey(const QueryRequest& request) {
  return RequestKey(request.GetClassName(), request, request.GetArgumentCount());
}

bool ElementCache::Add(std::unique_ptr<CDomainObject>& element, QueryResult& result) {
  if (!element) return true;
  if (!element->IsValid()) {
    // A line of its own, as every failure line of a reply ends, so that a
    // line written after it never runs on from the message.
    result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgElementWithoutKey));
    return false;
  }
  auto& elements = Cache().elements;
  if (elements.count(element->GetKey())) return false;
  const std::string key = element->GetKey();
  elements.emplace(key, std::move(element));
  return true;
}

bool ElementCache::Contains(const std::string& key) { return Cache().elements.count(key) != 0; }

CDomainObject* ElementCache::Find(const std::string& key) {
  auto& elements = Cache().elements;
  const auto found = elements.find(key);
  return found == elements.end() ? nullptr : found->second.get();
}

bool ElementCache::ContainsClass(std::string_view className) {
  for (const auto& [key, element] : Cache().elements)
    if (std::string_view(key).substr(0, key.find('>')) == className && key.find('>') != std::string::npos) return true;
  return false;
}

std::size_t ElementCache::Size() { return Cache().elements.size(); }

void ElementCache::Clear() {
  // Moved out first: an element's destructor must not see a half-emptied map.
  auto elements = std::move(Cache().elements);
  Cache().elements.clear();
  elements.clear();
}

void ElementCache::Retire() {
  CacheState& cache = Cache();
  for (auto& [key, element] : cache.elements) cache.retired.push_back(std::move(element));
  cache.elements.clear();
}

void ElementCache::EndRequest() {
  auto retired = std::move(Cache().retired);
  Cache().retired.clear();
  retired.clear();
}

void ElementCache::NotifyClean(QueryResult& result) {
  for (const auto& [key, element] : Cache().elements) element->OnClean(result);
  if (Hooks().clean) Hooks().clean(result);
}

}  // namespace vorm::rt
