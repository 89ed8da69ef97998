// The file-system adapter's settings. They are values of the adapter's own
// registry key, beside the Name and ConnectData that registration writes:
//
//   HKEY_LOCAL_MACHINE\SOFTWARE\Halvern Software\KDVI\Adapters\Folvan
//     DocumentViewer  (string)  the program that shows a file for a File's
//                               details: a name looked up in PATH or a full
//                               path, started with the path of a private copy
//                               of the file as its one argument (documents.h);
//                               default "xdg-open"
//     TextLimit       (number)  the largest file, in bytes, whose Text is
//                               read; default 16 MiB (16777216)
//
// Registration keeps these values when it writes the key again (set-up
// registers again on every install over an earlier one, and a chosen viewer
// or limit must survive that); removing the adapter's registration removes
// them. They are read at each use, so a
// change takes effect without restarting the core. A missing, empty or
// unreadable value (or a TextLimit of 0) means the default.
#pragma once

#include <cstdint>
#include <string>

namespace folvan {

inline constexpr const char* kAdapterKey = "SOFTWARE\\Halvern Software\\KDVI\\Adapters\\Folvan";
inline constexpr const char* kDocumentViewerValue = "DocumentViewer";
inline constexpr const char* kTextLimitValue = "TextLimit";

inline constexpr const char* kDefaultDocumentViewer = "xdg-open";
inline constexpr std::uint32_t kDefaultTextLimit = 16u * 1024 * 1024;

std::string DocumentViewer();
std::uint32_t TextLimit();

}  // namespace folvan
