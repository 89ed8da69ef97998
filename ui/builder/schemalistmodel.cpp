// Listing the schema for the command builder and resolving the paths the
// user stepped along.
#include "ui/builder/schemalistmodel.h"

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "domains/domainhandle.h"
#include "platform/win/messagebox.h"

namespace vorm::builder {

namespace {

// The single-valued relation of that alias on the class, or null.
const VormRelation* SingleRelation(const VormClass& cls, const VormString& alias) {
  // If two relations share an alias, the first one listed wins. The pointer refers into the
  // class's own collection.
  KQ_TUnboundedCollection<VormRelation>& relations = cls.getUnaryRelations();
  for (std::uint32_t i = 0; i < relations.Length(); ++i)
    if (relations.ItemAt(i)->getAlias() == alias) return relations.ItemAt(i);
  return nullptr;
}

// Connector arguments are enough in any domain. Without them, only classes of the two named domain
// kinds qualify, and only if they have a connector.
bool Openable(const VormClass& cls) {
  if (cls.getConnectorArguments().Length() > 0) return true;
  const VormDomainHandle domain = cls.getDomain();
  return (domain.isKdviDomain() || domain.isDaskinDomain()) && cls.hasConnector();
}

// A relation listed on a class may be declared by an ancestor, so the inheritance steps up to the
// declaring class come first and the relation itself last. The chain is appended to, not cleared,
// which lets walk collect several steps in one list.
void AppendSteps(KQ_TSingleList<VormRelation>& chain, const VormClass& from, const VormRelation& relation) {
  KQ_TSingleList<VormRelation> steps = from.getInheritanceChain(relation.getFromClass());
  for (std::uint32_t i = 0; i < steps.Length(); ++i) chain.Append(steps.ItemAt(i));
  chain.Append(relation);
}

}  // namespace

void SchemaListModel::add(const VormString& text, int kind, const VormString& domainAlias,
                          const VormString& classAlias) {
  auto entry = std::make_unique<SchemaListEntry>();
  entry->text = text;
  entry->kind = kind;
  entry->domainAlias = domainAlias;
  entry->classAlias = classAlias;
  // Entries are held by pointer so that their addresses stay the same while the vector grows;
  // next() hands these addresses out.
  entries_.push_back(std::move(entry));
}

// Attributes come first, then single-valued and then many-valued relations. These entries carry
// only an alias and a kind; their domain and class aliases stay empty.
void SchemaListModel::addMembers(const VormClass& cls) {
  KQ_TUnboundedCollection<VormAttribute>& attributes = cls.getAttributes();
  for (std::uint32_t i = 0; i < attributes.Length(); ++i) add(attributes.ItemAt(i)->getAlias(), kEntryAttribute);
  KQ_TUnboundedCollection<VormRelation>& single = cls.getUnaryRelations();
  for (std::uint32_t i = 0; i < single.Length(); ++i) add(single.ItemAt(i)->getAlias(), kEntrySingleRelation);
  KQ_TUnboundedCollection<VormRelation>& many = cls.getNaryRelations();
  for (std::uint32_t i = 0; i < many.Length(); ++i) add(many.ItemAt(i)->getAlias(), kEntryManyRelation);
}

// Lists in two passes. If one domain has openable classes a and c and a second has x, the order is
// a, x, c.
void SchemaListModel::addOpenableClasses() {
  KQ_TUnboundedCollection<VormDomainHandle>& domains = GetDomainRegistry().getMainList();
  // One class per domain first, then the others; as many domains as are
  // registered.
  std::vector<long> firstListed(domains.Length(), -1);
  // The aliases are stored beside the joined text, so a reader of the entry need not split it.
  auto listClass = [&](const VormDomainHandle& domain, const VormClass& cls) {
    VormString text(domain.getAlias());
    text.append(" ");
    text.append(cls.getAlias());
    add(text, kEntryClass, domain.getAlias(), cls.getAlias());
  };
  for (std::uint32_t d = 0; d < domains.Length(); ++d) {
    const VormDomainHandle& domain = *domains.ItemAt(d);
    KQ_TUnboundedCollection<VormClass>& classes = domain.getClasses();
    for (std::uint32_t c = 0; c < classes.Length(); ++c) {
      if (!Openable(*classes.ItemAt(c))) continue;
      listClass(domain, *classes.ItemAt(c));
      // Remembers which class the first pass took; -1 stays for a domain without an openable class
      // and equals no index in the second pass.
      firstListed[d] = c;
      break;
    }
  }
  for (std::uint32_t d = 0; d < domains.Length(); ++d) {
    const VormDomainHandle& domain = *domains.ItemAt(d);
    KQ_TUnboundedCollection<VormClass>& classes = domain.getClasses();
    for (std::uint32_t c = 0; c < classes.Length(); ++c)
      if (static_cast<long>(c) != firstListed[d] && Openable(*classes.ItemAt(c))) listClass(domain, *classes.ItemAt(c));
  }
}

bool SchemaListModel::fill(const VormClass& start, const std::vector<VormString>& path) {
  // Frees the previous entries, so every pointer obtained from next() or entries() before this
  // call becomes invalid, including those a list pane keeps as row data.
  entries_.clear();
  cursor_ = 0;
  if (start == VormClass::undefinedClass()) {
    addOpenableClasses();
    return true;
  }
  VormClass current = start;
  if (!path.empty()) {
    // A name that matches no relation leaves the class as it is and the listing goes on; walk, by
    // contrast, stops with a message.
    for (const VormString& name : path)
      if (const VormRelation* relation = SingleRelation(current, name)) current = relation->getToClass();
    VormString back("Go back to ");
    back.append(start.getAlias());
    // The last name is left out, since going back undoes that step. From Order along customer,
    // address the text is "Go back to Order.customer"; along customer alone it is "Go back to
    // Order".
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      back.append(".");
      back.append(path[i]);
    }
    add(back, kEntryGoBack);
  }
  addMembers(current);
  return true;
}

