#include "webgen/shell/requests.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "platform/com/errortext.h"
#include "platform/win/messagebox.h"
#include "platform/win/webpagefiles.h"
#include "remote/kdvi/locate.h"
#include "ui/dialogs/progresswindow.h"
#include "ui/dialogs/windowutils.h"
#include "webgen/shell/errorreport.h"
#include "webgen/shell/log.h"
#include "webgen/page/queryspanbuilder.h"
#include "webgen/shell/pagedocument.h"
#include "webgen/shell/pagegenerator.h"
#include "webgen/shell/pagemarkers.h"
#include "webgen/shell/readercomments.h"
#include "webgen/shell/startup.h"
#include "webgen/wordhtml/wordhtml.h"

namespace vorm::webgen {
namespace {

constexpr int kProgressPrepared = 1;
constexpr int kProgressSpansBuilt = 5;
// The folder of a page's pictures is named after the page's stem.
constexpr const char* kPictureFolderSuffix = "_files";

// ------------------------------------------------------------- the login

struct LocatorItem {
  size_t begin = 0;  // at its ","
  size_t end = 0;    // past its value
  std::string name;
  std::string value;
};

std::string Unquoted(const std::string& quoted) {
  std::string value;
  for (size_t i = 1; i < quoted.size(); ++i) {
    if (quoted[i] == '\\' && i + 1 < quoted.size()) {
      value.push_back(quoted[++i]);
    } else if (quoted[i] == '\'') {
      break;
    } else {
      value.push_back(quoted[i]);
    }
  }
  return value;
}

// The items after the first ",", each from its "," to the next "," that is
// not inside a quoted value.
std::vector<LocatorItem> ItemsAfterFirst(const std::string& text) {
  std::vector<size_t> commas;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '\\') ++i;
      else if (c == '\'') quoted = false;
    } else if (c == '\'' && i > 0 && text[i - 1] == '=') {
      quoted = true;
    } else if (c == ',') {
      commas.push_back(i);
    }
  }
  std::vector<LocatorItem> items;
  for (size_t k = 0; k < commas.size(); ++k) {
    LocatorItem item;
    item.begin = commas[k];
    item.end = k + 1 < commas.size() ? commas[k + 1] : text.size();
    const std::string body = text.substr(item.begin + 1, item.end - item.begin - 1);
    const size_t equals = body.find('=');
    item.name = body.substr(0, equals);
    item.value = equals == std::string::npos ? std::string() : body.substr(equals + 1);
    items.push_back(std::move(item));
  }
  return items;
}

bool IsNamed(const LocatorItem& item, const char* name) { return strcasecmp(item.name.c_str(), name) == 0; }

// ------------------------------------------------------- page post-processing

