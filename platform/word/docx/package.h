// An OOXML package: the parts of a zip file with their content types and
// relationships. Parts are kept as the bytes read (a large compressed part
// as its compressed bytes, expanded when it is read); a part nobody replaces
// is written back byte for byte. A file is recognised by its content, not its
// name: a zip holding [Content_Types].xml whose package relationships lead
// to a main document part.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/word/docx/deflate.h"

namespace vorm::word::docx {

struct Relationship {
  std::string id;
  std::string type;
  std::string target;    // as written in the relationships part
  bool external = false;  // TargetMode="External"
};

// Relationship types we follow.
namespace reltype {
inline constexpr const char* kOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr const char* kOfficeDocumentStrict = "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument";
inline constexpr const char* kComments = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments";
inline constexpr const char* kImage = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr const char* kHyperlink = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
inline constexpr const char* kSettings = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
inline constexpr const char* kStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr const char* kAttachedTemplate =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/attachedTemplate";
inline constexpr const char* kCoreProperties =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
inline constexpr const char* kExtendedProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
inline constexpr const char* kCustomProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties";
}  // namespace reltype

// What the main document part says the package is. The word processor
// refuses a file whose main part's content type is not the one of the kind
// it expects, so a document made from a template must say "document".
enum class MainKind { Document, Template, MacroEnabledDocument, MacroEnabledTemplate };

// The content type of a main document part of that kind.
const char* MainContentType(MainKind kind);

// What reading a package lets its parts expand to. A file whose parts would
// take more (a zip bomb, or no document at all) is refused before they are
// read into memory, with a BadFile error that names the file and the limit.
// The limits hold for what the zip directory claims and for what an entry
// gives as it is read, so a claim that understates gains nothing. Our own
// reports stay inside them: the benchmark's report of a million records
// expands to 1.61 GiB, its main part to 844 MB (22 times its size in the
// file) and its comments part to 887 MB (63 times); a document of another
// word processor's shrinks less. Deflate shrinks repeated markup about a
// thousandfold at most.
struct ReadLimits {
  // The most one part may expand to.
  uint64_t part = uint64_t{1} << 30;
  // The most all parts together may expand to.
  uint64_t total = uint64_t{4} << 30;
  // The most a part that expands to more than `ratioFrom` may expand to per
  // byte it takes in the file. A smaller part may shrink further (a few
  // repeated lines) and costs little whatever it shrinks to.
  uint64_t ratio = 150;
  uint64_t ratioFrom = uint64_t{16} << 20;
};

class Package {
 public:
  Package() = default;
  // A deflated part at least this large is kept compressed as it was read
  // (checked against its size and CRC), and expanded when it is read.
  static constexpr uint64_t kKeepCompressedFrom = uint64_t{1} << 18;

  // When a part kept compressed is checked against its size and CRC: as
  // the package is read, or only as the part is read (expanded whole, or
  // taken by a reader that expands it to its end, which checks it then),
  // which spares a large part a pass of its own. A package read so must be
  // given checkParts() once its reader is done.
  enum class Check { Now, WhenRead };

  // Reads a package; any fault is a WordError naming the file and the problem.
  static Package Read(const std::string& path, const ReadLimits& limits = {}, Check check = Check::Now);
  // Checks the parts still kept compressed that nobody has read yet; a
  // damaged one is a BadFile WordError, as Read gives it.
  void checkParts() const;

  // Whether a file written is read back before it takes its name
  // (PackageWriter::commit): a document's save is; a package written as
  // given (a tool's or a test's, which may mean to write a damaged one) is not.
  enum class ReadBack { Unchecked, Checked };

  // Writes the package to `path` through a new file beside it that is then
  // renamed over the target, so a failed save leaves the old file intact.
  void Write(const std::string& path, ReadBack readBack = ReadBack::Unchecked) const;

  const std::string& fileName() const { return fileName_; }

  // Part names have no leading "/" ("word/document.xml").
  bool has(const std::string& part) const { return parts_.count(part) != 0; }
  const std::string& data(const std::string& part) const;
  // Adds or replaces a part; `contentType` is recorded unless the extension's
  // default already gives it (empty: keep what the package says).
  void set(const std::string& part, std::string bytes, const std::string& contentType = "");
  // The same with a part compressed as it was written (DeflateStream); it
  // goes into the file as it is, and is only expanded if someone reads it.
  void setDeflated(const std::string& part, DeflatedPart data, const std::string& contentType = "");
  void remove(const std::string& part);
  // Lets go of the bytes of a part that has been read and is written anew
  // before the package is written again; the part stays listed, empty.
  void forget(const std::string& part);
  // The bytes of a part, handed over: the part is left as forget leaves it.
  std::string take(const std::string& part);
  // The same for a part still kept compressed (a large part read from a
  // file, or one written compressed), which stays so; false for any other.
  // A part read with Check::WhenRead is checked by the reader it goes to.
  bool takeDeflated(const std::string& part, DeflatedPart* out);
  std::string contentType(const std::string& part) const;
  std::vector<std::string> partNames() const { return order_; }

