// A quick reader for parts written in plain XML: the markup the word
// processor and our own saving write (UTF-8, elements, attributes,
// namespaces, text with character and the predefined entity references).
// It builds the same libxml2 nodes libxml2's own parser builds for such a
// part, at a fraction of its cost; anything else (comments, processing
// instructions, CDATA, another encoding, a name that is not ASCII, markup
// that is not well-formed, a damaged compressed part) stops it with
// NotPlain, and the caller reads the part with libxml2 instead. A part past
// the markup limits (markup_guard.h) stops it with PastLimit at the
// element that goes past one.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorm::word::xml {

// The part holds more than plain XML, or is damaged: libxml2 reads it.
struct NotPlain {};

class PlainReader {
 public:
  // Reads more bytes into a buffer, giving how many (0 at the end); may throw.
  using Fill = std::function<size_t(char* buffer, size_t size)>;

  // Over bytes the caller keeps while the reader lives.
  explicit PlainReader(std::string_view whole);
  // Over bytes read as they are needed.
  explicit PlainReader(Fill fill);
  ~PlainReader();
  PlainReader(const PlainReader&) = delete;
  PlainReader& operator=(const PlainReader&) = delete;

  // The document the nodes belong to (the reader's).
  xmlDoc* doc() { return doc_; }
  // Reads the part's prolog, if not yet read.
  void start() {
    if (!started_) prolog();
  }
  // The next element at `depth` (0 is the root): the first child of the
  // element last given when deeper, else its next sibling; null once the
  // element that holds them ends. Only the start tag is read; elements
  // passed are freed.
  xmlNode* next(int depth);
  // The element last given with its whole subtree; null when none is.
  xmlNode* expand();
  // Reads the rest of the part.
  void finish();

 private:
  enum class Kind { Start, End, Text, Eof };
  struct Binding {
    std::string_view prefix;  // into the xmlNs's own copy
    xmlNs* ns;
    size_t shadowed;  // the binding of the same prefix this one hides; npos for none
  };
  struct Attribute {
    std::string_view prefix, local;
    size_t valueFrom, valueSize;  // into values_
  };

  void prolog();
  void declaration(std::string_view pseudoAttributes);
  // Whether a token follows (white space outside the root passed over).
  bool more();
  // The kind of the next token and the level it stands at (an element's
  // start and its text at the number of open elements, an end at one less).
  Kind peek(int* level);
  // Reads the next token, of kind `kind`; text is kept only with `keepText`.
  void consume(Kind kind, bool keepText);
  void startTag();
  // Markup beginning at pos_ that holds the byte at `at` is longer than markup may be.
  void measure(size_t at) const;
  // The start tag at pos_ into attributes_; false when it runs past the bytes read.
  bool readStartTag(std::string_view* prefix, std::string_view* local, bool* empty);
  enum class Read { Done, More };
  // The attribute at `*at` into attributes_, `*at` moved past it.
  Read readAttribute(size_t* at);
  void endTag();
  void text(bool keep);
  // The innermost open element ends: it becomes last_.
  void pop();
  // Unlinks and frees an element passed (the root stays with the document).
  void release(xmlNode* element);
  // The end tag or text beginning at pos_ is whole in the buffer: its end's offset.
  size_t tokenEnd();
  bool refill();
  void attach(xmlNode* node);
  // Adds the attribute after `*last`, which it becomes.
  void addAttribute(xmlNode* element, const Attribute& a, xmlAttr** last);
  // Two attributes of one name in one namespace are an error of the part.
  void refuseTwice(const xmlNode* element);
  xmlNs* lookup(std::string_view prefix, xmlNode* element);
  void declare(xmlNode* element, std::string_view prefix, std::string_view uri);
  // Decodes text or an attribute value (with its white space made spaces) into out.
  void decode(std::string_view raw, bool attribute, std::string& out) const;
  size_t name(size_t at, size_t end, std::string_view* prefix, std::string_view* local) const;
  const xmlChar* intern(std::string_view s);

  std::string_view whole_;
  Fill fill_;
  std::string buffer_;  // when filled
  const char* data_ = nullptr;
  size_t size_ = 0, pos_ = 0;
  bool eof_ = false;
  bool started_ = false, rootSeen_ = false;
  xmlDoc* doc_ = nullptr;
  xmlNs* xmlNs_ = nullptr;
  static constexpr size_t kNameSlots = 64;
  struct Name {
    const xmlChar* name = nullptr;
  };
  Name names_[kNameSlots];
  std::string_view lastPrefix_;  // the prefix looked up last, and its namespace
  xmlNs* lastFound_ = nullptr;
  std::vector<xmlNode*> open_;
  std::vector<Binding> bindings_;     // the namespace declarations in scope, innermost last
  std::unordered_map<std::string_view, size_t> innermost_;  // prefix -> its binding in scope
  std::vector<size_t> bindingMarks_;  // per open element
  std::vector<Attribute> attributes_;
  size_t declarations_ = 0;  // among attributes_
  struct AttributeKey {
    uintptr_t name;  // the name from the dictionary
    std::string_view ns;
    bool operator<(const AttributeKey& o) const { return name != o.name ? name < o.name : ns < o.ns; }
    bool operator==(const AttributeKey& o) const { return name == o.name && ns == o.ns; }
  };
  std::vector<AttributeKey> keys_;
  std::string values_, scratch_;
  xmlNode* current_ = nullptr;   // the element last given
  int currentDepth_ = -1;
  bool expanded_ = false;
  xmlNode* last_ = nullptr;      // the element that ended last
  bool emptyStart_ = false;      // the start tag read last ended its element ("/>")
};

}  // namespace vorm::word::xml
