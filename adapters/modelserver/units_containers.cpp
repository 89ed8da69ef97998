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
constexpr int kSubsystemPackages = 100;

}  // namespace

IUnknownPtr CPackage::GetNestedPackageCollection() {
  return InvokeForObject(Level<CPackage>(), IID_Package, kPackagePackages);
}

IUnknownPtr CPackage::GetNestedClassifierCollection() {
  return InvokeForObject(Level<CPackage>(), IID_Package, kPackageClassifiers);
}

IUnknownPtr CSubsystem::GetNestedPackageCollection() {
  return InvokeForObject(Level<CSubsystem>(), IID_Subsystem, kSubsystemPackages);
}

// The model server keeps no list of a classifier's own classifiers: they are
// among the elements it contains, which the readers filter by kind. The
// collection is the classifier's all the same: an element that does not
// answer the classifier interface has none (E_POINTER), as for every other
// member of the classifier level.
IUnknownPtr CClassifier::GetNestedClassifierCollection() {
  Level<CClassifier>();
  const IUnknownPtr object = ModelObject();
  if (!object) _com_issue_error(E_POINTER);
  return InvokeForObject(object, IID_ModelObject, slot::kObjectContained);
}

// Packages and classes are found by their qualified names as every named
// element is, through a locator of their own.
const std::vector<LocatorEntry>& CPackage::Locators() { return QualifiedNameLocators(); }
const std::vector<LocatorEntry>& CClass::Locators() { return QualifiedNameLocators(); }

}  // namespace zeltpask
