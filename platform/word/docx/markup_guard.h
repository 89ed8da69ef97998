// The limits a part's markup is held to, and the guard that holds
// libxml2's reading to them. A part nested deeper than the model's walks
// may recurse, or with more attributes on one element or more namespace
// declarations in scope than any document has, is refused as it reaches
// the element that goes past a limit: the quick reader (plain_xml.h)
// refuses it there itself, and the guard stops the bytes libxml2 reads
// before that element, since libxml2 checks an element's attributes
// against each other and looks a prefix up through every declaration in
// scope (a part of that shape would keep it busy for minutes).
#pragma once

#include <libxml/encoding.h>
#include <libxml/tree.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorm::word::xml {

// The deepest nesting of elements a part may have: a deeper one is refused
// as malformed, since every walk over a part's tree recurses into it.
inline constexpr int kMaxNesting = 256;
// The most attributes one element may have, namespace declarations among
// them (the word processor writes about 40 on a part's root, and fewer on
// any other element).
inline constexpr int kMostAttributes = 1024;
// The most namespace declarations in scope at one element (the word
// processor's documents have about 40).
inline constexpr int kMostNamespaces = 1024;
// The longest tag, comment, processing instruction or CDATA section, in
// bytes of UTF-8 (libxml2's text reader looks back over all of one longer
// than 10 MB for every few bytes it is given more).
inline constexpr size_t kMostMarkupBytes = size_t{8} << 20;

enum class Limit { Nesting, Attributes, Namespaces, Markup };

// What a part past `limit` does, as a refusal says it after "part NAME".
std::string LimitText(Limit limit);

// Thrown by the quick reader at the element that goes past a limit.
struct PastLimit {
  Limit limit;
};

// The markup of a part given a piece at a time, with the nesting, the
// attributes of the start tag and the declarations in scope counted as
// they come. It follows well-formed markup (elements, attributes, comments,
// CDATA sections, processing instructions, a document type declaration as
// far as its first ">"), each piece of markup measured too; past an error
// libxml2 reads no further.
class MarkupCount {
 public:
  // Counts the `n` bytes of UTF-8 at `s`: gives how many come before the
  // first that goes past a limit (then limit() tells which), else n.
  size_t feed(const char* s, size_t n);
  Limit limit() const { return limit_; }

 private:
  enum class At { Text, Open, Bang, Comment, CData, Instruction, Declaration, EndTag, Name, InTag, AttributeName, BeforeValue, Value, Slash };
  // What a step over the bytes gives: nothing while the feed goes on, or
  // the count the feed gives (it ends there).
  using Step = std::optional<size_t>;
  // One step of the state `at_` from the byte at `i` of the `n` at `s`,
  // one function a state: each leaves `i` at the last byte it read.
  Step step(const char* s, size_t n, size_t& i);
  Step text(const char* s, size_t n, size_t& i);
  Step open(char c, size_t i);
  void bang(char c);
  void comment(char c);
  void cdata(char c);
  void instruction(char c);
  void enclosed(char c, bool ends);
  Step declaration(const char* s, size_t n, size_t& i);
  Step endTag(const char* s, size_t n, size_t& i);
  Step name(const char* s, size_t n, size_t& i);
  Step inTag(const char* s, size_t n, size_t& i);
  Step attributeName(const char* s, size_t n, size_t& i);
  Step nameEnd(char c, size_t i);
  Step beforeValue(const char* s, size_t n, size_t& i);
  Step value(const char* s, size_t n, size_t& i);
  void slash(char c);
  // Where the limits are counted, the one place: one more nesting level
  // (opened), attribute or namespace declaration (declared on the element
  // opening) at byte `at` of the bytes fed now; for Limit::Markup, the
  // markup begun last measured up to `at` (the bytes before it). The count
  // the feed gives where that goes past the limit, which limit() tells
  // then.
  Step count(Limit limit, size_t at);
  void close();
  // The `n` bytes given are counted: n, or where the markup they end in goes past its limit.
  size_t fed(size_t n);

  At at_ = At::Text;
  char quote_ = 0;
  std::string bang_;       // what followed "<!" so far, up to "--" or "[CDATA["
  char before_[2] = {};    // the two characters before, for "-->", "]]>" and "?>"
  int xmlns_ = 0;          // the characters of "xmlns" the attribute's name began with; -1 once it differs
  int attributes_ = 0;     // of the start tag read
  int inScope_ = 0;        // declarations in scope
  size_t fed_ = 0;         // bytes counted before
  size_t markupFrom_ = 0;  // the offset of the "<" the markup read last began with
  std::vector<int> open_;  // the declarations of each open element
  Limit limit_ = Limit::Nesting;
};

// A part's bytes on their way to libxml2, counted by a MarkupCount in the
// characters libxml2 reads them as (a part in UTF-16, or in another
// encoding its XML declaration names, is decoded for the count as libxml2
// decodes it). The bytes stop before the element or attribute that goes
// past a limit: libxml2 meets the part's end there.
class MarkupGuard {
 public:
  // Gives up to `size` bytes of the part, 0 at its end; may throw.
  using Pull = std::function<size_t(char* buffer, size_t size)>;
  explicit MarkupGuard(Pull pull);
  ~MarkupGuard();
  MarkupGuard(const MarkupGuard&) = delete;
  MarkupGuard& operator=(const MarkupGuard&) = delete;

  // The next bytes for libxml2; 0 at the part's end or at a limit.
  size_t read(char* buffer, size_t size);
  // The limit the part went past, once libxml2 was given every byte before
  // it and met the end there; empty before.
  std::optional<Limit> refused() const;

 private:
  // Reads the part's first bytes and finds the encoding libxml2 reads it in.
  void sniff();
  // How many of `n` bytes given now may go on.
  size_t count(const char* bytes, size_t n);
  bool countDecoded(const char* bytes, size_t n);

  Pull pull_;
  std::string head_;  // the first bytes, read to find the encoding
  size_t headGiven_ = 0;
  bool sniffed_ = false;
  size_t given_ = 0;                     // bytes given on so far
  size_t decodeFrom_ = 0;                // the offset from which the bytes are decoded to be counted
  xmlCharEncodingHandler* decoder_ = nullptr;  // none: the bytes are UTF-8 (or ASCII) as they stand
  xmlBuffer* raw_ = nullptr;
  xmlBuffer* decoded_ = nullptr;
  MarkupCount count_;
  bool counting_ = true;  // false past bytes the decoder cannot convert, where libxml2 stops
  bool stopped_ = false;  // at a limit
  bool met_ = false;      // libxml2 met the end there
};

}  // namespace vorm::word::xml
