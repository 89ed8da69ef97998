// Reading the model file: a first line "version N", then object lines
// ("obj <id> kind=... ") each followed by its indented member lines
// ("<member>[(<args>)] = <value>"). Values are read by the type of their
// member, so a value of the wrong form is refused where it stands.
#include "platform/tools/rtmodeller/modelfile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "platform/win/winerror.h"

namespace vorm::rtmodeller {
namespace {

namespace kinds = vorm::rtkinds;
using kinds::Type;

// Positions beyond this, in either direction, are refused: no diagram is
// that large, and the picture's frame must hold them.
constexpr double kFarthest = 1e6;

// Kinds whose objects the tool makes itself: the application, and the
// collections and enumeration values it makes from the file's values.
constexpr std::string_view kMadeByTheTool[] = {"Application", "Collection", "Texts", "Enum"};

// A fault of the line being read; the reader adds the file and line.
class LineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The dot and minus sign let numbers such as "-5" scan as one word. Comma, colon, equals sign, at
// sign and brackets are left out, so they end a word without a blank before them.
bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == '-' || c == '$';
}

// A scanner over the text of one line.
class Scanner {
 public:
  // The scanner keeps a view and copies nothing at this point, so the line's text must outlive it.
  // The reading methods hand out copies, which may be kept longer.
  explicit Scanner(std::string_view text) : text_(text) {}

  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r')) ++pos_;
  }
  // At the end of the line, or at a comment.
  bool AtEnd() {
    // A "#" counts as a comment only where a token could start. Within a quoted text it is an
    // ordinary character, because Quoted reads past it without asking here.
    SkipBlanks();
    return pos_ >= text_.size() || text_[pos_] == '#';
  }
  // Blanks are skipped even when the character is not found, so a failed Take can move the
  // position, but never past anything but blanks. Callers can therefore try one alternative after
  // another.
  bool Take(char c) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // The match must end at a word boundary: "obj" is not taken from "object". The boundary matters
  // only if the word itself ends in a word character, so "enum:" is taken although a name follows
  // it directly.
  bool TakeWord(std::string_view word) {
    SkipBlanks();
    if (text_.substr(pos_, word.size()) != word) return false;
    const size_t after = pos_ + word.size();
    if (after < text_.size() && IsWordChar(text_[after]) && IsWordChar(word.back())) return false;
    pos_ = after;
    return true;
  }
  void Expect(char c, std::string_view what) {
    if (!Take(c)) throw LineError("expected " + std::string(what));
  }
  std::string Word(std::string_view what) {
    SkipBlanks();
    const size_t start = pos_;
    while (pos_ < text_.size() && IsWordChar(text_[pos_])) ++pos_;
    if (pos_ == start) throw LineError("expected " + std::string(what));
    return std::string(text_.substr(start, pos_ - start));
  }
  bool AtQuote() {
    SkipBlanks();
    return pos_ < text_.size() && text_[pos_] == '"';
  }
  // "..." with the escapes \" \\ \n \t.
  std::string Quoted() {
    Expect('"', "a quoted text");
    std::string out;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      char c = text_[pos_++];
      if (c == '\\') {
        // A backslash as the last character leaves the loop with the position at the end, so it is
        // reported below as a text that is not closed.
        if (pos_ >= text_.size()) break;
        const char e = text_[pos_++];
        c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
        if (e != 'n' && e != 't' && e != '"' && e != '\\') throw LineError("unknown escape \\" + std::string(1, e));
      }
      out += c;
    }
    if (pos_ >= text_.size()) throw LineError("a quoted text is not closed");
    ++pos_;
    return out;
  }
  // A quoted text, or a word of no blanks.
  std::string Text(std::string_view what) {
    if (AtQuote()) return Quoted();
    SkipBlanks();
    const size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\t') ++pos_;
    if (pos_ == start) throw LineError("expected " + std::string(what));
    return std::string(text_.substr(start, pos_ - start));
  }
  long long Integer(std::string_view what) {
    const std::string word = Word(what);
    errno = 0;
    char* end = nullptr;
    // Base 0 lets the file write 0x80004005 as well as decimal, and it also makes a leading 0 mean
    // octal: "010" is 8. The whole word must be used up, so "1.5" is refused at the dot.
    const long long value = std::strtoll(word.c_str(), &end, 0);
    if (*end != '\0' || errno == ERANGE) throw LineError("expected " + std::string(what) + ", found \"" + word + "\"");
    return value;
  }
  double Number() {
    SkipBlanks();
    // strtod needs zero-ended text, which a view does not promise, hence the copy. The position
    // then advances by the characters strtod used, which leaves the comma of "10,20" for the
    // caller.
    const std::string rest(text_.substr(pos_));
    char* end = nullptr;
    const double value = std::strtod(rest.c_str(), &end);
    // strtod also accepts "inf" and "nan". They are refused here because a NaN would pass the
    // comparisons that check a box.
    if (end == rest.c_str() || !std::isfinite(value)) throw LineError("expected a number");
    pos_ += static_cast<size_t>(end - rest.c_str());
    return value;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// A member as the file names it, with the arguments its value answers:
// GetPropertyValue("cg", "x").
std::string Called(const kinds::Member& member, const std::vector<std::string>& args) {
  std::string text(member.name);
  if (args.empty()) return text;
  for (size_t i = 0; i < args.size(); ++i) {
    text += i == 0 ? "(" : ", ";
    text += member.args[i] == Type::Text ? "\"" + args[i] + "\"" : args[i];
  }
  return text + ")";
}

// A reference may name an object that stands further down the file, so it can be checked only
// after the last line. The line number is kept for the message given then.
struct PendingRef {
  std::string id;
  int line;
};

// Takes the lines in file order and fills the ModelFile it refers to, which must outlive it. An
// object line opens a record and later member lines go to the last record. Finish must follow the
// last line, as references and the presence of a model are checked there.
class Reader {
 public:
  explicit Reader(ModelFile& file) : file_(file) {}

  void Line(std::string_view text, int number);
  void Finish();

 private:
  void Object(Scanner& s, int number);
  void Attribute(ObjectRecord& record, const std::string& key, Scanner& s, int number);
  void Member(Scanner& s, int number);
  Value ReadValue(Scanner& s, Type type, int number);
  Value ReadFault(Scanner& s);
  Value ReadEnum(Scanner& s);
  Value ReadList(Scanner& s, bool texts, int number);
  std::string ReadRef(Scanner& s, int number);
  std::vector<std::string> ReadArgs(Scanner& s, const kinds::Member& member);
  IID Interface(const std::string& name) const;

  // A value the object was given already would be dropped by the later
  // one: refused, naming the line of the first.
  void Give(ObjectRecord& record, ValueKey key, Value value, const std::string& what, int number);

  ModelFile& file_;
  std::vector<PendingRef> refs_;
  std::optional<size_t> model_;
  std::map<ValueKey, int> given_;  // the current object's values and their lines
};

std::string At(const ModelFile& file, int line, const std::string& what) {
  return "the model file " + file.path + " cannot be read at line " + std::to_string(line) + ": " + what;
}

void Reader::Line(std::string_view text, int number) {
  Scanner s(text);
  // Indentation is taken from the raw text because AtEnd moves the scanner past the blanks. Blank
  // lines and comment lines are dropped next, whatever their indentation.
  const bool indented = !text.empty() && (text[0] == ' ' || text[0] == '\t');
  if (s.AtEnd()) return;
  if (indented) return Member(s, number);
  if (!s.TakeWord("obj")) throw LineError("expected \"obj <id> kind=<kind>\" or an indented member line");
  Object(s, number);
}

void Reader::Object(Scanner& s, int number) {
  ObjectRecord record;
  record.id = s.Word("an object id");
  record.line = number;
  if (file_.index.contains(record.id)) throw LineError("the object id " + record.id + " is used twice");
  // Cleared before the keys are read, not after, because uid and name are recorded through Give
  // too. An object with name=A is then refused a later member line "Name = ...".
  given_.clear();
  std::set<std::string> keys;
  while (!s.AtEnd()) {
    const std::string key = s.Word("key=value");
    s.Expect('=', "\"=\" after " + key);
    // An interface lacked may be named once for each; any other key once.
    if (key != "lacks" && !keys.insert(key).second) throw LineError("the key " + key + " is given a second time");
    Attribute(record, key, s, number);
  }
  // The check waits until all keys are read, since kind may stand anywhere among them.
  if (record.kind == nullptr) throw LineError("the object " + record.id + " has no kind");
  // The record's position once it is appended below. Positions are kept instead of pointers
  // because the vector may move its elements as it grows.
  const size_t at = file_.objects.size();
  if (record.kind->name == "Model") {
    if (model_) throw LineError("a second model object: a file holds one model");
    model_ = at;
  }
  if (record.kind->name == "PathMap") {
    if (file_.pathMap) throw LineError("a second path map: a file holds one");
    file_.pathMap = at;
  }
  file_.index.emplace(record.id, at);
  file_.objects.push_back(std::move(record));
}

void Reader::Attribute(ObjectRecord& record, const std::string& key, Scanner& s, int number) {
  if (key == "kind") {
    const std::string name = s.Word("a kind");
    record.kind = kinds::FindKind(name);
    if (record.kind == nullptr || record.kind->abstract) throw LineError("unknown kind " + name);
    if (std::ranges::find(kMadeByTheTool, record.kind->name) != std::end(kMadeByTheTool))
      throw LineError("objects of kind " + name + " are made by the tool, not read from a file");
  } else if (key == "uid") {
    // Stored under the same identifier as the member GetUniqueID, so looking that member up finds
    // the value without special handling.
    Give(record, {kinds::element::GetUniqueID.id, {}}, s.Text("a unique id"), std::string(kinds::element::GetUniqueID.name), number);
  } else if (key == "name") {
    Give(record, {kinds::element::Name.id, {}}, s.Text("a name"), std::string(kinds::element::Name.name), number);
  } else if (key == "lacks") {
    record.lacks.push_back(Interface(s.Text("an interface")));
  } else if (key == "box") {
    Box box;
    box.x = s.Number();
    s.Expect(',', "box=x,y,width,height");
    box.y = s.Number();
    s.Expect(',', "box=x,y,width,height");
    box.width = s.Number();
    s.Expect(',', "box=x,y,width,height");
    box.height = s.Number();
    if (box.width <= 0 || box.height <= 0) throw LineError("a box needs a width and a height above 0");
    // Both corners are tested, since a box can start within the limit and end outside it: x=999990
    // with width 20 reaches 1000010 and is refused.
    for (double v : {box.x, box.y, box.x + box.width, box.y + box.height})
      if (std::fabs(v) > kFarthest) throw LineError("a box lies beyond the farthest position, 1000000");
    record.box = box;
  } else if (key == "line") {
    const std::string from = ReadRef(s, number);
    s.Expect(',', "line=@from,@to");
    // Only the ids are stored. ReadRef has noted both ends, so Finish checks that the objects
    // exist, and a line may stand before the objects it connects.
    record.connects = std::make_pair(from, ReadRef(s, number));
  } else {
    throw LineError("unknown key " + key);
  }
}

// Accepts a GUID or the name of a kind, which stands for the first interface in that kind's own
// table. A kind that merely inherits interfaces from its base is refused, so the base must be
// named instead.
IID Reader::Interface(const std::string& name) const {
  IID iid{};
  if (vorm::com::ParseGuid(name, iid)) return iid;
  const kinds::Kind* kind = kinds::FindKind(name);
  if (kind == nullptr || kind->interfaces.empty()) throw LineError(name + " is no kind with an interface of its own");
  return kind->interfaces.front();
}

void Reader::Member(Scanner& s, int number) {
  if (file_.objects.empty()) throw LineError("a member line before the first object");
  ObjectRecord& record = file_.objects.back();
  const std::string name = s.Word("a member name or number");
  const bool numeric = std::isdigit(static_cast<unsigned char>(name[0])) != 0;
  // A name that begins with a digit is looked up as a dispatch identifier. For an element, "5260"
  // and "Name" therefore give the same key, and using both on one object counts as giving the
  // value twice.
  const kinds::Member* member = numeric ? kinds::FindMember(*record.kind, std::atol(name.c_str()))
                                        : kinds::FindMemberByName(*record.kind, name);
  if (member == nullptr) throw LineError(std::string(record.kind->name) + " has no member " + name);
  ValueKey key{member->id, ReadArgs(s, *member)};
  s.Expect('=', "\"=\" after the member");
  Value value = ReadValue(s, member->type, number);
  if (!s.AtEnd()) throw LineError("unexpected text after the value");
  // Built before the key is moved into Give, because the text needs the key's arguments.
  const std::string what = Called(*member, key.args);
  Give(record, std::move(key), std::move(value), what, number);
}

// The arguments are part of the key, so GetPropertyValue("cg", "x") and GetPropertyValue("cg",
// "y") can both be given, while repeating one of them is refused. The key is copied into given_
// first and only then moved into the record.
void Reader::Give(ObjectRecord& record, ValueKey key, Value value, const std::string& what, int number) {
  const auto [first, added] = given_.try_emplace(key, number);
  if (!added)
    throw LineError(what + " is given a second time (first at line " + std::to_string(first->second) + ")");
  record.values[std::move(key)] = std::move(value);
}

// "(arg, ...)": the arguments a value answers; none given, it answers any.
std::vector<std::string> Reader::ReadArgs(Scanner& s, const kinds::Member& member) {
  std::vector<std::string> args;
  if (!s.Take('(')) return args;
  // Arguments are given completely or not at all: one argument for a member that takes two fails
  // at the missing comma. Numbers are stored in decimal, so 0x10 and 16 make the same key "16".
  for (size_t i = 0; i < member.argc; ++i) {
    if (i > 0) s.Expect(',', "\",\" between arguments");
    args.push_back(member.args[i] == Type::Text ? s.Quoted() : std::to_string(s.Integer("a number")));
  }
  s.Expect(')', "\")\": " + std::string(member.name) + " takes " + std::to_string(member.argc) + " arguments");
  return args;
}

std::string Reader::ReadRef(Scanner& s, int number) {
  s.Expect('@', "@<object id>");
  std::string id = s.Word("an object id after @");
  // Noted even if the object is already known, which leaves a single place, Finish, where
  // references are checked.
  refs_.push_back({id, number});
  return id;
}

Value Reader::ReadFault(Scanner& s) {
  const long long hr = s.Integer("an HRESULT");
  // The code may be written as an unsigned 32-bit number or as the negative number with the same
  // bits: 0x80004005 and -2147467259 give the same HRESULT. Success codes are refused, as they
  // would not report an error.
  const bool failing = (hr >= 0x80000000LL && hr <= 0xFFFFFFFFLL) || (hr < 0 && hr >= -0x80000000LL);
  if (!failing) throw LineError("an error needs a failing HRESULT (0x80000000 to 0xFFFFFFFF)");
  Fault fault{static_cast<HRESULT>(static_cast<unsigned long>(hr)), std::nullopt};
  if (s.Take(':')) fault.description = s.Quoted();
  return fault;
}

// enum:<name>[:<value>]
Value Reader::ReadEnum(Scanner& s) {
  if (!s.TakeWord("enum:")) throw LineError("expected enum:<name>[:<value>]");
  // The value stays 0 when the file gives only a name.
  EnumValue e{s.Word("an enumeration name"), 0};
  if (s.Take(':')) {
    const long long v = s.Integer("an enumeration value");
    if (v < -32768 || v > 32767) throw LineError("an enumeration value beyond a 16-bit integer");
    e.value = static_cast<short>(v);
  }
  return e;
}

// [@id, null, ...] or ["text", null, ...]
Value Reader::ReadList(Scanner& s, bool texts, int number) {
  s.Expect('[', texts ? "[\"text\", null, ...]" : "[@id, null, ...]");
  List list;
  // An empty list is a value of its own, distinct from null. After a comma an item is required, so
  // "[@a,]" is refused.
  if (s.Take(']')) return list;
  do {
    if (s.TakeWord("null")) {
      // A null item keeps its place, so the items after it keep their positions in the collection.
      list.items.emplace_back(std::nullopt);
    } else {
      list.items.emplace_back(texts ? s.Quoted() : ReadRef(s, number));
    }
  } while (s.Take(','));
  s.Expect(']', "\"]\" closing the list");
  return list;
}

Value Reader::ReadValue(Scanner& s, Type type, int number) {
  // Tried before the type is looked at, because a member of any type can be made to fail. For
  // pictures and members without a result it is the only form accepted.
  if (s.TakeWord("error:")) return ReadFault(s);
  const bool nullable = type == Type::Text || type == Type::Object || type == Type::Enum ||
                        type == Type::Collection || type == Type::Texts;
  if (nullable && s.TakeWord("null")) return NullValue{};
  switch (type) {
    case Type::Text:
      return s.Quoted();
    case Type::Short:
    case Type::Long: {
      const long long v = s.Integer("a number");
      if (type == Type::Short && (v < -32768 || v > 32767)) throw LineError("a number beyond a 16-bit integer");
      // The 32-bit limit is checked here so that the cast below loses nothing where long has 32
      // bits. A Short has already passed its narrower check.
      if (v < -2147483648LL || v > 2147483647LL) throw LineError("a number beyond a 32-bit integer");
      return static_cast<long>(v);
    }
    case Type::Bool:
      if (s.TakeWord("true")) return true;
      if (s.TakeWord("false")) return false;
      throw LineError("expected true or false");
    case Type::Object:
      return Ref{ReadRef(s, number)};
    case Type::Enum:
      return ReadEnum(s);
    case Type::Collection:
    case Type::Texts:
      return ReadList(s, type == Type::Texts, number);
    case Type::Picture:
    case Type::Void:
      break;
  }
  throw LineError("this member takes no value, only error:<HRESULT>");
}

void Reader::Finish() {
  // Goes through references in file order, so the first unresolved one is reported, at the line
  // that holds it. ModelFileError is thrown directly because the line loop, which turns a
  // LineError into one, has ended.
  for (const PendingRef& ref : refs_)
    if (!file_.index.contains(ref.id)) throw ModelFileError(At(file_, ref.line, "no object " + ref.id));
  if (!model_) throw ModelFileError("the model file " + file_.path + " holds no object of kind Model");
  file_.model = *model_;
}

}  // namespace

