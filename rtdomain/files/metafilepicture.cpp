// The placeable Windows metafile of a diagram: the enhanced metafile's
// records converted by the Windows layer, after the placeable header that
// gives the picture's place and size in inches.
//
// The header holds 16-bit coordinates in its units per inch. A picture too
// large for 1440 units per inch (about 22.7 inches from the origin) gets
// fewer units per inch, the most that fit, so its size stays right instead
// of wrapping round.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/gdi.h"
#include "rtdomain/files/fileio.h"
#include "rtdomain/files/picturewriters.h"

namespace vorm::rt {

namespace {

constexpr double kHundredthsOfMmPerInch = 2540.0;
constexpr WORD kTwipsPerInch = 1440;
constexpr double kLargestCoordinate = 32767.0;

// The picture's box in inches.
struct InchBox {
  double left, top, right, bottom;
};

WORD UnitsPerInchFor(const InchBox& box) {
  const double largest = std::max({std::fabs(box.left), std::fabs(box.top), std::fabs(box.right),
                                   std::fabs(box.bottom)});
  if (largest * kTwipsPerInch <= kLargestCoordinate) return kTwipsPerInch;
  return static_cast<WORD>(std::max(1.0, std::floor(kLargestCoordinate / largest)));
}

std::vector<BYTE> WindowsRecords(HENHMETAFILE metafile, FileStatus& status) {
  DisplayContext display(GetDC(nullptr));
  const UINT size = GetWinMetaFileBits(metafile, 0, nullptr, MM_ANISOTROPIC, display.get());
  if (size == 0) {
    status = FileStatus::Fail(kMsgMetafileEmpty);
    return {};
  }
  std::vector<BYTE> records(size);
  if (GetWinMetaFileBits(metafile, size, records.data(), MM_ANISOTROPIC, display.get()) != size) {
    status = FileStatus::Fail(kMsgMetafileNotConverted);
    return {};
  }
  return records;
}

}  // namespace

FileStatus WriteMetafilePicture(const std::vector<unsigned char>& bytes, PicturePlan& plan) {
  ENHMETAHEADER header{};
  const MetafileHandle metafile = OpenMetafile(bytes, header);
  if (!metafile) return FileStatus::Fail(kMsgNoMetafile);
  FileStatus status;
  const std::vector<BYTE> records = WindowsRecords(metafile.get(), status);
  if (!status.ok()) return status;

  const RECTL& frame = header.rclFrame;
  InchBox box{frame.left / kHundredthsOfMmPerInch, frame.top / kHundredthsOfMmPerInch,
              frame.right / kHundredthsOfMmPerInch, frame.bottom / kHundredthsOfMmPerInch};
  const double wanted = kPictureUnitFactors[plan.unit];
  const double scale = FitScale(box.right - box.left, box.bottom - box.top, plan.width * wanted, plan.height * wanted);
  const double w = (box.right - box.left) * scale, h = (box.bottom - box.top) * scale;
  box.right = box.left + w;
  box.bottom = box.top + h;

  const WORD unitsPerInch = UnitsPerInchFor(box);
  const RECT placeable{static_cast<LONG>(std::trunc(box.left * unitsPerInch)),
                       static_cast<LONG>(std::trunc(box.top * unitsPerInch)),
                       static_cast<LONG>(std::trunc(box.right * unitsPerInch)),
                       static_cast<LONG>(std::trunc(box.bottom * unitsPerInch))};
  std::vector<BYTE> file = vorm::win::PlaceableMetafileHeader(placeable, unitsPerInch);
  if (file.empty()) return FileStatus::Fail(kMsgMetafileNotConverted);
  file.insert(file.end(), records.begin(), records.end());
  if (!ReplaceFile(plan.path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size())))
    return FileStatus::Fail(kMsgPictureNotWritten, {plan.path});
  plan.width = w / wanted;
  plan.height = h / wanted;
  return FileStatus::Ok();
}

}  // namespace vorm::rt
