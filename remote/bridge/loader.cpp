#include "remote/bridge/loader.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <iostream>
#include <set>
#include <vector>

#include "base/messageids.h"
#include "base/resources.h"
#include "platform/win/asciitext.h"
#include "remote/alias/aliasfile.h"
#include "remote/bridge/credentials.h"
#include "remote/bridge/open.h"
#include "remote/bridge/session.h"

namespace vorm::remote {
namespace {

constexpr int kStringKind = 2;
constexpr int kGraphicKind = 4;
constexpr const char* kImageAttribute = "Image";
constexpr long kConnectorTemplate = 2;
constexpr long kConstructorTemplate = 1;

std::string Text(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }
using vorm::win::AsciiLower;

// Shows a member's failure and goes on.
void ShowAndReset(VormStatus& status, const std::string& where) {
  status.setText(VormString((std::string(status.getText().c_str()) + "\n" + where).c_str()));
  status.show();
  status = VormStatus();
}

// A bridge error while making one member: what was being made, its name and
// the bridge's description.
// A blank parts the name from the bridge's description, which would
// otherwise run on from it ("Archivethe bridge ...").
VormStatus MemberError(const _com_error& error, unsigned what, const std::string& name) {
  return VormStatus(kStatusNotAvailable, LoadResourceString(kMsgDataServiceError), LoadResourceString(what),
                    VormString((name + " " + MaskPasswordsInText(Text(error.Description()))).c_str()));
}

// The bridge broke other than by a COM error: what it was doing and on what.
VormStatus UnexpectedMemberError(unsigned what, const std::string& name) {
  return VormStatus(kStatusNotAvailable, LoadResourceString(kMsgUnexpectedError), LoadResourceString(what),
                    VormString(name.c_str()));
}

// The bridge's argument kinds 1 to 5 are the argument kinds 7 to 11 of an
// attribute (7 and 9 are file names); any other is the plain kind 6.
int ArgumentValueKind(long bridgeKind) {
  constexpr long kFirst = 1, kLast = 5;
  constexpr int kOffset = 6, kPlain = 6;
  return bridgeKind >= kFirst && bridgeKind <= kLast ? static_cast<int>(bridgeKind) + kOffset : kPlain;
}

// Types in an order where each comes after its base types, each once.
void VisitType(IBridgeType* type, std::set<std::string>& visited, std::vector<IBridgeTypePtr>& list) {
  if (!visited.insert(Text(type->GetName())).second) return;
  IBridgeTypeCollectionPtr bases = type->GetBaseTypes();
  for (long i = 0, count = bases ? bases->GetCount() : 0; i < count; ++i) VisitType(bases->GetItem(_variant_t(i)), visited, list);
  list.push_back(type);
}

// Members named in the class's section come first in its order, hidden ones
// are dropped, the rest follow by lower-cased name; a later member of a
// name replaces an earlier one.
template <class Item, class Collection>
std::vector<Item> OrderMembers(AliasFile& aliases, const VormString& cls, Collection* collection) {
  std::map<std::string, Item> byName;
  for (long i = 0, count = collection ? collection->GetCount() : 0; i < count; ++i) {
    Item item = collection->GetItem(_variant_t(i));
    byName[AsciiLower(Text(item->GetName()))] = item;
  }
  std::vector<Item> ordered;
  for (std::string key : aliases.getKeyOrder(cls)) {
    bool hidden = key.rfind("HIDE.", 0) == 0;
    if (hidden) key = key.substr(5);
    auto it = byName.find(AsciiLower(key));
    if (it == byName.end()) continue;
    if (!hidden) ordered.push_back(it->second);
    byName.erase(it);
  }
  for (auto& [name, item] : byName) ordered.push_back(item);
  return ordered;
}

class SchemaLoad {
 public:
  explicit SchemaLoad(VormDaskinDomain& domain) : domain_(domain), handle_(&domain) {}

