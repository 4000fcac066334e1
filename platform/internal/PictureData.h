#pragma once

#include <QImage>
#include <QRegion>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ChangeLog.h"
#include "DrawStep.h"

class QPainter;

namespace platform {

// The pixels of a Picture, and what it takes to change only those that change.
//
// A picture of one colour keeps the colour and makes its pixels only when something needs them. Every change
// goes to the picture's change log. The draws since one last covered the whole picture are its recipe: a draw
// that repeats the same step of the last recipe (the same picture at the same place) is not made at once but
// left pending, the pixels still those of the last recipe. At the first draw that differs, or as soon as the
// pixels are read, the pending steps are made again, only where the last recipe went on beyond them and where
// their sources changed since; so a picture recomposed each frame from the same layers costs what moved.
class PictureData {
  public:
    PictureData(QImage image, qreal scale);
    // A picture of one colour, its pixels not made yet; the colour is a pixel value of the format.
    PictureData(QSize pixels, QImage::Format format, qreal scale, QRgb colour);
    ~PictureData();
    PictureData(const PictureData&) = delete;
    PictureData& operator=(const PictureData&) = delete;

    // A new opaque picture of that many pixels, filled with the colour.
    static std::unique_ptr<PictureData> Filled(int pixelWidth, int pixelHeight, qreal scale, QRgb colour);
    // A decoded image, in the two formats QPainter is fast on.
    static std::unique_ptr<PictureData> FromImage(QImage image, qreal scale);
    static QImage InFastFormat(QImage image);

    // The pixels to read or write. Whoever holds them may change any, so the whole picture counts as changed.
    QImage& Image();
    // The pixels to read; a picture of one colour lends a filled copy and stays as it is.
    QImage Pixels() const;

    qreal Scale() const { return scale_; }
    QRect PixelRect() const { return QRect(QPoint(), Size()); }
    int LogicalWidth() const;
    int LogicalHeight() const;

    // The colour of every pixel, while the picture is of one colour.
    std::optional<QRgb> Colour() const { return colour_; }
    bool Opaque() const;
    // The pixels through which drawing this picture can change what lies below: all but those known clear.
    const QRegion& Shown() const { return shown_; }
    const ChangeLog& Changes() const { return changes_; }

    // Draws the from rectangle (in this picture's pixels) into the target rectangle of the painter.
    void DrawInto(QPainter& painter, const QRectF& target, const QRectF& from, bool smooth) const;

    // Makes the step, or leaves it pending when it repeats the last recipe's.
    void Draw(DrawStep step);
    // Makes the steps left pending.
    void Settle() const;

    // For a picture computed from others: one colour all over, or the pixels of the area written anew; shown
    // is what the write leaves not clear there.
    void SetColour(QRgb colour);
    void Rewrite(const QRegion& area, const std::function<QRegion(QImage&)>& write);

  private:
    void Cover(DrawStep step);
    bool Repeats(const DrawStep& step, std::size_t at) const;
    void Defer(DrawStep step);
    bool Defers(std::uint64_t source) const;
    void Make(const DrawStep& step) const;
    void MakeCover(const DrawStep& step) const;
    void MakeAgain(std::size_t steps, const QRegion& area) const;
    void Blit(QPainter& painter, const QTransform& device, QRect pixels, QPoint offset) const;
    void Record(DrawStep step);
    void BecomeColour(QRgb colour) const;
    QSize Size() const { return colour_ ? size_ : image_.size(); }
    QImage::Format Format() const { return colour_ ? format_ : image_.format(); }
    QImage Filled() const;
    QImage& MadePixels() const;
    // Before this picture's pixels change: a picture that left a draw of them pending makes it.
    void SettleDrawsOfThis() const;

    mutable QImage image_;
    mutable std::optional<QRgb> colour_;
    // While the picture is of one colour: the size and format its pixels will have.
    mutable QSize size_;
    mutable QImage::Format format_;
    qreal scale_;
    mutable QRegion shown_;
    mutable ChangeLog changes_;

    mutable std::vector<DrawStep> recipe_;
    mutable std::vector<DrawStep> previous_;
    mutable std::size_t pending_ = 0;  // the first steps of recipe_, repeats of previous_ not made yet
    mutable QRegion stale_;            // where the sources of the pending steps changed since previous_
    bool tracking_ = false;            // recipe_ holds every draw since the last that covered the picture
};

}  // namespace platform
