// CAnalysisEvent: see CAnalysisEvent.h.
#include "rtdomain/CAnalysisEvent.h"

#include "rtdomain/analysisrows.h"
#include "rtdomain/behaviourunit.h"
#include "rtdomain/classunit.h"

namespace vorm::rt {

namespace {

namespace analysisevent = rtkinds::analysisevent;

constexpr AttributeRow kAnalysisEventRows[] = {
    analysisrows::kLogicalName,
    {"Arguments", analysisevent::Arguments, AnswerForm::Text},
    {"GuardCondition", analysisevent::GuardCondition, AnswerForm::Text},
    analysisrows::kFileName,
    analysisrows::kChildDirName,
    analysisrows::kVersion,
    analysisrows::kIsCheckedOut,
    analysisrows::kIsChildDirCheckedOut,
    analysisrows::kOwner,
    OptionalRow<related::kAnalysisAction, analysisevent::GetAction>("AnalysisAction"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisEvent, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisEventRows))

CAnalysisEvent::CAnalysisEvent() : CAnalysisActivityElement(rtkinds::kAnalysisEventIid) {}

}  // namespace vorm::rt
