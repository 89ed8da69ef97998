// The XML document object model that the web-page generator calls: the
// class "MSXML.DOMDocument" (served by libMSXML.so, over libxml2) and the
// node, node-list, named-node-map, element, attribute, character-data and
// parse-error interfaces, as far as our callers use them.
//
// Each interface is an abstract class whose operations sit at the slots of
// the documented interface; slots our callers do not use are placeholders
// that answer E_NOTIMPL. Beside the raw operations (get_/put_ for
// properties, raw_ for methods) stand the wrappers a client calls: GetX/PutX
// for a property X, the bare method name for a method. A wrapper raises a
// _com_error carrying the object's error information when the call fails,
// and an interface result comes back counted in its smart pointer.
//
// Selection patterns are the old XSL-pattern dialect: an index predicate
// counts from 0 ("comment()[0]" is the first), "$and$", "$or$", "$not$" and
// the other "$op$" operators, "textNode()" for text nodes, "text()" for an
// element's text, and names with prefixes that need not be declared
// ("v:shape"). A pattern that cannot be read fails with E_FAIL and a
// description of the fault.
#pragma once

#include <string>

#include "platform/com/comdef.h"
#include "platform/com/raisingcall.h"

namespace MSXML {

struct IXMLDOMNode;
struct IXMLDOMNodeList;
struct IXMLDOMNamedNodeMap;
struct IXMLDOMDocument;
struct IXMLDOMElement;
struct IXMLDOMAttribute;
struct IXMLDOMCharacterData;
struct IXMLDOMText;
struct IXMLDOMComment;
struct IXMLDOMParseError;

_COM_SMARTPTR_TYPEDEF(IXMLDOMNode, uuidof<IXMLDOMNode>());
_COM_SMARTPTR_TYPEDEF(IXMLDOMNodeList, uuidof<IXMLDOMNodeList>());
_COM_SMARTPTR_TYPEDEF(IXMLDOMNamedNodeMap, uuidof<IXMLDOMNamedNodeMap>());
_COM_SMARTPTR_TYPEDEF(IXMLDOMDocument, uuidof<IXMLDOMDocument>());
_COM_SMARTPTR_TYPEDEF(IXMLDOMElement, uuidof<IXMLDOMElement>());
_COM_SMARTPTR_TYPEDEF(IXMLDOMAttribute, uuidof<IXMLDOMAttribute>());
_COM_SMARTPTR_TYPEDEF(IXMLDOMCharacterData, uuidof<IXMLDOMCharacterData>());
_COM_SMARTPTR_TYPEDEF(IXMLDOMText, uuidof<IXMLDOMText>());
_COM_SMARTPTR_TYPEDEF(IXMLDOMComment, uuidof<IXMLDOMComment>());
_COM_SMARTPTR_TYPEDEF(IXMLDOMParseError, uuidof<IXMLDOMParseError>());

// The document class and its ProgID.
inline constexpr CLSID CLSID_DOMDocument = VORM_GUID("{2933BF90-7B36-11D2-B20E-00C04F983E60}");
inline constexpr const char16_t* kDOMDocumentProgId = u"MSXML.DOMDocument";

enum DOMNodeType {
  NODE_INVALID = 0,
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_ENTITY_REFERENCE = 5,
  NODE_ENTITY = 6,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
  NODE_DOCUMENT_TYPE = 10,
  NODE_DOCUMENT_FRAGMENT = 11,
  NODE_NOTATION = 12,
};

#define VORM_MSXML_SLOT(n) \
  virtual HRESULT Slot##n##_() { return E_NOTIMPL; }

struct IXMLDOMNode : IDispatch {
  static constexpr IID iid = VORM_GUID("{2933BF80-7B36-11D2-B20E-00C04F983E60}");
  virtual HRESULT get_nodeName(BSTR* name) = 0;                                                 // 7
  virtual HRESULT get_nodeValue(VARIANT* value) = 0;                                            // 8
  virtual HRESULT put_nodeValue(VARIANT value) = 0;                                             // 9
  virtual HRESULT get_nodeType(DOMNodeType* type) = 0;                                          // 10
  virtual HRESULT get_parentNode(IXMLDOMNode** parent) = 0;                                     // 11
  virtual HRESULT get_childNodes(IXMLDOMNodeList** children) = 0;                               // 12
  virtual HRESULT get_firstChild(IXMLDOMNode** child) = 0;                                      // 13
  virtual HRESULT get_lastChild(IXMLDOMNode** child) = 0;                                       // 14
  virtual HRESULT get_previousSibling(IXMLDOMNode** sibling) = 0;                               // 15
  virtual HRESULT get_nextSibling(IXMLDOMNode** sibling) = 0;                                   // 16
  virtual HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) = 0;                         // 17
  virtual HRESULT raw_insertBefore(IXMLDOMNode* newChild, VARIANT refChild, IXMLDOMNode** out) = 0;  // 18
  virtual HRESULT raw_replaceChild(IXMLDOMNode* newChild, IXMLDOMNode* oldChild, IXMLDOMNode** out) = 0;  // 19
  virtual HRESULT raw_removeChild(IXMLDOMNode* child, IXMLDOMNode** out) = 0;                   // 20
  virtual HRESULT raw_appendChild(IXMLDOMNode* newChild, IXMLDOMNode** out) = 0;                // 21
  virtual HRESULT raw_hasChildNodes(VARIANT_BOOL* has) = 0;                                     // 22
  virtual HRESULT get_ownerDocument(IXMLDOMDocument** document) = 0;                            // 23
  virtual HRESULT raw_cloneNode(VARIANT_BOOL deep, IXMLDOMNode** copy) = 0;                     // 24
  virtual HRESULT get_nodeTypeString(BSTR* type) = 0;                                           // 25
  virtual HRESULT get_text(BSTR* text) = 0;                                                     // 26
  virtual HRESULT put_text(BSTR text) = 0;                                                      // 27
  VORM_MSXML_SLOT(28)  // specified
  VORM_MSXML_SLOT(29)  // definition
  VORM_MSXML_SLOT(30)  // nodeTypedValue
  VORM_MSXML_SLOT(31)
  VORM_MSXML_SLOT(32)  // dataType
  VORM_MSXML_SLOT(33)
  virtual HRESULT get_xml(BSTR* xml) = 0;  // 34
  VORM_MSXML_SLOT(35)                      // transformNode
  virtual HRESULT raw_selectNodes(BSTR pattern, IXMLDOMNodeList** nodes) = 0;    // 36
  virtual HRESULT raw_selectSingleNode(BSTR pattern, IXMLDOMNode** node) = 0;    // 37
  VORM_MSXML_SLOT(38)                                                             // parsed
  VORM_MSXML_SLOT(39)                                                             // namespaceURI
  VORM_MSXML_SLOT(40)                                                             // prefix
  virtual HRESULT get_baseName(BSTR* name) = 0;                                   // 41
  VORM_MSXML_SLOT(42)                                                             // transformNodeToObject

