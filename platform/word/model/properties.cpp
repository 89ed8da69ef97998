// Document properties (core, extended and custom parts), the settings we
// touch (attached template, revision tracking) and the style names. Each of
// these parts is edited in its parsed form and written back only when
// something in it changed.
#include <libxml/parser.h>

#include <algorithm>
#include <cstring>

#include "platform/word/model/doc_impl.h"

namespace vorm::word {

namespace x = vorm::word::xml;
using model::DocImpl;
using model::PropertyPart;

namespace {

// Elements are found by comparing these URIs as text, so a single changed character makes existing
// properties invisible and new ones land in another namespace.
constexpr const char* kCoreNs = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr const char* kDcNs = "http://purl.org/dc/elements/1.1/";
constexpr const char* kDcTermsNs = "http://purl.org/dc/terms/";
constexpr const char* kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kAppNs = "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
constexpr const char* kCustomNs = "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties";
constexpr const char* kVtNs = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";

// Ties a property's public name to the element that stores it. Reading needs the part, the
// namespace and the local name; the prefix matters when the element has to be created.
struct BuiltIn {
  const char* name;
  // True sends the lookup to the core part, false to the extended part. The setter uses it a
  // second time to pick which part to mark as changed.
  bool core;
  const char* ns;
  // Prefix to declare if the root does not know the namespace yet. Null means the element takes
  // the root's own namespace, as the extended properties do.
  const char* prefix;
  const char* local;
};

// The namespace column also steers creation: entries in kDcTermsNs get an xsi:type attribute when
// their element is made. "Last Print Date" is in kCoreNs and so gets none, although it is a date
// too.
const BuiltIn kBuiltIns[] = {
    {"Title", true, kDcNs, "dc", "title"},
    {"Subject", true, kDcNs, "dc", "subject"},
    {"Author", true, kDcNs, "dc", "creator"},
    {"Keywords", true, kCoreNs, "cp", "keywords"},
    {"Comments", true, kDcNs, "dc", "description"},
    {"Last Author", true, kCoreNs, "cp", "lastModifiedBy"},
    {"Revision Number", true, kCoreNs, "cp", "revision"},
    {"Last Print Date", true, kCoreNs, "cp", "lastPrinted"},
    {"Creation Date", true, kDcTermsNs, "dcterms", "created"},
    {"Last Save Time", true, kDcTermsNs, "dcterms", "modified"},
    {"Category", true, kCoreNs, "cp", "category"},
    {"Content Status", true, kCoreNs, "cp", "contentStatus"},
    {"Template", false, kAppNs, nullptr, "Template"},
    {"Total Editing Time", false, kAppNs, nullptr, "TotalTime"},
    {"Number of Pages", false, kAppNs, nullptr, "Pages"},
    {"Number of Words", false, kAppNs, nullptr, "Words"},
    {"Number of Characters", false, kAppNs, nullptr, "Characters"},
    {"Application Name", false, kAppNs, nullptr, "Application"},
    {"Security", false, kAppNs, nullptr, "DocSecurity"},
    {"Number of Lines", false, kAppNs, nullptr, "Lines"},
    {"Number of Paragraphs", false, kAppNs, nullptr, "Paragraphs"},
    {"Company", false, kAppNs, nullptr, "Company"},
    {"Manager", false, kAppNs, nullptr, "Manager"},
    {"Hyperlink Base", false, kAppNs, nullptr, "HyperlinkBase"},
    {"Number of Characters (with spaces)", false, kAppNs, nullptr, "CharactersWithSpaces"},
};

// Compares byte by byte, so a letter that takes several bytes in UTF-8 is not folded as one
// character. The size test comes first because std::equal reads as many bytes of `b` as `a` has.
bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char p, char q) {
           // The casts keep bytes from 128 up from reaching std::tolower as negative values, for
           // which its behaviour is undefined.
           return std::tolower(static_cast<unsigned char>(p)) == std::tolower(static_cast<unsigned char>(q));
         });
}