// An exact match wins over a value given without arguments. With GetPropertyValue("cg", "x") = "1"
// and GetPropertyValue = "0", asking for "cg", "y" finds "0". The pointer leads into the record's
// own map and lasts no longer than that entry.
const Value* ObjectRecord::Find(DISPID id, const std::vector<std::string>& args) const {
  auto found = values.find(ValueKey{id, args});
  if (found == values.end() && !args.empty()) found = values.find(ValueKey{id, {}});
  return found == values.end() ? nullptr : &found->second;
}

// Gives an empty text if the value is absent, null or an error. A caller that must tell these
// apart needs Find.
std::string ObjectRecord::Text(DISPID id) const {
  const Value* value = Find(id);
  const auto* text = value != nullptr ? std::get_if<std::string>(value) : nullptr;
  return text != nullptr ? *text : std::string();
}

// Null means that the member has no value or one that is not a list, such as null or an error. An
// empty list gives a valid pointer.
const List* ObjectRecord::ListOf(DISPID id) const {
  const Value* value = Find(id);
  return value != nullptr ? std::get_if<List>(value) : nullptr;
}

// The pointer leads into the objects vector, so it must not be kept while objects are still being
// added.
const ObjectRecord* ModelFile::Find(const std::string& id) const {
  auto found = index.find(id);
  return found == index.end() ? nullptr : &objects[found->second];
}

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The byte-order marks of UTF-16 and UTF-32 text, which the reader cannot
// read as text of bytes: every line would hold zero bytes.
bool WideByteOrderMark(std::string_view text) {
  // The lengths are spelled out because a view made from a plain literal would end at its first
  // zero byte, leaving the last mark empty and matching every text. The little-endian UTF-32 mark
  // begins with FF FE, so the first entry covers it.
  for (std::string_view mark : {std::string_view("\xFF\xFE", 2), std::string_view("\xFE\xFF", 2),
                                std::string_view("\0\0\xFE\xFF", 4)})
    if (text.starts_with(mark)) return true;
  return false;
}

