// Locating: a locator text into the adapter's locate calls, segment by
// segment, and an artifact back into its locator.
#include <algorithm>
#include <string>
#include <utility>

#include "platform/com/comdef.h"
#include "platform/kdvicore/artifact.h"
#include "platform/kdvicore/comobject.h"
#include "platform/kdvicore/domain.h"
#include "platform/kdvicore/siteobjects.h"

namespace vorm::kdvi {
namespace {

// Containers deeper than this are taken for a circle of the adapter's.
constexpr int kMaxDepth = 32;

bool IsLogin(const ArgumentDef& argument) {
  return argument.kind == ArgumentUserName || argument.kind == ArgumentPassword;
}

// The value an artifact's own locator takes for a plain argument from the
// text it was located with, or none. A password is never written back: the
// locator texts and locator objects of artifacts go to every client (kept,
// compared, logged, put in documents), and a password in them would leave
// the log-on in the clear. A text without it asks for the log-in again
// (E_ACCESSDENIED, before the adapter is troubled), as a client's masked
// identifier does.
const std::string* GivenValue(const Located& located, const ArgumentDef& argument) {
  if (argument.kind == ArgumentPassword) return nullptr;
  return located.segment.find(argument.name);
}

// The segment as the core keeps it with the artifact it located: the
// locator's type and its arguments in the locator's order, but for a
// password. The password goes to the adapter in the argument list of the one
// locate call and is not kept: the kept segment lives as long as the
// artifact and keys the artifact for the adapter's locator sinks
// (Domain::remember), where a password names no other artifact (the user
// name, kept, keeps two users' log-ons apart) and would only lie in memory
// in the clear.
LocatorSegment Canonical(const std::string& typeName, const LocatorDef& locator, const LocatorSegment& given) {
  LocatorSegment segment;
  segment.type = typeName;
  for (const ArgumentDef& argument : locator.arguments) {
    if (argument.kind == ArgumentPassword) continue;
    if (const std::string* value = given.find(argument.name)) segment.arguments.push_back({argument.name, *value});
  }
  return segment;
}

// Whether two key values write the same text (ValueText).
bool SameValue(const _variant_t& a, const _variant_t& b) {
  if (a.vt != b.vt) return ValueText(a) == ValueText(b);
  switch (a.vt) {
    case VT_EMPTY:
    case VT_NULL:
      return true;
    case VT_BSTR: {
      const UINT length = SysStringLen(a.bstrVal);
      return length == SysStringLen(b.bstrVal) &&
             std::equal(a.bstrVal, a.bstrVal + length, b.bstrVal);
    }
    case VT_I4:
      return a.lVal == b.lVal;
    case VT_I2:
      return a.iVal == b.iVal;
    case VT_BOOL:
      return a.boolVal == b.boolVal;
    default:
      return ValueText(a) == ValueText(b);
  }
}

std::string Names(const LocatorSegment& segment) {
  std::string names;
  for (const LocatorArgument& argument : segment.arguments) names += (names.empty() ? "" : ", ") + argument.name;
  return names.empty() ? "no arguments" : "the arguments " + names;
}

}  // namespace

const LocatorDef& Domain::pickLocator(short typeId, const LocatorSegment& given, ArtifactObject* context,
                                      short& locatorType) {
  bool anyOfForm = false;
  for (const TypeDef* type : model_.chain(typeId)) {
    for (const LocatorDef& locator : type->locators) {
      const bool form = context == nullptr
                            ? locator.absolute
                            : !locator.absolute && model_.isKindOf(context->typeId(), locator.contextTypeId);
      if (!form) continue;
      anyOfForm = true;
      if (std::all_of(given.arguments.begin(), given.arguments.end(),
                      [&](const LocatorArgument& a) { return locator.find(a.name) != nullptr; })) {
        locatorType = type->id;
        return locator;
      }
    }
  }
  const std::string& typeName = model_.find(typeId)->name;
  if (!anyOfForm && context == nullptr)
    throw CoreError(E_INVALIDARG, "Artifacts of type '" + typeName + "' of domain '" + name() +
                                      "' are located only inside the artifact that contains them");
  if (!anyOfForm)
    throw CoreError(E_INVALIDARG, "Artifacts of type '" + typeName +
                                      "' cannot be located inside an artifact of type '" +
                                      model_.find(context->typeId())->name + "'");
  throw CoreError(E_INVALIDARG,
                  "No locator of type '" + typeName + "' of domain '" + name() + "' takes " + Names(given));
}

IArtifactPtr Domain::resolve(const LocatorText& text) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  load();
  IArtifactPtr current;
  for (const LocatorSegment& given : text.segments) {
    const short typeId = typeNamed(given.type).id;
    ArtifactObject* context = current ? OwnObject<ArtifactObject>(current) : nullptr;
    short locatorType = typeId;
    const LocatorDef& locator = pickLocator(typeId, given, context, locatorType);
    Located located{locator.id, locatorType, Canonical(model_.find(locatorType)->name, locator, given)};
    IUnknownPtr arguments = MakeArgumentList(locator, given);

    ITypeContainerPtr container = container_;
    ITypeContainer2Ptr checker = checker_;
    if (context != nullptr) {
      container = nullptr;
      checker = nullptr;
      context->adapter()->QueryInterface(ITypeContainer::iid, reinterpret_cast<void**>(&container));
      context->adapter()->QueryInterface(ITypeContainer2::iid, reinterpret_cast<void**>(&checker));
      if (!container)
        throw CoreError(E_NOINTERFACE, "An artifact of type '" + model_.find(context->typeId())->name +
                                           "' cannot locate the artifacts it contains");
    }
    // The adapter checks the arguments before a missing log-in is answered:
    // what no log-in can mend (a database that is not there, or is no
    // database of the tool) is said at once, not after the client has asked
    // for a log-in it could only cancel or have refused.
    if (checker) {
      HRESULT hr = checker->CheckLocatorArguments(locatorType, locator.id, arguments);
      CheckAdapter(hr, name(), "CheckLocatorArguments");
      if (hr != S_OK)
        throw CoreError(E_INVALIDARG, "The values of " + Names(given) + " do not suit the locator of type '" +
                                          model_.find(locatorType)->name + "'");
    }
    // A missing log-in is answered without a log-on tried (no failed log-in
    // is counted against the user): the client asks for it and comes again.
    for (const ArgumentDef& argument : locator.arguments) {
      const std::string* value = given.find(argument.name);
      if (IsLogin(argument) && !argument.optional && (value == nullptr || value->empty()) &&
          ValueText(argument.defaultValue).empty())
        throw CoreError(E_ACCESSDENIED, "Domain '" + name() + "' needs a user name and a password to open " +
                                            model_.find(locatorType)->name);
    }
    IArtifactAdapter* found = nullptr;
    HRESULT hr = container->LocateArtifact(locatorType, locator.id, arguments, &found);
    IArtifactAdapterPtr holder(found, false);
    CheckAdapter(hr, name(), "LocateArtifact");
    if (!holder) return nullptr;  // the tool has no such artifact
    current = wrap(holder, current, &located);
  }
  return current;
}