  _bstr_t GetnodeName();
  _variant_t GetnodeValue();
  void PutnodeValue(const _variant_t& value);
  DOMNodeType GetnodeType();
  IXMLDOMNodePtr GetparentNode();
  IXMLDOMNodeListPtr GetchildNodes();
  IXMLDOMNodePtr GetfirstChild();
  IXMLDOMNodePtr GetlastChild();
  IXMLDOMNodePtr GetpreviousSibling();
  IXMLDOMNodePtr GetnextSibling();
  IXMLDOMNamedNodeMapPtr Getattributes();
  // refChild: a node (VT_DISPATCH or VT_UNKNOWN) to insert before, or an
  // empty or null variant (or a null node) to append.
  IXMLDOMNodePtr insertBefore(IXMLDOMNode* newChild, const _variant_t& refChild);
  IXMLDOMNodePtr replaceChild(IXMLDOMNode* newChild, IXMLDOMNode* oldChild);
  IXMLDOMNodePtr removeChild(IXMLDOMNode* child);
  IXMLDOMNodePtr appendChild(IXMLDOMNode* newChild);
  VARIANT_BOOL hasChildNodes();
  IXMLDOMDocumentPtr GetownerDocument();
  IXMLDOMNodePtr cloneNode(VARIANT_BOOL deep);
  _bstr_t GetnodeTypeString();
  // An element's (or the document's) text is the text of its text and CDATA
  // descendants with the white space at both ends cut off; any other node's
  // text is its value, as it is.
  _bstr_t Gettext();
  // An element's children are replaced by one text node (none for "").
  void Puttext(const _bstr_t& text);
  // The markup of the node as it stands in its document. Elements without
  // content are written "<x></x>", except HTML's empty elements ("<br/>").
  _bstr_t Getxml();
  IXMLDOMNodeListPtr selectNodes(const _bstr_t& pattern);
  // A pattern that matches nothing gives a null pointer (no error).
  IXMLDOMNodePtr selectSingleNode(const _bstr_t& pattern);
  _bstr_t GetbaseName();
};

