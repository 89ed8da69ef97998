/*
 * Keeps a domain's class schema, answers requests on its objects and writes the schema out as
 * text. The first getClasses call leads through loadSchema to the derived makeSchema, which adds
 * classes, relations and attributes with the add methods. Those methods fill definitions owned by
 * definitions_, while classes_ and classMap_ give access to the same definitions by position and
 * by name. Inherited members are copied down as they are added, so superclasses must be registered
 * before their subclasses. VormStandardDomain then answers a request by calling the function
 * pointer stored in the class, attribute or relation.
 */
#include "domains/domain.h"

#include <fstream>
#include <iostream>
#include <string>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/stringfunctions.h"
#include "domains/classdefinition.h"

// The link is filled in before registerDomain gets the pointer, so a handle made during
// registration already finds the domain. The derived part is not yet constructed at that point, so
// a virtual call on the pointer would not reach the derived override. A domain named exactly
// "Undefined" stays out of the registry.
VormAbstractDomain::VormAbstractDomain(VormStatus& status, const VormString& name, bool external, bool kdvi, bool daskin)
    : name_(name), external_(external), kdvi_(kdvi), daskin_(daskin), link_(std::make_shared<VormDomainLink>()) {
  status = OkStatus();
  link_->domain = this;
  if (!(name == "Undefined")) VormDomainRegistry::instance().registerDomain(this);
}

// The link object can outlive the domain because it is shared. Clearing its pointer first makes
// remaining handles see a dead domain before the definitions are destroyed.
VormAbstractDomain::~VormAbstractDomain() {
  link_->domain = nullptr;
  deleteClasses();
}

// This default writes a log line and leaves the schema as it is. A rebuild comes from
// deleteClasses followed by the next getClasses.
void VormAbstractDomain::refresh() {
  std::cerr << "VormAbstractDomain: In default refresh for domain " << name_.c_str() << std::endl;
}

// As with refresh, the default drops no classes; a domain with something to clean overrides it.
void VormAbstractDomain::clean() {
  std::cerr << "VormAbstractDomain: In default clean for domain " << name_.c_str() << std::endl;
}

// --- Schema access ---

KQ_TUnboundedCollection<VormClass>& VormAbstractDomain::getClasses() {
  // While makeSchema runs, the list may still be empty, so this test sends the add methods back
  // into loadSchema. That call returns at once because classes_ is already set, and the empty list
  // is handed out for filling.
  if (!isSchemaLoaded()) loadSchema();
  return *classes_;
}

// An existing but empty list counts as not loaded. This holds at the start of a build, after a
// failed build and for a schema without classes.
bool VormAbstractDomain::isSchemaLoaded() const { return classes_ && !classes_->IsEmpty(); }

void VormAbstractDomain::loadSchema() {
  // The test is on the pointer and not on isSchemaLoaded, so a build that is under way or has
  // failed is not started a second time.
  if (classes_) return;
  // The list must exist before makeSchema runs. Otherwise the first addClass would reach
  // getClasses, find no list and start the build again without end.
  classes_ = std::make_unique<KQ_TUnboundedCollection<VormClass>>();
  VormStatus status;
  makeSchema(status);
  if (status.isOk()) {
    // The value is compared in upper case, so "true" and "True" work as well. The listing covers
    // the registered domains and not just this one, so it can load further schemas, which come
    // through here in turn. This ends because each domain sets classes_ before it builds.
    VormString dump = EnvironmentVariable("DumpClasses").getValue();
    if (!dump.isEmpty() && ToUpper(dump) == "TRUE") WriteClassListing();
    return;
  }
  // A failed build leaves nothing half made: classes already added go away together with their
  // names and definitions.
  deleteClasses();
  ShowMessage(status.getText().c_str(), 0);
  // getClasses dereferences classes_, so an empty list has to take the place of the dropped one.
  // It also keeps later calls from repeating the build and its message until deleteClasses resets
  // the pointer.
  classes_ = std::make_unique<KQ_TUnboundedCollection<VormClass>>();
}

