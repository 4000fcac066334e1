/*
 * Turns a screen index into one of Qt's screens and reads its size afresh, so a change of
 * resolution shows at the next call. A size set by the test hooks replaces that of screen 0.
 */
#include "Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include "internal/TestHooks.h"

namespace platform {

namespace {

QScreen* ScreenAt(Integer index) {
    if (!qGuiApp || index < 0) return nullptr;
    if (index == 0) return QGuiApplication::primaryScreen();
    QList<QScreen*> others = QGuiApplication::screens();
    // The primary screen can stand anywhere in Qt's list. With A, B, C and B primary, index 0 is
    // B, 1 is A and 2 is C.
    others.removeAll(QGuiApplication::primaryScreen());
    return index - 1 < others.size() ? others.at(static_cast<qsizetype>(index - 1)) : nullptr;
}

QSize SizeOf(Integer index) {
    const auto seam = WithHooks([](const TestHooks& hooks) { return hooks.mainScreenSize; });
    if (index == 0 && seam) return QSize(static_cast<int>(seam->first), static_cast<int>(seam->second));
    QScreen* screen = ScreenAt(index);
    // A default QSize is -1 by -1, which is what a screen unplugged since then reports.
    return screen ? screen->size() : QSize();
}

}  // namespace

Integer Screen::Width() const { return SizeOf(index_).width(); }

Integer Screen::Height() const { return SizeOf(index_).height(); }

Ref<class Screen> Screen(Integer index) {
    if (!ScreenAt(index)) return nullptr;
    return New<class Screen>(index);
}

}  // namespace platform
