#include "webgen/shell/errorreport.h"

#include <string>
#include <utility>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "platform/win/messagebox.h"
#include "webgen/shell/log.h"
#include "webgen/shell/pagedocument.h"

namespace vorm::webgen {
namespace {

constexpr const char* kErrorPageTemplate = "/errreport.htm";

}  // namespace

ErrorReport::ErrorReport(std::string pagePath) : pagePath_(std::move(pagePath)) {}

void ErrorReport::addText(const VormString& text) {
  LogMessage(text, kLogError);
  records_.push_back(text);
}

void ErrorReport::addStatus(const VormStatus& status, const VormString& context) {
  // The context's full stop gives way to the reason; the status's own text
  // is the reason, its code's phrase only where it has none. The phrase is
  // the code's generic words, shared by failures of every kind (code 63
  // says "A program, help topic or file is not available" of a class
  // without the relation a REPEAT names): put before the text, it read as
  // the reason and misled.
  // A reason that begins with the context's words (an OPEN's status starts
  // with "The OPEN command could not be evaluated" and names the domain
  // after it) says them once.
  std::string record = context.str();
  if (!record.empty() && record.back() == '.') record.pop_back();
  const VormString reason = status.getText().isEmpty() ? status.getCodeMessage() : status.getText();
  if (!record.empty() && reason.str().compare(0, record.size(), record) == 0) record.clear();
  if (!record.empty()) record += ": ";
  addText(VormString(record + reason.str()));
}

void ErrorReport::log(const VormString& text, int level) { LogMessage(text, level); }

void ErrorReport::writePage(const std::string& target, bool interactive) const {
  VormString templatePath = EnvironmentVariable(LoadResourceString(kResHomeVariable)).getValue();
  templatePath.append(kErrorPageTemplate);
  VormString heading = LoadResourceString(kMsgErrorPageHeading);
  heading.append(pagePath_.c_str());
  VormStatus status;
  WriteErrorPage(templatePath.str(), heading, records_, target, status);
  if (status.isOk()) return;
  if (status.getText() == LoadResourceString(kMsgXmlDocumentNotCreated)) {
    // Without a document object no page can say why: the message says it,
    // whoever runs the request, and the log keeps it at every level.
    LogMessage(status.getText(), kLogCritical);
    ShowResourceMessage(kMsgXmlDocumentNotCreated, MB_OK | MB_ICONERROR);
    return;
  }
  LogMessage(status.getText(), kLogError);
  // Nobody answers an unattended request's boxes, which would stop it: its
  // records stay in the log, where addText wrote them.
  if (!interactive) return;
  for (const VormString& record : records_) ShowMessage(record.c_str(), MB_OK);
}

std::string ErrorPagePath(const std::string& pagePath) {
  const size_t dot = pagePath.rfind('.');
  const size_t slash = pagePath.find_last_of('/');
  const bool hasExtension = dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1);
  if (!hasExtension) return pagePath + "ERR";
  return pagePath.substr(0, dot) + "ERR" + pagePath.substr(dot);
}

}  // namespace vorm::webgen
