// The add-in's suite-library object; see vormsuiteobject.h.
#include "ui/options/vormsuiteobject.h"

#include <memory>

namespace {

// Supplies the suite base class with this product's name, version and texts, and keeps the
// process's single object in one owning pointer that GetSuiteObject fills and ReleaseSuiteObject
// empties.
constexpr float kProductVersion = 3.5f;

// Returned by reference, so that callers can fill or reset the pointer itself.
std::unique_ptr<VormSuiteObject>& TheObject() {
  static std::unique_ptr<VormSuiteObject> object;
  return object;
}

}  // namespace

VormSuiteObject::VormSuiteObject() : HalvernSuite::SuiteObjects(_bstr_t("vorm_word"), kProductVersion) {}

// The suite asks for a path it never opens for this product.
_bstr_t VormSuiteObject::pathText() const { return _bstr_t("vorm/suite"); }
_bstr_t VormSuiteObject::productText() const { return _bstr_t("Vorm"); }
_bstr_t VormSuiteObject::toolText() const { return _bstr_t("tool"); }
_bstr_t VormSuiteObject::itemText() const { return _bstr_t("item"); }
_bstr_t VormSuiteObject::operationText() const { return _bstr_t("operation"); }
_bstr_t VormSuiteObject::requestText() const { return _bstr_t("request"); }

VormSuiteObject* GetSuiteObject() {
  if (!TheObject()) TheObject() = std::make_unique<VormSuiteObject>();
  return TheObject().get();
}

// Pointers handed out earlier dangle after this, and the object's COM server pointer is released
// with it.
void ReleaseSuiteObject() { TheObject().reset(); }