bool EndsWithIgnoringCase(const std::string& text, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// ------------------------------------------------------------ the request

// The login of one request: handed to the data-service domains for their
// first connection, and forgotten when the request ends, used or not. Kept
// on, a login that was not used would log a later request, for another
// page or domain, in as that user, and the password would stay in memory.
class RequestLogin {
 public:
  RequestLogin(const std::string& domain, const std::string& user, const std::string& password) {
    vorm::kdvi::SetPendingLoginDomain(domain.c_str());
    vorm::kdvi::SetPendingLoginUser(user.c_str());
    vorm::kdvi::SetPendingLoginPassword(password.c_str());
  }
  ~RequestLogin() {
    vorm::kdvi::SetPendingLoginDomain("");
    vorm::kdvi::SetPendingLoginUser("");
    vorm::kdvi::SetPendingLoginPassword("");
  }
  RequestLogin(const RequestLogin&) = delete;
  RequestLogin& operator=(const RequestLogin&) = delete;
};

// The progress window of an interactive request; nothing for an unattended one.
class RequestProgress {
 public:
  explicit RequestProgress(bool interactive) : interactive_(interactive) {
    if (!interactive_) return;
    VormStatus status;
    reporter_.setText(LoadResourceString(kMsgWebPageProgress));
    reporter_.openWindow(status);
  }
  ~RequestProgress() { close(); }
  RequestProgress(const RequestProgress&) = delete;
  RequestProgress& operator=(const RequestProgress&) = delete;

  // The reporter while the window is open, for the generation's own reports.
  ProgressReporter* reporter() { return open() ? &reporter_ : nullptr; }
  void report(int position) {
    VormStatus status;
    if (open()) reporter_.reportMessage(status, kMsgGenerateProgressStart, position);
  }
  void close() {
    VormStatus status;
    if (open()) reporter_.closeWindow(status);
    closed_ = true;
  }

 private:
  bool open() const { return interactive_ && !closed_; }
  bool interactive_;
  bool closed_ = false;
  ProgressReporter reporter_;
};

// Load, else convert Word's HTML and load again. The parse error of the
// last load, or the conversion's status, says why it failed. A working page
// just converted is read from a copy without its readers' comments where
// `reduced` can make one (readercomments.h); a copy that does not load is
// dropped, and the page's own load says why.
bool LoadOrConvert(MSXML::IXMLDOMDocument* document, const std::string& fileName, std::string& parseError,
                   VormStatus& conversion, ReducedCopy* reduced = nullptr) {
  if (LoadTemplateDocument(document, fileName, parseError)) return true;
  // A working page lies in a folder of the run's own, which no other program
  // writes in: it is read mapped, not copied whole into new memory.
  const PageReading reading =
      vorm::win::PageOfWorkingPage(fileName).empty() ? PageReading::kIntoMemory : PageReading::kMappedPrivate;
  ConvertWordHtml(fileName, conversion, true, reading);
  if (!conversion.isOk()) return false;
  if (reduced && reduced->make(fileName)) {
    std::string ignored;
    if (LoadTemplateDocument(document, reduced->path(), ignored)) return true;
    reduced->drop();
  }
  return LoadTemplateDocument(document, fileName, parseError);
}

// Command discovery. Where the readers' comments set aside would change
// what it does, the page is read whole and discovery starts again.
bool BuildSpans(const MSXML::IXMLDOMDocumentPtr& document, const std::string& page, ReducedCopy& reduced,
                VormStatus& status) {
  // The page is written once, filled, not also after its spans and after
  // each rewritten command: each write was the whole page (13.7 MB for a
  // template with 20,000 review comments), of no use before it is filled.
  QuerySpanBuilder spans(document);
  spans.setCommentsSetAside(reduced.numbers(), reduced.anchors());
  if (spans.BuildQuerySpans(status, SpansSaved::kNot)) return true;
  if (!spans.wholePageNeeded()) return false;
  reduced.drop();
  std::string parseError;
  if (!LoadTemplateDocument(document, page, parseError)) {
    status = VormStatus(kStatusUnreadableFile, parseError.c_str());
    return false;
  }
  return QuerySpanBuilder(document).BuildQuerySpans(status, SpansSaved::kNot);
}

// The filled page saved, with its readers' comments put back where they
// were set aside.
void SaveFilledPage(MSXML::IXMLDOMDocument* document, const std::string& page, const ReducedCopy& reduced,
                    VormStatus& saved) {
  SavePageDocument(document, saved);
  if (!saved.isOk() || !reduced.active()) return;
  if (const int error = reduced.putBack(page); error != 0) saved = VormStatus(kStatusCommandFailed, std::strerror(error));
}

VormString ComErrorText(const _com_error& error) { return VormString(vorm::com::ErrorText(error).c_str()); }

// What there is to open besides the list of a run's errors.
enum class PageMade {
  kWhole,    // the page, filled where it stands
  kKept,     // what a run that failed or was cancelled wrote, kept beside the page
  kNothing,  // no page was made
};

// The error page, and the question whether to open it or what else there
// is: No opens the page, or what was written under the name it is kept by,
// and is offered only when there is such a file.
void ReportGenerationErrors(const ErrorReport& report, const std::string& errorPage, const std::string& page,
                            PageMade made, bool interactive) {
  report.writePage(errorPage, interactive);
  if (!interactive) return;
  constexpr unsigned kQuestion = MB_YESNO | MB_ICONQUESTION;
  int answer = IDNO;
  switch (made) {
    case PageMade::kWhole:
      answer = ShowResourceMessage(kMsgOpenErrorPage, kQuestion);
      break;
    case PageMade::kKept:
      answer = ShowMessage(FormatResourceString(kMsgOpenErrorPageOrKept, VormString(page.c_str())).c_str(), kQuestion);
      break;
    case PageMade::kNothing:
      answer = ShowResourceMessage(kMsgOpenErrorPageNoPage, kQuestion);
      break;
  }
  if (answer == IDYES)
    OpenInShell(errorPage);
  else if (made != PageMade::kNothing)
    OpenInShell(page);
}

VormString AsSentence(const VormString& text) {
  std::string sentence = text.str();
  while (!sentence.empty() && std::isspace(static_cast<unsigned char>(sentence.back()))) sentence.pop_back();
  if (!sentence.empty() && sentence.back() != '.' && sentence.back() != '!' && sentence.back() != '?') sentence += '.';
  return VormString(sentence);
}

// Why a page is not whole: its first error (and where the list of them
// is), else the run's status.
VormString WhyNotWhole(const ErrorReport& report, const VormStatus& status, const std::string& errorPage) {
  if (!report.hasRecords()) return AsSentence(status.getText().isEmpty() ? status.getCodeMessage() : status.getText());
  VormString why = AsSentence(report.records().front());
  why.append(" ");
  why.append(FormatResourceString(kMsgPageErrorsListed, VormString(errorPage.c_str())));
  return why;
}

// What runs that failed or were cancelled kept beside the page: its error
// page, and the page cut short with its folder of pictures. Once a new page
// stands in place they tell of a run that no longer matters, so they go; a
// link goes itself, never what it leads to.
void RemoveKeptRunsOf(const std::string& page) {
  std::error_code ignored;
  std::filesystem::remove(ErrorPagePath(page), ignored);
  const std::filesystem::path folder = std::filesystem::path(page).parent_path();
  for (const auto why : {vorm::win::PageCutShort::kFailed, vorm::win::PageCutShort::kCancelled}) {
    const std::filesystem::path kept = folder / vorm::win::CutShortPageName(page, why);
    std::filesystem::remove(kept, ignored);
    std::filesystem::remove_all(folder / (kept.stem().string() + kPictureFolderSuffix), ignored);
  }
}

// The outcome of a page made in a working folder (webpagefiles.h): a
// whole page goes in place with its pictures and is opened; any other is
// kept beside the earlier page, which stays as it was, with its errors
// listed beside both. The status says what the user is told.
VormStatus SettleWorkingPage(ErrorReport& report, VormStatus status, const GenerationRequest& request,
                             const std::string& page) {
  const bool cancelled = status.getCode() == kStatusUserCancelled;
  if (status.isOk() && !report.hasRecords()) {
    if (request.interactive) FixNonBreakingSpaces(request.fileName);
    std::string why;
    if (vorm::win::PutWorkingPageInPlace(request.fileName, &why) == 0) {
      RemoveKeptRunsOf(page);
      if (request.interactive) OpenInShell(page);
      return status;
    }
    status = VormStatus(kStatusCommandFailed,
                        FormatResourceString(kMsgWebPageNotSaved, VormString(page.c_str()), VormString(why.c_str())));
    report.addText(status.getText());
  }
  const bool earlier = std::filesystem::exists(page);
  const auto why = cancelled ? vorm::win::PageCutShort::kCancelled : vorm::win::PageCutShort::kFailed;
  int error = 0;
  const std::string kept = vorm::win::KeepWorkingPage(request.fileName, vorm::win::CutShortPageName(page, why), error);
  const VormString earlierName(std::filesystem::path(page).filename().string().c_str()), keptPath(kept.c_str());
  const std::string errorPage = ErrorPagePath(page);
  VormString told;
  if (cancelled) {
    // What ended the run comes first: the caller tells a cancelled log-in by it.
    if (!status.getText().isEmpty()) {
      told = AsSentence(status.getText());
      told.append(" ");
    }
    if (!kept.empty())
      told.append(earlier ? FormatResourceString(kMsgCancelledEarlierPageKept, earlierName, keptPath)
                          : FormatResourceString(kMsgCancelledNoPage, keptPath));
  } else if (kept.empty())
    told = FormatResourceString(kMsgNoPageMade, WhyNotWhole(report, status, errorPage));
  else
    told = earlier ? FormatResourceString(kMsgFailedEarlierPageKept, earlierName, WhyNotWhole(report, status, errorPage), keptPath)
                   : FormatResourceString(kMsgFailedNoPage, WhyNotWhole(report, status, errorPage), keptPath);
  LogMessage(told, kLogCritical);
  if (request.interactive) ShowMessage(told.c_str(), MB_OK | MB_ICONINFORMATION);
  if (report.hasRecords()) {
    report.setPagePath(kept.empty() ? page : kept);
    ReportGenerationErrors(report, errorPage, kept, kept.empty() ? PageMade::kNothing : PageMade::kKept,
                           request.interactive);
  }
  return VormStatus(cancelled ? kStatusUserCancelled : kStatusCommandFailed, told);
}

// The page a request fills: where its working page goes when whole, or the
// file itself when it is filled where it stands.
VormString PageOf(const GenerationRequest& request) {
  const std::string page = vorm::win::PageOfWorkingPage(request.fileName);
  return VormString(page.empty() ? request.fileName.c_str() : page.c_str());
}

// The steps that need the document; the generation status.
VormStatus RunSteps(const MSXML::IXMLDOMDocumentPtr& document, const GenerationRequest& request, ErrorReport& report,
                    RequestProgress& progress) {
  std::string parseError;
  VormStatus conversion;
  ReducedCopy reduced;
  if (!LoadOrConvert(document, request.fileName, parseError, conversion, &reduced)) {
    const VormString prefix = LoadResourceString(kMsgWebPageNotLoaded);
    if (conversion.isOk()) {
      VormString record = prefix;
      record.append(": ");
      record.append(parseError.c_str());
      report.addText(record);
      return VormStatus(kStatusUnreadableFile, parseError.c_str());
    }
    report.addStatus(conversion, prefix);
    return conversion;
  }
  progress.report(kProgressPrepared);
  VormStatus status;
  if (!BuildSpans(document, request.fileName, reduced, status)) {
    report.addStatus(status, VormString());
    return status;
  }
  progress.report(kProgressSpansBuilt);
  PageGenerator generator(document, report, progress.reporter(), request.interactive);
  if (!request.objectIds.empty()) {
    generator.SetObjectIds(request.objectIds);
    generator.SetDomainName(request.domainName);
  }
  generator.setPagePath(request.fileName);
  // Formatted text that a domain hands over as Word's HTML is read the way the page is.
  generator.setFormattedTextConverter(
      [](const std::string& fileName, VormStatus& converted) { return ConvertWordHtml(fileName, converted, true); });
  generator.RewriteHeadLinks();
  generator.DeleteTemporaryImages();
  status = generator.RunGeneration();
  VormStatus saved;
  SaveFilledPage(document, request.fileName, reduced, saved);
  if (!saved.isOk()) report.addText(FormatResourceString(kMsgWebPageNotSaved, PageOf(request), saved.getText()));
  return status;
}

}  // namespace

