#include "WindowWidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include "../Array.h"
#include "../Graphics.h"
#include "../Picture.h"
#include "../Rect.h"
#include "../Window.h"
#include "PictureData.h"
#include "ProgramCalls.h"
#include "RegionMapping.h"

namespace platform {

namespace {

Integer Coordinate(qreal value) { return static_cast<Integer>(value); }

// Enough for any shortcut typed before the window's focus arrives, and a bound if it never does.
constexpr std::size_t kEarlyKeysKept = 16;

Ref<Array<Rect>> AreasOf(const QRegion& region) {
    auto areas = New<Array<Rect>>();
    for (const QRect& r : region) areas->Append(Rect{r.x(), r.y(), r.width(), r.height()});
    return areas;
}

}  // namespace

WindowWidget::WindowWidget(Window& owner) : owner_(owner) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The menu items' states are brought up to date before Qt decides whether a shortcut's action may fire.
bool WindowWidget::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) owner_._RefreshMenuItems();
    return QWidget::event(event);
}

void WindowWidget::ShowBackdropChanges() {
    if (repaintAsked_) return;
    repaintAsked_ = true;
    QMetaObject::invokeMethod(
        this, [this] { RepaintBackdropChanges(); }, Qt::QueuedConnection);
}

void WindowWidget::RepaintBackdropChanges() {
    repaintAsked_ = false;
    Ref<Picture> backdrop = owner_.Backdrop();
    if (!backdrop) {
        update();
        return;
    }
    const PictureData& shown = backdrop->_Drawable();
    shown.Settle();
    const ChangeLog& changes = shown.Changes();
    if (changes.Id() != shownLog_) {
        // Before its first paint the window is painted whole anyway, once it is exposed.
        if (paintedWhole_) update();
        return;
    }
    const QRect pixels = shown.PixelRect();
    const bool pixelForPixel = QSizeF(pixels.size()) == QSizeF(size()) * devicePixelRatioF();
    update(Landing(changes.Since(shownVersion_, pixels), pixels, rect(), pixelForPixel ? 0 : 1));
    shownVersion_ = changes.Version();
}

// A paint of the whole window shows the backdrop as it is: later repaints need only what changes after it.
void WindowWidget::NoteBackdropShown() {
    Ref<Picture> backdrop = owner_.Backdrop();
    if (!backdrop) return;
    const ChangeLog& changes = backdrop->_Drawable().Changes();
    shownLog_ = changes.Id();
    shownVersion_ = changes.Version();
}

void WindowWidget::PaintBackground(QPainter& painter) {
    if (Ref<Picture> backdrop = owner_.Backdrop()) {
        const PictureData& shown = backdrop->_Drawable();
        shown.DrawInto(painter, QRectF(rect()), QRectF(shown.PixelRect()), false);
        return;
    }
    const Color c = owner_.BackgroundColor();
    painter.fillRect(
        rect(), owner_.HasBackgroundColor() ? QColor(c.red, c.green, c.blue) : palette().window().color());
}

void WindowWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (const QRect& area : event->region()) {
        painter.setClipRect(area);
        PaintBackground(painter);
    }
    painter.setClipping(false);
    // QRegion::contains(QRect) only asks for an overlap.
    if ((QRegion(rect()) - event->region()).isEmpty()) {
        paintedWhole_ = true;
        NoteBackdropShown();
    }
    if (!owner_.Events().Handles("Paint")) return;
    Ref<Graphics> graphics = Graphics::_OnPainter(painter);
    RaiseEvent(owner_, "Paint", graphics, AreasOf(event->region()));
    graphics->_Detach();
}

void WindowWidget::Press(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    Ref<Object> keep = owner_.shared_from_this();
    const QPointF at = event->position();
    pressHandled_ = RaiseEventReturning<bool>(owner_, "MouseDown", Coordinate(at.x()), Coordinate(at.y()))
                        .value_or(false);
}

void WindowWidget::mousePressEvent(QMouseEvent* event) { Press(event); }

// Qt delivers the second press of a quick pair as a double click; the window sees it as a press like any
// other.
void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event) { Press(event); }

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressHandled_) return;
    pressHandled_ = false;
    Ref<Object> keep = owner_.shared_from_this();
    const QPointF at = event->position();
    RaiseEvent(owner_, "MouseUp", Coordinate(at.x()), Coordinate(at.y()));
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    RaiseEvent(owner_, "MouseMove", Coordinate(at.x()), Coordinate(at.y()));
}

// The X server gives the window the keys typed over it while its focus is on the root window: with no window
// manager, until the focus the window asked for at its showing arrives, and for good once another client has
// unmapped it and mapped it again. Qt, with the window not active, matches no shortcut for them: the window
// asks for the focus, and they wait for its activation.
void WindowWidget::keyPressEvent(QKeyEvent* event) {
    if (!isActiveWindow() && event->spontaneous()) {
        if (earlyKeys_.size() < kEarlyKeysKept) earlyKeys_.emplace_back(event->clone());
        activateWindow();
    }
    QWidget::keyPressEvent(event);
}

// A key press sent, not spontaneous, goes through the shortcuts first, as one typed now would.
void WindowWidget::ReplayEarlyKeys() {
    std::vector<std::unique_ptr<QKeyEvent>> keys;
    keys.swap(earlyKeys_);
    for (const auto& key : keys) QCoreApplication::sendEvent(this, key.get());
}

void WindowWidget::closeEvent(QCloseEvent* event) {
    Ref<Object> keep = owner_.shared_from_this();
    RaiseEvent(owner_, "Close");
    event->accept();
}

void WindowWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        RaiseEvent(owner_, "Activate");
        if (!earlyKeys_.empty()) {
            QMetaObject::invokeMethod(
                this, [this] { ReplayEarlyKeys(); }, Qt::QueuedConnection);
        }
    }
    QWidget::changeEvent(event);
}

void WindowWidget::moveEvent(QMoveEvent* event) {
    if (isVisible()) RaiseEvent(owner_, "Moved");
    QWidget::moveEvent(event);
}

}  // namespace platform
