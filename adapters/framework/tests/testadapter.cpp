/*
 * Serves an in-memory tree of nodes through the framework as typed objects. RegisterTypes declares
 * the types, and each type's Register then names its properties, relationships and locators.
 * Locators and relationship reads find a node, wrap it in a fresh CFolder or CDocument and hand
 * that back, so several objects can stand for one node. The tree is shared by the whole process,
 * and a text written through one object is seen through the others. The begin and end hooks only
 * count calls and note whether they alternate.
 */
#include "adapters/framework/tests/testadapter.h"

#include <cstdint>
#include <memory>

#include "adapters/framework/tests/test_helpers.h"
#include "platform/com/atl/module.h"
#include "platform/com/atl/object.h"

namespace {

// The object map is empty because CreateTestAdapter makes the adapter directly.
vorm::atl::Module g_module(std::span<const vorm::atl::ObjectMapEntry>{});

constexpr unsigned long kMsgBadRequest = 601;

// The inserts match the arguments given to FRWException after the id: for 601, %1 is the request
// text and %2!d! the parser's error code as a number.
constexpr FRWStringEntry kStrings[] = {
    {frwtest::kMsgBadPath, "The path %1 is not valid"},
    {kMsgBadRequest, "The request %1 cannot be read (%2!d!)"},
};

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)

namespace frwtest {

namespace {

// Children keep the order they were added in, which is also the order listings report. Items hold
// plain pointers to these nodes, so a node must outlive every item made for it.
Node* AddNode(Node* parent, const std::string& name, bool folder, const std::string& text = {}) {
  auto* node = new Node{name, folder, text, parent, {}};
  if (parent) parent->children.push_back(node);
  return node;
}

// Checks the leading slash and the characters, not the structure: "/docs/" and "/docs//a.txt" both
// pass, and FindNode then resolves the first to docs and the second to null.
bool ValidPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  for (char c : path) {
    // isalnum is undefined for negative values, which a plain char above 127 can have, hence the
    // cast.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '.' && c != '_') return false;
  }
  return true;
}

std::string TextArgument(FRWArguments& arguments, const OLECHAR* name) {
  _variant_t value = arguments.GetNamedArgument(name);
  return A(static_cast<const OLECHAR*>(_bstr_t(value)));
}

// An object for a node, as the framework hands it around.
bool SetNode(FRWInternalObjectReference& result, Node* node) {
  // Null is accepted so that callers can pass a failed lookup or the root's missing parent
  // straight in.
  if (!node) return false;
  CItem* object = node->folder ? static_cast<CItem*>(new CFolder) : new CDocument;
  object->node = node;
  // The new object starts without a reference; hold keeps one while the type is being set.
  FRWObjectReference<CItem> hold(object);
  return result.SetTypeByName(node->folder ? u"Folder" : u"Document", object);
}

// A malformed path and a missing folder fail differently. "docs" raises message 600, while
// "/docs/a.txt" is well formed but names a document, so the answer is false and CallLocator turns
// it into its own error.
bool LocateFolder(FRWArguments& arguments, FRWInternalObjectReference& result) {
  const std::string path = TextArgument(arguments, u"Path");
  if (!ValidPath(path)) throw FRWException(kMsgBadPath, path);
  Node* node = FindNode(path);
  return node && node->folder && SetNode(result, node);
}

// The same, handing the core's own artifact back when it holds one.
bool LocateKnownFolder(FRWArguments& arguments, FRWInternalObjectReference& result) {
  if (!LocateFolder(arguments, result)) return false;
  // The answer is not examined: the folder counts as located whether or not the core has an
  // artifact for it.
  FRWAdapterInstance::GetInstance()->ArtifactForObject(result);
  return true;
}

// The context is cast unchecked, so it must be a CItem with its node set; the registration below
// ties this locator to Folder. Subfolders are passed over: "b.txt" is found in docs, but "docs" is
// not found in the root.
bool LocateInFolder(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result) {
  const std::string name = A(static_cast<const OLECHAR*>(_bstr_t(arguments.GetArgument(1))));
  for (Node* child : static_cast<CItem*>(context)->node->children) {
    if (child->name == name && !child->folder) return SetNode(result, child);
  }
  return false;
}

// "Document(Path='/docs/a.txt')": a request in the argument-text form.
bool LocateByRequest(FRWArguments& arguments, FRWInternalObjectReference& result) {
  // Declared outside the try block because the handler needs the text for its message.
  const _bstr_t request(arguments.GetNamedArgument(u"Request"));
  try {
    CStringParam read(request);
    read.SelectSegment(u"Document");
    // Unlike LocateFolder, this does not run ValidPath, so an odd path ends as not found and
    // message 600 is not raised.
    Node* node = FindNode(A(static_cast<const OLECHAR*>(read.GetArgument(u"Path"))));
    return node && !node->folder && SetNode(result, node);
  } catch (const CStringParamError& error) {
    throw FRWException(kMsgBadRequest, request, error.code);
  }
}

}  // namespace

