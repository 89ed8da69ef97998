// What HTML from a data source may keep: the rules by which the report's
// HTML values are made safe (generator/output/htmlsanitizer.h) and the
// web-page generator cleans the formatted text it puts into a page. The
// value comes from outside, so nothing in it may run or fetch from outside.
//
// Dropped whole: scripts and other active or embedding elements (script,
// iframe, frame, object, embed, applet, form controls, link, meta, base,
// style, svg, img, ...). Dropped attributes: event handlers (on...), those
// that load a resource (src, background, data, action, ...), style
// attributes that load or compute (url(, expression(), and addresses whose
// scheme is not http, https, ftp or mailto (javascript:, vbscript:, data:,
// file:, ...). Names are compared without regard to case.
#pragma once

#include <string>

namespace vorm::base {

// True for an element that is dropped with everything in it.
bool IsUnsafeHtmlElement(const std::string& name);
// True for an attribute that may stay with this value.
bool IsSafeHtmlAttribute(const std::string& name, const std::string& value);

// The address's scheme in lower case, with the blanks and control
// characters a browser would pass over taken out first ("java\tscript:" is
// javascript:); "" when it has none (a relative address or a fragment).
std::string HtmlAddressScheme(const std::string& address);
// True for an address whose target the browser runs or makes up from the
// address itself instead of fetching it: javascript:, vbscript: and their
// kin, data:. Any other address may still be a link the user follows.
bool IsScriptAddress(const std::string& address);

}  // namespace vorm::base
