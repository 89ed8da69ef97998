/*
 * Keeps the process-wide table from file name to document object and answers lookups by name, by
 * id, or for the active document. Registering and finding by name make the name canonical first,
 * so two spellings of one path meet in one entry; a lookup by id has to walk the bindings. The
 * lookups empty their output object before searching, so a miss never leaves an old result in it.
 * ResetDocumentMap clears the table but not the id counter, so an id handed out before the reset
 * does not come to mean another document.
 */
#include "document/documentmap.h"

#include <iostream>

#include "wordops/commandblock.h"
#include "wordops/wordcommands.h"
#include "wordops/worddocuments.h"
#include "wordops/wordhelpers.h"
#include "base/messageids.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "base/system/paths.h"
#include "document/wordoperation.h"

DocumentTable documentMap(&HashString);

namespace {


// Starts at 1 because the lookups and ActivateDocumentById treat id 0 as no document given.
int g_nextDocumentId = 1;

// Visits the bindings in table order until `visit` answers true.
template <class Visit>
void ForEachBinding(Visit&& visit) {
  for (TableIterator<VormString, VormWordDocument> it(documentMap); !it.IsDone(); it.Next()) {
    if (visit(*it.CurrentItem(), it.CurrentValue())) return;
  }
}

}  // namespace

VormString NormalizeDocumentName(const VormString& fileName) {
  return fileName.isEmpty() ? fileName : CanonicalPath(fileName);
}

void DocumentMapRegister(VormStatus& status, const VormString& fileName, int documentId) {
  const VormString key = NormalizeDocumentName(fileName);
  // A name already bound keeps its document and its id: registering it again with id 7 when it
  // holds id 3 leaves 3 in place, and no status is set.
  if (documentMap.IsBound(key)) return;
  documentMap.Bind(key, VormWordDocument(status, documentId));
}

VormWordDocument& DocumentMapFindById(VormWordDocument& document, VormStatus& status, int documentId) {
  document = VormWordDocument();
  if (documentId == 0) {
    status = VormStatus(kStatusDocumentNotOpened, kMsgNoDocumentId);
    return document;
  }
  bool found = false;
  ForEachBinding([&](const VormString&, const VormWordDocument* value) {
    // Answering false makes ForEachBinding go on to the next entry; the true below ends the walk
    // at the first match.
    if (value == nullptr || value->documentId() != documentId) return false;
    document = *value;
    found = true;
    return true;
  });
  // The status is written only on a miss, so a failure the caller brought in is still there after
  // a hit.
  if (!found) status = VormStatus(kStatusDocumentNotOpened, kMsgNoDocumentWithId);
  return document;
}

VormString& DocumentMapNameOf(VormString& name, VormStatus& status, int documentId) {
  name.clear();
  if (documentId == 0) {
    status = VormStatus(kStatusDocumentNotOpened, kMsgNoDocumentId);
    return name;
  }
  bool found = false;
  ForEachBinding([&](const VormString& key, const VormWordDocument* value) {
    if (value == nullptr || value->documentId() != documentId) return false;
    name = key;
    found = true;
    return true;
  });
  if (!found) status = VormStatus(kStatusDocumentNotOpened, kMsgNoNameForId, IntToString(documentId));
  return name;
}

VormWordDocument& DocumentMapFindByName(VormWordDocument& document, VormStatus& status, const VormString& fileName) {
  document = VormWordDocument();
  if (fileName.isEmpty()) {
    status = VormStatus(kStatusDocumentNotOpened, kMsgNoDocumentName);
    return document;
  }
  // The entry is assigned to the caller's object; DocumentMapUpdate is the way to store a changed
  // document back under its key.
  if (const VormWordDocument* value = documentMap.ValueOf(NormalizeDocumentName(fileName))) document = *value;
  return document;
}

void DocumentMapUnregister(VormStatus& status, const VormString& fileName) {
  VormString key;
  if (!fileName.isEmpty()) {
    key = NormalizeDocumentName(fileName);
  } else {
    const VormString active = ActiveDocumentFullName();
    // Asked directly after fetching the active name, before another Word command can replace the
    // result code. A failure is reported and traced, but a name that did arrive is still used for
    // the removal.
    if (LastWordCommandResult() != 0) {
      status = VormStatus(kStatusNotAvailable, LastWordErrorText());
      std::cout << " filename = " << active << std::endl;
      DocumentMapDump(false);
    }
    if (!active.isEmpty()) key = NormalizeDocumentName(active);
  }
  // A name the map does not hold is passed over without a status, so closing an unregistered
  // document is no error.
  if (key.isEmpty() || !documentMap.IsBound(key)) return;
  std::cerr << "Close document registered: " << key << std::endl;
  documentMap.Unbind(key);
}