Node* RootNode() {
  // The static initializer runs once, even with several threads calling. Later calls return the
  // same tree, including any text PutText has changed, so a test that writes should restore the
  // text.
  static Node* root = [] {
    Node* top = AddNode(nullptr, "", true);
    Node* docs = AddNode(top, "docs", true);
    AddNode(docs, "a.txt", false, "alpha");
    AddNode(docs, "b.txt", false, "beta");
    AddNode(top, "empty", true);
    return top;
  }();
  return root;
}

// Walks one name at a time. For "/docs/a.txt" the first slash found is at 5, giving "docs" and
// start 6; no slash follows, so "a.txt" is taken and start becomes 11, the length, which ends the
// loop. An empty path or "/" never enters the loop and yields the root.
Node* FindNode(const std::string& path) {
  Node* node = RootNode();
  size_t start = 1;
  while (node && start < path.size()) {
    const size_t slash = path.find('/', start);
    const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    Node* next = nullptr;
    for (Node* child : node->children) {
      if (child->name == name) next = child;
    }
    node = next;
    start = slash == std::string::npos ? path.size() : slash + 1;
  }
  return node;
}

std::string PathOf(const Node* node) {
  if (!node->parent) return "/";
  const std::string above = PathOf(node->parent);
  // The root already ends in a slash, so it is dropped before joining: docs gives "/docs" rather
  // than "//docs", and a.txt then gives "/docs/a.txt".
  return (above == "/" ? "" : above) + "/" + node->name;
}

// Detach passes ownership of the string to the caller, who must clear the VARIANT.
HRESULT CItem::GetName(VARIANT* value) {
  *value = _variant_t(node->name.c_str()).Detach();
  return S_OK;
}

// Throws instead of returning the HRESULT, so the framework's handling of exceptions from a
// property read is exercised.
HRESULT CItem::GetBroken(VARIANT*) { throw _com_error(RPC_E_DISCONNECTED); }

// Both properties are read-only, having no put function. Folder and Document reach them through
// their base type.
void CItem::Register(FRWTypeRegistration& registration) {
  registration.RegisterProperty(u"Name", &CItem::GetName, nullptr, VT_BSTR, 0);
  registration.RegisterProperty(u"Broken", &CItem::GetBroken, nullptr, VT_BSTR, 0);
}

// Passes each child's type name along with the object; ListChildren instead sets the type on the
// object first and adds it without one.
bool CFolder::GetChildren(FRWArtifactAdapterCollection* result) {
  for (Node* child : node->children) {
    CItem* object = child->folder ? static_cast<CItem*>(new CFolder) : new CDocument;
    object->node = child;
    FRWObjectReference<CItem> hold(object);
    result->AddObjectOfType(child->folder ? u"Folder" : u"Document", object, this);
  }
  return true;
}