ChainSegment Domain::templateSegment(short locatorType, const LocatorDef& locator) {
  ChainSegment segment;
  segment.typeName = model_.find(locatorType)->name;
  for (const ArgumentDef& argument : locator.arguments) {
    ChainArgument out;
    out.name = argument.name;
    out.typeName = segment.typeName;
    out.key = argument.key;
    out.kind = argument.kind;
    out.optional = argument.optional;
    out.defaultValue = argument.defaultValue;
    segment.arguments.push_back(std::move(out));
  }
  return segment;
}

std::shared_ptr<LocatorChain> Domain::templateFor(short typeId, long kind) { return templateAt(typeId, kind, 0); }

std::shared_ptr<LocatorChain> Domain::templateAt(short typeId, long kind, int depth) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (depth > kMaxDepth) throw CoreError(E_FAIL, "The locators of domain '" + name() + "' lead round in a circle");
  short locatorType = typeId;
  const LocatorDef* locator = chooseLocator(typeId, kind, locatorType);
  if (locator == nullptr) return nullptr;
  std::shared_ptr<LocatorChain> chain;
  if (locator->absolute) {
    chain = std::make_shared<LocatorChain>();
    chain->domain = name();
  } else {
    chain = templateAt(locator->contextTypeId, kind, depth + 1);
    if (!chain) return nullptr;
  }
  chain->segments.push_back(templateSegment(locatorType, *locator));
  return chain;
}

