// Data-services domain and class loading, selectors and member order
// (loader.h).
#include "remote/kdvi/loader.h"

#include <exception>
#include <functional>
#include <set>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/stringfunctions.h"
#include "domains/attribute.h"
#include "domains/classdefinition.h"
#include "domains/relation.h"
#include "remote/alias/aliasfile.h"
#include "remote/kdvi/aliases.h"
#include "remote/kdvi/comtext.h"
#include "remote/kdvi/kdvidomain.h"
#include "remote/kdvi/session.h"
#include "remote/kdvi/values.h"

namespace vorm::kdvi {

namespace {

// Turns the domains the core session lists into domain objects, and a domain's artifact types into
// classes with arguments, attributes and relations. loadDomains registers the domains that are not
// hidden; loadClasses works on one domain, sorting its types, creating the classes and then
// building their members. The loader singleton holds the current domain, which the free functions
// read through Current(), so setCurrentDomain must run before them. A class or member that fails
// is shown to the user and the status reset, so that the rest still loads, while a failed sort
// ends the work on that domain.
constexpr int kStringType = VormValue::String;
constexpr int kGraphicType = 4;
// The multiplicities that become relations; CreateRelationshipSelector passes over a relationship
// with another value.
constexpr long kUnary = 0;
constexpr long kNary = 1;
constexpr const char* kPictureSelector = "Image";
constexpr const char* kUserName = "UserName";
constexpr const char* kPassword = "Password";

VormKDVIDomain& Current() {
  VormKDVIDomain* domain = VormKDVIDomainLoader::instance().currentDomain();
  // Thrown, not returned. CreateClass, CreateClassArgs and SortSelectors call this ahead of their
  // try blocks, so there the status goes straight to their caller.
  if (domain == nullptr) throw VormStatus(kStatusNotAvailable, "No data-services domain is being loaded");
  return *domain;
}

VormStatus InitFailure(const VormString& domain) {
  return VormStatus(kStatusNotAvailable, kMsgDomainNotInitialised, domain);
}

void Report(VormStatus& status, const VormString& tail) {
  status.appendText(tail);
  status.show();
  // Resetting the status is what lets the callers' loops go on: after Report the failure counts as
  // dealt with. Code that must stop on a failure has to test the status before reporting it.
  status = OkStatus();
}

VormString Joined(const VormString& a, const char* sep, const VormString& b) {
  VormString out = a;
  out.append(sep);
  out.append(b);
  return out;
}

// These two names are treated apart from other arguments: they mark the class as needing a login
// and stay out of its connector and constructor arguments.
bool IsLoginName(const VormString& name) { return name == kUserName || name == kPassword; }

void LogInit(const char* function, const VormString& domain, const std::string& details) {
  Log("Error initialising domain " + domain.str() + " in function " + function + "\n" + details);
}

}  // namespace

int ArgumentValueKind(long coreKind) {
  constexpr int kFirstCoreKind = 1;
  constexpr int kLastCoreKind = 5;
  constexpr int kKindOffset = 6;
  constexpr int kOtherKind = 6;
  // Core kinds 1 to 5 become 7 to 11, and anything else becomes 6. Kind 3 gives 3 + 6 = 9, while 0
  // and 8 both give 6, a value no mapped kind can take.
  return coreKind >= kFirstCoreKind && coreKind <= kLastCoreKind ? static_cast<int>(coreKind) + kKindOffset
                                                                  : kOtherKind;
}

VormKDVIDomainLoader& VormKDVIDomainLoader::instance() {
  static VormKDVIDomainLoader loader;
  return loader;
}

VormKDVIDomain* VormKDVIDomainLoader::findDomain(const VormString& name) const {
  auto it = domains_.find(name.str());
  // The registry owns the domains, so an entry here can outlast its domain; the handle is asked
  // whether it is live before it is followed. An unknown name, a dead domain and a domain of
  // another type all give null.
  if (it == domains_.end() || !it->second.isLive()) return nullptr;
  return dynamic_cast<VormKDVIDomain*>(it->second.getDomain());
}

void VormKDVIDomainLoader::setCurrentDomain(VormKDVIDomain* domain) {
  current_ = domain != nullptr ? VormDomainHandle(domain) : VormDomainHandle();
  // The section order belongs to one domain and is dropped at each change. loadClasses must
  // therefore fill it after its last setCurrentDomain and before sorting.
  sectionOrder_.clear();
}

void VormKDVIDomainLoader::clearCurrentDomain() { setCurrentDomain(nullptr); }

VormKDVIDomain* VormKDVIDomainLoader::currentDomain() const {
  // A domain that died while it was current counts as no current domain.
  if (!current_.isLive()) return nullptr;
  return dynamic_cast<VormKDVIDomain*>(current_.getDomain());
}

void VormKDVIDomainLoader::loadDomains(VormStatus& status) {
  status = OkStatus();
  try {
    ICoreSessionPtr session = GetKDVISession();
    if (!session) {
      // Said already, in a message box of its own.
      status = VormStatus(kStatusNotAvailable, LoadResourceString(kMsgDataServicesNotCreated));
      return;
    }
    IDomainCollectionPtr collection = session->GetDomains();
    // Raised as a COM error so that the handler below words it like other failures of the core.
    if (!collection) _com_issue_error(E_POINTER);
    for (long i = 0; i < collection->GetCount(); ++i) {
      IDomainPtr domain = collection->GetItem(_variant_t(i));
      loadDomain(domain, status);
      // One domain's failure is shown and cleared, and the loop goes on with the next domain.
      if (!status.isOk()) Report(status, "\n\nFeatures of this domain will not be available\n");
    }
  } catch (const _com_error& error) {
    status = CoreErrorStatus(kMsgWhileLoadingDomains, error);
  } catch (const std::exception&) {
    status = UnexpectedErrorStatus(kMsgWhileLoadingDomains);
  }
}

void VormKDVIDomainLoader::loadDomain(IDomain* domain, VormStatus& status) {
  VormString name = Text(domain->GetName());
  try {
    // The aliases are read before the domain is constructed: a hidden domain must return here,
    // because construction already enters it in the registry.
    const DomainAliases aliases(name);
    aliases.reportLineProblem();
    if (aliases.isHidden()) return;
    VormString description = Text(domain->GetDescription());
    // The registry owns the domain from its construction on.
    auto* made = new VormKDVIDomain(status, domain, name, description);
    setCurrentDomain(made);
    // A domain whose construction failed stays out of domains_, so findDomain does not find it. It
    // is reported here with its name, and the cleared status keeps loadDomains from reporting it
    // again.
    if (!status.isOk()) {
      Report(status, Joined(VormString(), "\n", name));
      return;
    }
    // Keyed by the name the made domain gives itself, not by the core's text. A second domain of
    // the same name replaces the first entry.
    domains_[made->getName().str()] = VormDomainHandle(made);
  } catch (const _com_error& error) {
    // Left in the status, unlike the failure above, so that loadDomains shows it.
    status = VormStatus(kStatusNotAvailable, kMsgKdviDomainNotLoaded, name);
    status.appendText(Description(error));
    Log(Format("Error loading domain %s\nException Message: %s\n", name, Description(error)));
  } catch (const std::exception&) {
    status = VormStatus(kStatusNotAvailable, kMsgKdviDomainNotLoaded, name);
    Log(Format("Error loading domain %s\n", name));
  }
}

// Walks each type's base chain first, so that CreateClass finds the base class already made. With
// File (base Item) listed before Item, visiting File adds Item, then File; when the loop reaches
// Item its name is already known and it is skipped. A base type missing from the collection is
// added as well.
void SortArtifactTypes(IArtifactTypeCollection* types, std::vector<IArtifactTypePtr>& sorted, VormStatus& status) {
  std::set<std::string> visited;
  VormString current;
  try {
    // Each type after its base types; a name met again is not listed twice.
    std::function<void(const IArtifactTypePtr&)> add = [&](const IArtifactTypePtr& type) {
      std::string name = Text(type->GetName()).str();
      // The name is entered before the base is followed, so base types that lead back to each
      // other end the recursion here.
      if (!visited.insert(name).second) return;
      if (IArtifactTypePtr base = type->GetBaseType()) add(base);
      sorted.push_back(type);
    };
    for (long i = 0; i < types->GetCount(); ++i) {
      IArtifactTypePtr type = types->GetItem(_variant_t(i));
      // Names the listed type for the log; an error raised further up its base chain is logged
      // under this name too.
      current = Text(type->GetName());
      add(type);
    }
  } catch (const _com_error& error) {
    VormString domain = Current().getName();
    status = InitFailure(domain);
    LogInit("SortArtifactTypes", domain,
            (current.isEmpty() ? std::string() : "Artifact type = " + current.str() + "\n") +
                "Exception Message: " + Description(error).str() + "\n");
  } catch (const std::exception&) {
    VormString domain = Current().getName();
    status = InitFailure(domain);
    LogInit("SortArtifactTypes", domain, current.isEmpty() ? std::string() : "Artifact type = " + current.str() + "\n");
  }
}

void CreateClass(IArtifactType* type, VormClass& cls, VormStatus& status) {
  VormKDVIDomain& domain = Current();
  VormString name;
  try {
    name = Text(type->GetName());
    KQ_TUnboundedCollection<VormClass> superclasses;
    if (IArtifactTypePtr base = type->GetBaseType()) {
      // The base must already be a class of the domain. If creating it failed, this type fails
      // too, and so in turn do the types derived from it.
      VormClass baseClass(VormDomainHandle(&domain), Text(base->GetName()), status);
      if (!status.isOk()) return;
      superclasses.Append(baseClass);
    }
    KQ_TUnboundedCollection<VormAttribute> none;
    // The class starts without arguments or members; buildMembers adds them once all classes
    // exist. The core type goes along because buildMembers reads it back from the class.
    cls = domain.addRemoteClass(name, none, none, none, true, superclasses, domain.aliases().getAlias(name, VormString()),
                                domain.aliases().getAka(name, VormString()), type, nullptr);
  } catch (const _com_error& error) {
    status = InitFailure(domain.getName());
    LogInit("CreateClass", domain.getName(),
            "Class name : " + name.str() + "\nException message : " + Description(error).str() + "\n");
  } catch (const std::exception&) {
    status = InitFailure(domain.getName());
    LogInit("CreateClass", domain.getName(), "Class name : " + name.str() + "\n");
  }
}

void CreateClassArgs(const VormString& className, IArtifactType* type, VormStatus& status) {
  if (!status.isOk()) return;
  VormKDVIDomain& domain = Current();
  VormDomainHandle handle(&domain);
  try {
    VormClass cls(handle, className, status);
    if (!status.isOk()) return;
    bool login = false;
    // Emptied first, so that building the class again does not list its connector arguments twice.
    cls.getConnectorArguments().Clear();
    if (IArtifactLocatorPtr connect = type->GetLocatorTemplate(LocatorConnect)) {
      cls.setHasConnector(true);
      IArgumentCollectionPtr arguments = connect->GetArguments();
      for (long i = 0; arguments && i < arguments->GetCount(); ++i) {
        IArgumentPtr argument = arguments->GetItem(_variant_t(i));
        VormString name = Text(argument->GetName());
        VormString typeName = Text(argument->GetTypeName());
        // Argument names are looked up in the section of the argument's type, not of the class
        // being built, under a key such as ARG.Path.
        VormString key = Joined("ARG", ".", name);
        status = OkStatus();
        VormClass argumentClass(handle, typeName, status);
        // An argument whose class is unknown ends the whole method, the identity locator included;
        // buildMembers reports it and goes on to the members.
        if (!status.isOk()) return;
        VormAttribute attribute(name, kStringType, argumentClass);
        attribute.setAlias(domain.aliases().getAlias(typeName, key));
        attribute.setAka(domain.aliases().getAka(typeName, key));
        attribute.setValueKind(ArgumentValueKind(argument->GetKind()));
        // Of the arguments that are not keys, the login names alone are kept. With Path (key),
        // UserName and Comment (not keys), the second constructor list gets Path and UserName, the
        // connector list gets Path, and Comment is dropped.
        if (argument->GetIsKey() == 0 && !IsLoginName(name)) continue;
        cls.getConstructor2Arguments().Append(attribute);
        if (IsLoginName(name)) {
          login = true;
        } else {
          cls.getConnectorArguments().Append(attribute);
        }
      }
    }
    cls.getConstructorArguments().Clear();
    if (IArtifactLocatorPtr identity = type->GetLocatorTemplate(LocatorIdentity)) {
      cls.setHasConstructor(true);
      IArgumentCollectionPtr arguments = identity->GetArguments();
      for (long i = 0; arguments && i < arguments->GetCount(); ++i) {
        IArgumentPtr argument = arguments->GetItem(_variant_t(i));
        VormString name = Text(argument->GetName());
        // In the identity locator a login name sets the flag and is not listed, since it does not
        // help to identify the artifact.
        if (IsLoginName(name)) {
          login = true;
          continue;
        }
        if (argument->GetIsKey() == 0) continue;
        status = OkStatus();
        VormClass argumentClass(handle, Text(argument->GetTypeName()), status);
        if (!status.isOk()) return;
        cls.getConstructorArguments().Append(VormAttribute(name, kStringType, argumentClass));
      }
    }
    // Set once, after both locators have been read, because either of them can ask for a login.
    cls.setNeedsLogin(login);
  } catch (const _com_error& error) {
    status = InitFailure(domain.getName());
    LogInit("CreateClassArgs", domain.getName(),
            "Class name : " + className.str() + "\nException message : " + Description(error).str() + "\n");
  } catch (const std::exception&) {
    status = InitFailure(domain.getName());
    LogInit("CreateClassArgs", domain.getName(), "Class name : " + className.str() + "\n");
  }
}

namespace {

struct Selector {
  VormString name;
  IUnknownPtr member;
};

template <class Collection>
void CollectSelectors(Collection* collection, std::map<std::string, Selector>& map) {
  for (long i = 0; i < collection->GetCount(); ++i) {
    auto member = collection->GetItem(_variant_t(i));
    VormString name = Text(member->GetName());
    // The lower-case key makes matching against the alias file independent of case and gives the
    // map its alphabetical order. Names that differ only in case share an entry, and the later one
    // wins.
    map[ToLower(name).str()] = Selector{name, IUnknownPtr(member)};
  }
}

}  // namespace

// Members named in the alias file come first, in the file's order, and the rest follow
// alphabetically. With members Size, Name and Date and the keys Name, then Size marked hidden:
// Name is selected, Size is removed unselected, and the leftover Date follows, giving Name, Date.
void SortSelectors(const VormString& className, IPropertyCollection* properties,
                   IRelationshipCollection* relationships, std::vector<IUnknownPtr>& selected, VormStatus& status) {
  VormKDVIDomain& domain = Current();
  try {
    std::map<std::string, Selector> map;
    if (properties != nullptr) CollectSelectors(properties, map);
    if (relationships != nullptr) CollectSelectors(relationships, map);
    // The key is a copy because stripHidePrefix changes it.
    for (VormString key : domain.aliases().getKeyOrder(className)) {
      bool hidden = DomainAliases::stripHidePrefix(key);
      auto it = map.find(ToLower(key).str());
      // Properties and relationships are sorted in separate calls, so a key that names a member of
      // the other kind finds nothing here and is passed over.
      if (it == map.end()) continue;
      if (!hidden) selected.push_back(it->second.member);
      // Erased whether hidden or not; otherwise the loop below would add the member again, or
      // bring a hidden one back.
      map.erase(it);
    }
    for (const auto& entry : map) selected.push_back(entry.second.member);
  } catch (const _com_error& error) {
    status = InitFailure(domain.getName());
    LogInit("SortSelectors", domain.getName(),
            "Class name : " + className.str() + "\nException message : " + Description(error).str() + "\n");
  } catch (const std::exception&) {
    status = InitFailure(domain.getName());
    LogInit("SortSelectors", domain.getName(), "Class name : " + className.str() + "\n");
  }
}

namespace {

// Alias and other name of a member: the class section's, else the direct
// base type's.
void MemberNames(const VormKDVIDomain& domain, const VormString& className, IArtifactType* type,
                 const VormString& member, VormString& alias, VormString& aka) {
  alias = domain.aliases().getAlias(className, member);
  aka = domain.aliases().getAka(className, member);
  IArtifactTypePtr base = type->GetBaseType();
  if (!base) return;
  VormString baseName = Text(base->GetName());
  // Alias and other name fall back separately: a class section that sets just the alias still
  // takes the other name from the base's section. Bases further up are not searched.
  if (alias.isEmpty()) alias = domain.aliases().getAlias(baseName, member);
  if (aka.isEmpty()) aka = domain.aliases().getAka(baseName, member);
}

void CreateNamedSelector(VormKDVIDomain& domain, const VormClass& cls, const char* name, int type,
                         VormStatus& status) {
  try {
    domain.addAttribute(name, cls, type, nullptr, domain.aliases().getAlias(cls.getName(), name),
                        domain.aliases().getAka(cls.getName(), name));
  } catch (const _com_error& error) {
    status = InitFailure(domain.getName());
    LogInit("CreateSelector", domain.getName(),
            "Class name : " + cls.getName().str() + "\nSelector name : " + name +
                "\nException message : " + Description(error).str() + "\n");
  } catch (const std::exception&) {
    status = InitFailure(domain.getName());
    LogInit("CreateSelector", domain.getName(),
            "Class name : " + cls.getName().str() + "\nSelector name : " + name + "\n");
  }
}

void CreatePropertySelector(VormKDVIDomain& domain, const VormClass& cls, IArtifactType* type, IProperty* property,
                            VormStatus& status) {
  VormString name;
  try {
    name = Text(property->GetName());
    VormString alias, aka;
    MemberNames(domain, cls.getName(), type, name, alias, aka);
    domain.addAttribute(name, cls, kStringType, nullptr, alias, aka);
  } catch (const _com_error& error) {
    status = InitFailure(domain.getName());
    LogInit("CreateSelector", domain.getName(),
            "Property name : " + name.str() + "\nException message : " + Description(error).str() + "\n");
  } catch (const std::exception&) {
    status = InitFailure(domain.getName());
    LogInit("CreateSelector", domain.getName(), "Property name : " + name.str() + "\n");
  }
}

// Its failure names the class being built, also when the member's names
// came from the base type's section: the base's name there would point the
// reader of the log at a class that did not fail.
// Whether the types the domain's classes come from hold one of that name.
bool OffersType(VormKDVIDomain& domain, const VormString& typeName) {
  // Scans the whole collection, but is asked only after a target class was not found. A domain
  // without types offers none.
  IArtifactTypeCollectionPtr types = domain.getArtifactTypes();
  for (long i = 0; types && i < types->GetCount(); ++i)
    if (Text(IArtifactTypePtr(types->GetItem(_variant_t(i)))->GetName()) == typeName) return true;
  return false;
}

// A domain not rooted in an artifact takes its classes from the core's
// domain, whose types may be related to types of an artifact's own (a
// library's Rooms to its Room): once an OPEN rooted the domain in such an
// artifact, the core lists those relationships with the domain's types as
// well. Their targets have no class until an OPEN roots the domain there
// again (after a clean, such as Refresh Domains, every time), and the
// relationship is passed over with a log line, not reported as a member
// that failed: the warning would come after every clean, about a class the
// template's OPEN brings back.
bool LeadsToAnArtifactsOwnType(VormKDVIDomain& domain, const VormString& targetName) {
  // A type the domain does offer, but whose class could not be created, is a real failure and
  // stays reported; so is a missing target in a domain that has a root artifact.
  return !domain.getRootArtifact() && !OffersType(domain, targetName);
}

void CreateRelationshipSelector(VormKDVIDomain& domain, const VormClass& cls, IArtifactType* type,
                                IRelationship* relationship, VormStatus& status) {
  VormString name;
  try {
    name = Text(relationship->GetName());
    VormString alias, aka;
    MemberNames(domain, cls.getName(), type, name, alias, aka);
    long multiplicity = relationship->GetMultiplicity();
    if (multiplicity != kUnary && multiplicity != kNary) return;
    const VormString targetName = Text(relationship->GetTargetType()->GetName());
    // The target can be any class of the domain, even one sorted after this one, which is why
    // loadClasses creates all classes before building members.
    VormClass target(VormDomainHandle(&domain), targetName, status);
    if (!status.isOk() && LeadsToAnArtifactsOwnType(domain, targetName)) {
      Log("Domain " + domain.getName().str() + ": the relationship " + cls.getName().str() + "." + name.str() +
          " leads to the type " + targetName.str() +
          ", an artifact's own, while no OPEN has opened the domain at that artifact: passed over\n");
      // Without the reset buildMembers would report the relationship as failed.
      status = OkStatus();
      return;
    }
    if (!status.isOk()) return;
    if (multiplicity == kUnary) {
      domain.addUnaryRelation(cls, name, target, nullptr, alias, aka);
    } else {
      domain.addNaryRelation(cls, name, target, nullptr, alias, aka);
    }
  } catch (const _com_error& error) {
    status = InitFailure(domain.getName());
    LogInit("CreateSelector", domain.getName(),
            "Relationship name : " + name.str() + "\nClass name : " + cls.getName().str() +
                "\nException message : " + Description(error).str() + "\n");
  } catch (const std::exception&) {
    status = InitFailure(domain.getName());
    LogInit("CreateSelector", domain.getName(),
            "Relationship name : " + name.str() + "\nClass name : " + cls.getName().str() + "\n");
  }
}

}  // namespace

void VormKDVIDomainLoader::buildMembers(VormKDVIDomain& domain, const VormClass& cls, VormStatus& status) {
  // Set here as well as in loadClasses, since the previous class's buildMembers cleared it on its
  // way out.
  setCurrentDomain(&domain);
  // With false the smart pointer takes over the reference that came with the pointer instead of
  // adding one, and releases it at the end of the method.
  IArtifactTypePtr type(cls.getKdviType(), false);
  VormString className = cls.getName();
  // Start of the place named in the reports: for class Folder of domain Files a failing Size is
  // shown as Files.Folder.Size on a line of its own.
  VormString prefix = Joined(Joined(VormString(), "\n", domain.getName()), ".", className);
  CreateClassArgs(className, type, status);
  // A class whose arguments failed still gets its members.
  if (!status.isOk()) Report(status, Joined(prefix, "", " Arguments"));
  IPictureFormatCollectionPtr formats = type->GetPictureFormats();
  // The picture attribute is no property of the core; it is added just for types that offer at
  // least one picture format.
  if (formats && formats->GetCount() > 0) {
    CreateNamedSelector(domain, cls, kPictureSelector, kGraphicType, status);
    if (!status.isOk()) Report(status, Joined(prefix, ".", kPictureSelector));
  }
  std::vector<IUnknownPtr> properties;
  // Properties go in before relationships, so the alias file's order applies within each kind, not
  // across the two.
  SortSelectors(className, type->GetProperties(), nullptr, properties, status);
  if (!status.isOk()) return;
  for (const IUnknownPtr& member : properties) {
    IPropertyPtr property(member);
    CreatePropertySelector(domain, cls, type, property, status);
    if (!status.isOk()) Report(status, Joined(prefix, ".", Text(property->GetName())));
  }
  std::vector<IUnknownPtr> relationships;
  SortSelectors(className, nullptr, type->GetRelationships(0), relationships, status);
  if (!status.isOk()) return;
  for (const IUnknownPtr& member : relationships) {
    IRelationshipPtr relationship(member);
    CreateRelationshipSelector(domain, cls, type, relationship, status);
    if (!status.isOk()) Report(status, Joined(prefix, ".", Text(relationship->GetName())));
  }
  clearCurrentDomain();
}

void VormKDVIDomainLoader::loadClasses(VormKDVIDomain& domain, VormStatus& status) {
  const VormString& name = domain.getName();
  IArtifactTypeCollectionPtr types = domain.getArtifactTypes();
  // Missing or empty types are thrown, while later failures come back in the status; a caller has
  // to handle both.
  if (!types) throw VormStatus(kStatusNotAvailable, Joined("theArtifactTypes is NULL, domain:", "", name));
  if (types->GetCount() < 1) throw VormStatus(kStatusNotAvailable, Joined("theArtifactTypes is empty, domain", "", name));
  setCurrentDomain(&domain);
  std::vector<IArtifactTypePtr> sorted;
  SortArtifactTypes(types, sorted, status);
  if (!status.isOk()) return;
  // Holds the classes that were created. One that failed has been reported and gets no members.
  std::vector<VormClass> classes;
  for (const IArtifactTypePtr& type : sorted) {
    VormClass cls;
    CreateClass(type, cls, status);
    if (status.isOk()) {
      classes.push_back(cls);
    } else {
      Report(status, Joined(Joined(VormString(), "\n", name), ".", cls.getName()));
    }
  }
  if (sorted.empty()) throw VormStatus(kStatusNotAvailable, Joined("No classes loaded, domain", "", name));
  for (const VormClass& cls : classes) {
    buildMembers(domain, cls, status);
    // Single members that failed were reported and cleared inside buildMembers. A status still set
    // here means that sorting the members failed, and the load stops before the classes are
    // sorted.
    if (!status.isOk()) return;
  }
  // buildMembers left no current domain, and setting one empties the section order, so the order
  // is filled after this call. ClassLess receives nothing but two classes and has to read it from
  // the loader.
  setCurrentDomain(&domain);
  sectionOrder_ = domain.aliases().sectionOrder();
  VormDomainHandle(&domain).sortClasses(&VormKDVIDomainLoader::ClassLess);
  clearCurrentDomain();
}

// Nonzero when a comes before b. Classes with a section in the alias file go first, in section
// order; the others follow by name, compared with regard to case. With Folder at position 0 and
// File at 1, the classes Archive, File and Folder sort to Folder, File, Archive.
int VormKDVIDomainLoader::ClassLess(const VormClass* a, const VormClass* b) {
  const auto& order = instance().sectionOrder_;
  auto pa = order.find(ToLower(a->getName()).str());
  auto pb = order.find(ToLower(b->getName()).str());
  bool hasA = pa != order.end();
  bool hasB = pb != order.end();
  if (hasA && hasB) return pa->second < pb->second;
  if (hasA != hasB) return hasA;
  return a->getName().str() < b->getName().str();
}

void VormKDVIDomainLoader::rebindDomain(VormKDVIDomain& domain, IArtifact* artifact, VormStatus&) {
  // The existing classes came from the previous types and are dropped before the root changes.
  // Nothing is loaded here: the new root takes effect when getArtifactTypes is next asked for the
  // types.
  domain.clean();
  domain.setRootArtifact(artifact);
}

}  // namespace vorm::kdvi
