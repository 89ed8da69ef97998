// HTML read as a browser reads it, for the tests and the fuzzing harness of
// what makes HTML from a data source safe (the report's HTML values, the
// formatted text of a web page). The page is parsed by an HTML5 parser
// (Google's gumbo), not by the parser that made it safe: a page that one
// parser reads as text may hold markup for the other, and the browser's
// reading is the one that counts.
//
// What the judge finds in a page: an element that is not on its list of
// elements a browser only shows (text, formatting, tables, lists, links,
// the page's own elements; elements the parser does not know, which a
// browser shows as unknown elements, like the word processor's "o:p"), an
// element of the SVG or MathML name spaces, a template, a comment or CDATA
// section, an event handler ("on..."), an address attribute whose scheme
// runs (javascript: and its kin, data:), however blanks, control characters
// and letter case are written, a style that calls a function that fetches
// (url(, image-set(, ...) or holds an escape. Scripts, styles, embedding
// elements and those whose content a browser reads as raw text (xmp,
// noembed, noframes, title, textarea, plaintext, iframe, noscript) are not
// on the list.
//
// The parser reads as a browser without scripting: a noscript element's
// content is markup to it, where a browser that runs scripts reads it as
// text. The noscript element itself is found all the same.
#pragma once

#include <string>
#include <vector>

namespace vorm::testing {

struct BrowserJudgement {
  // One line for each thing found, saying what and where; none for a page
  // with nothing in it that runs, loads or hides markup.
  std::vector<std::string> findings;
  bool safe() const { return findings.empty(); }
  // The findings, one per line.
  std::string text() const;
};

struct BrowserRules {
  // Pictures ("img") may stay, with an address that does not run: the
  // web page keeps a formatted text's pictures, copied beside it.
  bool pictures = false;
};

// Reads `page` (UTF-8) as a browser does and judges what it finds.
BrowserJudgement JudgeAsBrowser(const std::string& page, const BrowserRules& rules = {});

// Hostile HTML values, each made to get a script or a fetch past a
// sanitiser (mutation classics among them: raw-text elements, comments the
// two parsers end at different places, name-space confusion, schemes
// written with entities, nested quotes). Well-formed XML, as the web page's
// formatted text is read, and the same and more as tag soup.
const std::vector<std::string>& HostileXhtmlValues();
// The well-formed ones and those that are not.
const std::vector<std::string>& HostileHtmlValues();

}  // namespace vorm::testing
