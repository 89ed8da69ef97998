// The document map: the process-wide table of the documents the add-in
// works on, from each document's full file name (made canonical) to its
// VormWordDocument, which carries the document's id. Elements, pictures and
// document handles keep only the id and find their document again here.
// Each request starts with `ResetDocumentMap`; the document wrapper
// registers, updates and removes documents as it opens, saves and closes
// them. Failures are statuses; nothing here raises but the word processor.
#pragma once

#include "base/kq/dictionary.h"
#include "base/vormstring.h"
#include "document/worddocument.h"

class VormStatus;

using DocumentTable = KQ_TUnboundedDictionary<VormString, VormWordDocument, 127>;
// The table itself (127 buckets, keys hashed by HashString).
extern DocumentTable documentMap;

// Binds the file name to a new document for the id, unless it is bound.
void DocumentMapRegister(VormStatus& status, const VormString& fileName, int documentId);
// The first document (in table order) with the id; id 0:
// kStatusDocumentNotOpened (kMsgNoDocumentId), none: kStatusDocumentNotOpened
// (kMsgNoDocumentWithId); an empty document then.
VormWordDocument& DocumentMapFindById(VormWordDocument& document, VormStatus& status, int documentId);
// The key of the first document with the id; id 0: kStatusDocumentNotOpened
// (kMsgNoDocumentId), none: kStatusDocumentNotOpened (kMsgNoNameForId, the id);
// "" then.
VormString& DocumentMapNameOf(VormString& name, VormStatus& status, int documentId);
// The document bound to the name; an empty document when none (no status);
// an empty name: kStatusDocumentNotOpened (kMsgNoDocumentName).
VormWordDocument& DocumentMapFindByName(VormWordDocument& document, VormStatus& status, const VormString& fileName);
// Removes the name (the active document's when empty).
void DocumentMapUnregister(VormStatus& status, const VormString& fileName);
// Stores the document under its file name, or under the name registered for
// its id; neither: kStatusNotAvailable (kMsgNotRegistered).
void DocumentMapUpdate(VormStatus& status, const VormWordDocument& document);
void DocumentMapClear();
// Writes the map to standard output.
void DocumentMapDump(bool withImages);
// Empties the map and registers the active document under a new id.
void ResetDocumentMap();
// The next document id (from 1; never reused).
int NewDocumentId();
// The active document's full name, "" when there is none.
VormString ActiveDocumentFullName();
// The map's document for the active document; no active document:
// kStatusNoActiveDocument (kMsgNoActiveDocument) and an empty document.
VormWordDocument& ActiveRegisteredDocument(VormWordDocument& document, VormStatus& status);
// Brings the window of the document with the id to the front, stepping
// through the word processor's windows. Id 0 or no window shows it:
// kStatusEmpty.
void ActivateDocumentById(VormStatus& status, int documentId);
// The map's key for a file name: its canonical path ("" stays "").
VormString NormalizeDocumentName(const VormString& fileName);
