#include "platform/word/docx/xml.h"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <cstring>

#include "platform/word/docx/error.h"

namespace vorm::word::xml {

DocPtr Parse(const std::string& data, const std::string& fileName, const std::string& partName) {
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) throw WordError(WordError::Kind::Io, fileName + ": out of memory reading " + partName);
  const int options = XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  xmlDoc* doc = xmlCtxtReadMemory(ctxt, data.data(), static_cast<int>(data.size()), partName.c_str(), nullptr, options);
  std::string message;
  if (!doc || !ctxt->wellFormed) {
    const xmlError* e = xmlCtxtGetLastError(ctxt);
    message = e && e->message ? e->message : "not well-formed";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    if (e) message += " (line " + std::to_string(e->line) + ")";
    if (doc) xmlFreeDoc(doc);
    doc = nullptr;
  }
  xmlFreeParserCtxt(ctxt);
  if (!doc) throw WordError(WordError::Kind::BadFile, fileName + ": part " + partName + " is malformed XML: " + message);
  if (!xmlDocGetRootElement(doc)) {
    xmlFreeDoc(doc);
    throw WordError(WordError::Kind::BadFile, fileName + ": part " + partName + " has no root element");
  }
  return DocPtr(doc);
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