// The line at the start of `text` and the length of its line end: a line
// feed, a carriage return and a line feed (Windows), or a carriage return
// alone (an old Mac's); 0 at the end of the text.
std::pair<std::string_view, size_t> NextLine(std::string_view text) {
  // Without a line end the search gives npos, which the minimum turns into the text's size. A text
  // ending in a line feed yields one more, empty line, which Reader::Line ignores.
  const size_t stop = std::min(text.find_first_of("\r\n"), text.size());
  if (stop == text.size()) return {text, 0};
  return {text.substr(0, stop), text.substr(stop).starts_with("\r\n") ? 2 : 1};
}

void ReadFirstLine(Scanner s, ModelFile& file) {
  if (!s.TakeWord("version")) throw LineError("the first line must be \"version <number>\"");
  const long long version = s.Integer("a version number");
  // The upper bound keeps the cast to int below within range. AtEnd allows a comment after the
  // number.
  if (version < 0 || version > 1000000 || !s.AtEnd()) throw LineError("the first line must be \"version <number>\"");
  file.version = static_cast<int>(version);
}

}  // namespace

// The whole text is parsed or a ModelFileError is thrown; no partly read file is returned.
ModelFile ParseModelFile(std::string_view text, const std::string& path) {
  ModelFile file;
  file.path = path;
  if (WideByteOrderMark(text))
    throw ModelFileError(At(file, 1, "the file is UTF-16 or UTF-32 text, where model files are UTF-8"));
  // A UTF-8 byte-order mark is no part of the first line.
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  Reader reader(file);
  int number = 0;
  for (;;) {
    const auto [line, endLength] = NextLine(text);
    ++number;
    // The tool hands its texts on zero-ended: a zero byte would cut the
    // text it stands in where the file does not.
    if (const size_t zero = line.find('\0'); zero != std::string_view::npos)
      throw ModelFileError("the model file " + path + " cannot be read at line " + std::to_string(number) +
                           ", column " + std::to_string(zero + 1) + ": a zero byte, which no text can hold");
    // Scanner and Reader report what is wrong without knowing the path, which is added here
    // together with the line number.
    try {
      if (number == 1)
        ReadFirstLine(Scanner(line), file);
      else
        reader.Line(line, number);
    } catch (const LineError& error) {
      throw ModelFileError(At(file, number, error.what()));
    }
    // Tested after the line is handled, so a last line without a line end is still read.
    if (endLength == 0) break;
    text.remove_prefix(line.size() + endLength);
  }
  reader.Finish();
  return file;
}

ModelFile ReadModelFile(const std::string& path) {
  // Binary mode keeps the bytes as they are, so NextLine sees the line ends itself and no control
  // character ends the reading early on Windows.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ModelFileError("the model file " + path + " cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  // Only the input stream is tested. For an empty file the insertion above marks the output stream
  // as failed, yet the empty text still goes to the parser, which refuses it for its missing
  // version line.
  if (in.bad()) throw ModelFileError("the model file " + path + " cannot be read");
  return ParseModelFile(text.str(), path);
}

}  // namespace vorm::rtmodeller
