/*
 * Turns file names into domain objects, with checks, scripts and folder listings on the way. A
 * script-defined class builds its object through construct, which checks the arguments, lets the
 * domain make the object and only then runs the script on its attribute values. A relation
 * evaluator joins a source attribute's text with its own: the unary form makes one object from the
 * result, the n-ary form hands it to RunScriptClass, which lists a folder. Failures travel in the
 * status, tested before the steps that depend on it.
 */
#include "domains/scriptclasses.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "base/messageids.h"
#include "base/stringfunctions.h"
#include "base/system/directorylisting.h"
#include "base/system/paths.h"
#include "domains/folvan.h"
#include "domains/relation.h"
#include "domains/scriptrunner.h"
#include "platform/win/files.h"

// --- ScriptConstructor ---

ScriptConstructor::ScriptConstructor(const VormString& criteria, const VormString& scriptName,
                                     const KQ_TCollection<VormAttribute>& arguments)
    : criteria_(criteria), scriptName_(scriptName) {
  arguments_ = arguments;
}

ScriptConstructor::ScriptConstructor(const ScriptConstructor& other)
    : ClassConstructor(), criteria_(other.criteria_), scriptName_(other.scriptName_), arguments_(other.arguments_) {}

ClassConstructor* ScriptConstructor::clone() const { return new ScriptConstructor(*this); }

VormObject ScriptConstructor::construct(VormStatus& status, const VormClass& cls,
                                        const KQ_TCollection<VormAttributeValue>& arguments, int mode) const {
  VormString criteria = criteria_;
  // One leading star is dropped and the rest is a plain ending: "*.txt" becomes ".txt", and "*"
  // alone becomes empty and accepts anything. A star further on is compared as an ordinary
  // character.
  if (!criteria.isEmpty() && criteria.c_str()[0] == '*') criteria.removeLeading(1);
  if (!criteria.isEmpty()) {
    for (std::uint32_t i = 0; i < arguments.Length(); ++i) {
      const std::string text = arguments.ItemAt(i)->toString().str();
      const std::string& tail = criteria.str();
      // The length test comes first because the subtraction is unsigned: 3 characters minus an
      // ending of 4 would wrap round. For "a.txt" the last 4 of 5 characters are compared, and
      // case counts.
      if (text.size() < tail.size() || text.compare(text.size() - tail.size(), tail.size(), tail) != 0) {
        status = VormStatus(kStatusCommandFailed, kMsgValueEndsOtherwise, VormString(text), criteria_);
        std::cerr << status.getText().c_str() << std::endl;
        return VormObject();
      }
    }
  }
  VormObject object = cls.getDomain().makeObject(cls, arguments, status, mode);
  if (!status.isOk()) return VormObject();
  if (scriptName_.isEmpty()) return object;
  // The script gets the object's values as separate arguments, so no value
  // can change what runs.
  std::vector<std::string> command{scriptName_.str()};
  // The values are read from the finished object, not from the constructor arguments, so a script
  // can take attributes that the caller never passed.
  for (std::uint32_t i = 0; i < arguments_.Length(); ++i) {
    VormAttributeValue value = object.getAttributeValue(*arguments_.ItemAt(i), status);
    if (!status.isOk()) return VormObject();
    command.push_back(value.toString().str());
  }
  std::string output;
  vorm::domains::RunProgram(command, output, status);
  if (!output.empty()) std::cout << output << std::flush;
  // The object already exists, so a failed script does not take it back: the caller gets it
  // together with a failed status.
  if (!status.isOk()) {
    VormString line = vorm::domains::CommandLineText(command);
    std::cerr << "Failed to run command " << line.c_str() << std::endl;
    std::cerr << "Error in executing " << line.c_str() << std::endl;
    status = VormStatus(kStatusCommandFailed, kMsgCommandFailed, line);
  }
  return object;
}

// --- FileRelationEvaluator ---

FileRelationEvaluator::FileRelationEvaluator(const VormAttribute& attribute, const VormString& text)
    : VormRelationEvaluator(attribute, text) {}

