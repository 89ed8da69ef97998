// The values and pictures of bridge artifacts. A property value becomes text
// by fixed rules (dates also in a long form). A picture is rendered by the
// bridge into a file of ours: a fresh name, created exclusively inside the
// picture folder, whose answer must name a file inside that folder and carry
// a positive units-per-inch. Failures are thrown as VormStatus of code
// kStatusNotAvailable.
//
// Why: a temporary name deleted and used again leaves a moment in which
// another process can put its own file or link there; the report links or
// embeds the file the answer names, which must not be any file of the
// user's; a units-per-inch of 0 would make a picture of endless size; and a
// domain's or document's name holding a separator or ".." would lead the
// folder elsewhere (the folder: remote/pictures/picturefolder.h).
#pragma once

#include <string>

#include "base/system/graphic.h"
#include "base/vormstring.h"
#include "platform/bridge/client_interfaces.h"

namespace vorm::remote {

// The text of a value; for a date `isDate` is set and `dateText` gets the
// form "%Y-%m-%d %H:%M:%S %A".
std::string VariantToText(const VARIANT& value, bool& isDate, std::string& dateText);

// The picture of the artifact: into the requested graphic's folder when it
// names one, else into the domain's folder for the document,
// <userData>/temp/<domain>/<document>.images (MakeDomainPictureFolder: an
// empty `userData` fails with kMsgUserDataNotSet). The file made for a
// picture that fails is taken away again.
VormGraphic RenderBridgePicture(IBridgeArtifact* artifact, const VormGraphic& requested, const VormString& userData,
                                const std::string& documentPath);

}  // namespace vorm::remote
