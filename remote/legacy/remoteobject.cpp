// Objects of legacy domains: see remoteobject.h.
#include "remote/legacy/remoteobject.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/messageids.h"
#include "base/pathtext.h"
#include "base/stringfunctions.h"
#include "base/system/graphic.h"
#include "domains/attribute.h"
#include "domains/domainhandle.h"
#include "domains/extensionfile.h"
#include "domains/relation.h"
#include "remote/legacy/domainlibrary.h"
#include "remote/legacy/queryreply.h"
#include "remote/legacy/schemareader.h"

namespace vorm::legacy {

namespace {

// Key of an object whose construction failed after the library had answered; see becomeUndefined.
const char kUndefinedKey[] = "undefined";
// Looked for anywhere in an attribute's name, so "BodyFormattedText" matches as well.
const char kFormattedText[] = "FormattedText";
// The leading blank parts it from the key it is appended to, as in "FormattedText 42
// wdFormatHTML".
const char kHtmlFormat[] = " wdFormatHTML";

// One setting for the whole process, false until set. It is returned by reference so that
// SetFormattedTextAsHtml can assign to it.
bool& FormattedTextAsHtml() {
  static bool asHtml = false;
  return asHtml;
}

void Log(const char* operation, const std::string& text) {
  std::cerr << "*** VormRemoteObject::" << operation << ": " << text << std::endl;
}

// Sends the request to the library of `cls`'s domain; the reply's text
// without its final newline goes to `line`.
bool Ask(const VormClass& cls, const std::string& request, QueryReply& reply, VormStatus& status) {
  // The domain name of `cls` selects the library. The result is merely status.isOk(), so callers
  // can pass the status on unchanged after a false.
  VormInformationQuery::makeQuery(cls.getDomain().getName(), VormString(request), reply, status);
  return status.isOk();
}

// The lines of a reply up to the first empty one; a last piece without a
// newline is not a line.
std::vector<std::string> ReplyLines(const std::string& text) {
  // Empty lines are kept as empty strings: "a\n\nb\n" gives "a", "" and "b", while "a\nb" gives
  // only "a". Callers for which an empty line ends the list test for it themselves;
  // makeConstructorArguments takes it as an empty value.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    // Steps over the newline. After a final newline `start` equals the text's length, the next
    // find fails and the loop ends.
    start = end + 1;
  }
  return lines;
}

// Each command ends in a blank because the class name is appended directly. Null marks an unknown
// mode, which the constructor refuses before it sends anything.
const char* CommandFor(int mode) {
  switch (mode) {
    case VormObject::ConnectorMode: return "#Connect# ";
    case VormObject::ConstructorMode: return "#Construct# ";
    case VormObject::SecondConstructorMode: return "#Construct2# ";
    default: return nullptr;
  }
}

// The last return serves any other mode, but the constructor calls this only after CommandFor has
// accepted the mode, so there it means ConstructorMode. The reference is to the class's own list,
// not a copy.
KQ_TUnboundedCollection<VormAttribute>& SignatureFor(const VormClass& cls, int mode) {
  if (mode == VormObject::ConnectorMode) return cls.getConnectorArguments();
  if (mode == VormObject::SecondConstructorMode) return cls.getConstructor2Arguments();
  return cls.getConstructorArguments();
}

// The arguments, escaped, each after one blank.
std::string ArgumentsText(const KQ_TCollection<VormAttributeValue>& arguments, std::uint32_t count) {
  // Blanks separate the arguments in a request, so those inside an argument must be escaped or it
  // would be read as several. With a count of 0 the text is empty and the request ends at the
  // class name.
  std::string text;
  for (std::uint32_t i = 0; i < count; ++i) text += " " + EscapeBlanks(ArgumentText(*arguments.ItemAt(i))).str();
  return text;
}

// The object made from a key the library returned, wrapped; the undefined
// object with the status of the failing step otherwise.
VormObject ObjectFromKey(const char* operation, const VormString& key, const VormClass& expected,
                         VormStatus& status) {
  // Asks the library for the object's class first, since a key from a relation may belong to
  // another class than the expected one. The construction below then sends no further request.
  VormClass cls = VormRemoteObject::getDerivedClass(key, expected, status);
  if (!status.isOk()) {
    Log(operation, "Could not get object class - " + status.getText().str());
    return VormObject();
  }
  VormRemoteObject object(status, cls, key);
  if (!status.isOk()) {
    Log(operation, "Could not construct remote object - " + status.getText().str());
    return VormObject();
  }
  VormObject result;
  object.makeObject(result);
  return result;
}

// "#Refresh#" or "#Clean#" to a registered domain's library; an
// unregistered name sends nothing. Failures are only logged.
void SendDomainRequest(const VormString& domain, const std::string& what) {
  // A local status, as the callers have none to fill. It carries the lookup's failure past the
  // query to the log line, so one message covers both steps.
  VormStatus status;
  VormDomainHandle handle(domain, status);
  QueryReply reply;
  // `what` selects the command and also words the log line; any text other than "refresh" sends
  // "#Clean#".
  const std::string command = what == "refresh" ? "#Refresh#" : "#Clean#";
  if (status.isOk()) VormInformationQuery::makeQuery(domain, VormString(command), reply, status);
  if (!status.isOk())
    std::cerr << "--- VormRemoteObject::" << what << "Domain: Status from domain " << domain.c_str() << " for " << what
              << ": " << status.getText().c_str() << std::endl;
}

// Empty until getSchema first needs a reader. The owner itself is returned by reference, so that
// getSchema can fill it and ResetDynamicSchemaReader can empty it.
std::unique_ptr<LegacySchemaReader>& DynamicSchemaReader() {
  static std::unique_ptr<LegacySchemaReader> reader;
  return reader;
}

}  // namespace

