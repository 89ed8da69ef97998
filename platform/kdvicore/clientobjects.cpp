/*
 * Answers client calls on domains, types, relationships, filters and sort orders from the shared
 * Domain and its model. Type members are gathered through MemberList, and most results leave
 * through Give or GiveText, which check the out pointer and hand over ownership. Failures are
 * thrown as CoreError inside the lambdas passed to Guard. Filter objects edit nodes of one shared
 * tree, while a sort order passes its parsed keys to the relationship that created it, where they
 * wait until takeSortKeys collects them.
 */
#include "platform/kdvicore/clientobjects.h"

#include <algorithm>

namespace vorm::kdvi {
namespace {

template <class P>
HRESULT GiveText(const std::string& text, P* out) {
  if (out == nullptr) return E_POINTER;
  *out = Widen(text);
  return S_OK;
}

// Detach hands the object's reference to the caller without an extra AddRef. When out is null, the
// by-value smart pointer still releases the object on return.
template <class T>
HRESULT Give(_com_ptr_t<T> object, T** out) {
  if (out == nullptr) return E_POINTER;
  *out = object.Detach();
  return S_OK;
}

// The name a member shows its clients: a picture format goes by its type
// word ("WMF", "ASIS"), by which clients choose it.
template <class Def>
const std::string& ShownName(const Def& def) {
  return def.name;
}
// As a non-template, this overload wins for FormatDef. It has to stand before MemberList, or the
// unqualified call there could settle on the template instead.
const std::string& ShownName(const FormatDef& def) { return def.word; }

// The members of a type and its base types, the root type's first; one
// collection per type and kind while the domain is open.
template <class C, class T, class Def, class Member>
_com_ptr_t<C> MemberList(Domain& domain, short typeId, const std::vector<Def> TypeDef::*members, Member member,
                         long kind) {
  IUnknownPtr list = domain.memberList(typeId, kind, [&] {
    std::vector<_com_ptr_t<T>> items;
    std::vector<std::string> names;
    std::vector<const TypeDef*> chain = domain.model().chain(typeId);
    // The chain runs from the type up to its root, so it is walked backwards: for ids 7, 3, 1 the
    // members of 1 come first, then those of 3, then those of 7.
    for (auto type = chain.rbegin(); type != chain.rend(); ++type) {
      for (const Def& def : (*type)->*members) {
        // The id passed is that of the declaring type in the chain, not typeId, so an inherited
        // member refers to the type that declared it.
        items.push_back((domain.*member)((*type)->id, def.id));
        names.push_back(ShownName(def));
      }
    }
    return IUnknownPtr(Make<C, ListObject<C, T>>(std::move(items), std::move(names)));
  });
  return _com_ptr_t<C>(list);
}

// Part of the key under which the domain keeps a list. The values must differ, because lists of
// one type are told apart by nothing else.
enum MemberListKind : long { PropertyList = 1, RelationshipList = 2, FormatList = 3 };

}  // namespace

// --- DomainObject ---

HRESULT DomainObject::get_Name(BSTR* name) { return GiveText(domain_->name(), name); }

HRESULT DomainObject::get_Description(BSTR* text) { return GiveText(domain_->registration().key, text); }

HRESULT DomainObject::get_ArtifactTypes(IArtifactTypeCollection** types) {
  return Guard(IDomain::iid, [&] {
    // Loading comes before domainTypes() is read; the name and description are answered without
    // it.
    domain_->load();
    return Give(MakeTypeList(*domain_, domain_->domainTypes()), types);
  });
}

IArtifactTypeCollectionPtr MakeTypeList(Domain& domain, const std::vector<short>& ids) {
  std::vector<IArtifactTypePtr> items;
  std::vector<std::string> names;
  {
    // Held over the whole loop so that objects and names come from the same state of the domain.
    // The mutex is recursive, so a nested lock on this thread does not block.
    std::lock_guard<std::recursive_mutex> lock(domain.mutex());
    for (short id : ids) {
      items.push_back(domain.typeObject(id));
      // The result of find is used unchecked, so every id must be known to the model. Names and
      // items stay parallel, since ListObject uses a name's position as the item's index.
      names.push_back(domain.model().find(id)->name);
    }
  }
  return Make<IArtifactTypeCollection, ListObject<IArtifactTypeCollection, IArtifactType>>(std::move(items),
                                                                                           std::move(names));
}

// --- TypeObject ---

HRESULT TypeObject::raw_GetLocatorTemplate(long kind, IArtifactLocator** locator) {
  return Guard(IArtifactType::iid, [&] {
    if (locator == nullptr) return E_POINTER;
    *locator = nullptr;
    // No template for this kind is not an error: the caller gets S_OK and a null locator.
    // Otherwise the locator spans the full chain, so three segments give a count of 3.
    std::shared_ptr<LocatorChain> chain = domain_->templateFor(id_, kind);
    if (chain) *locator = Make<IArtifactLocator, LocatorObject>(chain, chain->segments.size()).Detach();
    return S_OK;
  });
}

HRESULT TypeObject::get_Properties(IPropertyCollection** properties) {
  return Guard(IArtifactType::iid, [&] {
    return Give(
        MemberList<IPropertyCollection, IProperty>(*domain_, id_, &TypeDef::properties, &Domain::propertyObject, PropertyList),
        properties);
  });
}

HRESULT TypeObject::get_Relationships(long, IRelationshipCollection** relationships) {
  return Guard(IArtifactType::iid, [&] {
    return Give(MemberList<IRelationshipCollection, IRelationship>(*domain_, id_, &TypeDef::relationships,
                                                                   &Domain::relationshipObject, RelationshipList),
                relationships);
  });
}

HRESULT TypeObject::get_PictureFormats(IPictureFormatCollection** formats) {
  return Guard(IArtifactType::iid, [&] {
    return Give(
        MemberList<IPictureFormatCollection, IPictureFormat>(*domain_, id_, &TypeDef::formats, &Domain::formatObject, FormatList),
        formats);
  });
}

HRESULT TypeObject::get_BaseType(IArtifactType** base) {
  return Guard(IArtifactType::iid, [&] {
    if (base == nullptr) return E_POINTER;
    *base = nullptr;
    short baseId = domain_->type(id_).baseId;
    // Base id 0 marks a type without a base, answered with S_OK and null.
    if (baseId != 0) *base = domain_->typeObject(baseId).Detach();
    return S_OK;
  });
}

HRESULT TypeObject::get_Name(BSTR* name) {
  return Guard(IArtifactType::iid, [&] { return GiveText(domain_->model().find(id_)->name, name); });
}

// --- Members ---

std::vector<SortKey> RelationshipObject::takeSortKeys() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The keys are moved out while the lock is held, so a second call with no setSortKeys in between
  // returns an empty list.
  return std::exchange(sortKeys_, {});
}

