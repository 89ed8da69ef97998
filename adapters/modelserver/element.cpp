// CElement and the levels with special members (classtree.h): binding,
// the Element members, the extensible element's model, named-element
// lookup by qualified name, nested elements, models and expressions.
#include "adapters/modelserver/element.h"

#include <string>

#include "adapters/framework/artifactadapter.h"
#include "adapters/framework/type.h"
#include "adapters/modelserver/adapterinstance.h"
#include "adapters/modelserver/classtree.h"
#include "adapters/modelserver/messages.h"
#include "adapters/modelserver/serverids.h"
#include "adapters/modelserver/typemap.h"

namespace zeltpask {
namespace {

constexpr long kCloseUnit = 3;
constexpr long kExplorerAllNodes = 1;
constexpr long kExplorerHidden = 8;
constexpr long kLookupAllKinds = -1;
constexpr long kLookupNamedElements = 105;
constexpr HRESULT kNotAGuid = static_cast<HRESULT>(0x800401F3);

// The reference's object of type T (the locators' context), or null.
template <class T>
T* ContextAs(FRWInternalObject* context) {
  return dynamic_cast<T*>(context);
}

_bstr_t ArgumentText(FRWArguments& arguments, const OLECHAR* name) {
  _variant_t value = arguments.GetNamedArgument(name);
  if (value.vt != VT_BSTR) value.ChangeType(VT_BSTR);
  return _bstr_t(value);
}

// Hands a located element to the locator's result.
bool Located(IUnknown* element, FRWInternalObjectReference& result) {
  const IUnknownPtr uml = AsUmlElement(element);
  if (!uml) return false;
  return Instance().TypeForElement(uml, result) != nullptr;
}

IUnknownPtr ModelDocumentOf(IUnknown* object) {
  return InvokeForObject(QueryOptional(object, IID_UMLElement), IID_UMLElement, slot::kElementDocument);
}

}  // namespace

HRESULT DeliverValue(VARIANT* out, const _variant_t& value) {
  if (out == nullptr) _com_issue_error(E_POINTER);
  const HRESULT hr = VariantCopy(out, &value);
  if (FAILED(hr)) _com_issue_error(hr);
  return S_OK;
}

_bstr_t NonNullText(const _bstr_t& text) {
  if (static_cast<const OLECHAR*>(text) != nullptr) return text;
  return _bstr_t(SysAllocString(u""), false);
}

std::u16string TextOf(const _bstr_t& text) {
  return text.length() ? std::u16string(static_cast<const OLECHAR*>(text)) : std::u16string();
}

// CElement

CElement::~CElement() = default;

const TypeDescriptor& CElement::Descriptor() {
  static const TypeDescriptor d{u"Element", nullptr, u"Element"};
  return d;
}

const TypeDescriptor& CElement::GetTypeDescriptor() const { return Descriptor(); }

HRESULT CElement::SetNativeObject(IUnknown* object) {
  element_ = nullptr;
  element_ = QueryOptional(object, IID_UMLElement);
  return FRWInternalCOMObject::SetNativeObject(object);
}

HRESULT CElement::SetNativeObjectFromVariant(const VARIANT& value) {
  _variant_t copy(value);
  if (copy.vt != VT_UNKNOWN) copy.ChangeType(VT_UNKNOWN);
  return SetNativeObject(copy.punkVal);
}

IUnknownPtr CElement::ModelObject() const { return QueryOptional(element_, IID_ModelObject); }

bool CElement::GetProperty(const OLECHAR* name, short typeId, short propertyId, VARIANT* value) {
  ReportFailedRegistration(GetType());
  return FRWInternalCOMObject::GetProperty(name, typeId, propertyId, value);
}

bool CElement::GetRelatedArtifacts(short relationshipId, short typeId, short elementTypeId,
                                   FRWArtifactAdapterCollection* collection, IRelatedArtifactFilter* filter,
                                   long value) {
  ReportFailedRegistration(GetType());
  return FRWInternalCOMObject::GetRelatedArtifacts(relationshipId, typeId, elementTypeId, collection, filter, value);
}

FRWObjectReference<CElement> CElement::GetModelReference() {
  const IUnknownPtr document = InvokeForObject(Level<CElement>(), IID_UMLElement, slot::kElementDocument);
  if (!document) _com_issue_error(E_POINTER);
  const IUnknownPtr root = InvokeForObject(document, IID_ModelDocument, slot::kDocumentRoot);
  FRWObjectReference<CModel> model = Instance().GetModelObject(QueryOptional(root, IID_Model));
  return FRWObjectReference<CElement>(model.Get());
}

HRESULT CElement::GetGuid(VARIANT* value) {
  const IUnknownPtr object = ModelObject();
  if (!object) _com_issue_error(E_POINTER);
  return DeliverValue(value, _variant_t(InvokeForText(object, IID_ModelObject, slot::kObjectGuid)));
}

HRESULT CElement::GetTypeName(VARIANT* value) {
  FRWInternalObjectType* type = GetType();
  return DeliverValue(value, _variant_t(type ? type->GetName() : _bstr_t()));
}

namespace {

// Whether the tool's explorer shows the element (a hidden element counts
// when a visible parent holds it).
bool ExplorerShows(IUnknown* explorer, IUnknownPtr object) {
  while (object) {
    const long flags = InvokeForValue<long>(explorer, IID_ModelExplorer, slot::kExplorerFlags, object.GetInterfacePtr());
    if ((flags & kExplorerHidden) == 0) return true;
    object = InvokeForObject(object, IID_ModelObject, slot::kObjectParent);
  }
  return false;
}

}  // namespace

// An element the explorer does not show is message 289, as for its
// children; a server error of the label itself is no failed node list and
// comes through with the server's own code and words (only the children's
// list has its errors worded as 289, and an E_INVALIDARG there means no
// children, which has no counterpart for one label).
HRESULT CElement::GetLabel(VARIANT* value) {
  const IUnknownPtr explorer = Instance().GetModelExplorer();
  const IUnknownPtr object = ModelObject();
  if (!object) _com_issue_error(E_POINTER);
  if (!ExplorerShows(explorer, object)) throw FRWException(kMsgExplorerFailed);
  const _bstr_t label = InvokeForText(explorer, IID_ModelExplorer, slot::kExplorerLabel, object.GetInterfacePtr());
  return DeliverValue(value, _variant_t(NonNullText(label)));
}

bool CElement::GetModelExplorerChildren(FRWArtifactAdapterCollection* result) {
  const IUnknownPtr explorer = Instance().GetModelExplorer();
  const IUnknownPtr object = ModelObject();
  if (!object) _com_issue_error(E_POINTER);
  IUnknownPtr nodes;
  try {
    if (!ExplorerShows(explorer, object)) throw FRWException(kMsgExplorerFailed);
    nodes = InvokeForObject(explorer, IID_ModelExplorer, slot::kExplorerGetNodes, object.GetInterfacePtr(),
                            kExplorerAllNodes);
  } catch (const _com_error& error) {
    if (error.Error() == E_INVALIDARG) return true;
    throw FRWException::WithCode(FRWException::FromComError(error), kMsgExplorerFailed);
  }
  return MakeElementsDataSource(nodes, result);
}

namespace {

// The element's container, or null; a server that cannot tell counts as none.
IUnknownPtr ContainerOf(IUnknown* element) {
  if (element == nullptr) return nullptr;
  IUnknown* container = nullptr;
  if (FAILED(CallSlot(element, slot::kElementContainer, &container))) return nullptr;
  return IUnknownPtr(container, false);
}

}  // namespace

bool CElement::GetContainer(FRWArtifactAdapterCollection* result) {
  const IUnknownPtr container = AsUmlElement(ContainerOf(element_));
  if (!container) return true;
  if (TypeNameForElement(container) == _bstr_t(u"Model")) {
    FRWObjectReference<CElement> model = GetModelReference();
    if (model) result->AddObject(model);
    return true;
  }
  return ResolveElementInto(container, result);
}

void CElement::GetContextReference(FRWInternalObjectReference& reference) {
  const IUnknownPtr container = AsUmlElement(ContainerOf(element_));
  if (!container || !IsServedElement(container)) return;
  reference.SetNativeByTypeName(TypeNameForElement(container), container, nullptr, nullptr);
}

bool CElement::GetModel(FRWArtifactAdapterCollection* result) {
  FRWObjectReference<CElement> model = GetModelReference();
  if (model) result->AddObject(model);
  return true;
}

bool CElement::GetContainedElements(FRWArtifactAdapterCollection* result) {
  const IUnknownPtr object = ModelObject();
  if (!object) _com_issue_error(E_POINTER);
  return MakeElementsDataSource(InvokeForObject(object, IID_ModelObject, slot::kObjectContained), result);
}

bool CElement::CanUnload() {
  const IUnknownPtr object = ModelObject();
  if (!object) _com_issue_error(E_POINTER);
  return InvokeForValue<VARIANT_BOOL>(object, IID_ModelObject, slot::kObjectCanUnload) == VARIANT_TRUE;
}

void CElement::Unload() {
  const IUnknownPtr object = ModelObject();
  if (!object) _com_issue_error(E_POINTER);
  const IUnknownPtr unit = InvokeForObject(object, IID_ModelObject, slot::kObjectUnit);
  try {
    if (!unit) _com_issue_error(E_POINTER);
    Invoke(unit, IID_Unit, slot::kUnitCloseEx, kCloseUnit);
  } catch (const _com_error& error) {
    CZeltPaskAdapterInstance& instance = Instance();
    if (instance.IsTracing())
      instance.Trace(FRWException(kMsgUnloadFailed, static_cast<unsigned long>(error.Error()),
                                  FRWException::FromComError(error).GetMessage())
                         .GetMessage()
                         .c_str());
    throw;
  }
}

IUnknownPtr CElement::FindByGuid(IUnknown* model, const _bstr_t& guid) {
  const IUnknownPtr document = ModelDocumentOf(model);
  if (!document) _com_issue_error(E_POINTER);
  return AsUmlElement(InvokeForObject(document, IID_ModelDocument, slot::kDocumentFindByGuid, vorm::com::Raw(guid)));
}

bool CElement::LocateByGuid(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  QYXReadActionCreator bracket;
  auto* model = ContextAs<CModel>(context);
  if (model == nullptr) return false;
  const IUnknownPtr native = model->GetNativeObject();
  const _bstr_t guid = ArgumentText(arguments, u"GUID");
  IUnknownPtr element;
  try {
    element = FindByGuid(native, guid);
  } catch (const _com_error& error) {
    if (error.Error() != kNotAGuid) return false;
    // Not a GUID to the server: looked up as a qualified name, whose own
    // failures (285 none, 286 several) are raised rather than answering
    // "not found": they name the prefixed name looked up and tell the user
    // what to change, where the framework's bare "Cannot locate artifact"
    // would not.
    element = AsUmlElement(CNamedModelElement::FindNamedElement(native, guid));
  }
  return element && Located(element, result);
}

// CExtensibleElement

HRESULT CExtensibleElement::SetNativeObject(IUnknown* object) {
  // Not bound without the extensible-element interface, although other
  // types' descriptions allow it missing: every member at this level and
  // below (stereotype, tagged values, the model reference) reads through
  // it, so an object bound without it would fail on each of them.
  IUnknownPtr own = QueryOptional(object, IID_ExtensibleElement);
  if (!own) _com_issue_error(E_POINTER);
  const IUnknownPtr uml = QueryOptional(object, IID_UMLElement);
  IUnknownPtr model;
  if (uml) model = InvokeForObject(uml, IID_UMLElement, slot::kElementModel);
  if (model && !SameObject(model, object)) {
    FRWObjectReference<CModel> found = Instance().GetModelObject(QueryOptional(model, IID_Model));
    model_ = FRWObjectReference<CElement>(found.Get());
  }
  return TypeLevel<CElement, IID_ExtensibleElement>::SetNativeObject(object);
}

FRWObjectReference<CElement> CExtensibleElement::GetModelReference() {
  if (model_) return model_;
  return CElement::GetModelReference();
}

// CNamedModelElement

IUnknownPtr CNamedModelElement::FindNamedElement(IUnknown* model, const _bstr_t& name) {
  const IUnknownPtr named = QueryOptional(model, IID_NamedModelElement);
  const _bstr_t modelName = InvokeForText(named, IID_NamedModelElement, 82);
  const std::u16string given = name.length() ? static_cast<const OLECHAR*>(name) : u"";
  const std::u16string prefix = modelName.length() ? static_cast<const OLECHAR*>(modelName) : u"";
  // Taken as it stands only when it is the model's own name or goes on from
  // it with the separator; every other name gets the model's name and "::"
  // in front. A name that merely begins with the model's text ("M2::X" in
  // the model "M") is not one the model's name qualifies: it names the
  // element "M2" of the model and is looked up as "M::M2::X", where a
  // comparison of the text alone would have taken it as it stands and
  // missed that element. An empty name gets the prefix too.
  const bool isQualified = !given.empty() && (given == prefix || given.compare(0, prefix.size() + 2, prefix + u"::") == 0);
  const std::u16string qualified = isQualified ? given : prefix + u"::" + given;
  const IUnknownPtr lookup = QueryOptional(ModelDocumentOf(model), IID_ModelLookup);
  const IUnknownPtr found = InvokeForObject(lookup, IID_ModelLookup, slot::kLookupFind,
                                            _bstr_t(qualified.c_str()).GetBSTR(), kLookupAllKinds,
                                            kLookupNamedElements);
  const long count = CollectionCount(found);
  if (count == 0) throw FRWException(kMsgNoSuchElement, qualified);
  if (count > 1) throw FRWException(kMsgAmbiguousName, qualified);
  return QueryOptional(CollectionItem(found, 1), IID_NamedModelElement);
}

// The name lookup's failures (285 no such element, 286 several) reach the
// caller rather than a "not found" answer, for the same reason as in
// LocateByGuid: they name the prefixed name and what to change.
bool CNamedModelElement::LocateByFullyQualifiedName(FRWInternalObject* context, FRWArguments& arguments,
                                                    FRWInternalObjectReference& result) {
  QYXReadActionCreator bracket;
  auto* model = ContextAs<CModel>(context);
  if (model == nullptr) return false;
  const IUnknownPtr native = model->GetNativeObject();
  const _bstr_t name = ArgumentText(arguments, u"FullyQualifiedName");
  IUnknownPtr element;
  try {
    element = FindNamedElement(native, name);
  } catch (const FRWException& notFound) {
    try {
      element = QueryOptional(CElement::FindByGuid(native, name), IID_NamedModelElement);
    } catch (const _com_error&) {
      element = nullptr;
    }
    if (!element) throw notFound;
  }
  return element && Located(element, result);
}

const std::vector<LocatorEntry>& CNamedModelElement::QualifiedNameLocators() {
  static const std::vector<LocatorEntry> table =
      NumberLocators({LocatorEntry::Relative(u"FullyQualifiedName", kLocateByName, u"Model",
                                             &CNamedModelElement::LocateByFullyQualifiedName),
                      LocatorEntry::Key(u"FullyQualifiedName")});
  return table;
}

// CNestedModelElement and the containers

bool CNestedModelElement::GetNestedElements(FRWArtifactAdapterCollection* result) {
  WalkElements(GetNestedPackageCollection(), nullptr, result);
  // A classifier's collection is everything it contains: only its classifiers are nested elements.
  WalkElements(GetNestedClassifierCollection(), &IID_Classifier, result);
  return true;
}

// CModel

CModel::~CModel() {
  if (registeredAs_) {
    if (CZeltPaskAdapterInstance* instance = CZeltPaskAdapterInstance::GetInstance())
      instance->UnregisterModel(registeredAs_, this);
  }
}

HRESULT CModel::SetNativeObject(IUnknown* object) {
  const IUnknownPtr model = QueryOptional(object, IID_Model);
  if (registeredAs_ && !SameObject(registeredAs_, model)) Instance().UnregisterModel(registeredAs_, this);
  registeredAs_ = model;
  if (model) Instance().RegisterModel(this, model);
  return TypeLevel<CPackage, IID_Model>::SetNativeObject(object);
}

HRESULT CModel::GetPath(VARIANT* value) {
  const IUnknownPtr document = ModelDocumentOf(Level<CModel>());
  if (!document) _com_issue_error(E_POINTER);
  return DeliverValue(value, _variant_t(NonNullText(InvokeForText(document, IID_ModelDocument, slot::kDocumentPath))));
}

bool CModel::LocateByPath(FRWArguments& arguments, FRWInternalObjectReference& result) {
  CZeltPaskAdapterInstance& instance = Instance();
  instance.InitializeServer();
  const _bstr_t path = ArgumentText(arguments, u"Path");
  const IUnknownPtr document = instance.OpenModel(path);
  if (!document) return false;
  QYXReadActionCreator bracket;
  const IUnknownPtr root = InvokeForObject(document, IID_ModelDocument, slot::kDocumentRoot);
  if (!QueryOptional(root, IID_Model)) return false;
  return Located(root, result);
}

long CModel::PutLocatorArguments(FRWInternalObjectReference& reference, FRWLocatorSink& sink) {
  QYXReadActionCreator bracket;
  const IUnknownPtr model = QueryOptional(reference.QueryNativeObject(), IID_Model);
  if (!model) return 0;
  const IUnknownPtr document = ModelDocumentOf(model);
  if (!document) return 0;
  const _variant_t path(NonNullText(InvokeForText(document, IID_ModelDocument, slot::kDocumentPath)));
  sink.SetArgumentValue(u"Path", path);
  return 1;
}

void CModel::Register(FRWTypeRegistration& registration) {
  RegisterUnit<CModel>(registration);
  registration.GetType()->TypeCallback = &CModel::PutLocatorArguments;
  registration.RegisterTypeText(1, u"Path", u"Path");
}

// CExpression

HRESULT CExpression::GetAbsolutePathRepresentation(VARIANT* value) {
  IUnknown* expression = Level<CExpression>();
  const IUnknownPtr document = ModelDocumentOf(expression);
  const _bstr_t raw = NonNullText(InvokeForText(expression, IID_Expression, 16));
  const std::u16string text = raw.length() ? static_cast<const OLECHAR*>(raw) : u"";
  if (text.empty() || text[0] != u'.') return DeliverValue(value, _variant_t(raw));
  if (!document) _com_issue_error(E_POINTER);
  const _bstr_t pathText = InvokeForText(document, IID_ModelDocument, slot::kDocumentPath);
  std::u16string path = pathText.length() ? static_cast<const OLECHAR*>(pathText) : u"";
  // The model file's drive and folder, with their last separator; the raw
  // expression follows unchanged.
  const size_t cut = path.find_last_of(u"/\\:");
  path = cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
  return DeliverValue(value, _variant_t(_bstr_t((path + text).c_str())));
}

}  // namespace zeltpask
