// The class MSXML.DOMDocument: load and save of files and texts, the parse
// error of the last load, node creation, and the server's module.
//
// A load that fails leaves an empty document and the reason in parseError;
// load answers VARIANT_FALSE then, never a failing HRESULT. A save that
// cannot write fails with the system's reason and leaves the file as it was.
#include <fcntl.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/com/atl/coclass.h"
#include "platform/com/atl/module.h"
#include "platform/msxml/nodes.h"
#include "platform/msxml/treeheap.h"
#include "platform/win/filecontent.h"

namespace vorm::msxml {
namespace {

// Parse-error codes of our own: a failure of the parser carries its own
// code added to kParserFault; a file that cannot be read is kUnreadableFile.
constexpr long kParserFault = static_cast<long>(0xC00CE000u);
constexpr long kUnreadableFile = static_cast<long>(0x800C0006u);

struct ParseFault {
  long code = 0;
  std::string url;
  std::string reason;
  std::string source;
  long line = 0;
  long position = 0;
  long filePosition = 0;
};

class ParseErrorObject : public vorm::atl::ObjectRoot, public Dispatch<ParseErrorObject, IXMLDOMParseError>,
                         public ReportsErrors {
 public:
  VORM_BEGIN_INTERFACE_TABLE(ParseErrorObject)
  VORM_INTERFACE(IXMLDOMParseError)
  VORM_INTERFACE2(IDispatch, IXMLDOMParseError)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_END_INTERFACE_TABLE()

  ParseFault fault;

  HRESULT get_errorCode(long* code) override { return Number(code, fault.code); }
  HRESULT get_url(BSTR* url) override { return Text(url, fault.url); }
  HRESULT get_reason(BSTR* reason) override { return Text(reason, fault.reason); }
  HRESULT get_srcText(BSTR* text) override { return Text(text, fault.source); }
  HRESULT get_line(long* line) override { return Number(line, fault.line); }
  HRESULT get_linepos(long* position) override { return Number(position, fault.position); }
  HRESULT get_filepos(long* position) override { return Number(position, fault.filePosition); }

 private:
  static HRESULT Number(long* out, long value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
  }
  static HRESULT Text(BSTR* out, const std::string& value) {
    if (!out) return E_POINTER;
    return Guard(IXMLDOMParseError::iid, [&] { return (*out = MakeBstr(value), S_OK); });
  }
};

// "<?xml" and a blank: an instruction whose name only begins with "xml"
// ("<?xmlish ...?>") is no declaration.
bool StartsWithDeclaration(const std::string& bytes) {
  std::size_t start = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  if (bytes.compare(start, 5, "<?xml") != 0 || bytes.size() <= start + 5) return false;
  const char next = bytes[start + 5];
  return next == ' ' || next == '\t' || next == '\r' || next == '\n';
}

bool IsBlankText(const xmlChar* text) {
  if (text)
    for (; *text; ++text)
      if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
  return true;
}

bool ReadsPreserve(xmlNodePtr element) {
  xmlChar* value = xmlGetNsProp(element, BAD_CAST "space", XML_XML_NAMESPACE);
  const bool preserve = xmlStrEqual(value, BAD_CAST "preserve");
  xmlFree(value);
  return preserve;
}

// Whether the element's own xml:space is "preserve": read in place from
// the element's attributes, and through libxml2 when its value is not one
// text or the document declares attributes (which may give it a default).
bool PreservesSpace(xmlNodePtr element) {
  for (xmlAttrPtr a = element->properties; a; a = a->next) {
    if (!a->ns || !xmlStrEqual(a->name, BAD_CAST "space") || !xmlStrEqual(a->ns->href, XML_XML_NAMESPACE)) continue;
    const xmlNode* only = a->children;
    if (only && only->type == XML_TEXT_NODE && !only->next) return xmlStrEqual(only->content, BAD_CAST "preserve");
    return ReadsPreserve(element);
  }
  const xmlDoc* doc = element->doc;
  return doc && ((doc->intSubset && doc->intSubset->attributes) || doc->extSubset) && ReadsPreserve(element);
}

bool IsBlankTextNode(xmlNodePtr node) { return node->type == XML_TEXT_NODE && IsBlankText(node->content); }

void Drop(xmlNodePtr node) {
  xmlUnlinkNode(node);
  xmlFreeNode(node);
}

// Builds the parsed tree as libxml2 does, and on the way drops the text
// nodes of white space only, except where xml:space says to keep them: an
// element keeps them when it or an ancestor preserves space, so its own
// xml:space decides only where no ancestor preserves ("default" and any
// other value drop). A blank text goes as soon as it is complete, when an
// element starts beside it or its parent ends, and its memory serves the
// nodes parsed next. The builder also notes whether an element in a
// namespace without a prefix was made. Done while the tree is built,
// neither needs a walk of the whole tree after the parse.
//
// Only the document's own elements are seen to: an entity's content, which
// libxml2 parses apart from the tree, is left as it is read.
class TreeBuilder {
 public:
  TreeBuilder(xmlParserCtxtPtr context, bool dropBlanks)
      : sax_(context->sax), start_(sax_->startElementNs), end_(sax_->endElementNs), drop_(dropBlanks) {
    open_.reserve(64);
    sax_->startElementNs = &Start;
    sax_->endElementNs = &End;
    building_ = this;
  }
  ~TreeBuilder() {
    sax_->startElementNs = start_;
    sax_->endElementNs = end_;
    building_ = nullptr;
  }
  TreeBuilder(const TreeBuilder&) = delete;
  TreeBuilder& operator=(const TreeBuilder&) = delete;

