// CModel: see CModel.h.
#include "rtdomain/CModel.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "rtdomain/CElement.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/protocol.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"
#include "rtdomain/toolbinding.h"

namespace vorm::rt {

// The factory of CModel: a model built from a request looks up no model
// for itself.
template <class T>
std::unique_ptr<CDomainObject> CreateModelInstance(const QueryRequest* request, QueryResult& result) {
  auto model = std::make_unique<T>();
  if (request) model->RunModelRequest(*request, result);
  return model;
}

namespace {

namespace k = rtkinds;

// Model files older than this open with the tool visible.
constexpr int kFirstHiddenModelVersion = 40;

const ToolObject& ModelLevel(const CDomainObject& element) { return static_cast<const CModel&>(element).ToolModel(); }

// --- The parts of the model file's path ----------------------------------
// Computed on the simple name (what follows the last "/" or "\"): a "." in
// a folder name plays no part, and one character before the first "." is a
// name. A name without a "." answers itself for each of the three parts.
// Paths here are written with "/", so a split on "\" alone would make the
// whole path the simple name; and a prefix or an extension that reaches
// into the folders ("Models\Plant.dat" as the extension of
// "C:\Old.Models\Plant.dat"), or a one-letter name ("P.dat") taken whole
// as its own prefix, is no part of the file's name a report could use.

std::string_view SimpleName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The first "." of the simple name that has a name before it.
std::size_t NameDot(std::string_view name) {
  const std::size_t dot = name.find('.');
  return dot == 0 || dot == std::string_view::npos ? std::string_view::npos : dot;
}

std::string PartSimpleName(std::string_view path) { return std::string(SimpleName(path)); }

std::string PartParentDirectory(std::string_view path) {
  return std::string(path.substr(0, path.size() - SimpleName(path).size()));
}

std::string PartNamePrefix(std::string_view path) {
  const std::string_view name = SimpleName(path);
  return std::string(name.substr(0, NameDot(name)));
}

std::string PartExtension(std::string_view path) {
  const std::string_view name = SimpleName(path);
  const std::size_t dot = NameDot(name);
  return std::string(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

// The drive letter of a path that names one ("C:..."); empty otherwise: a
// path on this system has none, and there is no current drive whose
// letter a relative path could be given.
std::string PartDriveLetter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' ? std::string(1, path[0]) : std::string();
}

template <std::string (*Part)(std::string_view)>
void AnswerPathPart(CDomainObject&, const ToolObject& level, QueryResult& result) {
  result.Write(kQuerySucceeded, Part(level.Text(k::model::GetFileName)));
}

// --- Answers with their own walk -------------------------------------------

// The deployment diagram, only when it shows something.
void AnswerDeploymentDiagram(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  const ToolObject diagram = level.Object(k::model::DeploymentDiagram);
  if (!diagram) return;
  const ToolObject items = diagram.Object(k::diagram::Items);
  if (!items || items.Short(k::collection::Count) <= 0) return;
  EmitElement("CDeploymentDiagram", &element, diagram, 0, element, result);
}

// Every class by its kind; an item that fails does not end the list.
void AnswerAllClasses(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  ForEachItem(level.Object(k::model::GetAllClasses), [&](const ToolObject& item, short index) {
    EmitToolElement(&element, item, index, element, result);
    return true;
  });
}

// A class, then its nested classes depth first. A class met again inside
// itself ends the walk with a failure line (6508), rather than descending
// until the process runs out of stack.
class NestedClassWalk {
 public:
  NestedClassWalk(CDomainObject& model, QueryResult& result) : model_(model), result_(result) {}

  bool Walk(const ToolObject& cls, short index) {
    IUnknown* identity = cls.Identity();
    if (!onPath_.insert(identity).second) {
      ReportElementFailure(model_, kMsgToolDataLoops, result_);
      return false;
    }
    EmitToolElement(&model_, cls, index, model_, result_);
    const bool done = ForEachItem(cls.Object(k::cls::GetNestedClasses),
                                  [&](const ToolObject& nested, short) { return Walk(nested, 0); });
    onPath_.erase(identity);
    return done;
  }

 private:
  CDomainObject& model_;
  QueryResult& result_;
  std::unordered_set<IUnknown*> onPath_;
};

void AnswerAllClassesRecursively(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  NestedClassWalk walk(element, result);
  ForEachItem(level.Object(k::model::GetAllClasses),
              [&](const ToolObject& item, short index) { return walk.Walk(item, index); });
}

// An association end answered by a classifier: an aggregate end, or an end
// of an association none of whose ends is an aggregate.
bool IsAnsweredEnd(const ToolObject& end) {
  if (end.Boolean(k::associationend::Aggregate)) return true;
  const ToolObject association = end.Object(k::associationend::Association);
  if (!association) return false;
  const ToolObject ends = association.Object(k::association::Ends);
  if (!ends) throw ToolError(E_POINTER, std::string());
  return ForEachItem(ends, [](const ToolObject& other, short) { return !other.Boolean(k::associationend::Aggregate); });
}

struct RelationshipList {
  ToolMember member;
  const char* className;
  bool onlyAnsweredEnds;
};
constexpr RelationshipList kClassifierRelationships[] = {
    {k::classifier::GetUsesRelations, "CUsesRelationship", false},
    {k::classifier::GetRealizeRelations, "CRealizeRelationship", false},
    {k::classifier::GetGeneralizations, "CGeneralization", false},
    {k::classifier::GetAssociationEnds, "CAssociationEnd", true},
};

// One classifier's relationships; false once an answer failed.
bool WriteClassifierRelationships(CDomainObject& model, const ToolObject& classifier, QueryResult& result) {
  for (const RelationshipList& list : kClassifierRelationships) {
    const bool done = ForEachItem(classifier.Object(list.member), [&](const ToolObject& item, short index) {
      if (list.onlyAnsweredEnds && !IsAnsweredEnd(item)) return true;
      return EmitElement(list.className, &model, item, index, model, result);
    });
    if (!done) return false;
  }
  return true;
}

constexpr const rtkinds::Member* kClassifierCollections[] = {
    &k::model::GetAllClasses, &k::model::GetAllUseCases, &k::model::GetAllCapsules, &k::model::GetAllProtocols};

// Every relationship of every classifier; one reached twice is written twice.
void AnswerAllRelationships(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  for (const rtkinds::Member* collection : kClassifierCollections) {
    ForEachItem(level.Object(*collection), [&](const ToolObject& classifier, short) {
      WriteClassifierRelationships(element, classifier, result);
      return true;
    });
  }
}

constexpr ToolFailure kDescribe = ToolFailure::Describe;
constexpr ElementModel kOwn = ElementModel::Own;

AttributeRow Custom(const char* name, const ToolMember& member, CustomAnswer answer) {
  return {name, member, AnswerForm::Custom, nullptr, kDescribe, kOwn, answer};
}

const AttributeRow kModelRows[] = {
    {"Name", k::element::Name, AnswerForm::Text},
    {"UniqueID", k::element::GetUniqueID, AnswerForm::Text},
    {"Documentation", k::modelelement::Documentation, AnswerForm::Text},
    {"Stereotype", k::modelelement::Stereotype, AnswerForm::Text},
    {"FileName", k::model::GetFileName, AnswerForm::Text},
    {"FullName", k::model::GetFileName, AnswerForm::Text},
    Describe(Custom("SimpleName", k::model::GetFileName, &AnswerPathPart<&PartSimpleName>), Described::Text),
    Describe(Custom("NamePrefix", k::model::GetFileName, &AnswerPathPart<&PartNamePrefix>), Described::Text),
    Describe(Custom("Extension", k::model::GetFileName, &AnswerPathPart<&PartExtension>), Described::Text),
    Describe(Custom("NameMinusExtension", k::model::GetFileName, &AnswerPathPart<&PartNamePrefix>), Described::Text),
    Describe(Custom("ParentDirectoryPath", k::model::GetFileName, &AnswerPathPart<&PartParentDirectory>),
             Described::Text),
    Describe(Custom("DriveLetter", k::model::GetFileName, &AnswerPathPart<&PartDriveLetter>), Described::Text),
    {"Model", k::element::Model, AnswerForm::Element, "CModel", kDescribe, ElementModel::None},
    {"RootLogicalPackage", k::model::RootLogicalPackage, AnswerForm::Element, "CLogicalPackage"},
    {"RootUseCaseLogicalPackage", k::model::RootUseCasePackage, AnswerForm::Element, "CLogicalPackage"},
    {"RootComponentPackage", k::model::RootComponentPackage, AnswerForm::Element, "CComponentPackage"},
    {"RootDeploymentPackage", k::model::RootDeploymentPackage, AnswerForm::Element, "CDeploymentPackage"},
    Describe(Custom("DeploymentDiagram", k::model::DeploymentDiagram, &AnswerDeploymentDiagram), Described::One,
             "CDeploymentDiagram"),
    {"Properties", k::element::GetProperties, AnswerForm::Elements, "CProperty"},
    {"AllProperties", k::element::GetAllProperties, AnswerForm::Elements, "CProperty"},
    {"ExternalDocuments", k::modelelement::ExternalDocuments, AnswerForm::Elements, "CExternalDocument"},
    {"UseCases", k::model::UseCases, AnswerForm::Elements, "CUseCase"},
    {"AllUseCases", k::model::GetAllUseCases, AnswerForm::Elements, "CUseCase"},
    {"AllAssociations", k::model::GetAllAssociations, AnswerForm::Elements, "CAssociation"},
    {"AllCapsules", k::model::GetAllCapsules, AnswerForm::Elements, "CCapsule"},
    {"AllProtocols", k::model::GetAllProtocols, AnswerForm::Elements, "CProtocol"},
    {"AllComponents", k::model::GetAllComponents, AnswerForm::Elements, "CComponent"},
    {"AllComponentPackages", k::model::GetAllComponentPackages, AnswerForm::Elements, "CComponentPackage"},
    {"AllLogicalPackages", k::model::GetAllLogicalPackages, AnswerForm::Elements, "CLogicalPackage"},
    Describe(Custom("AllClasses", k::model::GetAllClasses, &AnswerAllClasses), Described::Many, "CClass"),
    Describe(Custom("AllClassesRecursively", k::model::GetAllClasses, &AnswerAllClassesRecursively), Described::Many,
             "CClass"),
    Describe(Custom("AllRelationships", k::model::GetAllClasses, &AnswerAllRelationships), Described::Many,
             "CRelationship"),
};

// --- Connecting ---------------------------------------------------------------

// A model file is named exactly: a name with wildcards names no file, and
// a folder is no model file. Either is told as a missing file before the
// tool is started or asked, rather than leaving the tool to fail on it.
bool ModelFileExists(const std::string& path) {
  if (path.empty() || path.find_first_of("*?") != std::string::npos) return false;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string CanonicalPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// Whether two spellings name the same file ("./plant.rtm" and the full
// path). The tool's model is then the file asked for: opening it again
// would only empty the cache of elements that are still good.
bool SameModelFile(const std::string& a, const std::string& b) {
  return a == b || CanonicalPath(a) == CanonicalPath(b);
}

// An old model file opens with the tool visible. A file whose version is
// unknown reads as 0 and counts as old: the tool may have to ask its user
// about a file it has to convert, which a hidden tool cannot.
void ShowToolForOldModel(const std::string& path) {
  if (ReadModelFileVersion(path) < kFirstHiddenModelVersion)
    ToolApplication().Put(k::application::Visible.id, _variant_t(true));
}

// The tool model of the file: the tool's current model when it is that
// file, else the file opened. Opening another file than the one open ends
// every element of the model before (they leave the cache; those this
// request holds live until it ends). The cache is emptied only then: the
// elements of a model that stays open are still good, and emptying it on
// every connect would make the requests that follow build them again.
ToolObject OpenToolModel(const std::string& path) {
  const ToolObject& application = ToolApplication();
  ToolObject current = application.Object(k::application::CurrentModel);
  if (current && SameModelFile(current.Text(k::model::GetFileName), path)) return current;
  if (current) ElementCache::Retire();
  return application.Object(k::application::OpenModel, {_variant_t(path.c_str())});
}

// The selections asked, in order; the first that holds an element answers.
struct SelectionKind {
  ToolMember member;
  const char* className;  // null: the class the tool object's kind calls for
};
constexpr SelectionKind kSelections[] = {
    {k::model::GetSelectedLogicalPackages, "CLogicalPackage"},
    {k::model::GetSelectedClasses, nullptr},
    {k::model::GetSelectedCapsules, "CCapsule"},
    {k::model::GetSelectedComponentPackages, "CComponentPackage"},
    {k::model::GetSelectedComponents, "CComponent"},
    {k::model::GetSelectedProtocols, "CProtocol"},
    {k::model::GetSelectedUseCases, "CUseCase"},
};

void ReportModelToolError(const ToolError& error, QueryResult& result) {
  result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgToolCallFailed, CModel::GetStaticClassName()));
  if (!error.Description().empty()) result.WriteLine(kQueryFailed, error.Description());
}

// The model element of the running tool's model: the cached one of its key,
// or a new one cached; null after a failure line.
CModel* ModelOfToolModel(const ToolObject& toolModel, QueryResult& result) {
  std::unique_ptr<CDomainObject> model = CreateObjectByClassName(CModel::GetStaticClassName(), result);
  if (!model) {
    result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgCannotWrapToolObject, CModel::GetStaticClassName()));
    return nullptr;
  }
  model->Attach(nullptr, toolModel.get(), result, 0, nullptr);
  if (!result.Ok()) return nullptr;
  if (!model->IsValid()) {
    result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgCollectionMemberInvalid, CModel::GetStaticClassName()));
    return nullptr;
  }
  const std::string key = model->GetKey();
  if (CDomainObject* cached = ElementCache::Find(key)) return dynamic_cast<CModel*>(cached);
  CDomainObject* made = model.get();
  return ElementCache::Add(model, result) ? static_cast<CModel*>(made) : nullptr;
}

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CModel, CreateModelInstance, nullptr, MakeAttributeTable(&ModelLevel, kModelRows))

