// The description of the element classes: see classdescription.h.
#include "rtdomain/description/classdescription.h"

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "rtdomain/CBase.h"
#include "rtdomain/classlist.h"
#include "rtdomain/classunit.h"
#include "rtdomain/domainobject.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

// The request arguments of a class: its "#Connect#" (a class without a
// search by name has none) and its "#Construct#" (the model and the
// element's key for every class not listed), and the key word of its
// class line where it is not the class name without its leading "C".
struct ClassForm {
  const char* name;
  std::vector<DomainPair> connector;
  std::vector<DomainPair> constructor;
  // Null keeps the word NewClass derives. CSString sets "String", since dropping its leading "C"
  // alone would give "SString".
  const char* keyWord = nullptr;
};

// ClassForms copies these lists into its table on its first call, so that call must not come
// before this unit's own statics are initialized.
const std::vector<DomainPair> kByKey = {{"string", "Model"}, {"string", "ElementId"}};
const std::vector<DomainPair> kByPathAndName = {{"string", "Model"}, {"string", "PackagePath"}, {"string", "Name"}};
const std::vector<DomainPair> kByPackageAndName = {{"string", "Model"}, {"string", "PackageName"}, {"string", "Name"}};

const std::vector<ClassForm>& ClassForms() {
  static const std::vector<ClassForm> forms = {
      {"CModel", {{"filename", "ModelFile"}}, {{"filename", "ModelFile"}}},
      {"CLogicalPackage", {{"string", "Model"}, {"string", "PackagePath"}}, kByKey},
      {"CUseCase", kByPathAndName, kByKey},
      {"CClassDiagram", kByPathAndName, kByKey},
      {"CUseCaseDiagram", kByPathAndName, kByKey},
      {"CClass", kByPathAndName, kByKey},
      {"CParameterizedClass", kByPathAndName, kByKey},
      {"CInstantiatedClass", kByPathAndName, kByKey},
      {"CClassUtility", kByPathAndName, kByKey},
      {"CParameterizedClassUtility", kByPathAndName, kByKey},
      {"CInstantiatedClassUtility", kByPathAndName, kByKey},
      {"CMetaClass", kByPathAndName, kByKey},
      {"CParameter", {}, {{"string", "Model"}, {"string", "OwnerId"}, {"string", "OwnerClass"}, {"string", "Name"}}},
      {"CNoteView", {}, {{"string", "Model"}, {"string", "DiagramId"}, {"string", "Position"}}},
      {"CExternalDocument", {}, {{"string", "Model"}, {"string", "OwnerId"}, {"string", "Position"}}},
      {"CProperty",
       {},
       {{"string", "Model"},
        {"string", "OwnerId"},
        {"string", "OwnerClass"},
        {"string", "ToolName"},
        {"string", "PropertyName"}}},
      {"CSString", {}, {{"string", "Value"}}, "String"},
      {"CCollaboration", kByPathAndName, kByKey},
      {"CCollaborationDiagram", kByPathAndName, kByKey},
      {"CSequenceDiagram", kByPathAndName, kByKey},
      {"CCapsule", kByPathAndName, kByKey},
      {"CProtocol", kByPathAndName, kByKey},
      {"CComponent", kByPackageAndName, kByKey},
      {"CComponentPackage", {{"string", "Model"}, {"string", "Name"}}, kByKey},
      {"CComponentDiagram", kByPackageAndName, kByKey},
      {"CDeploymentPackage", {{"string", "Model"}}, kByKey},
      {"CDeploymentDiagram", {{"string", "Model"}}, kByKey},
      {"CDevice", {{"string", "Model"}, {"string", "Name"}}, kByKey},
      {"CStateDiagram", kByPathAndName, kByKey},
  };
  return forms;
}

// Starts from the defaults and lets a matching form replace them. A class without a form keeps an
// empty connector list and takes Model and ElementId as its construction arguments.
DomainClass NewClass(const std::string& name) {
  DomainClass cls;
  cls.name = name;
  // rfind with start 0 can match only at the first character, so this is a prefix test: "CUseCase"
  // gives "UseCase", and a name that starts otherwise stays whole.
  cls.keyWord = name.substr(name.rfind('C', 0) == 0 ? 1 : 0);
  cls.constructors = kByKey;
  for (const ClassForm& form : ClassForms()) {
    if (name != form.name) continue;
    cls.connectors = form.connector;
    cls.constructors = form.constructor;
    if (form.keyWord) cls.keyWord = form.keyWord;
  }
  return cls;
}

// The last argument of AddReferenceSelector tells one related element (false) from several (true).
// An attribute answered ByForm is described as a string, just like Text.
void AddSelector(DomainClass& cls, const std::string& name, const AttributeKind& kind) {
  switch (kind.answers) {
    case Described::Picture: return cls.AddSelector(name, name, kKindGraphic);
    case Described::One: return cls.AddReferenceSelector(name, name, kind.related, false);
    case Described::Many: return cls.AddReferenceSelector(name, name, kind.related, true);
    case Described::ByForm:
    case Described::Text: return cls.AddSelector(name, name, kKindString);
  }
}

// A class and its attribute map, in registry order.
struct RegisteredMap {
  std::string name;
  const AttributeMap* map;
};

