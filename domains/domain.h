// VormAbstractDomain: the base of every domain (legacy libraries, data
// services, the remote bridge), with the name, kind flags, the class list
// and class map, the first-use schema build and the operations with which a
// schema builder makes classes, relations and attributes.
// VormStandardDomain: a domain whose schema carries its own evaluator
// functions. VormUndefinedDomain: the placeholder "Undefined".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/kq/collection.h"
#include "base/status.h"
#include "base/vormstring.h"
#include "domains/attribute.h"
#include "domains/class.h"
#include "domains/domainhandle.h"
#include "domains/object.h"
#include "domains/relation.h"
#include "domains/value.h"

class VormAbstractDomain {
 public:
  VormAbstractDomain(VormStatus& status, const VormString& name, bool external, bool kdvi, bool daskin);
  VormAbstractDomain(const VormAbstractDomain&) = delete;
  VormAbstractDomain& operator=(const VormAbstractDomain&) = delete;
  // Deletes the classes; handles that outlive the domain answer as undefined.
  virtual ~VormAbstractDomain();

  virtual void makeSchema(VormStatus& status) = 0;
  virtual void refresh();
  virtual void clean();
  virtual VormObjectSet getSelectedObject(VormStatus& status) = 0;
  virtual VormObject makeObjectFromId(const VormClass& cls, const VormString& id, VormStatus& status) = 0;
  virtual VormObject makeObject(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments,
                                VormStatus& status, int mode) = 0;
  virtual VormAttributeValue getGraphicAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                                      const VormGraphic& graphic, VormStatus& status) = 0;
  virtual VormAttributeValue getAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                               VormStatus& status) = 0;
  // getAttributeValue's value alone, for a caller that keeps no attribute
  // with it (a DISPLAY formats the value): a domain may read it without
  // making the attribute's value. By default getAttributeValue's.
  virtual VormValue getValue(const VormAttribute& attribute, VormAbstractObject& object, VormStatus& status);
  virtual VormObject getUnaryRelatedObject(const VormRelation& relation, VormAbstractObject& object,
                                           VormStatus& status) = 0;
  virtual VormObjectSet& getNaryRelatedObjects(VormObjectSet& result, const VormRelation& relation,
                                               VormAbstractObject& object, VormStatus& status, const VormString& text1,
                                               const VormString& text2) = 0;

  const VormString& getName() const { return name_; }
  VormString getAlias() const { return alias_.isEmpty() ? name_ : alias_; }
  VormString getAka() const { return aka_.isEmpty() ? name_ : aka_; }
  // The stored alias and AKA fields themselves (empty when unset).
  const VormString& aliasField() const { return alias_; }
  const VormString& akaField() const { return aka_; }
  void setAlias(const VormString& alias) { alias_ = alias; }
  void setAka(const VormString& aka) { aka_ = aka; }
  VormString getSchemaConnector() const { return schemaConnector_; }
  void setSchemaConnector(const VormString& text) { schemaConnector_ = text; }
  bool isExternal() const { return external_; }
  bool isKdviDomain() const { return kdvi_; }
  bool isDaskinDomain() const { return daskin_; }

  // The link that handles of this domain follow.
  const std::shared_ptr<VormDomainLink>& link() const { return link_; }

  // The class list, built on first use.
  KQ_TUnboundedCollection<VormClass>& getClasses();
  bool isSchemaLoaded() const;
  void loadSchema();
  // The class bound to that text (name, alias or AKA name); otherwise
  // kStatusNotAvailable (kMsgClassNotInDomain) and the undefined class's
  // definition.
  VormClassDefinition* lookupClass(const VormString& name, VormStatus& status);
  void mapClass(const VormClass& cls);
  // Drops every class, so the next use builds the schema again.
  void deleteClasses();

  VormClass addExtensionClass(const VormString& name, const KQ_TCollection<VormAttribute>& arguments,
                              const KQ_TCollection<VormClass>& superclasses, VormObjectFactory factory,
                              const ClassConstructor* constructor);
  // Standard domains: one list as connector and constructor arguments, or
  // separate lists.
  VormClass addClass(const VormString& name, const KQ_TCollection<VormAttribute>& arguments,
                     const KQ_TCollection<VormClass>& superclasses, VormObjectFactory factory);
  VormClass addClassWithConnector(const VormString& name, const KQ_TCollection<VormAttribute>& connectorArguments,
                                  const KQ_TCollection<VormAttribute>& constructorArguments,
                                  const KQ_TCollection<VormClass>& superclasses, VormObjectFactory factory);
  VormClass addRemoteClass(const VormString& name, const KQ_TCollection<VormAttribute>& constructorArguments,
                           const KQ_TCollection<VormAttribute>& constructor2Arguments,
                           const KQ_TCollection<VormAttribute>& connectorArguments, bool objectIds,
                           const KQ_TCollection<VormClass>& superclasses, const VormString& alias,
                           const VormString& aka, IArtifactType* kdviType, IBridgeType* bridgeType);
  VormRelation addUnaryRelation(const VormClass& from, const VormString& name, const VormClass& to,
                                VormUnaryEvaluator evaluator, const VormString& alias = VormString(),
                                const VormString& aka = VormString());
  VormRelation addUnaryRelationWithEvaluator(const VormClass& from, const VormString& name, const VormClass& to,
                                             const VormRelationEvaluator& evaluator);
  VormRelation addNaryRelation(const VormClass& from, const VormString& name, const VormClass& to,
                               VormNaryEvaluator evaluator, const VormString& alias = VormString(),
                               const VormString& aka = VormString());
  VormRelation addNaryRelationWithEvaluator(const VormClass& from, const VormString& name, const VormClass& to,
                                            const VormRelationEvaluator& evaluator);
  VormAttribute addAttribute(const VormString& name, const VormClass& cls, int type, VormAttributeEvaluator evaluator,
                             const VormString& alias = VormString(), const VormString& aka = VormString());
  VormAttribute addGraphicAttribute(const VormString& name, const VormClass& cls, VormGraphicEvaluator evaluator,
                                    const VormString& alias = VormString());
  VormAttribute addKeywordAttribute(const VormString& name, const VormClass& cls, const VormAttribute& base,
                                    const VormString& startKeyword, const VormString& endKeyword);
  VormAttribute addScriptAttribute(const VormString& name, const VormClass& cls, const VormString& scriptName,
                                   const KQ_TCollection<VormAttribute>& arguments);
  void removeAttribute(const VormAttribute& attribute, const VormClass& cls);

 private:
  VormClassDefinition* newDefinition(const VormString& name, VormObjectFactory factory);
  VormClass registerClass(VormClassDefinition* definition, const KQ_TCollection<VormClass>& superclasses);
  void addRelation(const VormRelation& relation, bool unary);
  void addClassAttribute(const VormAttribute& attribute);

  VormString name_;
  bool external_;
  bool kdvi_;
  bool daskin_;
  std::unique_ptr<KQ_TUnboundedCollection<VormClass>> classes_;
  std::vector<std::unique_ptr<VormClassDefinition>> definitions_;
  VormString schemaConnector_;
  VormString aka_;
  VormString alias_;
  std::map<std::string, VormClassDefinition*> classMap_;
  std::shared_ptr<VormDomainLink> link_;
};

