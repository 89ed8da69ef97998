// Containers: packages and classifiers, the sources of their nested
// elements, and the qualified-name locator that Class and Package share with
// NamedModelElement.
#include "adapters/modelserver/classtree.h"
#include "adapters/modelserver/serverids.h"

namespace zeltpask {
namespace {

// Slots of the package's and the classifier's collections of nested elements.
constexpr int kPackagePackages = 85;
constexpr int kPackageClassifiers = 86;

}  // namespace

IUnknownPtr CPackage::GetNestedPackageCollection() {
  return InvokeForObject(Level<CPackage>(), IID_Package, kPackagePackages);
}

IUnknownPtr CPackage::GetNestedClassifierCollection() {
  return InvokeForObject(Level<CPackage>(), IID_Package, kPackageClassifiers);
}

// The model server offers no collection of a classifier's own classifiers.
IUnknownPtr CClassifier::GetNestedClassifierCollection() { return nullptr; }

// The qualified-name locator is NamedModelElement's alone: the data-services
// core keys a locator by a property of the type itself, and a package or a
// class located through NamedModelElement comes back under its own type.
ZP_NO_LOCATORS(Package)


ZP_NO_LOCATORS(Class)

// The two types that wrap no model-server object.

const TypeDescriptor& CTaggedValueCategory::Descriptor() {
  static const TypeDescriptor d{u"TaggedValueCategory", nullptr, u"TaggedValueCategory"};
  return d;
}

std::span<const TypeEntry<CTaggedValueCategory>> CTaggedValueCategory::Members() {
  using R = TypeEntry<CTaggedValueCategory>;
  static const R rows[] = {
      R::Property(u"Name", VT_BSTR, &CTaggedValueCategory::GetName, kFlagName),
      R::Relationship(u"VisibleTaggedValues", u"TaggedValue", kModeReferences, true,
                      &CTaggedValueCategory::GetVisibleTaggedValues),
      R::End(),
  };
  return rows;
}

const std::vector<LocatorEntry>& CTaggedValueCategory::Locators() {
  static const std::vector<LocatorEntry> table =
      NumberLocators({LocatorEntry::Relative(u"Name", kLocateByGuid, u"ExtensibleElement",
                                             &CTaggedValueCategory::LocateByName),
                      LocatorEntry::Key(u"Name")});
  return table;
}

HRESULT CTaggedValueCategory::GetName(VARIANT* value) { return DeliverValue(value, _variant_t(NonNullText(name_))); }

bool CTaggedValueCategory::GetVisibleTaggedValues(FRWArtifactAdapterCollection* result) {
  for (const IUnknownPtr& value : values_) ResolveElementInto(AsUmlElement(value), result);
  return true;
}

// Categories are made per request from their element; none is found by name yet.
bool CTaggedValueCategory::LocateByName(FRWInternalObject*, FRWArguments&, FRWInternalObjectReference&) {
  return false;
}

const TypeDescriptor& CUMLPoint::Descriptor() {
  static const TypeDescriptor d{u"UMLPoint", nullptr, u"UMLPoint"};
  return d;
}

std::span<const TypeEntry<CUMLPoint>> CUMLPoint::Members() {
  using R = TypeEntry<CUMLPoint>;
  static const R rows[] = {R::Property(u"x", VT_I4, &CUMLPoint::GetX), R::Property(u"y", VT_I4, &CUMLPoint::GetY),
                           R::End()};
  return rows;
}

}  // namespace zeltpask