void RelationshipObject::setSortKeys(std::vector<SortKey> keys) {
  std::lock_guard<std::mutex> lock(mutex_);
  sortKeys_ = std::move(keys);
}

HRESULT RelationshipObject::get_Multiplicity(long* multiplicity) {
  if (multiplicity == nullptr) return E_POINTER;
  *multiplicity = multiplicity_;
  return S_OK;
}

// The target is stored by name and resolved to an id through the domain on each call.
HRESULT RelationshipObject::get_TargetType(IArtifactType** type) {
  return Guard(IRelationship::iid, [&] {
    if (type == nullptr) return E_POINTER;
    *type = nullptr;
    *type = ref_.domain->typeObject(ref_.domain->typeNamed(target_).id).Detach();
    return S_OK;
  });
}

HRESULT RelationshipObject::raw_CreateFilter(IArtifactFilter** filter) {
  return Guard(IRelationship::iid, [&] {
    // A new filter is its own root: both pointers name the same node, and groups added later keep
    // this root.
    auto root = std::make_shared<FilterNode>();
    return Give(Make<IArtifactFilter, FilterObject>(root, root), filter);
  });
}

HRESULT RelationshipObject::raw_CreateSortOrder(IArtifactSortOrder** order) {
  return Guard(IRelationship::iid, [&] {
    // The smart pointer takes a reference, so the sort order keeps its relationship alive.
    return Give(Make<IArtifactSortOrder, SortOrderObject>(IRelationshipPtr(static_cast<IRelationship*>(this))), order);
  });
}