// A list of nodes: the children of a node (live: it follows later changes)
// or the result of a selection (the nodes found, in document order).
struct IXMLDOMNodeList : IDispatch {
  static constexpr IID iid = VORM_GUID("{2933BF82-7B36-11D2-B20E-00C04F983E60}");
  virtual HRESULT get_item(long index, IXMLDOMNode** node) = 0;  // 7; null past the end (S_FALSE)
  virtual HRESULT get_length(long* length) = 0;                  // 8
  virtual HRESULT raw_nextNode(IXMLDOMNode** node) = 0;          // 9
  virtual HRESULT raw_reset() = 0;                               // 10
  VORM_MSXML_SLOT(11)                                            // _newEnum

  IXMLDOMNodePtr Getitem(long index);
  long Getlength();
  IXMLDOMNodePtr nextNode();
  void reset();
};

// The attributes of an element (live).
struct IXMLDOMNamedNodeMap : IDispatch {
  static constexpr IID iid = VORM_GUID("{2933BF83-7B36-11D2-B20E-00C04F983E60}");
  virtual HRESULT raw_getNamedItem(BSTR name, IXMLDOMNode** item) = 0;          // 7
  virtual HRESULT raw_setNamedItem(IXMLDOMNode* item, IXMLDOMNode** out) = 0;   // 8
  virtual HRESULT raw_removeNamedItem(BSTR name, IXMLDOMNode** removed) = 0;    // 9
  virtual HRESULT get_item(long index, IXMLDOMNode** item) = 0;                 // 10
  virtual HRESULT get_length(long* length) = 0;                                 // 11
  VORM_MSXML_SLOT(12)                                                           // getQualifiedItem
  VORM_MSXML_SLOT(13)                                                           // removeQualifiedItem
  virtual HRESULT raw_nextNode(IXMLDOMNode** item) = 0;                         // 14
  virtual HRESULT raw_reset() = 0;                                              // 15
  VORM_MSXML_SLOT(16)                                                           // _newEnum

  // Null when the element has no such attribute.
  IXMLDOMNodePtr getNamedItem(const _bstr_t& name);
  IXMLDOMNodePtr setNamedItem(IXMLDOMNode* item);
  IXMLDOMNodePtr removeNamedItem(const _bstr_t& name);
  IXMLDOMNodePtr Getitem(long index);
  long Getlength();
  IXMLDOMNodePtr nextNode();
  void reset();
};

