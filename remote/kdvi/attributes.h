// Attribute values and pictures of data-services artifacts: the text of one
// property, and a picture the core renders into a file the add-in chooses.
//
// Picture files are made atomically in the add-in's own folder
// (<USER_DATA>/temp/<domain>/<document>.images, names sanitised) or in the
// folder the caller gives; a rendered file the core reports outside that
// folder is refused. Failures come back in the status with a log line.
#pragma once

#include <string>

#include "base/status.h"
#include "base/system/graphic.h"
#include "base/system/locatorpath.h"
#include "domains/attribute.h"
#include "domains/value.h"
#include "remote/kdvi/values.h"
#include "platform/kdvicore/client_interfaces.h"

namespace vorm::kdvi {

// The value of the attribute's property; the undefined value and a failing
// status when it cannot be read.
VormAttributeValue GetAttributeValue(IArtifact* artifact, const VormAttribute& attribute, VormStatus& status);
// GetAttributeValue's value alone, read and failing as it does.
VormValue GetValue(IArtifact* artifact, const VormAttribute& attribute, VormStatus& status);
// The text of a property's value as GetAttributeValue reads it: through the
// core's own UTF-8 call where the artifact answers it, else from
// GetPropertyValue (VariantToText). Throws what GetPropertyValue throws.
CoreValueText PropertyValueText(IArtifact* artifact, IProperty* property);
void GetGraphicAttributeValue(IArtifact* artifact, const VormAttribute& attribute, const VormGraphic& requested,
                              VormAttributeValue& value, VormStatus& status);

// The folder a picture goes to, made when missing; throws a VormStatus
// when USER_DATA is empty or the folder cannot be made.
VormString PictureFolder(IArtifact* artifact, const VormGraphic& graphic);
// Chooses the file (made, empty, in `folder`), fills the parameters and
// returns the picture format to render in (none when the type offers
// neither the word asked for nor WMF).
IPictureFormatPtr PreparePictureExport(IArtifact* artifact, VormGraphic& graphic, LocatorPath& parameters,
                                       const VormString& folder);
// Reads file, format and size of the render result into the graphic.
void ReadRenderedPicture(const LocatorPath& result, VormGraphic& graphic);
VormString CStringParamVal(const LocatorPath& path, const char* segment, const char* key);

// True when the file exists inside the folder (links resolved).
bool LiesInside(const std::string& file, const std::string& folder);

// The format word of a graphic format code, and the code of a file
// extension.
const char* FormatWord(int formatCode);
int FormatCodeOfExtension(const VormString& extension);

}  // namespace vorm::kdvi
