/*
 * Loads a zip package into memory, lets its parts, content types and relationships be read and
 * changed, and writes it out again through libzip. Package::Read fills parts_ and order_, and
 * large deflated parts stay compressed until data() expands them in place. A PackageWriter gives
 * libzip one entry for each part and runs zip_close on a thread of its own, so a part may still be
 * compressed while the ones before it are written. That thread and the caller share the entries'
 * states and the bytes handed over, under one mutex. The target is replaced in commit(), after the
 * new file is complete and, if asked for, read back.
 */
#include "platform/word/docx/package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/win/asciitext.h"
#include "platform/win/filecontent.h"
#include "platform/word/docx/error.h"
#include "platform/word/docx/xml.h"

namespace vorm::word::docx {

namespace {

constexpr const char* kContentTypes = "[Content_Types].xml";
constexpr const char* kCtNs = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char* kRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr zip_uint64_t kMostReserved = 64u << 20;

using vorm::win::AsciiLower;

// Gives the extension in lower case, without its dot: "word/media/Image1.PNG" gives "png" and
// "_rels/.rels" gives "rels". A dot before the last slash belongs to a folder name, so "a.b/c" has
// no extension.
std::string ExtensionOf(const std::string& part) {
  auto slash = part.rfind('/');
  auto dot = part.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return AsciiLower(part.substr(dot + 1));
}

// Content types name a part "/word/document.xml" where the zip has "word/document.xml"; without
// the slash both give the same key. One slash is taken off, so "//a" still has an empty first
// segment, which LeavesThePackage refuses.
std::string StripSlash(const std::string& s) { return !s.empty() && s[0] == '/' ? s.substr(1) : s; }

[[noreturn]] void Bad(const std::string& file, const std::string& what) {
  throw WordError(WordError::Kind::BadFile, file + ": " + what);
}

// A part name that a tool unpacking the package would write outside its
// folder: a segment "." or ".." or an empty one (a name from the root), the
// segments split at either slash, as unpacking tools of both systems split
// them.
bool LeavesThePackage(const std::string& part) {
  size_t start = 0;
  for (;;) {
    const size_t end = part.find_first_of("/\\", start);
    const std::string segment = part.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // For "word\..\a.xml" the segments are "word", ".." and "a.xml", and the second one decides. A
    // slash at the end leaves an empty last segment, which counts too.
    if (segment.empty() || segment == "." || segment == "..") return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

// Whether the file begins as a zip file does (a local header, or the end of
// an empty zip's directory): one libzip cannot read then is a damaged zip.
bool BeginsAsZip(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[4] = {};
  in.read(head, sizeof head);
  // A file shorter than four bytes puts the stream in a failed state, so `in` is false and it does
  // not count as a zip.
  return in && head[0] == 'P' && head[1] == 'K' && ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6));
}

std::string ZipErrorText(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  // The text belongs to the error object, so it is copied before zip_error_fini releases it.
  std::string s = zip_error_strerror(&e);
  zip_error_fini(&e);
  return s;
}

}  // namespace

// The extension may come in any case but without a dot. An unknown one gives the general binary
// type, not an empty string; noteType compares against this answer when it decides whether an
// extension gets a default.
std::string ContentTypeForExtension(const std::string& extIn) {
  const std::string ext = AsciiLower(extIn);
  static const std::map<std::string, std::string> known = {
      {"png", "image/png"},     {"jpeg", "image/jpeg"}, {"jpg", "image/jpeg"},   {"gif", "image/gif"},
      {"bmp", "image/bmp"},     {"tif", "image/tiff"},  {"tiff", "image/tiff"},  {"wmf", "image/x-wmf"},
      {"emf", "image/x-emf"},   {"xml", "application/xml"},
      {"rels", "application/vnd.openxmlformats-package.relationships+xml"},
  };
  auto it = known.find(ext);
  return it == known.end() ? "application/octet-stream" : it->second;
}

namespace {

struct MainType {
  MainKind kind;
  const char* contentType;
};

// Read in both directions: MainContentType goes from kind to type, mainKind() from type to kind.
// The first row must stay the plain document, since MainContentType falls back to it.
const MainType kMainTypes[] = {
    {MainKind::Document, "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
    {MainKind::Template, "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"},
    {MainKind::MacroEnabledDocument, "application/vnd.ms-word.document.macroEnabled.main+xml"},
    {MainKind::MacroEnabledTemplate, "application/vnd.ms-word.template.macroEnabledTemplate.main+xml"},
};

}  // namespace

const char* MainContentType(MainKind kind) {
  for (const MainType& t : kMainTypes)
    if (t.kind == kind) return t.contentType;
  return kMainTypes[0].contentType;
}

namespace {

// A large deflated entry whose directory gives its sizes and CRC.
bool KeepsCompressed(const zip_stat_t& st) {
  // libzip marks in `valid` which fields it has filled in. The others must not be relied on, so an
  // entry lacking one of these is read the ordinary way, expanded at once.
  const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                              ZIP_STAT_ENCRYPTION_METHOD;
  return (st.valid & needed) == needed && st.comp_method == ZIP_CM_DEFLATE &&
         st.encryption_method == ZIP_EM_NONE && st.size >= Package::kKeepCompressedFrom;
}

// The entry's compressed bytes, checked (now, or when they are read) as
// libzip checks what it expands: they must expand to the size and CRC the
// directory gives.
DeflatedPart ReadCompressed(zip_t* za, zip_uint64_t index, const zip_stat_t& st, const std::string& path,
                            const std::string& part, Package::Check check) {
  // With ZIP_FL_COMPRESSED libzip hands out the bytes as stored and does not check their
  // expansion, which is why the size and CRC go along in the DeflatedPart for a check of our own.
  zip_file_t* f = zip_fopen_index(za, index, ZIP_FL_COMPRESSED);
  if (!f) Bad(path, "cannot read zip entry " + part + " (" + zip_strerror(za) + ")");
  DeflatedPart p;
  p.size = st.size;
  p.crc = st.crc;
  p.bytes.reserve(static_cast<size_t>(std::min<zip_uint64_t>(st.comp_size, kMostReserved)));
  char buf[65536];
  zip_int64_t got;
  while ((got = zip_fread(f, buf, sizeof buf)) > 0) {
    p.bytes.append(buf, static_cast<size_t>(got));
    // Reading stops once there is more than the directory promised; the comparison after the loop
    // then refuses the entry.
    if (p.bytes.size() > st.comp_size) break;
  }
  // The message has to be copied here, since zip_fclose frees the handle that holds it.
  std::string ferr = got < 0 ? zip_error_strerror(zip_file_get_error(f)) : "";
  zip_fclose(f);
  if (got < 0) Bad(path, "damaged or truncated zip entry " + part + " (" + ferr + ")");
  if (p.bytes.size() != st.comp_size) Bad(path, "truncated zip entry " + part);
  if (check == Package::Check::Now) CheckDeflated(p, path, part);
  return p;
}

// "1 GiB", "16 MiB", else "N bytes".
std::string SizeText(uint64_t bytes) {
  // Only exact multiples are shortened: 1 << 30 gives "1 GiB", 1536 << 20 gives "1536 MiB", and
  // 1500 gives "1500 bytes". Zero is ruled out first, as it divides evenly by everything and would
  // read "0 GiB".
  if (bytes != 0 && bytes % (uint64_t{1} << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
  if (bytes != 0 && bytes % (uint64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// Holds the parts of a package to its ReadLimits, each part before it is
// read (at the size its directory entry claims) and while it is read (at
// what it has given so far).
class Expansion {
 public:
  Expansion(const std::string& path, const ReadLimits& limits) : path_(path), limits_(limits) {}

  // An entry whose directory gives no size passes here and is held to the limits only while it is
  // read.
  void claim(const std::string& part, const zip_stat_t& st) const {
    if (st.valid & ZIP_STAT_SIZE) check(part, st.size, st);
  }
  void check(const std::string& part, uint64_t size, const zip_stat_t& st) const {
    if (size > limits_.part)
      Bad(path_, "part " + part + " expands to more than " + SizeText(limits_.part) +
                     ", more than a document part may hold");
    // A ratio of 0 in the limits counts as 1, which keeps the division below from dividing by
    // zero.
    const uint64_t ratio = std::max<uint64_t>(limits_.ratio, 1);
    // Dividing the size avoids the overflow that multiplying comp_size could bring. With a ratio
    // of 100 and 1000 compressed bytes, 100,099 bytes still pass (the quotient is 1000) and
    // 100,100 do not. Parts up to ratioFrom are exempt, since small repetitive XML may well
    // compress that far.
    if ((st.valid & ZIP_STAT_COMP_SIZE) && size > limits_.ratioFrom && size / ratio > st.comp_size)
      Bad(path_, "part " + part + " expands to more than " + std::to_string(ratio) + " times its " +
                     std::to_string(st.comp_size) + " bytes in the file, more than a document part larger than " +
                     SizeText(limits_.ratioFrom) + " may (a zip bomb?)");
    // Compares with the room left, so that no sum can overflow; the min() keeps the subtraction
    // from wrapping once done_ is past the total. With a total of 100 and 70 done, a part of 30
    // passes and one of 31 does not.
    if (size > limits_.total - std::min(done_, limits_.total))
      Bad(path_, "the parts expand to more than " + SizeText(limits_.total) + " in all, more than a document may hold");
  }
  // A part read, or kept compressed to be expanded to its claimed size.
  void count(uint64_t size) { done_ += size; }

 private:
  // Path and limits are held by reference, so both must outlive this object; in Read they are the
  // caller's arguments.
  const std::string& path_;
  const ReadLimits& limits_;
  uint64_t done_ = 0;  // what the parts before have expanded to
};

}  // namespace

// Gives a complete package or throws: Io when the file cannot be opened, BadFile for what is wrong
// inside it. With Check::WhenRead the large compressed parts are taken unchecked, and their damage
// shows first in data() or checkParts().
Package Package::Read(const std::string& path, const ReadLimits& limits, Check check) {
  Package pkg;
  pkg.fileName_ = path;
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!za) {
    if (err == ZIP_ER_NOENT || err == ZIP_ER_OPEN)
      throw WordError(WordError::Kind::Io, path + ": cannot open the file (" + ZipErrorText(err) + ")");
    // libzip gives the same error for a file that is no zip and for a zip with a broken directory.
    // The first bytes tell the two apart, so the user learns whether the file is of the wrong kind
    // or damaged.
    if (err == ZIP_ER_NOZIP && !BeginsAsZip(path)) Bad(path, "not a document (not a zip package)");
    if (err == ZIP_ER_NOZIP) Bad(path, "damaged or truncated zip package (its directory of parts cannot be read)");
    if (err == ZIP_ER_EXISTS) Bad(path, "two of its parts share one name");
    Bad(path, "damaged or truncated zip package (" + ZipErrorText(err) + ")");
  }
  // Lets go of the archive on every way out, the throwing ones too. zip_discard closes it without
  // writing anything.
  struct Closer {
    zip_t* z;
    ~Closer() { zip_discard(z); }
  } closer{za};
  Expansion expansion(path, limits);
  // Part names are one name whatever the case of their ASCII letters.
  std::map<std::string, std::string> folded;
  const zip_int64_t n = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(za, i, ZIP_FL_ENC_GUESS);
    if (!name) Bad(path, "damaged zip directory");
    std::string part = StripSlash(name);
    // Skips folder entries, and a name that was nothing but a slash.
    if (part.empty() || part.back() == '/') continue;
    if (LeavesThePackage(part)) Bad(path, "the part name " + part + " leads outside the package");
    // Zip names that differ, "/word/a.xml" and "word/a.xml", can be one part name once the slash
    // is gone. This test comes before the one that ignores case so that the message can be the
    // simpler one.
    if (pkg.parts_.count(part)) Bad(path, "two of its parts share the name " + part);
    const auto [same, first] = folded.try_emplace(AsciiLower(part), part);
    if (!first)
      Bad(path, "two of its parts share the name " + same->second + " (part names do not tell case apart: " + part +
                    " is the other)");
    zip_stat_t st;
    if (zip_stat_index(za, i, 0, &st) != 0) Bad(path, "damaged zip entry " + part);
    // Before anything is read, so that an entry claiming too much is refused without expanding it.
    expansion.claim(part, st);
    pkg.order_.push_back(part);
    if (KeepsCompressed(st)) {
      // Its expansion is held to the claimed size when it is read.
      DeflatedPart packed = ReadCompressed(za, static_cast<zip_uint64_t>(i), st, path, part, check);
      // The expanded size is counted although the part stays compressed; otherwise many such parts
      // could together pass the limit on the total.
      expansion.count(packed.size);
      pkg.parts_[part] = Part{std::move(packed.bytes), true, packed.size, packed.crc, check == Check::WhenRead};
      continue;
    }
    zip_file_t* f = zip_fopen_index(za, i, 0);
    if (!f) Bad(path, "cannot read zip entry " + part + " (" + zip_strerror(za) + ")");
    std::string bytes;
    // The size is what the directory claims, not what the entry holds: a
    // damaged file may claim terabytes for a few bytes. Room is made for a
    // likely size only; a larger part grows as it is read.
    if (st.valid & ZIP_STAT_SIZE) bytes.reserve(static_cast<size_t>(std::min<zip_uint64_t>(st.size, kMostReserved)));
    char buf[65536];
    zip_int64_t got;
    // Closes the entry at the end of each round, and also when check() throws. Being declared
    // after `closer`, it runs before the archive itself is discarded.
    struct EntryCloser {
      zip_file_t* f;
      ~EntryCloser() { zip_fclose(f); }
    } entryCloser{f};
    while ((got = zip_fread(f, buf, sizeof buf)) > 0) {
      bytes.append(buf, static_cast<size_t>(got));
      expansion.check(part, bytes.size(), st);  // the directory may understate it
    }
    if (got < 0) Bad(path, "damaged or truncated zip entry " + part + " (" + zip_error_strerror(zip_file_get_error(f)) + ")");
    if ((st.valid & ZIP_STAT_SIZE) && bytes.size() != st.size) Bad(path, "truncated zip entry " + part);
    expansion.count(bytes.size());
    pkg.parts_[part] = Part{std::move(bytes)};
  }
  // Tested before the content types are parsed, since data() would report the absence only as a
  // missing part.
  if (!pkg.has(kContentTypes)) Bad(path, "not a document package (no [Content_Types].xml)");
  pkg.reloadContentTypes();
  const std::string main = pkg.mainDocument();
  if (main.empty()) Bad(path, "not a word-processing document (no main document part)");
  if (!pkg.has(main)) Bad(path, "the main document part " + main + " is missing");
  return pkg;
}

// Rebuilds both tables from the part's bytes and drops any change noted but not yet written there.
// Extensions are lower-cased and part names lose their leading slash, to match the keys that
// contentType() looks up.
void Package::reloadContentTypes() {
  defaults_.clear();
  overrides_.clear();
  typesChanged_ = false;
  auto doc = xml::Parse(data(kContentTypes), fileName_, kContentTypes);
  for (xmlNode* c = xmlDocGetRootElement(doc.get())->children; c; c = c->next) {
    if (xml::Is(c, kCtNs, "Default"))
      defaults_[AsciiLower(xml::Attr(c, nullptr, "Extension"))] = xml::Attr(c, nullptr, "ContentType");
    else if (xml::Is(c, kCtNs, "Override"))
      overrides_[StripSlash(xml::Attr(c, nullptr, "PartName"))] = xml::Attr(c, nullptr, "ContentType");
  }
}

// Although const, this replaces a compressed part by its expanded bytes on the first call; later
// calls return them directly. The reference is good only until the part is set, forgotten, taken
// or removed.
const std::string& Package::data(const std::string& part) const {
  auto it = parts_.find(part);
  if (it == parts_.end()) throw WordError(WordError::Kind::BadFile, fileName_ + ": part " + part + " is missing");
  Part& p = it->second;
  if (p.deflated) {
    DeflatedPart packed{std::move(p.bytes), p.size, p.crc};
    std::string bytes;
    try {
      bytes = Inflate(packed);
    } catch (const WordError& e) {
      // The compressed bytes were moved out for Inflate, so they go back before the throw; the
      // part would otherwise be left empty, and a second call would fail for another reason.
      p.bytes = std::move(packed.bytes);
      // For a part read with Check::WhenRead this is the first look at its data, so the failure is
      // reported as damage to that entry of the file. For any other part the error goes on
      // unchanged.
      if (!p.unchecked) throw;
      throw DamagedEntry(fileName_, part, e);
    }
    p = Part{std::move(bytes)};
  }
  return p.bytes;
}

// Does the checks that Check::WhenRead put off, and stops with an exception at the first damaged
// part. The bytes are moved out and back rather than copied, and a part that passes loses its
// mark, so a second call does not expand it again.
void Package::checkParts() const {
  for (auto& [name, p] : parts_) {
    if (!p.unchecked) continue;
    DeflatedPart packed{std::move(p.bytes), p.size, p.crc};
    try {
      CheckDeflated(packed, fileName_, name);
    } catch (const WordError&) {
      p.bytes = std::move(packed.bytes);
      throw;
    }
    p.bytes = std::move(packed.bytes);
    p.unchecked = false;
  }
}

// A new part goes to the end of the order, while a replaced one keeps its place. An empty content
// type leaves the recorded type as it is.
void Package::set(const std::string& part, std::string bytes, const std::string& contentType) {
  if (!parts_.count(part)) order_.push_back(part);
  parts_[part] = Part{std::move(bytes)};
  noteType(part, contentType);
}

// Like set(), for bytes that are compressed already. Size and CRC must be those of the expanded
// data: they go into the zip entry as given, and data() hands them to Inflate.
void Package::setDeflated(const std::string& part, DeflatedPart data, const std::string& contentType) {
  if (!parts_.count(part)) order_.push_back(part);
  parts_[part] = Part{std::move(data.bytes), true, data.size, data.crc};
  noteType(part, contentType);
}

// Records a part's type with the least change to the tables. A default that already says it is
// enough, unless an override stands, because an override wins over the default in contentType().
void Package::noteType(const std::string& part, const std::string& contentType) {
  if (contentType.empty()) return;
  const std::string ext = ExtensionOf(part);
  auto d = defaults_.find(ext);
  if (d != defaults_.end() && d->second == contentType && !overrides_.count(part)) return;
  auto o = overrides_.find(part);
  if (o != overrides_.end() && o->second == contentType) return;
  // A new extension with its usual type gets a default: the first "png" adds one, and the next PNG
  // part finds it and adds nothing. XML types are kept out, since one default would then speak for
  // every part of that extension without an override.
  if (d == defaults_.end() && ContentTypeForExtension(ext) == contentType && contentType.find("xml") == std::string::npos) {
    defaults_[ext] = contentType;
  } else {
    overrides_[part] = contentType;
  }
  // Reached only on a real change. While the flag is false, the writer copies the content types
  // part as it was read instead of making a new one.
  typesChanged_ = true;
}

// parts_ and order_ must name the same parts, so both are changed together; the writer looks up
// every name in order_ with at(). The default for the extension stays, as other parts may use it.
// Relationships that point to the part are not touched.
void Package::remove(const std::string& part) {
  if (!parts_.erase(part)) return;
  order_.erase(std::find(order_.begin(), order_.end(), part));
  if (overrides_.erase(part)) typesChanged_ = true;
}

// Drops the bytes but keeps the name, its place in the order and its content type, so the part can
// be filled again later. An unknown name is ignored.
void Package::forget(const std::string& part) {
  auto it = parts_.find(part);
  if (it != parts_.end()) it->second = Part{};
}

// Moves the compressed bytes out and leaves the part empty. On false, for a part that is missing
// or stored plain, *out is untouched and the caller can turn to data() instead, as WhyUnreadable
// does.
bool Package::takeDeflated(const std::string& part, DeflatedPart* out) {
  auto it = parts_.find(part);
  if (it == parts_.end() || !it->second.deflated) return false;
  Part& p = it->second;
  *out = DeflatedPart{std::move(p.bytes), p.size, p.crc};
  // The unchecked mark goes too, so checkParts() passes over this part from now on and finding
  // damage is up to whoever took the bytes.
  p = Part{};
  return true;
}

std::string Package::take(const std::string& part) {
  // Expands the part if need be and throws if it is missing; without that, the [] below would add
  // an empty part that order_ does not know.
  data(part);
  std::string bytes = std::move(parts_[part].bytes);
  forget(part);
  return bytes;
}

std::string Package::contentType(const std::string& part) const {
  auto o = overrides_.find(part);
  if (o != overrides_.end()) return o->second;
  auto d = defaults_.find(ExtensionOf(part));
  return d == defaults_.end() ? std::string() : d->second;
}

// "word/document.xml" gives "word/_rels/document.xml.rels". The empty name stands for the package
// itself and gives "_rels/.rels".
std::string Package::RelsPartOf(const std::string& part) {
  if (part.empty()) return "_rels/.rels";
  auto slash = part.rfind('/');
  std::string dir = slash == std::string::npos ? "" : part.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
  return dir + "_rels/" + file + ".rels";
}

// Turns a relationship's target into a part name, starting from the source's folder or, after a
// leading slash, from the root. From "word/document.xml", "media/a.png" gives "word/media/a.png"
// and "../customXml/item1.xml" gives "customXml/item1.xml". A ".." at the root is dropped, so the
// result cannot climb out of the package.
std::string Package::Resolve(const std::string& source, const std::string& target) {
  std::string t = target;
  std::string base;
  if (!t.empty() && t[0] == '/') {
    t = t.substr(1);
  } else {
    auto slash = source.rfind('/');
    base = slash == std::string::npos ? "" : source.substr(0, slash + 1);
  }
  std::vector<std::string> segs;
  std::string all = base + t;
  size_t i = 0;
  while (i <= all.size()) {
    size_t j = all.find('/', i);
    if (j == std::string::npos) j = all.size();
    std::string seg = all.substr(i, j - i);
    if (seg == "..") {
      if (!segs.empty()) segs.pop_back();
    } else if (!seg.empty() && seg != ".") {
      segs.push_back(seg);
    }
    i = j + 1;
  }
  std::string out;
  for (size_t k = 0; k < segs.size(); ++k) out += (k ? "/" : "") + segs[k];
  return out;
}

// The way back from Resolve. From "word/document.xml", "word/media/a.png" becomes "media/a.png",
// while a part outside that folder gets the absolute form, "/customXml/item1.xml", rather than a
// path with "..".
std::string Package::RelativeTarget(const std::string& source, const std::string& part) {
  auto slash = source.rfind('/');
  std::string base = slash == std::string::npos ? "" : source.substr(0, slash + 1);
  if (!base.empty() && part.compare(0, base.size(), base) == 0) return part.substr(base.size());
  return "/" + part;
}

// Parses the relationships part anew on each call, and a part without one has an empty list.
// Targets are returned as written; internal ones still need Resolve.
std::vector<Relationship> Package::relationships(const std::string& part) const {
  std::vector<Relationship> rels;
  const std::string relsPart = RelsPartOf(part);
  if (!has(relsPart)) return rels;
  auto doc = xml::Parse(data(relsPart), fileName_, relsPart);
  for (xmlNode* c = xmlDocGetRootElement(doc.get())->children; c; c = c->next) {
    if (!xml::Is(c, kRelNs, "Relationship")) continue;
    Relationship r;
    r.id = xml::Attr(c, nullptr, "Id");
    r.type = xml::Attr(c, nullptr, "Type");
    r.target = xml::Attr(c, nullptr, "Target");
    r.external = xml::Attr(c, nullptr, "TargetMode") == "External";
    rels.push_back(std::move(r));
  }
  return rels;
}

// Writes the whole list, so a relationship left out of `rels` is gone. Callers that change one
// entry start from relationships(). The part is added to the package if it was not there.
void Package::setRelationships(const std::string& part, const std::vector<Relationship>& rels) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Relationships xmlns=\"";
  s += kRelNs;
  s += "\">";
  for (const auto& r : rels) {
    s += "<Relationship Id=\"" + xml::EscapeAttr(r.id) + "\" Type=\"" + xml::EscapeAttr(r.type) + "\" Target=\"" +
         xml::EscapeAttr(r.target) + "\"";
    if (r.external) s += " TargetMode=\"External\"";
    s += "/>";
  }
  s += "</Relationships>";
  set(RelsPartOf(part), std::move(s), ContentTypeForExtension("rels"));
}

std::string Package::mainDocument() const {
  if (!has("_rels/.rels")) return {};
  for (const auto& r : relationships("")) {
    // Packages in the transitional and the strict form use different relationship types for the
    // same thing. The first internal match is taken.
    if (!r.external && (r.type == reltype::kOfficeDocument || r.type == reltype::kOfficeDocumentStrict))
      return Resolve("", r.target);
  }
  return {};
}

MainKind Package::mainKind() const {
  const std::string type = contentType(mainDocument());
  for (const MainType& t : kMainTypes)
    if (type == t.contentType) return t.kind;
  // An unknown content type counts as a plain document, so callers always get a usable kind.
  return MainKind::Document;
}

// Only the recorded content type changes; the main part keeps its name and bytes.
void Package::setMainKind(MainKind kind) {
  const std::string main = mainDocument();
  if (main.empty()) throw WordError(WordError::Kind::InvalidOperation, fileName_ + ": the package has no main document part");
  noteType(main, MainContentType(kind));
}

// Takes the first free number from 1 up, so a gap left by a removed part is used again. `ext`
// brings its own dot: "word/media", "image" and ".png" give "word/media/image1.png".
std::string Package::uniqueName(const std::string& folder, const std::string& stem, const std::string& ext) const {
  for (int i = 1;; ++i) {
    std::string name = folder + "/" + stem + std::to_string(i) + ext;
    if (!has(name)) return name;
  }
}

// Puts back the leading slash that reloadContentTypes() took off the part names. It only builds
// the text, and the stored part stays as it was.
std::string Package::contentTypesXml() const {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Types xmlns=\"";
  s += kCtNs;
  s += "\">";
  for (const auto& [ext, type] : defaults_)
    s += "<Default Extension=\"" + xml::EscapeAttr(ext) + "\" ContentType=\"" + xml::EscapeAttr(type) + "\"/>";
  for (const auto& [part, type] : overrides_)
    s += "<Override PartName=\"/" + xml::EscapeAttr(part) + "\" ContentType=\"" + xml::EscapeAttr(type) + "\"/>";
  s += "</Types>";
  return s;
}

namespace {

// The package's new file as libzip writes it: a source that has nothing to
// read (the package is made anew) and writes, buffered, into the save
// file, so that no file of libzip's own stands beside it.
class SaveTarget {
 public:
  explicit SaveTarget(int fd) : fd_(fd) { zip_error_init(&error_); }
  ~SaveTarget() {
    if (out_) std::fclose(out_);
    zip_error_fini(&error_);
  }
  SaveTarget(const SaveTarget&) = delete;
  SaveTarget& operator=(const SaveTarget&) = delete;

  static zip_int64_t Callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    return static_cast<SaveTarget*>(self)->answer(data, length, command);
  }

 private:
  zip_int64_t fail(int zipError) {
    // Keeps the error for ZIP_SOURCE_ERROR, with which libzip asks for the reason after a -1.
    // errno is read at once, before another call can change it.
    zip_error_set(&error_, zipError, errno);
    return -1;
  }
  zip_int64_t answer(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      case ZIP_SOURCE_OPEN:
      case ZIP_SOURCE_CLOSE:
      case ZIP_SOURCE_READ:
      case ZIP_SOURCE_SEEK:
      case ZIP_SOURCE_TELL:
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_ROLLBACK_WRITE:
        // Only the stream is closed. Bytes already written stay in the save file, which does not
        // get the target's name without commit().
        if (out_) std::fclose(out_);
        out_ = nullptr;
        return 0;
      case ZIP_SOURCE_STAT: {
        zip_stat_t* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE;
        st->size = 0;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_BEGIN_WRITE: {
        // fclose closes the descriptor under its stream, so the stream gets a duplicate. The save
        // file's own descriptor stays open for the steps that follow, such as the fsync in
        // keepAs().
        const int fd = ::dup(fd_);
        out_ = fd < 0 ? nullptr : ::fdopen(fd, "wb");
        if (!out_) {
          if (fd >= 0) ::close(fd);
          return fail(ZIP_ER_OPEN);
        }
        std::setvbuf(out_, nullptr, _IOFBF, kBuffer);
        return 0;
      }
      case ZIP_SOURCE_WRITE:
        if (std::fwrite(data, 1, static_cast<size_t>(length), out_) != length) return fail(ZIP_ER_WRITE);
        return static_cast<zip_int64_t>(length);
      case ZIP_SOURCE_SEEK_WRITE: {
        const auto* seek = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &error_);
        if (!seek) return -1;
        // libzip comes back here to rewrite a local header once the sizes after it are known, so
        // the target has to be seekable.
        if (::fseeko(out_, static_cast<off_t>(seek->offset), seek->whence) != 0) return fail(ZIP_ER_SEEK);
        return 0;
      }
      case ZIP_SOURCE_TELL_WRITE: {
        const off_t at = ::ftello(out_);
        return at < 0 ? fail(ZIP_ER_TELL) : static_cast<zip_int64_t>(at);
      }
      case ZIP_SOURCE_COMMIT_WRITE: {
        // fclose flushes the last of the buffer, so a full disk may show only here and its result
        // must count. The stream is gone even when it fails, hence the null in both cases.
        const bool written = std::fclose(out_) == 0;
        out_ = nullptr;
        return written ? 0 : fail(ZIP_ER_WRITE);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, length);
      case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
      default:
        zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }

  static constexpr size_t kBuffer = size_t{1} << 20;
  int fd_;
  std::FILE* out_ = nullptr;
  zip_error_t error_;
};

}  // namespace

// What libzip reads for one entry of the file: a part as it stands in the
// package (plain bytes, which libzip compresses, or bytes compressed
// already, which it copies), the content types, or a part handed over as it
// is compressed. An entry of a part still to come is waited for when libzip
// reaches it; a part streamed gives its sizes and CRC-32 once it has ended,
// and libzip writes its local header again with them after its data.
struct PackageWriter::Save {
  // A part starts as Ready or Later. stream() and streamed() take it from Later through Streaming
  // to Ended, and settle() makes it Ready, to be read from the package. Changes are made under `m`
  // and announced through `changed`, as libzip's thread may be waiting for them.
  enum class State { Ready, Later, Streaming, Ended };
  struct Entry {
    Save* save;
    std::string name;
    const Package::Part* part;  // null: the content types
    State state;
    size_t pos = 0;
    uint64_t size = 0, compressed = 0;  // of a streamed part
    uint32_t crc = 0;

