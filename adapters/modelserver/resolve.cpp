// From model-server elements and references to internal objects
// (resolve.h), and the lazy data sources over the server's collections.
#include "adapters/modelserver/resolve.h"

#include <vector>

#include "adapters/framework/frwexception.h"
#include "adapters/modelserver/adapterinstance.h"
#include "adapters/modelserver/classtree.h"
#include "adapters/modelserver/messages.h"
#include "adapters/modelserver/serverids.h"
#include "adapters/modelserver/typemap.h"

namespace zeltpask {
namespace {

constexpr long kReferenceIsElement = 1;
constexpr long kReferenceEmpty = 0;
constexpr long kReferenceUnset = 5;
constexpr int kViewModelReference = 62;

void TraceError(const FRWException& e) {
  CZeltPaskAdapterInstance* instance = CZeltPaskAdapterInstance::GetInstance();
  if (instance) instance->TraceError(e.GetMessage().c_str());
}

IUnknownPtr ResolveChecked(IUnknown* reference) {
  const long state = InvokeForValue<long>(reference, IID_Reference, slot::kReferenceState);
  if (state == kReferenceIsElement) {
    IUnknownPtr element = QueryOptional(reference, IID_ModelObject);
    if (element) return element;
  }
  if (state == kReferenceEmpty || state == kReferenceUnset) return nullptr;
  const IUnknownPtr document = InvokeForObject(reference, IID_Reference, slot::kReferenceDocument);
  if (!document) _com_issue_error(E_POINTER);
  if (InvokeForValue<VARIANT_BOOL>(document, IID_ModelDocument, slot::kDocumentIsLoaded) == 0)
    Invoke(document, IID_ModelDocument, slot::kDocumentLoad);
  return InvokeForObject(reference, IID_Reference, slot::kReferenceElement);
}

// The reference's text for the error line; a reference that cannot tell it
// must not replace the error being reported.
_bstr_t ReferenceText(IUnknown* reference) {
  BSTR text = nullptr;
  if (FAILED(CallSlot(reference, slot::kReferenceText, &text))) return _bstr_t("?");
  return _bstr_t(text, false);
}

// Adds an object that TypeForElement made or found.
void AddResolved(FRWInternalObject* object, FRWInternalObjectReference& reference,
                 FRWArtifactAdapterCollection* result) {
  if (object == nullptr) return;
  if (object->GetType() != nullptr)
    result->AddObject(object);
  else
    result->AddNewObject(reference.GetType(), object);
}

// A data source over one server collection.
//
// Over elements, the served items are indexed when the core counts, so the
// count and the items agree: an item of a kind without type, or one that is
// no model element at all, is never counted and never handed out (the core
// would otherwise be promised an item it is then refused).
//
// Over references, counting resolves nothing: each reference is resolved
// when its item is reached, and one that designates nothing, cannot be
// resolved or designates a kind without type is written to the core's log
// and answers no object, which the core leaves out. One broken reference
// thus costs its own item, not the whole relationship.
class JYLDataSource : public FRWDataSource {
 public:
  JYLDataSource(IUnknown* collection, bool references) : collection_(collection), references_(references) {}

  long GetCount() override {
    served_.clear();
    const long count = CollectionCount(collection_);
    for (long i = 1; i <= count; ++i)
      if (references_ || IsServedElement(AsUmlElement(CollectionItem(collection_, i)))) served_.push_back(i);
    counted_ = true;
    return static_cast<long>(served_.size());
  }
  bool GetAt(long index, FRWInternalObjectReference& reference) override {
    if (!counted_) GetCount();
    if (index < 0 || index >= static_cast<long>(served_.size())) return false;
    if (references_) return ReferenceAt(served_[index], reference);
    const IUnknownPtr element = AsUmlElement(CollectionItem(collection_, served_[index]));
    if (!IsServedElement(element)) return false;
    return Instance().TypeForElement(element, reference) != nullptr;
  }

 private:
  // The item of the reference at `position`; an item without object (the
  // reference left unset) when it gives no served element.
  bool ReferenceAt(long position, FRWInternalObjectReference& reference) {
    const IUnknownPtr item = CollectionItem(collection_, position);
    IUnknownPtr element;
    try {
      element = AsUmlElement(ResolveReference(item));
    } catch (const FRWException& unresolved) {  // the server's error names the reference
      TraceError(unresolved);
      return true;
    }
    if (!IsServedElement(element)) return true;
    Instance().TypeForElement(element, reference);
    return true;
  }