// The reference points into the static table and stays valid. An unknown name throws, so callers
// need no null test, and the setter fails before it creates a part.
const BuiltIn& FindBuiltIn(const std::string& name) {
  for (const auto& b : kBuiltIns)
    if (EqualNoCase(b.name, name)) return b;
  throw WordError(WordError::Kind::InvalidOperation, "unknown built-in document property \"" + name + "\"");
}

// Finds the part through the package (or main document) relationships and parses it.
xmlDoc* Ensure(DocImpl& d, PropertyPart& pp, const std::string& source, const char* relType, bool create,
               const std::string& defaultPart, const char* contentType, const std::string& emptyXml) {
  // Once parsed, the tree is the working copy: later reads and edits share it, and the package's
  // bytes lag behind until FlushProperties writes them.
  if (pp.doc) return pp.doc.get();
  // A part name that is already set skips the search; SettingsDoc relies on this to pass in the
  // settings part the document knows.
  if (pp.part.empty()) {
    // There is no early exit, so of several matching relationships the last one decides. External
    // ones are passed over, since their target is not a part of this package.
    for (const auto& r : d.pkg.relationships(source)) {
      // Some writers spell the types otherwise ("officedocument/.../metadata/core-properties").
      const bool core = std::strstr(relType, "/metadata/core-properties") &&
                        r.type.find("/metadata/core-properties") != std::string::npos;
      if (!r.external && (EqualNoCase(r.type, relType) || core)) pp.part = docx::Package::Resolve(source, r.target);
    }
  }
  // A relationship may name a part the package does not hold. That counts as no part at all, and
  // the creation steps below take over if the caller allows them.
  if (!pp.part.empty() && d.pkg.has(pp.part)) {
    pp.doc = x::Parse(d.pkg.data(pp.part), d.fileName, pp.part);
    return pp.doc.get();
  }
  // Readers pass false and get null here, so asking for a property never adds a part to the
  // document.
  if (!create) return nullptr;
  pp.part = defaultPart;
  // A new part needs both its content, with its content type, and a relationship from `source`;
  // without the relationship the search above would not find it when the document is opened again.
  d.pkg.set(pp.part, emptyXml, contentType);
  auto rels = d.pkg.relationships(source);
  int n = 1;
  // Ids must be unique within one source's relationships. If rIdV1 and rIdV2 are taken, the loop
  // below stops at n = 3 and the new id is rIdV3.
  auto used = [&](const std::string& id) {
    for (const auto& r : rels)
      if (r.id == id) return true;
    return false;
  };
  while (used("rIdV" + std::to_string(n))) ++n;
  rels.push_back({"rIdV" + std::to_string(n), relType, docx::Package::RelativeTarget(source, pp.part), false});
  d.pkg.setRelationships(source, rels);
  pp.doc = x::Parse(emptyXml, d.fileName, pp.part);
  pp.changed = true;
  return pp.doc.get();
}

// The empty source stands for the package itself, whose relationships lead to the part. The
// starting XML declares the namespaces that new elements need, so NsFor finds them there instead
// of adding declarations.
xmlDoc* CoreDoc(DocImpl& d, bool create) {
  return Ensure(d, d.core, "", docx::reltype::kCoreProperties, create, "docProps/core.xml",
                "application/vnd.openxmlformats-package.core-properties+xml",
                std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<cp:coreProperties xmlns:cp=\"") +
                    kCoreNs + "\" xmlns:dc=\"" + kDcNs + "\" xmlns:dcterms=\"" + kDcTermsNs + "\" xmlns:xsi=\"" + kXsiNs +
                    "\"/>");
}

// Here the extended namespace is the default one on the root, which is why setBuiltInProperty can
// give new elements root->ns and no prefix.
xmlDoc* AppDoc(DocImpl& d, bool create) {
  return Ensure(d, d.app, "", docx::reltype::kExtendedProperties, create, "docProps/app.xml",
                "application/vnd.openxmlformats-officedocument.extended-properties+xml",
                std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Properties xmlns=\"") + kAppNs +
                    "\" xmlns:vt=\"" + kVtNs + "\"/>");
}

