// CProject, the type "Project": one project of the test manager opened for
// one user, the root of every other element. The core locates it through
// the absolute locator Direct with the project's path, a user name and a
// password; the project then holds the test manager's automation object,
// its repository and its user administration for as long as it lives, and
// closes the project in the tool when it ends.
//
// The password serves to open the project and to log on to the linked
// tools, and for nothing else: it is never traced, never reported as a
// locator argument (ReportLocatorArguments gives an empty text) and wiped
// when the project lets go of it.
#pragma once

#include <memory>
#include <string>

#include "adapters/testing/element.h"

namespace wrenmark {

// A text that is wiped when its last holder lets go of it.
class SecretText {
 public:
  explicit SecretText(std::u16string text) : text_(std::move(text)) {}
  ~SecretText();
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  const std::u16string& text() const { return text_; }

 private:
  std::u16string text_;
};

using SharedText = std::shared_ptr<const std::u16string>;
using SharedSecret = std::shared_ptr<const SecretText>;

// The log-in handed from LocateDirect to the new project.
struct cBusProjectFact : nmCallbacks::cBus {
  SharedText path;
  SharedText userName;
  SharedSecret password;
};

class CProject : public CElement {
 public:
  CProject();
  ~CProject() override;

  static const TypeDescriptor& Descriptor();
  // The tables, then the argument bindings and the argument report.
  static void Register(FRWTypeRegistration& registration);
  const TypeDescriptor& GetTypeDescriptor() const override { return Descriptor(); }
  CProject* Project() const override { return const_cast<CProject*>(this); }
  IUnknown* ToolInterface() const override { return automation_; }

  // Takes the automation object and with it the repository and the user
  // administration; E_FAIL, holding none of them, when either is missing.
  HRESULT SetNativeObject(IUnknown* object) override;
  void SetLoginFromFactory(const cBusProjectFact& fact);

  IUnknownPtr GetAutomationObject() const { return automation_; }
  IUnknownPtr GetRepository() const { return repository_; }
  IUnknownPtr GetUserAdministration() const { return userAdministration_; }
  const std::u16string* PathText() const { return path_.get(); }
  const std::u16string& UserName() const;
  const std::u16string& Password() const;

  // Closes the project in the tool and lets go of the tool's objects (the
  // adapter instance does this to every project still open when it ends);
  // a failure of the tool is traced, never thrown.
  void CloseInTool();
  // The adapter instance forgets the project (it is ending).
  void Forget() { listed_ = false; }

  static bool LocateDirect(FRWArguments& arguments, FRWInternalObjectReference& result);
  static long ReportLocatorArguments(FRWInternalObjectReference& reference, FRWLocatorSink& sink);

 private:
  SharedText path_;
  SharedText userName_;
  SharedSecret password_;
  IUnknownPtr automation_;
  IUnknownPtr repository_;
  IUnknownPtr userAdministration_;
  bool listed_ = true;
};

}  // namespace wrenmark
