// The load of a template page and the conversion of Word's HTML into XML
// (wordhtml.h). The conversion scans the page once: tags are copied with
// their attribute values quoted and the elements HTML leaves open closed,
// downlevel conditionals dropped (some leave a marker), comments copied,
// entities rewritten. A file's conversion is written as it is made, a
// stretch at a time.
#include "webgen/wordhtml/wordhtml.h"

#include <libxml/HTMLparser.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/messageids.h"
#include "platform/msxml/msxml.h"
#include "platform/win/asciitext.h"
#include "platform/win/filecontent.h"
#include "platform/win/mappedfile.h"

namespace vorm::webgen {
namespace {

// The block Word's comment scripts need in front of a script; it is written
// once, so a page converted again does not get a second one.
constexpr std::string_view kCommentStyle = "<style id=\"dynCom\" type=\"text/css\"><!-- --></style>";
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"";
constexpr std::string_view kVmlBlock = "!--[if gte vml 1]>";
// The attribute by which an element keeps the text nodes of white space
// only that the XML document drops elsewhere.
constexpr std::string_view kKeepBlanks = " xml:space=\"preserve\"";

// Whether `what` stands at `p` of the text (never past its end).
inline bool At(std::string_view text, std::size_t p, std::string_view what) {
  return p <= text.size() && text.size() - p >= what.size() && std::memcmp(text.data() + p, what.data(), what.size()) == 0;
}

using vorm::win::IsBlank;
using vorm::win::kBlanks;

// The elements whose content is a paragraph's text: p, h1 to h6, li.
bool IsParagraphName(const std::string& name) {
  if (strcasecmp(name.c_str(), "p") == 0 || strcasecmp(name.c_str(), "li") == 0) return true;
  return name.size() == 2 && (name[0] == 'h' || name[0] == 'H') && name[1] >= '1' && name[1] <= '6';
}

// The bytes of a UTF-8 character after its first byte `c`; -1 for a byte
// no character starts with.
int FollowingBytes(unsigned char c) {
  return c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
}

bool IsFollowingByte(unsigned char c) { return (c >> 6) == 2; }

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const int extra = FollowingBytes(text[i]);
    if (extra < 0 || i + extra >= text.size() + (extra == 0)) return false;
    for (int k = 1; k <= extra; ++k)
      if (!IsFollowingByte(text[i + k])) return false;
    i += 1 + extra;
  }
  return true;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kCharset = "charset=";
constexpr std::string_view kCharsetEnd = "\"'>; \t\r\n";
constexpr std::string_view kHtmlEnd = "</html>";

// The encoding of a page without a charset: UTF-8 when its bytes are
// UTF-8, else the western code page Word writes by default.
const char* EncodingOfBytes(bool utf8) { return utf8 ? "utf-8" : "windows-1252"; }

// The declaration a converted page without one gets in front.
std::string DeclarationOf(std::string_view encoding) {
  return std::string(kDeclaration).append(encoding).append("\"?>");
}

// What the declaration depends on, read from a converted page handed on a
// stretch at a time: whether it declares itself, the value of its first
// "charset=", and (while none was found) whether it is UTF-8. A mark cut
// by a stretch's end is found in the stretches' last and first bytes.
class DeclarationFacts {
 public:
  void Read(std::string_view bytes) {
    if (!declared_) declared_ = Finds(bytes, kDeclaration).has_value();
    std::string_view value = bytes;
    if (charset_ == Charset::kSought) {
      // Whether the page is UTF-8 matters only while it names no charset.
      if (const std::optional<std::size_t> at = Finds(bytes, kCharset)) {
        charset_ = Charset::kReading;
        value.remove_prefix(*at);
      } else {
        ReadUtf8(bytes);
      }
    }
    if (charset_ == Charset::kReading) {
      // A value written in quotes (<meta charset="utf-8">, as HTML5 pages
      // write it) begins after its quote; the quote may open the next
      // stretch.
      if (!opened_ && encoding_.empty() && !value.empty()) {
        opened_ = true;
        if (value.front() == '"' || value.front() == '\'') value.remove_prefix(1);
      }
      if (value.empty()) {
        Remember(bytes);
        return;
      }
      const std::size_t end = value.find_first_of(kCharsetEnd);
      encoding_.append(value.substr(0, end));
      if (end != std::string_view::npos) charset_ = Charset::kRead;
    }
    Remember(bytes);
  }
  // The page ends: a character cut at its end is no UTF-8.
  void End() { utf8_ = utf8_ && following_ == 0; }
  // The declaration the page gets in front: none when it declares itself.
  std::string Declaration() const {
    if (declared_) return {};
    return DeclarationOf(charset_ == Charset::kSought ? EncodingOfBytes(utf8_) : encoding_);
  }
  // Whether the text read so far ends with `text` (at most kKept bytes).
  bool EndsWith(std::string_view text) const {
    return last_.size() >= text.size() && last_.compare(last_.size() - text.size(), text.size(), text) == 0;
  }

