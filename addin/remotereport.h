// The remote report: a report another tool asks for. The launcher writes a
// locator into the registry value LOCATOR and opens a new document from the
// wizard template "vorm remote report.wiz"; the new-document handler then
// runs StartRemoteReport, which reads the locator back and runs the wizard.
//
// A locator is the domain name, ":", then items "class:selector" separated
// by "|", optionally ending in ",UserName=" user ",Password=" password.
#pragma once

#include "base/vormstring.h"

class VormDomainHandle;

namespace vorm::addin {

// The add-in's registry key, under which LOCATOR lies.
extern const char kLocatorKey[];

// A login handed over in this process by the program that starts the
// remote report (the launcher, which runs the word processor in its own
// process), so that the password never stands in LOCATOR: the next
// StartRemoteReport puts it at the end of the locator it reads, unless that
// locator carries a login of its own. It is used once.
void HandOverRemoteReportLogin(const char* user, const char* password);

// What became of the last remote report of this process, taken (the next
// call answers -1 until another report ran): 1 when the add-in made it (a
// document or a web page, whatever errors it holds), with the report's
// path in `reason`; 0 when it made none, with the reason in `reason` (the
// domain is not registered, no template was chosen, the generation made
// nothing); -1 when no remote report ran since the last call. `reason` is
// cut to `size` - 1 bytes. For the launcher, which runs the word processor
// in its own process and tells its caller.
int TakeRemoteReportOutcome(char* reason, int size);

// Reads the locator (HKEY_CURRENT_USER first, then HKEY_LOCAL_MACHINE)
// through the web-page generator, takes the current user's value out of the
// registry once read, runs the wizard with it and closes the empty default
// documents. kMsgNoWebPageGenerator when the web-page generator cannot be
// created.
void StartRemoteReport();
// The wizard: the locator's domain (a message when it is not registered), a
// keyword of the locator's classes, the template the user picks, then the
// Word report or the web page.
void RemoteReportWizard(const char* locator);

// What follows the dialog: opens the chosen template and makes the report
// (end kStatusNothingFurther: a web page filled by the web-page generator,
// unless the template is one no page is made from (WebPageRefusal); any
// other: a Word report with the locator bound to the template's OPEN commands).
// "" when the report was made, else why not.
VormString RunRemoteReport(const VormString& domainName, const VormString& locator, int endCode,
                           const VormString& templatePath);

// Takes the login data off the end of a locator holding both ",UserName"
// and ",Password" outside its quoted values: true with the user name and
// the password (read unquoted when quoted), the locator cut before
// ",UserName"; false (nothing changed) otherwise. A quoted value may hold
// ",UserName", "|" or ":" of its own, which do not end its item: a name
// or a password may hold them, and cutting there would lose the rest.
bool TakeLoginData(VormString& locator, VormString& user, VormString& password);
// The locator as traces show it: from the value of its first argument whose
// name holds "password" (any letter case) on, asterisks. A trace box is on
// the screen, and the locator may carry a password.
VormString MaskedLocator(const VormString& locator);
// The aliases (or names) of the classes of the items in `rest` (the locator
// after its domain name), joined by ":".
VormString RemoteReportKeyword(const VormDomainHandle& domain, VormString rest);

}  // namespace vorm::addin
