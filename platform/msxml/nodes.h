// The COM objects of the object model's nodes. One object stands for one
// libxml2 node (found again through the node's _private field), so that two
// reads of the same node give the same object and callers may compare them.
// An object holds its node's tree and its owner document.
//
// NodeCore carries the operations every node interface shares; they throw
// DomError, and the COM methods of NodeObject<I> turn that into an HRESULT
// with error information (Guard), so no failure leaves a COM method.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "platform/com/atl/dispatch.h"
#include "platform/com/atl/guard.h"
#include "platform/com/atl/objectroot.h"
#include "platform/msxml/msxml.h"
#include "platform/msxml/tree.h"

namespace vorm::msxml {

using namespace MSXML;

// Runs a method body; a failure becomes its HRESULT with error information.
template <class F>
HRESULT Guard(REFIID iid, F&& body);
HRESULT ReportFailure(REFIID iid, HRESULT hr, const std::string& text);

// Texts at the COM boundary: node texts are UTF-8, file names in the
// process code page.
std::string Utf8Of(BSTR text);
BSTR MakeBstr(const std::string& utf8);
std::string FileNameOf(const VARIANT& value);
// A name for an element or attribute; DomError E_INVALIDARG for anything else.
const std::string& CheckName(const std::string& name);

// An out parameter: the object (counted), S_FALSE when there is none.
template <class T>
HRESULT Answer(T** out, T* object) {
  *out = object;
  return object ? S_OK : S_FALSE;
}

class NodeCore {
 public:
  virtual ~NodeCore();
  // The node's object as IXMLDOMNode, not counted.
  virtual IXMLDOMNode* AsNode() = 0;

  void Bind(std::shared_ptr<Tree> tree, IXMLDOMDocument* owner, xmlNodePtr node);
  // After a move into another document's tree.
  void Rebind(std::shared_ptr<Tree> tree, IXMLDOMDocument* owner);
  // Lets go of the node (the object no longer stands for it).
  void Unbind();

  xmlNodePtr node() const { return node_; }
  const std::shared_ptr<Tree>& tree() const { return tree_; }
  // The document object the node belongs to (the document itself for it), not counted.
  virtual IXMLDOMDocument* Owner() const { return owner_; }

  // Shared operations of IXMLDOMNode; each throws DomError.
  IXMLDOMNode* Wrap(xmlNodePtr node) const;  // counted, null for null
  DOMNodeType Type() const;
  std::string Name() const;
  std::string TypeString() const;
  VARIANT Value() const;
  void SetValue(const VARIANT& value);
  std::string Text() const;
  void SetText(const std::string& text);
  IXMLDOMNode* InsertBefore(IXMLDOMNode* child, const VARIANT& ref);
  IXMLDOMNode* ReplaceChild(IXMLDOMNode* child, IXMLDOMNode* old);
  IXMLDOMNode* RemoveChild(IXMLDOMNode* child);
  IXMLDOMNode* Clone(bool deep);
  IXMLDOMNodeList* Children();
  IXMLDOMNamedNodeMap* Attributes();
  IXMLDOMNodeList* Select(const std::string& pattern, bool first);
  std::string Xml() const;

