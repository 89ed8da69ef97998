// Node objects, node lists and attribute maps (nodes.h).
#include "platform/msxml/nodes.h"

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "platform/com/atl/error.h"
#include "platform/com/atl/object.h"
#include "platform/msxml/pattern.h"
#include "platform/msxml/walkselect.h"
#include "platform/win/codepage.h"

namespace vorm::msxml {

namespace {

// The new object is bound to its node before it is handed out, and the single AddRef here is the
// reference the caller receives and must release. WrapNode calls this after checking that the node
// has no object yet.
template <class T>
IXMLDOMNode* NewNode(const std::shared_ptr<Tree>& tree, IXMLDOMDocument* owner, xmlNodePtr node) {
  vorm::atl::ComObject<T>* object = nullptr;
  HRESULT hr = vorm::atl::ComObject<T>::CreateInstance(&object);
  if (FAILED(hr)) throw DomError(hr, "A node object cannot be made");
  object->AddRef();
  object->Bind(tree, owner, node);
  return object->AsNode();
}

// Being noreturn, this can end a switch branch or a function that must yield a value, as in the
// default case of ReferenceNode.
[[noreturn]] void Refuse(HRESULT hr, const std::string& text) { throw DomError(hr, text); }

// Nodes the object model does not tell apart further.
class PlainNode : public NodeObject<IXMLDOMNode> {
 public:
  // The table lists what QueryInterface answers. The kNodeCoreIid entry lets CoreOf get from an
  // interface pointer back to the NodeCore behind it, so each node class needs that entry.
  VORM_BEGIN_INTERFACE_TABLE(PlainNode)
  VORM_INTERFACE(IXMLDOMNode)
  VORM_INTERFACE2(IDispatch, IXMLDOMNode)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_INTERFACE_FUNCTION(kNodeCoreIid, &AnswerCore<PlainNode>)
  VORM_END_INTERFACE_TABLE()
};

// Whether the attribute's written name ("prefix:name" or "name") is `name`,
// compared in place.
bool IsNamed(xmlAttrPtr attribute, std::string_view name) {
  // The comparison goes by the prefix as written, not by the namespace it stands for. For
  // "xlink:href" the prefix has 5 characters and the local name 4, so the length must be 10 with
  // the colon at index 5. Testing the length first keeps that index inside the name.
  std::string_view local = attribute->name ? reinterpret_cast<const char*>(attribute->name) : "";
  if (!attribute->ns || !attribute->ns->prefix) return name == local;
  std::string_view prefix = reinterpret_cast<const char*>(attribute->ns->prefix);
  return name.size() == prefix.size() + 1 + local.size() && name.substr(0, prefix.size()) == prefix &&
         name[prefix.size()] == ':' && name.substr(prefix.size() + 1) == local;
}

// Reads the properties field, which exists in element nodes, so the argument must be an element.
// The search is linear and yields null when no attribute has the name.
xmlAttrPtr FindAttribute(xmlNodePtr element, const std::string& name) {
  for (xmlAttrPtr a = element->properties; a; a = a->next)
    if (IsNamed(a, name)) return a;
  return nullptr;
}

// The value of an attribute, as written: no entity references are read in it.
void SetAttributeValue(xmlAttrPtr attribute, const std::string& value) {
  // The old text nodes are freed here, so both pointers are cleared at once: an empty value
  // returns early and a failed allocation throws, and neither may leave the attribute pointing at
  // freed nodes.
  xmlFreeNodeList(attribute->children);
  attribute->children = attribute->last = nullptr;
  if (value.empty()) return;
  // xmlNewDocText takes the text literally, so "a &amp; b" stays those nine characters instead of
  // becoming an ampersand between two letters.
  xmlNodePtr text = xmlNewDocText(attribute->doc, BAD_CAST value.c_str());
  if (!text) throw std::bad_alloc();
  text->parent = reinterpret_cast<xmlNodePtr>(attribute);
  attribute->children = attribute->last = text;
}

// Lets callers pass numbers and other simple types: a VT_I4 of 5 becomes "5". What
// VariantChangeType cannot turn into a string, such as VT_NULL, is refused with E_INVALIDARG.
std::string VariantText(const VARIANT& value) {
  _variant_t text;
  if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
    Refuse(E_INVALIDARG, "The value cannot be read as text");
  return Utf8Of(text.bstrVal);
}

// Adds access to attributes by their written name on top of the shared node behaviour. The methods
// look the attribute up on each call and keep no state of their own.
class ElementNode : public NodeObject<IXMLDOMElement> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(ElementNode)
  VORM_INTERFACE(IXMLDOMElement)
  VORM_INTERFACE(IXMLDOMNode)
  VORM_INTERFACE2(IDispatch, IXMLDOMElement)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_INTERFACE_FUNCTION(kNodeCoreIid, &AnswerCore<ElementNode>)
  VORM_END_INTERFACE_TABLE()

