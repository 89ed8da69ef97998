// The numbering definitions, read for the label a list level shows. The
// numbering part itself stays as read; nothing here writes it.
#include <cstdlib>

#include "platform/word/model/doc_impl.h"

namespace vorm::word {

namespace x = vorm::word::xml;
using model::DocImpl;

namespace {

// Finds the number format, label text and start value of one list level. listLevelFormat parses
// the numbering part anew at each call, goes from the list's w:num to the w:abstractNum it names,
// reads the level there and then lays the list's own overrides over it. A document without the
// part, an unknown list or a level outside 1 to 9 throws NotFound.
constexpr const char* kNumberingRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering";

std::string NumberingPart(const DocImpl& d) {
  for (const auto& r : d.pkg.relationships(d.mainPart))
    if (!r.external && r.type == kNumberingRel) return docx::Package::Resolve(d.mainPart, r.target);
  return "";
}

xmlNode* LevelOf(xmlNode* parent, int ilvl) {
  // A null parent gives null, and ReadLevel accepts that, so a list whose abstract definition is
  // absent keeps the defaults of ListLevelFormat.
  for (xmlNode* l = parent ? parent->children : nullptr; l; l = l->next)
    if (x::Is(l, x::kW, "lvl") && std::atoi(x::Attr(l, x::kW, "ilvl").c_str()) == ilvl) return l;
  return nullptr;
}

// Sets only the fields whose elements are present, which lets a second call override part of what
// the first one read.
void ReadLevel(xmlNode* lvl, ListLevelFormat& f) {
  if (!lvl) return;
  if (xmlNode* n = x::Child(lvl, x::kW, "start")) f.start = std::atoi(x::Attr(n, x::kW, "val").c_str());
  if (xmlNode* n = x::Child(lvl, x::kW, "numFmt")) f.numberFormat = x::Attr(n, x::kW, "val");
  if (xmlNode* n = x::Child(lvl, x::kW, "lvlText")) f.levelText = x::Attr(n, x::kW, "val");
}

}  // namespace

ListLevelFormat Document::listLevelFormat(int32_t listId, int32_t level) const {
  const DocImpl& d = *d_;
  auto notFound = [&] {
    return WordError(WordError::Kind::NotFound,
                     "list " + std::to_string(listId) + " has no level " + std::to_string(level));
  };
  const std::string part = NumberingPart(d);
  if (part.empty() || !d.pkg.has(part) || level < 1 || level > 9) throw notFound();
  auto doc = x::Parse(d.pkg.data(part), d.fileName, part);
  xmlNode* root = xmlDocGetRootElement(doc.get());
  // Callers count levels from 1, the markup from 0: level 3 is w:ilvl 2.
  const int ilvl = level - 1;
  xmlNode* num = nullptr;
  for (xmlNode* n = root->children; n && !num; n = n->next)
    if (x::Is(n, x::kW, "num") && std::atoi(x::Attr(n, x::kW, "numId").c_str()) == listId) num = n;
  if (!num) throw notFound();
  const std::string abstractId = x::Attr(x::Child(num, x::kW, "abstractNumId"), x::kW, "val");
  xmlNode* abstract = nullptr;
  for (xmlNode* n = root->children; n && !abstract; n = n->next)
    if (x::Is(n, x::kW, "abstractNum") && x::Attr(n, x::kW, "abstractNumId") == abstractId) abstract = n;
  ListLevelFormat f;
  ReadLevel(LevelOf(abstract, ilvl), f);
  // The list instance may restart or redefine the level.
  for (xmlNode* o = num->children; o; o = o->next) {
    if (!x::Is(o, x::kW, "lvlOverride") || std::atoi(x::Attr(o, x::kW, "ilvl").c_str()) != ilvl) continue;
    ReadLevel(x::Child(o, x::kW, "lvl"), f);
    // Read last, so it wins: with start 1 in the abstract level, 3 in the override's own level and
    // 5 here, the list starts at 5.
    if (xmlNode* s = x::Child(o, x::kW, "startOverride")) f.start = std::atoi(x::Attr(s, x::kW, "val").c_str());
  }
  return f;
}

}  // namespace vorm::word
