// Related objects and domain upkeep (related.h).
#include "remote/kdvi/related.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/messageids.h"
#include "base/stringfunctions.h"
#include "domains/domainhandle.h"
#include "remote/kdvi/comtext.h"
#include "remote/kdvi/credentials.h"
#include "remote/kdvi/kdviobject.h"
#include "remote/kdvi/session.h"
#include "remote/kdvi/values.h"

namespace vorm::kdvi {

namespace {

// Fetches the artifacts that a relation leads to and turns them into objects of the command model,
// and passes domain upkeep on to the artifact cache. Both object getters go through
// GetRelatedArtifacts for the request; the unary one insists on a single result, while the n-ary
// one drains the collection into a vector, sorts it and then builds the objects. Sorting splits
// the key text into SortKey entries and reads one SortValue per key and artifact before anything
// is compared. Exceptions from the core end in the getters, which turn them into a status.
struct SortKey {
  std::string name;
  bool descending = false;
};

// Blank items are dropped, so stray commas do no harm. "Title, Year desc" gives Title ascending
// and Year descending.
std::vector<SortKey> ParseSortKeys(const VormString& text) {
  std::vector<SortKey> keys;
  KQ_TUnboundedCollection<VormString> items = SplitToList(text, ',');
  for (std::uint32_t i = 0; i < items.Length(); ++i) {
    std::string words = CollapseWhiteSpace(*items.ItemAt(i)).str();
    std::size_t first = words.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    words = words.substr(first);
    SortKey key;
    std::size_t blank = words.find(' ');
    key.name = words.substr(0, blank);
    if (blank != std::string::npos)
      key.descending = ToUpper(VormString(words.substr(blank + 1))).str().rfind("DESC", 0) == 0;
    keys.push_back(key);
  }
  return keys;
}

struct SortValue {
  bool numeric = false;
  double number = 0;
  std::string text;
};

SortValue ReadSortValue(IArtifact* artifact, const std::string& property) {
  SortValue out;
  IPropertyCollectionPtr properties = artifact->GetType()->GetProperties();
  IProperty* found = nullptr;
  // An artifact without the property gets the default value, not numeric and with empty text, so
  // in ascending order it comes before artifacts that have text there.
  if (!properties || FAILED(properties->get_Item(_variant_t(property.c_str()), &found)) || found == nullptr) return out;
  // get_Item hands over a reference of its own; false makes the pointer take it without adding
  // another, so it is released exactly once.
  IPropertyPtr held(found, false);
  _variant_t value = artifact->GetPropertyValue(held);
  const VARIANT& v = value;
  CoreValueText text = VariantToText(value);
  if (const std::optional<double> number = VariantNumber(v)) {
    out.numeric = true;
    out.number = *number;
  }
  // The text is filled for numbers too, because Compare falls back to it when the other side is
  // not numeric.
  out.text = text.isDate ? text.dateSortText.str() : text.text.str();
  return out;
}

// Two numbers compare by value, so 9 comes before 10; as texts, "10" would come before "9".
int Compare(const SortValue& a, const SortValue& b) {
  if (a.numeric && b.numeric) return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
  return a.text.compare(b.text);
}

// The object a relation failed for, as messages name it: its identifier
// (a password masked), else "?" when the core cannot give that either.
VormString ArtifactName(IArtifact* artifact) {
  // A local status, so that a failed look-up of the identifier does not disturb the one the caller
  // is about to report.
  VormStatus status;
  const VormString id = artifact != nullptr ? GetObjectID(status, artifact) : VormString();
  return status.isOk() && !id.isEmpty() ? id : VormString("?");
}

}  // namespace

void SortArtifacts(std::vector<IArtifactPtr>& artifacts, const VormString& sortKeys) {
  std::vector<SortKey> keys = ParseSortKeys(sortKeys);
  if (keys.empty() || artifacts.size() < 2) return;
  struct Row {
    IArtifactPtr artifact;
    std::vector<SortValue> values;
  };
  std::vector<Row> rows;
  for (const IArtifactPtr& artifact : artifacts) {
    Row row{artifact, {}};
    // Values are read once per artifact, in the order of the keys, so that values[i] belongs to
    // keys[i] and the comparison makes no calls to the core. If a read throws, the caller's vector
    // is still unchanged.
    for (const SortKey& key : keys) row.values.push_back(ReadSortValue(artifact, key.name));
    rows.push_back(std::move(row));
  }
  std::stable_sort(rows.begin(), rows.end(), [&keys](const Row& a, const Row& b) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      int c = Compare(a.values[i], b.values[i]);
      // The first key that differs decides. Descending swaps the test instead of reversing the
      // result, so artifacts with equal keys keep the order they came in.
      if (c != 0) return keys[i].descending ? c > 0 : c < 0;
    }
    return false;
  });
  for (std::size_t i = 0; i < rows.size(); ++i) artifacts[i] = rows[i].artifact;
}