  HRESULT get_tagName(BSTR* name) override { return get_nodeName(name); }
  // A missing attribute gives VT_NULL with S_FALSE, whereas one that is present but empty gives a
  // string, so callers can tell the two apart.
  HRESULT raw_getAttribute(BSTR name, VARIANT* value) override {
    VORM_MSXML_CHECK_OUT(value);
    return Guard(IXMLDOMElement::iid, [&] {
      xmlAttrPtr found = FindAttribute(node_, Utf8Of(name));
      if (!found) {
        value->vt = VT_NULL;
        return S_FALSE;
      }
      value->vt = VT_BSTR;
      value->bstrVal = MakeBstr(NodeText(reinterpret_cast<xmlNodePtr>(found)));
      return S_OK;
    });
  }
  HRESULT raw_setAttribute(BSTR name, VARIANT value) override {
    return Guard(IXMLDOMElement::iid, [&] {
      // The name is checked and the value converted before the element is touched, so a refused
      // argument leaves its attributes as they were.
      std::string qualified = CheckName(Utf8Of(name));
      std::string text = VariantText(value);
      xmlAttrPtr found = FindAttribute(node_, qualified);
      if (!found) {
        std::size_t colon = qualified.find(':');
        xmlNsPtr ns = nullptr;
        // The prefix is resolved against the declarations in scope at this element. If "p" in
        // "p:x" is not declared, the attribute is made without a namespace and with "p:x" as its
        // whole name; IsNamed still finds it, since it then compares the full name.
        if (colon != std::string::npos)
          ns = xmlSearchNs(node_->doc, node_, BAD_CAST qualified.substr(0, colon).c_str());
        found = ns ? xmlNewNsProp(node_, ns, BAD_CAST qualified.substr(colon + 1).c_str(), nullptr)
                   : xmlNewProp(node_, BAD_CAST qualified.c_str(), nullptr);
        if (!found) throw std::bad_alloc();
      }
      // A new attribute was made without a value above, so new and existing ones both get their
      // text here, by the same literal route.
      SetAttributeValue(found, text);
      return S_OK;
    });
  }
  HRESULT raw_removeAttribute(BSTR name) override {
    return Guard(IXMLDOMElement::iid, [&] {
      xmlAttrPtr found = FindAttribute(node_, Utf8Of(name));
      if (!found) return S_FALSE;
      // Unlinking frees nothing. The attribute is handed to the tree as a detached node because an
      // attribute object may still point at it.
      xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(found));
      tree_->Detached(reinterpret_cast<xmlNodePtr>(found));
      return S_OK;
    });
  }
  HRESULT raw_getAttributeNode(BSTR name, IXMLDOMAttribute** attribute) override {
    VORM_MSXML_CHECK_OUT(attribute);
    return Guard(IXMLDOMElement::iid, [&] {
      xmlAttrPtr found = FindAttribute(node_, Utf8Of(name));
      if (!found) return S_FALSE;
      // Wrap returns a reference that is already counted, so the smart pointer takes it over
      // without another AddRef. QueryInterface then counts the caller's own reference before the
      // local one is released.
      IXMLDOMNodePtr node(Wrap(reinterpret_cast<xmlNodePtr>(found)), false);
      return node->QueryInterface(IXMLDOMAttribute::iid, reinterpret_cast<void**>(attribute));
    });
  }
};

class AttributeNode : public NodeObject<IXMLDOMAttribute> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(AttributeNode)
  VORM_INTERFACE(IXMLDOMAttribute)
  VORM_INTERFACE(IXMLDOMNode)
  VORM_INTERFACE2(IDispatch, IXMLDOMAttribute)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_INTERFACE_FUNCTION(kNodeCoreIid, &AnswerCore<AttributeNode>)
  VORM_END_INTERFACE_TABLE()

  HRESULT get_name(BSTR* name) override { return get_nodeName(name); }
  // The value goes through the general node value methods, so reading yields the attribute's text
  // and writing ends in SetAttributeValue by way of SetText.
  HRESULT get_value(VARIANT* value) override { return get_nodeValue(value); }
  HRESULT put_value(VARIANT value) override { return put_nodeValue(value); }
};

// Text, CDATA sections (as text) and comments.
template <class I>
class CharacterNode : public NodeObject<I> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CharacterNode)
  VORM_INTERFACE(I)
  VORM_INTERFACE(IXMLDOMCharacterData)
  VORM_INTERFACE(IXMLDOMNode)
  VORM_INTERFACE2(IDispatch, I)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_INTERFACE_FUNCTION(kNodeCoreIid, &AnswerCore<CharacterNode>)
  VORM_END_INTERFACE_TABLE()

  HRESULT get_data(BSTR* data) override { return this->get_text(data); }
  HRESULT put_data(BSTR data) override { return this->put_text(data); }
  // Counts UTF-16 units, not the UTF-8 bytes of the stored text: "é" takes two bytes but counts as
  // 1, and a character beyond U+FFFF counts as 2.
  HRESULT get_length(long* length) override {
    if (!length) return E_POINTER;
    return Guard(I::iid, [&] {
      *length = static_cast<long>(vorm::win::ToUtf16(this->Text(), CP_UTF8).size());
      return S_OK;
    });
  }
  // Rebuilds the whole content from the old text and the addition. A null BSTR reads as empty and
  // so appends nothing.
  HRESULT raw_appendData(BSTR data) override {
    return Guard(I::iid, [&] { return (this->SetText(this->Text() + Utf8Of(data)), S_OK); });
  }
};

