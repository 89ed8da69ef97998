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
// folder elsewhere.
#pragma once

#include <string>

#include "base/system/graphic.h"
#include "platform/bridge/client_interfaces.h"

namespace vorm::remote {

// The text of a value; for a date `isDate` is set and `dateText` gets the
// form "%Y-%m-%d %H:%M:%S %A".
std::string VariantToText(const VARIANT& value, bool& isDate, std::string& dateText);

// The folder for pictures of the domain when a request names none:
// <temp>/<domain>/<document base>.images, the names reduced to letters,
// digits, "-", "_" and "." so that no name leaves its folder.
std::string BridgePictureFolder(const std::string& tempFolder, const std::string& domain,
                                const std::string& documentPath);
// A name made safe to be one path component.
std::string SafeFileName(const std::string& name);

// The picture of the artifact: into the requested graphic's folder when it
// names one, else into `defaultFolder`.
VormGraphic RenderBridgePicture(IBridgeArtifact* artifact, const VormGraphic& requested,
                                const std::string& defaultFolder);

}  // namespace vorm::remote