IArtifactCollectionPtr GetRelatedArtifacts(IArtifact* artifact, const VormRelation& relation, const VormString& filter,
                                           const VormString& sortKeys) {
  IRelationshipPtr relationship(relation.getKdviRelationship(), false);
  // An empty result stands for "no relationship": the unary getter reports it as not exactly one
  // object, the n-ary getter raises an error for it.
  if (!relationship) return IArtifactCollectionPtr();
  IArtifactFilterPtr artifactFilter;
  if (!filter.isEmpty()) {
    artifactFilter = relationship->CreateFilter();
    artifactFilter->SetExpression(_bstr_t(filter.c_str()));
  }
  // Held until the request is made: the keys apply to the next request.
  IArtifactSortOrderPtr order;
  if (!sortKeys.isEmpty()) {
    order = relationship->CreateSortOrder();
    order->SetSortKeys(_bstr_t(sortKeys.c_str()));
  }
  return artifact->GetRelatedArtifacts(relationship, artifactFilter, 0);
}

void GetUnaryRelatedObject(IArtifact* artifact, const VormRelation& relation, VormKDVIObject& object,
                           VormStatus& status) {
  try {
    IArtifactCollectionPtr collection = GetRelatedArtifacts(artifact, relation, VormString(), VormString());
    // None and several are refused alike; `object` then stays as the caller passed it.
    if (!collection || collection->GetCount() != 1) {
      status = VormStatus(kStatusRegionUnavailable, kMsgNotExactlyOneRelated, MaskPasswordText(Text(artifact->GetId())),
                          relation.getName());
      return;
    }
    IArtifactPtr related = collection->GetItem(_variant_t(0L));
    VormClass cls = relation.getToClass();
    // The relation's target class supplies the domain; the object is then built with the class
    // that cls holds after this call, and only when the look-up succeeded.
    GetArtifactClass(status, related, cls.getDomain(), cls);
    if (status.isOk()) object = VormKDVIObject(status, cls, VormString(), related);
  } catch (const _com_error& error) {
    status = CoreErrorStatus(kMsgWhileFindingRelated, error);
  } catch (const std::exception&) {
    status = UnexpectedErrorStatus(kMsgWhileFindingRelated);
  }
}

