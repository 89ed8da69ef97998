// CAnalysisStateDiagram: see CAnalysisStateDiagram.h.
#include "rtdomain/CAnalysisStateDiagram.h"

#include "rtdomain/analysisrows.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// No logical name or owner row is listed here. The unit's rows are the shared ones.
constexpr AttributeRow kCAnalysisStateDiagramRows[] = {
    analysisrows::kFileName,
    analysisrows::kChildDirName,
    analysisrows::kVersion,
    analysisrows::kIsCheckedOut,
    analysisrows::kIsChildDirCheckedOut,
    {"IsActivityDiagram", k::analysisstatediagram::IsActivityDiagram, AnswerForm::Boolean},
};

}  // namespace

// The inherited attributes are those of CDiagram, not of CModelElement.
VORM_RT_DEFINE_CLASS_UNIT(CAnalysisStateDiagram, CreateElementInstance, &CDiagram::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CAnalysisStateDiagram>, kCAnalysisStateDiagramRows))

void CAnalysisStateDiagram::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  // A ToolError thrown by the lookup or by the attach is turned into a report in the result, so it
  // does not leave Construct.
  try {
    const ToolObject diagram =
        QueryToolInterface(FindToolDiagram(request.Argument(1), result), rtkinds::kAnalysisStateDiagramIid);
    // An empty diagram skips the attach and leaves the element as it was. The diagram is attached
    // without a parent and under the index the element already has.
    if (diagram) Attach(model, diagram.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

}  // namespace vorm::rt
