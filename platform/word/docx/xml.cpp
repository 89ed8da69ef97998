#include "platform/word/docx/xml.h"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <cstring>
#include <limits>

#include "platform/word/docx/error.h"

namespace vorm::word::xml {

namespace {

// What a parse met besides the part's elements.
struct ParseState {
  bool doctype = false;
};

// OOXML parts carry no document type declaration. One that does is stopped
// as soon as its declaration begins, before any entity in it is defined, so
// nothing is ever expanded from it.
void RefuseDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
  static_cast<ParseState*>(ctxt->_private)->doctype = true;
  xmlStopParser(ctxt);
}

// libxml2's limits on one text, name or nesting depth are lifted only for a
// part that runs into them (a very long run of text): a failure of that kind
// reads as an internal or memory error.
bool HitSizeLimit(const xmlError* e) {
  return e && (e->code == XML_ERR_INTERNAL_ERROR || e->code == XML_ERR_NO_MEMORY);
}

struct Parsed {
  xmlDoc* doc = nullptr;
  bool doctype = false;
  bool sizeLimit = false;
  std::string message;
};

Parsed ParseOnce(const std::string& data, const std::string& partName, bool huge) {
  Parsed out;
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) {
    out.message = "out of memory";
    return out;
  }
  ParseState state;
  ctxt->_private = &state;
  ctxt->sax->internalSubset = RefuseDoctype;
  ctxt->sax->externalSubset = RefuseDoctype;
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | (huge ? XML_PARSE_HUGE : 0);
  xmlDoc* doc = xmlCtxtReadMemory(ctxt, data.data(), static_cast<int>(data.size()), partName.c_str(), nullptr, options);
  out.doctype = state.doctype || (doc && (doc->intSubset || doc->extSubset));
  // A prefix that is not declared is only a namespace error to libxml2, yet
  // its elements would be read as foreign markup and written back under a
  // root that declares the prefix, where they mean something else.
  if (!doc || !ctxt->wellFormed || !ctxt->nsWellFormed || out.doctype) {
    const xmlError* e = xmlCtxtGetLastError(ctxt);
    out.sizeLimit = !huge && !out.doctype && HitSizeLimit(e);
    out.message = e && e->message ? e->message : "not well-formed";
    while (!out.message.empty() && (out.message.back() == '\n' || out.message.back() == ' ')) out.message.pop_back();
    if (e) out.message += " (line " + std::to_string(e->line) + ")";
    if (doc) xmlFreeDoc(doc);
    doc = nullptr;
  }
  ctxt->_private = nullptr;
  xmlFreeParserCtxt(ctxt);
  out.doc = doc;
  return out;
}

}  // namespace

DocPtr Parse(const std::string& data, const std::string& fileName, const std::string& partName) {
  if (data.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    throw WordError(WordError::Kind::BadFile, fileName + ": part " + partName + " is too large to read");
  Parsed p = ParseOnce(data, partName, false);
  if (p.sizeLimit) p = ParseOnce(data, partName, true);
  if (p.doctype)
    throw WordError(WordError::Kind::BadFile, fileName + ": part " + partName +
                                                  " has a document type declaration, which document parts never have");
  if (!p.doc) throw WordError(WordError::Kind::BadFile, fileName + ": part " + partName + " is malformed XML: " + p.message);
  DocPtr doc(p.doc);
  if (!xmlDocGetRootElement(doc.get()))
    throw WordError(WordError::Kind::BadFile, fileName + ": part " + partName + " has no root element");
  return doc;
}

const char* NsOf(const xmlNode* n) {
  return n && n->ns && n->ns->href ? reinterpret_cast<const char*>(n->ns->href) : "";
}

bool Is(const xmlNode* n, const char* ns, const char* local) {
  return n && n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), local) == 0 &&
         std::strcmp(NsOf(n), ns) == 0;
}

xmlNode* Child(const xmlNode* parent, const char* ns, const char* local) {
  if (!parent) return nullptr;
  for (xmlNode* c = parent->children; c; c = c->next)
    if (Is(c, ns, local)) return c;
  return nullptr;
}

std::string Attr(const xmlNode* n, const char* ns, const char* local, bool* has) {
  xmlChar* v = ns ? xmlGetNsProp(n, reinterpret_cast<const xmlChar*>(local), reinterpret_cast<const xmlChar*>(ns))
                  : xmlGetNoNsProp(n, reinterpret_cast<const xmlChar*>(local));
  if (has) *has = v != nullptr;
  if (!v) return {};
  std::string s(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return s;
}

std::string Text(const xmlNode* n) {
  xmlChar* v = xmlNodeGetContent(n);
  if (!v) return {};
  std::string s(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return s;
}

std::string Dump(xmlDoc* doc, xmlNode* n) {
  xmlBufferPtr buf = xmlBufferCreate();
  xmlNodeDump(buf, doc, n, 0, 0);
  std::string s(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
  xmlBufferFree(buf);
  return s;
}

void AppendEscapedText(std::string& out, std::string_view s) {
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
}

void AppendEscapedAttr(std::string& out, std::string_view s) {
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case '\t': out += "&#9;"; break;
      default: out += c;
    }
  }
}

std::string EscapeAttr(std::string_view s) {
  std::string out;
  AppendEscapedAttr(out, s);
  return out;
}

static std::string QName(const xmlNs* ns, const xmlChar* name) {
  std::string q;
  if (ns && ns->prefix) {
    q += reinterpret_cast<const char*>(ns->prefix);
    q += ':';
  }
  q += reinterpret_cast<const char*>(name);
  return q;
}

std::string StartTagOf(xmlDoc* doc, xmlNode* root) {
  std::string s = "<" + QName(root->ns, root->name);
  for (xmlNs* ns = root->nsDef; ns; ns = ns->next) {
    s += ns->prefix ? std::string(" xmlns:") + reinterpret_cast<const char*>(ns->prefix) : std::string(" xmlns");
    s += "=\"";
    AppendEscapedAttr(s, reinterpret_cast<const char*>(ns->href));
    s += '"';
  }
  for (xmlAttr* a = root->properties; a; a = a->next) {
    s += " " + QName(a->ns, a->name) + "=\"";
    xmlChar* v = xmlNodeListGetString(doc, a->children, 1);
    if (v) {
      AppendEscapedAttr(s, reinterpret_cast<const char*>(v));
      xmlFree(v);
    }
    s += '"';
  }
  return s;
}

}  // namespace vorm::word::xml
