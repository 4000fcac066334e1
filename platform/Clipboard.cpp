#include "Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cmath>

#include "Picture.h"
#include "internal/PictureData.h"

namespace platform {

namespace {

constexpr double kInchesPerMetre = 39.3700787;
constexpr double kBaseDotsPerInch = 96;

// A picture recorded at a whole multiple of 96 dpi above 1 is a capture of a screen of that scale.
qreal ScaleOf(const QImage& image) {
    const double dpi = image.dotsPerMeterX() / kInchesPerMetre;
    const double multiple = std::round(dpi / kBaseDotsPerInch);
    if (multiple > 1 && std::abs(dpi - multiple * kBaseDotsPerInch) < 1) return multiple;
    return 1;
}

// Qt offers any image the clipboard holds under this one format, decoding the best of the owner's.
const QString kImageFormat = QStringLiteral("application/x-qt-image");

}  // namespace

Ref<platform::Picture> Clipboard::Picture() {
    if (!qGuiApp) return nullptr;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return nullptr;
    if (!data->formats().contains(kImageFormat)) return nullptr;
    QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull()) return nullptr;
    const qreal scale = ScaleOf(image);
    return New<platform::Picture>(PictureData::FromImage(std::move(image), scale));
}

}  // namespace platform
