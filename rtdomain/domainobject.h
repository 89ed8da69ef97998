// The root of every element class of the real-time model domain: the
// element key and its parts, the model link, index and parent, and the
// virtual operations the dispatcher calls with the root's defaults.
//
// A class level below the root holds one tool object (CBase, CElement, ...)
// and follows the class-unit pattern of classunit.h.
#pragma once

#include <string>

#include "platform/com/interfaces.h"

namespace vorm::rt {

class AttributeMap;
struct ClassRegistration;
class QueryRequest;
class QueryResult;

class CDomainObject {
 public:
  CDomainObject() = default;
  CDomainObject(const CDomainObject&) = delete;
  CDomainObject& operator=(const CDomainObject&) = delete;
  virtual ~CDomainObject();

  // Binds the element to a tool object: each level stores its own
  // reference and chains to its base; the root stores model link, index
  // and parent and builds the key. False for a null tool object (nothing
  // stored or written) or when the key could not be built.
  virtual bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent);
  // An element is valid once it has a key.
  virtual bool IsValid() const { return !key_.empty(); }
  // Class name, ">", the model's key after its class name and ">" (for an
  // element of a model), the identifier GetId gives, its ">" and "\"
  // escaped so that it stays one part: split at its ">", the key would
  // decompose into parts that are no identifiers of the element, and a
  // construction from those parts would not find it again. Without success
  // the key stays as it was.
  virtual void BuildKey(QueryResult& result, CDomainObject* model);
  // The element's own identifier; a failure writes into `result`.
  virtual std::string GetId(QueryResult& result) = 0;
  virtual void OnClean(QueryResult& result) {}
  // One escaped line per key part after the class name.
  virtual void Decompose(QueryResult& result);
  virtual void Display(QueryResult& result) = 0;
  // The key's class name.
  virtual void GetClass(QueryResult& result);
  // The attribute of the class's table, with no other fallback.
  virtual bool GetAttributeStrict(const std::string& name, QueryResult& result);
  // The attribute named by argument 0: the class's table, then the tool's
  // own properties, else the "unknown attribute" failure.
  virtual bool GetAttribute(const QueryRequest& request, QueryResult& result);
  virtual bool GetToolProperty(const QueryRequest& request, QueryResult& result) { return false; }
  virtual const ClassRegistration& GetRegistration() const = 0;
  virtual void OnError(QueryResult& result) {}
  // The construction operations a class may have; the root refuses each.
  virtual void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result);
  virtual void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result);
  void Construct2(CDomainObject* model, const QueryRequest& request, QueryResult& result);
  virtual void ShowInTool(QueryResult& result);

  // Whether the element holds its tool object (the root holds none and
  // answers true: it needs none). A construction that leaves an element
  // unbound is refused before a key is made for it.
  virtual bool IsBound() const { return true; }

  // The class's attribute table (empty at the root).
  virtual const AttributeMap& Attributes() const;

  const std::string& GetKey() const { return key_; }
  // The class name of the registration (the insert of most messages).
  std::string GetClassName() const;
  // The element reached by following the model link n times (0: itself).
  CDomainObject* GetModel(int n) const;
  void SetModel(CDomainObject* model) { model_ = model; }
  int GetIndex() const { return index_; }
  void SetIndex(int index) { index_ = index; }
  // The element through which this one was reached, while it is cached:
  // held by key, so a parent that is gone answers null.
  CDomainObject* GetParent() const;
  void SetParent(CDomainObject* parent);
  void SetExtraText(std::string text) { extraText_ = std::move(text); }

  // The key taken apart at its ">": the parts after the class name, their
  // number, the class name, the text after the first ">".
  int CountKeyParts() const;
  bool GetKeyPart(int index, std::string& out) const;
  bool GetKeyClassName(std::string& out) const;
  std::string GetKeyRest() const;

 protected:
  // Sets the key directly (a class whose key is not built from its id).
  void SetKey(std::string key) { key_ = std::move(key); }

 private:
  CDomainObject* model_ = nullptr;
  std::string key_;
  int index_ = 0;
  std::string parentKey_;
  std::string extraText_;
};

// The version of a model file: the digits after the first "version" of the
// first line that has digits there (blanks between allowed; a line longer
// than 4095 characters is read as pieces of that length); 0 when no line
// has, or the file cannot be read.
int ReadModelFileVersion(const std::string& fileName);

}  // namespace vorm::rt
