// The class registry and the element cache: every element class registers
// one ClassRegistration (the explicit list in classlist.cpp), by which a
// class name from a request or from another class becomes a new element;
// the cache owns every element handed out, by its key, until "#Refresh#"
// or "#Clean#".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorm::rt {

class CDomainObject;
class QueryRequest;
class QueryResult;

// A class's factory: without a request, an empty object; with one, the
// object built from it (the class runs its construction).
using ElementFactory = std::unique_ptr<CDomainObject> (*)(const QueryRequest* request, QueryResult& result);
// A class's own key for a request (no class has one yet).
using RequestKeyBuilder = std::string (*)(const QueryRequest& request);

struct ClassRegistration {
  bool matchSubstring = false;     // a class name that holds the registered name selects it too
  std::string registeredName;      // the name requests use; the first part of the keys
  std::string className;           // the name messages give
  int flags = 1;
  ElementFactory factory = nullptr;
  RequestKeyBuilder keyBuilder = nullptr;
  bool clearsCache = false;        // a new element first empties a cache holding one of its class

  const std::string& GetClassName() const { return className; }
};

// A registration of a class whose registered and message names are `name`.
ClassRegistration MakeRegistration(std::string name, ElementFactory factory);

// Appends a registration (null ignored); the first of a name wins lookups.
void RegisterDomainClass(const ClassRegistration* registration);
const std::vector<const ClassRegistration*>& RegisteredClasses();
const ClassRegistration* FindRegistration(std::string_view registeredName);
// Forgets every registration (tests).
void ResetClassRegistry();

// A new empty object of the class of that registered name, not cached;
// null when no class has the name.
std::unique_ptr<CDomainObject> CreateObjectByClassName(std::string_view className, QueryResult& result);
// The element of the class that the request names: cached under the class
// name and the request's first `keyArguments` arguments, else made by the
// class's factory and cached. Null when it cannot be had (the class wrote why).
CDomainObject* CreateElementByClass(std::string_view className, const QueryRequest& request, QueryResult& result,
                                    int keyArguments);
// The element of "#Construct#", "#Construct2#", "#Connect#" and
// "#GetSchema#": the request's class and arguments.
CDomainObject* ConstructFromRequest(const QueryRequest& request, QueryResult& result);
// The element cached under the class name and the first `n` arguments, when
// the request has more than `n` arguments.
CDomainObject* FindCachedByRequest(const QueryRequest& request, std::string_view className, int n);
// The request's class name followed by ">" and each argument as a key part.
std::string BuildRequestKey(const QueryRequest& request);

// The elements handed out, by key (exact). The cache owns them.
class ElementCache {
 public:
  // Caches `element` under its key and takes it: true. Null: true, nothing
  // happens. Without a key: the "no key" failure and false. A key already
  // cached: false, nothing written. On false the caller keeps the element.
  static bool Add(std::unique_ptr<CDomainObject>& element, QueryResult& result);
  static bool Contains(const std::string& key);
  static CDomainObject* Find(const std::string& key);
  // Whether a cached key's class part is exactly `className`.
  static bool ContainsClass(std::string_view className);
  static std::size_t Size();
  // Deletes every cached element.
  static void Clear();
  // Empties the cache while a request may still hold its elements: they
  // can no longer be found, and are deleted when the request ends
  // (EndRequest). A model that connects to another file does this.
  static void Retire();
  // The end of a request: deletes the elements retired during it.
  static void EndRequest();
  // Each cached element's OnClean, then the clean hook.
  static void NotifyClean(QueryResult& result);
};

}  // namespace vorm::rt
