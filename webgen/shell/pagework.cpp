/*
 * Each function ignores its inputs and only fills its output from one shared helper, so no
 * document or file is touched and the calls may come in any order.
 */
#include "webgen/shell/pagework.h"

#include "base/messageids.h"
#include "base/resources.h"
#include "webgen/shell/errorreport.h"

namespace vorm::webgen {
namespace {

// `what` is a verb phrase, such as "merge web pages", passed along with the message id.
VormStatus NotAvailable(const char* what) {
  return VormStatus(kStatusNotAvailable, kMsgWebPageStepNotAvailable, what);
}

}  // namespace

// Only the message text reaches the caller here; the status code is dropped.
bool LoadPageDocument(IDispatch*, const std::string&, std::string& parseError) {
  parseError = NotAvailable("read a web page").getText().str();
  return false;
}

void SavePageDocument(IDispatch*, VormStatus& status) { status = NotAvailable("save a web page"); }

void ConvertWordHtml(const std::string&, VormStatus& status) { status = NotAvailable("convert Word's HTML"); }

void BuildQuerySpans(IDispatch*, VormStatus& status) { status = NotAvailable("find the commands of a web page"); }

void MergePageBodies(IDispatch*, IDispatch*, long, VormStatus& status) { status = NotAvailable("merge web pages"); }

void WriteErrorPage(const std::string&, const VormString&, const std::vector<VormString>&, const std::string&,
                    VormStatus& status) {
  status = NotAvailable("write an error page");
}

// The report gets no record: the failure stands in `status` alone.
void RunPageGeneration(const PageGenerationInput&, ErrorReport&, VormStatus& status) {
  status = NotAvailable("generate a web page");
}

}  // namespace vorm::webgen
