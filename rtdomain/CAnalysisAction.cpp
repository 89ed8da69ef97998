// CAnalysisAction: see CAnalysisAction.h.
#include "rtdomain/CAnalysisAction.h"

#include "rtdomain/analysisrows.h"
#include "rtdomain/behaviourunit.h"
#include "rtdomain/classunit.h"

namespace vorm::rt {

namespace {

namespace analysisaction = rtkinds::analysisaction;

constexpr AttributeRow kAnalysisActionRows[] = {
    analysisrows::kLogicalName,
    {"Arguments", analysisaction::Arguments, AnswerForm::Text},
    {"Target", analysisaction::Target, AnswerForm::Text},
    analysisrows::kFileName,
    analysisrows::kChildDirName,
    analysisrows::kVersion,
    analysisrows::kIsCheckedOut,
    analysisrows::kIsChildDirCheckedOut,
    analysisrows::kOwner,
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisAction, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisActionRows))

CAnalysisAction::CAnalysisAction() : CAnalysisActivityElement(rtkinds::kAnalysisActionIid) {}

}  // namespace vorm::rt