    static zip_int64_t Callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
      return static_cast<Entry*>(self)->answer(data, length, command);
    }
    zip_int64_t answer(void* data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t stat(zip_stat_t* st);
    zip_int64_t read(void* data, zip_uint64_t length);
    const std::string& bytes() const { return part ? part->bytes : save->types; }
  };

  // Hands a streamed part's compressed bytes to libzip's thread, and waits
  // until it has taken them.
  struct Sink : DeflateSink {
    Save* save;
    explicit Sink(Save* s) : save(s) {}
    const Entry* entry = nullptr;
    void put(std::string_view bytes) override { save->put(*entry, bytes); }
  };

  Save(const Package& p, const std::string& path) : pkg(p), path(path), file(path), target(file.fd()), sink(this) {}
  ~Save() {
    // The thread works on `za`, so it must have ended before the archive is discarded. After a
    // successful close `za` is null and nothing is left to discard.
    giveUp();
    if (za) zip_discard(za);
  }

  [[noreturn]] void fail(const std::string& what) const { throw WordError(WordError::Kind::Io, path + ": " + what); }
  // The file written would not read back (`why`): it takes the failed
  // result's name beside the target instead.
  [[noreturn]] void refuse(const std::string& why);
  // Puts the file written, whole, under `kept` instead of the target,
  // replacing what stands there: 0 or an errno value. The save file, whose
  // name then leads nowhere, only closes.
  int keepAs(const std::string& kept);
  void open();
  void add(const std::string& name, const Package::Part* part, State state);
  Entry& entry(const std::string& part);
  void close();
  void put(const Entry& e, std::string_view bytes);
  void giveUp();

