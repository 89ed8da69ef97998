// Domain objects: the object interface every kind of domain object
// implements, the owning value handle `VormObject`, object sets, the
// evaluator objects and factories that some relations and classes carry,
// the object image (domain ":" class ":" identifier or arguments) and the
// remembered path of the document being processed.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/kq/collection.h"
#include "base/status.h"
#include "base/vormstring.h"
#include "domains/class.h"
#include "domains/value.h"

class VormDomainHandle;
class VormObject;
class VormObjectSet;
class VormRelation;
struct IArtifact;
struct IBridgeArtifact;

// Construction modes passed with constructor arguments: 2 when an image's
// first argument list matched, 3 when its second did.
class VormAbstractObject {
 public:
  VormAbstractObject() = default;
  VormAbstractObject(const VormAbstractObject& other);
  VormAbstractObject& operator=(const VormAbstractObject& other);
  virtual ~VormAbstractObject();

  virtual VormClass getClass(VormStatus& status) = 0;
  virtual VormAbstractObject* clone() const = 0;
  // This object when it may stand for an object of `cls`, else null.
  virtual VormAbstractObject* castTo(const VormClass& cls) = 0;
  virtual void display(VormStatus& status) = 0;
  // The constructor arguments' items without escaping, joined by ",".
  virtual VormString getDisplayText(VormStatus& status);
  virtual VormString getObjectId();
  virtual IArtifact* getKdviArtifact();
  virtual IBridgeArtifact* getBridgeObject();
  virtual void makeConstructorArguments(VormStatus& status, KQ_TCollection<VormAttributeValue>& list) = 0;
  virtual void convertFileNameArguments(KQ_TCollection<VormAttributeValue>& list, bool relative);

  // The arguments, made once and then copied from the cache.
  void getConstructorArguments(VormStatus& status, KQ_TCollection<VormAttributeValue>& list);
  void setStatus(const VormStatus& status);
  const VormStatus& getStatus() const;
  // A handle of a clone; the undefined object when this one's making failed.
  void makeObject(VormObject& result) const;

 private:
  // The status of its making, none while it is the plain success status,
  // and the arguments once made. Nearly every object has neither (a report
  // holds thousands of them): they take one pointer until one is there.
  struct Rare {
    std::unique_ptr<VormStatus> status;
    std::unique_ptr<KQ_TUnboundedCollection<VormAttributeValue>> cache;
  };
  Rare& rare();
  // Drops what is held when neither is left.
  void dropRareIfEmpty();

  std::unique_ptr<Rare> rare_;
};

class VormObject {
 public:
  enum Mode { ConnectorMode = 1, ConstructorMode = 2, SecondConstructorMode = 3 };

  VormObject() = default;
  VormObject(const VormObject& other);
  // A move hands the object over; the source is left undefined.
  VormObject(VormObject&& other) noexcept = default;
  explicit VormObject(const VormAbstractObject& object);
  // Takes the object made for it; null gives the undefined object.
  explicit VormObject(std::unique_ptr<VormAbstractObject> object) : object_(std::move(object)) {}
  // Makes an object of the class from its constructor arguments.
  VormObject(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments, VormStatus& status, int mode);
  // Reads an object image.
  VormObject(const VormString& image, VormStatus& status);
  VormObject& operator=(const VormObject& other);
  VormObject& operator=(VormObject&& other) noexcept = default;
  ~VormObject();

  static const VormObject& undefinedObject();
  bool isUndefined() const { return object_ == nullptr; }
  // The object held, or null.
  VormAbstractObject* get() const { return object_.get(); }

  // Same class and equal constructor arguments; two undefined objects are equal.
  bool operator==(const VormObject& other) const;
  bool operator!=(const VormObject& other) const { return !(*this == other); }

  VormClass getClass(VormStatus& status) const;
  void getConstructorArguments(VormStatus& status, KQ_TCollection<VormAttributeValue>& list) const;
  VormAttributeValue getAttributeValue(const VormAttribute& attribute, VormStatus& status) const;
  // The value of getAttributeValue without its attribute: a plain
  // attribute's is read through the domain's getValue.
  VormValue getValue(const VormAttribute& attribute, VormStatus& status) const;
  VormAttributeValue getGraphicAttributeValue(const VormAttribute& attribute, const VormGraphic& graphic,
                                              VormStatus& status) const;
  VormObject getUnaryRelatedObject(const VormRelation& relation, VormStatus& status) const;
  VormObjectSet& getNaryRelatedObjects(VormObjectSet& result, const VormRelation& relation, VormStatus& status,
                                       const VormString& text1, const VormString& text2) const;
  VormString writeImage(VormStatus& status) const;
  VormString getDisplayText(VormStatus& status) const;
  void display(VormStatus& status) const;
  VormString getObjectId() const;
  IArtifact* getKdviArtifact() const;
  IBridgeArtifact* getBridgeObject() const;

  VormAttributeValue evaluateScriptAttribute(const VormAttribute& attribute, VormStatus& status) const;
  VormAttributeValue evaluateKeywordAttribute(const VormValue& source, const VormAttribute& attribute) const;

