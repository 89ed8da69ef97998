// What HTML from a data source may keep: the rules by which the report's
// HTML values are made safe (generator/output/htmlsanitizer.h) and the
// web-page generator cleans the formatted text it puts into a page. The
// value comes from outside, so nothing in it may run or fetch from outside.
//
// Attributes and style properties are kept by lists of what is allowed
// (any other goes): attributes of layout, tables, lists and links; style
// properties of text, boxes, tables and lists and the word processor's own
// ("mso-..."), with values that call no function but colours and sizes
// (no url(, image-set(, src(, expression( or any other), hold no escape,
// comment or at-rule and no quoted text that could be an address. An
// address attribute keeps only an address of the schemes http, https, ftp
// and mailto or one without a scheme. Dropped whole: scripts and other
// active or embedding elements (script, iframe, frame, object, embed,
// applet, form controls, link, meta, base, style, svg, img, ...) and those
// whose content a browser reads as raw text (xmp, noembed, noframes,
// title, textarea, plaintext, ...). Comments are no element, but go as
// well (the two roads drop them themselves): a browser may end one
// elsewhere than the parser that read it. Other
// elements stay (the word processor's "o:p" and its kin among them): with
// only allowed attributes and styles, a browser shows them as text. Names
// are compared without regard to case.
#pragma once

#include <optional>
#include <string>

namespace vorm::base {

// True for an element that is dropped with everything in it.
bool IsUnsafeHtmlElement(const std::string& name);
// The value an attribute keeps (a style without the declarations that may
// not stay); none when the attribute goes.
std::optional<std::string> SafeHtmlAttributeValue(const std::string& name, const std::string& value);
// True for an attribute that may stay with this value as it is.
bool IsSafeHtmlAttribute(const std::string& name, const std::string& value);
// The declarations of a style attribute that may stay, joined by ";".
std::string SafeHtmlStyle(const std::string& style);

// The address's scheme in lower case, with the blanks and control
// characters a browser would pass over taken out first ("java\tscript:" is
// javascript:); "" when it has none (a relative address or a fragment).
std::string HtmlAddressScheme(const std::string& address);
// True for an address whose target the browser runs or makes up from the
// address itself instead of fetching it: javascript:, vbscript: and their
// kin, data:. Any other address may still be a link the user follows.
bool IsScriptAddress(const std::string& address);

}  // namespace vorm::base