bool TakeLogin(std::string& objectIds, std::string& user, std::string& password) {
  bool userFound = false;
  std::vector<std::pair<size_t, size_t>> cuts;
  for (const LocatorItem& item : ItemsAfterFirst(objectIds)) {
    if (IsNamed(item, "UserName")) {
      user = !item.value.empty() && item.value[0] == '\'' ? Unquoted(item.value) : item.value;
      userFound = true;
      cuts.emplace_back(item.begin, item.end);
    } else if (IsNamed(item, "Password")) {
      const bool quoted = !item.value.empty() && item.value[0] == '\'';
      const size_t valueAt = item.begin + 1 + item.name.size() + 1;
      password = quoted ? Unquoted(item.value) : objectIds.substr(std::min(valueAt, objectIds.size()));
      cuts.emplace_back(item.begin, quoted ? item.end : objectIds.size());
      if (!quoted) break;  // the rest of the text is the password
    }
  }
  for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) objectIds.erase(cut->first, cut->second - cut->first);
  if (!userFound) {
    user.clear();
    password.clear();
  }
  return userFound;
}

VormStatus GenerateFromObjectIds(GenerationRequest request) {
  std::string user, password;
  if (TakeLogin(request.objectIds, user, password)) {
    RequestLogin login(request.domainName, user, password);
    return GeneratePage(request);
  }
  return GeneratePage(request);
}

