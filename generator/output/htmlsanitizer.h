// Making an HTML value safe to hand to the word processor: the value comes
// from a data source, so nothing in it may fetch from outside or run. Read
// with libxml2's HTML parser without network access; what is left is its
// text with formatting, tables, lists and ordinary links.
//
// Removed: what the rules of base/htmlrules.h drop (scripts and other
// active or embedding elements, event handlers, attributes that load,
// styles that load or compute, links whose scheme is not http, https, ftp
// or mailto), elements a browser reads as raw text (xmp, title, ...),
// comments, processing instructions, entity references and the document
// type. Never fails: text that cannot be read at all gives an empty page.
#pragma once

#include <string>

// A whole page (with <html> and <body>) in UTF-8.
std::string SafeHtmlPage(const std::string& html);
