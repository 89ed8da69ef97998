// The test-manager element family: what the adapter's types share.
//
// CElement is the base of every type class: it answers the core's property
// and relationship requests from its type's member table (tables.h), each
// registered member reaching it through a thunk of its position. CItem is
// the base of the twenty types that wrap one object of the test manager:
// it holds the tool object, the class's own tool interface, the project
// through which it was reached and the container it was reached from (its
// context artifact; the project when it has none).
//
// Artifact makers turn tool objects into elements: MakeArtifact<T> makes a
// T for a tool item under the type the fact names and adds it to the
// fact's result collection or sets the fact's result reference. A null
// tool item makes nothing: an artifact without a tool object would fail
// every property read with E_POINTER, so a single relationship the tool
// answers with "none" (a log's first event, an event's first child, a
// build's iteration, a script's session, a test case's implementing
// script or suite) comes back empty instead of holding an artifact that a
// report cannot read. iterCollectionItems0 walks one of the test manager's
// collections, tracing per-item failures and going on.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "adapters/framework/framework.h"
#include "adapters/testing/tables.h"
#include "adapters/testing/toolcall.h"

namespace wrenmark {

class CProject;
class CElement;

namespace nmCallbacks {

struct cBus {
  virtual ~cBus() = default;
};

// A VARIANT carried into a walk's callback (the object a lookup asks).
struct cBusVariant : cBus {
  _variant_t value;
};

// What makes artifacts: the context they are made for, the type to make,
// and where they go.
struct cBusArtifactFact : cBus {
  cBusArtifactFact(FRWInternalObject* context, short typeId, FRWInternalObjectReference* result,
                   FRWArtifactAdapterCollection* collection);
  // The type by name, looked up through the adapter instance (0 when unknown).
  cBusArtifactFact(FRWInternalObject* context, const OLECHAR* typeName, FRWInternalObjectReference* result,
                   FRWArtifactAdapterCollection* collection);

  // Hands a made object of the fact's type to the collection, else to the
  // reference; true when there is neither.
  bool Deliver(FRWInternalObject* object) {
    if (collection) return collection->AddNewObject(typeId, object);
    if (result) return result->SetTypeById(typeId, object);
    return true;
  }

  const long* loopPosition = nullptr;
  FRWInternalObject* context = nullptr;
  short typeId = 0;
  FRWInternalObjectReference* result = nullptr;
  FRWArtifactAdapterCollection* collection = nullptr;
  cBusVariant* passThrough = nullptr;
};

}  // namespace nmCallbacks

using nmCallbacks::cBusArtifactFact;
using nmCallbacks::cBusVariant;

class CElement : public FRWInternalCOMObject {
 public:
  virtual const TypeDescriptor& GetTypeDescriptor() const = 0;

  // The member thunks registered with the routers.
  template <int N>
  HRESULT GetMember(VARIANT* value) {
    return ReadMember(N, value);
  }
  template <int N>
  HRESULT PutMember(const VARIANT& value) {
    return WriteMember(N, value);
  }
  template <int N>
  bool GetRelated(FRWArtifactAdapterCollection* result) {
    return ReadRelated(N, result);
  }
  template <int N>
  bool AddRelated(FRWInternalObjectReference& result, FRWArguments& arguments) {
    return GetTypeDescriptor().members[N].add(*this, result, arguments);
  }
  template <int N>
  void RemoveRelated(FRWInternalObject* target, long value) {
    GetTypeDescriptor().members[N].remove(*this, target, value);
  }

  // The tool interface of the element's class (null when it has none).
  virtual IUnknown* ToolInterface() const { return nullptr; }
  // The project the element belongs to (null when none).
  virtual CProject* Project() const = 0;

 protected:
  HRESULT ReadMember(int index, VARIANT* value);
  HRESULT WriteMember(int index, const VARIANT& value);
  bool ReadRelated(int index, FRWArtifactAdapterCollection* result);
};

// Registers a type class T from its descriptor (the static Register the
// framework's registration method calls).
template <class T>
struct Registered {
  static void Register(FRWTypeRegistration& registration) {
    FRWTypeRegistration copy(registration);
    RegisterMembers(copy, T::Descriptor());
    RegisterLocators(copy, T::Descriptor());
  }
};

class CItem : public CElement {
 public:
  CItem();
  ~CItem() override;
  HRESULT SetNativeObject(IUnknown* object) override;
  void GetContext(FRWInternalObjectReference& reference) override;
  IUnknown* ToolInterface() const override { return interface_; }
  CProject* Project() const override { return project_; }

  // Takes the project (and the container, for types that keep one) from
  // the fact's context; FRWException 114 without a project, 108 when the
  // type needs a container of another type.
  virtual void SetProjectFromContext(const cBusArtifactFact& fact);
  FRWObjectReference<CProject> GetProject() const;
  FRWInternalObject* Container() const { return container_; }

  // The tool interface, E_POINTER when there is none.
  IUnknown* Tool() const;
  // The "ProjectName" getter many types register.
  static HRESULT ProjectName(CElement& element, VARIANT* value);

 protected:
  // The types of context an element keeps as its container (separated by
  // blanks; empty: it keeps none), and whether it must have one (else 108).
  virtual std::u16string_view ContainerTypes() const { return {}; }
  virtual bool ContainerRequired() const { return false; }