 private:
  enum class Charset { kSought, kReading, kRead };
  static constexpr std::size_t kKept = 64;
  static_assert(kKept >= kDeclaration.size() && kKept >= kHtmlEnd.size());

  // Where `mark` ends in the bytes (the value that follows it begins), or
  // nothing; a mark that begins in the bytes read before counts too.
  std::optional<std::size_t> Finds(std::string_view bytes, std::string_view mark) const {
    const std::string joint = last_ + std::string(bytes.substr(0, mark.size() - 1));
    for (std::size_t at = joint.find(mark); at != std::string::npos; at = joint.find(mark, at + 1))
      if (at + mark.size() > last_.size()) return at + mark.size() - last_.size();
    const void* found = ::memmem(bytes.data(), bytes.size(), mark.data(), mark.size());
    if (!found) return std::nullopt;
    return static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data()) + mark.size();
  }

  void ReadUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size() && utf8_; ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (following_ > 0) {
        utf8_ = IsFollowingByte(c);
        --following_;
      } else {
        following_ = FollowingBytes(c);
        utf8_ = following_ >= 0;
      }
    }
  }

  void Remember(std::string_view bytes) {
    if (bytes.size() >= kKept) {
      last_.assign(bytes.substr(bytes.size() - kKept));
    } else {
      last_.append(bytes);
      if (last_.size() > kKept) last_.erase(0, last_.size() - kKept);
    }
  }

  bool declared_ = false;
  Charset charset_ = Charset::kSought;
  bool opened_ = false;  // the value's first byte was read (and a quote before it skipped)
  std::string encoding_;
  bool utf8_ = true;
  int following_ = 0;  // the bytes the last character still needs
  std::string last_;   // the last bytes read
};

// The answer of a conversion handed on a stretch at a time that has to be
// made again whole: the declaration guessed from its first stretch was
// wrong, or its end changes text handed on already. No errno value.
constexpr int kConvertWhole = -1;

class Converter {
 public:
  Converter(std::string_view in, bool keepVml) : in_(in), keepVml_(keepVml) {}

  // The whole converted text.
  std::string Run() {
    out_.reserve(in_.size() + in_.size() / 8);
    Convert();
    Finish();
    return std::move(out_);
  }

  // The converted text handed to `write` a stretch at a time, so that a
  // page of many megabytes is not made whole in new memory first: the
  // declaration guessed from the first stretch, then the text as far as
  // later steps leave it as it is. 0, the sink's errno value, or
  // kConvertWhole.
  int Stream(const vorm::win::ContentSink& write, std::size_t stretch) {
    sink_ = &write;
    stretch_ = std::max<std::size_t>(stretch, 1);
    nextHandOn_ = stretch_;
    out_.reserve(stretch_ + stretch_ / 8);
    Convert();
    return error_ != 0 ? error_ : EndStream();
  }

 private:
  void Convert() {
    while (p_ < in_.size() && error_ == 0) {
      char c = in_[p_];
      if (c == '<')
        Tag();
      else if (c == '&')
        Entity();
      else
        CopyText();
      if (sink_ && out_.size() >= nextHandOn_) HandOnSettled();
    }
  }

  // The text up to the next tag or entity, copied whole. (A search for
  // either of two characters looks each byte up in the pair; a loop over
  // the text compares it with both at once.)
  void CopyText() {
    std::size_t stop = p_;
    while (stop < in_.size() && in_[stop] != '<' && in_[stop] != '&') ++stop;
    out_.append(in_, p_, stop - p_);
    p_ = stop;
  }