  // Entries point into this package's parts while the save runs, so it must outlive the save, and
  // a part that is Ready must not be changed until then.
  const Package& pkg;
  std::string path;
  // Stands before `target`, which takes its descriptor on construction and, as members go in
  // reverse order, is destroyed first.
  win::SaveFile file;
  SaveTarget target;
  zip_t* za = nullptr;
  std::string types;
  std::deque<Entry> entries;  // in the file's order; libzip holds their addresses
  Sink sink;
  std::thread thread;

  std::mutex m;
  std::condition_variable changed;  // an entry's state, the bytes handed over, the end of writing
  std::string_view handed;          // a streamed part's bytes libzip has still to take
  const Entry* handedTo = nullptr;  // that part's entry
  bool givenUp = false;             // the entries still to come never come
  bool closed = false;              // libzip has written the file or failed
  std::string failure;              // why it failed
  bool readBack = false;            // the file is read back before it takes its name
};

zip_int64_t PackageWriter::Save::Entry::answer(void* data, zip_uint64_t length, zip_source_cmd_t command) {
  switch (command) {
    // libzip may open an entry more than once, and each reading starts from the beginning.
    case ZIP_SOURCE_OPEN: pos = 0; return 0;
    case ZIP_SOURCE_READ: return read(data, length);
    case ZIP_SOURCE_STAT: return stat(static_cast<zip_stat_t*>(data));
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE: return 0;
    case ZIP_SOURCE_ERROR: {
      // Only a save given up fails an entry.
      int* codes = static_cast<int*>(data);
      codes[0] = ZIP_ER_CANCELLED;
      codes[1] = 0;
      return 2 * sizeof(int);
    }
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: return -1;
  }
}

zip_int64_t PackageWriter::Save::Entry::stat(zip_stat_t* st) {
  std::unique_lock<std::mutex> lock(save->m);
  save->changed.wait(lock, [&] { return state != State::Later || save->givenUp; });
  // Tests the state and not givenUp: an entry whose bytes have come can still answer, while -1 for
  // one that never comes makes zip_close fail and so ends the thread.
  if (state == State::Later) return -1;
  zip_stat_init(st);
  st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
  st->encryption_method = ZIP_EM_NONE;
  if (state == State::Ready && !(part && part->deflated)) {
    // Plain bytes, compressed by libzip.
    st->size = bytes().size();
    // "Stored" describes what this source delivers, so libzip compresses it as add() asked. For
    // the entries below, "deflated" matches the wanted method and the bytes are copied.
    st->comp_method = ZIP_CM_STORE;
    return sizeof(zip_stat_t);
  }
  st->valid |= ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
  st->comp_method = ZIP_CM_DEFLATE;
  if (state == State::Ready) {
    st->size = part->size;
    st->comp_size = part->bytes.size();
    st->crc = part->crc;
  } else {
    // Streaming: nothing yet, which libzip writes in the local header
    // before the data and writes again after it.
    st->size = size;
    st->comp_size = compressed;
    st->crc = crc;
  }
  return sizeof(zip_stat_t);
}

zip_int64_t PackageWriter::Save::Entry::read(void* data, zip_uint64_t length) {
  std::unique_lock<std::mutex> lock(save->m);
  if (state == State::Ready) {
    // Ready bytes do not change during the save, so they are copied without the lock and the
    // caller's thread is not held up. With 100 bytes and a buffer of 64 the reads give 64, 36 and
    // then 0, which ends the entry.
    lock.unlock();
    const std::string& b = bytes();
    const size_t n = std::min(static_cast<size_t>(length), b.size() - pos);
    std::memcpy(data, b.data() + pos, n);
    pos += n;
    return static_cast<zip_int64_t>(n);
  }
  // The bytes handed over may be the next streamed part's, once this one has ended.
  const auto mine = [&] { return save->handedTo == this && !save->handed.empty(); };
  save->changed.wait(lock, [&] { return mine() || state == State::Ended || save->givenUp; });
  // Bytes still waiting are taken first, whatever the state. Without any, Ended means the end of
  // the data, and the only case left is a save given up, which is an error.
  if (!mine()) return state == State::Ended ? 0 : -1;
  const size_t n = std::min(static_cast<size_t>(length), save->handed.size());
  std::memcpy(data, save->handed.data(), n);
  save->handed.remove_prefix(n);
  compressed += n;
  // Wakes put() only when the whole piece is taken; until then libzip comes back for the rest.
  if (save->handed.empty()) save->changed.notify_all();
  return static_cast<zip_int64_t>(n);
}

void PackageWriter::Save::open() {
  if (file.error() != 0) fail(std::string("cannot create a file in its folder (") + std::strerror(file.error()) + ")");
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_function_create(SaveTarget::Callback, &target, &error);
  za = source ? zip_open_from_source(source, ZIP_TRUNCATE | ZIP_CREATE, &error) : nullptr;
  if (!za) {
    const std::string e = zip_error_strerror(&error);
    zip_error_fini(&error);
    // A source that libzip has opened belongs to the archive; only after a failure is it still
    // ours to free.
    if (source) zip_source_free(source);
    fail("cannot write the file (" + e + ")");
  }
  zip_error_fini(&error);
}

void PackageWriter::Save::add(const std::string& name, const Package::Part* part, State state) {
  // A deque does not move its elements when it grows at the end, so the address given to libzip
  // stays good as more entries are added.
  entries.push_back(Entry{this, name, part, state});
  zip_source_t* src = zip_source_function(za, Entry::Callback, &entries.back());
  if (!src) fail(std::string("cannot write the file (") + zip_strerror(za) + ")");
  const zip_int64_t index = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(src);
    fail(std::string("cannot write the file (") + zip_strerror(za) + ")");
  }
  // Plain bytes are compressed at our level; bytes compressed already are
  // copied as they are, whatever this says.
  zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kDeflateLevel);
}

// The content types entry has no part and so is not found here. A name that was not in the package
// when the writer was made throws.
PackageWriter::Save::Entry& PackageWriter::Save::entry(const std::string& part) {
  for (Entry& e : entries)
    if (e.part && e.name == part) return e;
  throw WordError(WordError::Kind::InvalidOperation, path + ": part " + part + " is not written by this save");
}

void PackageWriter::Save::close() {
  // This is where libzip reads every entry and writes the file. The lock must not be held, since
  // the entries' callbacks take it. On failure the archive stays open, which lets its message be
  // read below and leaves the discard to the destructor.
  const bool written = zip_close(za) == 0;
  std::lock_guard<std::mutex> lock(m);
  if (written)
    za = nullptr;
  else
    failure = zip_strerror(za);
  closed = true;
  changed.notify_all();
}

// `handed` only looks at the caller's bytes, so this must not return before libzip has taken them
// all or has stopped. Without the test of `closed`, a failed write would leave the caller waiting
// forever.
void PackageWriter::Save::put(const Entry& e, std::string_view bytes) {
  std::unique_lock<std::mutex> lock(m);
  handed = bytes;
  handedTo = &e;
  changed.notify_all();
  changed.wait(lock, [&] { return handed.empty() || closed; });
  if (handed.empty()) return;
  handed = {};
  fail("cannot write the file (" + failure + ")");
}

void PackageWriter::Save::refuse(const std::string& why) {
  const std::filesystem::path target(path);
  std::string text = why + "; " + path + " was not replaced";
  const std::string name = target.filename().string();
  // "/docs/report.docx" is kept as "/docs/reportFailed.docx". For a name that begins with a dot,
  // nothing is kept.
  if (!name.empty() && name[0] != '.') {
    const std::filesystem::path kept = target.parent_path() / (target.stem().string() + "Failed" + target.extension().string());
    if (const int err = keepAs(kept.string()); err == 0)
      text += ", what was written is kept as " + kept.string();
    else
      text += std::string(", and what was written could not be kept as ") + kept.string() + " (" + std::strerror(err) + ")";
  }
  throw WordError(WordError::Kind::Io, text);
}

int PackageWriter::Save::keepAs(const std::string& kept) {
  const int fd = file.fd();
  if (fd < 0) return EBADF;
  // The steps stop at the first that fails, and errno is that step's. The fsync comes before the
  // rename so that the new name does not lead to data that never reached the disk.
  if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0 || ::rename(file.path().c_str(), kept.c_str()) != 0) return errno;
  return 0;
}