 private:
  IUnknownPtr interface_;
  FRWObjectReference<CProject> project_;
  FRWObjectReference<FRWInternalObject> container_;
};

// The class of a type whose behaviour lies in its descriptor: `Tag`
// gives the descriptor (Tag::Descriptor()) and the container types.
template <class Tag>
class CItemOf : public CItem, public Registered<CItemOf<Tag>> {
 public:
  static const TypeDescriptor& Descriptor() { return Tag::Descriptor(); }
  const TypeDescriptor& GetTypeDescriptor() const override { return Tag::Descriptor(); }

 protected:
  std::u16string_view ContainerTypes() const override { return Tag::kContainers; }
  bool ContainerRequired() const override { return Tag::kContainerRequired; }
};

// The type name of an internal object ("" when it has no type).
std::u16string TypeNameOf(FRWInternalObject* object);
// The element as one of ours of that type name, else null.
CItem* AsItem(FRWInternalObject* object, std::u16string_view typeName = {});

using AddItemFn = bool (*)(IUnknown* item, cBusArtifactFact& fact);

// Makes an element of T for a tool item (Algorithms of the family).
template <class T>
bool MakeArtifact(IUnknown* item, cBusArtifactFact& fact) {
  if (fact.typeId == 0) return false;
  if (!item) return true;  // "none" from the tool: no artifact that every read would fail on
  FRWObjectReference<T> element(new T());
  element->SetNativeObject(item);
  element->SetProjectFromContext(fact);
  return fact.Deliver(element.Get());
}

// Makes the element a locator found: a locator never answers "found" with
// nothing, so an item that is missing, or not of the kind asked for (null
// once queried), fails with E_POINTER.
template <class T>
bool MakeLocatedArtifact(IUnknown* item, cBusArtifactFact& fact) {
  if (!item) _com_issue_error(E_POINTER);
  return MakeArtifact<T>(item, fact);
}

// How iterCollectionItems0 reads a collection.
struct CollectionForm {
  const IID* collectionInterface;  // what the collection is asked for
  const IID* itemInterface;        // what each item is asked for
  DISPID count = 1;
  DISPID item = 2;
};

// A child collection of an item, for walks that descend.
using ChildGetter = IUnknownPtr (*)(IUnknown* item);
using ItemFilter = bool (*)(IUnknown* item, cBusArtifactFact& fact);

bool iterCollectionItems0(IUnknown* collection, const CollectionForm& form, AddItemFn add, cBusArtifactFact& fact,
                          ItemFilter filter = nullptr, ChildGetter children = nullptr, bool skipEmpty = true,
                          int depth = 0);

// One entry of a value list (DISPID 7 with its position): its value, and
// the name the tool writes into the caller's reference.
struct ListEntryValue {
  _variant_t value;
  _bstr_t name;
};
ListEntryValue ReadListEntry(IUnknown* list, long position);

// The walk over a value list (count DISPID 4; entries by DISPID 7 with
// their names, or by position alone with DISPID 6): each entry's value,
// name and 1-based position.
using AddValueFn = bool (*)(const _variant_t& value, const _bstr_t& name, long position, cBusArtifactFact& fact);
bool iterListValues(IUnknown* list, AddValueFn add, cBusArtifactFact& fact, bool named = true);

// The standard collection, asked for its items by `item`.
CollectionForm StandardForm(const IID& item);

// Walks the collection that `holder` answers for `id` (kind: method or
// property get) into new elements of T made for `context`.
template <class T>
bool WalkInto(IUnknown* holder, DISPID id, WORD kind, const CollectionForm& form, FRWInternalObject* context,
              FRWArtifactAdapterCollection* result) {
  if (!holder) _com_issue_error(E_POINTER);
  IUnknownPtr collection = QueryTool(ToolObject(holder, id, kind), *form.collectionInterface);
  cBusArtifactFact fact(context, T::Descriptor().typeName, nullptr, result);
  return iterCollectionItems0(collection, form, &MakeArtifact<T>, fact);
}

// Makes one element of T from `item` for a locator or a single relationship.
template <class T>
bool MakeOne(IUnknown* item, FRWInternalObject* context, FRWInternalObjectReference* result,
             FRWArtifactAdapterCollection* collection) {
  cBusArtifactFact fact(context, T::Descriptor().typeName, result, collection);
  return MakeArtifact<T>(item, fact);
}

// The tool objects a walk has met, by COM identity; each is held while
// the walk lasts, so that no other object can take its address. A walk
// along the tool's links (events, children, siblings, linked packages)
// ends at an object it met before: data that leads round would otherwise
// keep it going for ever, and each item stands once, where first met.
class SeenObjects {
 public:
  // True the first time an object is met.
  bool First(IUnknown* object);

 private:
  std::set<IUnknown*> seen_;
  std::vector<IUnknownPtr> held_;
};

// A locator argument as text.
_bstr_t ArgumentText(FRWArguments& arguments, const OLECHAR* name);

// Sends an error line to the core's log through the adapter instance.
void TraceToolError(const std::u16string& line);
// The line of an item a walk passes over because it failed.
void TraceWalkFailure(const _com_error& error);
void TraceWalkFailure(long code);

// The item at a position of a collection, taken as `itemInterface`, when
// its text `nameId` is exactly `wanted`; an item the tool fails to give or
// name is traced and passed over, as a walk passes over it.
IUnknownPtr ItemNamed(IUnknown* collection, long position, const IID& itemInterface, DISPID nameId,
                      const _bstr_t& wanted);

}  // namespace wrenmark
