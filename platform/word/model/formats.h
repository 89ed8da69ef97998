// Run and paragraph properties as the model keeps them: the properties our
// code reads and writes are typed; every other property is kept as the XML
// it was read from and written back in its place. Formats are interned, so a
// piece carries a small id and equal formats share one entry. Internal.
#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/word/docx/error.h"

namespace vorm::word::model {

// Kept properties: element local name and its XML, in document order.
using KeptProps = std::vector<std::pair<std::string, std::string>>;

struct BorderSpec {
  std::string val;    // line style word ("single", "nil", ...)
  int sz = 0;         // eighths of a point
  std::string color;  // "auto" or RRGGBB
  std::string space;  // kept as read
  bool operator==(const BorderSpec&) const = default;
};

struct RunFormat {
  std::optional<bool> hidden, bold, italic;
  std::optional<std::string> font;      // rFonts ascii/hAnsi
  std::string fontsOther;               // other rFonts attributes, as XML attribute text
  std::optional<int> halfPoints;        // sz
  std::optional<std::string> color;     // "auto" or RRGGBB
  std::optional<std::string> underline; // u val
  std::optional<BorderSpec> border;     // bdr
  std::optional<std::string> shading;   // shd fill
  std::optional<std::string> style;     // rStyle (style id)
  std::optional<std::string> language;  // lang val
  std::string langOther;                // other lang attributes
  KeptProps other;
  // Revision wrapper: "" none, "ins" or "del", with its attributes as XML text.
  std::string revision, revisionAttrs;

  bool operator==(const RunFormat&) const = default;
  size_t hash() const;
};

struct ParaFormat {
  std::optional<std::string> style;  // pStyle (style id)
  std::optional<int> numId, ilvl;    // numPr
  std::optional<bool> bidi;          // right-to-left reading order
  KeptProps other;
  std::string attrs;  // attributes of w:p, as XML attribute text
  bool operator==(const ParaFormat&) const = default;
  size_t hash() const;
};

inline constexpr size_t kMaxFormats = size_t{1} << 24;

// Entries are never changed or removed once interned, so an id means the
// same format for the table's whole life, and a copied range can share an
// entry instead of copying it.
template <class T>
class FormatTable {
 public:
  FormatTable() { intern(T{}); }
  uint32_t intern(const T& f) {
    const size_t h = f.hash();
    auto range = index_.equal_range(h);
    for (auto it = range.first; it != range.second; ++it)
      if (*items_[it->second] == f) return it->second;
    // A piece keeps a format id in 24 bits.
    if (items_.size() >= kMaxFormats)
      throw WordError(WordError::Kind::InvalidOperation, "the document has more different formats than it can hold");
    items_.push_back(std::make_shared<const T>(f));
    const uint32_t id = static_cast<uint32_t>(items_.size() - 1);
    index_.emplace(h, id);
    return id;
  }
  const T& operator[](uint32_t id) const { return *items_[id]; }
  size_t size() const { return items_.size(); }
  const std::shared_ptr<const T>& shared(uint32_t id) const { return items_[id]; }

 private:
  std::vector<std::shared_ptr<const T>> items_;
  std::unordered_multimap<size_t, uint32_t> index_;
};

// Reading from a w:rPr / w:pPr element (null gives the empty format).
RunFormat ReadRunFormat(xmlDoc* doc, xmlNode* rPr);
// Reads w:pPr; its w:rPr (the paragraph mark's run properties) goes to `markRun`.
ParaFormat ReadParaFormat(xmlDoc* doc, xmlNode* pPr, RunFormat* markRun);

// Whether `props` (a w:rPr or w:pPr, or null) holds no element but the
// style element `styleElement` ("rStyle", "pStyle"), or none at all: those
// ReadRunFormat and ReadParaFormat read as the format of that style alone
// (its w:val, "" when it has none), or as the empty format. `style`
// receives the style, or nothing where there is none. A reader of many
// runs keeps the format it made of each style instead of reading it again.
bool StyleAlone(const xmlNode* props, const char* styleElement, std::optional<std::string>* style);

// Writing: "<w:rPr>...</w:rPr>" or "" when there is nothing to write.
std::string WriteRunFormat(const RunFormat& f);
std::string WriteParaFormat(const ParaFormat& f, const RunFormat& markRun);

// Children of a properties element in the order the file format wants them.
std::string OrderedProps(const char* tag, KeptProps items, const char* const* order);

// Attributes of an element as XML text (" a=\"v\" ..."), minus `skip` local names.
std::string AttributesText(xmlDoc* doc, xmlNode* n, const std::vector<std::string>& skip = {});

}  // namespace vorm::word::model