  void Entity() {
    if (At(in_, p_ + 1, "nbsp;")) {
      // Before "</o:p>" Word's empty run: a marker the post-processing turns
      // back into "&nbsp;". After an empty paragraph's marker: nothing.
      if (At(in_, p_ + 6, "</o:p>"))
        out_ += "<!--nbsp;-->";
      else if (!dropNbsp_)
        out_ += "&#160;";
      dropNbsp_ = false;
      p_ += 6;
    } else if (At(in_, p_ + 1, "laquo;")) {
      out_ += "&lt;&lt;";
      p_ += 7;
    } else if (At(in_, p_ + 1, "raquo;")) {
      out_ += "&gt;&gt;";
      p_ += 7;
    } else {
      NamedEntity();
    }
    dropNbsp_ = false;
  }

  // "&name;": the five of XML as they are, an HTML entity as a character
  // reference; anything else passes unchanged.
  void NamedEntity() {
    std::size_t end = p_ + 1;
    while (end < in_.size() && std::isalnum(static_cast<unsigned char>(in_[end]))) ++end;
    if (end < in_.size() && in_[end] == ';' && end > p_ + 1) {
      const std::string name(in_.substr(p_ + 1, end - p_ - 1));
      bool own = name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
      const htmlEntityDesc* entity = own ? nullptr : htmlEntityLookup(BAD_CAST name.c_str());
      if (entity) {
        out_ += "&#" + std::to_string(entity->value) + ";";
        p_ = end + 1;
        return;
      }
    }
    out_ += '&';
    ++p_;
  }

  void Tag() {
    std::size_t start = p_;
    dropNbsp_ = false;
    // A downlevel conditional or a VML block leaves no node of its own: the
    // blanks before it are those of whatever comes after it.
    if (At(in_, p_ + 1, "![")) return Downlevel(start);
    const TagName tag = NameAt(start);
    if (!At(in_, p_ + 1, kVmlBlock)) BlanksBefore(tag);
    if (At(in_, p_ + 1, "!--")) return Comment();
    if (At(in_, p_ + 1, "script") && !CommentStyleBefore(start)) out_ += kCommentStyle;
    if (At(in_, p_ + 1, "span VormQuery=\"C:")) openSpan_ = true;
    out_ += '<';
    ++p_;
    // End tags, declarations ("<!DOCTYPE ...>") and processing
    // instructions hold no attributes.
    const bool attributes = p_ < in_.size() && !std::strchr("/!?", in_[p_]);
    CopyName();
    const std::size_t nameEnd = Size();
    while (p_ < in_.size() && in_[p_] != '>') {
      if (attributes && !IsNameEnd(in_[p_]) && in_[p_] != '"' && in_[p_] != '\'') {
        Attribute();
        continue;
      }
      char c = in_[p_++];
      out_ += c;
      if (c == '=') Value();
    }
    if (p_ >= in_.size()) return;  // the file ends inside the tag
    bool closed = in_[p_ - 1] == '/' || !SelfClosing(start);
    out_ += closed ? ">" : "/>";
    ++p_;
    openSpan_ = false;
    if (tag.end)
      CloseParagraph(tag.name);
    else if (!At(out_, out_.size() - 2, "/>") && IsParagraphName(tag.name))
      paragraphs_.push_back(OpenParagraph{tag.name, nameEnd, Size(), false});
  }

  // ---- the blanks of a paragraph's text ----
  //
  // A run of blanks between two tags of a paragraph's text (the blank
  // between two values, a blank formatted apart from its neighbours) is
  // text the reader sees, but the XML document drops text nodes of white
  // space only: the paragraph is marked to keep them. The blanks a
  // paragraph starts or ends with show in no browser; they go, so that the
  // paragraph's first and last nodes stay what they were.

  struct TagName {
    bool end = false;  // "</name"
    std::string name;
  };
  struct OpenParagraph {
    std::string name;
    std::size_t attributeAt;  // in the converted text: behind the start tag's name
    std::size_t contentAt;    // in the converted text: behind the start tag
    bool keepsBlanks;
  };

  TagName NameAt(std::size_t lt) const {
    TagName tag;
    std::size_t at = lt + 1;
    tag.end = at < in_.size() && in_[at] == '/';
    if (tag.end) ++at;
    const std::size_t start = at;
    while (at < in_.size() && !IsNameEnd(in_[at])) ++at;
    tag.name.assign(in_, start, at - start);
    return tag;
  }