VormClassDefinition* VormAbstractDomain::lookupClass(const VormString& name, VormStatus& status) {
  // Called for its side effect: classMap_ is filled by the schema build, so a search before it
  // would miss every class that makeSchema adds.
  getClasses();
  auto found = classMap_.find(name.str());
  if (found == classMap_.end()) {
    // The caller must go by status, since the pointer returned here belongs to the undefined class
    // and not to this domain.
    status = VormStatus(kStatusNotAvailable, kMsgClassNotInDomain, name, name_);
    return VormClass::undefinedClass().definition();
  }
  status = OkStatus();
  return found->second;
}

// emplace leaves an existing key alone, so the first class to claim a text keeps it. If class A
// has the alias "X" and a class named "X" is registered later, looking up "X" still gives A.
void VormAbstractDomain::mapClass(const VormClass& cls) {
  VormClassDefinition* definition = cls.definition();
  classMap_.emplace(cls.getName().str(), definition);
  if (cls.hasAlias()) classMap_.emplace(cls.getAlias().str(), definition);
  if (cls.hasAka()) classMap_.emplace(cls.getAka().str(), definition);
}

// The map and the list refer to definitions that definitions_ owns, so they are emptied first and
// the owner last. With classes_ null again, the next getClasses starts a new build.
void VormAbstractDomain::deleteClasses() {
  classMap_.clear();
  classes_.reset();
  definitions_.clear();
}

// --- Schema building ---

VormClassDefinition* VormAbstractDomain::newDefinition(const VormString& name, VormObjectFactory factory) {
  // Reach the list first: a first build run from here must not drop the
  // definition being made.
  getClasses();
  // The vector holds owning pointers and not the definitions themselves, so the raw pointers kept
  // in classMap_ stay valid when the vector grows.
  definitions_.push_back(std::make_unique<VormClassDefinition>(VormDomainHandle(this), name));
  VormClassDefinition* definition = definitions_.back().get();
  definition->factory = factory;
  return definition;
}

// Links a filled-in definition to its superclasses and makes it findable. Members the superclasses
// have by now are copied here; members they get later arrive through allSubclasses in addRelation
// and addClassAttribute.
VormClass VormAbstractDomain::registerClass(VormClassDefinition* d, const KQ_TCollection<VormClass>& superclasses) {
  VormClass c(d);
  for (std::uint32_t i = 0; i < superclasses.Length(); ++i) {
    const VormClass& b = *superclasses.ItemAt(i);
    VormClassDefinition* bd = b.definition();
    // A superclass from another domain gets no entry for the new class, as its definition could
    // outlive this one. The new class still inherits what that superclass has now, but members
    // added there later do not reach it.
    if (b.getDomain() == c.getDomain()) bd->immediateSubclasses.Append(VormRelation(b, c, VormRelation::SubclassIsA));
    for (std::uint32_t k = 0; k < bd->allUnaryRelations.Length(); ++k)
      d->allUnaryRelations.Append(*bd->allUnaryRelations.ItemAt(k));
    for (std::uint32_t k = 0; k < bd->allNaryRelations.Length(); ++k)
      d->allNaryRelations.Append(*bd->allNaryRelations.ItemAt(k));
    for (std::uint32_t k = 0; k < bd->allAttributes.Length(); ++k)
      d->allAttributes.Append(*bd->allAttributes.ItemAt(k));
    d->immediateSuperclasses.Append(VormRelation(c, b, VormRelation::SuperclassIsA));
    // The ancestors of a superclass become ancestors of the new class, with relations rewritten to
    // start at the new class instead of at the superclass.
    for (std::uint32_t k = 0; k < bd->allSuperclasses.Length(); ++k)
      AddUniqueSuperclassRelation(d->allSuperclasses, VormRelation(c, bd->allSuperclasses.ItemAt(k)->getToClass(),
                                                                   VormRelation::SuperclassIsA));
  }
  // Direct superclasses go in after the inherited ancestors. With B from A and C from B,
  // registering C first takes A from B's list and then adds B, which gives A, B.
  for (std::uint32_t i = 0; i < d->immediateSuperclasses.Length(); ++i)
    d->allSuperclasses.Append(*d->immediateSuperclasses.ItemAt(i));
  // This is the reverse direction, and it needs the finished allSuperclasses list. In the example
  // of C from B from A, both A and B now record C, so an attribute added to A later reaches B and
  // C.
  for (std::uint32_t i = 0; i < d->allSuperclasses.Length(); ++i) {
    VormClass ancestor = d->allSuperclasses.ItemAt(i)->getToClass();
    if (ancestor.getDomain() == c.getDomain())
      ancestor.definition()->allSubclasses.Append(VormRelation(ancestor, c, VormRelation::SubclassIsA));
  }
  // newDefinition has already made sure that the list exists, so this call does not start a build
  // that could drop the definition.
  getClasses().Append(c);
  mapClass(c);
  return c;
}