void Domain::checkDepth(int depth) {
  if (depth > kMaxDepth) throw CoreError(E_FAIL, "The containers of an artifact of domain '" + name() + "' do not end");
}

// A copy: the model may grow while the container is asked for. The copy
// made last serves while the model keeps its revision.
std::shared_ptr<const LocatorDef> Domain::ownLocator(ArtifactObject& artifact, long kind, int depth,
                                                     short& locatorType) {
  checkDepth(depth);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  load();
  const short typeId = artifact.typeId();
  if (chosen_.locator && chosen_.typeId == typeId && chosen_.kind == kind && chosen_.revision == model_.revision()) {
    locatorType = chosen_.locatorType;
    return chosen_.locator;
  }
  locatorType = typeId;
  const LocatorDef* chosen = chooseLocator(typeId, kind, locatorType);
  if (chosen == nullptr)
    throw CoreError(E_FAIL, "Artifacts of type '" + model_.find(typeId)->name + "' have no locator");
  chosen_ = {typeId, kind, model_.revision(), locatorType, std::make_shared<const LocatorDef>(*chosen)};
  return chosen_.locator;
}

// The container holds it (ArtifactObject::container keeps what it found).
ArtifactObject& Domain::containerOf(ArtifactObject& artifact) {
  IArtifactPtr container = artifact.container();
  ArtifactObject* outer = OwnObject<ArtifactObject>(container);
  if (outer == nullptr)
    throw CoreError(E_FAIL, "The artifact of type '" + model_.find(artifact.typeId())->name +
                                "' has no container to be located from");
  return *outer;
}

// A tool may place an artifact under another container than the one its
// locator starts from (a stream under its project, located in its
// repository): the text then starts from the nearest container of the
// context type; where there is none, from the artifact's own container.
ArtifactObject& Domain::contextOf(ArtifactObject& artifact, short contextTypeId, int depth) {
  ArtifactObject& container = containerOf(artifact);
  ArtifactObject* each = &container;
  for (int up = depth; each != nullptr; ++up) {
    checkDepth(up);
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      if (model_.isKindOf(each->typeId(), contextTypeId)) return *each;
    }
    IArtifactPtr outer = each->container();
    each = OwnObject<ArtifactObject>(outer);
  }
  return container;
}

// Asked of the type that declares the key's property, which may be a base
// type of the locator's.
_variant_t Domain::keyValue(ArtifactObject& artifact, const ArgumentDef& key) {
  _variant_t value;
  HRESULT hr = artifact.adapter()->GetProperty(key.propertyTypeId, key.propertyId, &value.GetVARIANT());
  CheckAdapter(hr, name(), "GetProperty");
  if (hr != S_OK) value.Clear();  // the artifact has no value for it
  return value;
}

bool Domain::adapterText(ArtifactObject& artifact, short typeId, short propertyId, std::string& text) {
  IArtifactAdapterTextPtr own(artifact.adapter());
  if (!own) return false;
  const HRESULT hr = own->GetPropertyUtf8(typeId, propertyId, &text);
  CheckAdapter(hr, name(), "GetProperty");
  if (hr != S_OK) return false;
  text = vorm::com::NarrowAsThroughBstr(std::move(text));
  return true;
}

std::shared_ptr<LocatorChain> Domain::locatorOf(ArtifactObject& artifact, long kind) {
  return locatorAt(artifact, kind, 0);
}

// Keys are read from the artifact's properties; other arguments keep the
// values the artifact was located with (GivenValue: a password not).
std::shared_ptr<LocatorChain> Domain::locatorAt(ArtifactObject& artifact, long kind, int depth) {
  short locatorType = 0;
  const std::shared_ptr<const LocatorDef> chosen = ownLocator(artifact, kind, depth, locatorType);
  const LocatorDef& locator = *chosen;
  std::shared_ptr<LocatorChain> chain;
  if (locator.absolute) {
    chain = std::make_shared<LocatorChain>();
    chain->domain = name();
  } else {
    chain = locatorAt(contextOf(artifact, locator.contextTypeId, depth), kind, depth + 1);
  }
  ChainSegment segment = templateSegment(locatorType, locator);
  std::optional<Located> located = artifact.located();
  const bool sameLocator = located && located->locatorId == locator.id && located->typeId == locatorType;
  for (std::size_t i = 0; i < locator.arguments.size(); ++i) {
    const ArgumentDef& argument = locator.arguments[i];
    if (argument.key) {
      segment.arguments[i].value = keyValue(artifact, argument);
    } else if (sameLocator) {
      if (const std::string* given = GivenValue(*located, argument))
        segment.arguments[i].value = _variant_t(given->c_str());
    }
  }
  chain->segments.push_back(std::move(segment));
  return chain;
}

