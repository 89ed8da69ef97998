// Where attachments are written for templates to read: a folder of the
// database's own (mode 0700) under the user's temporary folder, made on
// first need. Each file is created exclusively (mode 0600) under a name
// made safe (no folder parts, no control characters) and checked to stay
// inside that folder; the folder and its files go with the database.
#pragma once

#include <set>
#include <string>

namespace murrel {

// The last part of a name, with separators and control characters replaced
// by "_"; "", "." and ".." give "_".
std::string SafeBaseName(const std::string& name);

class AttachmentFolder {
 public:
  AttachmentFolder() = default;
  ~AttachmentFolder();
  AttachmentFolder(const AttachmentFolder&) = delete;
  AttachmentFolder& operator=(const AttachmentFolder&) = delete;

  // The path of a file for `name` in the folder (made when needed); raises
  // FRWException kMsgNoAttachmentFolder when no private folder can be had.
  std::string PathFor(const std::string& name);
  // True when the file was written by us and is still there.
  bool HasFile(const std::string& path) const;
  // Creates the file exclusively, empty; raises kMsgAttachmentNotWritten.
  void CreateFile(const std::string& path, const std::string& shownName);
  // Forgets and deletes one file (after a failed write), or all of them.
  void Remove(const std::string& path);
  void RemoveFiles();
  bool Empty() const { return files_.empty(); }

 private:
  std::string folder_;
  std::set<std::string> files_;
};

}  // namespace murrel