xmlDoc* CustomDoc(DocImpl& d, bool create) {
  return Ensure(d, d.custom, "", docx::reltype::kCustomProperties, create, "docProps/custom.xml",
                "application/vnd.openxmlformats-officedocument.custom-properties+xml",
                std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Properties xmlns=\"") +
                    kCustomNs + "\" xmlns:vt=\"" + kVtNs + "\"/>");
}

// Unlike the other three, this part hangs off the main document part, and its name is kept twice:
// in d.settingsPart and in d.settings.part. The name is copied in before Ensure and back out after
// it, so a part found or created there is known to later callers, which also use d.settingsPart as
// the source of the template's relationship.
xmlDoc* SettingsDoc(DocImpl& d, bool create) {
  if (d.settingsPart.empty() && !create) return nullptr;
  if (!d.settingsPart.empty()) d.settings.part = d.settingsPart;
  xmlDoc* doc = Ensure(d, d.settings, d.mainPart, docx::reltype::kSettings, create, "word/settings.xml",
                       "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml",
                       std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:settings xmlns:w=\"") +
                           x::kW + "\" xmlns:r=\"" + x::kR + "\"/>");
  d.settingsPart = d.settings.part;
  return doc;
}

// Looks the namespace up by URI, so a document that binds it to another prefix keeps its own.
// `prefix` counts when a declaration has to be added to the root.
xmlNs* NsFor(xmlDoc* doc, xmlNode* root, const char* href, const char* prefix) {
  if (xmlNs* ns = xmlSearchNsByHref(doc, root, reinterpret_cast<const xmlChar*>(href))) return ns;
  return xmlNewNs(root, reinterpret_cast<const xmlChar*>(href), reinterpret_cast<const xmlChar*>(prefix));
}

}  // namespace

namespace model {

// Serialises the trees marked as changed back into the package. Parts that were merely read keep
// their original bytes, and clearing the mark makes a second call do nothing until the next edit.
void FlushProperties(DocImpl& d) {
  for (PropertyPart* pp : {&d.core, &d.app, &d.custom, &d.settings}) {
    if (!pp->changed || !pp->doc) continue;
    xmlChar* mem = nullptr;
    int size = 0;
    // libxml2 allocates the buffer, so it is released with xmlFree once the bytes have been copied
    // into a string of the reported size.
    xmlDocDumpMemoryEnc(pp->doc.get(), &mem, &size, "UTF-8");
    d.pkg.set(pp->part, std::string(reinterpret_cast<const char*>(mem), static_cast<size_t>(size)));
    xmlFree(mem);
    pp->changed = false;
  }
}

// Fills the style tables from the styles part, which is parsed here into a local tree and not kept
// for editing. Without such a part the tables stay as they are, and styleName and styleIdOf then
// hand back their argument.
void LoadStyles(DocImpl& d) {
  if (d.stylesPart.empty() || !d.pkg.has(d.stylesPart)) return;
  auto doc = x::Parse(d.pkg.data(d.stylesPart), d.fileName, d.stylesPart);
  xmlNode* root = xmlDocGetRootElement(doc.get());
  if (xmlNode* defs = x::Child(root, x::kW, "docDefaults"))
    if (xmlNode* rd = x::Child(defs, x::kW, "rPrDefault"))
      d.docDefaults = ReadRunFormat(doc.get(), x::Child(rd, x::kW, "rPr"));
  for (xmlNode* s = root->children; s; s = s->next) {
    if (!x::Is(s, x::kW, "style")) continue;
    const std::string id = x::Attr(s, x::kW, "styleId");
    DocImpl::StyleRun sr;
    sr.type = x::Attr(s, x::kW, "type");
    // A style without a name element gets no entry in styleNames but still gets one in styles, so
    // styleName answers with its id.
    if (xmlNode* name = x::Child(s, x::kW, "name")) d.styleNames[id] = x::Attr(name, x::kW, "val");
    if (xmlNode* based = x::Child(s, x::kW, "basedOn")) sr.basedOn = x::Attr(based, x::kW, "val");
    sr.run = ReadRunFormat(doc.get(), x::Child(s, x::kW, "rPr"));
    const std::string def = x::Attr(s, x::kW, "default");
    // Character, table and numbering styles can carry the default flag as well, hence the test of
    // the type. If several paragraph styles are flagged, the last one read stays.
    if (sr.type == "paragraph" && (def == "1" || def == "true")) d.defaultParaStyle = id;
    d.styles[id] = std::move(sr);
  }
}

}  // namespace model