struct IXMLDOMDocument : IXMLDOMNode {
  static constexpr IID iid = VORM_GUID("{2933BF81-7B36-11D2-B20E-00C04F983E60}");
  VORM_MSXML_SLOT(43)                                                               // doctype
  VORM_MSXML_SLOT(44)                                                               // implementation
  virtual HRESULT get_documentElement(IXMLDOMElement** element) = 0;                // 45
  virtual HRESULT putref_documentElement(IXMLDOMElement* element) = 0;              // 46
  virtual HRESULT raw_createElement(BSTR tagName, IXMLDOMElement** element) = 0;    // 47
  VORM_MSXML_SLOT(48)                                                               // createDocumentFragment
  virtual HRESULT raw_createTextNode(BSTR data, IXMLDOMText** text) = 0;            // 49
  virtual HRESULT raw_createComment(BSTR data, IXMLDOMComment** comment) = 0;       // 50
  VORM_MSXML_SLOT(51)                                                               // createCDATASection
  VORM_MSXML_SLOT(52)                                                               // createProcessingInstruction
  virtual HRESULT raw_createAttribute(BSTR name, IXMLDOMAttribute** attribute) = 0;  // 53
  VORM_MSXML_SLOT(54)                                                               // createEntityReference
  VORM_MSXML_SLOT(55)                                                               // getElementsByTagName
  VORM_MSXML_SLOT(56)                                                               // createNode
  VORM_MSXML_SLOT(57)                                                               // nodeFromID
  // source: a file name or a "file:" URL in a text variant. Answers
  // VARIANT_FALSE (S_FALSE) when the text is not well-formed; parseError says why.
  virtual HRESULT raw_load(VARIANT source, VARIANT_BOOL* loaded) = 0;  // 58
  VORM_MSXML_SLOT(59)                                                  // readyState
  virtual HRESULT get_parseError(IXMLDOMParseError** error) = 0;       // 60
  virtual HRESULT get_url(BSTR* url) = 0;                              // 61; the name given to load
  virtual HRESULT get_async(VARIANT_BOOL* async) = 0;                  // 62
  virtual HRESULT put_async(VARIANT_BOOL async) = 0;                   // 63; loads are always complete on return
  VORM_MSXML_SLOT(64)                                                  // abort
  virtual HRESULT raw_loadXML(BSTR xml, VARIANT_BOOL* loaded) = 0;     // 65
  // destination: a file name in a text variant. The file is replaced whole
  // (written beside it, then renamed), in the encoding the document declares.
  virtual HRESULT raw_save(VARIANT destination) = 0;                       // 66
  VORM_MSXML_SLOT(67)                                                      // validateOnParse
  VORM_MSXML_SLOT(68)
  VORM_MSXML_SLOT(69)  // resolveExternals
  VORM_MSXML_SLOT(70)
  // False (the default): text nodes of white space only are dropped on load.
  virtual HRESULT get_preserveWhiteSpace(VARIANT_BOOL* preserve) = 0;  // 71
  virtual HRESULT put_preserveWhiteSpace(VARIANT_BOOL preserve) = 0;   // 72
  VORM_MSXML_SLOT(73)                                                  // onreadystatechange
  VORM_MSXML_SLOT(74)                                                  // ondataavailable
  VORM_MSXML_SLOT(75)                                                  // ontransformnode

  IXMLDOMElementPtr GetdocumentElement();
  void PutRefdocumentElement(IXMLDOMElement* element);
  IXMLDOMElementPtr createElement(const _bstr_t& tagName);
  IXMLDOMTextPtr createTextNode(const _bstr_t& data);
  IXMLDOMCommentPtr createComment(const _bstr_t& data);
  IXMLDOMAttributePtr createAttribute(const _bstr_t& name);
  VARIANT_BOOL load(const _variant_t& source);
  IXMLDOMParseErrorPtr GetparseError();
  _bstr_t Geturl();
  VARIANT_BOOL Getasync();
  void Putasync(VARIANT_BOOL async);
  VARIANT_BOOL loadXML(const _bstr_t& xml);
  void save(const _variant_t& destination);
  VARIANT_BOOL GetpreserveWhiteSpace();
  void PutpreserveWhiteSpace(VARIANT_BOOL preserve);
};

struct IXMLDOMElement : IXMLDOMNode {
  static constexpr IID iid = VORM_GUID("{2933BF86-7B36-11D2-B20E-00C04F983E60}");
  virtual HRESULT get_tagName(BSTR* name) = 0;                                      // 43
  // VT_BSTR, or VT_NULL (S_FALSE) when the element has no such attribute.
  virtual HRESULT raw_getAttribute(BSTR name, VARIANT* value) = 0;                  // 44
  virtual HRESULT raw_setAttribute(BSTR name, VARIANT value) = 0;                   // 45
  virtual HRESULT raw_removeAttribute(BSTR name) = 0;                               // 46
  virtual HRESULT raw_getAttributeNode(BSTR name, IXMLDOMAttribute** attribute) = 0;  // 47
  VORM_MSXML_SLOT(48)                                                               // setAttributeNode
  VORM_MSXML_SLOT(49)                                                               // removeAttributeNode
  VORM_MSXML_SLOT(50)                                                               // getElementsByTagName
  VORM_MSXML_SLOT(51)                                                               // normalize

