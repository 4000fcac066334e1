#include "PictureData.h"

#include <QPainter>
#include <algorithm>

#include "RegionMapping.h"

namespace platform {

namespace {

// A picture drawn in ever new ways is not a recomposition: past this many steps it stops keeping them.
constexpr std::size_t kLongestRecipe = 64;

// At most one picture has steps pending at a time: the one being drawn into now. Any other change settles it.
const PictureData* pending = nullptr;

bool HasAlpha(QImage::Format format) {
    return QImage::toPixelFormat(format).alphaUsage() == QPixelFormat::UsesAlpha;
}

// The device's pixels a draw lands on, when it lays the source pixel for pixel: an integral rectangle of the
// same size as the source's, under a transform that only scales by the device's pixel ratio.
std::optional<QRect> PixelForPixel(const QTransform& device, const QRectF& target, const QRectF& from) {
    if (device.type() > QTransform::TxScale) return std::nullopt;
    if (!(QTransform::fromScale(1 / device.m11(), 1 / device.m22()) * device).isIdentity())
        return std::nullopt;
    const QRectF pixels = device.mapRect(target);
    if (!OnWholePixels(pixels) || !OnWholePixels(from) || pixels.size() != from.size()) return std::nullopt;
    return pixels.toRect();
}

// A tile of one colour, blitted over an area as a picture of that colour would be.
const QImage& Tile(QRgb colour, QImage::Format format) {
    static QImage tile;
    if (tile.isNull() || tile.format() != format || tile.pixel(0, 0) != colour) {
        tile = QImage(256, 256, format);
        tile.fill(colour);
    }
    return tile;
}

}  // namespace

PictureData::PictureData(QImage image, qreal scale)
    : image_(std::move(image)),
      size_(image_.size()),
      format_(image_.format()),
      scale_(scale),
      shown_(PixelRect()) {
    image_.setDevicePixelRatio(scale_);
}

PictureData::PictureData(QSize pixels, QImage::Format format, qreal scale, QRgb colour)
    : size_(pixels), format_(format), scale_(scale) {
    BecomeColour(colour);
}

PictureData::~PictureData() {
    if (pending == this) {
        pending = nullptr;
    } else {
        SettleDrawsOfThis();
    }
}

std::unique_ptr<PictureData> PictureData::Filled(int pixelWidth, int pixelHeight, qreal scale, QRgb colour) {
    return std::make_unique<PictureData>(QSize(pixelWidth, pixelHeight), QImage::Format_RGB32, scale, colour);
}

QImage PictureData::InFastFormat(QImage image) {
    const QImage::Format fast =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (!image.isNull() && image.format() != fast) image = image.convertToFormat(fast);
    return image;
}

std::unique_ptr<PictureData> PictureData::FromImage(QImage image, qreal scale) {
    return std::make_unique<PictureData>(InFastFormat(std::move(image)), scale);
}

QImage& PictureData::Image() {
    SettleDrawsOfThis();
    Settle();
    MadePixels();
    tracking_ = false;
    recipe_.clear();
    shown_ = PixelRect();
    changes_.Add(PixelRect());
    return image_;
}

QImage PictureData::Pixels() const {
    Settle();
    return colour_ ? Filled() : image_;
}

int PictureData::LogicalWidth() const { return qRound(Size().width() / scale_); }

int PictureData::LogicalHeight() const { return qRound(Size().height() / scale_); }

bool PictureData::Opaque() const { return colour_ ? qAlpha(*colour_) == 255 : !HasAlpha(Format()); }

void PictureData::DrawInto(QPainter& painter, const QRectF& target, const QRectF& from, bool smooth) const {
    Settle();
    const QTransform device = painter.deviceTransform();
    // Scaled by the device, Qt draws pixels through its smoothing path (which is not quite a copy even pixel
    // for pixel); one colour is the same either way.
    const bool copied = colour_ || device.isIdentity();
    if (const auto pixels = PixelForPixel(device, target, from); pixels && copied) {
        Blit(painter, device, *pixels, from.topLeft().toPoint() - pixels->topLeft());
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.drawImage(target, MadePixels(), from);
}

// A copy pixel for pixel, in the device's pixels and only within the clip: Qt spreads a large draw over
// threads before it clips, and a blit of the pixels (or of tiles of the colour) is the same blend.
void PictureData::Blit(QPainter& painter, const QTransform& device, QRect pixels, QPoint offset) const {
    pixels &= PixelRect().translated(-offset);
    if (painter.hasClipping()) pixels &= device.mapRect(painter.clipBoundingRect()).toAlignedRect();
    if (pixels.isEmpty()) return;
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1 / device.m11(), 1 / device.m22()), true);
    if (!colour_) {
        painter.drawImage(pixels.topLeft(), image_, pixels.translated(offset));
    } else {
        const QImage& tile = Tile(*colour_, format_);
        for (int y = pixels.top(); y <= pixels.bottom(); y += tile.height()) {
            for (int x = pixels.left(); x <= pixels.right(); x += tile.width()) {
                painter.drawImage(QPoint(x, y), tile,
                                  QRect(0, 0, std::min(tile.width(), pixels.right() + 1 - x),
                                        std::min(tile.height(), pixels.bottom() + 1 - y)));
            }
        }
    }
    painter.restore();
}

void PictureData::Draw(DrawStep step) {
    if (step.area.isEmpty()) return;  // a masked picture that shows nothing, or a draw beyond the edges
    SettleDrawsOfThis();
    if (step.covers) {
        Cover(std::move(step));
    } else if (pending_ > 0 && Repeats(step, pending_)) {
        Defer(std::move(step));
    } else {
        Settle();
        Make(step);
        Record(std::move(step));
    }
}

