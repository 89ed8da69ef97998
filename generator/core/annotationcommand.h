// One command comment of a template as the generator works with it: the
// command letter, the stored text and the mark's position, plus the marks
// the generator's passes leave on it. Entries are plain values linked into
// an AnnotationCommandList; copies never carry the list links.
//
// Failure: none. A text that is no command gives an empty entry, which
// callers test with isEmpty.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "domains/object.h"

class AnnotationCommand {
 public:
  AnnotationCommand() = default;
  // Reads the command letter from the text (see the .cpp for the rules);
  // a null text, or one that is no command, leaves the entry empty.
  explicit AnnotationCommand(const char* text);
  // Same content, no links; a source without text gives an empty entry.
  AnnotationCommand(const AnnotationCommand& other);
  AnnotationCommand& operator=(const AnnotationCommand&) = delete;
  ~AnnotationCommand() = default;

  // Copies the content (text, marks, partner, bound object), not the links.
  void assign(const AnnotationCommand& other);

  bool isEmpty() const { return tag_ == 0 || !text_; }
  bool isMaster() const { return is('M'); }
  bool isRepeat() const { return is('R') || is('Q'); }
  bool isLink() const { return is('L'); }
  // The LINK mark that opens a generated block (not its end mark).
  bool isLinkStart() const { return isLink() && !isEnd; }
  bool isLimit() const { return is('S'); }
  bool isOmit() const { return isLimit() && contains("Omit"); }
  bool isOtherwise() const { return isLimit() && contains("Otherwise"); }
  bool isDisplay() const { return is('F') || is('X'); }
  bool isOpen() const { return is('C') || is('N'); }
  bool isNestedOpen() const { return is('N'); }
  bool isSecondForm() const { return is('Q') || is('X'); }
  // A LINK start whose text goes into its block's comment in a report.
  bool namesReportBlock() const;

  // Same letter and the same text byte for byte; entries without text are
  // never equal.
  bool equals(const AnnotationCommand& other) const;
  bool differs(const AnnotationCommand& other) const { return !equals(other); }

  char tag() const { return tag_; }
  // The text, or null for an entry without a letter.
  const char* text() const { return tag_ != 0 && text_ ? text_.get() : nullptr; }
  VormString textString() const { return text_ ? VormString(text_.get()) : VormString(); }
  // Replaces the text; the letter stays.
  void setText(const VormString& text) { text_ = SharedText(text.str()); }
  bool textContains(const char* part) const { return contains(part); }

  const VormObject& boundObject() const { return boundObject_; }
  void setObject(const VormObject& object) { boundObject_ = object; }
  void setObject(VormObject&& object) { boundObject_ = std::move(object); }

  // The generator's marks, named as the passes use them.
  int tableMaster = 0;
  int tableNumber = 0;
  int inTableMaster = 0;
  int position = -1;
  int repeatStart = -1;
  int repeatEnd = -1;
  int repeatExtent = -1;
  int objectCount = 0;
  int recursionLevel = 0;
  // A bit each: a long report holds a LINK start and end per object (and,
  // where the region is evaluated per block, a copy of its entries),
  // hundreds of thousands of them.
  bool omitted : 1 = false;
  bool matched : 1 = false;
  bool unmatchedMark1 : 1 = false;
  bool unmatchedMark0 : 1 = false;
  bool isLeaf : 1 = true;
  bool isEnd : 1 = false;
  bool pictureBorder : 1 = false;
  bool insideMaster : 1 = false;
  // A LINK start whose block holds no copy of its REPEAT region: the
  // expansion walks the section's own REPEAT region for it.
  bool walksRepeat : 1 = false;
  // A report's LINK start whose text the list took among the written
  // blocks' texts ahead of its own retirement (its entry is still read).
  bool textTaken : 1 = false;

 private:
  // Beside the flags, where it takes no room of its own.
  char tag_ = 0;

 public:
  AnnotationCommand* partner = nullptr;

  // List links, owned by the list.
  AnnotationCommand* next = nullptr;
  AnnotationCommand* previous = nullptr;

 private:
  bool is(char letter) const { return text_ && tag_ == letter; }
  bool contains(const char* part) const { return text_ && std::strstr(text_.get(), part) != nullptr; }
  void copyContent(const AnnotationCommand& other);

  // One allocation with its count, shared between an entry and its copies
  // (their texts never change in place): a long report holds a LINK text
  // per object.
  static std::shared_ptr<const char[]> SharedText(std::string_view value);
  std::shared_ptr<const char[]> text_;
  VormObject boundObject_;
};

// The text bridge-domain LINK and OPEN entries carry in place of an image.
inline constexpr const char* kDummyLinkText = "<DUMMY>";
inline constexpr const char* kDummyOpenText = "<DUMMY_WOA_OPEN>";
