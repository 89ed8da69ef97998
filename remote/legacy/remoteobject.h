// VormRemoteObject: one object of a legacy domain, a class and the key
// (ElementKey) by which the domain library knows it. Every value, relation
// and argument list is a request to the library (domainlibrary.h); the
// operations that concern a whole legacy domain (refresh, clean, the
// selected objects, the dynamic schema) live here too.
//
// Failures are statuses with the undefined class, value or object as the
// result, and a "*** VormRemoteObject::" log line; nothing is thrown.
#pragma once

#include "base/kq/collection.h"
#include "base/status.h"
#include "base/vormstring.h"
#include "domains/class.h"
#include "domains/object.h"
#include "domains/value.h"

class VormGraphic;
class VormRelation;

namespace vorm::legacy {

class VormRemoteObject : public VormAbstractObject {
 public:
  VormRemoteObject() = default;
  // An object the library named already; no request is sent. A class of a
  // domain that is not external gives kStatusCommandFailed and the
  // undefined class.
  VormRemoteObject(VormStatus& status, const VormClass& cls, const VormString& key);
  // Asks the library to open (ConnectorMode), construct (ConstructorMode)
  // or construct the second way (SecondConstructorMode) an object.
  VormRemoteObject(VormStatus& status, const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments,
                   int mode);
  VormRemoteObject(const VormRemoteObject& other) = default;
  VormRemoteObject& operator=(const VormRemoteObject& other) = default;
  ~VormRemoteObject() override;

  VormClass getClass(VormStatus& status) override;
  VormAbstractObject* clone() const override;
  VormAbstractObject* castTo(const VormClass& cls) override;
  void display(VormStatus& status) override;
  VormString getObjectId() override { return key_; }
  void makeConstructorArguments(VormStatus& status, KQ_TCollection<VormAttributeValue>& list) override;
  void convertFileNameArguments(KQ_TCollection<VormAttributeValue>& list, bool relative) override;

  const VormString& key() const { return key_; }

  // The object as a remote object of `cls`'s domain, or null with
  // kStatusNotOfClass.
  static VormRemoteObject* makeRemote(VormStatus& status, const VormClass& cls, VormAbstractObject& object);
  // The class the library says the object of that key has, in `cls`'s domain.
  static VormClass getDerivedClass(const VormString& key, const VormClass& cls, VormStatus& status);

  VormAttributeValue getAttributeValue(VormStatus& status, const VormAttribute& attribute);
  VormAttributeValue getGraphicAttributeValue(VormStatus& status, const VormAttribute& attribute,
                                              const VormGraphic& graphic);
  VormObject getUnaryRelatedObject(VormStatus& status, const VormRelation& relation);
  void getNaryRelatedObjects(VormStatus& status, VormObjectSet& result, const VormRelation& relation);

  // Whole-domain requests. Refresh and clean report nothing but a log line.
  static void refreshDomain(const VormString& domain);
  static void cleanDomain(const VormString& domain);
  static void getSelected(VormStatus& status, const VormString& domain, VormObjectSet& result, VormString& reply);
  // Asks the library for the class's schema for these arguments and reads
  // it in place of the class's domain. The status is not reset first.
  static void getSchema(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments,
                        VormStatus& status);

 private:
  void becomeUndefined();

  VormClass class_;
  VormString key_;
};

// The web-page generator asks for formatted text ("FormattedText"
// attributes) as the name of an HTML file; the add-in, by default, as text
// it pastes.
void SetFormattedTextAsHtml(bool asHtml);

// Forgets the process-wide reader of "#GetSchema#" files, for tests.
void ResetDynamicSchemaReader();

}  // namespace vorm::legacy
