// Turning what the model server hands out (elements, references, element
// and reference collections) into the adapter's internal objects.
//
// An element whose kind the adapter serves no type for is skipped the same
// way everywhere: a collection's count leaves it out, a walk passes over
// it and a single relationship answers nothing; each skip writes message
// 291 to the core's log. Only a direct request for such an element (a
// locator) fails with 291. One element we cannot show must not make the
// element that points to it unreadable: a report over a model with kinds
// the adapter does not serve still comes out, the log naming the kind.
#pragma once

#include "adapters/framework/collection.h"
#include "platform/com/comdef.h"

namespace zeltpask {

// The element a reference designates, or null (states 0 and 5, or none
// given); loads the referenced model once when it is not loaded. A COM
// error keeps its HRESULT and description in the FRWException it becomes.
IUnknownPtr ResolveReference(IUnknown* reference);

// The object's IUMLElement, or null when it has none.
IUnknownPtr AsUmlElement(IUnknown* object);

// Sets the restrictions of new search criteria.
using CriteriaRestriction = void (*)(IUnknown* criteria);

// What a search of `holder` (a model or an activity graph that offers the
// element search) finds about `subject`, with new criteria (any element of
// any kind) restricted by `restrict`. E_POINTER when the holder offers no
// search or gives no criteria.
IUnknownPtr SearchAbout(IUnknown* holder, IUnknown* subject, CriteriaRestriction restrict);

// Whether the adapter serves the element's kind (false for null, for an
// element without kind, and for kinds of no type, after tracing 291).
bool IsServedElement(IUnknown* element);

// Adds the internal object of a served element to `result`: the existing
// object as it is, a new one under its type. False for a null element;
// true otherwise, also when the element was skipped.
bool ResolveElementInto(IUnknown* element, FRWArtifactAdapterCollection* result);
void AddElementToCollection(IUnknown* element, FRWArtifactAdapterCollection* result);
// The same for a relationship that promises objects of one class: an
// element, held through any of its interfaces, whose object `keep` refuses
// (of another class) is dropped without failure; one without IUMLElement
// fails with E_POINTER. False for a null element.
bool ResolveElementOfClassInto(IUnknown* element, bool (*keep)(FRWInternalObject*),
                               FRWArtifactAdapterCollection* result);

// Installs a lazy data source over an element or reference collection; a
// null collection reads as empty rather than failing the count: the
// server gives no collection exactly when the element has none of that
// list, so a report over it lists nothing instead of an error.
bool MakeElementsDataSource(IUnknown* collection, FRWArtifactAdapterCollection* result);
bool MakeReferencesDataSource(IUnknown* collection, FRWArtifactAdapterCollection* result);

// Element collections: the count (0 for null) and the item at a 1-based index.
long CollectionCount(IUnknown* collection);
IUnknownPtr CollectionItem(IUnknown* collection, long index);

// Walks a collection in order and adds the served items that answer
// `filter` (every item when null). Items without the filter interface or
// IUMLElement are passed over.
void WalkElements(IUnknown* collection, const IID* filter, FRWArtifactAdapterCollection* result);

// Walks a collection of views in order and adds the element each view shows
// (its model reference) when it answers `want` and not `without` (when
// given). Items that are no views, and views that show nothing (no model
// reference, or one that designates nothing), are passed over: a free
// shape is part of a drawn diagram, and one must not cost the list every
// element the other views show. The elements are found by resolving the
// views' references, as every reference is, so that an element of a model
// unit not loaded yet is loaded and listed rather than missed.
void WalkViewedElements(IUnknown* views, const IID& want, const IID* without, FRWArtifactAdapterCollection* result);

}  // namespace zeltpask
