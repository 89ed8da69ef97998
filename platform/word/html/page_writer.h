// Renders a document as a web page in the word processor's HTML dialect,
// the shape our web-page generator reads back (after turning it into XML).
// Internal to the html library; SaveAsWebPage (web_page.h) writes the result.
//
// The page
//   <html> declares the v:, o: and w: prefixes and no default namespace, so
//   that the generator's plain paths ("body/div", "head/link") match once the
//   page is read as XML. The head holds the charset (always UTF-8, so the
//   XML declaration the generator adds gets it), the title and, first of its
//   links, <link rel=File-List href="NAME_files/filelist.xml">: the generator
//   finds the picture folder from that href (blanks written as %20).
//   The body has style 'tab-interval:.5in' and holds, with no text between
//   its elements, <div class=Section1> with the text and, when there are
//   comments, the comment list after it (the foot- and endnotes' lists,
//   when there are any, come between). Inside the body no whitespace
//   stands between elements: the generator counts child nodes.
// Paragraphs
//   <p class=MsoNormal> (or the style id as class), <h1>..<h6> for the
//   heading styles; a paragraph that reads right to left says dir=rtl. An
//   empty paragraph holds
//   <![if !supportEmptyParas]>&nbsp;<![endif]>. Runs whose format differs
//   from the document's default are spans with inline CSS; hidden text is
//   'display:none;mso-hide:all'. Line and column breaks are <br>, page
//   breaks <br clear=all style='page-break-before:always'>.
// Lists
//   Numbered list paragraphs are <li> items in <ol start=N type=T>, bulleted
//   ones in <ul type=disc>; a deeper level is an <ol>/<ul> nested directly in
//   the list of the level above, and a list broken by other content starts
//   again with start set to the number it continues with. An item whose
//   level's number text is not the browser's own label ("%1.%2.", "(%1)")
//   has a second class, MsoListLabelN, whose rule (in a style after the
//   comment list) gives its label from the browser's list counters, so
//   that a browser shows "1.1." where the document does; labels a counter
//   cannot give keep the browser's own.
// Comments
//   A comment's reference is
//     <span class=MsoCommentReference><span style='font-size:8.0pt'>
//       <a style='mso-comment-reference:INITIALS_N;mso-comment-date:...'>&nbsp;</a>
//       <a class=msocomanchor id="_anchor_N" href="#_msocom_N" name="_msoanchor_N">[MARK]</a>
//       <span style='mso-special-character:comment'>&nbsp;</span>
//     </span></span>
//   so the anchor has exactly one element on each side. Marks that stand
//   next to each other share one reference span, three nodes each.
//   The list: <div style='mso-element:comment-list'>, an hr, then per comment
//   <div style='mso-element:comment'><div id="_com_N" class=msocomtxt>...
//   <p class=MsoCommentText><span class=MsoCommentReference>...[MARK]</span>TEXT</p>
//   (the <div id> tags inside <![if !supportAnnotations]> blocks). Each
//   comment is one paragraph, its own paragraph breaks written as <br>, so the
//   n-th anchor and the n-th comment paragraph belong together.
// Fields
//   The code stands in <!--[if supportFields]>...<![endif]--> comments
//   around the result (begin comment with the code and the separator, the
//   result, end comment); quotes in the code are &quot;, so a date picture
//   reads between "&quot;" marks. HYPERLINK fields are <a href> around their
//   result, INCLUDEPICTURE fields just their picture.
// Bookmarks
//   <a name="NAME"></a> where the bookmark starts; its content is wrapped in
//   <span style='mso-bookmark:NAME'>, one span per paragraph it touches.
// Pictures
//   <span style='mso-no-proof:yes'><!--[if gte vml 1]>(shape type, first time)
//   <v:shape id="_x0000_iN" type="#_x0000_t75" style='width:Wpt;height:Hpt'>
//   <v:imagedata src="NAME_files/imageNNN.ext" .../>(w:border* when framed)
//   </v:shape><![endif]--><![if !vml]><img width=.. height=.. src=".." v:shapes="_x0000_iN"><![endif]></span>
//   with no node between the shape and the img once the markers are gone.
//   A picture that floats over the text (an anchored drawing or a VML
//   shape) is written the same way where it is anchored, in its shown
//   size (its own when the markup gives none): a page has no place for it
//   beside the text, and left out it was lost from the page.
// Text boxes, notes and tracked changes
//   A text box's text stands where the box is anchored, in
//   <span class=MsoTextBox style='border:...'>, its paragraphs apart by <br>.
//   A foot- or endnote's reference is <a style='mso-footnote-id:ftnN'
//   href="#_ftnN" name="_ftnrefN"><span class=MsoFootnoteReference>[N]</span></a>
//   ("edn" for endnotes, each kind numbered from 1); the notes follow the
//   text in <div style='mso-element:footnote-list'> (endnote-list), each
//   <div style='mso-element:footnote' id=ftnN><p class=MsoFootnoteText>
//   with a link back and its text. Text of a tracked deletion is left out.
// Tables
//   <table class=MsoNormalTable border=0|1 cellspacing=0 cellpadding=0 style='border-collapse:collapse'>
//   with <tr> and <td valign=top style='border:...;padding:...'> (no tbody);
//   a right-to-left table says dir=rtl, and each of its cells dir=ltr (its
//   text reads left to right, as the document's paragraphs). Cell borders come from the table's
//   borders, collapsed as the word processor does: a cell below another has
//   border-top:none, a cell after another (to its right, or to its left in
//   a right-to-left table) none on the side it shares with it; a cell
//   without any border says border:none. A shaded cell's style says
//   background:#RRGGBB (the colour its shading shows) before its padding,
//   and a shaded table's style says it after its borders. A cell of a
//   fixed width has width=PIXELS and its style opens with width:POINTSpt.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vorm::word {
class Document;
}

namespace vorm::word::html {

struct PageFile {
  std::string name;   // inside the page's folder
  std::string bytes;
};

// Takes the page's text a stretch at a time, in order, as it is written.
using PageSink = std::function<void(const std::string& stretch)>;

// Writes the page's text to `sink` in stretches of about a megabyte, each
// written in the same memory once the sink has taken the one before, so a
// long page takes no new memory past a stretch; returns the folder's
// content (filelist.xml included). `pageName` is the page's file name
// ("report.htm"); `folderName` that of the folder beside it
// ("report_files").
std::vector<PageFile> RenderWebPage(const Document& doc, const std::string& pageName, const std::string& folderName,
                                    const PageSink& sink);

}  // namespace vorm::word::html
