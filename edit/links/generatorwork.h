// What the editors' launcher and link dialogs ask of the document
// generator's work in the document itself: the older document process over
// an element, the objects a LINK command may point to and its relinking,
// the conversion of a document's links, and the visit of the source of the
// generated text at the cursor. Those pieces belong to the generator, which
// the add-in joins to the editors at start-up (SetGeneratorWork); until a
// piece is installed, asking for it fails with a status that says this
// build does not have it yet.
#pragma once

#include <functional>
#include <memory>

#include "base/vormstring.h"

class ProgressReporter;
class VormElement;
class VormGenDoc;
class VormObject;
class VormObjectSet;
class VormStatus;

// Where a piece of work stopped or what it points to in the document: up
// to two places it recorded, each of which can be selected.
class RecordedPlaces {
 public:
  virtual ~RecordedPlaces() = default;
  virtual bool hasFirstPlace() const = 0;
  virtual void selectFirstPlace(VormStatus& status) = 0;
  virtual bool hasSecondPlace() const = 0;
  virtual void selectSecondPlace(VormStatus& status) = 0;
};

// The older document process over one element.
class DocumentProcessWork : public RecordedPlaces {
 public:
  virtual void run(VormStatus& status, const VormElement& element, ProgressReporter& progress) = 0;
  // Whether the run went through to its end.
  virtual bool completed() const = 0;
};

// The link converter of one document; `firstConversion` chooses which of
// its two conversions runs.
class LinkConversionWork : public RecordedPlaces {
 public:
  virtual void convert(VormStatus& status, ProgressReporter& progress, const VormString& secondText,
                       const VormString& firstText, bool flag, bool firstConversion) = 0;
};

// The LINK command at an element: the objects it may point to, with a text
// that describes them, and pointing it to one of them.
class LinkEditWork {
 public:
  virtual ~LinkEditWork() = default;
  virtual void findCandidates(VormStatus& status, const VormElement& element, VormObjectSet& objects,
                              VormString& text) = 0;
  virtual void relink(VormStatus& status, const VormElement& element, const VormObject& object) = 0;
};

struct GeneratorWork {
  std::function<std::unique_ptr<DocumentProcessWork>(const VormGenDoc&)> newDocumentProcess;
  std::function<std::unique_ptr<LinkConversionWork>(const VormGenDoc&)> newLinkConverter;
  std::function<std::unique_ptr<LinkEditWork>(const VormGenDoc&)> newLinkEditContext;
  std::function<void(VormStatus&)> visitSourceAtCursor;
};

// Installs the pieces (an empty one stays not available); a default
// GeneratorWork takes them all back.
void SetGeneratorWork(const GeneratorWork& work);

// Each answers null (or, for the visit, fails) with kStatusNotImplemented
// when its piece is not installed.
std::unique_ptr<DocumentProcessWork> NewDocumentProcess(const VormGenDoc& document, VormStatus& status);
std::unique_ptr<LinkConversionWork> NewLinkConverter(const VormGenDoc& document, VormStatus& status);
std::unique_ptr<LinkEditWork> NewLinkEditContext(const VormGenDoc& document, VormStatus& status);
void VisitSourceAtCursor(VormStatus& status);