VormRemoteObject::VormRemoteObject(VormStatus& status, const VormClass& cls, const VormString& key)
    : class_(cls), key_(key) {
  status = OkStatus();
  if (!cls.getDomain().isExternal()) {
    status = VormStatus(kStatusCommandFailed, kMsgNotFound, cls.getDomain().getName());
    // Only the class is replaced; the object keeps the key it was given.
    class_ = VormClass::undefinedClass();
  }
  setStatus(status);
}

// Checks the arguments against the signature, sends the command, reads the new object's key and
// asks for its actual class. For class Door and arguments with the texts 10 and 20,
// ConstructorMode sends "#Construct# Door 10 20". Each early return passes the status to setStatus
// as well, so that object and caller agree.
VormRemoteObject::VormRemoteObject(VormStatus& status, const VormClass& cls,
                                   const KQ_TCollection<VormAttributeValue>& arguments, int mode) {
  status = OkStatus();
  const char* command = CommandFor(mode);
  if (command == nullptr) {
    status = VormStatus(kStatusCommandFailed, kMsgUnknownConstructionKind);
    setStatus(status);
    return;
  }
  const KQ_TUnboundedCollection<VormAttribute>& signature = SignatureFor(cls, mode);
  // The shorter list decides: with three arguments in the signature and two given, two are
  // compared and sent, and the library gets no third.
  const std::uint32_t count = std::min(signature.Length(), arguments.Length());
  for (std::uint32_t i = 0; i < count; ++i) {
    // The request carries values without names, so position alone tells the library what each one
    // is. A name out of place is therefore refused before any request is sent.
    if (!(arguments.ItemAt(i)->getAttribute().getName() == signature.ItemAt(i)->getName())) {
      status = VormStatus(kStatusInvalidRequest, kMsgArgumentNameMismatch);
      setStatus(status);
      return;
    }
  }
  QueryReply reply;
  if (!Ask(cls, command + cls.getName().str() + ArgumentsText(arguments, count), reply, status)) {
    Log("VormRemoteObject", "Bad status from query - " + status.getText().str());
    setStatus(status);
    return;
  }
  const VormString key = reply.firstLine();
  // The query itself succeeded, but without a key later requests could not name the object, so it
  // counts as a failure.
  if (key.isEmpty()) {
    Log("VormRemoteObject", "No argument returned");
    status = VormStatus(kStatusUnknownClass, kMsgNoKeyReturned, cls.getName(), cls.getDomain().getName());
    becomeUndefined();
    setStatus(status);
    return;
  }
  // The library may have made an object of a more special class than `cls`. Once the class is
  // known, the assignment at the end replaces this whole object with one built from class and key,
  // which sends no request.
  VormClass derived = getDerivedClass(key, cls, status);
  if (!status.isOk()) {
    Log("VormRemoteObject", "Could not get object class - " + status.getText().str());
    becomeUndefined();
    setStatus(status);
    return;
  }
  *this = VormRemoteObject(status, derived, key);
}

VormRemoteObject::~VormRemoteObject() = default;

// Class and key change together, so that no half of a failed object is left looking usable.
void VormRemoteObject::becomeUndefined() {
  class_ = VormClass::undefinedClass();
  key_ = kUndefinedKey;
}

VormClass VormRemoteObject::getClass(VormStatus& status) {
  status = OkStatus();
  return class_;
}