  // The relationships whose source is `part` ("" for the package itself).
  std::vector<Relationship> relationships(const std::string& part) const;
  void setRelationships(const std::string& part, const std::vector<Relationship>& rels);
  // The part a relationship of `source` points to, resolved against the source's folder.
  static std::string Resolve(const std::string& source, const std::string& target);
  // A relative target from `source`'s folder to `part`.
  static std::string RelativeTarget(const std::string& source, const std::string& part);
  static std::string RelsPartOf(const std::string& part);

  // Reads the content types again from the [Content_Types].xml part.
  void reloadContentTypes();

  // The main document part, found through the package relationships.
  std::string mainDocument() const;
  // The kind its content type names; a type we do not know reads as a document.
  MainKind mainKind() const;
  // Records the content type of that kind for the main document part.
  void setMainKind(MainKind kind);

  // A fresh part name "<folder>/<stem>N<ext>" not used in the package.
  std::string uniqueName(const std::string& folder, const std::string& stem, const std::string& ext) const;

 private:
  friend class PackageWriter;
  struct Part {
    std::string bytes;
    bool deflated = false;  // `bytes` are raw deflate data of `size` bytes with `crc`
    uint64_t size = 0;
    uint32_t crc = 0;
    bool unchecked = false;  // read with Check::WhenRead, and not read since
  };
  std::string contentTypesXml() const;
  void noteType(const std::string& part, const std::string& contentType);

  std::string fileName_;
  mutable std::map<std::string, Part> parts_;  // deflated parts are expanded when read
  std::vector<std::string> order_;
  std::map<std::string, std::string> defaults_;   // extension (lower case) -> type
  std::map<std::string, std::string> overrides_;  // part -> type
  bool typesChanged_ = false;
};

// Writes a package to its file while its last parts are still being made:
// the file is written in the package's order on a thread of its own, each
// part as soon as it and every part before it are settled, so that a large
// part can go to the file as it is compressed (through the sink stream()
// gives) instead of standing whole in memory. The file holds what
// Package::Write writes, and is put in place of the old one, as Write puts
// it, once it is whole: a save given up (the writer destroyed before
// commit(), or a failure) leaves the old file as it was.
//
// The parts still to come are named when the save starts. They must be in
// the package already (a new one added empty, with its content type), and
// nothing set afterwards may change the content types, which are written
// first. Until commit() the package is changed only there: a part still to
// come set before it is settled, or forgotten once it has streamed. A
// streamed part stays under 4 GiB compressed and whole (its local header,
// written before its data, has no room for more; no document part we read
// may exceed 1 GiB).
class PackageWriter {
 public:
  PackageWriter(const Package& pkg, const std::string& path, const std::vector<std::string>& later,
                Package::ReadBack readBack = Package::ReadBack::Unchecked);
  ~PackageWriter();
  PackageWriter(const PackageWriter&) = delete;
  PackageWriter& operator=(const PackageWriter&) = delete;

  // The sink of a part still to come whose compressed bytes can go to the
  // file as they are made (every part before it is settled); null when it
  // cannot, and the part is then set in the package and settle()d. A part
  // streamed is ended with streamed() and the size and CRC-32 its
  // DeflateStream's finish() gave. The sink throws an Io WordError when the
  // file cannot be written.
  DeflateSink* stream(const std::string& part);
  void streamed(const std::string& part, const DeflatedPart& ended);
  // A part still to come now stands in the package as it is to be written.
  void settle(const std::string& part);
  // Waits for the file to be written whole and puts it in place of the old
  // one; an Io WordError when it could not be. Read back, a file that
  // would not read (WhyUnreadable) replaces nothing: the error names the part and
  // why, and the file is kept beside the old one as "STEMFailed.EXT" (a
  // program's working file, whose name starts with ".", is not kept).
  void commit();

 private:
  struct Save;
  std::unique_ptr<Save> s_;
};

// Why the package file at `path` would not read back: the first of its XML
// parts (by name or content type) that does not parse as the reader parses
// it, namespaces included ("part NAME is malformed XML: REASON (line N)"),
// or the package's own fault; "" when it reads. `shown` names the file in
// the text. Every document saved is held to it before it takes its name
// (PackageWriter::commit).
std::string WhyUnreadable(const std::string& path, const std::string& shown);

// The content type that a file extension usually has ("png" -> "image/png").
std::string ContentTypeForExtension(const std::string& ext);

}  // namespace vorm::word::docx