 private:
  // The object a member of `target`'s class is asked of: this one, or one
  // made into `made` when the member belongs to another kind of domain
  // (staticGetLocalObject); null with the status when none can be made.
  VormAbstractObject* localObject(const VormClass& target, VormObject& made, VormStatus& status) const;

  std::unique_ptr<VormAbstractObject> object_;
};

class VormObjectSet : public KQ_TUnboundedCollection<VormObject> {
 public:
  VormObjectSet() = default;
  VormObjectSet(const VormObjectSet& other) = default;
  // A set handed on (a result returned, a selection taken over) moves its
  // objects instead of copying each and dropping the originals.
  VormObjectSet(VormObjectSet&& other) noexcept = default;
  using KQ_TUnboundedCollection<VormObject>::operator=;
  VormObjectSet& operator=(const VormObjectSet& other);
  VormObjectSet& operator=(VormObjectSet&& other) noexcept;
  // Empties this set and copies the other's objects in order.
  virtual VormObjectSet& assign(const VormObjectSet& other);
  // Removes the first object equal to the given one.
  void removeObject(const VormObject& object);
};

// An object that evaluates a relation in place of the domain.
class VormRelationEvaluator {
 public:
  VormRelationEvaluator() = default;
  VormRelationEvaluator(const VormAttribute& attribute, const VormString& text);
  VormRelationEvaluator(const VormRelationEvaluator&) = default;
  VormRelationEvaluator& operator=(const VormRelationEvaluator&) = default;
  virtual ~VormRelationEvaluator();

  virtual void getUnaryRelatedObject(VormStatus& status, const VormRelation& relation, const VormObject& source,
                                     VormObject& result) const;
  virtual void getNaryRelatedObjects(VormStatus& status, const VormRelation& relation, const VormObject& source,
                                     VormObjectSet& result) const;
  virtual VormRelationEvaluator* clone() const;

  const VormAttribute& getAttribute() const { return attribute_; }
  const VormString& getText() const { return text_; }

 private:
  VormAttribute attribute_;
  VormString text_;
};

// The object factory a class definition may hold.
class ClassConstructor {
 public:
  virtual ~ClassConstructor();
  virtual ClassConstructor* clone() const = 0;
  virtual VormObject construct(VormStatus& status, const VormClass& cls,
                               const KQ_TCollection<VormAttributeValue>& arguments, int mode) const = 0;
};

void staticGetLocalObject(VormObject& result, const VormClass& target, const VormObject& object, VormStatus& status);
void ParseObjectImage(const VormString& image, VormDomainHandle& domain, VormClass& cls,
                      KQ_TCollection<VormAttributeValue>& arguments, VormString& objectId, VormStatus& status);
VormString WriteRelativeObjectImage(const VormDomainHandle& domain, const VormClass& cls,
                                    const KQ_TCollection<VormAttributeValue>& arguments, const VormString& objectId);
void ConvertFileNameArguments(KQ_TCollection<VormAttributeValue>& list, bool relative);
// The same for every argument of a file-name kind (VormAttribute::isFileNameKind,
// also the argument kinds of outside types), each keeping its attribute.
void ConvertFileNameKindArguments(KQ_TCollection<VormAttributeValue>& list, bool relative);
VormString ConvertFileName(const VormString& text, bool relative);
VormString ArgumentText(const VormAttributeValue& value);
// A hash that equal objects (operator==) share, for tables of objects: of
// the class and each constructor argument's name, type and value, where the
// value is a truth value, a text or a file name (numbers are equal within a
// tolerance, so a number gives its type alone, as a picture does). The
// undefined object's is 0.
unsigned HashObject(const VormObject& object);

// The objects of a set found by their hash: whether the set holds an object
// equal to one is one lookup instead of a walk over the set. The set's
// objects are hashed when the index is first asked (a hash makes an
// object's arguments, which the object keeps, so a set nobody looks in costs
// nothing). The set must outlive the index and stay as it is.
class VormObjectIndex {
 public:
  explicit VormObjectIndex(const VormObjectSet& objects) : objects_(objects) {}
  bool contains(const VormObject& object) const;

 private:
  const VormObjectSet& objects_;
  mutable std::unordered_multimap<unsigned, std::uint32_t> index_;
  mutable bool built_ = false;
};
void SetCurrentDocumentPath(const VormString& path);
VormString GetCurrentDocumentPath();
VormString GetCurrentDocumentFolder();

namespace vorm::domains {

// A name of an argument that carries a secret: every name holding the word
// "password" in any letter case ("Password", "OldPassword", "newpassword").
// Its value is never shown, logged or written; every place that masks one
// asks this, so that none leaves a secret in clear that another masks.
bool IsSecretName(std::string_view name);
// The log-in's own password argument ("Password", any case): where a
// password is put in, never where one is masked (IsSecretName).
bool IsPasswordName(const VormString& name);
// Whether a secret name could stand anywhere in a text (the word in any
// case); false means no part of the text is one, so it needs no masking.
bool MentionsPasswordName(std::string_view text);

}  // namespace vorm::domains
