// One libxml2 document as the object model sees it: the parsed tree plus
// every node taken out of it (removed, replaced, cloned or created and not
// inserted yet), which lives on until the tree goes, since a caller may
// still hold it or insert it again. Node objects hold the tree they belong
// to, so nothing they point at is freed under them.
//
// The operations here work on libxml2 nodes and throw DomError (an HRESULT
// and a text for the caller's error information); the COM methods catch it.
#pragma once

#include <libxml/tree.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/win/winerror.h"

namespace vorm::msxml {

class DomError : public std::runtime_error {
 public:
  DomError(HRESULT hr, const std::string& text) : std::runtime_error(text), hr_(hr) {}
  HRESULT hr() const { return hr_; }

 private:
  HRESULT hr_;
};

class Tree {
 public:
  // Takes `doc` over; null makes an empty document. `declaration` and
  // `defaultNamespace` are what the parse of `doc` found (see below).
  explicit Tree(xmlDocPtr doc, bool declaration = false, bool defaultNamespace = false);
  ~Tree();
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  xmlDocPtr doc() const { return doc_; }
  xmlNodePtr docNode() const { return reinterpret_cast<xmlNodePtr>(doc_); }
  // Whether the text it was read from began with an XML declaration.
  bool declaration() const { return declaration_; }

  // A node that now stands outside the tree, kept until the tree goes.
  void Detached(xmlNodePtr node);
  // A node that stood outside and is part of the tree again.
  void Attached(xmlNodePtr node) { detached_.erase(node); }
  // Keeps another tree as long as this one: nodes moved in from it may
  // still point at its namespace declarations.
  void Keep(std::shared_ptr<Tree> other);
  // Whether an element in a namespace without a prefix was ever part of the
  // tree: noted while the document was parsed, and taken over from each tree
  // that nodes come in from (the object model makes no such element itself).
  bool defaultNamespace() const { return defaultNamespace_; }
  // The dictionary that holds every element and attribute name of the
  // tree, or null. A parsed document's dictionary holds them all (libxml2
  // takes the names of the nodes it makes in such a document from it), as
  // long as no node comes in from another tree.
  xmlDictPtr namesDictionary() const { return namesInDictionary_ ? doc_->dict : nullptr; }
  // Counts changes of the tree's structure, so that a live list knows when
  // what it remembered of a walk no longer holds.
  unsigned long version() const { return version_; }
  void Changed() { ++version_; }
  // The tree's blocks came from the arena of large trees (treeheap.h),
  // whose unused pages go back to the system when the tree goes.
  void OnLargeTreeHeap() { onLargeTreeHeap_ = true; }

 private:
  xmlDocPtr doc_;
  bool declaration_;
  std::unordered_set<xmlNodePtr> detached_;
  std::vector<std::shared_ptr<Tree>> kept_;
  unsigned long version_ = 0;
  bool defaultNamespace_;
  bool namesInDictionary_;
  bool onLargeTreeHeap_ = false;
};

// Node texts, always UTF-8.
std::string Utf8(const xmlChar* text);
// "prefix:name" or "name".
std::string QualifiedName(xmlNodePtr node);
// The node's own value (text, comment, attribute, ...), or its text
// content for an element or document: the text of its text and CDATA
// descendants, with the white space at both ends cut off.
std::string NodeText(xmlNodePtr node);

// Whether `node` may hold children (an element or the document).
bool HoldsChildren(xmlNodePtr node);
// Makes `node` and its subtree nodes of `doc`. The names and short texts of
// a loaded page are its document's dictionary's, which another document
// would free as its own: they become `doc`'s (its dictionary's, or copies
// of their own). Throws std::bad_alloc with the node unchanged.
void TakeIntoDocument(xmlNodePtr node, xmlDocPtr doc);
// Puts `node` (standing outside any tree) into `parent` before `ref` (a
// child of parent), or last when ref is null. No text merging, unlike
// libxml2's own insertions: the node objects callers hold must stay the
// nodes of the page.
void LinkBefore(xmlNodePtr parent, xmlNodePtr node, xmlNodePtr ref);

// The markup of a node (and its descendants), as it stands in its document:
// the namespaces its ancestors declare are not declared again. A document starts with its
// declaration when it was read with one (`encoding` then names the encoding,
// or none when empty). Elements without content are written "<x></x>",
// except the HTML elements that never have content ("<br/>"), so that a page
// read by a browser as HTML keeps its structure.
std::string Markup(xmlNodePtr node, bool declaration, const std::string& encoding);
// The same markup handed to `write` a stretch at a time (some hundreds of
// kilobytes each), for a page too large to be held whole once more.
void WriteMarkup(xmlNodePtr node, bool declaration, const std::string& encoding,
                 const std::function<void(const std::string&)>& write);

}  // namespace vorm::msxml