void DocumentMapUpdate(VormStatus& status, const VormWordDocument& document) {
  const VormString key = document.fileName();
  if (documentMap.IsBound(key)) {
    documentMap.Rebind(key, document);
    return;
  }
  VormString name;
  // Reached when the document's present file name is no key, for instance because it changed after
  // registration. The id then leads to the name it was registered under, and the document is
  // stored there; the key itself stays the same.
  DocumentMapNameOf(name, status, document.documentId());
  if (name.isEmpty()) {
    // Replaces the status DocumentMapNameOf has just set, so the caller sees one answer for both
    // an unknown id and id 0.
    status = VormStatus(kStatusNotAvailable, kMsgNotRegistered);
    return;
  }
  documentMap.Rebind(name, document);
}

void DocumentMapClear() { documentMap.Clear(); }

void DocumentMapDump(bool withImages) {
  std::cout << "Document map contents: " << std::endl;
  if (documentMap.IsEmpty()) {
    std::cout << " No open documents." << std::endl;
    return;
  }
  ForEachBinding([&](const VormString& key, const VormWordDocument* value) {
    std::cout << " " << key;
    if (value == nullptr) {
      std::cout << std::endl << "internal error in documentMap-- got NULL VormWordDocument" << std::endl;
      return false;
    }
    std::cout << "; docId = " << value->documentId() << std::endl;
    if (withImages != 0) {
      // The walk gives only const access to the entries, so the image is dumped from a local copy.
      VormWordDocument copy(*value);
      copy.dumpImage();
      std::cout << std::endl;
    }
    return false;
  });
}

void ResetDocumentMap() {
  DocumentMapClear();
  VormStatus ignored;
  DocumentMapRegister(ignored, ActiveDocumentFullName(), NewDocumentId());
}

int NewDocumentId() { return g_nextDocumentId++; }

VormString ActiveDocumentFullName() { return GetActiveDocumentName(true); }

VormWordDocument& ActiveRegisteredDocument(VormWordDocument& document, VormStatus& status) {
  const VormString name = ActiveDocumentFullName();
  if (name.isEmpty()) {
    document = VormWordDocument();
    status = VormStatus(kStatusNoActiveDocument, kMsgNoActiveDocument);
    return document;
  }
  return DocumentMapFindByName(document, status, name);
}

void ActivateDocumentById(VormStatus& status, int documentId) {
  if (documentId == 0) {
    status = VormStatus(kStatusEmpty, kMsgDocumentNotActivated);
    status.appendText("; ");
    status.appendText(kMsgNoDocumentGiven);
    return;
  }
  VormString wanted;
  DocumentMapNameOf(wanted, status, documentId);
  // The map's keys are canonical names: the active name is compared as it
  // is and made canonical.
  auto shown = [&] {
    const VormString active = ActiveDocumentFullName();
    return active == wanted || NormalizeDocumentName(active) == wanted;
  };
  // When the wanted document is already in front, no window is switched.
  bool found = !wanted.isEmpty() && shown();
  const bool cycle = !wanted.isEmpty() && !found;
  if (cycle) {
    // Bounds the search to one round: with three windows there are at most three steps, the last
    // of which returns to the window it began with.
    const short windows = WordBasicWindowCount();
    EnableWordWindowUpdates(false);
    // The second lambda turns window updates on again when a step raises; the normal path does so
    // on the line after. Otherwise Word's windows would stay frozen.
    vorm::wordops::UndoOnFailure(
        [&] {
          for (short i = 0; i < windows && !found; ++i) {
            WordBasicNextWindow();
            found = shown();
          }
        },
        [] { EnableWordWindowUpdates(true); });
    EnableWordWindowUpdates(true);
  }
  if (found) {
    // Only the window commands of this call can have failed here: a code
    // left by an earlier command says nothing about this call, so it is
    // read only when this call cycled the windows itself.
    if (cycle && LastWordCommandResult() != 0) status = VormStatus(kStatusNotAvailable, LastWordErrorText());
    return;
  }
  // Also reached when the map has no name for the id: the wanted name is then empty, no window is
  // tried, and this status replaces the one from DocumentMapNameOf.
  status = VormStatus(kStatusEmpty, kMsgDocumentNotActivated);
  status.appendText("; ");
  status.appendText(kMsgNoWindowShowsDocument);
  status.appendText("!");
}
