// Picture kinds by their signatures. Where a signature is short ("BM",
// "P6"), more of the header is checked, so that a text file starting with
// those letters is not taken for a picture.
#include "platform/win/picturefile.h"

#include <fstream>

#include "platform/win/files.h"

namespace vorm::win {

namespace {

unsigned U16(std::string_view b, size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}
unsigned long U32(std::string_view b, size_t at) { return U16(b, at) | static_cast<unsigned long>(U16(b, at + 2)) << 16; }

bool Starts(std::string_view b, std::string_view prefix) { return b.substr(0, prefix.size()) == prefix; }

// A Windows bitmap file: "BM", then a known size of its info header.
bool IsBmp(std::string_view b) {
  if (b.size() < 18 || !Starts(b, "BM")) return false;
  const unsigned long info = U32(b, 14);
  return info == 12 || info == 40 || info == 52 || info == 56 || info == 64 || info == 108 || info == 124;
}

// A portable pixmap, graymap or bitmap: "P1" to "P6", then white space.
bool IsPnm(std::string_view b) {
  return b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' &&
         (b[2] == ' ' || b[2] == '\n' || b[2] == '\r' || b[2] == '\t');
}

// A Windows metafile: placeable (its key), or plain (the header of a
// metafile in memory or on disk, version 1 or 3).
bool IsWmf(std::string_view b) {
  if (b.size() >= 4 && U32(b, 0) == 0x9AC6CDD7ul) return true;
  if (b.size() < 18) return false;
  const unsigned type = U16(b, 0), headerWords = U16(b, 2), version = U16(b, 4);
  return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300);
}

// An enhanced metafile: the header record with its signature " EMF".
bool IsEmf(std::string_view b) { return b.size() >= 44 && U32(b, 0) == 1 && b.substr(40, 4) == " EMF"; }

}  // namespace

PictureFileType PictureTypeOfBytes(std::string_view b) {
  using T = PictureFileType;
  if (Starts(b, "\x89PNG\r\n\x1a\n")) return T::Png;
  if (Starts(b, "\xFF\xD8\xFF")) return T::Jpeg;
  if (Starts(b, "GIF87a") || Starts(b, "GIF89a")) return T::Gif;
  if (IsBmp(b)) return T::Bmp;
  if (Starts(b, std::string_view("II*\0", 4)) || Starts(b, std::string_view("MM\0*", 4))) return T::Tiff;
  if (b.size() >= 12 && Starts(b, "RIFF") && b.substr(8, 4) == "WEBP") return T::Webp;
  if (IsPnm(b)) return T::Pnm;
  if (IsEmf(b)) return T::Emf;
  if (IsWmf(b)) return T::Wmf;
  return T::Unknown;
}

PictureFileType PictureTypeOfFile(const std::string& path) {
  std::ifstream in(ToLinuxPath(path), std::ios::binary);
  if (!in) return PictureFileType::Unknown;
  char head[64];
  in.read(head, sizeof head);
  return PictureTypeOfBytes(std::string_view(head, static_cast<size_t>(in.gcount())));
}

}  // namespace vorm::win