  bool defaultNamespace() const { return defaultNamespace_; }

 private:
  struct Open {
    xmlNodePtr element;
    bool dropsBlanks;
  };

  // The innermost element of the document still open (null before the root).
  xmlNodePtr Innermost() const { return open_.empty() ? nullptr : open_.back().element; }

  static void Start(void* ctx, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri, int namespaces,
                    const xmlChar** declared, int attributes, int defaulted, const xmlChar** values) {
    TreeBuilder& self = *building_;
    xmlNodePtr parent = static_cast<xmlParserCtxtPtr>(ctx)->node;
    const bool ours = parent == self.Innermost();
    if (ours && parent && self.open_.back().dropsBlanks && parent->last && IsBlankTextNode(parent->last))
      Drop(parent->last);
    self.start_(ctx, name, prefix, uri, namespaces, declared, attributes, defaulted, values);
    xmlNodePtr element = static_cast<xmlParserCtxtPtr>(ctx)->node;
    if (ours && element != parent) self.Opened(ctx, element);
  }
  void Opened(void* ctx, xmlNodePtr element) {
    if (element->ns && !element->ns->prefix) defaultNamespace_ = true;
    const bool drops = drop_ && (open_.empty() || open_.back().dropsBlanks) && !PreservesSpace(element);
    try {
      open_.push_back(Open{element, drops});
    } catch (const std::bad_alloc&) {
      xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
    }
  }
  static void End(void* ctx, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri) {
    TreeBuilder& self = *building_;
    xmlNodePtr element = static_cast<xmlParserCtxtPtr>(ctx)->node;
    if (element && element == self.Innermost()) {
      if (self.open_.back().dropsBlanks) {
        for (xmlNodePtr child = element->children, next; child; child = next) {
          next = child->next;
          if (IsBlankTextNode(child)) Drop(child);
        }
      }
      self.open_.pop_back();
    }
    self.end_(ctx, name, prefix, uri);
  }

  // libxml2's handlers carry the parser context alone.
  static thread_local TreeBuilder* building_;

  xmlSAXHandlerPtr sax_;
  startElementNsSAX2Func start_;
  endElementNsSAX2Func end_;
  bool drop_;
  bool defaultNamespace_ = false;
  std::vector<Open> open_;
};

thread_local TreeBuilder* TreeBuilder::building_ = nullptr;

void NoOutput(void*, xmlErrorPtr) {}

// The text a parse reads, handed to libxml2 a piece at a time from where
// it lies (a file or a text in memory): a parse that fails early reads no
// further, and a page of megabytes is not copied whole into the parser first.
class Feed {
 public:
  static constexpr std::size_t kPiece = 64 * 1024;

