// The element family: members read through the member table, the item
// base, the makers' facts and the collection walk (element.h).
#include "adapters/testing/element.h"

#include <algorithm>

#include "adapters/testing/project.h"

namespace wrenmark {
namespace {

// Walks deeper than this are taken for a cycle in the tool's data (the
// walk keeps no set of the items met). Only a walk given a child-collection
// getter descends, and none of the adapter's walks is given one today, so
// no walk of the adapter reaches it; one that did would end there with the
// trace below in the core's log.
constexpr int kMaxWalkDepth = 64;

FRWAdapterInstance* Instance() { return FRWAdapterInstance::GetInstance(); }

short TypeIdOf(const OLECHAR* typeName) {
  FRWAdapterInstance* instance = Instance();
  FRWInternalObjectType* type = instance ? instance->FindTypeByName(typeName) : nullptr;
  return type ? type->GetTypeId() : 0;
}

}  // namespace

namespace nmCallbacks {

cBusArtifactFact::cBusArtifactFact(FRWInternalObject* context, short typeId, FRWInternalObjectReference* result,
                                   FRWArtifactAdapterCollection* collection)
    : context(context), typeId(typeId), result(result), collection(collection) {}

cBusArtifactFact::cBusArtifactFact(FRWInternalObject* context, const OLECHAR* typeName,
                                   FRWInternalObjectReference* result, FRWArtifactAdapterCollection* collection)
    : cBusArtifactFact(context, TypeIdOf(typeName), result, collection) {}

}  // namespace nmCallbacks

void TraceToolError(const std::u16string& line) {
  if (FRWAdapterInstance* instance = Instance()) instance->TraceError(line.c_str());
}

void TraceWalkFailure(const _com_error& error) {
  const _bstr_t description = error.Description();
  TraceToolError(FRWFormatMessage(u"Gorvane Adapter: iterCollectionItems0 threw a _com_error (%1!x!: %2)",
                                  static_cast<long>(error.Error()), description));
}

void TraceWalkFailure(long code) {
  TraceToolError(FRWFormatMessage(u"Gorvane Adapter: iterCollectionItems0 threw a failed HRESULT (%1!x!)", code));
}

IUnknownPtr ItemNamed(IUnknown* collection, long position, const IID& itemInterface, DISPID nameId,
                      const _bstr_t& wanted) {
  try {
    IUnknownPtr item = QueryTool(ToolObject(collection, 2, DISPATCH_PROPERTYGET, {I4(position)}), itemInterface);
    if (item && ToolText(item, nameId, DISPATCH_PROPERTYGET) == wanted) return item;
  } catch (const _com_error& error) {
    TraceWalkFailure(error);
  } catch (long code) {
    TraceWalkFailure(code);
  }
  return IUnknownPtr();
}

HRESULT CElement::ReadMember(int index, VARIANT* value) {
  const TypeEntry& entry = GetTypeDescriptor().members[index];
  if (entry.getter) return entry.getter(*this, value);
  IUnknown* tool = ToolInterface();
  if (!tool) _com_issue_error(E_POINTER);
  _variant_t answer = ToolInvoke(tool, GetTypeDescriptor().namedProperty, DISPATCH_PROPERTYGET,
                                 {_variant_t(entry.toolProperty)});
  *value = answer.Detach();
  return S_OK;
}

HRESULT CElement::WriteMember(int index, const VARIANT& value) {
  const TypeEntry& entry = GetTypeDescriptor().members[index];
  IUnknown* tool = ToolInterface();
  if (!tool) _com_issue_error(E_POINTER);
  // A write the tool refuses is a failure the caller must see, whatever its
  // facility: with the switch on, a refusal specific to the tool's interface
  // would reach the caller as success, and a value never written would be
  // taken for written.
  ToolErrorSwitchGuard reportEveryFailure;
  ToolInvoke(tool, GetTypeDescriptor().namedProperty, DISPATCH_PROPERTYPUT, {_variant_t(entry.toolProperty), _variant_t(value)});
  return S_OK;
}

bool CElement::ReadRelated(int index, FRWArtifactAdapterCollection* result) {
  return GetTypeDescriptor().members[index].related(*this, result);
}

CItem::CItem() = default;
CItem::~CItem() = default;

HRESULT CItem::SetNativeObject(IUnknown* object) {
  interface_ = QueryTool(object, GetTypeDescriptor().toolInterface);
  return FRWInternalCOMObject::SetNativeObject(object);
}

void CItem::GetContext(FRWInternalObjectReference& reference) {
  if (container_) {
    reference.SetFromObject(container_);
  } else if (project_) {
    reference.SetFromObject(project_);
  }
}

void CItem::SetProjectFromContext(const cBusArtifactFact& fact) {
  const std::u16string_view containers = ContainerTypes();
  if (!containers.empty()) {
    const std::u16string type = TypeNameOf(fact.context);
    bool listed = false;
    for (size_t start = 0; start <= containers.size() && !type.empty();) {
      const size_t end = std::min(containers.find(u' ', start), containers.size());
      if (containers.substr(start, end - start) == type) listed = true;
      start = end + 1;
    }
    if (listed) {
      container_ = fact.context;
    } else if (ContainerRequired()) {
      throw FRWException(108);
    }
  }
  if (auto* project = dynamic_cast<CProject*>(fact.context)) {
    project_ = project;
  } else if (auto* item = dynamic_cast<CItem*>(fact.context)) {
    project_ = item->project_;
  } else if (auto* element = dynamic_cast<CElement*>(fact.context)) {
    project_ = element->Project();
  } else {
    project_ = nullptr;
  }
  if (!project_) throw FRWException(114);
}

FRWObjectReference<CProject> CItem::GetProject() const { return project_; }

IUnknown* CItem::Tool() const {
  if (!interface_) _com_issue_error(E_POINTER);
  return interface_;
}

HRESULT CItem::ProjectName(CElement& element, VARIANT* value) {
  CProject* project = element.Project();
  IUnknownPtr automation = project ? project->GetAutomationObject() : IUnknownPtr();
  if (!automation) _com_issue_error(E_POINTER);
  _variant_t name(ToolText(automation, 87, DISPATCH_PROPERTYGET));
  *value = name.Detach();
  return S_OK;
}

std::u16string TypeNameOf(FRWInternalObject* object) {
  auto* element = dynamic_cast<CElement*>(object);
  return element ? std::u16string(element->GetTypeDescriptor().typeName) : std::u16string();
}

CItem* AsItem(FRWInternalObject* object, std::u16string_view typeName) {
  auto* item = dynamic_cast<CItem*>(object);
  if (!item || (!typeName.empty() && TypeNameOf(item) != typeName)) return nullptr;
  return item;
}

bool SeenObjects::First(IUnknown* object) {
  IUnknownPtr identity = QueryTool(object, IUnknown::iid);
  if (!seen_.insert(identity.GetInterfacePtr()).second) return false;
  held_.push_back(identity);
  return true;
}

CollectionForm StandardForm(const IID& item) {
  static const IID kCollection = VORM_GUID("{9FDC7833-0DB7-4BB2-B653-15643992F4E0}");
  return CollectionForm{&kCollection, &item, 1, 2};
}

_bstr_t ArgumentText(FRWArguments& arguments, const OLECHAR* name) {
  _variant_t value;
  arguments.GetValue(&value.GetVARIANT(), name);
  return ValueText(value);
}

namespace {

// A walk's count; false when the tool refused it with a code of 0 or more
// (the error switch's code for a refusal of its own interface): the walk
// then ends having walked nothing, and its caller goes on. A negative code
// is traced and passed on, as is any other failure.
bool ReadWalkCount(IUnknown* collection, DISPID id, long& count) {
  try {
    count = ToolNumber(collection, id, DISPATCH_PROPERTYGET);
    return true;
  } catch (long code) {
    if (code < 0) {
      TraceWalkFailure(code);
      throw;
    }
    return false;
  }
}

// One position of the walk.
void WalkItem(IUnknown* collection, const CollectionForm& form, long position, AddItemFn add, cBusArtifactFact& fact,
              ItemFilter filter, ChildGetter children, bool skipEmpty, int depth) {
  if (!collection) _com_issue_error(E_POINTER);
  _variant_t answer = ToolInvoke(collection, form.item, DISPATCH_PROPERTYGET, {I4(position)});
  IUnknownPtr item;
  if (answer.vt == VT_DISPATCH || answer.vt == VT_UNKNOWN) item = QueryTool(answer.punkVal, *form.itemInterface);
  if (skipEmpty && !item) return;
  if (filter && !filter(item, fact)) return;
  fact.loopPosition = &position;
  const bool added = add(item, fact);
  fact.loopPosition = nullptr;
  if (!added) {
    TraceToolError(u"Gorvane Adapter: iterCollectionItems0:  The add item function unexpectedly returned false.");
    return;
  }
  if (children && item) {
    IUnknownPtr childCollection = QueryTool(children(item), *form.collectionInterface);
    iterCollectionItems0(childCollection, form, add, fact, filter, children, true, depth + 1);
  }
}

}  // namespace

bool iterCollectionItems0(IUnknown* collection, const CollectionForm& form, AddItemFn add, cBusArtifactFact& fact,
                          ItemFilter filter, ChildGetter children, bool skipEmpty, int depth) {
  if (!collection || !add) return true;
  if (depth > kMaxWalkDepth) {
    TraceToolError(u"Gorvane Adapter: iterCollectionItems0: the collections nest too deep; the walk ends here.");
    return true;
  }
  long count = 0;
  if (!ReadWalkCount(collection, form.count, count)) return true;
  for (long position = 1; position <= count; ++position) {
    try {
      WalkItem(collection, form, position, add, fact, filter, children, skipEmpty, depth);
    } catch (const _com_error& error) {
      TraceWalkFailure(error);
    } catch (long code) {
      TraceWalkFailure(code);
    } catch (const FRWException& error) {
      TraceToolError(u"Gorvane Adapter: iterCollectionItems0 threw an error");
    }
  }
  return true;
}

}  // namespace wrenmark