  _bstr_t GettagName();
  _variant_t getAttribute(const _bstr_t& name);
  // The value is written as text (converted when it is not).
  void setAttribute(const _bstr_t& name, const _variant_t& value);
  // Removing an attribute the element does not have is no error.
  void removeAttribute(const _bstr_t& name);
  IXMLDOMAttributePtr getAttributeNode(const _bstr_t& name);
};

struct IXMLDOMAttribute : IXMLDOMNode {
  static constexpr IID iid = VORM_GUID("{2933BF85-7B36-11D2-B20E-00C04F983E60}");
  virtual HRESULT get_name(BSTR* name) = 0;      // 43
  virtual HRESULT get_value(VARIANT* value) = 0;  // 44
  virtual HRESULT put_value(VARIANT value) = 0;   // 45

  _bstr_t Getname();
  _variant_t Getvalue();
  void Putvalue(const _variant_t& value);
};

struct IXMLDOMCharacterData : IXMLDOMNode {
  static constexpr IID iid = VORM_GUID("{2933BF84-7B36-11D2-B20E-00C04F983E60}");
  virtual HRESULT get_data(BSTR* data) = 0;    // 43
  virtual HRESULT put_data(BSTR data) = 0;     // 44
  virtual HRESULT get_length(long* length) = 0;  // 45; in UTF-16 code units
  VORM_MSXML_SLOT(46)                          // substringData
  virtual HRESULT raw_appendData(BSTR data) = 0;  // 47
  VORM_MSXML_SLOT(48)                          // insertData
  VORM_MSXML_SLOT(49)                          // deleteData
  VORM_MSXML_SLOT(50)                          // replaceData

  _bstr_t Getdata();
  void Putdata(const _bstr_t& data);
  long Getlength();
  void appendData(const _bstr_t& data);
};

struct IXMLDOMText : IXMLDOMCharacterData {
  static constexpr IID iid = VORM_GUID("{2933BF87-7B36-11D2-B20E-00C04F983E60}");
  VORM_MSXML_SLOT(51)  // splitText
};

struct IXMLDOMComment : IXMLDOMCharacterData {
  static constexpr IID iid = VORM_GUID("{2933BF88-7B36-11D2-B20E-00C04F983E60}");
};

// Why the last load failed; errorCode 0 (and empty texts) after a good load.
struct IXMLDOMParseError : IDispatch {
  static constexpr IID iid = VORM_GUID("{3EFAA426-272F-11D2-836F-0000F87A7782}");
  virtual HRESULT get_errorCode(long* code) = 0;   // 7
  virtual HRESULT get_url(BSTR* url) = 0;          // 8
  virtual HRESULT get_reason(BSTR* reason) = 0;    // 9
  virtual HRESULT get_srcText(BSTR* text) = 0;     // 10; the line the fault is on
  virtual HRESULT get_line(long* line) = 0;        // 11; from 1, 0 when unknown
  virtual HRESULT get_linepos(long* position) = 0;  // 12; from 1
  virtual HRESULT get_filepos(long* position) = 0;  // 13; from 0

  long GeterrorCode();
  _bstr_t Geturl();
  _bstr_t Getreason();
  _bstr_t GetsrcText();
  long Getline();
  long Getlinepos();
  long Getfilepos();
};

// A pattern literal for `text`, for a caller that compares with a text of
// the page or of a user: 'text', or "text" when it holds an apostrophe, or a
// concat(...) of both kinds when it holds both, so that no text can end the
// literal early and change what the pattern selects.
inline std::string PatternLiteral(const std::string& text);

#undef VORM_MSXML_SLOT

// ---- wrappers -------------------------------------------------------------

namespace detail {
// Calls `call` (which answers an HRESULT and fills `value`), then reads the value.
template <class F>
VARIANT_BOOL ReadBool(IUnknown* object, REFIID iid, F&& call) {
  VARIANT_BOOL value = VARIANT_FALSE;
  vorm::com::CheckResult(call(&value), object, iid);
  return value;
}
inline VARIANT AsVariant(const _variant_t& value) { return static_cast<const VARIANT&>(value); }
}  // namespace detail

