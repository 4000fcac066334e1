#pragma once

#include <memory>

#include "Array.h"
#include "Color.h"
#include "Integer.h"
#include "Object.h"
#include "Ref.h"

class QPainter;
class QRectF;

namespace platform {

class Picture;
class PictureData;
struct DrawStep;

// The drawing context of a picture, or of a window while it paints.
class Graphics : public Object {
  public:
    static constexpr double kOwnSize = -10000;

    explicit Graphics(std::weak_ptr<Picture> picture);
    static Ref<Graphics> _OnPainter(QPainter& painter);
    void _Detach() { painter_ = nullptr; }

    Color ForeColor() const { return foreColor_; }
    void SetForeColor(Color color) { foreColor_ = color; }

    void FillRect(double x, double y, double width, double height);
    // Entry 0 of the array is not used; entries 1, 2, 3, 4 ... hold x1, y1, x2, y2 ...
    void FillPolygon(const Ref<Array<Integer>>& points);
    // Draws the source rectangle of the picture scaled into the destination rectangle, through the picture's
    // mask where it has one. A width or height of kOwnSize stands for the picture's own. Raises the
    // nil-object exception for a nil picture.
    void DrawPicture(const Ref<Picture>& picture, double x, double y, double width = kOwnSize,
                     double height = kOwnSize, double sourceX = 0, double sourceY = 0,
                     double sourceWidth = kOwnSize, double sourceHeight = kOwnSize);

  private:
    // The pixels drawn into; nullptr while drawing on a window's painter.
    PictureData* Target() const;
    void Run(DrawStep step, const QRectF& area);

    std::weak_ptr<Picture> picture_;
    QPainter* painter_ = nullptr;
    Color foreColor_{0, 0, 0, 0};
};

}  // namespace platform
