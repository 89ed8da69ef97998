// Fields of the object model: Field and Fields, and the update of the kinds
// our code relies on (comments, dates, SEQ numbering, tables of contents,
// included pictures).
#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/win/asciitext.h"
#include "platform/word/docx/error.h"
#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/fields.h"
#include "platform/word/om/impl/make.h"
#include "platform/word/om/impl/range.h"
#include "platform/word/om/impl/window.h"

namespace vorm::word::om {

namespace {

// ---- field codes ----

struct Code {
  // The first token as written, in the code's own letter case; empty when the code holds no token.
  std::string keyword;
  std::vector<std::string> args;                            // arguments before the first switch
  std::vector<std::pair<std::string, std::string>> switches;  // "\x" and its argument
  bool has(const std::string& s) const {
    for (const auto& w : switches)
      if (Same(w.first, s)) return true;
    return false;
  }
  // Whether one of the "\*" switches names `format` (any letter case).
  bool hasFormat(const std::string& format) const {
    // A code may carry several "\*" switches, as in "\* ARABIC \* MERGEFORMAT", so each is looked
    // at; value() would give just the first.
    for (const auto& w : switches)
      if (Same(w.first, "\\*") && Same(w.second, format)) return true;
    return false;
  }
  // The argument of the first such switch. A missing switch and one without an argument both give
  // an empty text, so has() is what tells them apart.
  std::string value(const std::string& s) const {
    for (const auto& w : switches)
      if (Same(w.first, s)) return w.second;
    return {};
  }
  static bool Same(const std::string& a, const std::string& b) {
    // The casts matter: std::tolower is undefined for a negative char, which a byte of a non-ASCII
    // letter can be.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  }
};

// Splits a field code into its keyword, arguments and switches; quoted
// texts are one token, "\\" inside them one backslash.
Code Parse(const std::string& code) {
  // The flag keeps a quoted text that begins with a backslash, such as a path, from being read as
  // a switch further down.
  std::vector<std::pair<std::string, bool>> tokens;  // text, was quoted
  size_t i = 0;
  while (i < code.size()) {
    while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
    if (i >= code.size()) break;
    std::string t;
    if (code[i] == '"') {
      ++i;
      while (i < code.size() && code[i] != '"') {
        // A backslash goes only before another backslash or a quote: "C:\\a" reads as C:\a, while
        // "C:\a" stays as it is.
        if (code[i] == '\\' && i + 1 < code.size() && (code[i + 1] == '\\' || code[i + 1] == '"')) ++i;
        t += code[i++];
      }
      // Steps over the closing quote. Where the quote was never closed, i ends one past the size,
      // which the outer loop's test takes as the end.
      ++i;
      tokens.emplace_back(t, true);
    } else {
      while (i < code.size() && !std::isspace(static_cast<unsigned char>(code[i]))) t += code[i++];
      tokens.emplace_back(t, false);
    }
  }
  // The code SEQ Table \* ARABIC gives the keyword SEQ, the one argument Table and the switch "\*"
  // with the argument ARABIC.
  Code c;
  if (tokens.empty()) return c;
  c.keyword = tokens[0].first;
  for (size_t k = 1; k < tokens.size(); ++k) {
    const auto& [t, quoted] = tokens[k];
    if (!quoted && t.size() >= 2 && t[0] == '\\') {
      std::string arg;
      // The letter after the backslash decides whether an argument follows; the next token is then
      // taken as the argument, quoted or not, and skipped by the loop.
      const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(t[1])));
      // Switches that take an argument.
      if ((kind == '@' || kind == '*' || kind == '#' || kind == 'r' || kind == 'o' || kind == 's' || kind == 'l') &&
          k + 1 < tokens.size())
        arg = tokens[++k].first;
      // Stored with its backslash, so callers ask for "\\r", not "r".
      c.switches.emplace_back(t, arg);
    } else if (c.switches.empty()) {
      // Arguments count up to the first switch; a later text that is no switch's argument is
      // dropped.
      c.args.push_back(t);
    }
  }
  return c;
}

// ---- dates ----

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
// Sunday comes first because tm_wday counts from Sunday as 0.
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// A date-time picture of the word processor ("dd.MM.yyyy", "h:mm am/pm").
std::string FormatDate(const std::tm& t, const std::string& picture) {
  std::string out;
  size_t i = 0;
  // How many times c stands in a row from i on; the length of the run selects the form, as in d,
  // dd, ddd and dddd.
  auto run = [&](char c) {
    size_t n = 0;
    while (i + n < picture.size() && picture[i + n] == c) ++n;
    return n;
  };
  auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  while (i < picture.size()) {
    const char c = picture[i];
    // Text between single quotes is copied without them, its letters not read as date parts; an
    // unclosed quote reaches to the end of the picture.
    if (c == '\'') {
      const size_t end = picture.find('\'', i + 1);
      out += picture.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      i = end == std::string::npos ? picture.size() : end + 1;
      continue;
    }
    // Tested before the single letters, else the m of "am/pm" would come out as minutes and the M
    // of "AM/PM" as the month. Hour 0 is AM and hour 12 is PM.
    if (picture.compare(i, 5, "AM/PM") == 0 || picture.compare(i, 5, "am/pm") == 0) {
      const bool upper = c == 'A';
      out += t.tm_hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
      i += 5;
      continue;
    }
    const size_t n = run(c);
    // On the 12-hour clock both 0 and 12 read 12, and 13 reads 1.
    const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    switch (c) {
      // Three or more give the full year, fewer its last two digits: 2007 becomes 07 for "yy" and
      // for "y".
      case 'y': out += n >= 3 ? std::to_string(t.tm_year + 1900) : two((t.tm_year + 1900) % 100); break;
      case 'M':
        out += n >= 4 ? kMonths[t.tm_mon] : n == 3 ? std::string(kMonths[t.tm_mon]).substr(0, 3)
               : n == 2 ? two(t.tm_mon + 1) : std::to_string(t.tm_mon + 1);
        break;
      case 'd':
        out += n >= 4 ? kDays[t.tm_wday] : n == 3 ? std::string(kDays[t.tm_wday]).substr(0, 3)
               : n == 2 ? two(t.tm_mday) : std::to_string(t.tm_mday);
        break;
      case 'H': out += n >= 2 ? two(t.tm_hour) : std::to_string(t.tm_hour); break;
      case 'h': out += n >= 2 ? two(hour12) : std::to_string(hour12); break;
      case 'm': out += n >= 2 ? two(t.tm_min) : std::to_string(t.tm_min); break;
      case 's': out += n >= 2 ? two(t.tm_sec) : std::to_string(t.tm_sec); break;
      // Separators and unknown letters stand for themselves, as often as they occur.
      default: out.append(n, c);
    }
    // Moves past the whole run, which holds at least the character at i. For 5 March 2024,
    // "dd.MM.yyyy" goes dd, ".", MM, ".", yyyy and gives 05.03.2024.
    i += n;
  }
  return out;
}

// An ISO 8601 text of the document properties as local time; now when absent or unreadable.
std::tm LocalTime(const std::optional<std::string>& iso) {
  std::time_t when = std::time(nullptr);
  if (iso && !iso->empty()) {
    std::tm u{};
    // Three values read are enough: a date without a time counts as midnight, since u starts
    // zeroed.
    if (std::sscanf(iso->c_str(), "%d-%d-%dT%d:%d:%d", &u.tm_year, &u.tm_mon, &u.tm_mday, &u.tm_hour, &u.tm_min,
                    &u.tm_sec) >= 3) {
      // std::tm counts years from 1900 and months from 0.
      u.tm_year -= 1900;
      u.tm_mon -= 1;
      // timegm takes the fields as UTC, where mktime would take them as local time; localtime_r
      // below does the one conversion to local time.
      when = timegm(&u);
    }
  }
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

// ---- numbers ----

std::string Roman(int n) {
  // Ordered from high to low with the subtractive pairs among them, so taking the largest part
  // that fits is enough: 1994 gives M, CM, XC, IV. Zero and negative numbers give an empty text.
  static const std::pair<int, const char*> parts[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                                                      {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                                                      {5, "V"},    {4, "IV"},   {1, "I"}};
  std::string out;
  for (const auto& [v, s] : parts)
    while (n >= v) {
      out += s;
      n -= v;
    }
  return out;
}

// Past Z the letter repeats instead of counting on in two places: 26 is Z, 27 is AA, 28 is BB and
// 53 is AAA.
std::string Alphabetic(int n) {
  if (n <= 0) return "";
  const char letter = static_cast<char>('A' + (n - 1) % 26);
  return std::string(static_cast<size_t>((n - 1) / 26 + 1), letter);
}

using vorm::win::AsciiLower;

// The letter case of the format name selects the case of the number, so the names are compared
// exactly. Other names, among them ARABIC and MERGEFORMAT, and an empty format give decimal
// digits.
std::string NumberText(int n, const std::string& format) {
  if (format == "ROMAN") return Roman(n);
  if (format == "roman") return AsciiLower(Roman(n));
  if (format == "ALPHABETIC") return Alphabetic(n);
  if (format == "alphabetic") return AsciiLower(Alphabetic(n));
  return std::to_string(n);
}

// The number of the SEQ field at `index` (1-based) of its story: one more
// than the fields of the same sequence before it that show. The walk goes
// back to the nearest such field that shows its number (or restarts it), so
// numbering a field added after the others costs as little as the fields
// between them. A field whose text is hidden shows nothing and counts for
// nothing; its number (a hidden copy's, which the field pass of a
// generation within the document leaves as it was) is not read either.
int SequenceNumber(const Document& m, Story story, int32_t index, const Code& code) {
  // A restart on the field itself settles its number without looking at the fields before it.
  if (code.has("\\r")) return std::atoi(code.value("\\r").c_str());
  const std::string name = code.args.empty() ? std::string() : AsciiLower(code.args[0]);
  // "\c" repeats the number before it, hence 0. If the field before this one hides its number with
  // "\h" and the one before that shows 3, steps goes from 1 to 2 and the result is 5.
  int steps = code.has("\\c") ? 0 : 1;  // what this field adds to the number before it
  for (int32_t i = index - 1; i >= 1; --i) {
    const FieldInfo f = m.field(m.fieldAt(story, i));
    if (f.type != Word::wdFieldSequence) continue;
    const Code c = Parse(f.code);
    if (c.args.empty() || AsciiLower(c.args[0]) != name) continue;
    if (m.characterFormat(story, f.start, f.end).hidden.value_or(false)) continue;
    // A restart gives its number from the code, so its shown result need not be read.
    if (c.has("\\r")) return std::atoi(c.value("\\r").c_str()) + steps;
    const std::string format = c.value("\\*");
    // Roman, alphabetic and "\h" results cannot be read back as digits; such a field is counted as
    // a step and the walk goes on.
    const bool plain =
        !c.has("\\h") && (format.empty() || AsciiLower(format) == "arabic" || AsciiLower(format) == "mergeformat");
    char* end = nullptr;
    const long shown = plain ? std::strtol(f.result.c_str(), &end, 10) : 0;
    // The result must be a number from end to end. An empty one, as a field just added has, is
    // counted as a step instead. A number shown is taken as it stands, so fields need updating
    // from front to back.
    if (plain && end && end != f.result.c_str() && *end == '\0') return static_cast<int>(shown) + steps;
    // A "\c" field shares the number of the one before it and so adds no step.
    if (!c.has("\\c")) ++steps;
  }
  return steps;
}

// ---- pictures ----

// Gives the picture an INCLUDEPICTURE field now shows the size `before` was shown at.
void KeepShownSize(Document& m, ObjectId field, const PictureInfo& before) {
  // Field and pictures are looked up afresh, because the update put a new result in place of the
  // one `before` was read from.
  const FieldInfo f = m.field(field);
  const std::vector<ObjectId> now = m.picturesIn(f.story, f.resultStart, f.resultEnd);
  if (!now.empty()) m.setPictureSize(now.front(), before.width, before.height);
}

// ---- collections ----

class CField : public Object<CField, Word::Field> {
 public:
  // Keeps the field's id and no positions: info() asks the model at each call, so edits elsewhere
  // in the document do not leave the object with old positions.
  CField(CDocument* doc, ObjectId id) : doc_(doc), id_(id) {}
  static const atl::DispMember* DispatchTable();

  FieldInfo info() {
    if (!doc_->isOpen()) FailDeleted();
    return doc_->model().field(id_);
  }
  HRESULT get_Type(LONG* v) override {
    return Safely([&] { Out(v) = info().type; });
  }
  HRESULT get_Code(Word::Range** v) override {
    return Safely([&] {
      const FieldInfo f = info();
      Give(v, NewRange(doc_.get(), f.story, f.codeStart, f.codeEnd, 1));
    });
  }
  HRESULT get_Result(Word::Range** v) override {
    return Safely([&] {
      const FieldInfo f = info();
      Give(v, NewRange(doc_.get(), f.story, f.resultStart, f.resultEnd, 0));
    });
  }
  HRESULT get_Index(LONG* v) override {
    return Safely([&] {
      const FieldInfo f = info();
      // fieldsBefore counts the fields ahead of this one, so one more is its 1-based index.
      Out(v) = doc_->model().fieldsBefore(f.story, f.start) + 1;
    });
  }
  HRESULT get_Next(Word::Field** v) override {
    return Safely([&] {
      const FieldInfo f = info();
      const Document& m = doc_->model();
      const int32_t index = m.fieldsBefore(f.story, f.start) + 1;
      // Null after the last field: with 3 fields, index 2 gives the third and index 3 gives
      // nothing.
      Out(v) = index < m.fieldCount(f.story) ? NewField(doc_.get(), m.fieldAt(f.story, index + 1)) : nullptr;
    });
  }
  HRESULT raw_Update(VARIANT_BOOL* updated) override {
    return Safely([&] {
      // Called for its check that the document is still open; the result is not needed.
      info();
      Out(updated) = Bool(UpdateField(*doc_, id_));
    });
  }
  HRESULT raw_Select() override {
    return Safely([&] {
      const FieldInfo f = info();
      CWindow& w = doc_->window();
      // The pane is switched to suit the field's story before the selection is placed there.
      if (f.story == Story::Comments) w.openCommentsPane();
      else w.closeCommentsPane();
      w.selection().place(f.story, f.start, f.end);
    });
  }
  HRESULT raw_Delete() override {
    return Safely([&] {
      info();
      // Goes through the document, not the model, so that the anchors move with the deletion.
      doc_->deleteField(id_);
    });
  }

 private:
  Ref<CDocument> doc_;
  ObjectId id_;
};

const atl::DispMember* CField::DispatchTable() {
  using namespace atl;
  using F = Word::Field;
  static const DispMember table[] = {
      DispGet<CField, &F::get_Type>("Type", 1),          DispGet<CField, &F::get_Code>("Code", 2),
      DispGet<CField, &F::get_Result>("Result", 3),      DispGet<CField, &F::get_Index>("Index", 4),
      DispGet<CField, &F::get_Next>("Next", 5),          DispMethodResult<CField, &F::raw_Update>("Update", 6),
      DispMethod<CField, &F::raw_Select>("Select", 7),   DispMethod<CField, &F::raw_Delete>("Delete", 8),
      {}};
  return table;
}

// The fields of a whole story or of a tracked stretch. Nothing is cached: count and members are
// worked out at each call, so adding or deleting a field can shift what an index means.
class CFields : public Object<CFields, Word::Fields> {
 public:
  explicit CFields(Span span) : span_(std::move(span)) {}
  static const atl::DispMember* DispatchTable();

  // The number of fields ahead of the span, and the number in it. With 2 fields before its start
  // and 4 before its end this is {2, 2}, and Item(1) is field 3 of the story.
  std::pair<int32_t, int32_t> extent() {
    const Document& m = span_.doc().model();
    if (span_.whole()) return {0, m.fieldCount(span_.story())};
    const int32_t first = m.fieldsBefore(span_.story(), span_.start());
    return {first, m.fieldsBefore(span_.story(), span_.end()) - first};
  }
  HRESULT get_Count(LONG* v) override {
    return Safely([&] { Out(v) = extent().second; });
  }
  HRESULT raw_Item(LONG index, Word::Field** v) override {
    return Safely([&] {
      const auto [first, count] = extent();
      if (index < 1 || index > count) Fail(kErrNoSuchMember, "The requested member of the collection does not exist.");
      Give(v, NewField(&span_.doc(), span_.doc().model().fieldAt(span_.story(), first + index)));
    });
  }
  HRESULT raw_Add(Word::Range* range, VARIANT* type, VARIANT* text, VARIANT* preserve, Word::Field** v) override {
    return Safely([&] {
      CDocument& d = span_.doc();
      const SpanArg r = RangeOf(range, d, "Range");
      const LONG t = LongArg(type, Word::wdFieldEmpty, "Type");
      const std::string arg = TextArg(text, "", "Text");
      // For an empty type the text is the whole field code, taken unchanged.
      std::string code = arg;
      if (t != Word::wdFieldEmpty) {
        const std::string keyword = Document::FieldKeyword(t);
        if (keyword.empty()) Fail(kErrBadParameter, "Bad parameter: the field type " + std::to_string(t) + " is not known");
        // With the keyword SEQ, the text Table and formatting preserved, as it is by default, the
        // code becomes " SEQ Table \* MERGEFORMAT ".
        code = " " + keyword + (arg.empty() ? "" : " " + arg) +
               (BoolArg(preserve, true, "PreserveFormatting") ? " \\* MERGEFORMAT " : " ");
      }
      // The field starts with an empty result that the update fills in. The update's answer is not
      // looked at: the field is handed out also when its kind is not updated here.
      const ObjectId id = d.addField(r.story, r.start, r.end, code, "");
      UpdateField(d, id);
      Give(v, NewField(&d, id));
    });
  }

 private:
  Span span_;
};

const atl::DispMember* CFields::DispatchTable() {
  using namespace atl;
  using F = Word::Fields;
  // Id 0 marks Item as the default member in Automation, which lets a script write Fields(1).
  static const DispMember table[] = {
      DispGet<CFields, &F::get_Count>("Count", 1), DispMethodResult<CFields, &F::raw_Item>("Item", 0, "Index"),
      DispMethodResult<CFields, &F::raw_Add>("Add", 2, "Range,Type,Text,PreserveFormatting", 3), {}};
  return table;
}

}  // namespace

Word::Fields* NewFields(Span span) { return New<CFields>(std::move(span)); }
Word::Field* NewField(CDocument* doc, ObjectId id) { return New<CField>(doc, id); }

// Works out the new result from the field code and writes it through `doc`, so the anchors follow
// the change. False means no update took place, though an included picture's missing name or file
// still leaves an error text as the result.
bool UpdateField(CDocument& doc, ObjectId id) {
  Document& m = doc.model();
  const FieldInfo f = m.field(id);
  if (f.locked) return false;
  const Code code = Parse(f.code);
  switch (f.type) {
    case Word::wdFieldComments: {
      std::string text;
      // Unquoted words arrive as separate arguments and are joined again with single spaces.
      for (const std::string& a : code.args) text += (text.empty() ? "" : " ") + a;
      // A text in the code is written to the document's property as well as shown; without one the
      // field shows what the property holds.
      if (!text.empty()) m.setBuiltInProperty("Comments", text);
      else text = m.builtInProperty("Comments").value_or("");
      doc.setFieldResult(id, text);
      return true;
    }
    case Word::wdFieldDate:
    case Word::wdFieldTime:
    case Word::wdFieldCreateDate:
    case Word::wdFieldSaveDate:
    case Word::wdFieldPrintDate: {
      // Stays empty for the date and time kinds, which LocalTime turns into the present moment.
      std::optional<std::string> when;
      if (f.type == Word::wdFieldCreateDate) when = m.builtInProperty("Creation Date");
      if (f.type == Word::wdFieldSaveDate) when = m.builtInProperty("Last Save Time");
      if (f.type == Word::wdFieldPrintDate) when = m.builtInProperty("Last Print Date");
      std::string picture = code.value("\\@");
      if (picture.empty()) picture = f.type == Word::wdFieldTime ? "h:mm AM/PM" : "M/d/yyyy";
      doc.setFieldResult(id, FormatDate(LocalTime(when), picture));
      return true;
    }
    case Word::wdFieldSequence: {
      const int n = SequenceNumber(m, f.story, m.fieldsBefore(f.story, f.start) + 1, code);
      // A hidden number is still worked out but shows nothing; later fields of the sequence count
      // this one as a step.
      doc.setFieldResult(id, code.has("\\h") ? std::string() : NumberText(n, code.value("\\*")));
      return true;
    }
    case Word::wdFieldTOC: UpdateTableOfContents(doc, id); return true;
    case Word::wdFieldIncludePicture: {
      std::string file = code.args.empty() ? std::string() : code.args[0];
      if (file.empty()) {
        doc.setFieldResult(id, "Error! Filename not specified.");
        return false;
      }
      file = PictureLinkName(m, file);
      std::error_code ec;
      // With the error code the test does not throw; a path that cannot be examined counts as no
      // file.
      if (!std::filesystem::is_regular_file(m.linkedFile(file), ec)) {
        doc.setFieldResult(id, "Error! Not a valid filename.");
        return false;
      }
      // With \* MERGEFORMAT the picture keeps the size it is shown at.
      const std::vector<ObjectId> shown = m.picturesIn(f.story, f.resultStart, f.resultEnd);
      // Copied before the picture is replaced, since afterwards the size it was shown at could no
      // longer be read from the result.
      const std::optional<PictureInfo> kept =
          code.hasFormat("mergeformat") && !shown.empty() ? std::optional(m.picture(shown.front())) : std::nullopt;
      try {
        doc.setFieldPicture(id, file, !code.has("\\d"));
      } catch (const WordError& error) {
        // A file that is there but is no picture we can read: the picture
        // shown stays, and the update says it did not happen.
        if (error.kind() != WordError::Kind::BadFile && error.kind() != WordError::Kind::Io) throw;
        return false;
      }
      if (kept) KeepShownSize(m, id, *kept);
      return true;
    }
    case Word::wdFieldHyperlink: return true;  // its result is the anchor's text
    default: return false;
  }
}

// Gathers the headings in document order, writes them as the field's result, one paragraph each,
// then gives each paragraph the style of its level. The second walk relies on entries and
// paragraphs matching one to one.
void UpdateTableOfContents(CDocument& doc, ObjectId id) {
  Document& m = doc.model();
  const FieldInfo f = m.field(id);
  const Code code = Parse(f.code);
  // Levels without an "\o" range; "\o" with "1-3" narrows them to 1 through 3. What sscanf cannot
  // read keeps its default.
  int low = 1, high = 9;
  if (code.has("\\o")) std::sscanf(code.value("\\o").c_str(), "%d-%d", &low, &high);
  // Headings of the main story outside the table of contents itself.
  std::vector<std::pair<int, std::string>> entries;
  const int32_t len = m.length(Story::Main);
  TextOptions shown;
  shown.includeHidden = false;
  for (int32_t pos = 0; pos < len;) {
    const auto para = m.paragraphRange(Story::Main, pos);
    // Moves on by at least one position, so the loop ends even if a paragraph range came back
    // empty.
    pos = std::max(para.second, pos + 1);
    // Paragraphs that touch the field are passed over, else the table would list its own content.
    if (f.story == Story::Main && para.first < f.end && para.second > f.start) continue;
    const std::string style = m.paragraphFormat(Story::Main, para.first, para.first).style.value_or("");
    const std::string name = AsciiLower(m.styleName(style));
    int level = 0;
    // The number after the 8 characters of "heading ": "heading 2" gives 2. A name without a
    // number there gives 0, which the next test drops even when the range starts at 0.
    if (name.rfind("heading ", 0) == 0) level = std::atoi(name.c_str() + 8);
    if (level < low || level > high || level == 0) continue;
    // The last position, the paragraph mark, is left out.
    std::string text = m.text(Story::Main, para.first, para.second - 1, shown);
    // A "\r" left inside an entry would split it into two paragraphs and put the styles below out
    // of step with the entries.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\a' || c == '\x05'; }),
               text.end());
    if (!text.empty()) entries.emplace_back(level, text);
  }
  if (entries.empty()) {
    doc.setFieldResult(id, "No table of contents entries found.");
    return;
  }
  std::string result;
  for (size_t i = 0; i < entries.size(); ++i) result += (i ? "\r" : "") + entries[i].second;
  doc.setFieldResult(id, result);
  // Each entry takes the style of its level.
  const FieldInfo now = m.field(id);
  int32_t pos = now.resultStart;
  for (const auto& [level, text] : entries) {
    const std::string tocStyle = m.styleIdOf("toc " + std::to_string(level));
    // A "toc" style the document does not have is not applied; the paragraph keeps the style it
    // has.
    if (!m.styleType(tocStyle).empty()) {
      ParagraphFormat p;
      p.style = tocStyle;
      m.applyParagraphFormat(now.story, pos, pos, p);
    }
    pos = m.paragraphRange(now.story, pos).second;
    // Stops at the end of the result, so that paragraphs behind the field are not restyled.
    if (pos >= now.resultEnd) break;
  }
}

}  // namespace vorm::word::om
