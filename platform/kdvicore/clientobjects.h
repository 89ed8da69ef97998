// The objects the core hands its clients for what adapters registered:
// domains, artifact types, properties, relationships, picture formats,
// locators with their arguments, filters and sort orders, and the
// collections of them. Each holds its domain; members know their declaring
// type and id, which the artifact passes to its adapter.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/kdvicore/comobject.h"
#include "platform/kdvicore/domain.h"
#include "platform/kdvicore/filterexpression.h"

namespace vorm::kdvi {

// A fixed list of items, asked for by index or (where items have names) by
// name: exactly, else ignoring case.
template <class C, class T>
class ListObject : public Object<Dispatchless<C>, ReportsErrors> {
 public:
  ListObject(std::vector<_com_ptr_t<T>> items, std::vector<std::string> names)
      : items_(std::move(items)), names_(std::move(names)) {}

  HRESULT get_Count(long* count) override {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<long>(items_.size());
    return S_OK;
  }
  HRESULT get_Item(VARIANT index, T** item) override {
    return Guard(C::iid, [&] {
      if (item == nullptr) return E_POINTER;
      *item = nullptr;
      std::size_t at = find(index);
      _com_ptr_t<T> found = items_[at];
      *item = found.Detach();
      return S_OK;
    });
  }

 private:
  std::size_t find(const VARIANT& index) const {
    if (std::optional<long> number = IndexOf(index)) {
      if (*number < 0 || static_cast<std::size_t>(*number) >= items_.size())
        throw CoreError(E_INVALIDARG, "Index " + std::to_string(*number) + " is outside the collection of " +
                                          std::to_string(items_.size()) + " items");
      return static_cast<std::size_t>(*number);
    }
    const std::string name = ValueText(index);
    for (std::size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return i;
    for (std::size_t i = 0; i < names_.size(); ++i)
      if (SameName(names_[i], name)) return i;
    throw CoreError(E_INVALIDARG, "The collection has no item named '" + name + "'");
  }

  std::vector<_com_ptr_t<T>> items_;
  std::vector<std::string> names_;
};

class DomainObject : public Object<Dispatchless<IDomain>, ReportsErrors> {
 public:
  explicit DomainObject(std::shared_ptr<Domain> domain) : domain_(std::move(domain)) {}
  HRESULT get_Name(BSTR* name) override;
  HRESULT get_Description(BSTR* text) override;
  HRESULT get_ArtifactTypes(IArtifactTypeCollection** types) override;

 private:
  std::shared_ptr<Domain> domain_;
};

// The domain's types of those ids, in that order, for IDomain and IArtifact.
IArtifactTypeCollectionPtr MakeTypeList(Domain& domain, const std::vector<short>& ids);

class TypeObject : public Object<Dispatchless<IArtifactType>, ReportsErrors> {
 public:
  static constexpr IID kOwn = VORM_GUID("{EEABBF54-7440-4BA9-85BA-778C07B101A3}");
  TypeObject(std::shared_ptr<Domain> domain, short id) : domain_(std::move(domain)), id_(id) {}
  short id() const { return id_; }

  HRESULT raw_GetLocatorTemplate(long kind, IArtifactLocator** locator) override;
  HRESULT get_Properties(IPropertyCollection** properties) override;
  HRESULT get_Relationships(long flags, IRelationshipCollection** relationships) override;
  HRESULT get_BaseType(IArtifactType** base) override;
  HRESULT get_PictureFormats(IPictureFormatCollection** formats) override;
  HRESULT get_Name(BSTR* name) override;

 protected:
  HRESULT QueryOther(REFIID riid, void** out) override { return AnswerOwn(this, riid, out); }

 private:
  std::shared_ptr<Domain> domain_;
  short id_;
};

// What a member object tells the artifact: where it was declared.
struct MemberRef {
  std::shared_ptr<Domain> domain;
  short typeId = 0;
  short id = 0;
  std::string name;
};

inline constexpr IID kOwnProperty = VORM_GUID("{C2729322-CF1F-4F5D-9593-65CF73870227}");
inline constexpr IID kOwnFormat = VORM_GUID("{9ABFF04A-B69E-4A89-9EEB-308F8ABB1D2F}");

// A property or a picture format: where it was declared, and the name its
// clients see (a picture format's is its picture type word).
template <class I, const IID& Own>
class MemberObject : public Object<Dispatchless<I>, ReportsErrors> {
 public:
  static constexpr const IID& kOwn = Own;
  MemberObject(MemberRef ref, std::string shown) : ref_(std::move(ref)), shown_(std::move(shown)) {}
  const MemberRef& ref() const { return ref_; }
  HRESULT get_Name(BSTR* name) override {
    if (name == nullptr) return E_POINTER;
    *name = Widen(shown_);
    return S_OK;
  }