void PackageWriter::Save::giveUp() {
  {
    // The flag is set under the lock so that a waiting callback cannot miss it between its test
    // and its sleep. The lock is released before the join, because the thread needs it to finish.
    std::lock_guard<std::mutex> lock(m);
    givenUp = true;
  }
  changed.notify_all();
  if (thread.joinable()) thread.join();
}

PackageWriter::PackageWriter(const Package& pkg, const std::string& path, const std::vector<std::string>& later,
                             Package::ReadBack readBack)
    : s_(std::make_unique<Save>(pkg, path)) {
  s_->readBack = readBack == Package::ReadBack::Checked;
  // A part is never written on unchecked, damage and all.
  pkg.checkParts();
  Save& s = *s_;
  s.open();
  const bool haveTypes = pkg.typesChanged_ || pkg.has(kContentTypes);
  // Text made from the tables when they changed, else the part as read, copied because the entry
  // reads it from `types` throughout the save.
  s.types = pkg.typesChanged_ ? pkg.contentTypesXml() : haveTypes ? pkg.data(kContentTypes) : std::string();
  if (haveTypes) s.add(kContentTypes, nullptr, Save::State::Ready);
  for (const std::string& name : pkg.order_) {
    if (name == kContentTypes) continue;
    const bool comes = std::find(later.begin(), later.end(), name) != later.end();
    s.add(name, &pkg.parts_.at(name), comes ? Save::State::Later : Save::State::Ready);
  }
  try {
    // Started only when every entry has been added, since from here on the archive belongs to the
    // thread. It waits at the first entry marked Later.
    s.thread = std::thread([&s] { s.close(); });
  } catch (const std::system_error&) {
    // No thread to be had: the file is written whole by commit().
  }
}

