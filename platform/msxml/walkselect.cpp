// Selections answered by a walk of the tree (walkselect.h).
#include "platform/msxml/walkselect.h"

#include <libxml/dict.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace vorm::msxml {
namespace {

enum class Shape { AttributesBelow, OwnAndAttributesBelow, ElementsWithAttribute, ElementsNamed, CommentsBelow };

struct Walk {
  Shape shape;
  std::string attribute;
  std::string element;                // empty: any element
  std::vector<std::string> elements;  // of ElementsNamed
};

bool NameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool NameChar(char c) { return NameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// An ASCII name without a prefix, which the pattern language and XPath
// read alike.
bool IsPlainName(std::string_view name) {
  return !name.empty() && NameStart(name.front()) && std::all_of(name.begin(), name.end(), NameChar);
}

// An element's name in a pattern: a plain name, or one with a prefix
// ("v:shape"), which finds the elements written so.
bool IsElementName(std::string_view name) {
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? IsPlainName(name)
                                         : IsPlainName(name.substr(0, colon)) && IsPlainName(name.substr(colon + 1));
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// "descendant::ELEMENT" or ".//ELEMENT", or several of them joined by "|".
std::optional<Walk> ReadElementsNamed(std::string_view pattern) {
  Walk walk{Shape::ElementsNamed, "", "", {}};
  for (std::size_t start = 0;;) {
    const std::size_t bar = pattern.find('|', start);
    std::string_view step = pattern.substr(start, bar == std::string_view::npos ? bar : bar - start);
    if (StartsWith(step, "descendant::"))
      step.remove_prefix(std::string_view("descendant::").size());
    else if (StartsWith(step, ".//"))
      step.remove_prefix(std::string_view(".//").size());
    else
      return std::nullopt;
    if (!IsElementName(step)) return std::nullopt;
    walk.elements.emplace_back(step);
    if (bar == std::string_view::npos) return walk;
    start = bar + 1;
  }
}

std::optional<Walk> ReadShape(std::string_view pattern) {
  if (pattern == ".//comment()" || pattern == "descendant::comment()") return Walk{Shape::CommentsBelow, "", "", {}};
  constexpr std::string_view kDescendants = "descendant::";
  constexpr std::string_view kOwnAndBelow = ".//@";
  constexpr std::string_view kBelow = ".//";
  const std::size_t slash = pattern.find("/@");
  if (StartsWith(pattern, kDescendants) && slash != std::string_view::npos) {
    const std::string_view element = pattern.substr(kDescendants.size(), slash - kDescendants.size());
    const std::string_view name = pattern.substr(slash + 2);
    if (!IsPlainName(name) || (element != "*" && !IsElementName(element))) return std::nullopt;
    return Walk{Shape::AttributesBelow, std::string(name), element == "*" ? "" : std::string(element), {}};
  }
  if (StartsWith(pattern, kOwnAndBelow)) {
    const std::string_view name = pattern.substr(kOwnAndBelow.size());
    if (IsPlainName(name)) return Walk{Shape::OwnAndAttributesBelow, std::string(name), "", {}};
    return std::nullopt;
  }
  if (!pattern.empty() && pattern.back() != ']') return ReadElementsNamed(pattern);
  if (!StartsWith(pattern, kBelow)) return std::nullopt;
  const std::string_view step = pattern.substr(kBelow.size(), pattern.size() - kBelow.size() - 1);
  const std::size_t open = step.find("[@");
  if (open == std::string_view::npos) return std::nullopt;
  const std::string_view element = step.substr(0, open);
  const std::string_view attribute = step.substr(open + 2);
  if (!IsPlainName(attribute) || (element != "*" && !IsElementName(element))) return std::nullopt;
  return Walk{Shape::ElementsWithAttribute, std::string(attribute), element == "*" ? "" : std::string(element), {}};
}

// A node's name against a name of the pattern, its first letter first: most
// names of a page differ there, and this runs on every attribute.
bool SameName(const xmlChar* nodeName, const std::string& name) {
  return nodeName && static_cast<char>(nodeName[0]) == name[0] &&
         std::strcmp(reinterpret_cast<const char*>(nodeName), name.c_str()) == 0;
}

// A name of the pattern as the tree's nodes hold it. With the dictionary
// that holds all their names it is the dictionary's string, compared by
// address, and a name the dictionary lacks is no node's; without, names are
// compared letter by letter. An element's name with a prefix is compared
// with each element's written name, letter by letter.
class Name {
 public:
  Name(const std::string& text, xmlDictPtr names)
      : text_(text), colon_(text.find(':')),
        interned_(names && !prefixed() ? xmlDictExists(names, BAD_CAST text.c_str(), -1) : nullptr),
        absent_(names && !prefixed() && !interned_) {}
  bool absent() const { return absent_; }
  bool prefixed() const { return colon_ != std::string::npos; }
  bool matches(const xmlChar* name) const { return interned_ ? name == interned_ : SameName(name, text_); }
  // Whether the element's written name, "prefix:name" where its namespace
  // has a prefix, is this one (a prefixed name).
  bool written(xmlNodePtr element) const {
    const xmlChar* prefix = element->ns ? element->ns->prefix : nullptr;
    if (!prefix) return SameName(element->name, text_);  // an undeclared prefix stays in the name
    const std::string_view local(text_.c_str() + colon_ + 1);
    return local == reinterpret_cast<const char*>(element->name) &&
           std::string_view(text_).substr(0, colon_) == reinterpret_cast<const char*>(prefix);
  }

 private:
  const std::string& text_;
  std::size_t colon_;
  const xmlChar* interned_;
  bool absent_;
};

// The element's attribute `name` without a prefix, as XPath's "@name" finds
// it (one in a namespace without a prefix too); null when it has none.
xmlAttrPtr AttributeNamed(xmlNodePtr element, const Name& name) {
  for (xmlAttrPtr a = element->properties; a; a = a->next)
    if (name.matches(a->name) && (!a->ns || !a->ns->prefix)) return a;
  return nullptr;
}

// Whether the element is one `name` finds: by its written name where the
// name has a prefix or a default namespace may be used (what the translated
// "*[name()='x']" tests), else by libxml2's own name test, which wants no
// namespace.
bool ElementNamed(xmlNodePtr element, const Name& name, bool defaultNamespace) {
  if (name.prefixed()) return name.written(element);
  if (!name.matches(element->name)) return false;
  return defaultNamespace ? !element->ns || !element->ns->prefix : !element->ns;
}

// Calls `visit` on each node below `top` in document order until it
// answers false. Only elements hold elements: texts, comments, entity
// references (whose children are their declarations) and the document type
// are not entered, as XPath's descendant axis does not enter them.
template <class Visit>
void ForEachNodeBelow(xmlNodePtr top, Visit&& visit) {
  for (xmlNodePtr at = top->children; at;) {
    if (!visit(at)) return;
    if (at->type == XML_ELEMENT_NODE && at->children) {
      at = at->children;
      continue;
    }
    while (at != top && !at->next) at = at->parent;
    if (at == top || !at) return;
    at = at->next;
  }
}

// The same for the elements alone.
template <class Visit>
void ForEachElementBelow(xmlNodePtr top, Visit&& visit) {
  ForEachNodeBelow(top, [&](xmlNodePtr node) { return node->type != XML_ELEMENT_NODE || visit(node); });
}

// The elements below `context` named as one of the walk's names, in
// document order.
void RunElementsNamed(const Walk& walk, xmlNodePtr context, xmlDictPtr names, bool defaultNamespace, bool first,
                      std::vector<xmlNodePtr>& found) {
  std::vector<Name> elementNames;
  for (const std::string& element : walk.elements) {
    const Name name(element, names);
    if (!name.absent()) elementNames.push_back(name);
  }
  if (elementNames.empty()) return;
  ForEachElementBelow(context, [&](xmlNodePtr element) {
    for (const Name& name : elementNames) {
      if (!ElementNamed(element, name, defaultNamespace)) continue;
      found.push_back(element);
      return !first;
    }
    return true;
  });
}

void Run(const Walk& walk, xmlNodePtr context, xmlDictPtr names, bool defaultNamespace, bool first,
         std::vector<xmlNodePtr>& found) {
  if (walk.shape == Shape::ElementsNamed) return RunElementsNamed(walk, context, names, defaultNamespace, first, found);
  if (walk.shape == Shape::CommentsBelow) {
    ForEachNodeBelow(context, [&](xmlNodePtr node) {
      if (node->type != XML_COMMENT_NODE) return true;
      found.push_back(node);
      return !first;
    });
    return;
  }
  const Name attributeName(walk.attribute, names);
  const Name elementName(walk.element, walk.element.empty() ? nullptr : names);
  if (attributeName.absent() || elementName.absent()) return;
  const auto take = [&](xmlNodePtr node) {
    found.push_back(node);
    return !first;
  };
  if (walk.shape == Shape::ElementsWithAttribute) {
    ForEachElementBelow(context, [&](xmlNodePtr element) {
      if (!walk.element.empty() && !ElementNamed(element, elementName, defaultNamespace)) return true;
      return !AttributeNamed(element, attributeName) || take(element);
    });
    return;
  }
  const auto takeAttribute = [&](xmlNodePtr element) {
    if (!walk.element.empty() && !ElementNamed(element, elementName, defaultNamespace)) return true;
    xmlAttrPtr attribute = AttributeNamed(element, attributeName);
    return !attribute || take(reinterpret_cast<xmlNodePtr>(attribute));
  };
  if (walk.shape == Shape::OwnAndAttributesBelow && context->type == XML_ELEMENT_NODE && !takeAttribute(context))
    return;
  ForEachElementBelow(context, takeAttribute);
}

}  // namespace

bool SelectByWalk(const std::string& pattern, xmlNodePtr context, xmlDictPtr names, bool defaultNamespace, bool first,
                  std::vector<xmlNodePtr>& found) {
  if (context->type != XML_ELEMENT_NODE && context->type != XML_DOCUMENT_NODE) return false;
  const std::optional<Walk> walk = ReadShape(pattern);
  // From the document, XPath's descendants include what its document type
  // holds: comments there are left to it.
  if (!walk || (walk->shape == Shape::CommentsBelow && context->type != XML_ELEMENT_NODE)) return false;
  Run(*walk, context, names, defaultNamespace, first, found);
  return true;
}

}  // namespace vorm::msxml