namespace {

// The children as objects with their types, added as they are; the read
// fails as the tool's does at child `failing` (from 0; none past the end).
bool ListChildren(CFolder& folder, FRWArtifactAdapterCollection* result, size_t failing) {
  for (size_t i = 0; i < folder.node->children.size(); ++i) {
    // Tested before the object is made, so a failing read leaves exactly the earlier children in
    // the result. For docs with failing 1, a.txt is added and the throw comes in place of b.txt.
    if (i == failing) throw _com_error(RPC_E_DISCONNECTED);
    Node* child = folder.node->children[i];
    CItem* object = child->folder ? static_cast<CItem*>(new CFolder) : new CDocument;
    object->node = child;
    FRWObjectReference<CItem> hold(object);
    object->SetTypeByName(child->folder ? u"Folder" : u"Document");
    result->AddObject(object);
  }
  return true;
}

}  // namespace

bool CFolder::GetListing(FRWArtifactAdapterCollection* result) { return ListChildren(*this, result, SIZE_MAX); }

bool CFolder::GetBrokenListing(FRWArtifactAdapterCollection* result) {
  // For a folder without children, 0 - 1 wraps to SIZE_MAX; the loop has nothing to visit and the
  // read succeeds with an empty result.
  return ListChildren(*this, result, node->children.size() - 1);
}

// Writes the argument LocateFolder reads, so the path leads back to the same node. The argument
// name must stay the same in both and in Register.
long CFolder::WriteLocator(FRWInternalObjectReference& reference, FRWLocatorSink& sink) {
  auto* folder = static_cast<CFolder*>(reference.GetObject());
  sink.SetArgumentValue(u"Path", _variant_t(PathOf(folder->node).c_str()));
  return 0;
}

void CFolder::Register(FRWTypeRegistration& registration) {
  registration.RegisterRelationship<CFolder>(1, u"Children", u"Item", &CFolder::GetChildren, 1, nullptr, nullptr, 0);
  registration.RegisterRelationship<CFolder>(1, u"Listing", u"Item", &CFolder::GetListing, 1, nullptr, nullptr, 0);
  registration.RegisterRelationship<CFolder>(1, u"BrokenListing", u"Item", &CFolder::GetBrokenListing, 1, nullptr,
                                             nullptr, 0);
  registration.RegisterAbsoluteLocator(1, LocateFolder, 0);
  registration.RegisterLocatorArgument(1, 1, u"Path", VT_BSTR, 0, -1, vtMissing, 0);
  registration.RegisterTypeText(1, u"Path", nullptr);
  registration.RegisterAbsoluteLocator(4, LocateKnownFolder, 0);
  // Set on the type being registered; InvokeTypeCallback calls it later.
  registration.GetType()->TypeCallback = &CFolder::WriteLocator;
}

// The text passes as a C string and so ends at its first zero byte; GetRaw returns the bytes
// beyond it too.
HRESULT CDocument::GetText(VARIANT* value) {
  *value = _variant_t(node->text.c_str()).Detach();
  return S_OK;
}

// Changes the shared node, not just this object.
HRESULT CDocument::PutText(const VARIANT& value) {
  node->text = A(static_cast<const OLECHAR*>(_bstr_t(_variant_t(value))));
  return S_OK;
}

HRESULT CDocument::GetRaw(VARIANT* value) {
  value->vt = VT_BSTR;
  value->bstrVal = nullptr;
  if (node->text.empty()) return S_OK;
  // With a null source this reserves the length and a terminator and leaves the characters to the
  // loop. The stored length is what lets zero bytes survive inside the string.
  value->bstrVal = SysAllocStringLen(nullptr, static_cast<UINT>(node->text.size()));
  // Each byte becomes one UTF-16 unit without decoding. The unsigned cast keeps 0xE9 as 0x00E9; a
  // sign-extended char would give 0xFFE9.
  for (std::size_t i = 0; i < node->text.size(); ++i) value->bstrVal[i] = static_cast<unsigned char>(node->text[i]);
  return S_OK;
}

bool CDocument::GetParent(FRWInternalObjectReference& result, FRWArguments&) { return SetNode(result, node->parent); }

bool CDocument::GetBlank(FRWInternalObjectReference& result, FRWArguments&) {
  result.SetType(GetType());
  return true;
}