PackageWriter::~PackageWriter() = default;

DeflateSink* PackageWriter::stream(const std::string& part) {
  Save& s = *s_;
  Save::Entry& e = s.entry(part);
  // The state is read without the lock because only the caller's thread changes it; libzip's
  // thread just reads it.
  if (!s.thread.joinable() || e.state != Save::State::Later) return nullptr;
  std::lock_guard<std::mutex> lock(s.m);
  // libzip takes the entries in order. If A and B are both to come, B cannot be streamed first:
  // put() would wait for libzip, and libzip for A. Null tells the caller to keep the bytes in the
  // package and call settle().
  for (const Save::Entry& before : s.entries) {
    if (&before == &e) break;
    if (before.state == Save::State::Later || before.state == Save::State::Streaming) return nullptr;
  }
  e.state = Save::State::Streaming;
  s.sink.entry = &e;
  s.changed.notify_all();
  return &s.sink;
}

// Called after the last put() has returned. Size and CRC are set together with the state, so
// libzip sees them complete when it asks again; the compressed size was counted in read().
void PackageWriter::streamed(const std::string& part, const DeflatedPart& ended) {
  Save& s = *s_;
  Save::Entry& e = s.entry(part);
  {
    std::lock_guard<std::mutex> lock(s.m);
    e.size = ended.size;
    e.crc = ended.crc;
    e.state = Save::State::Ended;
  }
  s.changed.notify_all();
}

