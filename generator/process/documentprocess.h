// The document process: the older, in-place check of a generated document.
// It walks the document's element tree (not a command list): every DISPLAY
// is evaluated again and compared with the text between its marks, every
// REPEAT is evaluated again and its objects compared with the LINK sections
// before it, every LIMIT decides whether its region is walked. Nothing is
// written into the document: `VormDocumentProcess` lists what differs in an
// update report and every failure in an error report, and shows a line per
// step in the progress window.
//
// `VormAbstractDocumentProcess` walks and decides; its hooks say what was
// found. Failure: single elements that fail are error lines and the walk
// goes on; only the failures named at `generate` end the run in its status.
// Whatever the run changed in the word processor (the batch update, the
// selection, the current document path, its bookmark) is put back on every
// way out, an exception included.
#pragma once

#include <memory>

#include "base/status.h"
#include "document/elementhandle.h"
#include "document/gendoc.h"
#include "generator/core/bindingcontext.h"
#include "generator/core/generatorseams.h"
#include "generator/reports/changereports.h"
#include "generator/reports/progresslines.h"

class Field;
class Replicator;
class Stipulator;

namespace vorm::generator {

class SectionTable;

class VormAbstractDocumentProcess {
 public:
  virtual ~VormAbstractDocumentProcess();
  VormAbstractDocumentProcess(const VormAbstractDocumentProcess&) = delete;
  VormAbstractDocumentProcess& operator=(const VormAbstractDocumentProcess&) = delete;

  bool wasStopped() const { return stop_; }

 protected:
  // `errors` becomes the context's observer and receives the error lines.
  VormAbstractDocumentProcess(const VormGenDoc& document, std::unique_ptr<VormMessageReport> errors);

  // The hooks, in the order the walk knows them.
  virtual void replicatorStarted(const VormElement& repeat, VormNodeElement& node, const Replicator& replicator) = 0;
  // An object without a section; a kind of process that makes one leaves
  // its LINK node in `section`.
  virtual void addSection(const VormObject& object, VormNodeElement& repeatNode, VormNodeElement& section) = 0;
  virtual void sectionAdded(const VormObject& object, VormNodeElement& section) = 0;
  virtual void removeSection(const VormElement& link, VormNodeElement& node) = 0;
  virtual void sectionKept(VormNodeElement& section) = 0;
  virtual void updateTextField(const Field& field, VormFieldElement& element) = 0;
  virtual void updateGraphicField(const Field& field, VormFieldElement& element) = 0;
  virtual void limitEntered(const VormObject& object, VormNodeElement& node) = 0;
  virtual void limitOmitted(VormNodeElement& node) = 0;
  virtual void replicatorRelocated(VormNodeElement& node) = 0;

  // The pass over the element (see documentprocess.cpp); the process status.
  VormStatus pass(const VormElement& element, ProgressWindow* progress);
  void walkChildren(const VormElement& element);
  void processField(VormFieldElement& field);
  void evaluateReplicator(const VormElement& element);
  void evaluateLimit(const VormElement& element, VormNodeElement& node);
  // Sets the stop flag when the window's Cancel was pressed; the flag.
  bool checkStop();

  VormProgressLines& lines() { return *lines_; }
  VormMessageReport& errorReport() { return *errors_; }

  VormGenDoc document_;
  std::unique_ptr<VormMessageReport> errors_;
  VormStatus status_;
  VormStatus work_;
  std::unique_ptr<ErrorReport> observer_;
  BindingContext context_;
  bool stop_ = false;
  ProgressWindow* progress_ = nullptr;

 private:
  class WindowLines;
  void dispatch(const VormElement& element);
  // Binds the commands around a region before it is walked.
  VormStatus bindAround(const VormElement& element);
  void evaluateNamedLimit(const Stipulator& limit, const VormElement& element, VormNodeElement& node);
  // The object a LINK section's text names (undefined when none).
  VormObject sectionObject(VormNodeElement& link);
  // The passes of evaluateReplicator.
  void compareSections(VormElement sibling, const VormObjectSet& objects, VormNodeElement& repeatNode,
                       SectionTable& table);
  void reportSections(const VormObjectSet& objects, VormNodeElement& repeatNode, SectionTable& table);
  void walkSections(VormElement sibling, const Replicator& replicator, const VormString& sectionOpen);

  std::unique_ptr<WindowLines> window_;
  std::unique_ptr<VormProgressLines> lines_;
};

class VormDocumentProcess : public VormAbstractDocumentProcess {
 public:
  // The reports are titled with the document's file name.
  explicit VormDocumentProcess(const VormGenDoc& document);
  // With reports of the caller's kinds (tests record their lines).
  VormDocumentProcess(const VormGenDoc& document, std::unique_ptr<VormUpgradeReport> updates,
                      std::unique_ptr<VormMessageReport> errors);
  ~VormDocumentProcess() override;

  // `generate`, then the closing progress line.
  VormStatus run(const VormElement& element, ProgressWindow* progress);
  VormStatus generate(const VormElement& element, ProgressWindow* progress);

  bool hasUpdateEntries() const { return !updates_->isEmpty(); }
  VormStatus showUpdateReport() { return updates_->show(); }
  bool hasErrorEntries() const { return !errors_->isEmpty(); }
  VormStatus showErrorReport() { return errors_->show(); }

 protected:
  void replicatorStarted(const VormElement&, VormNodeElement&, const Replicator&) override {}
  void addSection(const VormObject& object, VormNodeElement& repeatNode, VormNodeElement& section) override;
  void sectionAdded(const VormObject&, VormNodeElement&) override {}
  void removeSection(const VormElement& link, VormNodeElement& node) override;
  void sectionKept(VormNodeElement&) override {}
  void updateTextField(const Field& field, VormFieldElement& element) override;
  void updateGraphicField(const Field&, VormFieldElement&) override {}
  void limitEntered(const VormObject&, VormNodeElement&) override {}
  void limitOmitted(VormNodeElement&) override {}
  void replicatorRelocated(VormNodeElement&) override {}

 private:
  std::unique_ptr<VormUpgradeReport> updates_;
};

}  // namespace vorm::generator
