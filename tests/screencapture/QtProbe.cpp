// What a Qt program sees on the test display: the primary screen's scale, or the clipboard's picture.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QScreen>
#include <cstdio>
#include <cstring>

namespace {
// 2 marks a wrong command line, kept apart from 3, which tells the caller that the display was
// reached but held no usable picture.
constexpr int kUsageExit = 2;
constexpr int kNoImageExit = 3;

// Callers read this line by position and by single spaces: the scale comes first, then the name,
// x, y, width and height. A scale of 2 prints as 2.000000.
int printScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect geometry = screen->geometry();
    std::printf("%.6f %s %d %d %d %d\n", screen->devicePixelRatio(), qPrintable(screen->name()), geometry.x(),
                geometry.y(), geometry.width(), geometry.height());
    return 0;
}

int saveClipboard(const char* path) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage()) return kNoImageExit;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    // A picture that cannot be decoded or written ends with the same code as an empty clipboard,
    // and nothing is printed.
    if (image.isNull() || !image.save(path, "PNG")) return kNoImageExit;
    std::printf("%d %d %d\n", image.width(), image.height(), image.dotsPerMeterX());
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "screen") == 0) return printScreen();
    if (argc == 3 && std::strcmp(argv[1], "clipboard") == 0) return saveClipboard(argv[2]);
    std::fprintf(stderr, "usage: %s screen | clipboard OUT.png\n", argv[0]);
    return kUsageExit;
}