  void run(VormStatus& status) {
    const std::string name = domain_.getName().c_str();
    IBridgeTypeCollectionPtr types = domain_.getArtifactTypes();
    // A blank before the name, as MemberError puts one, so that the name
    // does not run on from the text ("domainArchive").
    if (!types || types->GetCount() < 1) {
      status = VormStatus(kStatusNotAvailable,
                          ((types ? "theArtifactTypes is empty, domain " : "theArtifactTypes is NULL, domain: ") + name).c_str());
      return;
    }
    std::vector<IBridgeTypePtr> list;
    try {
      std::set<std::string> visited;
      for (long i = 0; i < types->GetCount(); ++i) VisitType(types->GetItem(_variant_t(i)), visited, list);
    } catch (const _com_error& error) {
      status = MemberError(error, kMsgBridgeWalkingTypes, name);
      return;
    } catch (const std::exception&) {
      status = UnexpectedMemberError(kMsgBridgeWalkingTypes, name);
      return;
    }
    std::vector<std::pair<VormClass, IBridgeTypePtr>> made;
    for (const IBridgeTypePtr& type : list) {
      VormClass cls;
      std::string typeName;
      try {
        typeName = Text(type->GetName());
        if (createClass(type, cls, status)) made.emplace_back(cls, type);
      } catch (const _com_error& error) {
        status = MemberError(error, kMsgBridgeMakingClass, typeName);
      } catch (const std::exception&) {
        status = UnexpectedMemberError(kMsgBridgeMakingClass, typeName);
      }
      if (!status.isOk()) ShowAndReset(status, name + "." + typeName);
    }
    for (auto& [cls, type] : made) {
      loadMembers(cls, type, status);
      if (!status.isOk()) return;
    }
    sortClasses();
  }

 private:
  bool createClass(IBridgeType* type, VormClass& cls, VormStatus& status) {
    const VormString name = Text(type->GetName()).c_str();
    KQ_TUnboundedCollection<VormClass> superclasses;
    IBridgeTypeCollectionPtr bases = type->GetBaseTypes();
    for (long i = 0, count = bases ? bases->GetCount() : 0; i < count; ++i) {
      VormClass base(handle_, Text(bases->GetItem(_variant_t(i))->GetName()).c_str(), status);
      if (!status.isOk()) return false;
      superclasses.Append(base);
    }
    KQ_TUnboundedCollection<VormAttribute> none;
    cls = domain_.addRemoteClass(name, none, none, none, true, superclasses, domain_.aliases().getAlias(name, ""),
                                 domain_.aliases().getAka(name, ""), nullptr, type);
    return true;
  }