// The attributes of an element, live.
class AttributeMap : public vorm::atl::ObjectRoot, public Dispatch<AttributeMap, IXMLDOMNamedNodeMap>, public ReportsErrors {
 public:
  VORM_BEGIN_INTERFACE_TABLE(AttributeMap)
  VORM_INTERFACE(IXMLDOMNamedNodeMap)
  VORM_INTERFACE2(IDispatch, IXMLDOMNamedNodeMap)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  void Init(IXMLDOMNode* element) { element_ = element; }

  HRESULT raw_getNamedItem(BSTR name, IXMLDOMNode** item) override {
    VORM_MSXML_CHECK_OUT(item);
    return Guard(IXMLDOMNamedNodeMap::iid, [&] { return Answer(item, Core().Wrap(Found(Utf8Of(name)))); });
  }
  // Hangs a detached attribute of the same tree on the element, replacing one with the same
  // written name. On success `out` receives the given attribute itself, not the one it replaced.
  HRESULT raw_setNamedItem(IXMLDOMNode* item, IXMLDOMNode** out) override {
    if (out) *out = nullptr;
    return Guard(IXMLDOMNamedNodeMap::iid, [&] {
      if (!item) Refuse(E_INVALIDARG, "No attribute was given");
      NodeCore& attribute = CoreOf(item);
      xmlNodePtr a = attribute.node();
      if (a->type != XML_ATTRIBUTE_NODE) Refuse(E_INVALIDARG, "Only an attribute can be set");
      // An attribute still linked to an element would end up in two property lists, so it has to
      // be removed from its element first.
      if (a->parent) Refuse(E_FAIL, "The attribute belongs to an element already");
      if (attribute.tree() != Core().tree()) Refuse(E_INVALIDARG, "The attribute belongs to another document");
      xmlNodePtr element = Core().node();
      // The old attribute goes before the new one is linked, so that the list does not hold two
      // with the same written name. It is detached rather than freed, as objects may still refer
      // to it.
      if (xmlNodePtr old = Found(QualifiedName(a))) {
        xmlUnlinkNode(old);
        Core().tree()->Detached(old);
      }
      // The attribute is linked by hand at the end of the property list. An element has no pointer
      // to its last attribute, hence the walk to find it.
      auto* attr = reinterpret_cast<xmlAttrPtr>(a);
      attr->parent = element;
      attr->next = nullptr;
      attr->prev = nullptr;
      if (!element->properties) {
        element->properties = attr;
      } else {
        xmlAttrPtr last = element->properties;
        while (last->next) last = last->next;
        last->next = attr;
        attr->prev = last;
      }
      // Counterpart of Detached: the tree is told that this attribute hangs on an element again.
      Core().tree()->Attached(a);
      if (out) {
        item->AddRef();
        *out = item;
      }
      return S_OK;
    });
  }
  HRESULT raw_removeNamedItem(BSTR name, IXMLDOMNode** removed) override {
    // Cleared first so that the caller sees null when the name is not found or the call fails.
    if (removed) *removed = nullptr;
    return Guard(IXMLDOMNamedNodeMap::iid, [&] {
      xmlNodePtr found = Found(Utf8Of(name));
      if (!found) return S_FALSE;
      // The object is made before the attribute is unlinked, so a failure to make it leaves the
      // element unchanged. If the caller wants no result, the smart pointer releases the
      // reference.
      IXMLDOMNodePtr node(Core().Wrap(found), false);
      xmlUnlinkNode(found);
      Core().tree()->Detached(found);
      if (removed) *removed = node.Detach();
      return S_OK;
    });
  }
  HRESULT get_item(long index, IXMLDOMNode** item) override {
    VORM_MSXML_CHECK_OUT(item);
    return Guard(IXMLDOMNamedNodeMap::iid, [&] { return Answer(item, Core().Wrap(At(index))); });
  }
  HRESULT get_length(long* length) override {
    if (!length) return E_POINTER;
    *length = 0;
    for (xmlAttrPtr a = Element()->properties; a; a = a->next) ++*length;
    return S_OK;
  }
  // The cursor moves on even when the end has been passed, and get_item does not touch it. It
  // belongs to the map object, so all users of one map share a single walk until raw_reset.
  HRESULT raw_nextNode(IXMLDOMNode** item) override {
    VORM_MSXML_CHECK_OUT(item);
    return Guard(IXMLDOMNamedNodeMap::iid, [&] { return Answer(item, Core().Wrap(At(cursor_++))); });
  }
  HRESULT raw_reset() override {
    cursor_ = 0;
    return S_OK;
  }

 private:
  // Looked up on each use rather than stored as a node and a tree, so the map follows its element
  // when Rebind gives that element another tree.
  NodeCore& Core() { return CoreOf(element_); }
  xmlNodePtr Element() { return Core().node(); }
  xmlNodePtr Found(const std::string& name) {
    return reinterpret_cast<xmlNodePtr>(FindAttribute(Element(), name));
  }
  // Walks from the first attribute on each call and yields null for a negative or too large index.
  // With two attributes, At(2) steps to the second, then to null, and stops.
  xmlNodePtr At(long index) {
    if (index < 0) return nullptr;
    xmlAttrPtr a = Element()->properties;
    for (; a && index > 0; --index) a = a->next;
    return reinterpret_cast<xmlNodePtr>(a);
  }

