#pragma once

#include <QKeyEvent>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class Window;

// The Qt side of a Window: shows its backdrop and turns Qt's events into the window's events.
class WindowWidget : public QWidget {
  public:
    explicit WindowWidget(Window& owner);

    // Repaints, once the running handler has returned, what changed in the backdrop since it was last shown.
    void ShowBackdropChanges();

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    void Press(QMouseEvent* event);
    void PaintBackground(QPainter& painter);
    void RepaintBackdropChanges();
    void NoteBackdropShown();
    void ReplayEarlyKeys();

    Window& owner_;
    bool pressHandled_ = false;
    bool repaintAsked_ = false;
    bool paintedWhole_ = false;
    // Presses that reached the window while it was not active, when Qt matches no shortcut for them.
    std::vector<std::unique_ptr<QKeyEvent>> earlyKeys_;
    // The change log of what the window last showed whole, and its version then.
    std::uint64_t shownLog_ = 0;
    std::uint64_t shownVersion_ = 0;
};

}  // namespace platform