void CModel::RunModelRequest(const QueryRequest& request, QueryResult& result) {
  if (request.IsConstruct()) {
    Construct(nullptr, request, result);
  } else if (request.IsConstruct2()) {
    Construct2(nullptr, request, result);
  } else {
    Connect(nullptr, request, result);
  }
  if (!result.Ok()) return OnError(result);
  if (!IsBound()) return ReportElementFailure(*this, kMsgNoToolObject, result);
  BuildKey(result, nullptr);
  LinkToSelf();
}

bool CModel::Attach(CDomainObject*, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (toolModel_.get() != tool) toolModel_ = ToolObject(tool);
  const bool attached = CBase::Attach(nullptr, tool, result, index, parent);
  LinkToSelf();
  return attached;
}

std::string CModel::GetId(QueryResult& result) {
  if (!toolModel_) {
    ReportElementFailure(*this, kMsgNoToolObject, result);
    return std::string();
  }
  std::string path;
  try {
    path = toolModel_.Text(k::model::GetFileName);
  } catch (const ToolError& error) {
    // The tool's reason is the answer; without one the failed call is
    // named, so that the model is never keyed by an empty path.
    if (error.Description().empty()) {
      ReportToolError(*this, error, result);
    } else {
      result.WriteLine(kQueryFailed, error.Description());
    }
    return std::string();
  }
  // A model the tool gives no file for cannot be told from another one.
  if (path.empty()) ReportElementFailure(*this, kMsgNoToolObject, result);
  return path;
}