  // This reference keeps the element's object alive for as long as the map exists, and with it the
  // node that Core reaches.
  IXMLDOMNodePtr element_;
  long cursor_ = 0;
};

// The children of a node, live. A walk by rising index continues from the
// child it reached last while the tree has not changed.
class ChildList : public vorm::atl::ObjectRoot, public Dispatch<ChildList, IXMLDOMNodeList>, public ReportsErrors {
 public:
  VORM_BEGIN_INTERFACE_TABLE(ChildList)
  VORM_INTERFACE(IXMLDOMNodeList)
  VORM_INTERFACE2(IDispatch, IXMLDOMNodeList)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  void Init(IXMLDOMNode* parent) { parent_ = parent; }

  HRESULT get_item(long index, IXMLDOMNode** item) override {
    VORM_MSXML_CHECK_OUT(item);
    return Guard(IXMLDOMNodeList::iid, [&] { return Answer(item, CoreOf(parent_).Wrap(At(index))); });
  }
  // Counts the children afresh on each call, so the result follows changes to the tree. A parent
  // that cannot hold children has length 0.
  HRESULT get_length(long* length) override {
    if (!length) return E_POINTER;
    *length = 0;
    xmlNodePtr parent = CoreOf(parent_).node();
    if (HoldsChildren(parent))
      for (xmlNodePtr child = parent->children; child; child = child->next) ++*length;
    return S_OK;
  }
  // Passing a cursor that rises by one to At lets each step continue from the remembered child
  // instead of starting at the first.
  HRESULT raw_nextNode(IXMLDOMNode** item) override {
    VORM_MSXML_CHECK_OUT(item);
    return Guard(IXMLDOMNodeList::iid, [&] { return Answer(item, CoreOf(parent_).Wrap(At(cursor_++))); });
  }
  HRESULT raw_reset() override {
    cursor_ = 0;
    return S_OK;
  }

 private:
  xmlNodePtr At(long index) {
    NodeCore& core = CoreOf(parent_);
    xmlNodePtr parent = core.node();
    if (index < 0 || !HoldsChildren(parent)) return nullptr;
    long at = 0;
    xmlNodePtr child = parent->children;
    // The remembered child may be used only while the tree's version is the one noted with it;
    // after a change it could be moved or gone. It also helps only forwards: after index 4, a
    // request for 5 takes one step, while a request for 3 starts again at the first child.
    if (lastNode_ && lastVersion_ == core.tree()->version() && lastIndex_ <= index) {
      at = lastIndex_;
      child = lastNode_;
    }
    for (; child && at < index; ++at) child = child->next;
    // An index past the end leaves the remembered position as it was, so a later request within
    // range can still use it.
    if (child) {
      lastNode_ = child;
      lastIndex_ = index;
      lastVersion_ = core.tree()->version();
    }
    return child;
  }

  IXMLDOMNodePtr parent_;
  long cursor_ = 0;
  // A plain pointer that owns nothing. Code that relinks children must call the tree's Changed, or
  // At would trust an outdated position.
  xmlNodePtr lastNode_ = nullptr;
  long lastIndex_ = 0;
  unsigned long lastVersion_ = 0;
};

// The nodes a selection found.
class Selection : public vorm::atl::ObjectRoot, public Dispatch<Selection, IXMLDOMNodeList>, public ReportsErrors {
 public:
  VORM_BEGIN_INTERFACE_TABLE(Selection)
  VORM_INTERFACE(IXMLDOMNodeList)
  VORM_INTERFACE2(IDispatch, IXMLDOMNodeList)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  std::vector<IXMLDOMNodePtr> nodes;

  // The nodes were wrapped when the list was made, so this only hands out another reference. An
  // index outside the list gives S_FALSE.
  HRESULT get_item(long index, IXMLDOMNode** item) override {
    VORM_MSXML_CHECK_OUT(item);
    if (index < 0 || index >= static_cast<long>(nodes.size())) return S_FALSE;
    *item = nodes[index];
    (*item)->AddRef();
    return S_OK;
  }
  HRESULT get_length(long* length) override {
    if (!length) return E_POINTER;
    *length = static_cast<long>(nodes.size());
    return S_OK;
  }
  // Once the end is passed, the cursor keeps rising and the range check in get_item answers
  // S_FALSE until raw_reset.
  HRESULT raw_nextNode(IXMLDOMNode** item) override { return get_item(cursor_++, item); }
  HRESULT raw_reset() override {
    cursor_ = 0;
    return S_OK;
  }

 private:
  long cursor_ = 0;
};

// The caller owns the one reference counted here. Children and Attributes pass it straight on, and
// MakeSelection puts it in a smart pointer while it fills the list.
template <class T>
T* NewObject() {
  vorm::atl::ComObject<T>* object = nullptr;
  HRESULT hr = vorm::atl::ComObject<T>::CreateInstance(&object);
  if (FAILED(hr)) throw DomError(hr, "An object of the document object model cannot be made");
  object->AddRef();
  return object;
}