// The copy has the same key and so stands for the same object in the library; no request is sent.
// The receiver owns it.
VormAbstractObject* VormRemoteObject::clone() const { return new VormRemoteObject(*this); }

// Decides by the kind of domain alone: for a class of an external domain the object itself is
// returned, for others null. makeRemote builds on this.
VormAbstractObject* VormRemoteObject::castTo(const VormClass& cls) {
  return cls.getDomain().isExternal() ? this : nullptr;
}

// The request names the key first, then the class. Only the status matters; the reply's text is
// not read.
void VormRemoteObject::display(VormStatus& status) {
  status = OkStatus();
  QueryReply reply;
  if (!Ask(class_, "#Display# " + key_.str() + " " + class_.getName().str(), reply, status))
    Log("display", "Bad status from query: " + status.getText().str());
}

// Sends the key with the expected class name and takes the first line of the reply as the actual
// class name. That name is resolved in the domain of `cls`, so the result is a class of the same
// domain.
VormClass VormRemoteObject::getDerivedClass(const VormString& key, const VormClass& cls, VormStatus& status) {
  status = OkStatus();
  QueryReply reply;
  if (!Ask(cls, "#GetClass# " + key.str() + " " + cls.getName().str(), reply, status)) {
    Log("getDerivedClass", "Bad status from query -> " + status.getText().str());
    return VormClass();
  }
  const VormString name = reply.firstLine();
  if (name.isEmpty()) {
    Log("getDerivedClass", "No argument returned");
    status = VormStatus(kStatusUnknownClass, kMsgNoKeyReturned, key, cls.getDomain().getName());
    return VormClass();
  }
  VormClass derived(cls.getDomain(), name, status);
  if (!status.isOk()) {
    Log("getDerivedClass", "Could not construct class - " + status.getText().str());
    return VormClass();
  }
  return derived;
}

VormRemoteObject* VormRemoteObject::makeRemote(VormStatus& status, const VormClass& cls, VormAbstractObject& object) {
  status = OkStatus();
  // castTo may give null, and dynamic_cast of null is null again, so a refused cast and an object
  // of another kind both end in the branch below.
  auto* remote = dynamic_cast<VormRemoteObject*>(object.castTo(cls));
  if (remote == nullptr) {
    // getClass needs a status to write to; only the class name is wanted here, for the message.
    VormStatus ignored;
    status = VormStatus(kStatusNotOfClass, kMsgNotExternalObject, object.getClass(ignored).getName(), cls.getName());
    Log("makeRemote", status.getText().str());
  }
  return remote;
}

// The reverse of construction: the library takes the object apart and returns one line for each
// constructor argument, in signature order. The values are appended to `list`, which is not
// cleared first.
void VormRemoteObject::makeConstructorArguments(VormStatus& status, KQ_TCollection<VormAttributeValue>& list) {
  status = OkStatus();
  QueryReply reply;
  if (!Ask(class_, "#Decompose# " + key_.str() + " " + class_.getName().str(), reply, status)) {
    Log("getConstructorArguments", "Bad status from query: " + status.getText().str());
    return;
  }
  const KQ_TUnboundedCollection<VormAttribute>& signature = class_.getConstructorArguments();
  std::uint32_t position = 0;
  for (const std::string& line : ReplyLines(reply.text())) {
    // Tested before ItemAt, which must not be asked past the signature's end. With two arguments
    // in the signature a third line fails, and the first two values stay in the list. Fewer lines
    // are accepted and give a shorter list.
    if (position >= signature.Length()) {
      status = VormStatus(kStatusInvalidRequest, kMsgSurplusDecomposeLine, VormString(line), class_.getName());
      Log("getConstructorArguments", "Argument mismatch: " + status.getText().str());
      return;
    }
    const VormAttribute& attribute = *signature.ItemAt(position++);
    list.Append(VormAttributeValue(UnescapeText(VormString(line)), attribute));
  }
}

// Replaces values in place, so the length and positions of the list stay as they are and the loop
// may go on counting. Arguments that are not file names are left alone.
void VormRemoteObject::convertFileNameArguments(KQ_TCollection<VormAttributeValue>& list, bool relative) {
  for (std::uint32_t i = 0; i < list.Length(); ++i) {
    const VormAttributeValue& item = *list.ItemAt(i);
    if (!item.getAttribute().isFileNameKind()) continue;
    const VormAttribute attribute = item.getAttribute();
    // `item` refers to the element being replaced; the new value is complete before Replace
    // overwrites it.
    list.Replace(i, VormAttributeValue(attribute, ConvertFileName(item.toString(), relative)));
  }
}