std::string Document::styleName(const std::string& styleId) const {
  auto it = d_->styleNames.find(styleId);
  return it == d_->styleNames.end() ? styleId : it->second;
}

// An exact id wins over a name, so a string that is one style's id and another's name gives the
// first. Names match without regard to case: with id "Heading1" named "heading 1", the input
// "HEADING 1" gives "Heading1". Input that matches nothing comes back unchanged, so the result
// need not be an existing style.
std::string Document::styleIdOf(const std::string& nameOrId) const {
  if (d_->styleNames.count(nameOrId)) return nameOrId;
  for (const auto& [id, name] : d_->styleNames)
    if (EqualNoCase(name, nameOrId)) return id;
  return nameOrId;
}

// Gives no value when the part or the element is missing, which differs from an element that is
// present but empty. An unknown name throws. Though const, the call may parse the part and keep
// the tree in the shared DocImpl.
std::optional<std::string> Document::builtInProperty(const std::string& name) const {
  const BuiltIn& b = FindBuiltIn(name);
  DocImpl& d = *d_;
  xmlDoc* doc = b.core ? CoreDoc(d, false) : AppDoc(d, false);
  if (!doc) return std::nullopt;
  xmlNode* n = x::Child(xmlDocGetRootElement(doc), b.ns, b.local);
  if (!n) return std::nullopt;
  return x::Text(n);
}

void Document::setBuiltInProperty(const std::string& name, const std::string& value) {
  const BuiltIn& b = FindBuiltIn(name);
  DocImpl& d = *d_;
  xmlDoc* doc = b.core ? CoreDoc(d, true) : AppDoc(d, true);
  xmlNode* root = xmlDocGetRootElement(doc);
  xmlNode* n = x::Child(root, b.ns, b.local);
  if (!n) {
    xmlNs* ns = b.prefix ? NsFor(doc, root, b.ns, b.prefix) : root->ns;
    n = xmlNewChild(root, ns, reinterpret_cast<const xmlChar*>(b.local), nullptr);
    // The core properties format requires created and modified to state their type as W3CDTF. An
    // existing element keeps the attributes it has. The value itself is written as given, so the
    // caller must supply a date in that form.
    if (std::strcmp(b.ns, kDcTermsNs) == 0) {
      xmlNs* xsi = NsFor(doc, root, kXsiNs, "xsi");
      xmlSetNsProp(n, xsi, reinterpret_cast<const xmlChar*>("type"), reinterpret_cast<const xmlChar*>("dcterms:W3CDTF"));
    }
  }
  // Clears the old text first, as xmlNodeAddContent appends. That function takes raw text, so a
  // value such as "A & B" needs no escaping by the caller.
  xmlNodeSetContent(n, nullptr);
  xmlNodeAddContent(n, reinterpret_cast<const xmlChar*>(value.c_str()));
  (b.core ? d.core : d.app).changed = true;
  d.touch();
}