using vorm::com::CheckResult;
using vorm::com::Raw;
using vorm::com::Read;

inline _bstr_t IXMLDOMNode::GetnodeName() { return Read(this, &IXMLDOMNode::get_nodeName); }
inline _variant_t IXMLDOMNode::GetnodeValue() { return Read(this, &IXMLDOMNode::get_nodeValue); }
inline void IXMLDOMNode::PutnodeValue(const _variant_t& value) {
  CheckResult(put_nodeValue(detail::AsVariant(value)), this, iid);
}
inline DOMNodeType IXMLDOMNode::GetnodeType() {
  DOMNodeType type = NODE_INVALID;
  CheckResult(get_nodeType(&type), this, iid);
  return type;
}
inline IXMLDOMNodePtr IXMLDOMNode::GetparentNode() { return Read(this, &IXMLDOMNode::get_parentNode); }
inline IXMLDOMNodeListPtr IXMLDOMNode::GetchildNodes() { return Read(this, &IXMLDOMNode::get_childNodes); }
inline IXMLDOMNodePtr IXMLDOMNode::GetfirstChild() { return Read(this, &IXMLDOMNode::get_firstChild); }
inline IXMLDOMNodePtr IXMLDOMNode::GetlastChild() { return Read(this, &IXMLDOMNode::get_lastChild); }
inline IXMLDOMNodePtr IXMLDOMNode::GetpreviousSibling() { return Read(this, &IXMLDOMNode::get_previousSibling); }
inline IXMLDOMNodePtr IXMLDOMNode::GetnextSibling() { return Read(this, &IXMLDOMNode::get_nextSibling); }
inline IXMLDOMNamedNodeMapPtr IXMLDOMNode::Getattributes() { return Read(this, &IXMLDOMNode::get_attributes); }
inline IXMLDOMNodePtr IXMLDOMNode::insertBefore(IXMLDOMNode* newChild, const _variant_t& refChild) {
  return Read(this, &IXMLDOMNode::raw_insertBefore, newChild, detail::AsVariant(refChild));
}
inline IXMLDOMNodePtr IXMLDOMNode::replaceChild(IXMLDOMNode* newChild, IXMLDOMNode* oldChild) {
  return Read(this, &IXMLDOMNode::raw_replaceChild, newChild, oldChild);
}
inline IXMLDOMNodePtr IXMLDOMNode::removeChild(IXMLDOMNode* child) {
  return Read(this, &IXMLDOMNode::raw_removeChild, child);
}
inline IXMLDOMNodePtr IXMLDOMNode::appendChild(IXMLDOMNode* newChild) {
  return Read(this, &IXMLDOMNode::raw_appendChild, newChild);
}
inline VARIANT_BOOL IXMLDOMNode::hasChildNodes() {
  return detail::ReadBool(this, iid, [&](VARIANT_BOOL* out) { return raw_hasChildNodes(out); });
}
inline IXMLDOMDocumentPtr IXMLDOMNode::GetownerDocument() { return Read(this, &IXMLDOMNode::get_ownerDocument); }
inline IXMLDOMNodePtr IXMLDOMNode::cloneNode(VARIANT_BOOL deep) {
  return Read(this, &IXMLDOMNode::raw_cloneNode, deep);
}
inline _bstr_t IXMLDOMNode::GetnodeTypeString() { return Read(this, &IXMLDOMNode::get_nodeTypeString); }
inline _bstr_t IXMLDOMNode::Gettext() { return Read(this, &IXMLDOMNode::get_text); }
inline void IXMLDOMNode::Puttext(const _bstr_t& text) { CheckResult(put_text(Raw(text)), this, iid); }
inline _bstr_t IXMLDOMNode::Getxml() { return Read(this, &IXMLDOMNode::get_xml); }
inline IXMLDOMNodeListPtr IXMLDOMNode::selectNodes(const _bstr_t& pattern) {
  return Read(this, &IXMLDOMNode::raw_selectNodes, Raw(pattern));
}
inline IXMLDOMNodePtr IXMLDOMNode::selectSingleNode(const _bstr_t& pattern) {
  return Read(this, &IXMLDOMNode::raw_selectSingleNode, Raw(pattern));
}
inline _bstr_t IXMLDOMNode::GetbaseName() { return Read(this, &IXMLDOMNode::get_baseName); }

