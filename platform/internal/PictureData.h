#pragma once

#include <QImage>
#include <QRect>

namespace platform {

// The pixels of a Picture, and what the picture looks like through its mask, kept up to date where either was
// drawn into so that drawing a masked picture is one premultiplied blend.
class PictureData {
  public:
    PictureData(QImage image, qreal scale);

    // A new opaque picture of that many pixels, filled with the colour.
    static std::unique_ptr<PictureData> Filled(int pixelWidth, int pixelHeight, qreal scale, QRgb colour);
    // A decoded image, in the two formats QPainter is fast on.
    static std::unique_ptr<PictureData> FromImage(QImage image, qreal scale);

    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }
    qreal Scale() const { return scale_; }
    int LogicalWidth() const;
    int LogicalHeight() const;

    // Records pixels drawn into, for a masked view that shows this picture or uses it as its mask.
    void Changed(const QRect& pixels) { changed_ |= pixels; }

    // The image seen through the mask (nullptr: the image itself).
    const QImage& Drawable(PictureData* mask);
    void ForgetMaskedView() { masked_ = QImage(); }

  private:
    void Compose(const QImage& mask, const QRect& pixels);

    QImage image_;
    qreal scale_;
    QRect changed_;
    QImage masked_;
};

}  // namespace platform