// The reference node of insertBefore: a node, or nothing (append).
xmlNodePtr ReferenceNode(const VARIANT& ref) {
  // A variable passed by reference arrives as a VARIANT that points to another one; one such level
  // is followed.
  const VARIANT* v = &ref;
  if (v->vt == (VT_VARIANT | VT_BYREF)) v = v->pvarVal;
  switch (v->vt) {
    case VT_EMPTY:
    case VT_NULL:
    // An optional argument left out of an Automation call arrives as VT_ERROR, so it means append,
    // just like an empty or null value.
    case VT_ERROR:
      return nullptr;
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      IUnknown* object = v->vt == VT_DISPATCH ? static_cast<IUnknown*>(v->pdispVal) : v->punkVal;
      if (!object) return nullptr;
      IXMLDOMNodePtr node(object);
      if (!node) Refuse(E_INVALIDARG, "The reference is not a node");
      // The raw node stays valid after the local reference is released, because the caller's
      // VARIANT still holds the object.
      return CoreOf(node).node();
    }
    default:
      Refuse(E_INVALIDARG, "The reference is not a node");
  }
}

// Node objects in a subtree moved into another document's tree.
void RebindSubtree(xmlNodePtr node, const std::shared_ptr<Tree>& tree, IXMLDOMDocument* owner) {
  // A null _private means that no object has been made for this node; one made later by WrapNode
  // gets the tree passed to it then.
  if (node->_private) static_cast<NodeCore*>(node->_private)->Rebind(tree, owner);
  // Other kinds of node have no attribute list. The children of an entity reference lead to the
  // entity's declaration, which is not part of the moved subtree.
  if (node->type != XML_ELEMENT_NODE) return;
  for (xmlAttrPtr a = node->properties; a; a = a->next)
    if (a->_private) static_cast<NodeCore*>(a->_private)->Rebind(tree, owner);
  for (xmlNodePtr child = node->children; child; child = child->next) RebindSubtree(child, tree, owner);
}

// Receives the parser's message while Select compiles and evaluates a pattern, so that the refusal
// can say what was wrong.
struct XPathFailure {
  std::string text;
};

void CollectXPathError(void* data, xmlErrorPtr error) {
  auto* failure = static_cast<XPathFailure*>(data);
  // Keeps the first message and ignores later ones. Trailing line breaks and blanks are cut so
  // that the text fits into a longer sentence.
  if (failure->text.empty() && error && error->message) {
    failure->text = error->message;
    while (!failure->text.empty() && (failure->text.back() == '\n' || failure->text.back() == ' '))
      failure->text.pop_back();
  }
}

}  // namespace

// ---- texts -------------------------------------------------------------------

const vorm::atl::DispMember* NoDispatchMembers() {
  // The table has static storage, so the returned pointer stays valid after the call.
  static const vorm::atl::DispMember kNone[] = {{}};
  return kNone;
}

// Accepts a plain or prefixed name, such as "a" or "a:b", and refuses an empty one or one with
// blanks around it. The result is the argument itself, so a caller passing a temporary must copy
// it within the same expression.
const std::string& CheckName(const std::string& name) {
  if (xmlValidateQName(BAD_CAST name.c_str(), 0) != 0) Refuse(E_INVALIDARG, "\"" + name + "\" is not a name");
  return name;
}

HRESULT ReportFailure(REFIID iid, HRESULT hr, const std::string& text) {
  return vorm::atl::ReportError(CLSID_DOMDocument, text, iid, hr);
}

vorm::atl::ErrorAnswer AnswerDomError(const DomError& error) { return {error.hr(), error.what()}; }

// Texts in ASCII (most names, styles and values of a page) are the same
// characters in UTF-8 and UTF-16: they are copied without the conversion.
std::string Utf8Of(BSTR text) {
  // A null BSTR is by convention the same as an empty string.
  if (!text) return "";
  // The length comes from the BSTR itself, so zero characters inside the text do not cut it short.
  std::u16string_view wide(text, SysStringLen(text));
  if (std::all_of(wide.begin(), wide.end(), [](char16_t c) { return c < 0x80; }))
    return std::string(wide.begin(), wide.end());
  return vorm::win::FromUtf16(wide, CP_UTF8);
}

// The caller owns the result and has to free it with SysFreeString or hand it on. A failed
// allocation throws, so null is not returned.
BSTR MakeBstr(const std::string& utf8) {
  // Where char is signed, bytes from 0x80 upwards are negative and would pass the comparison; the
  // cast prevents that.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    // Without a source string, SysAllocStringLen leaves the characters unset but adds the
    // terminator, so only the characters themselves have to be copied in.
    BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(utf8.size()));
    if (!result) throw std::bad_alloc();
    std::copy(utf8.begin(), utf8.end(), result);
    return result;
  }
  std::u16string wide = vorm::win::ToUtf16(utf8, CP_UTF8);
  BSTR result = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  if (!result) throw std::bad_alloc();
  return result;
}

std::string FileNameOf(const VARIANT& value) {
  const VARIANT* v = &value;
  if (v->vt == (VT_VARIANT | VT_BYREF)) v = v->pvarVal;
  if (v->vt != VT_BSTR || SysStringLen(v->bstrVal) == 0) Refuse(E_INVALIDARG, "No file name was given");
  std::string name = vorm::win::FromUtf16(std::u16string_view(v->bstrVal, SysStringLen(v->bstrVal)));
  if (name.rfind("file://", 0) == 0) name.erase(0, 7);
  return name;
}

