// The text rules of the page generator that need no page: anchor names,
// link names and URLs of DISPLAY values, numbers written into page styles,
// the hidden marker in a style, paragraph indentation of recursion levels,
// recursion level names and picture boxes of VML shapes.
// Pure functions on texts; none of them fails.
#pragma once

#include <string>

namespace vorm::webgen {

// The style text with which the generator hides template content, and the
// one Word itself writes for hidden text. Like every style text a pass looks
// for, each keeps an element whose style holds it in the page's tree
// (webgen/shell/readercomments.cpp, kStylesLookedFor).
inline constexpr const char* kHiddenMarker = "display:none;mso-hide:all;vorm_hidden";
inline constexpr const char* kWordHiddenStyle = "display:none;mso-hide:all";
// What the passes take for an element that is not shown.
inline constexpr const char* kNotShownStyle = "display:none";
// What every style text of the generator's own carries (kHiddenMarker,
// kJoinedMarker in joinedparagraphs.h).
inline constexpr const char* kGeneratorStyleMark = "vorm_";

// A bookmark name made from a text: from its first letter on, its letters
// and digits; the last 39 of them; leading non-letters dropped. A text
// without letters gives "".
std::string MakeAnchorName(const std::string& text);

// "%.2f" with a "." as decimal point whatever the locale.
std::string FormatStyleNumber(double value);

// The name a link value shows (a file or address without its folder and
// extension, a mail address without its domain); "No Name" when nothing
// is left.
std::string LinkDisplayName(const std::string& value);
// The URL of a link value: URLs stay, pages become "file://" links, mail
// addresses "mailto:" links, anything else a "file://" link. A value that
// is a script (base/htmlrules.h) gets no link at all: the caller refuses it.
std::string MakeHyperlinkUrl(const std::string& text);

// A style with the hidden marker in front (a style Word already hid stays
// as it is); the style without the marker.
std::string HiddenStyle(const std::string& style);
std::string ShownStyle(const std::string& style);
bool HasHiddenMarker(const std::string& style);

// The indentation step of recursion levels from the body's style: the
// number after "tab-interval:" up to "in"; 0.5 without one.
double TabIntervalOf(const std::string& bodyStyle);
// A paragraph style indented by one more step: "margin-left:" increased,
// or appended when the style has none.
std::string IndentedStyle(const std::string& style, double step);

// The name of recursion level `level`: the previous level's name without
// its last character, followed by the level (SubChildren10 -> SubChildren111).
std::string NextLevelName(const std::string& name, int level);

// The box of a VML shape from its style ("width:144pt;height:72pt"), in
// inches; 0 by 0 when either size lacks a number in "in" or "pt".
struct PictureBox {
  double width = 0;
  double height = 0;
};
// The box of a VML shape's style: the numbers right after "width:" and
// "height:", each with the unit that follows it ("in", or "pt" read as
// inches); 0 by 0 when either is missing or in another unit. The unit is
// read where the number ends, not looked for further on: Word writes
// "z-index" and "margin-left" into the same style, and an "in" found there
// read a width in points as inches.
PictureBox TemplateBoxOf(const std::string& shapeStyle);
// A picture of `picture` size fitted into `box`, keeping its proportions.
PictureBox FitIntoBox(const PictureBox& picture, const PictureBox& box);

}  // namespace vorm::webgen