  IUnknownPtr collection_;
  bool references_;
  bool counted_ = false;
  std::vector<long> served_;
};

}  // namespace

IUnknownPtr ResolveReference(IUnknown* object) {
  const IUnknownPtr reference = QueryOptional(object, IID_Reference);
  if (!reference) return nullptr;
  try {
    return ResolveChecked(reference);
  } catch (const _com_error& error) {
    CZeltPaskAdapterInstance* instance = CZeltPaskAdapterInstance::GetInstance();
    if (instance && instance->IsTracing()) TraceError(FRWException(kMsgUnresolvedReference, ReferenceText(reference)));
    throw FRWException::FromComError(error);
  }
}

IUnknownPtr AsUmlElement(IUnknown* object) { return QueryOptional(object, IID_UMLElement); }

bool IsServedElement(IUnknown* element) {
  if (element == nullptr || !QueryOptional(element, IID_ModelObject)) return false;
  const _bstr_t kind = ElementKindName(element);
  if (FindTypeMapEntry(static_cast<const OLECHAR*>(kind)) != nullptr) return true;
  TraceError(FRWException(kMsgUnsupportedKind, kind));
  return false;
}

bool ResolveElementInto(IUnknown* element, FRWArtifactAdapterCollection* result) {
  if (element == nullptr) return false;
  if (!IsServedElement(element)) return true;
  FRWInternalObjectReference reference;
  AddResolved(Instance().TypeForElement(element, reference), reference, result);
  return true;
}

void AddElementToCollection(IUnknown* element, FRWArtifactAdapterCollection* result) {
  ResolveElementInto(element, result);
}

bool ResolveElementOfClassInto(IUnknown* element, bool (*keep)(FRWInternalObject*),
                               FRWArtifactAdapterCollection* result) {
  if (element == nullptr) return false;
  const IUnknownPtr uml = AsUmlElement(element);
  if (!uml) _com_issue_error(E_POINTER);
  if (!IsServedElement(uml)) return true;
  FRWInternalObjectReference reference;
  FRWInternalObject* object = Instance().TypeForElement(uml, reference);
  if (object != nullptr && keep(object)) AddResolved(object, reference, result);
  return true;
}

bool MakeElementsDataSource(IUnknown* collection, FRWArtifactAdapterCollection* result) {
  result->SetDataSource(new JYLDataSource(collection, false));
  return true;
}

bool MakeReferencesDataSource(IUnknown* collection, FRWArtifactAdapterCollection* result) {
  result->SetDataSource(new JYLDataSource(collection, true));
  return true;
}

long CollectionCount(IUnknown* collection) {
  // No collection is the server's answer for an element without that list.
  if (collection == nullptr) return 0;
  return InvokeForValue<long>(collection, IID_ElementCollection, slot::kCollectionCount);
}

IUnknownPtr CollectionItem(IUnknown* collection, long index) {
  return InvokeForObject(collection, IID_ElementCollection, slot::kCollectionItem, index);
}

void WalkElements(IUnknown* collection, const IID* filter, FRWArtifactAdapterCollection* result) {
  const long count = CollectionCount(collection);
  for (long i = 1; i <= count; ++i) {
    IUnknownPtr item = CollectionItem(collection, i);
    if (filter != nullptr) item = QueryOptional(item, *filter);
    if (item) ResolveElementInto(AsUmlElement(item), result);
  }
}

// A view that shows nothing (one without a model reference among them) is
// passed over rather than failing the whole list: a free shape is part of a
// drawn diagram, and one such view must not cost the diagram every element
// its other views show. References are resolved as every reference is, so
// an element of a unit not loaded yet is loaded and listed.
void WalkViewedElements(IUnknown* views, const IID& want, const IID* without, FRWArtifactAdapterCollection* result) {
  const long count = CollectionCount(views);
  for (long i = 1; i <= count; ++i) {
    const IUnknownPtr view = QueryOptional(CollectionItem(views, i), IID_View);
    if (!view) continue;
    const IUnknownPtr element = ResolveReference(InvokeForObject(view, IID_View, kViewModelReference));
    if (!QueryOptional(element, want)) continue;
    if (without != nullptr && QueryOptional(element, *without)) continue;
    ResolveElementInto(AsUmlElement(element), result);
  }
}

IUnknownPtr SearchAbout(IUnknown* holder, IUnknown* subject, CriteriaRestriction restrict) {
  constexpr long kSearchWhat = 5;
  constexpr long kSearchAnyKind = -1;
  const IUnknownPtr search = QueryOptional(holder, IID_ModelLookup);
  if (!search) _com_issue_error(E_POINTER);
  const IUnknownPtr criteria = QueryOptional(
      InvokeForObject(search, IID_ModelLookup, slot::kLookupNewCriteria, kSearchWhat, kSearchAnyKind),
      IID_SearchCriteria);
  if (!criteria) _com_issue_error(E_POINTER);
  restrict(criteria);
  const IUnknownPtr about = QueryOptional(subject, IID_ModelObject);
  return InvokeForObject(search, IID_ModelLookup, slot::kLookupSearch, about.GetInterfacePtr(),
                         criteria.GetInterfacePtr());
}

}  // namespace zeltpask
