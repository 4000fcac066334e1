#pragma once

#include <QWidget>

namespace platform {

class Window;

// The Qt side of a Window: shows its backdrop and turns Qt's events into the window's events.
class WindowWidget : public QWidget {
  public:
    explicit WindowWidget(Window& owner);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    void Press(QMouseEvent* event);
    void PaintBackground(QPainter& painter);
    Window& owner_;
    bool pressHandled_ = false;
};

}  // namespace platform