// A value request has no "#" command: it is the attribute's name, a blank and the key. It goes to
// the domain of the attribute's class.
VormAttributeValue VormRemoteObject::getAttributeValue(VormStatus& status, const VormAttribute& attribute) {
  status = OkStatus();
  std::string request = attribute.getName().str() + " " + key_.str();
  if (FormattedTextAsHtml() && attribute.getName().str().find(kFormattedText) != std::string::npos)
    request += kHtmlFormat;
  QueryReply reply;
  if (!Ask(attribute.getClass(), request, reply, status)) {
    Log("getAttributeValue", "Bad status from query: " + status.getText().str());
    return VormAttributeValue();
  }
  // A library answers texts: only text, file-name and prompt attributes
  // take them; numbers, truth values and pictures are not served this way.
  switch (attribute.getType()) {
    case VormValue::String:
    case VormValue::Prompt:
      // Note the order of the constructor's arguments: attribute first here, text first for file
      // names below. The two select different overloads, so they are not interchangeable.
      return VormAttributeValue(attribute, reply.firstLine());
    case VormValue::Filename:
      return VormAttributeValue(reply.firstLine(), attribute);
    // Reached after the library has answered; the reply is dropped and the status set to a
    // failure.
    default:
      status = VormStatus(kStatusCommandFailed, kMsgAttributeTypeNotServed);
      return VormAttributeValue();
  }
}

VormAttributeValue VormRemoteObject::getGraphicAttributeValue(VormStatus& status, const VormAttribute& attribute,
                                                              const VormGraphic& graphic) {
  status = OkStatus();
  // A copy, because the caller's graphic is const and its size may have to change.
  VormGraphic requested(graphic);
  // With no flags set, width and height are written as 0; whatever else the size holds is kept, as
  // it is read, changed and put back.
  if (requested.getFlags() == 0) {
    GraphicSize size = requested.getSize();
    size.setWidth(0);
    size.setHeight(0);
    requested.setSize(size);
  }
  const VormString image = requested.writeImage(status);
  if (!status.isOk()) {
    Log("getGraphicAttributeValue", "Bad status from VormGraphic::writeImage(): " + status.getText().str());
    return VormAttributeValue();
  }
  QueryReply reply;
  // The image text begins with its own blank.
  if (!Ask(attribute.getClass(), attribute.getName().str() + " " + key_.str() + image.str(), reply, status)) {
    Log("getGraphicAttributeValue", "Bad status from query: " + status.getText().str());
    return VormAttributeValue();
  }
  const VormString produced = reply.firstLine();
  // An empty line is a failure here, whereas getAttributeValue passes it on as an empty text.
  if (produced.isEmpty()) {
    Log("getGraphicAttributeValue", "No argument returned");
    status = VormStatus(kStatusUnknownClass, kMsgNoPictureReturned, attribute.getName(),
                        attribute.getClass().getDomain().getName());
    return VormAttributeValue();
  }
  VormGraphic picture(status, produced);
  if (!status.isOk()) {
    Log("getGraphicAttributeValue", "could not construct graphic object - " + status.getText().str());
    return VormAttributeValue();
  }
  return VormAttributeValue(attribute, picture);
}

// Takes two requests: the relation gives the key, then ObjectFromKey asks for the class. Only the
// first line of the reply is read.
VormObject VormRemoteObject::getUnaryRelatedObject(VormStatus& status, const VormRelation& relation) {
  status = OkStatus();
  QueryReply reply;
  if (!Ask(relation.getFromClass(), relation.getName().str() + " " + key_.str(), reply, status)) {
    Log("getUnaryRelatedObject", "Bad status from query: " + status.getText().str());
    return VormObject();
  }
  const VormString key = reply.firstLine();
  // A unary relation must lead to an object, so an empty reply is an error here; for an n-ary
  // relation it just means no objects.
  if (key.isEmpty()) {
    Log("getUnaryRelatedObject", "No argument returned" + relation.getName().str());
    status = VormStatus(kStatusRegionUnavailable, kMsgNotExactlyOneRelated, relation.getFromClass().getAlias(),
                        relation.getName());
    return VormObject();
  }
  return ObjectFromKey("getUnaryRelatedObject", key, relation.getToClass(), status);
}