  // At a "<": the blanks copied since the tag or comment before it.
  void BlanksBefore(const TagName& tag) {
    if (paragraphs_.empty()) return;
    std::size_t run = out_.size();
    while (run > 0 && IsBlank(out_[run - 1])) --run;
    if (run == out_.size() || run == 0 || out_[run - 1] != '>') return;
    OpenParagraph& paragraph = paragraphs_.back();
    if (handedOn_ + run == paragraph.contentAt ||
        (tag.end && strcasecmp(tag.name.c_str(), paragraph.name.c_str()) == 0)) {
      out_.resize(run);
      return;
    }
    if (paragraph.keepsBlanks) return;
    paragraph.keepsBlanks = true;
    const std::size_t start = paragraph.attributeAt - handedOn_;
    const std::size_t marked = out_.find("xml:space=", start);
    if (marked != std::string::npos && handedOn_ + marked < paragraph.contentAt) return;  // a page converted before
    out_.insert(start, kKeepBlanks);
    paragraph.contentAt += kKeepBlanks.size();
  }

  void CloseParagraph(const std::string& name) {
    for (std::size_t i = paragraphs_.size(); i > 0; --i)
      if (strcasecmp(paragraphs_[i - 1].name.c_str(), name.c_str()) == 0) {
        paragraphs_.resize(i - 1);
        return;
      }
  }

  static bool IsUnquotedValueEnd(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '>'; }

  static bool IsNameEnd(char c) {
    switch (c) {
      case ' ': case '\t': case '\r': case '\n': case '/': case '>': case '=': case '\0': return true;
      default: return false;
    }
  }

  // The name at the read position, copied whole.
  void CopyName() {
    const std::size_t start = p_;
    while (p_ < in_.size() && !IsNameEnd(in_[p_])) ++p_;
    out_.append(in_, start, p_ - start);
  }

  // An attribute: its name, then its value after "="; HTML's attribute
  // without a value ("<td nowrap>") gets its own name as value, the form
  // XML reads and browsers take for the same.
  void Attribute() {
    const std::size_t start = p_;
    CopyName();
    if (p_ < in_.size() && in_[p_] == '=') {
      out_ += in_[p_++];
      Value();
    } else {
      out_.append("=\"").append(in_, start, p_ - start).append(1, '"');
    }
  }

  // An attribute value after "=": copied up to its own quote, or quoted.
  void Value() {
    if (p_ >= in_.size()) return;
    char quote = in_[p_];
    if (quote == '"' || quote == '\'') {
      std::size_t end = in_.find(quote, p_ + 1);
      std::size_t stop = end == std::string::npos ? in_.size() : end + 1;
      out_.append(in_, p_, stop - p_);
      p_ = stop;
      return;
    }
    out_ += '"';
    const std::size_t start = p_;
    while (p_ < in_.size() && !IsUnquotedValueEnd(in_[p_])) ++p_;
    out_.append(in_, start, p_ - start);
    if (p_ < in_.size()) out_ += '"';
  }

  bool SelfClosing(std::size_t start) {
    auto name = [&](std::string_view n) { return At(in_, start + 1, n); };
    if (name("meta") || name("link") || name("hr") || name("img")) return true;
    if (openSpan_) {
      ++openSpans_;
      return true;
    }
    std::size_t next = in_.find('<', p_ + 1);
    bool endTag = next != std::string::npos && At(in_, next + 1, "/");
    if (name("p ")) return endTag && !At(in_, next, "</p");
    if (name("br")) return next == std::string::npos || !endTag || !At(in_, next, "</br");
    return false;
  }

  bool CommentStyleBefore(std::size_t start) const {
    if (start < kCommentStyle.size()) return false;
    std::size_t gt = in_.rfind('>', start - 1);
    if (gt == std::string::npos || gt + 1 < kCommentStyle.size()) return false;
    return At(in_, gt + 1 - kCommentStyle.size(), kCommentStyle);
  }

