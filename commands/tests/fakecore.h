// Small test doubles of the data-services core: filters that log the calls
// they get, and an artifact whose type has named relationships.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/kdvicore/client_interfaces.h"

namespace vorm::testing {

using CallLog = std::shared_ptr<std::vector<std::string>>;

// IUnknown and IDispatch of a test double of interface I.
template <class I>
class Fake : public I {
 public:
  // Gives the same pointer for the three interfaces the double knows. For another id the out
  // pointer is cleared, so the caller is not left with an old value.
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid == IUnknown::iid || riid == IDispatch::iid || riid == I::iid) {
      *object = static_cast<I*>(this);
      // The pointer handed out counts as a reference of its own, which the caller has to release.
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The count is a plain number without interlocked operations, so a double must stay on one
  // thread.
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    // Kept in a local variable because the object, and references_ with it, is gone after the
    // delete. Because of that delete, a double has to be created with new.
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Late-bound calls are refused here and in the two functions above, so the doubles work only
  // through the methods of their interface.
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

 protected:
  // Protected, so that code outside cannot delete through a Fake pointer and goes through
  // Release(). Being virtual, it also destroys the members of the derived double.
  virtual ~Fake() = default;

 private:
  // Starts at one: whoever creates the object owns the first reference. That is why the methods
  // below can store a new double in an out parameter without calling AddRef().
  ULONG references_ = 1;
};

// An operation the tests never call: no result, E_NOTIMPL.
template <class R>
HRESULT NotUsed(R** result) {
  *result = nullptr;
  return E_NOTIMPL;
}

// The true makes _bstr_t copy the text. Without the copy it would take over the caller's BSTR and
// free it at the end of the expression. A null BSTR is a valid empty string and gives an empty
// result.
inline std::string Narrow(BSTR text) {
  return text != nullptr ? std::string(static_cast<const char*>(_bstr_t(text, true))) : "";
}

// A filter (or a group of one) that writes every call into the log, named
// "f" for the top filter and "g1", "g2", ... for the groups made from it.
template <class I, class Self>
class FakeFilterOf : public Fake<I> {
 public:
  // The counter is shared by a filter and the groups made from it, so numbers are unique in the
  // whole tree: if f makes g1 and g1 makes g2, the next group of f is g3.
  FakeFilterOf(CallLog log, std::string name, std::shared_ptr<int> groups)
      : log_(std::move(log)), name_(std::move(name)), groups_(std::move(groups)) {}

  HRESULT raw_AddGroup(long orGroup, I** group) override {
    // Leaves before the counter and the log are touched, so a refused group appears in neither.
    if (failing) return E_FAIL;
    // Raised before use, so the first group is g1. The entry then reads, for example,
    // f.AddGroup(0)=g1, which ties later entries of g1 to its parent.
    std::string name = "g" + std::to_string(++*groups_);
    log_->push_back(name_ + ".AddGroup(" + std::to_string(orGroup) + ")=" + name);
    // Self has to offer a constructor with these three arguments. Passing on the log and the
    // counter puts the calls on the group into the same list, in the order they happen.
    auto* made = new Self(log_, name, groups_);
    made->failing = failing;
    *group = made;
    return S_OK;
  }
  // The value is copied into a _variant_t and turned into text, so the caller's VARIANT stays
  // untouched. A value that cannot become a string makes the conversion throw _com_error. Callers
  // get S_OK together with a null result and must not use it.
  HRESULT raw_AddCondition(BSTR attribute, long op, VARIANT value, IUnknown** result) override {
    log_->push_back(name_ + ".AddCondition(" + Narrow(attribute) + "," + std::to_string(op) + "," +
                    static_cast<const char*>(_bstr_t(_variant_t(value))) + ")");
    *result = nullptr;
    return S_OK;
  }
  HRESULT raw_AddFilter(I* group) override {
    // The cast is unchecked: the group must be a double of the same Self, not another
    // implementation of the interface. Only its name is logged, and no reference to it is kept.
    log_->push_back(name_ + ".AddFilter(" + static_cast<Self*>(group)->name_ + ")");
    return S_OK;
  }

  // Set by a test to make raw_AddGroup() return E_FAIL. Conditions and filters are still accepted.
  bool failing = false;

 protected:
  friend Self;
  CallLog log_;
  std::string name_;
  std::shared_ptr<int> groups_;
};

class FakeArtifactFilter : public FakeFilterOf<IArtifactFilter, FakeArtifactFilter> {
 public:
  FakeArtifactFilter(CallLog log, std::string expression)
      : FakeFilterOf(std::move(log), "f", std::make_shared<int>(0)), expression_(std::move(expression)) {}
  // Used by raw_AddGroup() for the groups. They start with no expression; only the top filter is
  // given one.
  FakeArtifactFilter(CallLog log, std::string name, std::shared_ptr<int> groups)
      : FakeFilterOf(std::move(log), std::move(name), std::move(groups)) {}
  // copy() allocates a new BSTR, which the caller has to free; the stored expression stays with
  // the filter.
  HRESULT get_Expression(BSTR* expression) override {
    *expression = _bstr_t(expression_.c_str()).copy();
    return S_OK;
  }
  HRESULT put_Expression(BSTR expression) override {
    expression_ = Narrow(expression);
    return S_OK;
  }

