// An artifact: the core's face of one object of an adapter. It answers its
// clients by calling its artifact adapter with the ids the adapter
// registered; what the adapter reports wrong goes back unchanged.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/kdvicore/comobject.h"
#include "platform/kdvicore/domain.h"

namespace vorm::kdvi {

class ArtifactObject : public Object<Dispatchless<IArtifactText>, ReportsErrors> {
 public:
  static constexpr IID kOwn = VORM_GUID("{AA5526F4-DDE2-4BB1-9B7D-AEE45FEDF4CA}");

  ArtifactObject(std::shared_ptr<Domain> domain, IArtifactAdapterPtr adapter, IUnknownPtr identity, short typeId);
  ~ArtifactObject() override;

  Domain& domain() { return *domain_; }
  IArtifactAdapter* adapter() { return adapter_; }
  IUnknown* identity() { return identity_; }
  short typeId() const { return typeId_; }
  // Learns the container and the locator segment, unless known already.
  void adopt(IArtifact* container, const Located* located);
  std::optional<Located> located();
  bool isLocated();
  // Its locator text of a kind as kept (Domain::locatorTextOf), or none;
  // one text is kept, the one last written.
  std::shared_ptr<const WrittenLocator> written(long kind);
  void keepWritten(std::shared_ptr<const WrittenLocator> written);
  // The artifact containing this one, or none.
  IArtifactPtr container();
  // The text of a property's value, or none when the type chain has none.
  std::optional<std::string> propertyText(const std::string& name);
  // The key under which the domain finds it for locator sinks; empty until
  // the domain remembers it. Only a located artifact is remembered, so the
  // key is kept with its locator segment. The domain's lock guards both.
  const std::string& segmentKey() const;
  void setSegmentKey(std::string key);
  // The change state last acknowledged, and its acknowledgement.
  long acknowledged() const;
  void acknowledge(long state);

  HRESULT get_Domain(IDomain** domain) override;
  HRESULT get_Container(IArtifact** container) override;
  HRESULT get_Type(IArtifactType** type) override;
  HRESULT get_ArtifactTypes(IArtifactTypeCollection** types) override;
  HRESULT raw_GetLocator(long kind, IArtifactLocator** locator) override;
  HRESULT raw_GetLocatorText(long kind, BSTR* text) override;
  HRESULT get_ChangeState(IArtifactChange** change) override;
  HRESULT get_State(IArtifactState** state) override;
  HRESULT get_Id(BSTR* id) override;
  HRESULT raw_GetPropertyValue(IProperty* property, VARIANT* value) override;
  HRESULT raw_GetRelatedArtifacts(IRelationship* relationship, IArtifactFilter* filter, long value,
                                  IArtifactCollection** artifacts) override;
  HRESULT raw_RenderPicture(IPictureFormat* format, BSTR parameters, BSTR* result) override;

  // IArtifactText.
  HRESULT LocatorTextUtf8(long kind, std::string* text) override;
  HRESULT PropertyValueUtf8(IProperty* property, VARIANT* value, std::string* text, BOOL* isText) override;

 protected:
  // IArtifact itself, whose calls IArtifactText extends, and the own object.
  HRESULT QueryOther(REFIID riid, void** out) override;

 private:
  void checkMember(short declaringType, const char* what);
  // The property's value into `value`; true when, `text` given, the adapter
  // handed it over as UTF-8 text into `text` instead (`value` left empty).
  bool readProperty(IProperty* property, VARIANT* value, std::string* text);
  // The lock of the few members that change after the artifact is made.
  // Artifacts share a small set of locks, each held only around a member's
  // read or write, so that a report's thousands of artifacts do not each
  // carry a mutex of their own.
  std::mutex& lock() const;

  // How it was located, with the key the domain remembers it by.
  struct LocatedEntry {
    Located located;
    std::string segmentKey;
  };
  // What few artifacts need: how one found by a locator text was located,
  // a container's locator text kept, the types once asked for, the change
  // state acknowledged. A report's records, reached through relationships,
  // have none of these and take no room for them.
  struct Rare {
    std::unique_ptr<LocatedEntry> located;
    std::shared_ptr<const WrittenLocator> written;
    std::unique_ptr<const std::vector<short>> types;
    long acknowledged = 0;
  };
  // Made when first needed; called locked.
  Rare& rare();

  short typeId_;  // first: it fits beside the reference count
  std::shared_ptr<Domain> domain_;
  IArtifactAdapterPtr adapter_;
  IUnknownPtr identity_;
  IArtifactPtr container_;
  std::unique_ptr<Rare> rare_;
};

}  // namespace vorm::kdvi