// Makes one element of each registered class just to ask for its attribute map; a class that
// yields no element is left out. The element is destroyed at the end of its turn while the map's
// address is kept, so Attributes() must return a map that outlives the object, as the root's
// static one does.
std::vector<RegisteredMap> RegisteredMaps() {
  std::vector<RegisteredMap> maps;
  for (const ClassRegistration* registration : RegisteredClasses()) {
    QueryResult result;
    const std::unique_ptr<CDomainObject> element = CreateObjectByClassName(registration->registeredName, result);
    if (element) maps.push_back({registration->registeredName, &element->Attributes()});
  }
  return maps;
}

// Adds the class, after its base (the reader takes a base only when it
// knows it already).
class Describer {
 public:
  Describer() : maps_(RegisteredMaps()) {
    // The map's address identifies the class, because a map knows its base only as another map.
    // Were two classes to share one map, emplace would keep the first in registry order.
    for (const RegisteredMap& entry : maps_) names_.emplace(entry.map, &entry);
  }

  DomainDescription Describe() {
    // A class with neither rows of its own nor a base map has nothing to describe and is passed
    // over here.
    for (const RegisteredMap& entry : maps_)
      if (IsDescribedClass(entry.name) && (!entry.map->OwnRows().empty() || entry.map->Base())) Add(entry);
    // The description is moved out, so a Describer serves for one call.
    return std::move(description_);
  }

 private:
  void Add(const RegisteredMap& entry) {
    // This test must precede the one on underway_, whose names are not removed. If B derives from
    // A and is registered first, Add(B) describes A on the way, and the loop's later Add(A)
    // returns here.
    if (described_.count(entry.name)) return;
    // A name that is underway but not yet described has been reached again through its own bases:
    // with A based on B and B on A, the second Add(A) throws instead of recursing without end.
    if (!underway_.insert(entry.name).second) throw std::logic_error(entry.name + " derives from itself");
    const RegisteredMap* base = nullptr;
    if (entry.map->Base()) {
      const auto named = names_.find(entry.map->Base());
      if (named == names_.end()) throw std::logic_error(entry.name + " derives from no registered class");
      base = named->second;
      Add(*base);
    }
    // The assignment replaces the whole entry AddClass made, so the name and base that count are
    // those DescribeClass sets.
    description_.AddClass(entry.name, std::string()) = DescribeClass(entry, base ? base->name : std::string());
    described_.insert(entry.name);
  }

  // The class's own selectors: each name of its own tables once, at its
  // first place, as the map answers it, unless the base's selector of the
  // name says it already (the same value, or a relation of the same kind
  // to the class of the answered elements or one it derives from).
  DomainClass DescribeClass(const RegisteredMap& entry, const std::string& base) const {
    DomainClass cls = NewClass(entry.name);
    cls.base = base;
    std::set<std::string> seen;
    for (const AttributeRow* own : entry.map->OwnRows()) {
      if (!seen.insert(own->name).second) continue;
      // The row comes from Find, not from own, because GetAttribute answers through the same
      // lookup: when a name stands in several rows, the description follows the one a query gets.
      const AttributeRow& row = *entry.map->Find(own->name)->row;
      const AttributeKind kind = KindOfAttribute(row);
      if (!kind.known) throw std::logic_error(entry.name + "." + row.name + " does not say what it answers");
      const AttributeMap* baseMap = entry.map->Base();
      const AttributeMap::Entry* inherited = baseMap ? baseMap->Find(row.name) : nullptr;
      // If the base answers one element of class X and this class one of Y derived from X, the
      // selector is left out. If it answers many, or a class that does not derive from X, it is
      // added and overrides the base's.
      if (inherited && Covers(KindOfAttribute(*inherited->row), kind)) continue;
      AddSelector(cls, row.name, kind);
    }
    return cls;
  }

  // The order of the arguments matters: the class answered here must derive from the one the base
  // describes, not the reverse.
  bool Covers(const AttributeKind& described, const AttributeKind& answered) const {
    return described.answers == answered.answers && DerivesFrom(answered.related, described.related);
  }

  bool DerivesFrom(const std::string& name, const std::string& base) const {
    const RegisteredMap* entry = Find(name);
    // A chain without repeats has at most maps_.size() classes, so the bound cuts off only a
    // circular one. It is needed because a related class may not have passed through Add, which
    // detects circles, yet.
    for (int depth = 0; entry && depth < static_cast<int>(maps_.size()); ++depth) {
      if (entry->name == base) return true;
      const auto up = names_.find(entry->map->Base());
      entry = up == names_.end() ? nullptr : up->second;
    }
    // Reached when the walk finds no match; equal names still count as deriving, even if no
    // registered class has that name.
    return name == base;
  }

  const RegisteredMap* Find(const std::string& name) const {
    for (const RegisteredMap& entry : maps_)
      if (entry.name == name) return &entry;
    return nullptr;
  }

  std::vector<RegisteredMap> maps_;
  // Points into maps_, which must therefore not grow or be reordered after the constructor.
  std::map<const AttributeMap*, const RegisteredMap*> names_;
  DomainDescription description_;
  std::set<std::string> described_;
  std::set<std::string> underway_;
};

}  // namespace

bool IsDescribedClass(const std::string& name) { return name != CBase::GetStaticClassName(); }

DomainDescription DescribeDomainClasses() {
  // The library starts first because the Describer's constructor already walks the registry and
  // creates elements.
  StartDomainLibrary();
  return Describer().Describe();
}

}  // namespace vorm::rt