// A draw over the whole picture starts a new recipe; the one before is kept while the new one repeats it.
void PictureData::Cover(DrawStep step) {
    Settle();
    previous_ = std::move(recipe_);
    recipe_.clear();
    tracking_ = true;
    if (Repeats(step, 0)) {
        Defer(std::move(step));
        return;
    }
    previous_.clear();
    MakeCover(step);
    Record(std::move(step));
}

bool PictureData::Repeats(const DrawStep& step, std::size_t at) const {
    return at < previous_.size() && step.repeatable && previous_[at].repeatable &&
           previous_[at].key == step.key;
}

void PictureData::Defer(DrawStep step) {
    if (step.source) {
        // A repeatable step lays its source pixel for pixel: what changed there moves by the step's offset.
        const QPoint offset = (step.key.target.topLeft() - step.key.from.topLeft()).toPoint();
        const QRegion changed =
            step.source->Changes().Since(previous_[pending_].sourceVersion, step.source->PixelRect());
        stale_ += changed.translated(offset) & step.key.target.toRect() & PixelRect();
    }
    recipe_.push_back(std::move(step));
    ++pending_;
    if (pending && pending != this) pending->Settle();
    pending = this;
}

bool PictureData::Defers(std::uint64_t source) const {
    for (std::size_t i = 0; i < pending_; ++i) {
        if (recipe_[i].key.source == source) return true;
    }
    return false;
}

void PictureData::Settle() const {
    if (pending_ == 0) return;
    if (pending == this) pending = nullptr;
    QRegion again = stale_;
    for (std::size_t i = pending_; i < previous_.size(); ++i) again += previous_[i].area;
    again &= PixelRect();
    const std::size_t steps = pending_;
    pending_ = 0;
    stale_ = QRegion();
    previous_.clear();
    MakeAgain(steps, again);
    for (std::size_t i = 0; i < steps; ++i) {
        recipe_[i].paint = nullptr;
        recipe_[i].source = nullptr;
    }
}

// The first steps of the recipe made again within the area, where the pixels are still the last recipe's.
void PictureData::MakeAgain(std::size_t steps, const QRegion& area) const {
    if (area.isEmpty()) return;
    if (area == QRegion(PixelRect())) {
        MakeCover(recipe_[0]);
        for (std::size_t i = 1; i < steps; ++i) Make(recipe_[i]);
        return;
    }
    QPainter painter(&MadePixels());
    for (const QRect& part : area) {
        painter.setClipRect(
            QRectF(part.x() / scale_, part.y() / scale_, part.width() / scale_, part.height() / scale_));
        for (std::size_t i = 0; i < steps; ++i) {
            if (recipe_[i].area.intersects(part)) recipe_[i].paint(painter);
        }
    }
    changes_.Add(area);
}

void PictureData::Make(const DrawStep& step) const {
    {
        QPainter painter(&MadePixels());
        step.paint(painter);
    }
    shown_ += step.area;
    changes_.Add(step.area);
}

// A cover that leaves one colour keeps the colour, and one that copies a picture of the same pixels shares
// them until either is drawn into.
void PictureData::MakeCover(const DrawStep& step) const {
    const PictureData* source = step.source;
    if (step.fill) {
        BecomeColour(*step.fill);
    } else if (source && source->colour_ && source->Opaque()) {
        BecomeColour(*source->colour_);
    } else if (source && !source->colour_ && source->Size() == Size() && source->Format() == Format() &&
               source->scale_ == scale_ && step.key.target == QRectF(PixelRect()) &&
               step.key.from == QRectF(PixelRect())) {
        image_ = source->image_;
        colour_.reset();
        MadePixels();
    } else {
        QPainter painter(&MadePixels());
        step.paint(painter);
    }
    shown_ = PixelRect();
    changes_.Add(PixelRect());
}

void PictureData::Record(DrawStep step) {
    if (!tracking_) return;
    if (recipe_.size() == kLongestRecipe) {
        tracking_ = false;
        recipe_.clear();
        return;
    }
    step.paint = nullptr;
    step.source = nullptr;
    recipe_.push_back(std::move(step));
}

void PictureData::SetColour(QRgb colour) {
    if (colour_ == colour) return;
    SettleDrawsOfThis();
    BecomeColour(colour);
    changes_.Add(PixelRect());
}

void PictureData::Rewrite(const QRegion& area, const std::function<QRegion(QImage&)>& write) {
    SettleDrawsOfThis();
    const QRegion shown = write(MadePixels());
    shown_ = (shown_ - area) + shown;
    changes_.Add(area);
}

void PictureData::BecomeColour(QRgb colour) const {
    if (!image_.isNull()) {
        size_ = image_.size();
        format_ = image_.format();
    }
    image_ = QImage();
    colour_ = colour;
    const bool clear = qAlpha(colour) == 0 && HasAlpha(format_);
    shown_ = clear ? QRegion() : QRegion(PixelRect());
}

QImage PictureData::Filled() const {
    QImage pixels(size_, format_);
    pixels.setDevicePixelRatio(scale_);
    pixels.fill(*colour_);
    return pixels;
}

QImage& PictureData::MadePixels() const {
    if (colour_) {
        image_ = Filled();
        colour_.reset();
    }
    if (image_.devicePixelRatio() != scale_) image_.setDevicePixelRatio(scale_);
    return image_;
}

void PictureData::SettleDrawsOfThis() const {
    if (pending && pending != this && pending->Defers(changes_.Id())) pending->Settle();
}

}  // namespace platform