VormClass VormAbstractDomain::addExtensionClass(const VormString& name, const KQ_TCollection<VormAttribute>& arguments,
                                                const KQ_TCollection<VormClass>& superclasses,
                                                VormObjectFactory factory, const ClassConstructor* constructor) {
  VormClassDefinition* d = newDefinition(name, factory);
  d->connectorArguments = arguments;
  d->constructorArguments = arguments;
  d->connectorFlag = arguments.Length() > 0;
  d->constructorFlag = arguments.Length() > 0;
  // The definition owns a clone, so the caller keeps ownership of the constructor object it
  // passed. Null leaves factoryObject unset.
  if (constructor != nullptr) d->factoryObject.reset(constructor->clone());
  return registerClass(d, superclasses);
}

// One argument list serves both roles, so the connector and constructor flags always agree: both
// are set if the list has entries, and both are clear if it is empty.
VormClass VormAbstractDomain::addClass(const VormString& name, const KQ_TCollection<VormAttribute>& arguments,
                                       const KQ_TCollection<VormClass>& superclasses, VormObjectFactory factory) {
  return addClassWithConnector(name, arguments, arguments, superclasses, factory);
}

VormClass VormAbstractDomain::addClassWithConnector(const VormString& name,
                                                    const KQ_TCollection<VormAttribute>& connectorArguments,
                                                    const KQ_TCollection<VormAttribute>& constructorArguments,
                                                    const KQ_TCollection<VormClass>& superclasses,
                                                    VormObjectFactory factory) {
  // Each flag follows its own list here, so a class can have constructor arguments without a
  // connector, or the other way round.
  VormClassDefinition* d = newDefinition(name, factory);
  d->connectorArguments = connectorArguments;
  d->constructorArguments = constructorArguments;
  d->connectorFlag = connectorArguments.Length() > 0;
  d->constructorFlag = constructorArguments.Length() > 0;
  return registerClass(d, superclasses);
}

VormClass VormAbstractDomain::addRemoteClass(const VormString& name,
                                             const KQ_TCollection<VormAttribute>& constructorArguments,
                                             const KQ_TCollection<VormAttribute>& constructor2Arguments,
                                             const KQ_TCollection<VormAttribute>& connectorArguments, bool objectIds,
                                             const KQ_TCollection<VormClass>& superclasses, const VormString& alias,
                                             const VormString& aka, IArtifactType* kdviType, IBridgeType* bridgeType) {
  // There is no factory function, so VormStandardDomain::makeObject would refuse such a class; its
  // domain has to create objects in its own way.
  VormClassDefinition* d = newDefinition(name, nullptr);
  // The alias and AKA name must be in place before registerClass, because mapClass binds them for
  // lookupClass at that moment. A name set later would not be found.
  d->alias = alias;
  d->aka = aka;
  d->constructorArguments = constructorArguments;
  d->constructor2Arguments = constructor2Arguments;
  d->connectorArguments = connectorArguments;
  d->objectIdFlag = objectIds;
  d->connectorFlag = connectorArguments.Length() > 0;
  d->constructorFlag = constructorArguments.Length() > 0;
  d->setKdviType(kdviType);
  d->setBridgeType(bridgeType);
  return registerClass(d, superclasses);
}

// The own list takes what was declared on the class itself, while the all list also holds
// inherited relations. Subclasses registered earlier get the relation here, and later ones copy it
// in registerClass, so schema code may add relations before or after the subclasses. A relation
// from a null class is stored nowhere.
void VormAbstractDomain::addRelation(const VormRelation& relation, bool unary) {
  VormClassDefinition* from = relation.getFromClass().definition();
  if (relation.getFromClass().isNull()) return;
  (unary ? from->ownUnaryRelations : from->ownNaryRelations).Append(relation);
  (unary ? from->allUnaryRelations : from->allNaryRelations).Append(relation);
  for (std::uint32_t i = 0; i < from->allSubclasses.Length(); ++i) {
    VormClassDefinition* sub = from->allSubclasses.ItemAt(i)->getToClass().definition();
    (unary ? sub->allUnaryRelations : sub->allNaryRelations).Append(relation);
  }
}

