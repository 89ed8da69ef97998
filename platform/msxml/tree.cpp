// Trees, node texts, insertion and markup (tree.h).
#include "platform/msxml/tree.h"

#include <libxml/dict.h>
#include <libxml/xmlmemory.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/msxml/markup.h"
#include "platform/msxml/treeheap.h"

namespace vorm::msxml {

// Owns libxml2 documents, moves nodes between them, reads their text and writes them out as
// markup. A Tree frees its document together with the nodes registered as standing outside it, and
// holds other trees whose namespace declarations its nodes may still use. LinkBefore first passes
// a node through TakeIntoDocument, so that its strings and document pointer suit the new parent
// before any link changes. Markup and WriteMarkup share one Writer, which walks the nodes
// recursively and keeps a stack of namespace declarations in force. The two differ only in whether
// the output gathers in one string or leaves in pieces.
Tree::Tree(xmlDocPtr doc, bool declaration, bool defaultNamespace)
    : doc_(doc ? doc : xmlNewDoc(BAD_CAST "1.0")),
      declaration_(doc ? declaration : false),
      defaultNamespace_(doc ? defaultNamespace : false),
      namesInDictionary_(doc_ && doc_->dict) {
  // The initializers run before this check, which is why `namesInDictionary_` tests `doc_` before
  // reading its dictionary.
  if (!doc_) throw std::bad_alloc();
}

Tree::~Tree() {
  // Detached nodes go first: xmlFreeNode asks the dictionary of the node's document which strings
  // not to free, so the document must still be alive. The trees in `kept_` are released after this
  // body, once no node here can point at their declarations.
  for (xmlNodePtr node : detached_) xmlFreeNode(node);
  xmlFreeDoc(doc_);
  // Only after the document is freed are its pages unused and able to go back to the system.
  if (onLargeTreeHeap_) LargeTreeHeap::GiveBack();
}

// The node must already be unlinked and be the top of its own subtree. The destructor frees each
// registered node with its descendants, so one still linked in the tree would be freed twice.
void Tree::Detached(xmlNodePtr node) { detached_.insert(node); }

void Tree::Keep(std::shared_ptr<Tree> other) {
  // A tree is held once however many nodes come in from it; the first call has already done the
  // rest.
  for (const auto& kept : kept_)
    if (kept == other) return;
  defaultNamespace_ = defaultNamespace_ || other->defaultNamespace_;
  kept_.push_back(std::move(other));
  namesInDictionary_ = false;  // names of the other tree's nodes may be copies of their own
}

// Null becomes an empty string, since building a std::string from a null pointer is undefined.
std::string Utf8(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

std::string QualifiedName(xmlNodePtr node) {
  std::string name = Utf8(node->name);
  // Documents and document types are cast to xmlNodePtr too, but their structures hold something
  // else where a node has `ns`, so the type is checked before that field is read.
  if (node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE) return name;
  if (node->ns && node->ns->prefix) return Utf8(node->ns->prefix) + ":" + name;
  return name;
}


namespace {

// Appends in document order, going down into elements only, so comments and processing
// instructions add nothing. The recursion is as deep as the elements are nested.
void CollectText(xmlNodePtr node, std::string& out) {
  for (xmlNodePtr child = node->children; child; child = child->next) {
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
      out += Utf8(child->content);
    else if (child->type == XML_ELEMENT_NODE)
      CollectText(child, out);
  }
}

}  // namespace

std::string NodeText(xmlNodePtr node) {
  if (node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE) {
    std::string text;
    CollectText(node, text);
    // Only the ends are trimmed, after all pieces are joined: " a b\n" has first 1 and last 3,
    // giving the 3 characters "a b". Text of white space alone gives "".
    std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
  }
  if (node->type == XML_ATTRIBUTE_NODE) {
    // libxml2 returns a newly allocated string here, which the caller has to free.
    xmlChar* value = xmlNodeGetContent(node);
    std::string text = Utf8(value);
    xmlFree(value);
    return text;
  }
  return Utf8(node->content);
}

bool HoldsChildren(xmlNodePtr node) { return node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE; }

namespace {

using StringSlot = const xmlChar**;

// The slots of the node's subtree (the node, its attributes and their
// texts, its descendants) that hold a string of `dict`: names, and the
// texts of nodes that own theirs (an entity reference's is its entity's).
void CollectDictStrings(xmlNodePtr node, xmlDictPtr dict, std::vector<StringSlot>& slots) {
  // Records the address of the pointer, not the string, so that the caller can replace it later.
  // Nothing is changed during the walk, and strings the node owns itself are left out.
  const auto take = [&](StringSlot slot) {
    if (*slot && xmlDictOwns(dict, *slot) == 1) slots.push_back(slot);
  };
  take(&node->name);
  if (node->type != XML_ELEMENT_NODE && node->type != XML_ENTITY_REF_NODE)
    take(const_cast<StringSlot>(&node->content));
  if (node->type == XML_ELEMENT_NODE)
    for (xmlAttrPtr a = node->properties; a; a = a->next) {
      take(&a->name);
      for (xmlNodePtr text = a->children; text; text = text->next) CollectDictStrings(text, dict, slots);
    }
  if (node->type == XML_ELEMENT_NODE)
    for (xmlNodePtr child = node->children; child; child = child->next) CollectDictStrings(child, dict, slots);
}

}  // namespace

void TakeIntoDocument(xmlNodePtr node, xmlDocPtr doc) {
  if (node->doc == doc) return;
  xmlDictPtr from = node->doc ? node->doc->dict : nullptr;
  xmlDictPtr to = doc ? doc->dict : nullptr;
  // Without a source dictionary, or with one shared by both documents, the strings can stay as
  // they are.
  if (from && from != to) {
    std::vector<StringSlot> slots;
    CollectDictStrings(node, from, slots);
    std::vector<const xmlChar*> taken;
    taken.reserve(slots.size());
    // All copies are made before any slot is overwritten, which is what leaves the node unchanged
    // when memory runs out halfway.
    for (StringSlot slot : slots) {
      const xmlChar* copy = to ? xmlDictLookup(to, *slot, -1) : xmlStrdup(*slot);
      if (!copy) {
        // Plain copies belong to nobody yet and are freed here; strings looked up in a dictionary
        // stay its property and must not be.
        if (!to)
          for (const xmlChar* each : taken) xmlFree(const_cast<xmlChar*>(each));
        throw std::bad_alloc();
      }
      taken.push_back(copy);
    }
    // `taken` runs parallel to `slots`, one entry for each. From here on nothing allocates until
    // the strings are all replaced.
    for (std::size_t i = 0; i < slots.size(); ++i) *slots[i] = taken[i];
  }
  xmlSetTreeDoc(node, doc);
}

void LinkBefore(xmlNodePtr parent, xmlNodePtr node, xmlNodePtr ref) {
  // Comes before any link is touched, because it can throw; the parent's child list is then still
  // whole.
  TakeIntoDocument(node, parent->doc);
  node->parent = parent;
  if (ref) {
    // With children A, B and `ref` B, the node gets prev A and next B, then A's next and B's prev
    // turn to it. If `ref` is the first child, the parent's `children` moves instead. `last` never
    // changes here, since `ref` still follows.
    node->next = ref;
    node->prev = ref->prev;
    if (ref->prev)
      ref->prev->next = node;
    else
      parent->children = node;
    ref->prev = node;
  } else {
    // Appending to an empty parent sets both `children` and `last` to the node.
    node->next = nullptr;
    node->prev = parent->last;
    if (parent->last)
      parent->last->next = node;
    else
      parent->children = node;
    parent->last = node;
  }
}

namespace {

// Elements of HTML that never have content.
bool IsVoidElement(xmlNodePtr node) {
  static const char* const kVoid[] = {"area", "base", "basefont", "br",   "col",   "embed", "frame", "hr",
                                      "img",  "input", "isindex", "link", "meta", "param", "source", "wbr"};
  // A prefixed element never counts as HTML's, while one in a default namespace does. The
  // comparison is case-sensitive, so "BR" is written with an end tag.
  if ((node->ns && node->ns->prefix) || !node->name) return false;
  const char* name = reinterpret_cast<const char*>(node->name);
  return std::any_of(std::begin(kVoid), std::end(kVoid), [&](const char* v) { return std::strcmp(v, name) == 0; });
}

// Borrows the characters without copying them, so the view holds only as long as the node's string
// does.
std::string_view View(const xmlChar* text) {
  return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// "prefix:name" or "name" onto `out`.
void AppendQualifiedName(std::string& out, xmlNodePtr node) {
  if (node->ns && node->ns->prefix) out.append(View(node->ns->prefix)).append(1, ':');
  out.append(View(node->name));
}

// An attribute's value escaped onto `out`: the text of its one text child
// read in place, any other value through libxml2.
void AppendAttributeValue(std::string& out, xmlAttrPtr attribute) {
  const xmlNode* only = attribute->children;
  if (!only) return;
  if (only->type == XML_TEXT_NODE && !only->next) return AppendEscapedMarkup(out, View(only->content), true);
  AppendEscapedMarkup(out, NodeText(reinterpret_cast<xmlNodePtr>(attribute)), true);
}

class Writer {
 public:
  // Where `out` goes once it holds kPiece bytes; none keeps it all in `out`.
  static constexpr std::size_t kPiece = 256 * 1024;
  std::function<void(const std::string&)> spill;
  std::string out;

  // The declarations in force where `node` stands, so that its markup does
  // not declare again what its ancestors declare.
  void EnterScopeOf(xmlNodePtr node) {
    // Ancestors are collected from the inside out and entered from the outside in, so that Bound,
    // searching from the back, meets the nearest declaration first.
    std::vector<xmlNodePtr> ancestors;
    for (xmlNodePtr up = node->parent; up && up->type == XML_ELEMENT_NODE; up = up->parent) ancestors.push_back(up);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
      for (xmlNsPtr ns = (*it)->nsDef; ns; ns = ns->next) scope_.emplace_back(Utf8(ns->prefix), Utf8(ns->href));
  }

  void Node(xmlNodePtr node) {
    // Checked only where a node begins, so a piece never ends inside a tag, and it can exceed
    // kPiece by whatever the last node added.
    if (spill && out.size() >= kPiece) {
      spill(out);
      out.clear();
    }
    switch (node->type) {
      case XML_ELEMENT_NODE: Element(node); break;
      case XML_TEXT_NODE: AppendEscapedMarkup(out, View(node->content), false); break;
      case XML_CDATA_SECTION_NODE: out.append("<![CDATA[").append(View(node->content)).append("]]>"); break;
      case XML_COMMENT_NODE: out.append("<!--").append(View(node->content)).append("-->"); break;
      case XML_PI_NODE:
        out += "<?" + Utf8(node->name);
        if (node->content && *node->content) out += " " + Utf8(node->content);
        out += "?>";
        break;
      case XML_ENTITY_REF_NODE: out += "&" + Utf8(node->name) + ";"; break;
      // An attribute written by itself gives only its escaped value, without name or quotes.
      case XML_ATTRIBUTE_NODE: AppendEscapedMarkup(out, NodeText(node), false); break;
      case XML_DTD_NODE: Doctype(reinterpret_cast<xmlDtdPtr>(node)); break;
      case XML_DOCUMENT_NODE:
        for (xmlNodePtr child = node->children; child; child = child->next) {
          Node(child);
          out += "\n";
        }
        break;
      default: break;
    }
  }

 private:
  void Doctype(xmlDtdPtr dtd) {
    out += "<!DOCTYPE " + Utf8(dtd->name);
    if (dtd->ExternalID)
      out += " PUBLIC \"" + Utf8(dtd->ExternalID) + "\"" + (dtd->SystemID ? " \"" + Utf8(dtd->SystemID) + "\"" : "");
    else if (dtd->SystemID)
      out += " SYSTEM \"" + Utf8(dtd->SystemID) + "\"";
    // The internal subset too: the document's entity references name its
    // declarations, and markup without them would not load again.
    if (dtd->children) {
      out += " [";
      // The smart pointer frees the buffer also when appending to the string throws.
      std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> declarations(xmlBufferCreate(), &xmlBufferFree);
      if (!declarations) throw std::bad_alloc();
      for (xmlNodePtr declaration = dtd->children; declaration; declaration = declaration->next)
        xmlNodeDump(declarations.get(), dtd->doc, declaration, 0, 0);
      out += Utf8(xmlBufferContent(declarations.get())) + "]";
    }
    out += ">";
  }

  // Whether `prefix` is bound to `href` in the scope written so far.
  bool Bound(const std::string& prefix, const std::string& href) const {
    if (prefix == "xml") return true;
    // The innermost declaration of a prefix decides, even if an outer one matches: with xmlns="a"
    // outside and xmlns="b" inside, "a" counts as unbound. With no declaration found, only the
    // empty prefix with the empty name counts as bound.
    for (auto it = scope_.rbegin(); it != scope_.rend(); ++it)
      if (it->first == prefix) return it->second == href;
    return prefix.empty() && href.empty();
  }
  void Declare(xmlNsPtr ns) {
    if (!ns) return;
    std::string prefix = Utf8(ns->prefix);
    std::string href = Utf8(ns->href);
    if (Bound(prefix, href)) return;
    out += prefix.empty() ? " xmlns=\"" : " xmlns:" + prefix + "=\"";
    AppendEscapedMarkup(out, href, true);
    out += "\"";
    // Recorded at once, so that a second attribute of the same element using this namespace does
    // not repeat the declaration.
    scope_.emplace_back(prefix, href);
  }

  void Element(xmlNodePtr node) {
    // Remembers the stack's height; cutting back to it at the end drops this element's
    // declarations, so that its siblings declare again what they need.
    std::size_t scope = scope_.size();
    out += '<';
    AppendQualifiedName(out, node);
    for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next) Declare(ns);
    // A namespace the element or an attribute uses but no ancestor declares
    // (a node moved or copied out of its declaration's reach).
    if (node->ns) Declare(node->ns);
    // Attributes without a prefix are in no namespace, so they need no declaration.
    for (xmlAttrPtr a = node->properties; a; a = a->next)
      if (a->ns && a->ns->prefix) Declare(a->ns);
    for (xmlAttrPtr a = node->properties; a; a = a->next) {
      out += ' ';
      AppendQualifiedName(out, reinterpret_cast<xmlNodePtr>(a));
      out += "=\"";
      AppendAttributeValue(out, a);
      out += '"';
    }
    if (!node->children && IsVoidElement(node)) {
      out += "/>";
    } else {
      out += '>';
      for (xmlNodePtr child = node->children; child; child = child->next) Node(child);
      out += "</";
      AppendQualifiedName(out, node);
      out += '>';
    }
    scope_.resize(scope);
  }

  std::vector<std::pair<std::string, std::string>> scope_;
};

}  // namespace

namespace {

void WriteWith(Writer& writer, xmlNodePtr node, bool declaration, const std::string& encoding) {
  if (node->type == XML_DOCUMENT_NODE && declaration) {
    writer.out += "<?xml version=\"1.0\"";
    if (!encoding.empty()) writer.out += " encoding=\"" + encoding + "\"";
    writer.out += "?>\n";
  }
  // Must precede Node, whose elements consult the stack. A document has no ancestors, so nothing
  // is entered for it.
  writer.EnterScopeOf(node);
  writer.Node(node);
}

}  // namespace

std::string Markup(xmlNodePtr node, bool declaration, const std::string& encoding) {
  Writer writer;
  WriteWith(writer, node, declaration, encoding);
  return std::move(writer.out);
}

void WriteMarkup(xmlNodePtr node, bool declaration, const std::string& encoding,
                 const std::function<void(const std::string&)>& write) {
  Writer writer;
  writer.spill = write;
  // Leaves room for a full piece plus the node that carries it past the limit, so the string
  // seldom has to grow.
  writer.out.reserve(Writer::kPiece * 2);
  WriteWith(writer, node, declaration, encoding);
  // Hands over what remained after the last spill; markup shorter than kPiece arrives here as a
  // single piece.
  if (!writer.out.empty()) write(writer.out);
}

}  // namespace vorm::msxml
