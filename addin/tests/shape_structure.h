// What a reader sees of a generated document or web page, written as one
// text that keeps its structure, so that shape tests compare paragraphs,
// table rows and cells and list numbers and not only words. The document
// is read through our document model (hidden text left out), the page
// through the build's MSXML (what its styles hide left out); both give the
// same form, so that every road can be held to one expected text.
//
// The form, one block a line, each line ended by "\n":
//   a paragraph    its words separated by one blank; a paragraph without
//                  words is left out, and a list counts only the items
//                  with words (an empty line's number is another test's)
//   a list label   opens a list paragraph: its number and ".", or "*" for
//                  a bullet, after one ">" for each level below the first
//                  ("1. Intro", ">2. Bell"); a paragraph in a list style
//                  (a style whose id begins with "List") opens with
//                  "{<style>} " instead
//   a table        "[" its shown rows joined by " / ", "]"; a row is its
//                  cells joined by " | "; a cell is its blocks joined by
//                  " ¶ " (a table in a cell written in the same form)
// A paragraph whose mark is hidden runs on into the next one, as a word
// processor shows it; a table row whose marks are all hidden, and on the
// page a hidden row, cell or paragraph, are left out.
//
// Used by the add-in's shape tests; other test programs add
// shape_structure.cpp to their sources and link MSXML and the word model.
#pragma once

#include <string>

#include "platform/msxml/msxml.h"

namespace vorm::word {
class Document;
}

namespace vorm::testing {

// Gives the document at `path` the numbering the structures' lists take:
// list 1 numbers its first two levels "1.", list 2 bullets them. (A
// document without numbering shows its list paragraphs unnumbered.)
void AddListNumbering(const std::string& path);

// The structure of a document's main story.
std::string DocumentStructure(const vorm::word::Document& document);
// The same of the document at `path`; "<no PATH>" when there is none.
std::string DocumentStructure(const std::string& path);

// The structure of a page's body (the "body" element, or any element
// whose content is to be read).
std::string PageStructure(const MSXML::IXMLDOMNodePtr& body);
// The same of the page at `path`: "<no PATH>" when there is none, "<PATH
// does not load>" when MSXML refuses it.
std::string PageStructure(const std::string& path);

// The form above from a structure written by hand: "\n" ends a paragraph,
// "[" ... "]" is a table with "|" between cells and "/" between rows (the
// text after "]" begins the next paragraph; in a cell "\n" separates its
// paragraphs), blanks are free. A paragraph that opens (blanks aside) with
// "#" is a numbered paragraph of one list running through the text, "##"
// one at its second level (deeper levels start again after each item of
// a level above them), "*" a bulleted one, "%" one in the list style
// "ListNumber".
std::string StructureFromMarkup(const std::string& markup);

}  // namespace vorm::testing
