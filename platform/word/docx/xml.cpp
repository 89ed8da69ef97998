#include "platform/word/docx/xml.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlstring.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/docx/error.h"
#include "platform/word/docx/plain_xml.h"

namespace vorm::word::xml {

namespace {

// What a parse met besides the part's elements: a document type
// declaration, and libxml2's first error, at which the parse stops (libxml2
// would read on and report errors that follow from the first, such as
// "Premature end of data" for a NUL in a text).
struct ParseState {
  bool doctype = false;
  bool failed = false;
  int code = 0;
  int line = 0;
  std::string message;
  std::optional<Limit> limit;  // the guard's, when the error is that the bytes ended at it
  const MarkupGuard* guard = nullptr;
};

// OOXML parts carry no document type declaration. One that does is stopped
// as soon as its declaration begins, before any entity in it is defined, so
// nothing is ever expanded from it.
void RefuseDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
  static_cast<ParseState*>(ctxt->_private)->doctype = true;
  xmlStopParser(ctxt);
}

void StopAtFirstError(void* context, xmlError* error) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
  auto* state = static_cast<ParseState*>(ctxt->_private);
  if (!error || error->level < XML_ERR_ERROR || state->failed) return;
  state->failed = true;
  state->code = error->code;
  state->line = error->line;
  state->message = error->message ? error->message : "not well-formed";
  state->limit = state->guard->refused();
  xmlStopParser(ctxt);
}

// libxml2's limits on one text or name are lifted only for a part that
// runs into them (a very long run of text): a failure of that kind reads as
// an internal or memory error.
bool HitSizeLimit(int code) { return code == XML_ERR_INTERNAL_ERROR || code == XML_ERR_NO_MEMORY; }

// What a parse reads: a part's bytes, or its compressed bytes expanded as
// they are read.
struct Source {
  const std::string* plain = nullptr;
  const docx::DeflatedPart* packed = nullptr;
};

struct Parsed {
  xmlDoc* doc = nullptr;
  bool doctype = false;
  std::optional<Limit> limit;
  bool sizeLimit = false;
  std::string message;
};

// Content handlers that build nothing, for a parse that only checks.
void NoStart(void*, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int, const xmlChar**) {}
void NoEnd(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}
void NoText(void*, const xmlChar*, int) {}
void NoInstruction(void*, const xmlChar*, const xmlChar*) {}
void NoComment(void*, const xmlChar*) {}
void NoReference(void*, const xmlChar*) {}

// Parses `data`; without `buildTree` the document holds no node, and only
// the errors count.
Parsed ParseOnce(const Source& source, const std::string& partName, bool huge, bool buildTree = true) {
  Parsed out;
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) {
    out.message = "out of memory";
    return out;
  }
  std::unique_ptr<ElementStream::Input> input =
      source.plain ? std::make_unique<ElementStream::Input>(std::string_view(*source.plain))
                   : std::make_unique<ElementStream::Input>(*source.packed);
  ParseState state;
  state.guard = &input->guard;
  ctxt->_private = &state;
  ctxt->sax->internalSubset = RefuseDoctype;
  ctxt->sax->externalSubset = RefuseDoctype;
  ctxt->sax->serror = StopAtFirstError;
  if (!buildTree) {
    ctxt->sax->startElementNs = NoStart;
    ctxt->sax->endElementNs = NoEnd;
    ctxt->sax->characters = NoText;
    ctxt->sax->ignorableWhitespace = NoText;
    ctxt->sax->cdataBlock = NoText;
    ctxt->sax->processingInstruction = NoInstruction;
    ctxt->sax->comment = NoComment;
    ctxt->sax->reference = NoReference;
  }
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | (huge ? XML_PARSE_HUGE : 0);
  xmlDoc* doc = xmlCtxtReadIO(ctxt, ElementStream::Input::Read, nullptr, input.get(), partName.c_str(), nullptr, options);
  out.doctype = state.doctype || (doc && (doc->intSubset || doc->extSubset));
  // The bytes stopped at a limit where the part went on.
  out.limit = state.failed ? state.limit : input->guard.refused();
  if (!input->error.empty()) {
    out.message = input->error;
    if (doc) xmlFreeDoc(doc);
    doc = nullptr;
  } else if (!doc || !ctxt->wellFormed || !ctxt->nsWellFormed || state.failed || out.doctype || out.limit) {
    // A prefix that is not declared is only a namespace error to libxml2, yet
    // its elements would be read as foreign markup and written back under a
    // root that declares the prefix, where they mean something else.
    out.sizeLimit = !huge && !out.doctype && !out.limit && state.failed && HitSizeLimit(state.code);
    out.message = state.failed ? state.message : "not well-formed";
    while (!out.message.empty() && (out.message.back() == '\n' || out.message.back() == ' ')) out.message.pop_back();
    if (state.failed) out.message += " (line " + std::to_string(state.line) + ")";
    if (doc) xmlFreeDoc(doc);
    doc = nullptr;
  }
  ctxt->_private = nullptr;
  xmlFreeParserCtxt(ctxt);
  out.doc = doc;
  return out;
}

}  // namespace