void CModel::Connect(CDomainObject*, const QueryRequest& request, QueryResult& result) {
  const std::string path = request.Argument(0);
  try {
    if (!ModelFileExists(path)) {
      result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgModelFileMissing, path));
      return;
    }
    bool started = false;
    if (!BindTool(started)) {
      result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgToolUnreachable));
      return;
    }
    if (started) ShowToolForOldModel(path);
    try {
      toolModel_ = OpenToolModel(path);
    } catch (const ToolError& error) {
      // The tool's reason (a model file it cannot read says where), not
      // that the tool failed to answer.
      OnError(result);
      const std::string why = error.Description().empty() ? "the model file " + path : error.Description();
      result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgModelNotOpened, why));
      return;
    }
    if (!toolModel_) {
      OnError(result);
      ReportElementFailure(*this, kMsgNoToolObject, result);
      return;
    }
    CBase::Attach(nullptr, toolModel_.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

void CModel::ShowInTool(QueryResult& result) {
  if (!toolModel_) {
    OnError(result);
    return ReportElementFailure(*this, kMsgNoToolObject, result);
  }
  if (!ToolBound()) return result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgToolUnreachable));
  if (!toolModel_.Boolean(k::modelelement::OpenSpecification)) {
    return result.Write(kQueryFailed, FormatDomainMessage(kMsgCannotShowInTool));
  }
  ToolApplication().Put(k::application::Visible.id, _variant_t(true));
  result.Write(kQuerySucceeded, std::string());
}

