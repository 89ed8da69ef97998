// The export of a diagram's picture: see pictureexport.h.
#include "rtdomain/files/pictureexport.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rtdomain/files/fileio.h"
#include "rtdomain/files/picturewriters.h"

namespace vorm::rt {

namespace {

enum PictureArgument : std::size_t { kFolderArgument = 2, kKindArgument, kWidthArgument, kHeightArgument,
                                     kUnitArgument };

constexpr const char* kPictureKinds[] = {"wmf", "jpg", "png", "bmp"};
constexpr const char* kUnsafeCharacters = "/\\:*?\"<>|";
// Room for the kind's extension within a file name of 255 bytes.
constexpr std::size_t kLongestBaseName = 200;
// What a cut name ends in: "-" and 16 hexadecimal digits.
constexpr std::size_t kCutMarkLength = 17;

// A mark of the whole identifier (64-bit FNV-1a), the same in every process.
std::string IdentifierMark(std::string_view elementId) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (char c : elementId) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  char mark[kCutMarkLength + 1];
  std::snprintf(mark, sizeof mark, "-%016llx", static_cast<unsigned long long>(hash));
  return mark;
}

const std::string& ArgumentAt(const std::vector<std::string>& arguments, std::size_t index) {
  static const std::string kNone;
  return index < arguments.size() ? arguments[index] : kNone;
}

double NumberOf(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

bool KnownKind(const std::string& kind) {
  return std::any_of(std::begin(kPictureKinds), std::end(kPictureKinds), [&](const char* k) { return kind == k; });
}

// "." followed by a number, as a numbered copy's extension is.
bool NumberedExtension(std::string_view extension) {
  if (extension.size() < 2 || extension[0] != '.') return false;
  std::size_t at = 1;
  if (extension[at] == '+' || extension[at] == '-') ++at;
  return at < extension.size() && std::isdigit(static_cast<unsigned char>(extension[at]));
}

// The folder argument as the folder the pictures go to.
std::string PictureFolder(std::string folder) {
  std::replace(folder.begin(), folder.end(), '\\', '/');
  const std::size_t slash = folder.rfind('/');
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = folder.rfind('.');
  if (dot != std::string::npos && dot >= nameAt && NumberedExtension(std::string_view(folder).substr(dot))) {
    const std::size_t firstDot = folder.find('.', nameAt);
    folder = folder.substr(0, firstDot) + ".dia";
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string SafePictureName(std::string_view elementId) {
  std::string name;
  for (char c : elementId) {
    const unsigned char u = static_cast<unsigned char>(c);
    name += u < 0x20 || u == 0x7F || std::strchr(kUnsafeCharacters, c) != nullptr ? '_' : c;
  }
  for (std::size_t i = 0; i < name.size() && name[i] == '.'; ++i) name[i] = '_';
  // A longer name is cut, and ends in a mark of the whole identifier: two
  // identifiers alike in their first 200 bytes (diagrams of one deep
  // package) would otherwise name one file, the second picture written
  // over the first, which a report or page that links the file then shows
  // for both.
  if (name.size() > kLongestBaseName) {
    std::size_t cut = kLongestBaseName - kCutMarkLength;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
    name += IdentifierMark(elementId);
  }
  return name.empty() ? std::string("picture") : name;
}

FileStatus PlanPicture(const std::vector<std::string>* arguments, std::string_view defaultKind,
                       std::string_view elementId, PicturePlan& plan) {
  plan = PicturePlan();
  if (arguments == nullptr) return FileStatus::Fail(kMsgPictureFolderUnusable);
  plan.kind = ArgumentAt(*arguments, kKindArgument);
  if (plan.kind.empty()) plan.kind = std::string(defaultKind);
  if (!KnownKind(plan.kind)) return FileStatus::Fail(kMsgPictureKindUnknown, {plan.kind});
  const std::string& unit = ArgumentAt(*arguments, kUnitArgument);
  plan.unit = static_cast<int>(std::strtol(unit.c_str(), nullptr, 10));
  if (plan.unit < 0 || plan.unit >= static_cast<int>(std::size(kPictureUnitFactors)))
    return FileStatus::Fail(kMsgPictureUnitUnknown, {unit});
  plan.width = NumberOf(ArgumentAt(*arguments, kWidthArgument));
  plan.height = NumberOf(ArgumentAt(*arguments, kHeightArgument));
  const std::string& folder = ArgumentAt(*arguments, kFolderArgument);
  // A request that names no folder is refused rather than given the folder
  // an empty name makes (the current one, or the root): neither is a place
  // the request chose, nor one the report's pictures are looked for in.
  if (folder.empty()) return FileStatus::Fail(kMsgPictureFolderUnusable);
  plan.folder = PictureFolder(folder);
  if (!EnsureFolder(plan.folder)) return FileStatus::Fail(kMsgPictureFolderUnusable);
  plan.path = (plan.folder == "/" ? std::string() : plan.folder) + "/" + SafePictureName(elementId) + "." + plan.kind;
  return FileStatus::Ok();
}

FileStatus ExportPicture(const std::vector<unsigned char>& metafile, PicturePlan& plan) {
  if (!KnownKind(plan.kind)) return FileStatus::Fail(kMsgPictureKindUnknown, {plan.kind});
  if (plan.kind == kDefaultPictureKind) return WriteMetafilePicture(metafile, plan);
  return WriteRasterPicture(metafile, plan);
}

std::string PictureReplyText(const std::string& escapedPath, const PicturePlan& plan,
                             const std::string& unitArgument) {
  char size[768] = {};
  std::snprintf(size, sizeof size, " %.4f %.4f ", plan.width, plan.height);
  return escapedPath + " " + plan.kind + size + unitArgument;
}

MetafileHandle OpenMetafile(const std::vector<unsigned char>& bytes, ENHMETAHEADER& header) {
  MetafileHandle metafile(bytes.empty() ? nullptr : SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data()));
  if (metafile && GetEnhMetaFileHeader(metafile.get(), sizeof header, &header) == 0) metafile.reset();
  return metafile;
}

double FitScale(double w, double h, double wantedW, double wantedH) {
  if (wantedW <= 0 || wantedH <= 0 || w <= 0 || h <= 0) return 1.0;
  return std::min(wantedW / w, wantedH / h);
}

}  // namespace vorm::rt