// Each property element wraps its value in one child whose local name gives the type: i4 reads as
// Number, r8 as Float, filetime as Date, and names not listed, lpwstr among them, as String. The
// value stays text in all cases.
std::vector<CustomProperty> Document::customProperties() const {
  std::vector<CustomProperty> out;
  xmlDoc* doc = CustomDoc(*d_, false);
  if (!doc) return out;
  for (xmlNode* p = xmlDocGetRootElement(doc)->children; p; p = p->next) {
    if (!x::Is(p, kCustomNs, "property")) continue;
    CustomProperty cp;
    cp.name = x::Attr(p, nullptr, "name");
    for (xmlNode* v = p->children; v; v = v->next) {
      // Whitespace between elements shows up as text nodes and has to be skipped to reach the
      // typed child.
      if (v->type != XML_ELEMENT_NODE) continue;
      const std::string t = reinterpret_cast<const char*>(v->name);
      cp.value = x::Text(v);
      if (t == "i1" || t == "i2" || t == "i4" || t == "i8" || t == "int" || t == "ui1" || t == "ui2" || t == "ui4" ||
          t == "ui8" || t == "uint")
        cp.type = PropertyType::Number;
      else if (t == "r4" || t == "r8" || t == "decimal") cp.type = PropertyType::Float;
      else if (t == "bool") cp.type = PropertyType::Boolean;
      else if (t == "filetime" || t == "date") cp.type = PropertyType::Date;
      else cp.type = PropertyType::String;
      // The first element child is the value; anything after it is ignored.
      break;
    }
    out.push_back(std::move(cp));
  }
  return out;
}

std::optional<CustomProperty> Document::customProperty(const std::string& name) const {
  for (auto& p : customProperties())
    if (EqualNoCase(p.name, name)) return p;
  return std::nullopt;
}

// Updates the property of that name, compared without regard to case, or adds one. The name is
// checked before CustomDoc is called, so a rejected call does not leave a new part behind.
void Document::setCustomProperty(const CustomProperty& property) {
  if (property.name.empty()) throw WordError(WordError::Kind::InvalidOperation, "a document property needs a name");
  DocImpl& d = *d_;
  xmlDoc* doc = CustomDoc(d, true);
  xmlNode* root = xmlDocGetRootElement(doc);
  xmlNode* target = nullptr;
  // Starting at 1 makes the first property's pid 2, the lowest a custom property may have. With
  // pids 2 and 5 present the next is 6; gaps are not filled, so a new pid never repeats one found
  // in the scan.
  int maxPid = 1;
  for (xmlNode* p = root->children; p; p = p->next) {
    if (!x::Is(p, kCustomNs, "property")) continue;
    maxPid = std::max(maxPid, std::atoi(x::Attr(p, nullptr, "pid").c_str()));
    if (EqualNoCase(x::Attr(p, nullptr, "name"), property.name)) target = p;
  }
  if (!target) {
    target = xmlNewChild(root, root->ns, reinterpret_cast<const xmlChar*>("property"), nullptr);
    xmlSetProp(target, reinterpret_cast<const xmlChar*>("fmtid"),
               reinterpret_cast<const xmlChar*>("{D5CDD505-2E9C-101B-9397-08002B2CF9AE}"));
    xmlSetProp(target, reinterpret_cast<const xmlChar*>("pid"),
               reinterpret_cast<const xmlChar*>(std::to_string(maxPid + 1).c_str()));
  }
  // Also done for an existing property, so setting "Client" over "client" takes the new spelling.
  xmlSetProp(target, reinterpret_cast<const xmlChar*>("name"), reinterpret_cast<const xmlChar*>(property.name.c_str()));
  // The old value goes as a whole, because the new type may need an element of another name.
  // Unlinking moves target->children on to the next child, which ends the loop.
  while (target->children) {
    xmlNode* c = target->children;
    xmlUnlinkNode(c);
    xmlFreeNode(c);
  }
  const char* t = "lpwstr";
  switch (property.type) {
    case PropertyType::Number: t = "i4"; break;
    case PropertyType::Float: t = "r8"; break;
    case PropertyType::Boolean: t = "bool"; break;
    case PropertyType::Date: t = "filetime"; break;
    case PropertyType::String: t = "lpwstr"; break;
  }
  xmlNs* vt = NsFor(doc, root, kVtNs, "vt");
  xmlNode* v = xmlNewChild(target, vt, reinterpret_cast<const xmlChar*>(t), nullptr);
  xmlNodeAddContent(v, reinterpret_cast<const xmlChar*>(property.value.c_str()));
  d.custom.changed = true;
  d.touch();
}