 protected:
  HRESULT QueryOther(REFIID riid, void** out) override { return AnswerOwn(this, riid, out); }

 private:
  MemberRef ref_;
  std::string shown_;
};
using PropertyObject = MemberObject<IProperty, kOwnProperty>;
using FormatObject = MemberObject<IPictureFormat, kOwnFormat>;

class RelationshipObject : public Object<Dispatchless<IRelationship>, ReportsErrors> {
 public:
  static constexpr IID kOwn = VORM_GUID("{5B538F50-16D6-44FE-BD02-60AAD4873F1E}");
  RelationshipObject(MemberRef ref, long multiplicity, std::string target)
      : ref_(std::move(ref)), multiplicity_(multiplicity), target_(std::move(target)) {}
  const MemberRef& ref() const { return ref_; }
  const std::string& target() const { return target_; }
  // The sort keys set since the last request, which they then leave.
  std::vector<SortKey> takeSortKeys();
  void setSortKeys(std::vector<SortKey> keys);

  HRESULT get_Multiplicity(long* multiplicity) override;
  HRESULT get_TargetType(IArtifactType** type) override;
  HRESULT raw_CreateFilter(IArtifactFilter** filter) override;
  HRESULT raw_CreateSortOrder(IArtifactSortOrder** order) override;
  HRESULT get_Name(BSTR* name) override;

 protected:
  HRESULT QueryOther(REFIID riid, void** out) override { return AnswerOwn(this, riid, out); }

 private:
  MemberRef ref_;
  long multiplicity_;
  std::string target_;
  std::mutex mutex_;
  std::vector<SortKey> sortKeys_;
};

// A filter or one of its groups; every group shares the filter's tree.
class FilterObject : public Object<Dispatchless<IArtifactFilter>, ReportsErrors> {
 public:
  static constexpr IID kOwn = VORM_GUID("{747226A9-B6F3-4220-A0D8-EB72C15207E8}");
  FilterObject(std::shared_ptr<FilterNode> root, std::shared_ptr<FilterNode> node)
      : root_(std::move(root)), node_(std::move(node)) {}
  std::shared_ptr<FilterNode> root() const { return root_; }

  HRESULT get_Expression(BSTR* expression) override;
  HRESULT put_Expression(BSTR expression) override;
  HRESULT raw_AddGroup(long orGroup, IArtifactFilter** group) override;
  HRESULT raw_AddCondition(BSTR attribute, long op, VARIANT value, IUnknown** result) override;
  HRESULT raw_AddFilter(IArtifactFilter* group) override;

 protected:
  HRESULT QueryOther(REFIID riid, void** out) override { return AnswerOwn(this, riid, out); }

 private:
  std::shared_ptr<FilterNode> root_;
  std::shared_ptr<FilterNode> node_;
};

class SortOrderObject : public Object<Dispatchless<IArtifactSortOrder>, ReportsErrors> {
 public:
  explicit SortOrderObject(_com_ptr_t<IRelationship> relationship) : relationship_(std::move(relationship)) {}
  HRESULT get_SortKeys(BSTR* keys) override;
  HRESULT raw_SetSortKeys(BSTR keys) override;

 private:
  _com_ptr_t<IRelationship> relationship_;
  std::string text_;
};

// A locator segment: the chain up to `count` segments.
class LocatorObject : public Object<Dispatchless<IArtifactLocator>, ReportsErrors> {
 public:
  LocatorObject(std::shared_ptr<LocatorChain> chain, std::size_t count) : chain_(std::move(chain)), count_(count) {}
  HRESULT get_Source(ILocatorSource** source) override;
  HRESULT get_Next(IArtifactLocator** next) override;
  HRESULT raw_GetText(long kind, BSTR* text) override;
  HRESULT get_Arguments(IArgumentCollection** arguments) override;

 private:
  std::shared_ptr<LocatorChain> chain_;
  std::size_t count_;
};

}  // namespace vorm::kdvi