// Follows the same scheme as addRelation, with the class taken from the attribute. For a null
// class nothing is stored, though the calling add method still returns the attribute.
void VormAbstractDomain::addClassAttribute(const VormAttribute& attribute) {
  VormClass cls = attribute.getClass();
  if (cls.isNull()) return;
  VormClassDefinition* d = cls.definition();
  d->ownAttributes.Append(attribute);
  d->allAttributes.Append(attribute);
  for (std::uint32_t i = 0; i < d->allSubclasses.Length(); ++i)
    d->allSubclasses.ItemAt(i)->getToClass().definition()->allAttributes.Append(attribute);
}

VormRelation VormAbstractDomain::addUnaryRelation(const VormClass& from, const VormString& name, const VormClass& to,
                                                  VormUnaryEvaluator evaluator, const VormString& alias,
                                                  const VormString& aka) {
  VormRelation relation(from, name, to, evaluator);
  // The names are set before addRelation puts the relation into the class lists. An empty text
  // leaves the relation as its constructor made it.
  if (!alias.isEmpty()) relation.setAlias(alias);
  if (!aka.isEmpty()) relation.setAka(aka);
  addRelation(relation, true);
  return relation;
}

VormRelation VormAbstractDomain::addUnaryRelationWithEvaluator(const VormClass& from, const VormString& name,
                                                               const VormClass& to,
                                                               const VormRelationEvaluator& evaluator) {
  VormRelation relation(from, name, to, VormRelation::Unary, evaluator);
  addRelation(relation, true);
  return relation;
}

VormRelation VormAbstractDomain::addNaryRelation(const VormClass& from, const VormString& name, const VormClass& to,
                                                 VormNaryEvaluator evaluator, const VormString& alias,
                                                 const VormString& aka) {
  VormRelation relation(from, name, to, evaluator);
  if (!alias.isEmpty()) relation.setAlias(alias);
  if (!aka.isEmpty()) relation.setAka(aka);
  addRelation(relation, false);
  return relation;
}

VormRelation VormAbstractDomain::addNaryRelationWithEvaluator(const VormClass& from, const VormString& name,
                                                              const VormClass& to,
                                                              const VormRelationEvaluator& evaluator) {
  VormRelation relation(from, name, to, VormRelation::Nary, evaluator);
  addRelation(relation, false);
  return relation;
}

VormAttribute VormAbstractDomain::addAttribute(const VormString& name, const VormClass& cls, int type,
                                               VormAttributeEvaluator evaluator, const VormString& alias,
                                               const VormString& aka) {
  VormAttribute attribute(name, type, cls, evaluator);
  if (!alias.isEmpty()) attribute.setAlias(alias);
  if (!aka.isEmpty()) attribute.setAka(aka);
  addClassAttribute(attribute);
  return attribute;
}

VormAttribute VormAbstractDomain::addGraphicAttribute(const VormString& name, const VormClass& cls,
                                                      VormGraphicEvaluator evaluator, const VormString& alias) {
  VormAttribute attribute(name, cls, evaluator);
  if (!alias.isEmpty()) attribute.setAlias(alias);
  addClassAttribute(attribute);
  return attribute;
}

// The attribute is built from base and the two keywords without cls, so the lists are filled from
// cls directly. addClassAttribute would go by the attribute's own class instead. With a null cls
// the attribute is returned unattached.
VormAttribute VormAbstractDomain::addKeywordAttribute(const VormString& name, const VormClass& cls,
                                                      const VormAttribute& base, const VormString& startKeyword,
                                                      const VormString& endKeyword) {
  VormAttribute attribute(name, base, startKeyword, endKeyword);
  VormClassDefinition* d = cls.definition();
  if (cls.isNull()) return attribute;
  d->ownAttributes.Append(attribute);
  d->allAttributes.Append(attribute);
  for (std::uint32_t i = 0; i < d->allSubclasses.Length(); ++i)
    d->allSubclasses.ItemAt(i)->getToClass().definition()->allAttributes.Append(attribute);
  return attribute;
}