// Needs an existing property: a missing part and a missing name both raise NotFound, and neither
// creates anything. The pids of the remaining properties are left alone.
void Document::deleteCustomProperty(const std::string& name) {
  DocImpl& d = *d_;
  xmlDoc* doc = CustomDoc(d, false);
  if (!doc) throw WordError(WordError::Kind::NotFound, "no document property \"" + name + "\"");
  for (xmlNode* p = xmlDocGetRootElement(doc)->children; p; p = p->next) {
    if (x::Is(p, kCustomNs, "property") && EqualNoCase(x::Attr(p, nullptr, "name"), name)) {
      xmlUnlinkNode(p);
      xmlFreeNode(p);
      d.custom.changed = true;
      d.touch();
      // Leaves at once, since `p` has been freed and the loop's step would read its next pointer.
      return;
    }
  }
  throw WordError(WordError::Kind::NotFound, "no document property \"" + name + "\"");
}

namespace {

// Children of w:settings that must come before the ones we write.
const char* const kSettingsBefore[] = {"writeProtection", "view", "zoom", "removePersonalInformation",
                                       "removeDateAndTime", "doNotDisplayPageBoundaries", "displayBackgroundShape",
                                       "printPostScriptOverText", "printFractionalCharacterWidth", "printFormsData",
                                       "embedTrueTypeFonts", "embedSystemFonts", "saveSubsetFonts", "saveFormsData",
                                       "mirrorMargins", "alignBordersAndEdges", "bordersDoNotSurroundHeader",
                                       "bordersDoNotSurroundFooter", "gutterAtTop", "hideSpellingErrors",
                                       "hideGrammaticalErrors", "activeWritingStyle", "proofState", "formsDesign",
                                       "attachedTemplate", "linkStyles", "stylePaneFormatFilter",
                                       "stylePaneSortMethod", "documentType", "mailMerge", "revisionView",
                                       "trackRevisions", nullptr};

// The index in the list is the element's place in the schema's order: attachedTemplate is 24 and
// trackRevisions 31. Names not listed get 1000, above any index, and so count as coming later.
int SettingsRank(const char* local) {
  for (int i = 0; kSettingsBefore[i]; ++i)
    if (std::strcmp(kSettingsBefore[i], local) == 0) return i;
  return 1000;
}

// Finds a child of the settings root or, with `create`, puts a new one where the schema's sequence
// wants it.
xmlNode* SettingsChild(xmlDoc* doc, const char* local, bool create) {
  xmlNode* root = xmlDocGetRootElement(doc);
  if (xmlNode* n = x::Child(root, x::kW, local)) return n;
  if (!create) return nullptr;
  xmlNs* w = NsFor(doc, root, x::kW, "w");
  xmlNode* n = xmlNewNode(w, reinterpret_cast<const xmlChar*>(local));
  const int rank = SettingsRank(local);
  // Inserts before the first element of higher rank. With zoom (2) and defaultTabStop (1000)
  // present, trackRevisions (31) passes zoom and goes in before defaultTabStop. If nothing ranks
  // higher, it is appended.
  for (xmlNode* c = root->children; c; c = c->next) {
    if (c->type == XML_ELEMENT_NODE && SettingsRank(reinterpret_cast<const char*>(c->name)) > rank) {
      xmlAddPrevSibling(c, n);
      return n;
    }
  }
  xmlAddChild(root, n);
  return n;
}

}  // namespace

