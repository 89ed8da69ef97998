// Command discovery: turns the Word comments of a page that Word saved as
// HTML (and that was made well-formed XML) into command spans. Each comment
// leaves an anchor ("a" of class msocomanchor, its text the mark such as
// "[REPEAT3]") in the text and a paragraph of class MsoCommentText in the
// comment list; the builder pairs the two by the comment's number, marks
// the element an OPEN or DISPLAY stands on with "VormQuery" = the stored
// command, wraps the range of a MASTER, REPEAT, LIMIT or LINK between its
// start and end marks into a new span carrying the command, and removes the
// marks and the comment list. A range whose marks stand in one paragraph
// stays inside it; a table section one of whose marks stands in a row of
// its table wraps that table's rows of the section only, so that a footer
// row or another section stays in the same table. A paragraph (or list
// item) that a mark cuts in two is split at the mark, and both parts are
// marked so that the page shows them joined (joinedparagraphs.h). Then the
// plain-image alternatives of VML pictures become scripts, and the page is
// saved over its file (a generation request, which saves the filled page,
// leaves it in memory).
//
// Failure: a DOM error while one comment is handled stops the discovery
// with status kStatusCommandFailed (the mark and the error's description);
// a DISPLAY that stands in no comment reference stops it with message
// kMsgDisplayOutsideReference. The page is then not saved.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "base/status.h"
#include "webgen/page/commandkind.h"
#include "webgen/page/pagedom.h"

namespace vorm::webgen {

// The classes discovery knows a comment's parts by: its anchor in the text,
// its paragraph in the comment list and the reference span around a mark.
inline constexpr std::string_view kCommentAnchorClass = "msocomanchor";
inline constexpr std::string_view kCommentTextClass = "MsoCommentText";
inline constexpr std::string_view kCommentReferenceClass = "MsoCommentReference";

// What becomes of the page once its spans are built.
enum class SpansSaved {
  kToItsFile,  // saved over the file it was loaded from
  kNot,        // left in memory, for a caller that goes on with it and saves it once at its end
};

class QuerySpanBuilder {
 public:
  explicit QuerySpanBuilder(DocumentPtr document) : document_(std::move(document)) {}

  const DocumentPtr& document() const { return document_; }
  // The page was read without the readers' comments of these numbers,
  // and without the anchors of `anchors` with the paragraphs that hold them
  // (webgen/shell/readercomments.h).
  void setCommentsSetAside(std::set<std::string> numbers, std::set<std::string> anchors = {}) {
    setAside_ = std::move(numbers);
    anchorsSetAside_ = std::move(anchors);
  }
  // Builds the spans and saves the page to the URL it was loaded from
  // (unless `saved` says not to). True when the status is OK.
  bool BuildQuerySpans(VormStatus& status, SpansSaved saved = SpansSaved::kToItsFile);
  // After BuildQuerySpans failed with an OK status: the comments set aside
  // would change what discovery does (its anchors and comments are not
  // paired by number, or an anchor whose comment was set aside, or one
  // without a mark, could mark a command, or an anchor set aside would
  // share its number or its bookmark's name with one of the page's).
  // Nothing was changed: the page is
  // to be read whole and built again.
  bool wholePageNeeded() const { return wholePageNeeded_; }

 private:
  DocumentPtr document_;
  std::set<std::string> setAside_;
  std::set<std::string> anchorsSetAside_;
  bool wholePageNeeded_ = false;
};

// The stored command of a comment paragraph: its last child's text when it
// has at most two children, else its text without the mark at its start
// or end.
std::string CommentCommandText(const std::string& mark, const NodePtr& paragraph);
// An element whose class is exactly "MsoCommentReference".
bool IsCommentReference(const NodePtr& node);
// Every "img" that follows a VML shape outside a DISPLAY span becomes a
// script that writes the image only where VML is not shown.
void WriteImageScripts(const NodePtr& root);
// The text of such a script for the markup of an image: a carriage return,
// then document.write of the markup between "<![if !vml]>" and
// "<![endif]>", a carriage return and "// ". Backslashes and double quotes
// inside the markup are escaped with a backslash rather than removed, so
// that the script string cannot be ended early and the image's attributes
// keep their quotes; its line ends become blanks (a line end inside the
// script's string would end it with an error).
std::string ImageScriptText(const std::string& imageMarkup);

}  // namespace vorm::webgen
