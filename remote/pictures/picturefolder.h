// Where the pictures that a remote tool renders for a document go, for the
// data-service domains and the bridge domains alike: the folder
// <USER_DATA>/temp/<domain>/<document>.images, and the file made in it for
// one picture, taken away again when the picture is not kept.
//
// An empty USER_DATA is an error (kMsgUserDataNotSet), where the plain
// road would put the folder at /temp, at the root of the file system and
// shared by every user. The domain's name (the tool's) and the document's
// are reduced to one path component each, so that neither leads the folder
// elsewhere. A folder that cannot be made fails naming it
// (kMsgTempFolderNotMade), rather than later as the tool's failure to write
// a file.
#pragma once

#include <sys/types.h>

#include <string>

#include "base/vormstring.h"

namespace vorm::remote {

// A name fit to be one component of a path: anything but letters, digits,
// "-", "_" and "." becomes "_", and a name of dots only (or none) is
// prefixed by "_".
std::string SafePathComponent(const std::string& name);

// The name of a document without its folder ("/" or "\") and its
// extension; "document" when that leaves nothing.
std::string DocumentBaseName(const std::string& documentPath);

// <userData>/temp/<domain>/<document>.images, made with what is missing of
// it (the folders below temp for this user alone). Throws a VormStatus of
// kStatusNotAvailable: kMsgUserDataNotSet when `userData` is empty,
// kMsgTempFolderNotMade naming a folder that cannot be made.
std::string MakeDomainPictureFolder(const VormString& userData, const std::string& domain,
                                    const std::string& documentPath);

// A new empty file for a picture in `folder`, named `stem`, eight random
// hex digits and `extension` (with its dot, or ""), made exclusively: no
// other process can put a file or link there between the choice of the
// name and the render. Its mode is the one the user's umask gives a new
// file, as the report's picture copies get, not the owner's alone: a page's
// pictures lie in its folder, which another user (a web server) reads. ""
// when no such file can be made.
std::string NewPictureFile(const std::string& folder, const std::string& stem, const std::string& extension);

// The file made for a picture before the tool renders it. Unless kept, it
// goes again with this object, and the picture folder with it when it is
// the domain's own (`ownFolder`, "" for a folder the caller named) and
// nothing else is left there: a picture that fails leaves nothing behind.
class MadePictureFile {
 public:
  MadePictureFile(std::string path, std::string ownFolder);
  MadePictureFile(const MadePictureFile&) = delete;
  MadePictureFile& operator=(const MadePictureFile&) = delete;
  ~MadePictureFile();
  // The picture is the report's: the file stays, with the mode it was made
  // with (a tool that copies a file over it carries that file's mode along,
  // its owner's alone for a file of its own temporary folder).
  void keep();

 private:
  std::string path_;
  std::string ownFolder_;
  mode_t mode_ = 0;  // the file's mode when it was made; 0 when unknown
};

}  // namespace vorm::remote