// The element's presence means on; a w:val of 0, false or off turns it off. `has` tells a missing
// attribute from an empty one, though both read as on.
bool Document::trackRevisions() const {
  xmlDoc* doc = SettingsDoc(*d_, false);
  if (!doc) return false;
  xmlNode* n = SettingsChild(doc, "trackRevisions", false);
  if (!n) return false;
  bool has = false;
  const std::string v = x::Attr(n, x::kW, "val", &has);
  return !has || !(v == "0" || v == "false" || v == "off");
}

void Document::setTrackRevisions(bool on) {
  // With nothing to change, the document is not touched and no settings part is created. It also
  // means that switching off gets past here only when the element exists.
  if (trackRevisions() == on) return;
  DocImpl& d = *d_;
  xmlDoc* doc = SettingsDoc(d, true);
  if (on) {
    xmlNode* n = SettingsChild(doc, "trackRevisions", true);
    // An element saying w:val="0" may already be there. Dropping the attribute makes it read as
    // on.
    xmlUnsetNsProp(n, xmlSearchNsByHref(doc, n, reinterpret_cast<const xmlChar*>(x::kW)),
                   reinterpret_cast<const xmlChar*>("val"));
  } else if (xmlNode* n = SettingsChild(doc, "trackRevisions", false)) {
    xmlUnlinkNode(n);
    xmlFreeNode(n);
  }
  d.settings.changed = true;
  d.touch();
}

// The settings element holds just a relationship id; the path is the target of that relationship
// of the settings part. An element whose id matches no relationship gives an empty string, as does
// having no template.
std::string Document::attachedTemplate() const {
  DocImpl& d = *d_;
  xmlDoc* doc = SettingsDoc(d, false);
  if (!doc) return {};
  xmlNode* n = SettingsChild(doc, "attachedTemplate", false);
  if (!n) return {};
  const std::string id = x::Attr(n, x::kR, "id");
  for (const auto& r : d.pkg.relationships(d.settingsPart))
    if (r.id == id) return r.target;
  return {};
}

// An empty path detaches the template. The element and its relationship must change together, or
// the id in one would point to nothing in the other.
void Document::setAttachedTemplate(const std::string& path) {
  DocImpl& d = *d_;
  xmlDoc* doc = SettingsDoc(d, true);
  // This is a working copy of the list; the edits below take effect when setRelationships stores
  // it at the end.
  auto rels = d.pkg.relationships(d.settingsPart);
  xmlNode* n = SettingsChild(doc, "attachedTemplate", false);
  std::string id = n ? x::Attr(n, x::kR, "id") : "";
  // Drops the old target. The id survives in `id` and is used again below, so replacing a template
  // leaves the element's r:id as it was.
  rels.erase(std::remove_if(rels.begin(), rels.end(), [&](const docx::Relationship& r) { return !id.empty() && r.id == id; }),
             rels.end());
  if (path.empty()) {
    if (n) {
      xmlUnlinkNode(n);
      xmlFreeNode(n);
    }
  } else {
    if (id.empty()) {
      int k = 1;
      auto used = [&](const std::string& s) {
        return std::any_of(rels.begin(), rels.end(), [&](const docx::Relationship& r) { return r.id == s; });
      };
      while (used("rIdV" + std::to_string(k))) ++k;
      id = "rIdV" + std::to_string(k);
    }
    // The last field marks the target as external, because the template is a file outside the
    // package.
    rels.push_back({id, docx::reltype::kAttachedTemplate, path, true});
    n = SettingsChild(doc, "attachedTemplate", true);
    xmlNs* r = NsFor(doc, xmlDocGetRootElement(doc), x::kR, "r");
    xmlSetNsProp(n, r, reinterpret_cast<const xmlChar*>("id"), reinterpret_cast<const xmlChar*>(id.c_str()));
  }
  d.pkg.setRelationships(d.settingsPart, rels);
  d.settings.changed = true;
  d.touch();
}

}  // namespace vorm::word
