/*
 * Turns the macros part of a package into a MacroTemplate, and puts such a part into a package.
 * ReadMacroTemplate opens the file, has MacrosPartOf find the part and hands its bytes to
 * ParseMacros, which calls ReadEntry to build the menu tree. The relationship StoreMacros writes
 * is the one MacrosPartOf looks for first. Among the children of the root and of a menu, elements
 * of other namespaces are skipped, while an unexpected element of our own raises an exception.
 */
#include "platform/word/host/templates.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/word/docx/error.h"
#include "platform/word/docx/package.h"

namespace vorm::word::host {

namespace {

constexpr const char* kNamespace = "urn:vorm:wordhost:macros";

// A missing attribute reads the same as an empty one. xmlGetProp returns a copy that must be
// freed.
std::string Attribute(xmlNode* node, const char* name) {
  xmlChar* v = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!v) return {};
  std::string s(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return s;
}

bool Is(xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && node->ns && xmlStrEqual(node->ns->href, BAD_CAST kNamespace) &&
         xmlStrEqual(node->name, BAD_CAST name);
}

bool IsOurs(xmlNode* node) {
  return node->type == XML_ELEMENT_NODE && node->ns && xmlStrEqual(node->ns->href, BAD_CAST kNamespace);
}

MenuEntry ReadEntry(xmlNode* node, int depth) {
  // Top-level entries have depth 0, so depth 8 still passes and depth 9 throws, which also bounds
  // the recursion.
  if (depth > 8) throw std::runtime_error("menus are nested more than 8 deep");
  MenuEntry e;
  e.popup = Is(node, "menu");
  e.caption = Attribute(node, "caption");
  e.tag = Attribute(node, "tag");
  e.parameter = Attribute(node, "parameter");
  e.action = Attribute(node, "action");
  if (e.caption.empty()) throw std::runtime_error(std::string("a <") + reinterpret_cast<const char*>(node->name) + "> has no caption");
  if (!e.popup) return e;
  for (xmlNode* c = node->children; c; c = c->next) {
    if (Is(c, "menu") || Is(c, "button"))
      e.entries.push_back(ReadEntry(c, depth + 1));
    else if (IsOurs(c))
      throw std::runtime_error(std::string("<") + reinterpret_cast<const char*>(c->name) + "> cannot stand in a menu");
  }
  return e;
}

}  // namespace

MacroTemplate ParseMacros(const std::string& xml, const std::string& fullName) {
  MacroTemplate t;
  t.fullName = fullName;
  xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "macros.xml", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) throw std::runtime_error("the macros part of " + fullName + " is not well-formed XML");
  // Frees the tree on the throws below as well as on return.
  std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> hold(doc, xmlFreeDoc);
  xmlNode* root = xmlDocGetRootElement(doc);
  if (!root || !Is(root, "macros")) throw std::runtime_error("the macros part of " + fullName + " has no <macros> root");
  // ReadEntry and the checks here give only the reason; the catch puts the template's name in
  // front.
  try {
    for (xmlNode* c = root->children; c; c = c->next) {
      if (Is(c, "menu") || Is(c, "button")) {
        t.menus.push_back(ReadEntry(c, 0));
      } else if (Is(c, "macro")) {
        MacroDefinition m;
        m.name = Attribute(c, "name");
        m.library = Attribute(c, "library");
        m.exportName = Attribute(c, "export");
        m.argument = Attribute(c, "argument");
        m.run = Attribute(c, "run");
        if (m.name.empty()) throw std::runtime_error("a <macro> has no name");
        // True when both are empty and when both are set, so exactly one must be given.
        if (m.exportName.empty() == m.run.empty())
          throw std::runtime_error("macro " + m.name + " needs either an export or a macro to run");
        t.macros.push_back(std::move(m));
      } else if (IsOurs(c)) {
        throw std::runtime_error(std::string("unknown element <") + reinterpret_cast<const char*>(c->name) + ">");
      }
    }
  } catch (const std::runtime_error& e) {
    throw std::runtime_error("the macros part of " + fullName + ": " + e.what());
  }
  return t;
}

void StoreMacros(docx::Package& package, const std::string& xml) {
  package.set(kMacrosPart, xml, kMacrosContentType);
  std::vector<docx::Relationship> rels = package.relationships("");
  // Drops earlier macros relationships, so the package ends up with one however often this is
  // called.
  std::erase_if(rels, [](const docx::Relationship& r) { return r.type == kMacrosRelationship; });
  std::string id = "rIdVormMacros";
  auto taken = [&](const std::string& candidate) {
    return std::any_of(rels.begin(), rels.end(), [&](const docx::Relationship& r) { return r.id == candidate; });
  };
  // With rIdVormMacros in use by another relationship, the next tries are rIdVormMacros2,
  // rIdVormMacros3 and so on.
  for (int n = 2; taken(id); ++n) id = "rIdVormMacros" + std::to_string(n);
  rels.push_back({id, kMacrosRelationship, kMacrosPart, false});
  package.setRelationships("", rels);
}

std::string MacrosPartOf(const docx::Package& package) {
  for (const docx::Relationship& r : package.relationships(""))
    if (r.type == kMacrosRelationship && !r.external) {
      // A relationship to a part that is not there is an error, not a reason to fall back on the
      // part's usual name.
      const std::string part = docx::Package::Resolve("", r.target);
      if (!package.has(part))
        throw WordError(WordError::Kind::BadFile, package.fileName() + ": the macros part " + part + " is missing");
      return part;
    }
  return package.has(kMacrosPart) ? kMacrosPart : "";
}

MacroTemplate ReadMacroTemplate(const std::string& path) {
  try {
    docx::Package p = docx::Package::Read(path);
    const std::string part = MacrosPartOf(p);
    if (part.empty()) return MacroTemplate{path, {}, {}};
    return ParseMacros(p.data(part), path);
  } catch (const WordError& e) {
    // Callers get one exception type, whether the package or its XML is at fault.
    throw std::runtime_error(e.what());
  }
}

}  // namespace vorm::word::host