// ---- NodeCore ------------------------------------------------------------------

NodeCore::~NodeCore() {
  // Unbinding writes to the node, so it must happen while tree_ is still held; that member is
  // released after this body has run.
  Unbind();
  if (owner_) owner_->Release();
}

// The node's _private field points back to this object without counting a reference. WrapNode
// relies on it to give the same object for the same node.
void NodeCore::Bind(std::shared_ptr<Tree> tree, IXMLDOMDocument* owner, xmlNodePtr node) {
  Rebind(std::move(tree), owner);
  node_ = node;
  node_->_private = this;
}

void NodeCore::Rebind(std::shared_ptr<Tree> tree, IXMLDOMDocument* owner) {
  // The new owner is counted before the old one is released. If both are the same and this was its
  // last reference, the reverse order would destroy it in between.
  if (owner) owner->AddRef();
  if (owner_) owner_->Release();
  owner_ = owner;
  tree_ = std::move(tree);
}

void NodeCore::Unbind() {
  // The back pointer is cleared only if it still names this object, so WrapNode cannot return one
  // that is being destroyed and another object's binding is left alone.
  if (node_ && node_->_private == this) node_->_private = nullptr;
  node_ = nullptr;
}

IXMLDOMNode* NodeCore::Wrap(xmlNodePtr node) const { return WrapNode(tree_, Owner(), node); }

DOMNodeType NodeCore::Type() const {
  switch (node_->type) {
    case XML_ELEMENT_NODE: return NODE_ELEMENT;
    case XML_ATTRIBUTE_NODE: return NODE_ATTRIBUTE;
    case XML_TEXT_NODE: return NODE_TEXT;
    case XML_CDATA_SECTION_NODE: return NODE_CDATA_SECTION;
    case XML_ENTITY_REF_NODE: return NODE_ENTITY_REFERENCE;
    case XML_PI_NODE: return NODE_PROCESSING_INSTRUCTION;
    case XML_COMMENT_NODE: return NODE_COMMENT;
    case XML_DOCUMENT_NODE: return NODE_DOCUMENT;
    case XML_DTD_NODE: return NODE_DOCUMENT_TYPE;
    default: return NODE_INVALID;
  }
}

// Kinds without a name of their own get the fixed names of the object model; the others answer
// with their qualified name.
std::string NodeCore::Name() const {
  switch (node_->type) {
    case XML_TEXT_NODE: return "#text";
    case XML_CDATA_SECTION_NODE: return "#cdata-section";
    case XML_COMMENT_NODE: return "#comment";
    case XML_DOCUMENT_NODE: return "#document";
    default: return QualifiedName(node_);
  }
}

std::string NodeCore::TypeString() const {
  switch (node_->type) {
    case XML_ELEMENT_NODE: return "element";
    case XML_ATTRIBUTE_NODE: return "attribute";
    case XML_TEXT_NODE: return "text";
    case XML_CDATA_SECTION_NODE: return "cdatasection";
    case XML_ENTITY_REF_NODE: return "entityreference";
    case XML_PI_NODE: return "processinginstruction";
    case XML_COMMENT_NODE: return "comment";
    case XML_DOCUMENT_NODE: return "document";
    case XML_DTD_NODE: return "documenttype";
    default: return "";
  }
}

// Kinds without a value give VT_NULL. Otherwise the VARIANT holds a newly allocated string, which
// the caller must clear.
VARIANT NodeCore::Value() const {
  VARIANT value;
  VariantInit(&value);
  if (node_->type == XML_ELEMENT_NODE || node_->type == XML_DOCUMENT_NODE || node_->type == XML_DTD_NODE ||
      node_->type == XML_ENTITY_REF_NODE) {
    value.vt = VT_NULL;
    return value;
  }
  value.vt = VT_BSTR;
  value.bstrVal = MakeBstr(NodeText(node_));
  return value;
}

void NodeCore::SetValue(const VARIANT& value) {
  // Without this test an element would reach SetText and lose its children. Kinds that SetText
  // cannot write, such as a document type, are refused there.
  if (node_->type == XML_ELEMENT_NODE || node_->type == XML_DOCUMENT_NODE)
    Refuse(E_FAIL, "An element or a document has no value of its own");
  SetText(VariantText(value));
}

std::string NodeCore::Text() const { return NodeText(node_); }

void NodeCore::SetText(const std::string& text) {
  switch (node_->type) {
    case XML_ELEMENT_NODE: {
      // The children are detached, not freed, because objects may still be bound to them or to
      // nodes below them.
      while (xmlNodePtr child = node_->children) {
        xmlUnlinkNode(child);
        tree_->Detached(child);
      }
      // Stands before the early return, since emptying an element also makes the positions
      // remembered by child lists invalid.
      tree_->Changed();
      if (text.empty()) return;
      xmlNodePtr node = xmlNewDocText(node_->doc, BAD_CAST text.c_str());
      if (!node) throw std::bad_alloc();
      LinkBefore(node_, node, nullptr);
      return;
    }
    case XML_ATTRIBUTE_NODE:
      SetAttributeValue(reinterpret_cast<xmlAttrPtr>(node_), text);
      return;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      // For these kinds xmlNodeSetContent stores the text as it is. For elements and attributes it
      // would read entity references, which is why those have their own cases above.
      xmlNodeSetContent(node_, BAD_CAST text.c_str());
      return;
    default:
      Refuse(E_FAIL, "The text of a " + TypeString() + " node cannot be set");
  }
}