 protected:
  std::shared_ptr<Tree> tree_;
  IXMLDOMDocument* owner_ = nullptr;  // counted; null for the document object
  xmlNodePtr node_ = nullptr;
};

// The private identifier through which our objects hand out their NodeCore
// (not counted: the caller holds the object).
inline constexpr IID kNodeCoreIid = VORM_GUID("{6C1F0B7E-2D5A-4E8B-9A43-0F1D7C2B5E61}");
template <class T>
HRESULT AnswerCore(void* object, REFIID, void** out) {
  *out = static_cast<NodeCore*>(static_cast<T*>(object));
  return S_OK;
}

// The object of a node of `tree` (whose document object is `owner`): the one
// already standing for it, or a new one of the class its type asks for.
IXMLDOMNode* WrapNode(const std::shared_ptr<Tree>& tree, IXMLDOMDocument* owner, xmlNodePtr node);
// The node behind an object of ours; DomError E_INVALIDARG for a foreign object.
NodeCore& CoreOf(IXMLDOMNode* node);

// Makes a new node list over the given nodes (counted).
IXMLDOMNodeList* MakeSelection(const std::shared_ptr<Tree>& tree, IXMLDOMDocument* owner,
                               const std::vector<xmlNodePtr>& nodes);

vorm::atl::ErrorAnswer AnswerDomError(const DomError& error);

// The object model's failures, for the guard around every method body.
struct DomErrors {
  using Rows = std::tuple<vorm::atl::Catch<DomError, &AnswerDomError>,
                          vorm::atl::Catch<_com_error, &vorm::atl::AnswerComError>>;
  static constexpr HRESULT kFailure = E_FAIL;
  static constexpr const char* kOutOfMemory = "The document object model ran out of memory";
  static HRESULT Report(HRESULT hr, const std::string& text, REFIID iid) { return ReportFailure(iid, hr, text); }
};

template <class F>
HRESULT Guard(REFIID iid, F&& body) {
  return vorm::atl::Guard<DomErrors>(iid, std::forward<F>(body));
}

// IDispatch without members: our callers bind by slot. A class T of
// interface I derives from Dispatch<T, I>.
const vorm::atl::DispMember* NoDispatchMembers();
template <class T, class I>
class Dispatch : public vorm::atl::DispatchImpl<T, I> {
 public:
  static const vorm::atl::DispMember* DispatchTable() { return NoDispatchMembers(); }
};

class ReportsErrors : public ISupportErrorInfo {
 public:
  HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }
};

#define VORM_MSXML_CHECK_OUT(out) \
  if (!(out)) return E_POINTER;   \
  *(out) = {}

// The IXMLDOMNode methods of a node object whose interface is I.
template <class I>
class NodeObject : public vorm::atl::ObjectRoot, public Dispatch<NodeObject<I>, I>, public ReportsErrors, public NodeCore {
 public:
  IXMLDOMNode* AsNode() override { return this; }

