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
    others.removeAll(QGuiApplication::primaryScreen());
    return index - 1 < others.size() ? others.at(static_cast<qsizetype>(index - 1)) : nullptr;
}

QSize SizeOf(Integer index) {
    if (const TestHooks* hooks = Hooks(); hooks && index == 0 && hooks->mainScreenSize) {
        const auto [width, height] = *hooks->mainScreenSize;
        return QSize(static_cast<int>(width), static_cast<int>(height));
    }
    QScreen* screen = ScreenAt(index);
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