IXMLDOMNode* NodeCore::InsertBefore(IXMLDOMNode* child, const VARIANT& ref) {
  if (!child) Refuse(E_INVALIDARG, "No node was given to insert");
  NodeCore& inserted = CoreOf(child);
  xmlNodePtr node = inserted.node();
  if (!HoldsChildren(node_)) Refuse(E_FAIL, "A " + TypeString() + " node cannot hold children");
  if (node->type == XML_ATTRIBUTE_NODE || node->type == XML_DOCUMENT_NODE)
    Refuse(E_FAIL, "A " + inserted.TypeString() + " node cannot be inserted as a child");
  // Starts at this node and climbs to the top, so both inserting a node into itself and inserting
  // an ancestor are caught before they can form a cycle.
  for (xmlNodePtr up = node_; up; up = up->parent)
    if (up == node) Refuse(E_INVALIDARG, "A node cannot be inserted into itself or below itself");
  xmlNodePtr before = ReferenceNode(ref);
  if (before && before->parent != node_) Refuse(E_INVALIDARG, "The reference node is not a child of this node");
  // The test lets the present root through, so it can be moved among the document's other
  // children, such as comments.
  if (node_->type == XML_DOCUMENT_NODE && node->type == XML_ELEMENT_NODE) {
    xmlNodePtr root = xmlDocGetRootElement(node_->doc);
    if (root && root != node) Refuse(E_FAIL, "A document holds only one document element");
  }
  // Inserting a node before itself changes nothing, so it skips the relinking but still returns
  // the child as a success.
  if (before != node) {
    // What may fail comes first, while the node still stands where it was.
    if (inserted.tree() != tree_) tree_->Keep(inserted.tree());
    TakeIntoDocument(node, node_->doc);
    if (node->parent)
      xmlUnlinkNode(node);
    else
      inserted.tree()->Attached(node);
    inserted.tree()->Changed();  // the tree it leaves, when that is another one
    // Rebinding also changes the tree that `inserted` reports, so it has to come after the calls
    // above that are meant for the tree being left.
    if (inserted.tree() != tree_) RebindSubtree(node, tree_, Owner());
    LinkBefore(node_, node, before);
    tree_->Changed();
  }
  child->AddRef();
  return child;
}

IXMLDOMNode* NodeCore::ReplaceChild(IXMLDOMNode* child, IXMLDOMNode* old) {
  if (!old) Refuse(E_INVALIDARG, "No node was given to replace");
  xmlNodePtr replaced = CoreOf(old).node();
  if (replaced->parent != node_) Refuse(E_INVALIDARG, "The node to replace is not a child of this node");
  // The VARIANT borrows `old` without counting a reference and is therefore not cleared.
  VARIANT ref;
  ref.vt = VT_UNKNOWN;
  ref.punkVal = old;
  IXMLDOMNodePtr inserted(InsertBefore(child, ref), false);
  // Replacing a node with itself moved nothing, and going on would remove the node. Otherwise the
  // new child now stands before the old one, which is then removed and returned.
  if (inserted == old) return inserted.Detach();
  return RemoveChild(old);
}

IXMLDOMNode* NodeCore::RemoveChild(IXMLDOMNode* child) {
  if (!child) Refuse(E_INVALIDARG, "No node was given to remove");
  xmlNodePtr node = CoreOf(child).node();
  if (!node->parent || node->parent != node_) Refuse(E_INVALIDARG, "The node is not a child of this node");
  xmlUnlinkNode(node);
  tree_->Detached(node);
  tree_->Changed();
  // The node is out of the children but its object lives on; the caller gets a counted reference
  // of its own.
  child->AddRef();
  return child;
}

IXMLDOMNode* NodeCore::Clone(bool deep) {
  if (node_->type == XML_DOCUMENT_NODE) Refuse(E_NOTIMPL, "A whole document cannot be copied");
  // For xmlDocCopyNode, 1 copies the whole subtree and 2 copies the node with its attributes and
  // namespaces but without children, so a shallow copy of an element keeps its attributes.
  xmlNodePtr copy = xmlDocCopyNode(node_, node_->doc, deep ? 1 : 2);
  if (!copy) throw std::bad_alloc();
  // The copy has no parent, so it is handed to the tree before it is wrapped; the tree then knows
  // of it even if making the object fails.
  tree_->Detached(copy);
  return Wrap(copy);
}

IXMLDOMNodeList* NodeCore::Children() {
  ChildList* list = NewObject<ChildList>();
  list->Init(AsNode());
  return list;
}