// The part's bytes must already stand in the package, since libzip may read them as soon as the
// state is Ready.
void PackageWriter::settle(const std::string& part) {
  Save& s = *s_;
  Save::Entry& e = s.entry(part);
  {
    std::lock_guard<std::mutex> lock(s.m);
    e.state = Save::State::Ready;
  }
  s.changed.notify_all();
}

void PackageWriter::commit() {
  Save& s = *s_;
  // Comes before the join, as libzip's thread would wait for such an entry without end.
  for (const Save::Entry& e : s.entries)
    if (e.state == Save::State::Later || e.state == Save::State::Streaming)
      throw WordError(WordError::Kind::InvalidOperation, s.path + ": part " + e.name + " was never written");
  if (s.thread.joinable())
    s.thread.join();
  else
    s.close();
  if (s.za) s.fail("cannot write the file (" + s.failure + ")");
  // The check reads the save file under its working name, before the target is touched, so a
  // result that cannot be read leaves the old file in place.
  if (s.readBack)
    if (const std::string why = WhyUnreadable(s.file.path(), s.path); !why.empty()) s.refuse(why);
  // A file another program holds locked is in use there: it is not replaced
  // under it (the new file goes with the save file).
  if (const std::string inUse = win::InUseRefusal(s.path); !inUse.empty()) s.fail(inUse);
  if (const int err = s.file.commit()) s.fail(std::string("cannot replace the file (") + std::strerror(err) + ")");
}

