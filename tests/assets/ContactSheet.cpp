/*
 * Paints rows of frames, each under its label, and then a scaled overlay picture onto one
 * checkerboard image. render() works out the size from the longest row and the overlay, then
 * passes one painter to paintRow for each row and to paintOverlay last. Those two get just the y
 * of their top edge and rely on the pen and the smooth scaling set in render() before they run.
 */
#include "ContactSheet.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr int kCell = 128, kGap = 8, kLabelHeight = 18;
constexpr int kOverlayWidth = 800;
constexpr int kChecker = 8;
const QColor kLight(210, 210, 210), kDark(170, 170, 170), kText(20, 20, 20);
// White threads show on a dark screen-like ground.
const QColor kOverlayGround(40, 48, 58);

int rowHeight() { return kLabelHeight + kCell + kGap; }

}  // namespace

ContactSheet::ContactSheet(std::vector<Row> rows, QImage overlay)
    : rows_(std::move(rows)), overlay_(std::move(overlay)) {}

QImage ContactSheet::checkerboard(QSize size) {
    // A new QImage holds undefined pixels, so the tiles have to cover all of it; those that stick
    // out on the right or bottom are clipped.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int y = 0; y < size.height(); y += kChecker)
        for (int x = 0; x < size.width(); x += kChecker)
            painter.fillRect(x, y, kChecker, kChecker, ((x + y) / kChecker) % 2 ? kDark : kLight);
    return image;
}

QImage ContactSheet::render() const {
    std::size_t columns = 0;
    for (const Row& row : rows_) columns = std::max(columns, row.frames.size());
    const QSize overlaySize = overlay_.size().scaled(kOverlayWidth, kOverlayWidth, Qt::KeepAspectRatio);
    // Sixteen frames need 16 * 136 + 8 = 2184 pixels; with few or no frames the overlay's 816
    // decides.
    const int width = std::max<int>(int(columns) * (kCell + kGap) + kGap, kOverlayWidth + 2 * kGap);
    // Must agree with the scaling and offsets in paintOverlay. Two rows and a 1600x900 overlay
    // give 2 * 154 + 18 + 450 + 16 = 792.
    const int height = int(rows_.size()) * rowHeight() + kLabelHeight + overlaySize.height() + 2 * kGap;

    QImage sheet = checkerboard({width, height});
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(kText);
    for (std::size_t r = 0; r < rows_.size(); ++r) paintRow(painter, rows_[r], int(r) * rowHeight() + kGap);
    paintOverlay(painter, int(rows_.size()) * rowHeight() + kGap);
    return sheet;
}

void ContactSheet::paintRow(QPainter& painter, const Row& row, int top) const {
    for (std::size_t i = 0; i < row.frames.size(); ++i) {
        const int left = kGap + int(i) * (kCell + kGap);
        painter.drawText(QRect(left, top, kCell, kLabelHeight), Qt::AlignCenter,
                         QString("%1%2").arg(row.name).arg(i));
        painter.drawImage(QPoint(left, top + kLabelHeight), row.frames[i]);
    }
}

void ContactSheet::paintOverlay(QPainter& painter, int top) const {
    painter.drawText(QRect(kGap, top, kOverlayWidth, kLabelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QString("Net (%1x%2, shown scaled)").arg(overlay_.width()).arg(overlay_.height()));
    const QSize size = overlay_.size().scaled(kOverlayWidth, kOverlayWidth, Qt::KeepAspectRatio);
    const QRect target(QPoint(kGap, top + kLabelHeight), size);
    painter.fillRect(target, kOverlayGround);
    painter.drawImage(target, overlay_);
}
