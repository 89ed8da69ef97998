// The load of a template page and the conversion of Word's HTML into XML
// (wordhtml.h). The conversion scans the page once: tags are copied with
// their attribute values quoted and the elements HTML leaves open closed,
// downlevel conditionals dropped (some leave a marker), comments copied,
// entities rewritten.
#include "webgen/wordhtml/wordhtml.h"

#include <fcntl.h>
#include <libxml/HTMLparser.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/messageids.h"
#include "platform/msxml/msxml.h"
#include "platform/win/asciitext.h"
#include "platform/win/filecontent.h"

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

// The elements whose content is a paragraph's text: p, h1 to h6, li.
bool IsParagraphName(const std::string& name) {
  if (strcasecmp(name.c_str(), "p") == 0 || strcasecmp(name.c_str(), "li") == 0) return true;
  return name.size() == 2 && (name[0] == 'h' || name[0] == 'H') && name[1] >= '1' && name[1] <= '6';
}

bool IsValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = text[i];
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= text.size() + (extra == 0)) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
    i += 1 + extra;
  }
  return true;
}

class Converter {
 public:
  Converter(std::string_view in, bool keepVml) : in_(in), keepVml_(keepVml) {}

  std::string Run() {
    out_.reserve(in_.size() + in_.size() / 8);
    while (p_ < in_.size()) {
      char c = in_[p_];
      if (c == '<')
        Tag();
      else if (c == '&')
        Entity();
      else
        CopyText();
    }
    Finish();
    return std::move(out_);
  }

 private:
  // The text up to the next tag or entity, copied whole.
  void CopyText() {
    const std::size_t end = in_.find_first_of("<&", p_);
    const std::size_t stop = end == std::string::npos ? in_.size() : end;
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
    const std::size_t nameEnd = out_.size();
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
      paragraphs_.push_back(OpenParagraph{tag.name, nameEnd, out_.size(), false});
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
    std::size_t attributeAt;  // in out_: behind the start tag's name
    std::size_t contentAt;    // in out_: behind the start tag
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
    if (run == paragraph.contentAt || (tag.end && strcasecmp(tag.name.c_str(), paragraph.name.c_str()) == 0)) {
      out_.resize(run);
      return;
    }
    if (paragraph.keepsBlanks) return;
    paragraph.keepsBlanks = true;
    const std::size_t marked = out_.find("xml:space=", paragraph.attributeAt);
    if (marked < paragraph.contentAt) return;  // a page converted before
    out_.insert(paragraph.attributeAt, kKeepBlanks);
    paragraph.contentAt += kKeepBlanks.size();
  }

  void CloseParagraph(const std::string& name) {
    for (std::size_t i = paragraphs_.size(); i > 0; --i)
      if (strcasecmp(paragraphs_[i - 1].name.c_str(), name.c_str()) == 0) {
        paragraphs_.resize(i - 1);
        return;
      }
  }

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
    while (p_ < in_.size() && !std::strchr(" \r\n>", in_[p_])) ++p_;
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
    if (out_.rfind("\xEF\xBB\xBF", 0) == 0) out_.erase(0, 3);
    if (out_.find(kDeclaration) == std::string::npos) out_.insert(0, std::string(kDeclaration) + Encoding() + "\"?>");
    if (openSpans_ > 0) {
      std::size_t div = out_.find("</div>");
      if (div != std::string::npos && div >= 7 && strncasecmp(out_.c_str() + div - 7, "</span>", 7) == 0)
        out_.erase(div - 7, 7);
    }
    std::size_t html = out_.rfind("</html>");
    if (html != std::string::npos && out_.find_first_not_of(" \t\r\n", html + 7) == std::string::npos)
      out_.resize(html + 7);
  }

  // The page's charset; without one, UTF-8 when the bytes are UTF-8, else
  // the western code page Word writes by default.
  std::string Encoding() const {
    std::size_t at = out_.find("charset=");
    if (at == std::string::npos) return IsValidUtf8(out_) ? "utf-8" : "windows-1252";
    at += 8;
    std::size_t end = out_.find_first_of("\"'>; \t\r\n", at);
    return out_.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }

  std::string_view in_;
  bool keepVml_;
  std::string out_;
  std::size_t p_ = 0;
  bool openSpan_ = false;  // the tag being copied is an OPEN command span
  int openSpans_ = 0;      // OPEN spans made self-closing
  bool dropNbsp_ = false;  // the next "&nbsp;" stands for an empty paragraph
  std::vector<OpenParagraph> paragraphs_;  // the paragraphs the scan is in
};

std::string Narrow(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

// A file's bytes as the page's text in place, without a copy: the file
// mapped read-only. Only for a file no other program shortens while it is
// read (a page in a working folder of its own): reading past a file's new
// end stops the process.
class MappedFile {
 public:
  explicit MappedFile(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error_ = errno;
      return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) error_ = errno;
    else if (S_ISDIR(st.st_mode)) error_ = EISDIR;
    size_ = error_ == 0 ? static_cast<std::size_t>(st.st_size) : 0;
    // Everything read at once: a page is read through from its start.
    if (size_ > 0) bytes_ = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (bytes_ == MAP_FAILED) {
      error_ = errno;
      bytes_ = nullptr;
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (bytes_) ::munmap(bytes_, size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  int error() const { return error_; }
  std::string_view text() const { return bytes_ ? std::string_view(static_cast<const char*>(bytes_), size_) : std::string_view(); }

 private:
  int error_ = 0;
  std::size_t size_ = 0;
  void* bytes_ = nullptr;
};

// The conversion of the file's text, written over it; 0 or an errno value.
int ConvertFile(const std::string& fileName, std::string_view page, bool keepVml) {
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

bool ConvertWordHtml(const std::string& fileName, VormStatus& status, bool keepVml, PageReading reading) {
  status = OkStatus();
  int readError = 0, writeError = 0;
  if (reading == PageReading::kMappedPrivate) {
    const MappedFile page(fileName);
    readError = page.error();
    if (readError == 0) writeError = ConvertFile(fileName, page.text(), keepVml);
  } else {
    std::string page;
    readError = vorm::win::ReadFileContent(fileName, page, nullptr);
    if (readError == 0) writeError = ConvertFile(fileName, page, keepVml);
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