  // A text in memory, which must outlive the feed.
  explicit Feed(const std::string& text) : text_(&text) {}
  // The file at `path`, its first piece read: error() says why it cannot be read.
  static std::unique_ptr<Feed> OfFile(const std::string& path) {
    std::unique_ptr<Feed> feed(new Feed());
    feed->fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (feed->fd_ < 0 || ::fstat(feed->fd_, &st) != 0)
      feed->error_ = errno;
    else if (S_ISDIR(st.st_mode))
      feed->error_ = EISDIR;
    else if (feed->ReadStart())
      feed->size_ = static_cast<std::size_t>(st.st_size);
    return feed;
  }
  ~Feed() {
    if (fd_ >= 0) ::close(fd_);
  }
  Feed(const Feed&) = delete;
  Feed& operator=(const Feed&) = delete;

  int error() const { return error_; }
  // The bytes of the text (of a file, as it was when opened).
  std::size_t size() const { return text_ ? text_->size() : size_; }
  // The first bytes, where a declaration stands (up to kPiece of them from a file).
  const std::string& start() const { return text_ ? *text_ : start_; }

  // libxml2's read callback: up to `length` bytes into `buffer`, 0 at the
  // end, -1 when the file cannot be read.
  static int Read(void* context, char* buffer, int length) {
    return length <= 0 ? 0 : static_cast<Feed*>(context)->Next(buffer, static_cast<std::size_t>(length));
  }

  // Line `line` (from 1) of the text, without its line end, and the offset
  // where it starts; false when the text has fewer lines. Reads the text
  // again from its start.
  bool Line(long line, std::string& text, std::size_t& start) {
    if (!Rewind()) return false;
    std::string held;
    long at = 1;
    start = 0;
    std::size_t offset = 0;
    char piece[kPiece];
    for (int n; (n = Next(piece, sizeof piece)) > 0; offset += static_cast<std::size_t>(n)) {
      for (int i = 0; i < n; ++i) {
        if (at == line && piece[i] == '\n') return Found(held, text);
        if (at == line) held += piece[i];
        else if (piece[i] == '\n' && ++at == line) start = offset + static_cast<std::size_t>(i) + 1;
      }
    }
    return at == line && Found(held, text);
  }

 private:
  Feed() = default;

  static bool Found(std::string& held, std::string& text) {
    if (!held.empty() && held.back() == '\r') held.pop_back();
    text = std::move(held);
    return true;
  }
  bool Rewind() {
    at_ = 0;
    if (text_) return true;
    start_.clear();
    return ::lseek(fd_, 0, SEEK_SET) == 0 && ReadStart();
  }
  // The first piece of the file, kept for start() and handed out first.
  bool ReadStart() {
    start_.resize(kPiece);
    std::size_t filled = 0;
    int n = 0;
    while (filled < kPiece && (n = ReadSome(&start_[filled], kPiece - filled)) > 0) filled += static_cast<std::size_t>(n);
    start_.resize(filled);
    if (n < 0) error_ = errno;
    return n >= 0;
  }
  int Next(char* buffer, std::size_t length) {
    const std::size_t held = text_ ? text_->size() : start_.size();
    if (at_ < held) {
      const std::size_t n = std::min(length, held - at_);
      std::memcpy(buffer, (text_ ? text_->data() : start_.data()) + at_, n);
      at_ += n;
      return static_cast<int>(n);
    }
    return text_ || held < kPiece ? 0 : ReadSome(buffer, length);
  }
  int ReadSome(char* buffer, std::size_t length) {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, length);
      if (n >= 0 || errno != EINTR) return static_cast<int>(n);
    }
  }

  const std::string* text_ = nullptr;
  std::string start_;
  std::size_t at_ = 0;  // of the text or of the first piece handed out
  std::size_t size_ = 0;
  int fd_ = -1;
  int error_ = 0;
};