  void loadMembers(const VormClass& cls, IBridgeType* type, VormStatus& status) {
    const std::string where = std::string(domain_.getName().c_str()) + "." + cls.getName().c_str();
    try {
      loadArguments(cls, type, status);
    } catch (const _com_error& error) {
      status = MemberError(error, kMsgBridgeReadingArguments, cls.getName().c_str());
    } catch (const std::exception&) {
      status = UnexpectedMemberError(kMsgBridgeReadingArguments, cls.getName().c_str());
    }
    if (!status.isOk()) ShowAndReset(status, where + " Arguments");
    try {
      IBridgePictureFormatCollectionPtr formats = type->GetPictureFormats();
      if (formats && formats->GetCount() > 0)
        domain_.addAttribute(kImageAttribute, cls, kGraphicKind, nullptr, memberAlias(cls, kImageAttribute, nullptr),
                             memberAka(cls, kImageAttribute, nullptr));
    } catch (const _com_error& error) {
      VormStatus failed = MemberError(error, kMsgBridgeDefiningAttribute, kImageAttribute);
      ShowAndReset(failed, where + "." + kImageAttribute);
    } catch (const std::exception&) {
      VormStatus failed = UnexpectedMemberError(kMsgBridgeDefiningAttribute, kImageAttribute);
      ShowAndReset(failed, where + "." + kImageAttribute);
    }
    const bool inherits = type->GetBaseTypes() && type->GetBaseTypes()->GetCount() > 0;
    // Properties that cannot be listed are shown and left out; the class
    // keeps its other members.
    std::vector<IBridgePropertyPtr> properties;
    try {
      IBridgePropertyCollectionPtr collection = type->GetProperties();
      properties = OrderMembers<IBridgePropertyPtr>(domain_.aliases(), cls.getName(), collection.GetInterfacePtr());
    } catch (const _com_error& error) {
      VormStatus failed = MemberError(error, kMsgBridgeCollectingMembers, cls.getName().c_str());
      ShowAndReset(failed, where + " Properties");
    } catch (const std::exception&) {
      VormStatus failed = UnexpectedMemberError(kMsgBridgeCollectingMembers, cls.getName().c_str());
      ShowAndReset(failed, where + " Properties");
    }
    for (const IBridgePropertyPtr& property : properties) {
      std::string name;
      try {
        name = Text(property->GetName());
        IBridgeTypePtr declaring = inherits ? property->GetDeclaringType() : nullptr;
        domain_.addAttribute(name.c_str(), cls, kStringKind, nullptr, memberAlias(cls, name.c_str(), declaring),
                             memberAka(cls, name.c_str(), declaring));
      } catch (const _com_error& error) {
        VormStatus failed = MemberError(error, kMsgBridgeDefiningAttribute, name);
        ShowAndReset(failed, where + "." + name);
      } catch (const std::exception&) {
        VormStatus failed = UnexpectedMemberError(kMsgBridgeDefiningAttribute, name);
        ShowAndReset(failed, where + "." + name);
      }
    }
    // Only a relationship list that cannot be read ends the whole load.
    std::vector<IBridgeRelationshipPtr> relationships;
    try {
      IBridgeRelationshipCollectionPtr collection = type->GetRelationships(0);
      relationships =
          OrderMembers<IBridgeRelationshipPtr>(domain_.aliases(), cls.getName(), collection.GetInterfacePtr());
    } catch (const _com_error& error) {
      status = MemberError(error, kMsgBridgeCollectingMembers, cls.getName().c_str());
      return;
    } catch (const std::exception&) {
      status = UnexpectedMemberError(kMsgBridgeCollectingMembers, cls.getName().c_str());
      return;
    }
    for (const IBridgeRelationshipPtr& relationship : relationships) {
      std::string name;
      try {
        name = Text(relationship->GetName());
        defineRelation(cls, relationship, name.c_str(), inherits, status);
      } catch (const _com_error& error) {
        status = MemberError(error, kMsgBridgeDefiningRelation, name);
      } catch (const std::exception&) {
        status = UnexpectedMemberError(kMsgBridgeDefiningRelation, name);
      }
      if (!status.isOk()) ShowAndReset(status, where + "." + name);
    }
  }

  // Multiplicities 0 and 2 are unary relations, 1 n-ary; others define
  // nothing.
  void defineRelation(const VormClass& cls, IBridgeRelationship* relationship, const VormString& name, bool inherits,
                      VormStatus& status) {
    const long multiplicity = relationship->GetMultiplicity();
    if (multiplicity < 0 || multiplicity > 2) return;
    VormClass target(handle_, Text(relationship->GetTargetType()->GetName()).c_str(), status);
    if (!status.isOk()) return;
    IBridgeTypePtr declaring = inherits ? relationship->GetDeclaringType() : nullptr;
    if (multiplicity == 1)
      domain_.addNaryRelation(cls, name, target, nullptr, memberAlias(cls, name, declaring), memberAka(cls, name, declaring));
    else
      domain_.addUnaryRelation(cls, name, target, nullptr, memberAlias(cls, name, declaring), memberAka(cls, name, declaring));
  }

