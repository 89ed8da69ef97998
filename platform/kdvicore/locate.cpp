// Locating: a locator text into the adapter's locate calls, segment by
// segment, and an artifact back into its locator.
#include <algorithm>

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

// The segment as the core writes it: the locator's type and its arguments
// in the locator's order.
LocatorSegment Canonical(const std::string& typeName, const LocatorDef& locator, const LocatorSegment& given) {
  LocatorSegment segment;
  segment.type = typeName;
  for (const ArgumentDef& argument : locator.arguments)
    if (const std::string* value = given.find(argument.name)) segment.arguments.push_back({argument.name, *value});
  return segment;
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
    for (const ArgumentDef& argument : locator.arguments) {
      const std::string* value = given.find(argument.name);
      if (IsLogin(argument) && !argument.optional && (value == nullptr || value->empty()) &&
          ValueText(argument.defaultValue).empty())
        throw CoreError(E_ACCESSDENIED, "Domain '" + name() + "' needs a user name and a password to open " +
                                            model_.find(locatorType)->name);
    }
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
    if (checker) {
      HRESULT hr = checker->CheckLocatorArguments(locatorType, locator.id, arguments);
      CheckAdapter(hr, name(), "CheckLocatorArguments");
      if (hr != S_OK)
        throw CoreError(E_INVALIDARG, "The values of " + Names(given) + " do not suit the locator of type '" +
                                          model_.find(locatorType)->name + "'");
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

std::shared_ptr<LocatorChain> Domain::locatorOf(ArtifactObject& artifact, long kind) {
  return locatorAt(artifact, kind, 0);
}

// Keys are read from the artifact's properties; other arguments keep the
// values the artifact was located with.
std::shared_ptr<LocatorChain> Domain::locatorAt(ArtifactObject& artifact, long kind, int depth) {
  if (depth > kMaxDepth) throw CoreError(E_FAIL, "The containers of an artifact of domain '" + name() + "' do not end");
  short locatorType = artifact.typeId();
  const LocatorDef* chosen = chooseLocator(artifact.typeId(), kind, locatorType);
  const std::string& typeName = model_.find(artifact.typeId())->name;
  if (chosen == nullptr) throw CoreError(E_FAIL, "Artifacts of type '" + typeName + "' have no locator");
  const LocatorDef locator = *chosen;
  std::shared_ptr<LocatorChain> chain;
  if (locator.absolute) {
    chain = std::make_shared<LocatorChain>();
    chain->domain = name();
  } else {
    IArtifactPtr container = artifact.container();
    ArtifactObject* outer = OwnObject<ArtifactObject>(container);
    if (outer == nullptr)
      throw CoreError(E_FAIL, "The artifact of type '" + typeName + "' has no container to be located from");
    chain = locatorAt(*outer, kind, depth + 1);
  }
  ChainSegment segment = templateSegment(locatorType, locator);
  std::optional<Located> located = artifact.located();
  const bool sameLocator = located && located->locatorId == locator.id && located->typeId == locatorType;
  for (std::size_t i = 0; i < locator.arguments.size(); ++i) {
    const ArgumentDef& argument = locator.arguments[i];
    if (argument.key) {
      _variant_t value;
      HRESULT hr = artifact.adapter()->GetProperty(locatorType, argument.propertyId, &value.GetVARIANT());
      CheckAdapter(hr, name(), "GetProperty");
      if (hr == S_OK) segment.arguments[i].value = value;
    } else if (sameLocator) {
      if (const std::string* given = located->segment.find(argument.name))
        segment.arguments[i].value = _variant_t(given->c_str());
    }
  }
  chain->segments.push_back(std::move(segment));
  return chain;
}

}  // namespace vorm::kdvi
