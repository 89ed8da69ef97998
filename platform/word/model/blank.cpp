// The package of a new, empty document.
#include "platform/word/model/doc_impl.h"

namespace vorm::word::model {

namespace {

// Writes the parts of an empty WordprocessingML document as literal XML into the package of a
// DocImpl, then has the model loaded from that package. The parts depend on one another by name:
// the content types list them, the package relationships lead to the main document, and its own
// relationships lead to styles and settings. A part renamed or added here therefore has to be
// changed in those places too. The load comes last, once the parts are in place.
constexpr const char* kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
// Bare attributes without a space around them: whoever joins them into a start tag supplies the
// spaces.
constexpr const char* kWNs = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
constexpr const char* kRNs = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

}  // namespace

// Nothing is removed from the package first, so the caller passes a document whose package holds
// no other parts.
void LoadBlank(DocImpl& d) {
  auto& p = d.pkg;
  // Part names carry a leading slash here, while the package's own keys have none. Each part set
  // below, other than the two relationship parts, has an Override; one without would fall back to
  // plain application/xml by its extension.
  p.set("[Content_Types].xml",
        std::string(kDecl) +
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/word/document.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
            "<Override PartName=\"/word/styles.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
            "<Override PartName=\"/word/settings.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
            "<Override PartName=\"/docProps/core.xml\" "
            "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
            "<Override PartName=\"/docProps/app.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
            "</Types>");
  // Targets here are relative to the package root.
  p.set("_rels/.rels",
        std::string(kDecl) +
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"word/document.xml\"/>"
            "<Relationship Id=\"rId2\" "
            "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
            "Target=\"docProps/core.xml\"/>"
            "<Relationship Id=\"rId3\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" "
            "Target=\"docProps/app.xml\"/>"
            "</Relationships>");
  // The single empty paragraph gives the main story the closing paragraph mark that ModelFaults
  // demands. Sizes are twentieths of a point: 11906 by 16838 is A4, and the side margins of 1417
  // (about 25 mm) leave 11906 - 2 * 1417 = 9072 for text, or 453.6 points.
  p.set("word/document.xml",
        std::string(kDecl) + "<w:document " + kWNs + " " + kRNs +
            "><w:body><w:p/><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
            "<w:pgMar w:top=\"1417\" w:right=\"1417\" w:bottom=\"1134\" w:left=\"1417\" w:header=\"708\" "
            "w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>");
  // Targets are relative to the folder of the main document, so styles.xml means word/styles.xml.
  // Ids count within one relationship part only, which is why rId1 may appear here again.
  p.set("word/_rels/document.xml.rels",
        std::string(kDecl) +
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
            "Target=\"styles.xml\"/>"
            "<Relationship Id=\"rId2\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" "
            "Target=\"settings.xml\"/>"
            "</Relationships>");
  // Font sizes are in half-points: the default 20 is 10 points, and the 16 of comment references
  // is 8. One paragraph style and one character style are marked as default, for content that
  // names no style.
  p.set("word/styles.xml",
        std::string(kDecl) + "<w:styles " + kWNs +
            "><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Times New Roman\" "
            "w:hAnsi=\"Times New Roman\"/><w:sz w:val=\"20\"/><w:lang w:val=\"en-US\"/></w:rPr></w:rPrDefault>"
            "<w:pPrDefault/></w:docDefaults>"
            "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
            "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
            "<w:name w:val=\"Default Paragraph Font\"/></w:style>"
            "<w:style w:type=\"paragraph\" w:styleId=\"CommentText\"><w:name w:val=\"annotation text\"/>"
            "<w:basedOn w:val=\"Normal\"/></w:style>"
            "<w:style w:type=\"character\" w:styleId=\"CommentReference\"><w:name w:val=\"annotation reference\"/>"
            "<w:rPr><w:sz w:val=\"16\"/></w:rPr></w:style>"
            "<w:style w:type=\"character\" w:styleId=\"Hyperlink\"><w:name w:val=\"Hyperlink\"/>"
            "<w:rPr><w:color w:val=\"0000FF\"/><w:u w:val=\"single\"/></w:rPr></w:style>"
            "</w:styles>");
  // Tab stops stand 720 twentieths of a point apart, which is 36 points or half an inch.
  p.set("word/settings.xml",
        std::string(kDecl) + "<w:settings " + kWNs + " " + kRNs +
            "><w:defaultTabStop w:val=\"720\"/><w:compat/></w:settings>");
  // The element has no children, so a new document starts without title, author or dates.
  p.set("docProps/core.xml",
        std::string(kDecl) +
            "<cp:coreProperties "
            "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
            "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
            "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"></cp:coreProperties>");
  p.set("docProps/app.xml",
        std::string(kDecl) +
            "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
            "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
            "<Application>Vorm</Application></Properties>");
  // Stands after the content types were set as text and before the load, so that the load does not
  // work with types from before.
  p.reloadContentTypes();
  LoadFromPackage(d);
}

}  // namespace vorm::word::model
