#include "base/system/packagesummary.h"

#include <gsf/gsf-infile-zip.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-open-pkg-utils.h>
#include <gsf/gsf-utils.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "base/system/rootstorage.h"
#include "base/system/summaryinfodoc.h"

namespace {

constexpr char kCoreRelationship[] =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
constexpr char kExtendedRelationship[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";

struct GObjectRelease {
  void operator()(void* object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectRelease>;

struct XmlDocRelease {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// The part at a target of the package's own relationships (from the
// package's root, "/" first or not), walked to folder by folder; null when
// a step is missing, is no folder, or leaves the package. (The library's
// own opening of a relationship leaks when a step is no folder.)
GsfInput* OpenTarget(GsfInfile* package, const std::string& target) {
  GObjectPtr<GsfInput> held;
  GsfInfile* folder = package;
  GsfInput* found = nullptr;
  for (size_t from = 0; from <= target.size();) {
    const size_t slash = std::min(target.find('/', from), target.size());
    const std::string step = target.substr(from, slash - from);
    from = slash + 1;
    if (step.empty() || step == ".") continue;
    if (step == ".." || (found && !GSF_IS_INFILE(found))) return nullptr;
    if (found) {
      held.reset(found);
      folder = GSF_INFILE(found);
    }
    found = gsf_infile_child_by_name(folder, step.c_str());
    if (!found) return nullptr;
  }
  return found;
}

// The bytes of the part the package's own relationship of `type` names;
// empty when there is none.
std::string ReadRelatedPart(GsfInfile* package, const char* type) {
  GsfOpenPkgRel* relationship = gsf_open_pkg_lookup_rel_by_type(GSF_INPUT(package), type);
  if (!relationship || gsf_open_pkg_rel_is_extern(relationship)) return {};
  GObjectPtr<GsfInput> part(OpenTarget(package, gsf_open_pkg_rel_get_target(relationship)));
  if (!part) return {};
  gsf_off_t size = gsf_input_size(part.get());
  if (size <= 0) return {};
  std::string bytes(static_cast<size_t>(size), '\0');
  if (gsf_input_read(part.get(), bytes.size(), reinterpret_cast<guint8*>(bytes.data())) == nullptr) return {};
  return bytes;
}

// The text of each child element of the root, by local name; the
// properties parts keep every property one level down.
VormString ChildText(xmlNode* root, const char* localName) {
  for (xmlNode* node = root->children; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char*>(node->name), localName) != 0)
      continue;
    xmlChar* text = xmlNodeGetContent(node);
    VormString value(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    xmlFree(text);
    return value;
  }
  return VormString("");
}

// The root element of a properties part, or null when it does not parse.
// Parsing never reaches the network nor expands entities.
std::unique_ptr<xmlDoc, XmlDocRelease> ParseProperties(const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  return std::unique_ptr<xmlDoc, XmlDocRelease>(xmlReadMemory(
      bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

}  // namespace

namespace vorm::base {

bool IsPackageFile(const std::string& path) { return FileStartsWith(path, "PK\3\4", 4); }

bool ReadPackageSummary(const std::string& path, SummaryInfoRecord& record) {
  InitializeStorageLibrary();
  GObjectPtr<GsfInput> file(gsf_input_stdio_new(path.c_str(), nullptr));
  if (!file) return false;
  GObjectPtr<GsfInfile> package(gsf_infile_zip_new(file.get(), nullptr));
  if (!package) return false;
  auto core = ParseProperties(ReadRelatedPart(package.get(), kCoreRelationship));
  xmlNode* coreRoot = core ? xmlDocGetRootElement(core.get()) : nullptr;
  if (coreRoot == nullptr) return false;
  SummaryInfoRecord read;
  read.title = ChildText(coreRoot, "title");
  read.subject = ChildText(coreRoot, "subject");
  read.author = ChildText(coreRoot, "creator");
  read.keywords = ChildText(coreRoot, "keywords");
  read.comments = ChildText(coreRoot, "description");
  auto extended = ParseProperties(ReadRelatedPart(package.get(), kExtendedRelationship));
  if (xmlNode* appRoot = extended ? xmlDocGetRootElement(extended.get()) : nullptr) {
    read.applicationName = ChildText(appRoot, "Application");
    read.templateName = ChildText(appRoot, "Template");
  }
  record = read;
  return true;
}

}  // namespace vorm::base