VormAttribute VormAbstractDomain::addScriptAttribute(const VormString& name, const VormClass& cls,
                                                     const VormString& scriptName,
                                                     const KQ_TCollection<VormAttribute>& arguments) {
  VormAttribute attribute(name, cls, scriptName, arguments);
  addClassAttribute(attribute);
  return attribute;
}

void VormAbstractDomain::removeAttribute(const VormAttribute& attribute, const VormClass& cls) {
  if (cls.isNull()) return;
  std::vector<VormClassDefinition*> targets{cls.definition()};
  const auto& subclasses = cls.definition()->allSubclasses;
  for (std::uint32_t i = 0; i < subclasses.Length(); ++i)
    targets.push_back(subclasses.ItemAt(i)->getToClass().definition());
  for (VormClassDefinition* d : targets) {
    KQ_TUnboundedCollection<VormAttribute> remaining(d->allAttributes);
    for (std::uint32_t i = 0; i < remaining.Length(); ++i) {
      if (*remaining.ItemAt(i) == attribute) {
        remaining.Remove(i);
        break;
      }
    }
    d->ownAttributes = remaining;
  }
}

// --- VormStandardDomain ---

namespace {

// Gives the common refusal for operations without a function to call. For "makeObject" the first
// text is "VormStandardDomain::makeObject: ", followed by the message from the resources.
VormStatus NotServed(const char* operation) {
  std::string text = std::string("VormStandardDomain::") + operation + ": ";
  return VormStatus(kStatusCommandFailed, VormString(text), LoadResourceString(kMsgNotSupported));
}

}  // namespace

// All three kind flags are false, so the listing file of such a domain gets the ending "_REM.txt".
VormStandardDomain::VormStandardDomain(VormStatus& status, const VormString& name)
    : VormAbstractDomain(status, name, false, false, false) {}

VormObjectSet VormStandardDomain::getSelectedObject(VormStatus& status) {
  status = NotServed("getSelectedObject");
  return VormObjectSet();
}

VormObject VormStandardDomain::makeObjectFromId(const VormClass&, const VormString&, VormStatus& status) {
  status = NotServed("getSelectedObject");
  return VormObject();
}

VormObject VormStandardDomain::makeObject(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments,
                                          VormStatus& status, int) {
  VormObjectFactory factory = cls.definition()->factory;
  if (factory == nullptr || cls.isNull()) {
    status = NotServed("makeObject");
    return VormObject();
  }
  // From here on, status is the factory's to set; this method writes it only when it refuses.
  return factory(status, cls, arguments);
}

VormAttributeValue VormStandardDomain::getGraphicAttributeValue(const VormAttribute& attribute,
                                                                VormAbstractObject& object, const VormGraphic& graphic,
                                                                VormStatus& status) {
  VormGraphicEvaluator evaluator = attribute.getGraphicEvaluator();
  if (evaluator == nullptr) {
    status = NotServed("getGraphicAttributeValue");
    return VormAttributeValue();
  }
  VormValue value = evaluator(object, graphic, status);
  // The value is paired with its attribute whatever status the evaluator left, so the caller must
  // check status before using it.
  return VormAttributeValue(attribute, value);
}

// The virtual call picks the derived domain's getAttributeValue, so a domain that overrides only
// that method gives the same value here.
VormValue VormAbstractDomain::getValue(const VormAttribute& attribute, VormAbstractObject& object,
                                       VormStatus& status) {
  return getAttributeValue(attribute, object, status);
}

VormAttributeValue VormStandardDomain::getAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                                         VormStatus& status) {
  VormAttributeEvaluator evaluator = attribute.getEvaluator();
  if (evaluator == nullptr) {
    status = NotServed("getAttributeValue");
    return VormAttributeValue();
  }
  // As with graphic attributes, the evaluator's status goes to the caller unchanged, and a value
  // is returned in either case.
  VormValue value = evaluator(object, status);
  return VormAttributeValue(attribute, value);
}