namespace {

WordError PastTheLimit(Limit limit, const std::string& fileName, const std::string& partName) {
  return WordError(WordError::Kind::BadFile, fileName + ": part " + partName + " " + LimitText(limit));
}

// Parses as Parse does, with or without the tree; throws its errors. Tells
// whether the size limits had to be lifted.
DocPtr ParseChecked(const Source& source, const std::string& fileName, const std::string& partName,
                    bool buildTree, bool* huge) {
  if (source.plain && source.plain->size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    throw WordError(WordError::Kind::BadFile, fileName + ": part " + partName + " is too large to read");
  Parsed p = ParseOnce(source, partName, false, buildTree);
  *huge = p.sizeLimit;
  if (p.sizeLimit) p = ParseOnce(source, partName, true, buildTree);
  if (p.doctype)
    throw WordError(WordError::Kind::BadFile, fileName + ": part " + partName +
                                                  " has a document type declaration, which document parts never have");
  if (p.limit) throw PastTheLimit(*p.limit, fileName, partName);
  if (!p.doc) throw WordError(WordError::Kind::BadFile, fileName + ": part " + partName + " is malformed XML: " + p.message);
  return DocPtr(p.doc);
}

}  // namespace

void CheckParses(const std::string& data, const std::string& fileName, const std::string& partName) {
  bool huge = false;
  ParseChecked(Source{&data}, fileName, partName, false, &huge);
}

void CheckParses(const docx::DeflatedPart& packed, const std::string& fileName, const std::string& partName) {
  bool huge = false;
  ParseChecked(Source{nullptr, &packed}, fileName, partName, false, &huge);
}

DocPtr Parse(const std::string& data, const std::string& fileName, const std::string& partName) {
  bool huge = false;
  DocPtr doc = ParseChecked(Source{&data}, fileName, partName, true, &huge);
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

// Read from the attribute's node: xmlGetNsProp copies each value it gives,
// and the reader asks for several of every element.
std::string Attr(const xmlNode* n, const char* ns, const char* local, bool* has) {
  const bool defaults = n && n->doc && n->doc->intSubset;  // a declared default is xmlGetNsProp's to find
  for (const xmlAttr* a = n && !defaults ? n->properties : nullptr; a; a = a->next) {
    if (std::strcmp(reinterpret_cast<const char*>(a->name), local) != 0) continue;
    const bool inNs = ns ? a->ns && a->ns->href && std::strcmp(reinterpret_cast<const char*>(a->ns->href), ns) == 0
                         : a->ns == nullptr;
    if (!inNs) continue;
    if (has) *has = true;
    const xmlNode* v = a->children;
    if (!v) return {};
    if (!v->next && (v->type == XML_TEXT_NODE || v->type == XML_CDATA_SECTION_NODE) && v->content)
      return reinterpret_cast<const char*>(v->content);
    xmlChar* all = xmlNodeListGetString(n->doc, v, 1);
    std::string s(all ? reinterpret_cast<const char*>(all) : "");
    xmlFree(all);
    return s;
  }
  if (!defaults) {
    if (has) *has = false;
    return {};
  }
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

namespace {

struct BufferFree {
  void operator()(xmlBuffer* b) const { xmlBufferFree(b); }
};

// A buffer made anew for every element dumped cost more than the dump: a
// reader dumps the properties of every row and cell, so each thread keeps
// one (a large one is given back once used).
xmlBuffer* DumpBuffer() {
  constexpr int kKeptSize = 64 * 1024;
  thread_local std::unique_ptr<xmlBuffer, BufferFree> buffer;
  if (buffer && xmlBufferLength(buffer.get()) > kKeptSize) buffer.reset();
  if (!buffer) buffer.reset(xmlBufferCreateSize(1024));
  if (!buffer) throw std::bad_alloc();
  xmlBufferEmpty(buffer.get());
  return buffer.get();
}

}  // namespace

namespace {

// Text that libxml2 writes as it stands, in content and in attribute values
// alike: ASCII with nothing to escape.
bool PlainText(const xmlChar* s) {
  for (; *s; ++s)
    if (*s >= 0x80 || *s == '<' || *s == '>' || *s == '&' || *s == '"' || *s == '\n' || *s == '\r' || *s == '\t')
      return false;
  return true;
}

// Whether a name in `ns` is bound wherever it is written: it has no
// namespace, or the xml prefix, or a binding every part's root declares.
bool BoundEverywhere(const xmlNs* ns) {
  return !ns || (ns->prefix && std::strcmp(reinterpret_cast<const char*>(ns->prefix), "xml") == 0) || RootBinds(ns);
}

// The namespaces the names of a subtree use and those it declares itself.
// libxml2 points each name at the declaration in scope where it stands, so
// a name uses a declaration of the subtree exactly when its namespace is one.
class NamesUsed {
 public:
  void visit(const xmlNode* n, Written what) {
    if (n->type != XML_ELEMENT_NODE) return;
    // Attributes alone go into a tag written anew, without the element's
    // own declarations.
    if (what != Written::Attributes)
      for (const xmlNs* d = n->nsDef; d; d = d->next) declared_.push_back(d);
    if (what != Written::Attributes) use(n->ns);
    for (const xmlAttr* a = n->properties; a; a = a->next) use(a->ns);
    if (what != Written::Subtree) return;
    for (const xmlNode* c = n->children; c; c = c->next) visit(c, what);
  }
  std::string declarations() const {
    std::string out;
    std::vector<const xmlChar*> prefixes;
    for (const xmlNs* ns : used_) {
      if (std::find(declared_.begin(), declared_.end(), ns) != declared_.end()) continue;
      const bool again = std::any_of(prefixes.begin(), prefixes.end(),
                                     [&](const xmlChar* p) { return xmlStrEqual(p, ns->prefix) != 0; });
      if (again) continue;
      prefixes.push_back(ns->prefix);
      out += ns->prefix ? std::string(" xmlns:") + reinterpret_cast<const char*>(ns->prefix) : std::string(" xmlns");
      out += "=\"";
      AppendEscapedAttr(out, ns->href ? reinterpret_cast<const char*>(ns->href) : "");
      out += '"';
    }
    return out;
  }

 private:
  void use(const xmlNs* ns) {
    if (BoundEverywhere(ns) || std::find(used_.begin(), used_.end(), ns) != used_.end()) return;
    used_.push_back(ns);
  }
  std::vector<const xmlNs*> used_, declared_;
};

void AppendName(std::string& out, const xmlNs* ns, const xmlChar* name) {
  if (ns && ns->prefix) {
    out += reinterpret_cast<const char*>(ns->prefix);
    out += ':';
  }
  out += reinterpret_cast<const char*>(name);
}

// The markup the reader keeps (properties of rows and cells, mostly) is
// elements with plain attributes: written here as xmlNodeDump writes it,
// for a fraction of its cost. False, with `out` partly written, for anything
// else (namespace declarations, escaping, comments, entities), which
// xmlNodeDump writes.
// Names in namespaces declared above the subtree go the other way too,
// unless every part binds them: `bound` is the last such namespace met.
bool DumpPlain(const xmlNode* n, std::string& out, const xmlNs*& bound) {
  if (n->type == XML_TEXT_NODE) {
    if (!n->content || !PlainText(n->content)) return false;
    out += reinterpret_cast<const char*>(n->content);
    return true;
  }
  auto everywhere = [&](const xmlNs* ns) {
    if (ns == bound) return true;
    if (!BoundEverywhere(ns)) return false;
    bound = ns;
    return true;
  };
  if (n->type != XML_ELEMENT_NODE || n->nsDef || !everywhere(n->ns)) return false;
  out += '<';
  AppendName(out, n->ns, n->name);
  for (const xmlAttr* a = n->properties; a; a = a->next) {
    const xmlNode* v = a->children;
    if (v && (v->next || v->type != XML_TEXT_NODE || !v->content || !PlainText(v->content))) return false;
    if (!everywhere(a->ns)) return false;
    out += ' ';
    AppendName(out, a->ns, a->name);
    out += "=\"";
    if (v) out += reinterpret_cast<const char*>(v->content);
    out += '"';
  }
  if (!n->children) {
    out += "/>";
    return true;
  }
  out += '>';
  for (const xmlNode* c = n->children; c; c = c->next)
    if (!DumpPlain(c, out, bound)) return false;
  out += "</";
  AppendName(out, n->ns, n->name);
  out += '>';
  return true;
}

}  // namespace

const std::vector<Binding>& RootNamespaces() {
  static const std::vector<Binding> bindings = {
      {"w", kW},
      {"r", kR},
      {"wp", kWp},
      {"a", kA},
      {"pic", kPic},
      {"mc", kMc},
      {"m", "http://schemas.openxmlformats.org/officeDocument/2006/math"},
      {"v", "urn:schemas-microsoft-com:vml"},
      {"o", "urn:schemas-microsoft-com:office:office"},
      {"w10", "urn:schemas-microsoft-com:office:word"},
      {"w14", "http://schemas.microsoft.com/office/word/2010/wordml"},
      {"w15", "http://schemas.microsoft.com/office/word/2012/wordml"},
      {"wp14", "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing"},
      {"wps", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"},
      {"wpg", "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"},
  };
  return bindings;
}

bool RootBinds(const xmlNs* ns) {
  if (!ns || !ns->prefix || !ns->href) return false;
  const char* prefix = reinterpret_cast<const char*>(ns->prefix);
  for (const Binding& b : RootNamespaces())
    if (std::strcmp(b.prefix, prefix) == 0) return std::strcmp(b.href, reinterpret_cast<const char*>(ns->href)) == 0;
  return false;
}

std::string InheritedDeclarations(const xmlNode* n, Written what) {
  NamesUsed names;
  names.visit(n, what);
  return names.declarations();
}

std::string Dump(xmlDoc* doc, xmlNode* n) {
  std::string plain;
  const xmlNs* bound = nullptr;
  if (DumpPlain(n, plain, bound)) return plain;
  xmlBuffer* buf = DumpBuffer();
  xmlNodeDump(buf, doc, n, 0, 0);
  std::string out(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
  if (n->type != XML_ELEMENT_NODE) return out;
  const std::string declarations = InheritedDeclarations(n, Written::Subtree);
  if (!declarations.empty()) out.insert(std::min(out.find_first_of(" \t\r\n/>", 1), out.size()), declarations);
  return out;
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
  s += InheritedDeclarations(root, Written::StartTag);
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

ElementStream::Input::Input(std::string_view bytes)
    : whole(bytes), guard([this](char* buffer, size_t size) {
        const size_t n = std::min(size, whole.size() - at);
        std::memcpy(buffer, whole.data() + at, n);
        at += n;
        return n;
      }) {}

ElementStream::Input::Input(const docx::DeflatedPart& part)
    : in(std::make_unique<docx::InflateStream>(part)),
      guard([this](char* buffer, size_t size) { return in->read(buffer, size); }) {}

int ElementStream::Input::Read(void* self, char* buffer, int size) {
  auto* input = static_cast<Input*>(self);
  try {
    return static_cast<int>(input->guard.read(buffer, static_cast<size_t>(size)));
  } catch (const WordError& e) {
    input->error = e.what();
    return -1;
  }
}

namespace {

// Whether a part's prolog (what stands before its root element) is plainly
// free of a document type declaration: in `head`, its first bytes, past a
// byte order mark, white space, the XML declaration, processing
// instructions and comments, the root's start tag begins. Anything else
// (another encoding, a prolog longer than `head`) is not plain.
bool PlainProlog(std::string_view head) {
  size_t i = head.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (i < head.size()) {
    const char c = head[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '<' || i + 1 >= head.size()) return false;
    const unsigned char next = static_cast<unsigned char>(head[i + 1]);
    size_t end = std::string_view::npos;
    if (next == '?') end = head.find("?>", i + 2);
    else if (head.substr(i, 4) == "<!--") end = head.find("-->", i + 4);
    else return std::isalpha(next) || next == '_' || next >= 0x80;
    if (end == std::string_view::npos) return false;
    i = end + (next == '?' ? 2 : 3);
  }
  return false;
}

}  // namespace

// A part is read once: Parse's check, a pass of its own over the whole
// part, is made only for a part that may declare a document type (refused
// before any of it is read, so that nothing is ever expanded from it) or
// once the reading meets an error (for Parse's message).
// Parse lifts libxml2's size limits for a part that runs into them; the
// stream has them lifted from the start.
ElementStream::ElementStream(std::string data, const std::string& fileName, const std::string& partName)
    : data_(std::move(data)), fileName_(fileName), partName_(partName) {
  if (data_.size() > static_cast<size_t>(std::numeric_limits<int>::max()) || !PlainProlog(head())) check();
  startPlain();
}

ElementStream::ElementStream(docx::DeflatedPart packed, const std::string& fileName, const std::string& partName)
    : packed_(std::make_unique<docx::DeflatedPart>(std::move(packed))), fileName_(fileName), partName_(partName) {
  if (!PlainProlog(head())) check();
  startPlain();
}

std::string ElementStream::head() const {
  constexpr size_t kHead = 4096;
  if (!packed_) return data_.substr(0, kHead);
  std::string bytes(kHead, '\0');
  size_t got = 0;
  try {
    docx::InflateStream in(*packed_);
    for (size_t n = 1; n != 0 && got < kHead; got += n) n = in.read(bytes.data() + got, kHead - got);
  } catch (const WordError&) {
    got = 0;  // a damaged part is not plain: the check tells what is wrong
  }
  bytes.resize(got);
  return bytes;
}

void ElementStream::check() const {
  // A compressed part that fails to read may be a damaged zip entry rather
  // than bad markup: that is what its error says then.
  if (packed_) docx::CheckDeflated(*packed_, fileName_, partName_);
  bool huge = false;
  ParseChecked(packed_ ? Source{nullptr, packed_.get()} : Source{&data_}, fileName_, partName_, false, &huge);
}

void ElementStream::NoteError(void* self, xmlError* error) {
  if (error && error->level >= XML_ERR_ERROR) static_cast<ElementStream*>(self)->damaged_ = true;
}

void ElementStream::checkWhenDamaged() {
  if (!damaged_ || checked_) return;
  check();  // throws Parse's error
  checked_ = true;  // what the reader met, Parse lets pass
}

void ElementStream::open() {
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE;
  input_ = packed_ ? std::make_unique<Input>(*packed_) : std::make_unique<Input>(std::string_view(data_));
  reader_ = xmlReaderForIO(Input::Read, nullptr, input_.get(), partName_.c_str(), nullptr, options);
  if (!reader_) fail();
  xmlTextReaderSetStructuredErrorHandler(reader_, NoteError, this);
}

void ElementStream::restart() {
  close();
  input_.reset();
  depth_ = -1;
  current_ = pending_ = false;
  startPlain();
}

void ElementStream::startPlain() {
  plainLeft_ = false;
  asked_.clear();
  plain_.reset();
  plainInput_.reset();
  if (!packed_) {
    plain_ = std::make_unique<PlainReader>(std::string_view(data_));
    return;
  }
  plainInput_ = std::make_unique<docx::InflateStream>(*packed_);
  plain_ = std::make_unique<PlainReader>([this](char* buffer, size_t size) {
    try {
      return plainInput_->read(buffer, size);
    } catch (const WordError&) {
      throw NotPlain{};  // libxml2's reading tells what is wrong
    }
  });
}

void ElementStream::leavePlain() {
  plainLeft_ = true;
  plainInput_.reset();
  open();
  for (const int depth : asked_) readerNext(depth);
  asked_.clear();
}

void ElementStream::finish() {
  if (!plainLeft_) {
    try {
      plain_->finish();
      return;
    } catch (const NotPlain&) {
      leavePlain();
    } catch (const PastLimit& past) {
      throw PastTheLimit(past.limit, fileName_, partName_);
    }
  }
  readerFinish();
}

void ElementStream::readerFinish() {
  int rc = 1;
  while (rc == 1) {
    rc = current_ ? xmlTextReaderNext(reader_) : xmlTextReaderRead(reader_);
    current_ = false;
  }
  checkWhenDamaged();
  if (rc < 0) fail();
  pending_ = false;
  // The compressed part is read to its end, where its size and CRC are checked.
  if (input_ && input_->in) {
    try {
      char rest[4096];
      while (input_->in->read(rest, sizeof rest) > 0) {
      }
    } catch (const WordError& e) {
      throw docx::DamagedEntry(fileName_, partName_, e);
    }
  }
}

std::string ElementStream::bytes() const {
  if (!packed_) return data_;
  try {
    return docx::Inflate(*packed_);
  } catch (const WordError& e) {
    throw docx::DamagedEntry(fileName_, partName_, e);
  }
}

ElementStream::~ElementStream() { close(); }

void ElementStream::close() {
  if (reader_) xmlFreeTextReader(reader_);
  reader_ = nullptr;
  // A reader whose document was asked for leaves it to the caller.
  if (doc_) xmlFreeDoc(doc_);
  doc_ = nullptr;
}

void ElementStream::fail() const {
  if (packed_) docx::CheckDeflated(*packed_, fileName_, partName_);  // a damaged zip entry says so
  throw WordError(WordError::Kind::BadFile, fileName_ + ": part " + partName_ + " could not be read");
}

xmlDoc* ElementStream::doc() {
  if (!plainLeft_) {
    // A part whose prolog is not plain is libxml2's from the start.
    try {
      plain_->start();
      return plain_->doc();
    } catch (const NotPlain&) {
      leavePlain();
    }
  }
  if (!doc_) doc_ = xmlTextReaderCurrentDoc(reader_);
  return doc_;
}

xmlNode* ElementStream::next(int depth) {
  if (!plainLeft_) {
    try {
      xmlNode* n = plain_->next(depth);
      asked_.push_back(depth);
      if (n) depth_ = depth;
      return n;
    } catch (const NotPlain&) {
      leavePlain();
    } catch (const PastLimit& past) {
      throw PastTheLimit(past.limit, fileName_, partName_);
    }
  }
  return readerNext(depth);
}

xmlNode* ElementStream::readerNext(int depth) {
  for (;;) {
    if (!pending_) {
      // Past the subtree of the element last given when asked for its
      // sibling or an outer element, into it when asked for its children.
      const bool over = current_ && depth <= depth_;
      current_ = false;
      const int rc = over ? xmlTextReaderNext(reader_) : xmlTextReaderRead(reader_);
      checkWhenDamaged();
      if (rc < 0) fail();
      if (rc == 0) return nullptr;
    }
    pending_ = false;
    const int at = xmlTextReaderDepth(reader_);
    if (at < depth) {
      // It belongs to an outer level: kept for the call that asks for it.
      pending_ = true;
      return nullptr;
    }
    if (at == depth && xmlTextReaderNodeType(reader_) == XML_READER_TYPE_ELEMENT) {
      current_ = true;
      depth_ = depth;
      return xmlTextReaderCurrentNode(reader_);
    }
  }
}

xmlNode* ElementStream::expand() {
  xmlNode* n = nullptr;
  if (!plainLeft_) {
    try {
      n = plain_->expand();
      if (!n) fail();
    } catch (const NotPlain&) {
      leavePlain();
    } catch (const PastLimit& past) {
      throw PastTheLimit(past.limit, fileName_, partName_);
    }
  }
  if (plainLeft_) n = readerExpand();
  return n;
}

xmlNode* ElementStream::readerExpand() {
  xmlNode* n = current_ ? xmlTextReaderExpand(reader_) : nullptr;
  checkWhenDamaged();
  if (!n) fail();
  return n;
}

}  // namespace vorm::word::xml