ParseFault FaultOf(const xmlError* error, Feed& feed, const std::string& url) {
  ParseFault fault;
  fault.url = url;
  fault.code = kParserFault + (error ? error->code : 0);
  fault.reason = error && error->message ? error->message : "The text is not well-formed XML";
  while (!fault.reason.empty() && (fault.reason.back() == '\n' || fault.reason.back() == ' ')) fault.reason.pop_back();
  if (!error || error->line <= 0) return fault;
  fault.line = error->line;
  fault.position = error->int2 > 0 ? error->int2 : 1;
  std::size_t lineStart = 0;
  if (!feed.Line(fault.line, fault.source, lineStart)) return fault;
  fault.filePosition = static_cast<long>(lineStart) + fault.position - 1;
  return fault;
}

int AppendBytes(void* context, const char* bytes, int length) {
  static_cast<std::string*>(context)->append(bytes, static_cast<std::size_t>(length));
  return length;
}

// The text (UTF-8) in the encoding given; a character the encoding lacks
// becomes a character reference.
std::string Encoded(std::string text, const std::string& encoding) {
  if (encoding.empty() || xmlStrcasecmp(BAD_CAST encoding.c_str(), BAD_CAST "UTF-8") == 0) return text;
  xmlCharEncodingHandlerPtr encoder = xmlFindCharEncodingHandler(encoding.c_str());
  if (!encoder) throw DomError(E_FAIL, "The encoding " + encoding + " is not known");
  std::string bytes;
  bytes.reserve(text.size());
  xmlOutputBufferPtr out = xmlOutputBufferCreateIO(&AppendBytes, nullptr, &bytes, encoder);
  if (!out) throw std::bad_alloc();
  int written = xmlOutputBufferWrite(out, static_cast<int>(text.size()), text.c_str());
  if (xmlOutputBufferClose(out) < 0 || written < 0)
    throw DomError(E_FAIL, "The document cannot be written in the encoding " + encoding);
  return bytes;
}

// The document in its declared encoding, unless that encoding cannot be
// told from the bytes of the declaration itself (UTF-7 writes "<" as
// "+ADw-"): a file no parser could read again is written in UTF-8 instead.
std::string SavedBytes(xmlNodePtr document, bool declaration, const std::string& declared) {
  const std::string bytes = Encoded(Markup(document, declaration, declared), declared);
  if (declared.empty() || bytes.size() < 4 ||
      xmlDetectCharEncoding(reinterpret_cast<const unsigned char*>(bytes.data()), 4) != XML_CHAR_ENCODING_NONE)
    return bytes;
  return Markup(document, declaration, "UTF-8");
}

void ThrowUnsaved(const std::string& name, int error) {
  throw DomError(E_ACCESSDENIED, "The document cannot be saved to \"" + name + "\": " + std::strerror(error));
}

// The file is replaced whole or not at all.
void WriteFile(const std::string& name, const std::string& bytes) {
  if (int error = vorm::win::ReplaceFileContent(name, bytes, nullptr); error != 0) ThrowUnsaved(name, error);
}

// A document in UTF-8 (or without a declared encoding) is written as its
// markup is made, a stretch at a time, so that a page of megabytes is not
// also held whole as text; other encodings are converted from the whole text.
void Save(const std::string& name, xmlNodePtr document, bool declaration, const std::string& encoding) {
  if (!encoding.empty() && xmlStrcasecmp(BAD_CAST encoding.c_str(), BAD_CAST "UTF-8") != 0)
    return WriteFile(name, SavedBytes(document, declaration, encoding));
  const auto writer = [&](const vorm::win::ContentSink& write) {
    int failed = 0;
    WriteMarkup(document, declaration, encoding, [&](const std::string& piece) {
      if (failed == 0) failed = write(piece.data(), piece.size());
    });
    return failed;
  };
  if (int error = vorm::win::ReplaceFileContentWith(name, writer, nullptr); error != 0) ThrowUnsaved(name, error);
}

}  // namespace