class VormStandardDomain : public VormAbstractDomain {
 public:
  VormStandardDomain(VormStatus& status, const VormString& name);

  // kStatusCommandFailed ("VormStandardDomain::getSelectedObject: " and
  // kMsgNotSupported).
  VormObjectSet getSelectedObject(VormStatus& status) override;
  VormObject makeObjectFromId(const VormClass& cls, const VormString& id, VormStatus& status) override;
  // The class's factory function.
  VormObject makeObject(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments, VormStatus& status,
                        int mode) override;
  VormAttributeValue getGraphicAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                              const VormGraphic& graphic, VormStatus& status) override;
  VormAttributeValue getAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                       VormStatus& status) override;
  VormObject getUnaryRelatedObject(const VormRelation& relation, VormAbstractObject& object,
                                   VormStatus& status) override;
  VormObjectSet& getNaryRelatedObjects(VormObjectSet& result, const VormRelation& relation, VormAbstractObject& object,
                                       VormStatus& status, const VormString& text1, const VormString& text2) override;
};

class VormUndefinedDomain : public VormStandardDomain {
 public:
  explicit VormUndefinedDomain(VormStatus& status);
  void makeSchema(VormStatus& status) override;
};

// Writes one class listing file per registered domain into VORM_HOME.
void WriteClassListing();