inline IXMLDOMNodePtr IXMLDOMNodeList::Getitem(long index) { return Read(this, &IXMLDOMNodeList::get_item, index); }
inline long IXMLDOMNodeList::Getlength() { return Read(this, &IXMLDOMNodeList::get_length); }
inline IXMLDOMNodePtr IXMLDOMNodeList::nextNode() { return Read(this, &IXMLDOMNodeList::raw_nextNode); }
inline void IXMLDOMNodeList::reset() { CheckResult(raw_reset(), this, iid); }

inline IXMLDOMNodePtr IXMLDOMNamedNodeMap::getNamedItem(const _bstr_t& name) {
  return Read(this, &IXMLDOMNamedNodeMap::raw_getNamedItem, Raw(name));
}
inline IXMLDOMNodePtr IXMLDOMNamedNodeMap::setNamedItem(IXMLDOMNode* item) {
  return Read(this, &IXMLDOMNamedNodeMap::raw_setNamedItem, item);
}
inline IXMLDOMNodePtr IXMLDOMNamedNodeMap::removeNamedItem(const _bstr_t& name) {
  return Read(this, &IXMLDOMNamedNodeMap::raw_removeNamedItem, Raw(name));
}
inline IXMLDOMNodePtr IXMLDOMNamedNodeMap::Getitem(long index) {
  return Read(this, &IXMLDOMNamedNodeMap::get_item, index);
}
inline long IXMLDOMNamedNodeMap::Getlength() { return Read(this, &IXMLDOMNamedNodeMap::get_length); }
inline IXMLDOMNodePtr IXMLDOMNamedNodeMap::nextNode() { return Read(this, &IXMLDOMNamedNodeMap::raw_nextNode); }
inline void IXMLDOMNamedNodeMap::reset() { CheckResult(raw_reset(), this, iid); }

inline IXMLDOMElementPtr IXMLDOMDocument::GetdocumentElement() {
  return Read(this, &IXMLDOMDocument::get_documentElement);
}
inline void IXMLDOMDocument::PutRefdocumentElement(IXMLDOMElement* element) {
  CheckResult(putref_documentElement(element), this, iid);
}
inline IXMLDOMElementPtr IXMLDOMDocument::createElement(const _bstr_t& tagName) {
  return Read(this, &IXMLDOMDocument::raw_createElement, Raw(tagName));
}
inline IXMLDOMTextPtr IXMLDOMDocument::createTextNode(const _bstr_t& data) {
  return Read(this, &IXMLDOMDocument::raw_createTextNode, Raw(data));
}
inline IXMLDOMCommentPtr IXMLDOMDocument::createComment(const _bstr_t& data) {
  return Read(this, &IXMLDOMDocument::raw_createComment, Raw(data));
}
inline IXMLDOMAttributePtr IXMLDOMDocument::createAttribute(const _bstr_t& name) {
  return Read(this, &IXMLDOMDocument::raw_createAttribute, Raw(name));
}
inline VARIANT_BOOL IXMLDOMDocument::load(const _variant_t& source) {
  return detail::ReadBool(this, iid, [&](VARIANT_BOOL* out) { return raw_load(detail::AsVariant(source), out); });
}
inline IXMLDOMParseErrorPtr IXMLDOMDocument::GetparseError() { return Read(this, &IXMLDOMDocument::get_parseError); }
inline _bstr_t IXMLDOMDocument::Geturl() { return Read(this, &IXMLDOMDocument::get_url); }
inline VARIANT_BOOL IXMLDOMDocument::Getasync() {
  return detail::ReadBool(this, iid, [&](VARIANT_BOOL* out) { return get_async(out); });
}
inline void IXMLDOMDocument::Putasync(VARIANT_BOOL async) { CheckResult(put_async(async), this, iid); }
inline VARIANT_BOOL IXMLDOMDocument::loadXML(const _bstr_t& xml) {
  return detail::ReadBool(this, iid, [&](VARIANT_BOOL* out) { return raw_loadXML(Raw(xml), out); });
}
inline void IXMLDOMDocument::save(const _variant_t& destination) {
  CheckResult(raw_save(detail::AsVariant(destination)), this, iid);
}
inline VARIANT_BOOL IXMLDOMDocument::GetpreserveWhiteSpace() {
  return detail::ReadBool(this, iid, [&](VARIANT_BOOL* out) { return get_preserveWhiteSpace(out); });
}
inline void IXMLDOMDocument::PutpreserveWhiteSpace(VARIANT_BOOL preserve) {
  CheckResult(put_preserveWhiteSpace(preserve), this, iid);
}