namespace wrenmark {

ListEntryValue ReadListEntry(IUnknown* list, long position) {
  BSTR name = nullptr;  // the tool puts the entry's name here; the answer then owns it
  LONG number = 0;
  VARIANT args[3]{};
  args[0].vt = VT_I4;
  args[0].lVal = position;
  args[1].vt = VT_BYREF | VT_BSTR;
  args[1].pbstrVal = &name;
  args[2].vt = VT_BYREF | VT_I4;
  args[2].plVal = &number;
  ListEntryValue entry;
  struct TakeName {
    BSTR& name;
    _bstr_t& owner;
    ~TakeName() { owner = _bstr_t(name, false); }
  } take{name, entry.name};
  entry.value = ToolInvokeRaw(list, 7, DISPATCH_METHOD, args, 3);
  return entry;
}

bool iterListValues(IUnknown* list, AddValueFn add, cBusArtifactFact& fact, bool named) {
  if (!list || !add) return true;
  long count = 0;
  if (!ReadWalkCount(list, 4, count)) return true;
  for (long position = 1; position <= count; ++position) {
    try {
      const ListEntryValue entry =
          named ? ReadListEntry(list, position)
                : ListEntryValue{ToolInvoke(list, 6, DISPATCH_METHOD, {I4(position)}), _bstr_t()};
      fact.loopPosition = &position;
      const bool added = add(entry.value, entry.name, position, fact);
      fact.loopPosition = nullptr;
      if (!added) TraceToolError(u"Gorvane Adapter: iterCollectionItems0:  The add item function unexpectedly returned false.");
    } catch (const _com_error& error) {
      TraceWalkFailure(error);
    } catch (long code) {
      TraceWalkFailure(code);
    }
  }
  return true;
}

}  // namespace wrenmark