void GetNaryRelatedObjects(IArtifact* artifact, const VormRelation& relation, const VormString& filter,
                           const VormString& sortKeys, VormObjectSet& result, VormStatus& status) {
  try {
    VormDomainHandle domain = relation.getToClass().getDomain();
    IArtifactCollectionPtr collection = GetRelatedArtifacts(artifact, relation, filter, sortKeys);
    // Thrown on purpose, so that a missing collection takes the same path through the handler
    // below as a failure of the core.
    if (!collection) _com_issue_error(E_POINTER);
    // Sorting needs the whole set, so all artifacts are gathered before the first object is built.
    std::vector<IArtifactPtr> artifacts;
    IArtifactIteratorPtr iterator = collection->GetIterator();
    while (iterator->GetAtEnd() == 0) {
      IArtifactPtr next = iterator->Next();
      if (!next) break;
      artifacts.push_back(next);
    }
    SortArtifacts(artifacts, sortKeys);
    // A set's artifacts are mostly of one type: each type's class is
    // looked up once. The core hands out one object per type, so the
    // pointers are compared as they are (a type met under another pointer
    // would only be looked up again).
    std::vector<std::pair<IArtifactTypePtr, VormClass>> classes;
    for (const IArtifactPtr& related : artifacts) {
      IArtifactTypePtr type = related->GetType();
      auto known = std::find_if(classes.begin(), classes.end(), [&](const auto& each) {
        return each.first.GetInterfacePtr() == type.GetInterfacePtr();
      });
      if (known == classes.end()) {
        VormClass cls;
        GetTypeClass(status, type, domain, cls);
        if (!status.isOk()) return;
        // emplace may move the vector's storage, so `known` is taken anew from its result. For
        // types A, A, B, A the class is looked up twice, not four times.
        known = classes.emplace(classes.end(), type, cls);
      }
      auto object = std::make_unique<VormKDVIObject>(status, known->second, VormString(), related);
      // Objects appended before a failure stay in `result`, so a caller has to check the status
      // before using the set.
      if (!status.isOk()) return;
      // An empty element is appended first and then replaced through Last(), which moves ownership
      // of the new object into the set.
      result.Append(VormObject());
      result.Last() = VormObject(std::move(object));
    }
  } catch (const _com_error& error) {
    // Which object's relation, and the core's reason: a file's records
    // name the file.
    const VormString source = ArtifactName(artifact);
    // Masked once here, since the same text goes into both the status and the log.
    const VormString reason = MaskPasswordText(Description(error));
    status = VormStatus(kStatusNotAvailable, kMsgRelatedNotRead, relation.getName(), source);
    if (!reason.isEmpty()) status.appendText(VormString(" " + reason.str()));
    Log(Format("Unable to evaluate REPEAT command for relationship '%s' of %s in function GetNaryRelatedObjects\n"
               "Exception message : %s\n",
               relation.getName(), source, reason));
  } catch (const std::exception&) {
    const VormString source = ArtifactName(artifact);
    status = VormStatus(kStatusNotAvailable, kMsgRelatedNotRead, relation.getName(), source);
    Log(Format("Unable to evaluate REPEAT command for relationship '%s' of %s in function GetNaryRelatedObjects\n",
               relation.getName(), source));
  }
}

// Change reports that cannot be read do not arrive here: refreshDomain catches those itself, logs
// them and drops the domain's entries, leaving `status` untouched.
void RefreshDomain(const VormString& domain, VormStatus& status) {
  try {
    KDVIObjectCache::instance().refreshDomain(domain);
  } catch (const _com_error& error) {
    status = VormStatus(kStatusNotAvailable, kMsgKdviDomainNotLoaded, domain);
    Log(Format("Error refreshing domain %s in function RefreshDomain\nException message : %s\n", domain,
               Description(error)));
  } catch (const std::exception&) {
    status = VormStatus(kStatusNotAvailable, kMsgKdviDomainNotLoaded, domain);
    Log(Format("Error refreshing domain %s in function RefreshDomain\n", domain));
  }
}

void CleanDomain(const VormString& domain, VormStatus& status) {
  // Takes no domain, so it applies whichever domain is cleaned, and it runs even if the cleaning
  // then fails.
  ForgetIdentifierShapes();
  try {
    KDVIObjectCache::instance().cleanDomain(domain);
  } catch (const _com_error& error) {
    status = VormStatus(kStatusNotAvailable, kMsgDomainNotCleaned, domain);
    Log(Format("Error cleaning domain %s in function CleanDomain\nException message : %s\n", domain,
               Description(error)));
  } catch (const std::exception&) {
    status = VormStatus(kStatusNotAvailable, kMsgDomainNotCleaned, domain);
    Log(Format("Error cleaning domain %s in function CleanDomain\n", domain));
  }
}

// Empties both maps of the cache for all domains but keeps the session, unlike
// ReleaseDataServicesSession.
void ClearArtifactCache() {
  ForgetIdentifierShapes();
  KDVIObjectCache::instance().clear();
}

}  // namespace vorm::kdvi