// Draws nothing: the answer only echoes the target as the file's path and names the format, and
// the arguments are ignored.
_bstr_t CDocument::RenderPicture(const _bstr_t& target, const _bstr_t& arguments) {
  CStringParam answer(nullptr);
  answer.AddSegment(u"File", true);
  answer.AddArgument(u"Path", target);
  answer.AddSegment(u"Format", true);
  answer.AddArgument(u"Type", u"PNG");
  return answer.ToText();
}

void CDocument::GetContext(FRWInternalObjectReference& reference) { SetNode(reference, node->parent); }

// Matches by name and ignores both ids. The size counts stored bytes, so "alpha" gives 5; false
// leaves other names unanswered.
bool CDocument::GetProperty(const OLECHAR* name, short, short, VARIANT* value) {
  if (std::u16string(name) != u"Size") return false;
  *value = _variant_t(static_cast<int>(node->text.size())).Detach();
  return true;
}

// Parent and Blank fill the function slot for a single related object, where the folder's
// relationships use the one for collections. Argument 1 of locator 2 is the Name that
// LocateInFolder reads by position.
void CDocument::Register(FRWTypeRegistration& registration) {
  registration.RegisterProperty(u"Text", &CDocument::GetText, &CDocument::PutText, VT_BSTR, 0);
  registration.RegisterProperty(u"Raw", &CDocument::GetRaw, nullptr, VT_BSTR, 0);
  registration.RegisterRelationship<CDocument>(3, u"Parent", u"Folder", nullptr, 0, &CDocument::GetParent, nullptr, 0);
  registration.RegisterRelationship<CDocument>(3, u"Blank", u"Document", nullptr, 0, &CDocument::GetBlank, nullptr, 0);
  registration.RegisterGraphicFormat<CDocument>(u"Picture", u"Bitmap", u"PNG", &CDocument::RenderPicture);
  registration.RegisterRelativeLocator(2, u"Folder", LocateInFolder, 0);
  registration.RegisterLocatorArgument(2, 1, u"Name", VT_BSTR, 0, -1, vtMissing, 0);
  registration.RegisterAbsoluteLocator(3, LocateByRequest, 0);
}

CTestAdapter::CTestAdapter() : FRWAdapterInstance(kStrings) {}

HRESULT CTestAdapter::RegisterTypes(FRWTypeDeclarationTable& table) {
  // Item comes first because the other two name it as their base. It is abstract and therefore has
  // no factory.
  table.DeclareTypeByBaseName(u"Item", nullptr, nullptr, std::make_unique<FRWInternalObjectRegistrationMethodImpl<CItem>>(), true);
  table.DeclareTypeByBaseName(u"Folder", u"Item", std::make_unique<FRWInternalObjectFactoryImpl<CFolder>>(),
                              std::make_unique<FRWInternalObjectRegistrationMethodImpl<CFolder>>(), false);
  // DeclareType is used here for the id it returns, which registering Size needs.
  const short document =
      table.DeclareType(u"Document", u"Item", std::make_unique<FRWInternalObjectFactoryImpl<CDocument>>(),
                        std::make_unique<FRWInternalObjectRegistrationMethodImpl<CDocument>>(), false);
  // Answered by the document's own GetProperty.
  table.RegisterProperty(document, u"Size", VT_I4, 0, -1);
  return S_OK;
}

void CTestAdapter::OnBeginAccess() {
  // exchange returns the previous state in one atomic step, so of two overlapping begins the
  // second sees true and raises the flag. The flag is not cleared afterwards, so one slip stays
  // visible to the end of a test.
  if (open_.exchange(true)) bracketBroken = true;
  ++begins;
}

void CTestAdapter::OnEndAccess() {
  if (!open_.exchange(false)) bracketBroken = true;
  ++ends;
}

CTestAdapter* CreateTestAdapter() {
  vorm::atl::ComObject<CTestAdapter>* adapter = nullptr;
  if (FAILED(vorm::atl::ComObject<CTestAdapter>::CreateInstance(&adapter))) return nullptr;
  // CreateInstance leaves the count at zero; this reference belongs to the caller, who must
  // release it.
  adapter->AddRef();
  return adapter;
}

}  // namespace frwtest
