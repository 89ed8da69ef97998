// The schema request and the tool property attributes: see schemarequest.h.
#include "rtdomain/schemarequest.h"

#include <iostream>
#include <map>
#include <optional>
#include <vector>

#include "platform/tools/rtmodeller/kinds/rtkinds.h"
#include "rtdomain/CBase.h"
#include "rtdomain/CElement.h"
#include "rtdomain/dispatcher.h"
#include "rtdomain/files/domaindescription.h"
#include "rtdomain/messages.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"
#include "rtdomain/tool.h"

namespace vorm::rt {

namespace {

namespace kinds = vorm::rtkinds;

// Carries tool properties from the tool's default property store into the domain description, and
// later answers queries for them. Both directions meet in one process-wide map: the schema walk
// stores the raw "tool|property" text under "class|attribute", and CElement::GetToolProperty looks
// it up and splits it again to ask the live element. Until a property has been recorded, such a
// query finds no mapping and returns false. Failed tool calls travel as ToolError; the walk
// catches them per element kind, so the remaining kinds are still read.
constexpr const char kModelClass[] = "CModel";

// Several domain classes may share one tool type: InitialPoint and JunctionPoint both read the
// defaults of "State", but each records them under its own class name. Rows whose last value is
// true are skipped by WriteDomainSchema. The first column must stay without the leading "C",
// because the walk adds it to find the class and MappedToolProperty strips it to build its second
// key.
constexpr ToolType kToolTypes[] = {
    {"Model", "Project", false},
    {"LogicalPackage", "Category", false},
    {"Class", "Class", false},
    {"UseCase", "UseCase", false},
    {"Capsule", "Capsule", false},
    {"Protocol", "Protocol", false},
    {"Attribute", "Attribute", false},
    {"Operation", "Operation", false},
    {"Parameter", "Param", false},
    {"Relationship", "Relationship", true},
    {"UsesRelationship", "Uses", false},
    {"RealizeRelationship", "RealizeRel", false},
    {"InstantiateRelationship", "InstRel", false},
    {"Generalization", "Inherit", false},
    {"LogicalPackageDependency", "ImportRel", false},
    {"ComponentDependency", "Module", false},
    {"ComponentAggregation", "ComponentAggregation", true},
    {"AssociationEnd", "Role", false},
    {"Association", "Association", false},
    {"Collaboration", "Collaboration", false},
    {"CapsuleStructure", "COCollaborationDiagram", false},
    {"ClassifierRole", "ClassifierRole", false},
    {"CapsuleRole", "CapsuleRole", false},
    {"Port", "Port", false},
    {"PortRole", "COPortRole", false},
    {"Connector", "Connector", false},
    {"AssociationRole", "Association", true},
    {"AssociationEndRole", "Role", true},
    {"ClassDiagram", "ClassDgrm", false},
    {"UseCaseDiagram", "ClassDgrm", false},
    {"SequenceDiagram", "COSequenceDiagram", false},
    {"DeploymentDiagram", "ProcessDgrm", false},
    {"CollaborationDiagram", "COCollaborationDiagram", false},
    {"ComponentDiagram", "ModDgrm", false},
    {"StateDiagram", "COStateDiagram", false},
    {"StateMachine", "COStateMachine", false},
    {"CompositeState", "State", false},
    {"InitialPoint", "State", false},
    {"JunctionPoint", "State", false},
    {"ChoicePoint", "BinaryBranch", false},
    {"FinalState", "CAnalysisState", false},
    {"Transition", "StateTransition", false},
    {"EventGuard", "COEventGuard", false},
    {"Interaction", "Interaction", false},
    {"InteractionInstance", "InteractionInstance", false},
    {"Environment", "Environment", true},
    {"Message", "Message", false},
    {"Action", "Action", false},
    {"LocalState", "LocalState", false},
    {"RequestAction", "RequestAction", false},
    {"CallAction", "CallAction", false},
    {"SendAction", "SendAction", false},
    {"ResponseAction", "ResponseAction", false},
    {"ReturnAction", "ReturnAction", false},
    {"ReplyAction", "ReplyAction", false},
    {"Coregion", "Coregion", false},
    {"CreateAction", "CreateAction", false},
    {"DestroyAction", "DestroyAction", false},
    {"TerminateAction", "TerminateAction", false},
    {"UninterpretedAction", "UninterpretedAction", false},
    {"Signal", "Signal", false},
    {"ComponentPackage", "Subsystem", false},
    {"Component", "Component", false},
    {"ComponentInstance", "Process", false},
    {"DeploymentPackage", "Processes", false},
    {"Processor", "Processor", false},
    {"Device", "Device", false},
};

// Returned by reference so that remembering, looking up and forgetting all work on the same map,
// which is built on first use.
std::map<std::string, std::string>& ToolProperties() {
  static std::map<std::string, std::string> properties;
  return properties;
}

// A collection the walk needs: a missing one is a failed call.
ToolObject Required(ToolObject collection) {
  // Throwing, rather than returning an empty object, takes the caller straight to the catch in
  // AddToolPropertyAttributes.
  if (!collection) throw ToolError(E_POINTER, "The modelling tool gave no list of tool properties.");
  return collection;
}

// With a null `cls` the properties are still recorded, so a class absent from the description
// gains no selectors but its attributes can be answered.
void AddSetProperties(const ToolObject& store, std::string_view domainClass, const _variant_t& toolType,
                      const std::string& toolName, const std::string& setName, DomainClass* cls) {
  const ToolObject properties = Required(store.Object(
      kinds::propertystore::GetPropertiesInSet, {toolType, _variant_t(toolName.c_str()), _variant_t(setName.c_str())}));
  const short count = properties.Short(kinds::collection::Count);
  // The tool's collections count from 1, so the last index is `count` itself.
  for (short i = 1; i <= count; ++i) {
    const ToolObject property = properties.Object(kinds::collection::GetAt, {_variant_t(i)});
    if (!property) continue;
    // The raw text is kept as the map's value because the identifier made from it cannot be relied
    // on to give back the tool and property names.
    const std::string toolText = toolName + "|" + property.Text(kinds::property::Name);
    const std::string attribute = MakeIdentifier(toolText, true);
    // A name of punctuation only makes no attribute a file could name.
    if (attribute.empty()) continue;
    if (cls != nullptr) cls->AddSelector(attribute, attribute, kKindString);
    RememberToolProperty(std::string(domainClass) + "|" + attribute, toolText);
  }
}

// The model element of the request's element: itself, or its model.
CDomainObject* SchemaModel(CDomainObject* element) {
  // Accepts the result of a failed construction: null goes in and null comes out.
  if (element == nullptr) return nullptr;
  if (element->GetRegistration().registeredName == kModelClass) return element;
  CDomainObject* model = element->GetModel(1);
  return model != nullptr && model->GetRegistration().registeredName == kModelClass ? model : nullptr;
}

// The recorded tool property of an element for an attribute: under the
// element's class identity, else under its class's domain name, by which
// the schema request recorded it and the description offers it for the
// class (an element whose identity the tool spells otherwise still finds
// the properties its class offers).
std::string MappedToolProperty(const CElement& element, const std::string& identity, const std::string& attribute) {
  std::string mapped = LookupToolProperty(identity + "|" + attribute);
  const std::string& registered = element.GetRegistration().registeredName;
  // The identity is tried first, then the registered name without its first letter: "CCapsule"
  // gives the key "Capsule|" plus the attribute. The size check keeps substr away from an empty
  // name and avoids a key with no class in it.
  if (mapped.empty() && registered.size() > 1) mapped = LookupToolProperty(registered.substr(1) + "|" + attribute);
  return mapped;
}

// The first of the element's tools that `mapped` belongs to; empty when none.
std::string ToolOfMapping(const ToolObject& tools, const std::string& mapped) {
  const short count = tools.Short(kinds::texts::Count);
  for (short i = 1; i <= count; ++i) {
    const std::string tool = tools.Text(kinds::texts::GetAt, {_variant_t(i)});
    // Comparing one character more than the tool's name takes in the bar, so a tool whose name
    // merely begins another's is not mistaken for it: for "RTExt|Kind", the tool "RT" compares
    // "RTE" with "RT|" and fails.
    if (mapped.compare(0, tool.size() + 1, tool + "|") == 0) return tool;
  }
  return std::string();
}

}  // namespace

const ToolType* ToolTypesBegin() { return std::begin(kToolTypes); }
// One past the last row: a limit for the walk, not to be dereferenced.
const ToolType* ToolTypesEnd() { return std::end(kToolTypes); }

// Must build the name just as AddSetProperties does, or the names it gives would not match the
// recorded attributes.
std::string ToolPropertyAttributeName(std::string_view toolName, std::string_view propertyName) {
  return MakeIdentifier(std::string(toolName) + "|" + std::string(propertyName), true);
}

// A key recorded again takes the new value, so repeating the schema request refreshes entries
// instead of doubling them.
void RememberToolProperty(const std::string& key, const std::string& value) { ToolProperties()[key] = value; }

// Uses find, not the index operator, so that a miss adds no empty entry. An empty result means
// "not recorded"; values from the schema walk hold at least the bar.
std::string LookupToolProperty(const std::string& key) {
  const auto found = ToolProperties().find(key);
  return found == ToolProperties().end() ? std::string() : found->second;
}

void ForgetToolProperties() { ToolProperties().clear(); }

void WriteFileFailure(const FileStatus& status, QueryResult& result) {
  // A status may carry fewer than three inserts; the places beyond its list are passed as nullopt
  // instead of being read out of range.
  auto insert = [&](std::size_t i) {
    return i < status.inserts.size() ? std::optional<std::string>(status.inserts[i]) : std::nullopt;
  };
  result.WriteLine(kQueryFailed,
                   FormatDomainMessage(static_cast<unsigned>(status.message), insert(0), insert(1), insert(2)));
}

void AddToolPropertyAttributes(const ToolObject& toolModel, std::string_view domainClass, std::string_view toolType,
                               DomainClass* cls) {
  // Nothing is rolled back on an error: properties read before the failing call stay in both the
  // class and the map.
  try {
    const ToolObject store = toolModel.Object(kinds::model::DefaultProperties);
    // The view need not end in a null character, hence the std::string; the variant holds its own
    // copy, so the temporary may go.
    const _variant_t type(std::string(toolType).c_str());
    // A missing store and a missing list of tools both end here quietly, as a kind without
    // properties; a missing list further down is an error.
    const ToolObject tools = store ? store.Object(kinds::propertystore::GetToolNames, {type}) : ToolObject();
    if (!tools) return;
    const short toolCount = tools.Short(kinds::texts::Count);
    for (short t = 1; t <= toolCount; ++t) {
      const std::string toolName = tools.Text(kinds::texts::GetAt, {_variant_t(t)});
      const ToolObject sets =
          Required(store.Object(kinds::propertystore::GetSetNames, {type, _variant_t(toolName.c_str())}));
      const short setCount = sets.Short(kinds::texts::Count);
      for (short s = 1; s <= setCount; ++s)
        AddSetProperties(store, domainClass, type, toolName, sets.Text(kinds::texts::GetAt, {_variant_t(s)}), cls);
    }
  } catch (const ToolError& error) {
    // The reply carries the file's path alone, as its first line is what
    // the add-in reads the domain from: what went wrong is told here.
    std::cerr << "ZeltRT: the tool properties of " << domainClass << " cannot be read"
              << (error.Description().empty() ? std::string(".") : ": " + error.Description()) << std::endl;
  }
}

void WriteDomainSchema(const QueryRequest& request, QueryResult& result) {
  CDomainObject* model = SchemaModel(ConstructFromRequest(request, result));
  // The cast of a null pointer gives null, so the one test below covers a failed construction, an
  // element without a model and a model that is no CBase.
  auto* base = dynamic_cast<CBase*>(model);
  if (base == nullptr) {
    result.Write(kQueryFailed, FormatDomainMessage(kMsgCannotMakeElement) + " - " + request.GetClassName());
    return;
  }
  const ToolObject toolModel = base->ToolModel();
  DomainDescription description;
  const std::string home = GetHomeDir();
  // A missing installed description leaves only the tool's properties.
  if (!home.empty()) description.Read(InstalledDescriptionPath(home, kDomainName));
  for (const ToolType* type = ToolTypesBegin(); type != ToolTypesEnd(); ++type) {
    if (type->noProperties) continue;
    AddToolPropertyAttributes(toolModel, type->domainClass, type->toolType,
                              description.FindClass(std::string("C") + type->domainClass));
  }
  const std::string userData = GetUserDataDir();
  // Without a user-data folder this path only fills in the failure message; no write is attempted.
  const std::string path =
      userData.empty() ? std::string("Temp/") + kDomainName + ".dom" : TemporaryDescriptionPath(userData, kDomainName);
  const FileStatus written =
      userData.empty() ? FileStatus::Fail(kMsgDescriptionNotWritten, {path}) : description.Write(path);
  // Not the path of a file that was not written: the add-in drops its
  // domain and reads it again from the path it is given.
  if (!written.ok()) return WriteFileFailure(written, result);
  result.Write(kQuerySucceeded, path);
}

// True means that a value was written. Finding no mapping, tool or property returns false with the
// result untouched, while a tool error inside the try is first handed to ReportToolError together
// with the result.
bool CElement::GetToolProperty(const QueryRequest& request, QueryResult& result) {
  const ToolObject& element = ElementObject();
  if (!element) return false;
  const std::string identity = element.Text(kinds::object::IdentifyClass);
  const std::string mapped = MappedToolProperty(*this, identity, request.Argument(0));
  if (mapped.empty()) return false;
  try {
    const ToolObject tools = element.Object(kinds::element::GetToolNames);
    const std::string tool = tools ? ToolOfMapping(tools, mapped) : std::string();
    if (tool.empty()) return false;
    // Cutting after the matched tool name, not at the first bar, keeps names that hold a bar
    // whole. For "RT|Kind" and the tool "RT", the cut is at 3 and leaves "Kind".
    const std::string name = mapped.substr(tool.size() + 1);
    const _variant_t toolArgument(tool.c_str()), nameArgument(name.c_str());
    const ToolObject property = element.Object(kinds::element::FindProperty, {toolArgument, nameArgument});
    if (!property) return false;
    std::string value = property.Text(kinds::property::Value);
    // An empty value counts as not set, so the answer is the default the tool gives for this
    // element, which may be empty too.
    if (value.empty()) value = element.Text(kinds::element::GetDefaultPropertyValue, {toolArgument, nameArgument});
    result.Write(kQuerySucceeded, value);
    return true;
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
    return false;
  }
}

}  // namespace vorm::rt