VormObject VormStandardDomain::getUnaryRelatedObject(const VormRelation& relation, VormAbstractObject& object,
                                                     VormStatus& status) {
  VormUnaryEvaluator evaluator = relation.getUnaryEvaluator();
  if (evaluator == nullptr) {
    status = NotServed("getUnaryRelatedObject");
    return VormObject();
  }
  return evaluator(object, status);
}

// The evaluator fills the caller's own set, and the same reference comes back. Without an
// evaluator the set keeps what it held. The two texts are ignored, so they do not narrow the
// result.
VormObjectSet& VormStandardDomain::getNaryRelatedObjects(VormObjectSet& result, const VormRelation& relation,
                                                         VormAbstractObject& object, VormStatus& status,
                                                         const VormString&, const VormString&) {
  VormNaryEvaluator evaluator = relation.getNaryEvaluator();
  if (evaluator == nullptr) {
    status = NotServed("getNaryRelatedObjects");
    return result;
  }
  evaluator(result, object, status);
  return result;
}

// The name must match the text tested in the VormAbstractDomain constructor, or the placeholder
// would be registered like a real domain.
VormUndefinedDomain::VormUndefinedDomain(VormStatus& status) : VormStandardDomain(status, "Undefined") {}

// Adds no classes, so a lookup by name ends in kStatusNotAvailable unless a class was added from
// outside.
void VormUndefinedDomain::makeSchema(VormStatus&) {}

// --- Class listing ---

namespace {

// A domain name becomes part of a file name: nothing in it may lead the file
// elsewhere than into the home folder.
std::string SafeFilePart(const VormString& name) {
  std::string part = name.str();
  for (char& c : part) {
    // Where char is signed, bytes from 128 up are negative and would pass for control characters.
    // The cast keeps them, while a tab (9) becomes an underscore.
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || std::string_view(InvalidFileNameCharacters).find(c) != std::string_view::npos) c = '_';
  }
  return part;
}

// Tells whether an alias or AKA name is worth printing: it must be set and differ from the name.
// An alias "Person" on a class "Person" is left out.
bool Applies(const VormString& alternative, const VormString& name) {
  return !alternative.isEmpty() && alternative != name;
}

// File and console lines differ only in the blank after each extra name. A relation "owner" to
// "Person" with alias "own" gives "owner, Person, alias own", with one more blank at the end in
// the file.
std::string RelationLine(const VormRelation& relation, bool trailingBlanks) {
  std::string line = relation.getName().str() + ", " + relation.getToClass().getName().str();
  const char* blank = trailingBlanks ? " " : "";
  if (Applies(relation.getAlias(), relation.getName())) line += ", alias " + relation.getAlias().str() + blank;
  if (Applies(relation.getAka(), relation.getName())) line += ", aka " + relation.getAka().str() + blank;
  return line;
}

std::string AttributeLine(const VormAttribute& attribute) {
  std::string line = attribute.getName().str();
  if (Applies(attribute.getAlias(), attribute.getName())) line += ", alias " + attribute.getAlias().str();
  if (Applies(attribute.getAka(), attribute.getName())) line += ", aka " + attribute.getAka().str();
  return line;
}

void WriteRelations(std::ofstream& file, const char* heading, const KQ_TCollection<VormRelation>& relations) {
  file << heading << '\n';
  std::cout << heading << std::endl;
  for (std::uint32_t i = 0; i < relations.Length(); ++i) {
    file << RelationLine(*relations.ItemAt(i), true) << '\n';
    std::cout << RelationLine(*relations.ItemAt(i), false) << std::endl;
  }
}