VormRelationEvaluator* FileRelationEvaluator::clone() const { return new FileRelationEvaluator(*this); }

void FileRelationEvaluator::getUnaryRelatedObject(VormStatus& status, const VormRelation& relation,
                                                  const VormObject& source, VormObject& result) const {
  if (getAttribute().getType() == 12) {
    result = VormObject();
    status = VormStatus(kStatusCommandFailed, kMsgRelationWithoutAttribute, relation.getName());
    return;
  }
  VormString text = source.getAttributeValue(getAttribute(), status).toString();
  if (!status.isOk()) return;
  text.append(getText());
  VormAttribute filename("Filename", 3, relation.getToClass());
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  arguments.Append(VormAttributeValue(filename, VormValue(text, true)));
  result = VormObject(relation.getToClass(), arguments, status, VormObject::ConstructorMode);
}

void FileRelationEvaluator::getNaryRelatedObjects(VormStatus& status, const VormRelation& relation,
                                                  const VormObject& source, VormObjectSet& result) const {
  if (getAttribute().getType() == 12) {
    result.Clear();
    status = VormStatus(kStatusCommandFailed, kMsgRelationWithoutAttribute, relation.getName());
    return;
  }
  VormString pattern = source.getAttributeValue(getAttribute(), status).toString();
  // Returning here leaves the result as the caller passed it, unlike the branch above, which
  // clears it.
  if (!status.isOk()) return;
  pattern.append(getText());
  RunScriptClass(status, pattern, relation, result);
}

// --- Folder listing ---

void RunScriptClass(VormStatus& status, const VormString& pattern, const VormRelation& relation,
                    VormObjectSet& result) {
  // Listed in process: the pattern is a path from a domain object, which
  // must never become part of a command line.
  VormString absolute = MakeAbsolutePath(GetCurrentDirectoryString(), pattern);
  VormString folder = absolute;
  std::string namePattern = "*";
  if (!vorm::win::IsFolder(absolute.str())) {
    folder = DirectoryPart(absolute);
    namePattern = FileNamePart(absolute).str();
  }
  DirectoryListing listing(folder);
  if (absolute.isEmpty() || !listing.isOpen()) {
    status = VormStatus(kStatusCommandFailed, kMsgCommandExitStatus, pattern);
    return;
  }
  std::vector<std::string> names;
  // An empty name marks the end of the listing. The entries for the folder itself and its parent
  // are skipped, or "*" would take them in.
  for (VormString name = listing.nextEntry(); !name.isEmpty(); name = listing.nextEntry())
    if (!(name == ".") && !(name == "..") && vorm::win::MatchesWildcard(namePattern, name.str()))
      names.push_back(name.str());
  // Names are ordered without regard to case, and those that differ only in case keep the order
  // they were listed in.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return ToUpper(VormString(a)).str() < ToUpper(VormString(b)).str();
  });
  VormClass directoryClass = FolvanDirectoryObjectClass(status);
  if (!status.isOk()) return;
  VormAttribute filename("Filename", 3, directoryClass);
  VormString prefix = folder;
  // The empty test guards back(), which needs at least one character. A slash is added only where
  // the folder lacks one.
  if (prefix.isEmpty() || prefix.str().back() != '/') prefix.append("/");
  for (const std::string& name : names) {
    VormString path = prefix;
    path.append(name.c_str());
    KQ_TUnboundedCollection<VormAttributeValue> arguments;
    arguments.Append(VormAttributeValue(filename, VormValue(path, true)));
    VormObject object(directoryClass, arguments, status, VormObject::ConstructorMode);
    if (!status.isOk()) return;
    // A status of its own: an entry whose class cannot be told is left out, and the listing goes
    // on.
    VormStatus classStatus;
    VormClass cls = object.getClass(classStatus);
    if (classStatus.isOk() && cls.isKindOf(relation.getToClass())) result.Append(object);
  }
  // No name matched: the empty set with a good status. A folder that holds
  // no matching file is an empty listing, as a REPEAT over an empty folder
  // gives no rows; only a folder that cannot be listed fails.
  status = OkStatus();
}