// A container's text kept is checked; the others' are written afresh.
std::string Domain::locatorTextOf(ArtifactObject& artifact, long kind) {
  std::shared_ptr<const WrittenLocator> written = artifact.written(kind);
  if (written && stillWritten(artifact, *written, 0)) return written->text;
  return writeLocator(artifact, kind, 0, nullptr);
}

// Only a container's text is kept (asked below the top): the texts of
// everything inside it are written on it. The others' texts are written
// afresh, which costs little on a kept container text and keeps the many
// records of a report from holding one each.
std::shared_ptr<const std::string> Domain::locatorTextAt(ArtifactObject& artifact, long kind, int depth) {
  std::shared_ptr<const WrittenLocator> written = artifact.written(kind);
  if (!written || !stillWritten(artifact, *written, depth)) {
    auto fresh = std::make_shared<WrittenLocator>();
    fresh->text = writeLocator(artifact, kind, depth, fresh.get());
    artifact.keepWritten(fresh);
    written = std::move(fresh);
  }
  return std::shared_ptr<const std::string>(written, &written->text);
}

// The keys are read again and the container's text asked again (itself
// checked the same way): a tool may change what identifies an artifact
// while it lives, and its text must follow.
bool Domain::stillWritten(ArtifactObject& artifact, const WrittenLocator& written, int depth) {
  checkDepth(depth);
  if (written.located != artifact.isLocated()) return false;
  for (const auto& [key, kept] : written.keys)
    if (!SameValue(keyValue(artifact, key), kept)) return false;
  return !written.outer ||
         locatorTextAt(contextOf(artifact, written.contextTypeId, depth), written.kind, depth + 1) == written.outer;
}

// Writes what locatorAt's chain writes, with the container's text as kept.
// `written`, when given, receives what the text was written from.
std::string Domain::writeLocator(ArtifactObject& artifact, long kind, int depth, WrittenLocator* written) {
  short locatorType = 0;
  const std::shared_ptr<const LocatorDef> chosen = ownLocator(artifact, kind, depth, locatorType);
  const LocatorDef& locator = *chosen;
  std::shared_ptr<const std::string> outer;
  if (!locator.absolute) outer = locatorTextAt(contextOf(artifact, locator.contextTypeId, depth), kind, depth + 1);
  std::optional<Located> located = artifact.located();
  const bool sameLocator = located && located->locatorId == locator.id && located->typeId == locatorType;
  // Room for the segment of a record or so: one allocation for most.
  constexpr std::size_t kSegmentRoom = 64;
  std::string text;
  text.reserve((outer ? outer->size() : name().size()) + kSegmentRoom);
  text += outer ? *outer : name();
  text.push_back('|');
  text += model_.find(locatorType)->name;
  text.push_back('(');
  bool first = true;
  auto append = [&](const std::string& argumentName, std::string_view value) {
    AppendArgument(text, first, argumentName, value);
    first = false;
  };
  std::string keyText;
  for (const ArgumentDef& argument : locator.arguments) {
    // A text kept for later checks keeps its keys' values; the others take
    // a key's text straight from the adapter where it has one.
    if (argument.key && written == nullptr &&
        adapterText(artifact, argument.propertyTypeId, argument.propertyId, keyText)) {
      append(argument.name, keyText);
    } else if (argument.key) {
      _variant_t value = keyValue(artifact, argument);
      if (value.vt != VT_EMPTY) append(argument.name, ValueText(value));
      if (written != nullptr) written->keys.emplace_back(argument, std::move(value));
    } else if (sameLocator) {
      if (const std::string* given = GivenValue(*located, argument)) append(argument.name, *given);
    }
  }
  text.push_back(')');
  if (written != nullptr) {
    written->kind = kind;
    written->contextTypeId = locator.contextTypeId;
    written->located = located.has_value();
    written->outer = std::move(outer);
  }
  return text;
}

}  // namespace vorm::kdvi