VormStatus GeneratePage(const GenerationRequest& request) {
  ErrorReport report(request.fileName);
  VormStatus status;
  {
    RequestProgress progress(request.interactive);
    MSXML::IXMLDOMDocumentPtr document = SharedDocument();
    if (!document) {
      report.addMessage(kMsgXmlDocumentNotCreated);
      status = VormStatus(kStatusNotAvailable, kMsgXmlDocumentNotCreated);
    } else {
      try {
        status = RunSteps(document, request, report, progress);
      } catch (const _com_error& error) {
        // A document failure ends the generation; it is the page's error, not the caller's.
        status = VormStatus(kStatusCommandFailed, ComErrorText(error));
        report.addStatus(status, VormString());
      }
    }
  }  // the window goes before the error page and the question
  // The page's tree (some 150 MB for a page of 20,000 review comments) is
  // let go once the page is saved, not kept until the library goes: the
  // word processor the generator runs in goes on working (it opens the
  // template again at once) and takes that memory back for its own use.
  // Every request loads its page anew; nothing reads the one before.
  EmptySharedDocument();
  ScheduleShutDownAtExit();
  const std::string page = vorm::win::PageOfWorkingPage(request.fileName);
  if (!page.empty()) return SettleWorkingPage(report, status, request, page);
  // A page filled where it stands: its errors are listed beside it.
  if (report.hasRecords()) {
    ReportGenerationErrors(report, ErrorPagePath(request.fileName), request.fileName, PageMade::kWhole,
                           request.interactive);
    if (status.isOk()) status = VormStatus(kStatusCommandFailed, WhyNotWhole(report, status, ErrorPagePath(request.fileName)));
  } else if (status.isOk()) {
    RemoveKeptRunsOf(request.fileName);
    if (request.interactive) {
      FixNonBreakingSpaces(request.fileName);
      OpenInShell(request.fileName);
    }
  }
  return status;
}