IXMLDOMNamedNodeMap* NodeCore::Attributes() {
  // Kinds other than elements answer null rather than an empty map.
  if (node_->type != XML_ELEMENT_NODE) return nullptr;
  AttributeMap* map = NewObject<AttributeMap>();
  map->Init(AsNode());
  return map;
}

// SelectByWalk gets the first try and, when it takes the pattern, its nodes are the answer.
// Otherwise the pattern is translated to XPath and evaluated by libxml2. A pattern that cannot be
// translated, compiled or evaluated, or that yields something other than nodes, such as a number,
// is refused with E_FAIL.
IXMLDOMNodeList* NodeCore::Select(const std::string& pattern, bool first) {
  std::vector<xmlNodePtr> nodes;
  if (SelectByWalk(pattern, node_, tree_->namesDictionary(), tree_->defaultNamespace(), first, nodes))
    return MakeSelection(tree_, Owner(), nodes);
  std::string xpath;
  try {
    xpath = TranslatePattern(pattern, tree_->defaultNamespace() ? DefaultNamespace::MayBeUsed : DefaultNamespace::Unused);
  } catch (const PatternError& error) {
    Refuse(E_FAIL, error.what());
  }
  std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> context(xmlXPathNewContext(node_->doc),
                                                                          xmlXPathFreeContext);
  if (!context) throw std::bad_alloc();
  XPathFailure failure;
  // Relative patterns start at this node. The error callback is set before compiling so that
  // syntax errors reach `failure` too.
  context->node = node_;
  context->error = &CollectXPathError;
  context->userData = &failure;
  std::unique_ptr<xmlXPathCompExpr, void (*)(xmlXPathCompExprPtr)> compiled(
      xmlXPathCtxtCompile(context.get(), BAD_CAST xpath.c_str()), xmlXPathFreeCompExpr);
  if (!compiled) Refuse(E_FAIL, "The pattern \"" + pattern + "\" cannot be read: " + failure.text);
  std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObjectPtr)> result(
      xmlXPathCompiledEval(compiled.get(), context.get()), xmlXPathFreeObject);
  if (!result) Refuse(E_FAIL, "The pattern \"" + pattern + "\" cannot be evaluated: " + failure.text);
  if (result->type != XPATH_NODESET) Refuse(E_FAIL, "The pattern \"" + pattern + "\" does not select nodes");
  if (xmlNodeSetPtr set = result->nodesetval) {
    for (int i = 0; i < set->nodeNr; ++i) {
      // libxml2 puts namespace declarations into the set as xmlNs structures cast to nodes. They
      // lack the fields WrapNode reads, so they must be skipped before anything else uses them.
      if (set->nodeTab[i]->type == XML_NAMESPACE_DECL) continue;
      nodes.push_back(set->nodeTab[i]);
      if (first) break;
    }
  }
  return MakeSelection(tree_, Owner(), nodes);
}

std::string NodeCore::Xml() const { return Markup(node_, tree_->declaration(), ""); }

// ---- objects of nodes --------------------------------------------------------

IXMLDOMNode* WrapNode(const std::shared_ptr<Tree>& tree, IXMLDOMDocument* owner, xmlNodePtr node) {
  // Null passes through, so the result of a lookup can be wrapped without a test, as the lists do
  // with At.
  if (!node) return nullptr;
  // A node that already has an object gets that same object with one more reference, so two
  // lookups of one node give equal pointers.
  if (node->_private) {
    IXMLDOMNode* object = static_cast<NodeCore*>(node->_private)->AsNode();
    object->AddRef();
    return object;
  }
  switch (node->type) {
    case XML_ELEMENT_NODE: return NewNode<ElementNode>(tree, owner, node);
    case XML_ATTRIBUTE_NODE: return NewNode<AttributeNode>(tree, owner, node);
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE: return NewNode<CharacterNode<IXMLDOMText>>(tree, owner, node);
    case XML_COMMENT_NODE: return NewNode<CharacterNode<IXMLDOMComment>>(tree, owner, node);
    default: return NewNode<PlainNode>(tree, owner, node);
  }
}

// Refuses null and objects from another implementation, which do not answer the private interface.
// The reference is valid only while the node object is kept alive.
NodeCore& CoreOf(IXMLDOMNode* node) {
  void* core = nullptr;
  if (!node || FAILED(node->QueryInterface(kNodeCoreIid, &core)) || !core)
    Refuse(E_INVALIDARG, "The node does not belong to this document object model");
  return *static_cast<NodeCore*>(core);
}

IXMLDOMNodeList* MakeSelection(const std::shared_ptr<Tree>& tree, IXMLDOMDocument* owner,
                               const std::vector<xmlNodePtr>& nodes) {
  Selection* list = NewObject<Selection>();
  // Takes over the reference from NewObject, so the list and the nodes gathered so far are
  // released if wrapping a later one throws.
  IXMLDOMNodeListPtr keep(list, false);
  list->nodes.reserve(nodes.size());
  // The space was reserved above, so adding an entry needs no allocation that could fail and lose
  // the reference WrapNode just returned. The list holds the nodes found now and does not follow
  // later changes to the tree.
  for (xmlNodePtr node : nodes) list->nodes.emplace_back(WrapNode(tree, owner, node), false);
  return keep.Detach();
}

}  // namespace vorm::msxml