inline _bstr_t IXMLDOMElement::GettagName() { return Read(this, &IXMLDOMElement::get_tagName); }
inline _variant_t IXMLDOMElement::getAttribute(const _bstr_t& name) {
  return Read(this, &IXMLDOMElement::raw_getAttribute, Raw(name));
}
inline void IXMLDOMElement::setAttribute(const _bstr_t& name, const _variant_t& value) {
  CheckResult(raw_setAttribute(Raw(name), detail::AsVariant(value)), this, iid);
}
inline void IXMLDOMElement::removeAttribute(const _bstr_t& name) {
  CheckResult(raw_removeAttribute(Raw(name)), this, iid);
}
inline IXMLDOMAttributePtr IXMLDOMElement::getAttributeNode(const _bstr_t& name) {
  return Read(this, &IXMLDOMElement::raw_getAttributeNode, Raw(name));
}

inline _bstr_t IXMLDOMAttribute::Getname() { return Read(this, &IXMLDOMAttribute::get_name); }
inline _variant_t IXMLDOMAttribute::Getvalue() { return Read(this, &IXMLDOMAttribute::get_value); }
inline void IXMLDOMAttribute::Putvalue(const _variant_t& value) {
  CheckResult(put_value(detail::AsVariant(value)), this, iid);
}

inline _bstr_t IXMLDOMCharacterData::Getdata() { return Read(this, &IXMLDOMCharacterData::get_data); }
inline void IXMLDOMCharacterData::Putdata(const _bstr_t& data) { CheckResult(put_data(Raw(data)), this, iid); }
inline long IXMLDOMCharacterData::Getlength() { return Read(this, &IXMLDOMCharacterData::get_length); }
inline void IXMLDOMCharacterData::appendData(const _bstr_t& data) {
  CheckResult(raw_appendData(Raw(data)), this, iid);
}

inline long IXMLDOMParseError::GeterrorCode() { return Read(this, &IXMLDOMParseError::get_errorCode); }
inline _bstr_t IXMLDOMParseError::Geturl() { return Read(this, &IXMLDOMParseError::get_url); }
inline _bstr_t IXMLDOMParseError::Getreason() { return Read(this, &IXMLDOMParseError::get_reason); }
inline _bstr_t IXMLDOMParseError::GetsrcText() { return Read(this, &IXMLDOMParseError::get_srcText); }
inline long IXMLDOMParseError::Getline() { return Read(this, &IXMLDOMParseError::get_line); }
inline long IXMLDOMParseError::Getlinepos() { return Read(this, &IXMLDOMParseError::get_linepos); }
inline long IXMLDOMParseError::Getfilepos() { return Read(this, &IXMLDOMParseError::get_filepos); }

inline std::string PatternLiteral(const std::string& text) {
  if (text.find('\'') == std::string::npos) return "'" + text + "'";
  if (text.find('"') == std::string::npos) return "\"" + text + "\"";
  // Both kinds: the apostrophes go between double quotes, the rest between apostrophes.
  std::string result = "concat(";
  std::string part;
  for (char c : text) {
    if (c == '\'') {
      if (!part.empty()) result += "'" + part + "',";
      part.clear();
      result += "\"'\",";
    } else {
      part += c;
    }
  }
  if (!part.empty()) result += "'" + part + "',";
  result += "'')";
  return result;
}

}  // namespace MSXML