bool ConvertToXml(const std::string& fileName) {
  MSXML::IXMLDOMDocumentPtr document = SharedDocument();
  if (!document) return false;
  std::string parseError;
  VormStatus conversion;
  if (LoadOrConvert(document, fileName, parseError, conversion)) return true;
  // Where the conversion itself failed (the file could not be read or
  // rewritten), its reason is told, not the parse error of the first load:
  // that one says only that the word processor's HTML is no XML, which is
  // why the page was to be converted, and hides why it could not be.
  VormString text = LoadResourceString(kMsgWebPageNotLoaded);
  text.append(": ");
  text.append(conversion.isOk() ? parseError.c_str() : conversion.getText().c_str());
  LogMessage(text, kLogError);
  ShowMessage(text.c_str(), MB_OK);
  return false;
}

bool BuildCommandSpans(const std::string& fileName) {
  if (!ConvertToXml(fileName)) return false;
  VormStatus status;
  QuerySpanBuilder spans(SharedDocument());
  if (!spans.BuildQuerySpans(status)) LogMessage(status.getText(), kLogError);
  return status.isOk();
}

bool MergePages(const std::string& inFileName, const std::string& outFileName, long index) {
  if (!ConvertToXml(outFileName)) return false;
  MSXML::IXMLDOMDocumentPtr source = NewXmlDocument();
  std::string parseError;
  VormStatus status;
  if (!source || !LoadOrConvert(source, inFileName, parseError, status)) return false;
  MergePageBodies(SharedDocument(), source, index, status);
  if (status.isOk()) SavePageDocument(SharedDocument(), status);
  if (!status.isOk()) LogMessage(status.getText(), kLogError);
  return status.isOk();
}

// Read and written a stretch at a time: the page (13.7 MB for a template
// with 20,000 review comments) is not read whole into new memory again
// after its save.
bool FixNonBreakingSpaces(const std::string& fileName) { return ResolvePageMarkersInFile(fileName); }

bool OpenInShell(const std::string& path) {
  // The desktop's opener starts whatever program a file's type names, and a
  // page's name is the caller's: only a web page is handed to it.
  if (!EndsWithIgnoringCase(path, ".htm") && !EndsWithIgnoringCase(path, ".html")) {
    VormString line("Not opened in a browser: ");
    line.append(path.c_str());
    LogMessage(line, kLogWarning);
    return false;
  }
  return ShellOpen(VormString(path.c_str()));
}

}  // namespace vorm::webgen