  // "<![if ...]>" and "<![endif]>": dropped, leaving the list and
  // empty-paragraph markers.
  void Downlevel(std::size_t start) {
    std::size_t gt = in_.find('>', start);
    bool afterTag = start > 0 && in_[start - 1] == '>';
    if (At(in_, start, "<![if !supportLists]>") && afterTag) out_ += "<!--list=true-->";
    p_ = gt == std::string::npos ? in_.size() : gt + 1;
    if (At(in_, p_, "&nbsp") && afterTag) {
      out_ += "<!-- nbsp=\"True\"-->";
      dropNbsp_ = true;
    }
  }

  void Comment() {
    if (At(in_, p_ + 1, kVmlBlock)) {
      if (keepVml_) {
        p_ += 1 + kVmlBlock.size();
      } else {
        std::size_t end = in_.find("-->", p_);
        p_ = end == std::string::npos ? in_.size() : end + 3;
      }
      return;
    }
    out_ += '<';
    ++p_;
    while (p_ + 2 < in_.size()) {
      if (At(in_, p_, "-->")) {
        out_ += "-->";
        p_ += 3;
        return;
      }
      // Word's math properties inside a conditional comment carry "--".
      if (At(in_, p_, "m:mathPr")) {
        std::size_t second = in_.find("m:mathPr", p_ + 8);
        if (second != std::string::npos) {
          p_ = second + 8;
          continue;
        }
      }
      out_ += in_[p_++];
    }
  }

  void Finish() {
    if (out_.rfind(kByteOrderMark, 0) == 0) out_.erase(0, kByteOrderMark.size());
    if (out_.find(kDeclaration) == std::string::npos) out_.insert(0, DeclarationOf(Encoding()));
    if (openSpans_ > 0) {
      std::size_t div = out_.find("</div>");
      if (div != std::string::npos && div >= 7 && strncasecmp(out_.c_str() + div - 7, "</span>", 7) == 0)
        out_.erase(div - 7, 7);
    }
    std::size_t html = out_.rfind(kHtmlEnd);
    if (html != std::string::npos && out_.find_first_not_of(kBlanks, html + kHtmlEnd.size()) == std::string::npos)
      out_.resize(html + kHtmlEnd.size());
  }

  // The page's charset, else the encoding its bytes tell.
  std::string Encoding() const {
    std::size_t at = out_.find(kCharset);
    if (at == std::string::npos) return EncodingOfBytes(IsValidUtf8(out_));
    at += kCharset.size();
    // A value in quotes begins after its quote (see DeclarationFacts).
    if (at < out_.size() && (out_[at] == '"' || out_[at] == '\'')) ++at;
    std::size_t end = out_.find_first_of(kCharsetEnd, at);
    return out_.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }

  // ---- the text handed on a stretch at a time ----
  //
  // The converted text is handed on as far as no later step changes it: a
  // paragraph's start tag stays until it is known whether it keeps its
  // blanks, blanks at the end stay (they may go before a tag or after the
  // last "</html>"), and so does the character before them, at which
  // BlanksBefore looks. Positions in the text count what was handed on.

  std::size_t Size() const { return handedOn_ + out_.size(); }

  void HandOnSettled() {
    std::size_t settled = out_.find_last_not_of(kBlanks);
    if (settled == std::string::npos) settled = 0;
    for (const OpenParagraph& paragraph : paragraphs_)
      if (!paragraph.keepsBlanks) settled = std::min(settled, paragraph.attributeAt - handedOn_);
    // The first stretch shows whether the page begins with a byte-order mark.
    if (settled > 0 && (started_ || settled >= kByteOrderMark.size())) HandOn(settled);
    // A page whose text is held (a paragraph Word left open) is tried again
    // when its text has doubled, not at every tag.
    nextHandOn_ = std::max(stretch_, 2 * out_.size());
  }