  HRESULT get_nodeName(BSTR* name) override {
    VORM_MSXML_CHECK_OUT(name);
    return Guard(I::iid, [&] { return (*name = MakeBstr(Name()), S_OK); });
  }
  HRESULT get_nodeValue(VARIANT* value) override {
    VORM_MSXML_CHECK_OUT(value);
    return Guard(I::iid, [&] { return (*value = Value(), value->vt == VT_NULL ? S_FALSE : S_OK); });
  }
  HRESULT put_nodeValue(VARIANT value) override {
    return Guard(I::iid, [&] { return (SetValue(value), S_OK); });
  }
  HRESULT get_nodeType(DOMNodeType* type) override {
    if (!type) return E_POINTER;
    *type = Type();
    return S_OK;
  }
  HRESULT get_parentNode(IXMLDOMNode** parent) override {
    VORM_MSXML_CHECK_OUT(parent);
    // An attribute belongs to its element but is not its child.
    return Guard(I::iid, [&] {
      return Answer(parent, node_->type == XML_ATTRIBUTE_NODE ? nullptr : Wrap(node_->parent));
    });
  }
  HRESULT get_childNodes(IXMLDOMNodeList** children) override {
    VORM_MSXML_CHECK_OUT(children);
    return Guard(I::iid, [&] { return Answer(children, Children()); });
  }
  HRESULT get_firstChild(IXMLDOMNode** child) override {
    VORM_MSXML_CHECK_OUT(child);
    return Guard(I::iid, [&] { return Answer(child, HoldsChildren(node_) ? Wrap(node_->children) : nullptr); });
  }
  HRESULT get_lastChild(IXMLDOMNode** child) override {
    VORM_MSXML_CHECK_OUT(child);
    return Guard(I::iid, [&] { return Answer(child, HoldsChildren(node_) ? Wrap(node_->last) : nullptr); });
  }
  HRESULT get_previousSibling(IXMLDOMNode** sibling) override {
    VORM_MSXML_CHECK_OUT(sibling);
    return Guard(I::iid, [&] { return Answer(sibling, Sibling(node_->prev)); });
  }
  HRESULT get_nextSibling(IXMLDOMNode** sibling) override {
    VORM_MSXML_CHECK_OUT(sibling);
    return Guard(I::iid, [&] { return Answer(sibling, Sibling(node_->next)); });
  }
  HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) override {
    VORM_MSXML_CHECK_OUT(attributes);
    return Guard(I::iid, [&] { return Answer(attributes, Attributes()); });
  }
  HRESULT raw_insertBefore(IXMLDOMNode* child, VARIANT ref, IXMLDOMNode** out) override {
    if (out) *out = nullptr;
    return Guard(I::iid, [&] { return Hand(out, InsertBefore(child, ref)); });
  }
  HRESULT raw_replaceChild(IXMLDOMNode* child, IXMLDOMNode* old, IXMLDOMNode** out) override {
    if (out) *out = nullptr;
    return Guard(I::iid, [&] { return Hand(out, ReplaceChild(child, old)); });
  }
  HRESULT raw_removeChild(IXMLDOMNode* child, IXMLDOMNode** out) override {
    if (out) *out = nullptr;
    return Guard(I::iid, [&] { return Hand(out, RemoveChild(child)); });
  }
  HRESULT raw_appendChild(IXMLDOMNode* child, IXMLDOMNode** out) override {
    if (out) *out = nullptr;
    VARIANT none;
    none.vt = VT_EMPTY;
    return Guard(I::iid, [&] { return Hand(out, InsertBefore(child, none)); });
  }
  HRESULT raw_hasChildNodes(VARIANT_BOOL* has) override {
    if (!has) return E_POINTER;
    bool any = HoldsChildren(node_) && node_->children;
    *has = any ? VARIANT_TRUE : VARIANT_FALSE;
    return any ? S_OK : S_FALSE;
  }
  HRESULT get_ownerDocument(IXMLDOMDocument** document) override {
    VORM_MSXML_CHECK_OUT(document);
    IXMLDOMDocument* owner = node_->type == XML_DOCUMENT_NODE ? nullptr : Owner();
    if (owner) owner->AddRef();
    return Answer(document, owner);
  }
  HRESULT raw_cloneNode(VARIANT_BOOL deep, IXMLDOMNode** copy) override {
    VORM_MSXML_CHECK_OUT(copy);
    return Guard(I::iid, [&] { return Answer(copy, Clone(deep != VARIANT_FALSE)); });
  }
  HRESULT get_nodeTypeString(BSTR* type) override {
    VORM_MSXML_CHECK_OUT(type);
    return Guard(I::iid, [&] { return (*type = MakeBstr(TypeString()), S_OK); });
  }
  HRESULT get_text(BSTR* text) override {
    VORM_MSXML_CHECK_OUT(text);
    return Guard(I::iid, [&] { return (*text = MakeBstr(Text()), S_OK); });
  }
  HRESULT put_text(BSTR text) override {
    return Guard(I::iid, [&] { return (SetText(Utf8Of(text)), S_OK); });
  }
  HRESULT get_xml(BSTR* xml) override {
    VORM_MSXML_CHECK_OUT(xml);
    return Guard(I::iid, [&] { return (*xml = MakeBstr(Xml()), S_OK); });
  }
  HRESULT raw_selectNodes(BSTR pattern, IXMLDOMNodeList** nodes) override {
    VORM_MSXML_CHECK_OUT(nodes);
    return Guard(I::iid, [&] { return (*nodes = Select(Utf8Of(pattern), false), S_OK); });
  }
  HRESULT raw_selectSingleNode(BSTR pattern, IXMLDOMNode** node) override {
    VORM_MSXML_CHECK_OUT(node);
    return Guard(I::iid, [&] {
      IXMLDOMNodeListPtr found(Select(Utf8Of(pattern), true), false);
      IXMLDOMNode* first = nullptr;
      found->get_item(0, &first);
      return Answer(node, first);
    });
  }
  HRESULT get_baseName(BSTR* name) override {
    VORM_MSXML_CHECK_OUT(name);
    return Guard(I::iid, [&] {
      bool named = node_->type == XML_ELEMENT_NODE || node_->type == XML_ATTRIBUTE_NODE || node_->type == XML_PI_NODE;
      return (*name = MakeBstr(named ? Utf8(node_->name) : ""), S_OK);
    });
  }

 protected:
  // Siblings of the document element are nodes too; the document has none.
  IXMLDOMNode* Sibling(xmlNodePtr sibling) const {
    return node_->type == XML_ATTRIBUTE_NODE ? nullptr : Wrap(sibling);
  }
  // A node handed back through an optional out parameter.
  static HRESULT Hand(IXMLDOMNode** out, IXMLDOMNode* node) {
    if (out)
      *out = node;
    else if (node)
      node->Release();
    return S_OK;
  }
};

}  // namespace vorm::msxml
