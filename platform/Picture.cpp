/*
 * Builds pictures whose pixels sit in a PictureData, either filled white at the screen's scale or
 * read from the bundle at scale 1. Drawing asks _Drawable for the pixels, which come straight from
 * the picture or through its mask. The drawing context, the mask and the masked view are made on
 * first need, and a new mask drops the masked view so that the next draw builds another.
 */
#include "Picture.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "FolderItem.h"
#include "Graphics.h"
#include "OutOfBoundsException.h"
#include "Runtime.h"
#include "internal/MaskedView.h"
#include "internal/PictureData.h"
#include "internal/PicturePrefetch.h"
#include "internal/TestHooks.h"

namespace platform {

namespace {

// The constructor's message repeats this bound in its text, so the two change together.
constexpr Integer kLargestSide = 32767;

qreal ScreenScale() {
    // Without a Qt application there is no screen to ask, so a picture made that early gets scale
    // 1.
    if (!_SupportsHiDPI() || !qGuiApp) return 1;
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1;
}

// Rounded both ways, so that a size in units comes back the same from its pixels at any scale.
int Pixels(Integer units, qreal scale) {
    // At scale 1.5, 3 units are 4.5 pixels, rounded to 5; 5 / 1.5 is 3.33, which rounds back to 3.
    return static_cast<int>(std::lround(static_cast<double>(units) * scale));
}

// A mask that shows the picture as it is: black where it is opaque, lighter where it lets more through.
QImage MaskShowing(const QImage& image) {
    QImage mask(image.size(), QImage::Format_RGB32);
    if (!image.hasAlphaChannel()) {
        mask.fill(Qt::black);
        return mask;
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha 255 gives 0, black; alpha 64 gives the grey 191. Reading the line as QRgb
            // relies on 32-bit pixels.
            const int through = 255 - qAlpha(in[x]);
            out[x] = qRgb(through, through, through);
        }
    }
    return mask;
}

}  // namespace

Picture::Picture(Integer width, Integer height, Integer) {
    if (width < 1 || width > kLargestSide || height < 1 || height > kLargestSide) {
        throw OutOfBoundsException("Width/Height needs to be in the range 1-32767");
    }
    const qreal scale = ScreenScale();
    data_ = PictureData::Filled(Pixels(width, scale), Pixels(height, scale), scale, qRgb(255, 255, 255));
}

Picture::Picture(std::unique_ptr<PictureData> data) : data_(std::move(data)) {}

Picture::~Picture() = default;

Ref<Picture> Picture::_OpenFromApp(const std::string& name) {
    Ref<FolderItem> resources = _GetApplicationBundleResources();
    if (!resources) return nullptr;
    WithHooks([&](TestHooks& hooks) { ++hooks.pictureOpens[name]; });
    const std::filesystem::path file = resources->NativePath() / (name + ".png");
    // Start-up may have decoded this file already; if not, it is read here. A null image stands
    // for both a missing file and one that does not decode.
    std::optional<QImage> image = PicturePrefetch::Shared().Take(file);
    if (!image) image = PicturePrefetch::Read(file);
    if (image->isNull()) return nullptr;
    return New<Picture>(PictureData::FromImage(std::move(*image), 1));
}

Integer Picture::Width() const { return data_->LogicalWidth(); }

Integer Picture::Height() const { return data_->LogicalHeight(); }

Ref<platform::Graphics> Picture::Graphics() {
    if (!graphics_) {
        // shared_from_this works only once a Ref owns the picture, so this cannot be called from a
        // constructor.
        graphics_ = New<platform::Graphics>(std::static_pointer_cast<Picture>(shared_from_this()));
    }
    return graphics_;
}

Ref<Picture> Picture::Mask(bool create) {
    if (!mask_ && create) {
        // The mask has the picture's pixel size and scale, so their pixels match one to one.
        mask_ = New<Picture>(std::make_unique<PictureData>(MaskShowing(data_->Pixels()), data_->Scale()));
        masked_.reset();
    }
    return mask_;
}

void Picture::SetMask(Ref<Picture> mask) {
    mask_ = std::move(mask);
    masked_.reset();
}

const PictureData& Picture::_Drawable() {
    if (!mask_) return *data_;
    if (!masked_) masked_ = std::make_unique<MaskedView>();
    return masked_->Update(*data_, mask_->_Data());
}

}  // namespace platform