  // Hands on the first `size` bytes of the text; the first time the
  // declaration guessed from all converted so far goes before them, and a
  // byte-order mark the text begins with goes.
  void HandOn(std::size_t size) {
    std::string_view bytes(out_.data(), size);
    if (!started_) {
      started_ = true;
      std::string_view text = out_;
      if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        bytes.remove_prefix(kByteOrderMark.size());
        text.remove_prefix(kByteOrderMark.size());
      }
      DeclarationFacts guess;
      guess.Read(text);
      declaration_ = guess.Declaration();
      error_ = (*sink_)(declaration_.data(), declaration_.size());
    }
    facts_.Read(bytes);
    if (error_ == 0) error_ = (*sink_)(bytes.data(), bytes.size());
    out_.erase(0, size);
    handedOn_ += size;
  }

  int EndStream() {
    // The end of an OPEN span made self-closing goes from before the first
    // "</div>", which may have been handed on.
    if (openSpans_ > 0) return kConvertWhole;
    const std::size_t text = out_.find_last_not_of(kBlanks);
    HandOn(text == std::string::npos ? 0 : text + 1);
    // What is left are blanks, which go after a last "</html>".
    if (!facts_.EndsWith(kHtmlEnd)) {
      facts_.Read(out_);
      if (error_ == 0) error_ = (*sink_)(out_.data(), out_.size());
    }
    facts_.End();
    if (error_ != 0) return error_;
    return facts_.Declaration() == declaration_ ? 0 : kConvertWhole;
  }

  std::string_view in_;
  bool keepVml_;
  std::string out_;  // the converted text not handed on yet
  std::size_t p_ = 0;
  bool openSpan_ = false;  // the tag being copied is an OPEN command span
  int openSpans_ = 0;      // OPEN spans made self-closing
  bool dropNbsp_ = false;  // the next "&nbsp;" stands for an empty paragraph
  std::vector<OpenParagraph> paragraphs_;  // the paragraphs the scan is in

  // Handing on a stretch at a time (Stream).
  const vorm::win::ContentSink* sink_ = nullptr;
  std::size_t stretch_ = 0;
  std::size_t nextHandOn_ = 0;  // the size of text to try handing on at
  std::size_t handedOn_ = 0;    // the bytes of text handed on
  bool started_ = false;        // the declaration was handed on
  std::string declaration_;     // the declaration handed on
  DeclarationFacts facts_;      // what the declaration depends on, of the text handed on
  int error_ = 0;               // the sink's failure
};

std::string Narrow(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

// The conversion of the file's text, written over it as it is made (whole
// only where that cannot be); 0 or an errno value.
int ConvertFile(const std::string& fileName, std::string_view page, bool keepVml, std::size_t stretch) {
  const int streamed = vorm::win::ReplaceFileContentWith(
      fileName, [&](const vorm::win::ContentSink& write) { return Converter(page, keepVml).Stream(write, stretch); },
      nullptr);
  if (streamed != kConvertWhole) return streamed;
  return vorm::win::ReplaceFileContent(fileName, Converter(page, keepVml).Run(), nullptr);
}

}  // namespace

bool LoadTemplateDocument(MSXML::IXMLDOMDocument* document, const std::string& fileName, std::string& errorText) {
  errorText.clear();
  if (document->load(_variant_t(fileName.c_str())) != VARIANT_FALSE) return true;
  MSXML::IXMLDOMParseErrorPtr error = document->GetparseError();
  errorText = Narrow(error->Getreason());
  if (error->Getline() > 0) {
    errorText += "\nError on line " + std::to_string(error->Getline()) + ", position " +
                 std::to_string(error->Getlinepos()) + " in \"" + Narrow(error->Geturl()) + "\".\n";
    errorText += "Source text: " + Narrow(error->GetsrcText());
  }
  return false;
}

std::string ConvertWordHtmlText(const std::string& page, bool keepVml) { return Converter(page, keepVml).Run(); }

bool ConvertWordHtml(const std::string& fileName, VormStatus& status, bool keepVml, PageReading reading,
                     std::size_t stretch) {
  status = OkStatus();
  int readError = 0, writeError = 0;
  if (reading == PageReading::kMappedPrivate) {
    const vorm::win::MappedFile page(fileName);
    readError = page.error();
    if (readError == 0) writeError = ConvertFile(fileName, page.text(), keepVml, stretch);
  } else {
    std::string page;
    readError = vorm::win::ReadFileContent(fileName, page, nullptr);
    if (readError == 0) writeError = ConvertFile(fileName, page, keepVml, stretch);
  }
  if (readError == ENOENT) {
    status = VormStatus(kStatusDocumentNotOpened, "");
    return false;
  }
  if (const int error = readError != 0 ? readError : writeError; error != 0) {
    status = VormStatus(kStatusCommandFailed, VormString(fileName + ": " + std::strerror(error)));
    return false;
  }
  return true;
}

}  // namespace vorm::webgen
