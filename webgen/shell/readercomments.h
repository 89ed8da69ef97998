// Readers' comments kept out of the page's tree. A reviewed template's page
// holds, at its end, a comment list with a block for each comment; most of
// them are readers' comments, which the generator never changes, and they
// were half of a reviewed page's text and most of its nodes. Before the
// page is read into its tree, each run of such blocks side by side becomes
// one processing instruction (<?vorm-comments N?>) in a working copy of the
// page, and the blocks are kept as the tree's writer would write them; the
// tree is read from the copy and saved to it, and the blocks are put back
// in place of their instructions as the page is written.
//
// Only blocks of the plain shape the word processor writes are set aside:
// a division of style "mso-element:comment" holding one comment paragraph
// of class "MsoCommentText", its comment number in the id "_com_N" of a
// division, its mark (the text of its "MsoCommentReference" span) one that
// cannot mark a command, made of the elements div, span, a, p, b, i, u, s,
// em, strong, sub and sup with the attributes style, class, id, name, href,
// lang, dir and title, plain text and the five named and the numeric
// character references, nothing else (no blank text between elements, no
// comment, no style text that a pass of the generator looks for: a hidden,
// joined-part or bookmark style). The markup of
// such a block is what the tree's writer writes for it once read; any other
// block stays in the page, and the first one ends the search. Command
// discovery checks the rest (queryspanbuilder.h): where the page's anchors
// and comments are not paired by number, or an anchor whose comment was
// set aside has a mark that can mark a command, the generator reads the
// whole page instead.
//
// The paragraphs that end the body's text (those right before the end of
// the division the comment list follows) are set aside the same way when
// they hold nothing but text and anchors of readers' comments whose blocks
// were set aside: a reviewed document's remarks after its last command,
// which were most of the body's nodes. Each is a paragraph of class
// "MsoNormal" of the elements and attributes above, its anchors each the
// reference link ("a" of style "mso-comment-reference:") and the anchor of
// class "msocomanchor" with the id, link and bookmark of one number; no
// other id, link or bookmark. The first of those paragraphs stays in the
// page, so that what follows its last command is still a paragraph of the
// tree, and command discovery reads the whole page instead where an anchor
// set aside shares its number or its bookmark's name with the page's.
//
// Only a working page is read so (webpagefiles.h): its copy lies in its
// working folder, which a run that ended leaves to be removed.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/mappedfile.h"

namespace vorm::webgen {

// A run of readers' comment blocks, or of the paragraphs that end the
// body's text: where it stands in the page's text (its first "<" and the
// end of its last element).
struct SetAsideRun {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool paragraphs = false;
};

// The readers' comments of one page: its runs in the page's order, the
// comment numbers of the blocks, and those of the anchors set aside with
// their paragraphs.
struct SetAsideComments {
  std::vector<SetAsideRun> runs;
  std::set<std::string> numbers;
  std::set<std::string> anchors;
  bool empty() const { return runs.empty(); }
};

// The page's text without its runs of readers' comment blocks, and the
// runs: the instruction of run i stands between parts i and i + 1. One part,
// the whole text, and nothing set aside when the page has no block of the
// plain shape, is not read as UTF-8 or holds such an instruction already.
struct ReducedPage {
  std::vector<std::string_view> parts;  // of the page's text, in order
  SetAsideComments comments;
};
ReducedPage SetAsideReaderComments(std::string_view page);
// The reduced page's text whole, the instructions in place.
std::string ReducedText(const ReducedPage& reduced);

// The markup the tree's writer writes for one element of the plain shape
// that starts at `at` in `text` (its "<"), and the position past its end
// tag; false when it is not of that shape. For the tests.
bool PlainBlockMarkup(std::string_view text, std::size_t& at, std::string& markup);

// The working copy of a working page that its tree is read from and saved
// to: the page without its readers' comments. Removed with this object,
// which reads the page's text as it was until then (mapped: the page
// written anew takes another file), for the runs' markup.
class ReducedCopy {
 public:
  ReducedCopy() = default;
  ~ReducedCopy() { drop(); }
  ReducedCopy(const ReducedCopy&) = delete;
  ReducedCopy& operator=(const ReducedCopy&) = delete;

  // Writes the copy; false when `workingPage` is no working page, has no
  // readers' comments to set aside, or the copy cannot be written: the page
  // is then read whole.
  bool make(const std::string& workingPage);
  // Removes the copy: the page is read whole from now on.
  void drop();
  bool active() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  const std::set<std::string>& numbers() const { return comments_.numbers; }
  const std::set<std::string>& anchors() const { return comments_.anchors; }
  // Writes `page` from the saved copy, each instruction replaced by its
  // run. 0, or an errno value (EINVAL when the copy does not hold each
  // instruction once, in order); the page is as it was after a failure.
  int putBack(const std::string& page) const;

 private:
  std::string path_;
  std::unique_ptr<vorm::win::MappedFile> page_;
  SetAsideComments comments_;
};

}  // namespace vorm::webgen