  // A member inherited from a base type takes the base type's names when
  // the class's section gives none.
  VormString memberAlias(const VormClass& cls, const VormString& member, IBridgeType* declaring) {
    VormString alias = domain_.aliases().getAlias(cls.getName(), member);
    if (alias.isEmpty() && declaring != nullptr) alias = domain_.aliases().getAlias(Text(declaring->GetName()).c_str(), member);
    return alias;
  }
  VormString memberAka(const VormClass& cls, const VormString& member, IBridgeType* declaring) {
    VormString aka = domain_.aliases().getAka(cls.getName(), member);
    if (aka.isEmpty() && declaring != nullptr) aka = domain_.aliases().getAka(Text(declaring->GetName()).c_str(), member);
    return aka;
  }

  void loadArguments(const VormClass& cls, IBridgeType* type, VormStatus& status) {
    cls.getConnectorArguments().Clear();
    cls.getConstructorArguments().Clear();
    cls.getConstructor2Arguments().Clear();
    bool login = false;
    for (long kind : {kConnectorTemplate, kConstructorTemplate}) {
      IBridgeLocatorPtr locator = type->GetLocatorTemplate(kind);
      if (!locator) continue;
      if (kind == kConnectorTemplate)
        cls.setHasConnector(true);
      else
        cls.setHasConstructor(true);
      // Every segment, not the template's first alone: a locator of the
      // bridge is a chain of segments, the artifact's own first and its
      // containers' after it ("Model(Path=...)|Server(Host=...,UserName=...,
      // Password=...)"), and the log-in arguments sit in an inner one. Read
      // from the first segment only, a class that needs a log-in would
      // neither be marked so nor offer UserName and Password to its OPEN.
      std::vector<IBridgeArgumentPtr> all;
      for (IBridgeLocatorPtr segment = locator; segment; segment = segment->GetNext()) {
        IBridgeArgumentCollectionPtr arguments = segment->GetArguments();
        for (long i = 0, count = arguments->GetCount(); i < count; ++i) all.push_back(arguments->GetItem(_variant_t(i)));
      }
      for (const IBridgeArgumentPtr& argument : all) {
        const VormString name = Text(argument->GetName()).c_str();
        const bool isLogin = name == "UserName" || name == "Password";
        login = login || isLogin;
        const bool connector = kind == kConnectorTemplate;
        const bool key = argument->GetIsKey() != 0;
        if (!connector && (!key || isLogin)) continue;
        // Every argument of the connector template names a type of the
        // domain, kept or not: one that names none fails the arguments.
        const VormString typeName = Text(argument->GetTypeName()).c_str();
        VormClass argumentClass(handle_, typeName, status);
        if (!status.isOk()) return;
        if (connector && !key && !isLogin) continue;
        VormAttribute attribute(name, kStringKind, argumentClass);
        attribute.setValueKind(ArgumentValueKind(argument->GetKind()));
        attribute.setAlias(domain_.aliases().getValue(typeName, ("ARG." + std::string(name.c_str())).c_str()));
        attribute.setAka(domain_.aliases().getValue(typeName, ("AKA.ARG." + std::string(name.c_str())).c_str()));
        if (kind == kConnectorTemplate) {
          cls.getConstructor2Arguments().Append(attribute);
          if (!isLogin) cls.getConnectorArguments().Append(attribute);
        } else {
          cls.getConstructorArguments().Append(attribute);
        }
      }
    }
    cls.setNeedsLogin(login);
  }

  void sortClasses() {
    static std::map<std::string, int>* order = nullptr;
    std::map<std::string, int> positions;
    domain_.aliases().loadSectionOrder(positions);
    order = &positions;
    handle_.sortClasses([](const VormClass* a, const VormClass* b) {
      auto pa = order->find(AsciiLower(a->getName().c_str()));
      auto pb = order->find(AsciiLower(b->getName().c_str()));
      if (pa != order->end() && pb != order->end()) return pa->second < pb->second ? 1 : 0;
      if (pa != order->end() || pb != order->end()) return pa != order->end() ? 1 : 0;
      return std::string(a->getName().c_str()) < std::string(b->getName().c_str()) ? 1 : 0;
    });
    order = nullptr;
  }

