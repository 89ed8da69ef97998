// VormKDVIObject: the domain object of a data-service domain, standing for
// one artifact of the data-services core with its class and the (masked)
// locator text by which it was found or can be found again.
//
// Failures of the core become the object's status and the caller's; the
// object-level operations then give the undefined value, the undefined
// object or an empty set, so a generation writes its error marker and goes
// on.
#pragma once

#include <memory>

#include "base/status.h"
#include "base/system/graphic.h"
#include "domains/attribute.h"
#include "domains/class.h"
#include "domains/object.h"
#include "domains/relation.h"
#include "domains/value.h"
#include "platform/kdvicore/client_interfaces.h"

namespace vorm::kdvi {

class VormKDVIObject : public VormAbstractObject {
 public:
  VormKDVIObject() = default;
  // With no artifact given, the artifact is located again from the id text.
  VormKDVIObject(VormStatus& status, const VormClass& cls, const VormString& idText, IArtifact* artifact);
  // The OPEN road: the artifact the arguments locate (mode as VormObject's).
  VormKDVIObject(VormStatus& status, const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments,
                 int mode);
  VormKDVIObject(const VormKDVIObject& other);
  VormKDVIObject& operator=(const VormKDVIObject& other);
  ~VormKDVIObject() override;

  // The object as a data-services object when it may stand for `cls`;
  // otherwise none, with kStatusNotOfClass and a log line.
  static VormKDVIObject* makeRemote(VormStatus& status, const VormClass& cls, VormAbstractObject& object);

  VormClass getClass(VormStatus& status) override;
  VormAbstractObject* clone() const override;
  VormAbstractObject* castTo(const VormClass& cls) override;
  void display(VormStatus& status) override;
  VormString getObjectId() override;
  IArtifact* getKdviArtifact() override;
  void makeConstructorArguments(VormStatus& status, KQ_TCollection<VormAttributeValue>& list) override;
  void convertFileNameArguments(KQ_TCollection<VormAttributeValue>& list, bool relative) override;

  VormAttributeValue getAttributeValue(VormStatus& status, const VormAttribute& attribute);
  // getAttributeValue's value alone.
  VormValue getValue(VormStatus& status, const VormAttribute& attribute);
  VormAttributeValue getGraphicAttributeValue(VormStatus& status, const VormAttribute& attribute,
                                              const VormGraphic& graphic);
  VormObject getUnaryRelatedObject(VormStatus& status, const VormRelation& relation);
  VormObjectSet& getNaryRelatedObjects(VormStatus& status, VormObjectSet& result, const VormRelation& relation,
                                       const VormString& filter, const VormString& sortKeys);

  static void refreshDomain(const VormString& domain);
  static void cleanDomain(const VormString& domain);

  const VormString& idText() const;
  IArtifact* artifact() const { return artifact_.GetInterfacePtr(); }

 private:
  void setIdText(const VormString& text);

  VormClass class_;
  // None for an empty text: the objects of a relationship, a report's
  // thousands, have none (their identity is asked of the artifact).
  std::unique_ptr<const VormString> idText_;
  IArtifactPtr artifact_;
};

}  // namespace vorm::kdvi