// False when the file cannot be opened.
bool WriteDomainListing(VormAbstractDomain& domain, const VormString& home) {
  // Fetching the classes may build the schema, and with DumpClasses set that build writes a
  // listing of its own, this domain's file included. It must be finished before the file is opened
  // below.
  KQ_TUnboundedCollection<VormClass>& classes = domain.getClasses();
  // The daskin flag is tested first and wins if both are set. A domain "Sales" with only the kdvi
  // flag is written to "Sales_QYX.txt" in the home folder.
  const char* prefix = domain.isDaskinDomain() ? "Daskin" : domain.isKdviDomain() ? "QYX" : "REM";
  std::string path = home.str() + "/" + SafeFilePart(domain.getName()) + "_" + prefix + ".txt";
  std::ofstream file(path, std::ios::out | std::ios::trunc);
  if (!file) return false;
  const VormString& name = domain.getName();
  std::string domainLine = "domain " + name.str();
  file << "Domain : " << name.c_str() << '\n';
  // The stored field is used because getAlias falls back to the name. Applies would hide that
  // fallback too, but the field shows directly whether an alias was set.
  if (Applies(domain.aliasField(), name)) {
    file << "Alias : " << domain.aliasField().c_str() << '\n';
    domainLine += ", alias " + domain.aliasField().str();
  }
  if (Applies(domain.akaField(), name)) {
    file << "AKA : " << domain.akaField().c_str() << '\n';
    domainLine += ", aka " + domain.akaField().str();
  }
  std::cout << domainLine << std::endl;
  for (std::uint32_t i = 0; i < classes.Length(); ++i) {
    const VormClass& cls = *classes.ItemAt(i);
    std::string from;
    const auto& supers = cls.getImmediateSuperclasses();
    if (supers.Length() > 0) {
      from = ", from ";
      for (std::uint32_t k = 0; k < supers.Length(); ++k) from += supers.ItemAt(k)->getName().str() + " ";
    }
    file << "Class : " << cls.getName().c_str() << from << '\n';
    std::cout << "class " << cls.getName().c_str() << from << std::endl;
    std::string names;
    std::string shortNames;
    if (Applies(cls.getAlias(), cls.getName())) {
      names += ", alias " + cls.getAlias().str() + " ";
      shortNames += ", alias " + cls.getAlias().str();
    }
    if (Applies(cls.getAka(), cls.getName())) {
      names += ", aka " + cls.getAka().str() + " ";
      shortNames += ", aka " + cls.getAka().str();
    }
    // The file gets this line even when it is empty, so a class without extra names is followed by
    // a blank line; the console leaves it out.
    file << names << '\n';
    if (!shortNames.empty()) std::cout << shortNames << std::endl;
    WriteRelations(file, "    Immediate SubClass Relationships: ", cls.getImmediateSubclasses());
    WriteRelations(file, "    All SuperClass Relationships: ", cls.getAllSuperclasses());
    WriteRelations(file, "    All SubClass Relationships: ", cls.getAllSubclasses());
    const auto& attributes = cls.getAttributes();
    for (std::uint32_t k = 0; k < attributes.Length(); ++k) {
      file << "   attribute " << AttributeLine(*attributes.ItemAt(k)) << '\n';
      std::cout << "    attribute " << AttributeLine(*attributes.ItemAt(k)) << std::endl;
    }
    const auto& unary = cls.getUnaryRelations();
    for (std::uint32_t k = 0; k < unary.Length(); ++k) {
      file << "    unary_relationship " << RelationLine(*unary.ItemAt(k), true) << '\n';
      std::cout << "    unary_relationship " << RelationLine(*unary.ItemAt(k), false) << std::endl;
    }
    const auto& nary = cls.getNaryRelations();
    for (std::uint32_t k = 0; k < nary.Length(); ++k) {
      file << "    nary_relationship " << RelationLine(*nary.ItemAt(k), true) << '\n';
      std::cout << "    nary_relationship " << RelationLine(*nary.ItemAt(k), false) << std::endl;
    }
  }
  file << '\n';
  std::cout << std::endl;
  return true;
}

}  // namespace

void WriteClassListing() {
  VormString home = EnvironmentVariable(LoadResourceString(kResHomeVariable)).getValue();
  auto& list = GetDomainRegistry().getMainList();
  for (std::uint32_t i = 0; i < list.Length(); ++i) {
    // The handle is copied, so it stays usable if building a schema below registers another domain
    // and the list grows. The length is read again on each pass for the same reason.
    VormDomainHandle handle = *list.ItemAt(i);
    // A destroyed domain can still have an entry here; its cleared link makes the handle report
    // that it is not live.
    if (!handle.isLive()) continue;
    // A file that cannot be opened ends the whole listing, silently.
    if (!WriteDomainListing(*handle.getDomain(), home)) return;
  }
}