  VormDaskinDomain& domain_;
  VormDomainHandle handle_;
};

}  // namespace

BridgeDomainLoader& BridgeDomainLoader::instance() {
  static BridgeDomainLoader loader;
  return loader;
}

void BridgeDomainLoader::loadDomains(VormStatus& status) {
  try {
    std::string notAvailable;
    IDaskinSessionPtr session = GetBridgeSession(notAvailable);
    if (!session) {
      // Why there is no session follows the message, as in the box the
      // session showed: the invalid pointer it stands for has no words of
      // its own, and the message would end on its blank with no cause.
      status = VormStatus(kStatusNotAvailable, LoadResourceString(kMsgDataServiceError),
                          LoadResourceString(kMsgBridgeLoadingDomains), VormString(notAvailable.c_str()));
      return;
    }
    IBridgeDomainCollectionPtr domains = session->GetDomains();
    for (long i = 0, count = domains->GetCount(); i < count; ++i) {
      IBridgeDomainPtr domain = domains->GetItem(_variant_t(i));
      VormStatus own;
      VormDomainHandle known(Text(domain->GetName()).c_str(), own);
      if (!own.isOk()) addDomain(domain, status);
    }
  } catch (const _com_error& error) {
    status = BridgeErrorStatus(error, kMsgBridgeLoadingDomains);
  } catch (const std::exception&) {
    status = UnexpectedBridgeStatus(kMsgBridgeLoadingDomains);
  }
}

void BridgeDomainLoader::addDomain(IBridgeDomain* domain, VormStatus& status) {
  VormString name;
  try {
    name = Text(domain->GetName()).c_str();
    // Registration reads the bridge's own alias folder, as the domain does.
    AliasFile aliases(name, kBridgeAliasFolder);
    vorm::remote::ReportAliasLineProblem(aliases);
    if (aliases.isHidden("", "")) return;
    VormStatus made;
    auto* created = new VormDaskinDomain(made, domain, name, Text(domain->GetDescription()).c_str());
    if (!made.isOk()) {
      // The registry owns the domain it registered: it unloads it.
      GetDomainRegistry().removeDomain(VormDomainHandle(created));
      ShowAndReset(made, name.c_str());
      return;
    }
    domains_[name.c_str()] = VormDomainHandle(created);
  } catch (const _com_error& error) {
    status = MemberError(error, kMsgBridgeLoadingSchema, name.c_str());
  } catch (const std::exception&) {
    status = UnexpectedMemberError(kMsgBridgeLoadingSchema, name.c_str());
  }
}

VormDaskinDomain* BridgeDomainLoader::findDomain(const VormString& name) {
  auto it = domains_.find(name.c_str());
  if (it == domains_.end()) return nullptr;
  if (!it->second.isLive()) {
    domains_.erase(it);  // unloaded from the registry
    return nullptr;
  }
  return dynamic_cast<VormDaskinDomain*>(it->second.getDomain());
}

void BridgeDomainLoader::setDomainRoot(VormDaskinDomain& domain, IBridgeArtifact* artifact) {
  domain.clean();
  domain.setRootArtifact(artifact);
}

void BridgeDomainLoader::loadSchema(VormDaskinDomain& domain, VormStatus& status) {
  status = VormStatus();
  try {
    SchemaLoad(domain).run(status);
  } catch (const _com_error& error) {
    status = MemberError(error, kMsgBridgeLoadingSchema, domain.getName().c_str());
  } catch (const VormStatus& thrown) {
    status = thrown;
  } catch (const std::exception&) {
    status = UnexpectedMemberError(kMsgBridgeLoadingSchema, domain.getName().c_str());
  }
}

}  // namespace vorm::remote