// Each line of the reply is the key of one related object, and each key costs a further
// "#GetClass#" request: five objects take six requests.
void VormRemoteObject::getNaryRelatedObjects(VormStatus& status, VormObjectSet& result, const VormRelation& relation) {
  status = OkStatus();
  QueryReply reply;
  if (!Ask(relation.getFromClass(), relation.getName().str() + " " + key_.str(), reply, status)) {
    Log("getNaryRelatedObjects", "Bad status from query: " + status.getText().str());
    return;
  }
  for (const std::string& line : ReplyLines(reply.text())) {
    // An empty line ends the list with a good status; lines after it are not read.
    if (line.empty()) return;
    VormObject object = ObjectFromKey("getNaryRelatedObjects", VormString(line), relation.getToClass(), status);
    // The first failing key stops the walk. Objects appended before it stay in `result`.
    if (!status.isOk()) return;
    result.Append(object);
  }
}

void VormRemoteObject::refreshDomain(const VormString& domain) { SendDomainRequest(domain, "refresh"); }

void VormRemoteObject::cleanDomain(const VormString& domain) { SendDomainRequest(domain, "clean"); }

void VormRemoteObject::getSelected(VormStatus& status, const VormString& domain, VormObjectSet& result,
                                   VormString& replyText) {
  VormDomainHandle handle(domain, status);
  // For these two kinds of domain nothing is asked: the result stays as it was, with a good status
  // and no reply text.
  if (!status.isOk() || handle.isKdviDomain() || handle.isDaskinDomain()) return;
  QueryReply reply;
  VormInformationQuery::makeQuery(domain, VormString("#GetSelected#"), reply, status);
  if (!status.isOk()) return;
  // Handed out before the lines are examined, so the caller has the raw reply even when the
  // selection turns out to be unusable.
  replyText = VormString(reply.text());
  const std::vector<std::string> lines = ReplyLines(reply.text());
  // At least one key is required. A reply without any newline has no lines and ends here too.
  if (lines.empty() || lines.front().empty()) {
    status = VormStatus(kStatusWordProcessorError, VormString());
    Log("getSelected", "empty object Id.");
    result.Clear();
    return;
  }
  for (const std::string& line : lines) {
    if (line.empty()) return;
    // The class name is the part of the key before its first backslash, so no "#GetClass#" is
    // sent: "Wall\12" gives class "Wall", and the whole line remains the key. Without a backslash
    // the name is empty.
    VormClass cls(handle, VormString(line.substr(0, line.find('\\') == std::string::npos ? 0 : line.find('\\'))),
                  status);
    if (!status.isOk()) {
      Log("getSelected", "Could not get object class - " + status.getText().str());
      // Drops the objects gathered so far, unlike getNaryRelatedObjects, which keeps them.
      result.Clear();
      return;
    }
    VormRemoteObject object(status, cls, VormString(line));
    VormObject wrapped;
    object.makeObject(wrapped);
    result.Append(wrapped);
  }
}

// The library answers with the path of a schema file, which is then read in place of the loaded
// domain. The order is fixed: query, unload, parse, extensions. A failed query or an empty path
// returns before the unload, so the present domain stays.
void VormRemoteObject::getSchema(const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments,
                                 VormStatus& status) {
  // Held as a separate string because it is needed after the unload, when `cls` can no longer
  // supply it.
  const VormString domain = cls.getDomain().getName();
  QueryReply reply;
  VormInformationQuery::makeQuery(
      domain, VormString("#GetSchema# " + cls.getName().str() + ArgumentsText(arguments, arguments.Length())), reply,
      status);
  if (!status.isOk()) return;
  const VormString path = reply.firstLine();
  if (path.isEmpty()) return;
  // The domain is read anew: class handles taken from it before answer as
  // undefined from here on.
  UnloadDomainByName(domain);
  // Made on the first call that gets this far and used again by later ones, whatever their domain.
  std::unique_ptr<LegacySchemaReader>& reader = DynamicSchemaReader();
  if (!reader) reader = std::make_unique<LegacySchemaReader>();
  reader->parse(status, path);
  // Extension files only for a schema that was read: they would add to a
  // domain that is not there, and their reading starts from a good status,
  // which would hide the schema's failure from the log line below.
  if (status.isOk()) LoadDomainExtensions(status, domain);
  if (!status.isOk())
    std::cerr << status.getCodeMessage().c_str() << ": " << status.getText().c_str() << std::endl;
}

// Affects every later getAttributeValue request in the process, whichever domain it goes to.
void SetFormattedTextAsHtml(bool asHtml) { FormattedTextAsHtml() = asHtml; }

// The next getSchema that reads a file makes a new reader.
void ResetDynamicSchemaReader() { DynamicSchemaReader().reset(); }

}  // namespace vorm::legacy
