// The walk of typecheck.h over the core's client interfaces.
#include "adapters/testcore/typecheck.h"

#include <deque>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/com/comdef.h"

namespace adaptertest {
namespace {

// Keeps one plentiful type from using up the walk's total allowance of artifacts.
constexpr int kArtifactsOfEachType = 8;

struct Registration {
  std::map<std::string, VARTYPE> properties;  // "Type.Property"
  std::map<std::string, std::string> bases;   // type -> base type
};

// "property Type.1 Name vt=8 ..." and "type 2 Name base=Base ..." lines.
void ReadListing(const std::string& file, Registration& out) {
  // A file that cannot be opened adds nothing here; its properties then surface as "is not in the
  // listing" mismatches.
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind, first, second, third;
    // For "property Folder.1 Path vt=8 flags=3" the words are "property", "Folder.1", "Path" and
    // "vt=8". The type id after the dot is dropped, which stores "Folder.Path" as 8.
    words >> kind >> first >> second >> third;
    if (kind == "property" && third.rfind("vt=", 0) == 0) {
      const std::string type = first.substr(0, first.find('.'));
      out.properties[type + "." + second] = static_cast<VARTYPE>(std::stoi(third.substr(3)));
    } else if (kind == "type" && third.rfind("base=", 0) == 0) {
      out.bases[second] = third.substr(5);
    }
  }
}

// An empty _bstr_t can convert to a null char pointer, from which a std::string must not be built.
std::string Text(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

// VT_BOOL and VT_DATE fall to the default and do not count as numbers.
bool IsNumberType(VARTYPE vt) {
  switch (vt) {
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_INT:
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8: case VT_UINT:
    case VT_R4: case VT_R8: case VT_CY: case VT_DECIMAL:
      return true;
    default:
      return false;
  }
}

// The registered property of that name on the type or the nearest base
// type that declares it; "" when none does.
std::string DeclaredKey(const Registration& registration, std::string type, const std::string& property) {
  // An empty name or "-" ends the chain, and the depth limit stops a listing whose bases form a
  // circle. If File has base Folder and only Folder declares Path, "File.Path" is tried first and
  // "Folder.Path" is returned.
  for (int depth = 0; depth < 64 && !type.empty() && type != "-"; ++depth) {
    const std::string key = type + "." + property;
    if (registration.properties.count(key)) return key;
    auto base = registration.bases.find(type);
    if (base == registration.bases.end()) break;
    type = base->second;
  }
  return "";
}

class Walk {
 public:
  // The listings merge into one registration; where two give the same key, the later file wins.
  Walk(const std::vector<std::string>& listings, std::size_t maxArtifacts) : max_(maxArtifacts) {
    for (const std::string& listing : listings) ReadListing(listing, registration_);
  }

  // Walks breadth first: Visit queues artifacts, and each one taken from the queue is read and
  // then has its relationships followed, which queues more. The limit counts artifacts read, not
  // those queued.
  PropertyTypeCheck Run(const std::vector<IArtifactPtr>& starts) {
    for (const IArtifactPtr& start : starts) Visit(start);
    while (!pending_.empty() && result_.artifacts < max_) {
      IArtifactPtr artifact = pending_.front();
      pending_.pop_front();
      try {
        ReadProperties(artifact);
        FollowRelationships(artifact);
      } catch (const _com_error& error) {
        // Recorded by type name and signed decimal HRESULT, so E_FAIL reads "-2147467259" and
        // equal failures of one type merge. The artifact's relationships are not followed if
        // reading its properties threw.
        result_.failures.insert(Text(artifact->GetType()->GetName()) + ": " + std::to_string(error.Error()));
      }
    }
    return result_;
  }

 private:
  void Visit(const IArtifactPtr& artifact) {
    if (!artifact) return;
    std::string type;
    try {
      type = Text(artifact->GetType()->GetName());
    } catch (const _com_error&) {
      return;  // an artifact without a type has no registration to compare with
    }
    std::string id;
    try {
      // The type is part of the id, so equal locator texts on two types stay distinct.
      id = type + "|" + Text(artifact->GetLocatorText(1));
    } catch (const _com_error&) {
      id = type + "#" + std::to_string(++unnamed_);  // no locator of its own: never met again
    }
    // The order matters: an artifact met again stops at the first test and does not use up its
    // type's quota. The ninth distinct artifact of a type is dropped. Marking happens on queueing,
    // so none waits in the queue twice.
    if (!seen_.insert(id).second || ++perType_[type] > kArtifactsOfEachType) return;
    pending_.push_back(artifact);
  }

  void ReadProperties(const IArtifactPtr& artifact) {
    // Counted before anything can throw, so failing artifacts also use up the limit and the loop
    // in Run stays bounded.
    ++result_.artifacts;
    IArtifactTypePtr type = artifact->GetType();
    const std::string typeName = Text(type->GetName());
    IPropertyCollectionPtr properties = type->GetProperties();
    for (long i = 0; i < properties->GetCount(); ++i) {
      IPropertyPtr property = properties->GetItem(_variant_t(i));
      const std::string name = Text(property->GetName());
      _variant_t value;
      try {
        value = artifact->GetPropertyValue(property);
      } catch (const _com_error&) {
        continue;  // a property the artifact cannot answer has no type to compare
      }
      Compare(typeName, name, value);
    }
  }

  void Compare(const std::string& type, const std::string& property, const _variant_t& value) {
    // An empty value carries no type to compare. VT_NULL is not exempt and is compared like other
    // types.
    if (value.vt == VT_EMPTY) return;
    ++result_.values;
    // The key names the declaring type, so the same mismatch on an inherited property, met through
    // several derived types, is reported once.
    const std::string key = DeclaredKey(registration_, type, property);
    if (key.empty()) {
      result_.mismatches.insert(type + "." + property + " is not in the listing");
      return;
    }
    const VARTYPE registered = registration_.properties.at(key);
    // Noted before the comparison, so a number property read with the wrong type is still listed
    // as read.
    if (IsNumberType(registered)) result_.numbersRead.insert(key);
    // A property registered as VT_VARIANT may answer a value of any type.
    if (value.vt != registered && registered != VT_VARIANT)
      result_.mismatches.insert(key + " registered vt=" + std::to_string(registered) + ", read vt=" +
                                std::to_string(value.vt));
  }

  void FollowRelationships(const IArtifactPtr& artifact) {
    IRelationshipCollectionPtr relationships = artifact->GetType()->GetRelationships(0);
    for (long i = 0; i < relationships->GetCount(); ++i) {
      // Caught per relationship, so one that fails leaves the rest to be followed, and artifacts
      // it already yielded stay queued.
      try {
        IArtifactCollectionPtr related =
            artifact->GetRelatedArtifacts(relationships->GetItem(_variant_t(i)), nullptr, 0);
        if (!related) continue;
        // Walked as the generator walks a relationship.
        IArtifactIteratorPtr items = related->GetIterator();
        for (IArtifactPtr next = items->Next(); next; next = items->Next()) Visit(next);
      } catch (const _com_error&) {
        // a relationship that needs arguments, or fails for this artifact
      }
    }
  }

  Registration registration_;
  std::size_t max_;
  std::deque<IArtifactPtr> pending_;
  std::set<std::string> seen_;
  std::map<std::string, int> perType_;
  int unnamed_ = 0;
  PropertyTypeCheck result_;
};

}  // namespace

// Each call builds a new Walk, so quotas and visited artifacts do not carry over between calls.
PropertyTypeCheck CheckPropertyTypes(const std::vector<IArtifactPtr>& starts,
                                     const std::vector<std::string>& listingFiles, std::size_t maxArtifacts) {
  return Walk(listingFiles, maxArtifacts).Run(starts);
}

}  // namespace adaptertest
