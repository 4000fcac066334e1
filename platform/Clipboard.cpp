#include "Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <cmath>

#include "Picture.h"
#include "internal/BandedPng.h"
#include "internal/PictureData.h"

namespace platform {

namespace {

constexpr double kInchesPerMetre = 39.3700787;
constexpr double kBaseDotsPerInch = 96;

// Scales come in steps of an eighth (125 %, 150 % ... 200 %).
constexpr double kScaleSteps = 8;

// A picture recorded above 96 dpi is a capture of a screen of that scale, 96 dpi times the scale; any other
// is at scale 1, as the bundle's pictures are.
qreal ScaleOf(const QImage& image) {
    const double dpi = image.dotsPerMeterX() / kInchesPerMetre;
    const double scale = std::round(dpi / kBaseDotsPerInch * kScaleSteps) / kScaleSteps;
    return scale > 1 ? scale : 1;
}

// Qt offers any image the clipboard holds under this one format, decoding the best of the owner's.
const QString kImageFormat = QStringLiteral("application/x-qt-image");
const QString kPngFormat = QStringLiteral("image/png");

// Qt's image reader refuses images above 128 MB (about 33 million pixels), smaller than a large screen's
// capture; the limit is lifted while the clipboard's image is decoded.
class AllocationLimitLifted {
  public:
    AllocationLimitLifted() : limit_(QImageReader::allocationLimit()) { QImageReader::setAllocationLimit(0); }
    ~AllocationLimitLifted() { QImageReader::setAllocationLimit(limit_); }
    AllocationLimitLifted(const AllocationLimitLifted&) = delete;
    AllocationLimitLifted& operator=(const AllocationLimitLifted&) = delete;

  private:
    int limit_;
};

}  // namespace

Ref<platform::Picture> Clipboard::Picture() {
    if (!qGuiApp) return nullptr;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return nullptr;
    if (!data->formats().contains(kImageFormat)) return nullptr;
    // The capture command's PNG decodes on several threads; any other image is Qt's to decode.
    QImage image =
        data->formats().contains(kPngFormat) ? BandedPng::Decode(data->data(kPngFormat)) : QImage();
    if (image.isNull()) {
        const AllocationLimitLifted unlimited;
        image = qvariant_cast<QImage>(data->imageData());
    }
    if (image.isNull()) return nullptr;
    const qreal scale = ScaleOf(image);
    return New<platform::Picture>(PictureData::FromImage(std::move(image), scale));
}

}  // namespace platform
