// Small helpers over libxml2 shared by the package and the model: safe
// parsing with a clear error, element lookup by namespace, serialising kept
// subtrees, and escaping for the hand-written output.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/docx/deflate.h"
#include "platform/word/docx/markup_guard.h"

struct _xmlTextReader;

namespace vorm::word::xml {

class PlainReader;

inline constexpr const char* kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr const char* kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* kWp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
inline constexpr const char* kA = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char* kPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
inline constexpr const char* kMc = "http://schemas.openxmlformats.org/markup-compatibility/2006";

struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// Parses `data`; a malformed part is a WordError naming the file and the part
// and the first error libxml2 met in it (the parse stops there). A part with
// a document type declaration is refused (no entity is defined or
// expanded), and so is one past the markup limits (markup_guard.h); network
// access stays off; libxml2's size limits are lifted only for a part that
// needs it.
DocPtr Parse(const std::string& data, const std::string& fileName, const std::string& partName);

// Checks that a part parses as Parse reads it (namespaces included),
// building nothing: throws the WordError Parse would throw. The part kept
// compressed is expanded as it is read, never whole.
void CheckParses(const std::string& data, const std::string& fileName, const std::string& partName);
void CheckParses(const docx::DeflatedPart& packed, const std::string& fileName, const std::string& partName);

// A part read element by element, for parts that may be too large to hold
// as a whole tree besides what is built from them: a stream in which an
// element's subtree is built only when asked for and freed once the stream
// has moved past it. It gives the errors Parse gives: a part whose prolog
// is not plainly free of a document type declaration is checked as Parse
// checks it before anything is read; any other part is read at once, and
// when the reading meets an error the part is checked then, so that the
// error is Parse's (what was read before it has been given by then). A
// part past the markup limits is refused at the element that goes past
// one. A part in plain XML is read by the quick reader (plain_xml.h); where it
// meets anything else, libxml2 reads the part from its start to the same
// place and on from there.
class ElementStream {
 public:
  // The stream keeps `data` while it reads it.
  ElementStream(std::string data, const std::string& fileName, const std::string& partName);
  // The same over a part kept compressed, which is expanded as it is read
  // (and again for each pass), never whole.
  ElementStream(docx::DeflatedPart packed, const std::string& fileName, const std::string& partName);
  ~ElementStream();
  ElementStream(const ElementStream&) = delete;
  ElementStream& operator=(const ElementStream&) = delete;

  // The document the elements belong to, for serialising them. Once
  // libxml2 took over from the quick reader, an element may belong to
  // another document than the one given before; neither Dump nor reading
  // attributes depends on which.
  xmlDoc* doc();
  // The next element at `depth` (0 is the root): the first child of the
  // element last given when deeper, else its next sibling; null once the
  // element that holds them ends. Only the start tag is read.
  xmlNode* next(int depth);
  // The element last given with its whole subtree.
  xmlNode* expand();
  // Reads the part again from its start (it is not checked again); the
  // elements given before belong to the old reading and are gone.
  void restart();
  // Reads the rest of the part, for the errors it may hold past what was
  // asked for (the root's end, what follows it); a compressed part is read
  // to its end, where its size and CRC-32 are checked.
  void finish();
  // The part's bytes, for a reader that needs it whole after all. A
  // compressed part that does not expand as it should is a damaged zip
  // entry (a BadFile WordError), here as in every error of the stream.
  std::string bytes() const;

  // libxml2's input: a part's bytes, or its compressed bytes expanded as
  // they are read (a damaged part ends it with an error), through the guard
  // of the markup limits.
  struct Input {
    explicit Input(std::string_view bytes);
    explicit Input(const docx::DeflatedPart& part);
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    static int Read(void* self, char* buffer, int size);
    std::string_view whole;
    size_t at = 0;
    std::unique_ptr<docx::InflateStream> in;  // instead of `whole`
    MarkupGuard guard;
    std::string error;
  };

 private:
  [[noreturn]] void fail() const;
  void startPlain();
  // libxml2 reads on where the quick reader stopped.
  void leavePlain();
  xmlNode* readerNext(int depth);
  xmlNode* readerExpand();
  void readerFinish();
  void open();
  void close();
  // Parse's check of the whole part: throws its error, if it finds one.
  void check() const;
  // After each step of the reader: a part in which it met an error is checked.
  void checkWhenDamaged();
  // The part's first bytes, for a look at its prolog.
  std::string head() const;
  static void NoteError(void* self, xmlError* error);
  std::string data_;
  std::unique_ptr<docx::DeflatedPart> packed_;  // instead of data_
  std::unique_ptr<Input> input_;
  std::string fileName_, partName_;
  ::_xmlTextReader* reader_ = nullptr;
  xmlDoc* doc_ = nullptr;  // once asked for, ours to free
  int depth_ = -1;         // of the element last given
  bool current_ = false;   // the reader stands on the element last given
  bool pending_ = false;   // the reader stands on a node no call has taken yet
  bool damaged_ = false;   // the reader met an error
  bool checked_ = false;   // the part passed Parse's check
  std::unique_ptr<PlainReader> plain_;         // the quick reader; its document lives as long as the stream
  std::unique_ptr<docx::InflateStream> plainInput_;
  bool plainLeft_ = false;  // libxml2 reads the part
  std::vector<int> asked_;  // the depths asked of the quick reader, in order
};

// True when `n` is an element named `local` in namespace `ns`.
bool Is(const xmlNode* n, const char* ns, const char* local);
// The namespace URI of an element, "" when it has none.
const char* NsOf(const xmlNode* n);
// First child element named ns:local, or null.
xmlNode* Child(const xmlNode* parent, const char* ns, const char* local);
// Attribute value by namespace and local name ("" when absent); `has` tells.
std::string Attr(const xmlNode* n, const char* ns, const char* local, bool* has = nullptr);
// The text content of a node.
std::string Text(const xmlNode* n);
// The node and its subtree as XML text, standing on its own: its start tag
// declares every namespace the subtree's names take from above it (a
// producer may declare one on w:body, w:p, w:r or w:tbl, whose tags the
// writer writes anew), but for those the root of every part we write binds
// (RootNamespaces).
std::string Dump(xmlDoc* doc, xmlNode* n);

// A prefix bound to a namespace.
struct Binding {
  const char* prefix;
  const char* href;
};
// The namespaces the root of every story part we write declares, for our
// own markup and markup kept from other documents: the prefixes of the
// word processor's own documents.
const std::vector<Binding>& RootNamespaces();
// Whether `ns` is one of those bindings (the prefix and the URI alike).
bool RootBinds(const xmlNs* ns);
// What of an element is written apart from the tree it was read in.
enum class Written { Attributes, StartTag, Subtree };
// The declarations (" xmlns:p=\"uri\"") that what is written of `n` needs:
// of the namespaces its names take from above it (and, for its attributes
// alone, from its own declarations), but for those RootBinds.
std::string InheritedDeclarations(const xmlNode* n, Written what);

// Escaping for hand-written XML.
void AppendEscapedText(std::string& out, std::string_view s);
void AppendEscapedAttr(std::string& out, std::string_view s);
std::string EscapeAttr(std::string_view s);

// The start tag of `root` as written by the source: name, namespace
// declarations (its own, and those InheritedDeclarations gives) and
// attributes, without the closing ">".
std::string StartTagOf(xmlDoc* doc, xmlNode* root);

}  // namespace vorm::word::xml
