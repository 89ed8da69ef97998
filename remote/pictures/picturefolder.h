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
  // The picture is the report's: the file stays.
  void keep() { path_.clear(); }

 private:
  std::string path_;
  std::string ownFolder_;
};

}  // namespace vorm::remote