 private:
  std::string expression_;
};

class FakeConditionFilter : public FakeFilterOf<IConditionFilter, FakeConditionFilter> {
 public:
  explicit FakeConditionFilter(CallLog log) : FakeFilterOf(std::move(log), "f", std::make_shared<int>(0)) {}
  FakeConditionFilter(CallLog log, std::string name, std::shared_ptr<int> groups)
      : FakeFilterOf(std::move(log), std::move(name), std::move(groups)) {}
};

class FakeRelationship : public Fake<IRelationship> {
 public:
  FakeRelationship(CallLog log, std::string name) : log_(std::move(log)), name_(std::move(name)) {}
  HRESULT get_Multiplicity(long* multiplicity) override {
    *multiplicity = 1;
    return S_OK;
  }
  HRESULT get_TargetType(IArtifactType** type) override {
    *type = nullptr;
    return E_NOTIMPL;
  }
  // Logs the name of the relationship and then makes a new top filter on the same log. That filter
  // has its own counter, so group numbers begin again at g1 for each filter created.
  HRESULT raw_CreateFilter(IArtifactFilter** filter) override {
    log_->push_back("CreateFilter(" + name_ + ")");
    *filter = new FakeArtifactFilter(log_, "EXPR");
    return S_OK;
  }
  HRESULT raw_CreateSortOrder(IArtifactSortOrder** order) override {
    *order = nullptr;
    return E_NOTIMPL;
  }
  HRESULT get_Name(BSTR* name) override {
    *name = _bstr_t(name_.c_str()).copy();
    return S_OK;
  }

 private:
  CallLog log_;
  std::string name_;
};

class FakeRelationships : public Fake<IRelationshipCollection> {
 public:
  FakeRelationships(CallLog log, std::vector<std::string> names) : log_(std::move(log)), names_(std::move(names)) {}
  HRESULT get_Count(long* count) override {
    *count = static_cast<long>(names_.size());
    return S_OK;
  }
  HRESULT get_Item(VARIANT index, IRelationship** relationship) override {
    // Accepts any VARIANT that converts to a long. Indexes count from zero, so with two names 0
    // and 1 are valid and 2 gives E_INVALIDARG.
    _variant_t at(index);
    long i = static_cast<long>(at);
    if (i < 0 || i >= static_cast<long>(names_.size())) return E_INVALIDARG;
    *relationship = new FakeRelationship(log_, names_[static_cast<std::size_t>(i)]);
    return S_OK;
  }

 private:
  CallLog log_;
  std::vector<std::string> names_;
};

// Stands between an artifact and its relationships: it hands its list of names to each collection
// it creates, together with the shared log.
class FakeArtifactType : public Fake<IArtifactType> {
 public:
  FakeArtifactType(CallLog log, std::vector<std::string> relationships)
      : log_(std::move(log)), relationships_(std::move(relationships)) {}
  HRESULT raw_GetLocatorTemplate(long, IArtifactLocator** locator) override {
    *locator = nullptr;
    return E_NOTIMPL;
  }
  HRESULT get_Properties(IPropertyCollection** properties) override {
    *properties = nullptr;
    return E_NOTIMPL;
  }
  // The first argument is ignored, so the same relationships come back whatever is asked for.
  HRESULT get_Relationships(long, IRelationshipCollection** relationships) override {
    *relationships = new FakeRelationships(log_, relationships_);
    return S_OK;
  }
  HRESULT get_BaseType(IArtifactType** base) override {
    *base = nullptr;
    // A null base with S_OK ends the chain of types, where E_NOTIMPL would report a failed call.
    return S_OK;
  }
  HRESULT get_PictureFormats(IPictureFormatCollection** formats) override { return NotUsed(formats); }
  HRESULT get_Name(BSTR* name) override {
    *name = _bstr_t("Root").copy();
    return S_OK;
  }

 private:
  CallLog log_;
  std::vector<std::string> relationships_;
};

// The entry point of the doubles. A caller goes from get_Type() to the relationships, picks one by
// index and creates a filter from it, and the one log passed in here records the filter calls at
// the end of that path.
class FakeArtifact : public Fake<IArtifact> {
 public:
  FakeArtifact(CallLog log, std::vector<std::string> relationships)
      : log_(std::move(log)), relationships_(std::move(relationships)) {}
  HRESULT get_Domain(IDomain** domain) override { return NotUsed(domain); }
  HRESULT get_Container(IArtifact** container) override {
    *container = nullptr;
    // Success without a container marks the artifact as the topmost one.
    return S_OK;
  }
  HRESULT get_ArtifactTypes(IArtifactTypeCollection** types) override { return NotUsed(types); }
  HRESULT raw_GetLocator(long, IArtifactLocator** locator) override { return NotUsed(locator); }
  HRESULT get_ChangeState(IArtifactChange** change) override { return NotUsed(change); }
  HRESULT get_State(IArtifactState** state) override { return NotUsed(state); }
  HRESULT raw_GetPropertyValue(IProperty*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT raw_GetRelatedArtifacts(IRelationship*, IArtifactFilter*, long, IArtifactCollection** artifacts) override {
    return NotUsed(artifacts);
  }
  // A BSTR is itself a pointer, so NotUsed() can clear it in the same way as an interface pointer.
  HRESULT raw_RenderPicture(IPictureFormat*, BSTR, BSTR* result) override { return NotUsed(result); }
  HRESULT get_Type(IArtifactType** type) override {
    *type = new FakeArtifactType(log_, relationships_);
    return S_OK;
  }
  HRESULT raw_GetLocatorText(long, BSTR* text) override {
    *text = _bstr_t("Data|Root").copy();
    return S_OK;
  }
  HRESULT get_Id(BSTR* id) override {
    *id = _bstr_t("1").copy();
    return S_OK;
  }

 private:
  CallLog log_;
  std::vector<std::string> relationships_;
};

}  // namespace vorm::testing