HRESULT RelationshipObject::get_Name(BSTR* name) { return GiveText(ref_.name, name); }

// --- Filters and sort orders ---

HRESULT FilterObject::get_Expression(BSTR* expression) {
  // Writes the tree from the root, even when asked of a group.
  return Guard(IArtifactFilter::iid, [&] { return GiveText(WriteFilter(*root_), expression); });
}

HRESULT FilterObject::put_Expression(BSTR expression) {
  return Guard(IArtifactFilter::iid, [&] {
    try {
      // Parsing finishes before the node is assigned, so a syntax error leaves the present content
      // untouched. The assignment replaces this object's own node, not the whole tree.
      std::shared_ptr<FilterNode> parsed = ParseFilter(Narrow(expression));
      *node_ = *parsed;
    } catch (const LocatorSyntaxError& error) {
      throw CoreError(E_INVALIDARG, error.what());
    }
    return S_OK;
  });
}

HRESULT FilterObject::raw_AddGroup(long orGroup, IArtifactFilter** group) {
  return Guard(IArtifactFilter::iid, [&] {
    auto node = std::make_shared<FilterNode>();
    // Exactly 1 makes an or-group; 0 and 2 alike leave the flag false.
    node->orGroup = orGroup == 1;
    node_->children.push_back(node);
    return Give(Make<IArtifactFilter, FilterObject>(root_, node), group);
  });
}

HRESULT FilterObject::raw_AddCondition(BSTR attribute, long op, VARIANT value, IUnknown** result) {
  return Guard(IArtifactFilter::iid, [&] {
    if (result != nullptr) *result = nullptr;
    // The operator is checked before the tree is touched, so an unknown code adds no condition.
    std::optional<FilterOp> filterOp = FilterOpFromCode(op);
    if (!filterOp) throw CoreError(E_INVALIDARG, "Unknown filter operator " + std::to_string(op));
    node_->children.push_back(MakeCondition(Narrow(attribute), *filterOp, ValueText(value)));
    return S_OK;
  });
}

HRESULT FilterObject::raw_AddFilter(IArtifactFilter* group) {
  return Guard(IArtifactFilter::iid, [&] {
    FilterObject* own = OwnObject<FilterObject>(group);
    // Roots are compared by identity, not content: a group of another filter is refused even if
    // both read the same.
    if (own == nullptr || own->root_ != root_)
      throw CoreError(E_INVALIDARG, "The group does not belong to this filter");
    own->node_->active = false;
    return S_OK;
  });
}

HRESULT SortOrderObject::get_SortKeys(BSTR* keys) { return GiveText(text_, keys); }

HRESULT SortOrderObject::raw_SetSortKeys(BSTR keys) {
  return Guard(IArtifactSortOrder::iid, [&] {
    std::string text = Narrow(keys);
    std::vector<SortKey> parsed;
    try {
      parsed = ParseSortKeys(text);
    } catch (const LocatorSyntaxError& error) {
      throw CoreError(E_INVALIDARG, error.what());
    }
    // Keys reach the relationship only after the whole text has parsed, and they replace those
    // still waiting there.
    if (RelationshipObject* relationship = OwnObject<RelationshipObject>(relationship_))
      relationship->setSortKeys(std::move(parsed));
    // Stored last and as given, so get_SortKeys returns the latest accepted text, not one rebuilt
    // from the keys.
    text_ = text;
    return S_OK;
  });
}

}  // namespace vorm::kdvi