namespace {

// A part whose bytes are XML, by its name or its content type.
bool IsXmlPart(const std::string& name, const std::string& type) {
  // `end` must be given in lower case, since only the tail of `s` is folded.
  auto endsWith = [](const std::string& s, std::string_view end) {
    return s.size() >= end.size() && AsciiLower(s.substr(s.size() - end.size())) == end;
  };
  return endsWith(name, ".xml") || endsWith(name, ".rels") || endsWith(type, "xml");
}

}  // namespace

// Gives an empty string when the file reads back, else the reason. Every XML part is parsed, and
// checkParts() then expands the large parts that are not XML. The default ReadLimits apply, so a
// document too large to be opened again is reported as well.
std::string WhyUnreadable(const std::string& path, const std::string& shown) {
  try {
    Package pkg = Package::Read(path, ReadLimits{}, Package::Check::WhenRead);
    for (const std::string& part : pkg.partNames()) {
      if (!IsXmlPart(part, pkg.contentType(part))) continue;
      DeflatedPart packed;
      if (pkg.takeDeflated(part, &packed))
        xml::CheckParses(packed, shown, part);
      else
        xml::CheckParses(pkg.data(part), shown, part);
    }
    pkg.checkParts();
    return std::string();
  } catch (const WordError& e) {
    // The file is named as the user knows it, not by its working name.
    std::string why = e.what();
    // The search goes on behind the inserted name. Otherwise a shown name that contains the
    // working path would be found and replaced again and again.
    for (size_t at = why.find(path); at != std::string::npos; at = why.find(path, at + shown.size()))
      why.replace(at, path.size(), shown);
    return why;
  }
}

// No part is named as still to come, so all entries are Ready at the start and commit() has only
// to wait for the thread.
void Package::Write(const std::string& path, ReadBack readBack) const {
  PackageWriter writer(*this, path, {}, readBack);
  writer.commit();
}

}  // namespace vorm::word::docx
