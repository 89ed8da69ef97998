#include "base/system/rootstorage.h"

#include <gsf/gsf.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

namespace vorm::base {

void InitializeStorageLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { gsf_init(); });
}

bool FileStartsWith(const std::string& path, const void* signature, size_t size) {
  std::ifstream file(path, std::ios::binary);
  std::string head(size, '\0');
  return file.read(head.data(), static_cast<std::streamsize>(size)) && std::memcmp(head.data(), signature, size) == 0;
}

namespace {

GsfInfile* Infile(void* file) { return static_cast<GsfInfile*>(file); }

bool IsStorage(GsfInput* child) { return GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0; }

bool CopyClassId(GsfInput* from, GsfOutput* to) {
  guint8 classId[16];
  if (GSF_IS_INFILE_MSOLE(from) && gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(from), classId))
    return gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(to), classId);
  return true;
}

bool WriteBytes(GsfOutfile* parent, const std::string& name, const std::string& bytes) {
  GsfOutput* stream = gsf_outfile_new_child(parent, name.c_str(), FALSE);
  if (stream == nullptr) return false;
  bool ok = gsf_output_write(stream, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
  ok = gsf_output_close(stream) && ok;
  g_object_unref(stream);
  return ok;
}

// Copies every child of `from` into `to`, leaving out the names in `skip`.
bool CopyChildren(GsfInfile* from, GsfOutfile* to, const std::map<std::string, std::string>* skip) {
  int count = gsf_infile_num_children(from);
  for (int i = 0; i < count; ++i) {
    const char* name = gsf_infile_name_by_index(from, i);
    if (name == nullptr) return false;
    if (skip != nullptr && skip->count(name) != 0) continue;
    GsfInput* child = gsf_infile_child_by_index(from, i);
    if (child == nullptr) return false;
    bool ok;
    if (IsStorage(child)) {
      GsfOutput* storage = gsf_outfile_new_child(to, name, TRUE);
      ok = storage != nullptr && CopyClassId(child, storage) &&
           CopyChildren(GSF_INFILE(child), GSF_OUTFILE(storage), nullptr);
      if (storage != nullptr) {
        ok = gsf_output_close(storage) && ok;
        g_object_unref(storage);
      }
    } else {
      GsfOutput* stream = gsf_outfile_new_child(to, name, FALSE);
      ok = stream != nullptr && gsf_input_copy(child, stream);
      if (stream != nullptr) {
        ok = gsf_output_close(stream) && ok;
        g_object_unref(stream);
      }
    }
    g_object_unref(child);
    if (!ok) return false;
  }
  return true;
}

constexpr std::streamoff kSectorShiftAt = 0x1E;
constexpr std::streamoff kFirstDirectorySectorAt = 0x30;
constexpr std::streamoff kLeftSiblingAt = 0x44;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

std::uint32_t LittleEndian(const unsigned char* bytes, size_t size) {
  std::uint32_t value = 0;
  for (size_t i = size; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

// Reads `size` bytes at `at` as a little-endian number; false when the
// file is shorter.
bool ReadNumber(std::ifstream& file, std::streamoff at, size_t size, std::uint32_t& value) {
  unsigned char bytes[4] = {};
  if (!file.seekg(at) || !file.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(size))) return false;
  value = LittleEndian(bytes, size);
  return true;
}

// The root entry (the directory's first) is the top of the tree and has
// no siblings. The storage library reads siblings it has all the same,
// as entries of no storage, and never frees them: such a file is refused.
// A file whose directory cannot be found is left to the library to refuse.
bool RootEntryHasSiblings(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::uint32_t shift = 0, sector = 0, left = kNoEntry, right = kNoEntry;
  if (!ReadNumber(file, kSectorShiftAt, 2, shift) || !ReadNumber(file, kFirstDirectorySectorAt, 4, sector) ||
      shift < 7 || shift > 16)
    return false;
  const std::streamoff root = (static_cast<std::streamoff>(sector) + 1) << shift;
  if (!ReadNumber(file, root + kLeftSiblingAt, 4, left) || !ReadNumber(file, root + kLeftSiblingAt + 4, 4, right))
    return false;
  return left != kNoEntry || right != kNoEntry;
}

}  // namespace

RootStorage::RootStorage() { InitializeStorageLibrary(); }

RootStorage::~RootStorage() { close(); }

bool RootStorage::IsStorageFile(const std::string& path) {
  static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  return FileStartsWith(path, signature, sizeof signature);
}

bool RootStorage::openFile() {
  if (RootEntryHasSiblings(path_)) return false;
  GError* error = nullptr;
  // The file is only ever read through this handle; commit writes a new one.
  GsfInput* input = gsf_input_stdio_new(path_.c_str(), &error);
  if (input == nullptr) {
    if (error != nullptr) g_error_free(error);
    return false;
  }
  GsfInfile* infile = gsf_infile_msole_new(input, &error);
  g_object_unref(input);
  if (infile == nullptr) {
    if (error != nullptr) g_error_free(error);
    return false;
  }
  file_ = infile;
  return true;
}

bool RootStorage::open(const std::string& path, bool writable) {
  close();
  path_ = path;
  if (!openFile()) return false;
  writable_ = writable;
  open_ = true;
  return true;
}

bool RootStorage::create(const std::string& path) {
  close();
  path_ = path;
  writable_ = true;
  open_ = true;
  return true;
}

void RootStorage::close() {
  if (file_ != nullptr) g_object_unref(Infile(file_));
  file_ = nullptr;
  open_ = false;
  writable_ = false;
  pending_.clear();
  path_.clear();
}

bool RootStorage::hasStream(const std::string& name) const {
  std::string bytes;
  return readStream(name, bytes);
}

bool RootStorage::readStream(const std::string& name, std::string& bytes) const {
  bytes.clear();
  if (!open_) return false;
  auto pending = pending_.find(name);
  if (pending != pending_.end()) {
    bytes = pending->second;
    return true;
  }
  if (file_ == nullptr) return false;
  GsfInput* stream = gsf_infile_child_by_name(Infile(file_), name.c_str());
  if (stream == nullptr) return false;
  bool ok = !IsStorage(stream);
  if (ok) {
    gsf_off_t size = gsf_input_size(stream);
    bytes.resize(static_cast<size_t>(size));
    ok = size == 0 || gsf_input_read(stream, bytes.size(), reinterpret_cast<guint8*>(bytes.data())) != nullptr;
  }
  g_object_unref(stream);
  if (!ok) bytes.clear();
  return ok;
}

bool RootStorage::writeStream(const std::string& name, const std::string& bytes) {
  if (!open_ || !writable_) return false;
  pending_[name] = bytes;
  return true;
}

bool RootStorage::commit() {
  if (!open_ || !writable_) return false;
  GError* error = nullptr;
  // The stdio output writes beside the file and renames it into place when
  // closed, so the old file stays whole until the new one is complete.
  GsfOutput* sink = gsf_output_stdio_new(path_.c_str(), &error);
  if (sink == nullptr) {
    if (error != nullptr) g_error_free(error);
    return false;
  }
  GsfOutfile* root = gsf_outfile_msole_new(sink);
  bool ok = root != nullptr;
  if (ok && file_ != nullptr) {
    ok = CopyClassId(GSF_INPUT(Infile(file_)), GSF_OUTPUT(root)) && CopyChildren(Infile(file_), root, &pending_);
  }
  for (const auto& [name, bytes] : pending_) {
    if (!ok) break;
    ok = WriteBytes(root, name, bytes);
  }
  // A sink in error is not put in place of the old file when it closes.
  if (!ok) gsf_output_set_error(sink, 0, "the compound file could not be written");
  if (root != nullptr) {
    ok = gsf_output_close(GSF_OUTPUT(root)) && ok;
    g_object_unref(root);
  }
  if (!gsf_output_is_closed(sink)) ok = gsf_output_close(sink) && ok;
  g_object_unref(sink);
  if (!ok) return false;
  // Read the file as written from now on.
  if (file_ != nullptr) g_object_unref(Infile(file_));
  file_ = nullptr;
  pending_.clear();
  return openFile();
}

}  // namespace vorm::base