ToolObject CModel::FindModelElement(const std::string& key) const {
  return QueryToolInterface(toolModel_.Object(k::model::FindElementWithID, {_variant_t(key.c_str())}),
                            k::kModelElementIid);
}

void CModel::WriteFirstSelected(QueryResult& result) {
  if (!toolModel_) {
    OnError(result);
    return ReportElementFailure(*this, kMsgNoToolObject, result);
  }
  try {
    for (const SelectionKind& kind : kSelections) {
      const ToolObject selected = toolModel_.Object(kind.member);
      if (selected.Short(k::collection::Count) <= 0) continue;
      const ToolObject first = selected.Object(k::collection::GetAt, {_variant_t(static_cast<short>(1))});
      if (kind.className) {
        EmitElement(kind.className, this, first, 0, *this, result);
      } else {
        EmitToolElement(this, first, 0, *this, result);
      }
      return;
    }
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

void CModel::Disconnect() { ReleaseTool(); }

void ReadToolSelection(QueryResult& result) {
  try {
    const ToolObject application = FindRunningTool();
    if (!application) return result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgToolNotRunning));
    const ToolObject current = application.Object(k::application::CurrentModel);
    if (!current) return result.WriteLine(kQueryFailed, FormatDomainMessage(kMsgToolHasNoModel));
    CModel* model = ModelOfToolModel(current, result);
    if (model == nullptr) return;
    result.AppendLine(EscapeResultText(model->GetKey()));
    AdoptRunningTool(application);
    model->WriteFirstSelected(result);
  } catch (const ToolError& error) {
    ReportModelToolError(error, result);
  }
}

}  // namespace vorm::rt
