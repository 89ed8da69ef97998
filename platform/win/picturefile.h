// The kind of a picture file, told from its first bytes (never from its
// name): the raster formats the imaging control reads and writes, and the
// two metafile formats. A file that cannot be read, or whose bytes match
// none of them, is Unknown.
#pragma once

#include <string>
#include <string_view>

namespace vorm::win {

enum class PictureFileType { Unknown, Bmp, Gif, Jpeg, Png, Tiff, Webp, Pnm, Wmf, Emf };

// At least the first 64 bytes of a file (fewer when it is shorter).
PictureFileType PictureTypeOfBytes(std::string_view head);
PictureFileType PictureTypeOfFile(const std::string& path);

}  // namespace vorm::win