class DocumentObject : public NodeObject<IXMLDOMDocument>,
                       public vorm::atl::CoClass<DocumentObject, &CLSID_DOMDocument> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(DocumentObject)
  VORM_INTERFACE(IXMLDOMDocument)
  VORM_INTERFACE(IXMLDOMNode)
  VORM_INTERFACE2(IDispatch, IXMLDOMDocument)
  VORM_INTERFACE(ISupportErrorInfo)
  VORM_INTERFACE_FUNCTION(kNodeCoreIid, &AnswerCore<DocumentObject>)
  VORM_END_INTERFACE_TABLE()

  HRESULT FinalConstruct() {
    return Guard(IXMLDOMDocument::iid, [&] {
      Use(std::make_shared<Tree>(nullptr));
      return S_OK;
    });
  }

  IXMLDOMDocument* Owner() const override { return const_cast<DocumentObject*>(this); }

  HRESULT get_documentElement(IXMLDOMElement** element) override {
    VORM_MSXML_CHECK_OUT(element);
    return Guard(IXMLDOMDocument::iid, [&] {
      IXMLDOMNodePtr root(Wrap(xmlDocGetRootElement(tree_->doc())), false);
      if (!root) return S_FALSE;
      return root->QueryInterface(IXMLDOMElement::iid, reinterpret_cast<void**>(element));
    });
  }
  HRESULT putref_documentElement(IXMLDOMElement* element) override {
    return Guard(IXMLDOMDocument::iid, [&] {
      if (!element) throw DomError(E_INVALIDARG, "No element was given");
      IXMLDOMNodePtr old(Wrap(xmlDocGetRootElement(tree_->doc())), false);
      if (old == element) return S_OK;
      if (old) IXMLDOMNodePtr(RemoveChild(old), false);
      VARIANT none;
      none.vt = VT_EMPTY;
      IXMLDOMNodePtr(InsertBefore(element, none), false);
      return S_OK;
    });
  }
  HRESULT raw_createElement(BSTR tagName, IXMLDOMElement** element) override {
    VORM_MSXML_CHECK_OUT(element);
    return Guard(IXMLDOMDocument::iid, [&] {
      std::string name = CheckName(Utf8Of(tagName));
      return Created(xmlNewDocNode(tree_->doc(), nullptr, BAD_CAST name.c_str(), nullptr), element);
    });
  }
  HRESULT raw_createTextNode(BSTR data, IXMLDOMText** text) override {
    VORM_MSXML_CHECK_OUT(text);
    return Guard(IXMLDOMDocument::iid, [&] { return Created(xmlNewDocText(tree_->doc(), BAD_CAST Utf8Of(data).c_str()), text); });
  }
  HRESULT raw_createComment(BSTR data, IXMLDOMComment** comment) override {
    VORM_MSXML_CHECK_OUT(comment);
    return Guard(IXMLDOMDocument::iid, [&] { return Created(xmlNewDocComment(tree_->doc(), BAD_CAST Utf8Of(data).c_str()), comment); });
  }
  HRESULT raw_createAttribute(BSTR name, IXMLDOMAttribute** attribute) override {
    VORM_MSXML_CHECK_OUT(attribute);
    return Guard(IXMLDOMDocument::iid, [&] {
      std::string text = CheckName(Utf8Of(name));
      auto* made = xmlNewDocProp(tree_->doc(), BAD_CAST text.c_str(), nullptr);
      return Created(reinterpret_cast<xmlNodePtr>(made), attribute);
    });
  }

  HRESULT raw_load(VARIANT source, VARIANT_BOOL* loaded) override {
    if (loaded) *loaded = VARIANT_FALSE;
    return Guard(IXMLDOMDocument::iid, [&] {
      std::string name = FileNameOf(source);
      url_ = Utf8Of(source.vt == VT_BSTR ? source.bstrVal : nullptr);
      std::unique_ptr<Feed> file = Feed::OfFile(name);
      if (file->error() != 0) {
        Use(std::make_shared<Tree>(nullptr));
        fault_ = ParseFault{kUnreadableFile, url_, "The file \"" + name + "\" cannot be read: " + std::strerror(file->error())};
        return S_FALSE;
      }
      return Answer(loaded, Parse(*file, name, nullptr));
    });
  }
  HRESULT raw_loadXML(BSTR xml, VARIANT_BOOL* loaded) override {
    if (loaded) *loaded = VARIANT_FALSE;
    return Guard(IXMLDOMDocument::iid, [&] {
      url_.clear();
      const std::string text = Utf8Of(xml);
      Feed feed(text);
      return Answer(loaded, Parse(feed, "", "UTF-8"));
    });
  }
  HRESULT raw_save(VARIANT destination) override {
    return Guard(IXMLDOMDocument::iid, [&] {
      std::string name = FileNameOf(destination);
      std::string encoding = tree_->declaration() ? Utf8(tree_->doc()->encoding) : "";
      Save(name, tree_->docNode(), tree_->declaration(), encoding);
      return S_OK;
    });
  }
  HRESULT get_parseError(IXMLDOMParseError** error) override {
    VORM_MSXML_CHECK_OUT(error);
    return Guard(IXMLDOMDocument::iid, [&] {
      vorm::atl::ComObject<ParseErrorObject>* object = nullptr;
      HRESULT hr = vorm::atl::ComObject<ParseErrorObject>::CreateInstance(&object);
      if (FAILED(hr)) return hr;
      object->fault = fault_;
      object->AddRef();
      *error = object;
      return S_OK;
    });
  }
  HRESULT get_url(BSTR* url) override {
    VORM_MSXML_CHECK_OUT(url);
    return Guard(IXMLDOMDocument::iid, [&] { return (*url = MakeBstr(url_), S_OK); });
  }
  HRESULT get_async(VARIANT_BOOL* async) override { return Flag(async, async_); }
  HRESULT put_async(VARIANT_BOOL async) override {
    async_ = async != VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_preserveWhiteSpace(VARIANT_BOOL* preserve) override { return Flag(preserve, preserve_); }
  HRESULT put_preserveWhiteSpace(VARIANT_BOOL preserve) override {
    preserve_ = preserve != VARIANT_FALSE;
    return S_OK;
  }

 private:
  static HRESULT Flag(VARIANT_BOOL* out, bool value) {
    if (!out) return E_POINTER;
    *out = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  static HRESULT Answer(VARIANT_BOOL* out, bool value) {
    if (out) *out = value ? VARIANT_TRUE : VARIANT_FALSE;
    return value ? S_OK : S_FALSE;
  }
  // A new node standing outside the tree, as interface I.
  template <class I>
  HRESULT Created(xmlNodePtr node, I** out) {
    if (!node) throw std::bad_alloc();
    tree_->Detached(node);
    IXMLDOMNodePtr object(Wrap(node), false);
    return object->QueryInterface(I::iid, reinterpret_cast<void**>(out));
  }
  // Makes `tree` the document's; node objects of the former tree keep theirs.
  void Use(std::shared_ptr<Tree> tree) {
    Unbind();
    xmlNodePtr node = tree->docNode();
    NodeCore::Bind(std::move(tree), nullptr, node);
  }

  bool Parse(Feed& feed, const std::string& url, const char* encoding) {
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!context) throw std::bad_alloc();
    context->sax->serror = &NoOutput;
    // No network, no outside DTDs or entities: a page names nothing we fetch.
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    const LargeTreeHeap heap(feed.size());
    TreeBuilder builder(context.get(), !preserve_);
    xmlDocPtr doc = xmlCtxtReadIO(context.get(), &Feed::Read, nullptr, &feed, url.empty() ? nullptr : url.c_str(),
                                  encoding, options);
    if (!doc || !context->wellFormed) {
      if (doc) xmlFreeDoc(doc);
      fault_ = FaultOf(xmlCtxtGetLastError(context.get()), feed, url_);
      Use(std::make_shared<Tree>(nullptr));
      return false;
    }
    fault_ = ParseFault{};
    auto tree = std::make_shared<Tree>(doc, StartsWithDeclaration(feed.start()), builder.defaultNamespace());
    if (heap.bound()) tree->OnLargeTreeHeap();
    Use(std::move(tree));
    return true;
  }

  std::string url_;
  ParseFault fault_;
  bool async_ = true;
  bool preserve_ = false;
};

namespace {

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<DocumentObject>(
        CLSID_DOMDocument, {"MSXML.DOMDocument.1", "MSXML.DOMDocument", "XML DOM Document", "Both"}),
};

}  // namespace

vorm::atl::Module g_module(kObjects);

}  // namespace vorm::msxml

VORM_DEFINE_THIS_MODULE(vorm::msxml::g_module)
VORM_DEFINE_SERVER_EXPORTS(vorm::msxml::g_module)