// The model keeps ownership. At the end the cursor stays put, so further calls return null until
// fill rewinds it.
const SchemaListEntry* SchemaListModel::next() {
  return cursor_ < entries_.size() ? entries_[cursor_++].get() : nullptr;
}

// Advances `current` and extends `chain` in place. After a failure both still hold the steps made
// before the unknown name, so a caller should drop them.
bool SchemaListModel::walk(VormClass& current, const std::vector<VormString>& names, size_t count,
                           KQ_TSingleList<VormRelation>& chain) {
  for (size_t i = 0; i < count; ++i) {
    const VormRelation* relation = SingleRelation(current, names[i]);
    if (relation == nullptr) {
      // A step that leads nowhere: a command built past it would follow
      // another path than the one the user chose, so the new command is
      // refused with the step's name (ui/builder/README.md).
      ShowMessage(FormatResourceString(kMsgBuilderPathNameUnknown, names[i]).c_str(), MB_ICONEXCLAMATION);
      return false;
    }
    // Must run before `current` changes, because the inheritance steps start from the class being
    // left.
    AppendSteps(chain, current, *relation);
    current = relation->getToClass();
  }
  return true;
}

bool SchemaListModel::resolveAttribute(const VormClass& start, const VormString& name,
                                       const std::vector<VormString>& path, VormAttribute& attribute,
                                       KQ_TSingleList<VormRelation>& chain) {
  VormClass current = start;
  // An attribute ends no step of its own, so the whole path is walked here, while resolveRelation
  // leaves out the last name.
  if (!walk(current, path, path.size(), chain)) return false;
  KQ_TUnboundedCollection<VormAttribute>& attributes = current.getAttributes();
  for (std::uint32_t i = 0; i < attributes.Length(); ++i) {
    if (attributes.ItemAt(i)->getAlias() == name) {
      // `attribute` is written only on a match; `chain` is already filled even if the attribute is
      // then not found.
      attribute = *attributes.ItemAt(i);
      return true;
    }
  }
  ShowMessage(FormatResourceString(kMsgBuilderAttributeNotOnPath, name).c_str(), MB_ICONEXCLAMATION);
  return false;
}

bool SchemaListModel::resolveRelation(const VormClass& start, const std::vector<VormString>& path, VormClass& target,
                                      KQ_TSingleList<VormRelation>& chain) {
  // Without a name there is no relation to find: that is told as for any
  // name the class does not have.
  const VormString last = path.empty() ? VormString() : path.back();
  VormClass current = start;
  // The test for an empty path also protects the subtraction: `size() - 1` on an empty vector
  // would wrap to a huge count.
  if (!path.empty() && !walk(current, path, path.size() - 1, chain)) return false;
  KQ_TUnboundedCollection<VormRelation>& many = current.getNaryRelations();
  for (std::uint32_t i = 0; i < many.Length() && !path.empty(); ++i) {
    // Only many-valued relations are searched, so a last name that is a single-valued relation
    // ends in the message below.
    if (many.ItemAt(i)->getAlias() == last) {
      AppendSteps(chain, current, *many.ItemAt(i));
      target = many.ItemAt(i)->getToClass();
      return true;
    }
  }
  ShowMessage(FormatResourceString(kMsgBuilderRelationNotOnPath, last).c_str(), MB_ICONEXCLAMATION);
  return false;
}

}  // namespace vorm::builder
