#include "CaptureSession.h"

#include <malloc.h>

#include <exception>
#include <optional>

#include "Atoms.h"
#include "ClipboardOwner.h"
#include "PngEncoder.h"
#include "PrimaryMonitor.h"
#include "ScaleFactor.h"
#include "StatusChannel.h"
#include "XConnection.h"

namespace {
// Big blocks (the screen's copy) then come from the heap and go back to it: no fresh mapping to fault
// in page by page for the encoder's buffers, no unmapping of the copy on the way to serving.
constexpr int kHeapBlocksUpTo = 1 << 30;
}  // namespace

int CaptureSession::run() {
    try {
        capture();
        return 0;
    } catch (const std::exception& error) {
        status_.reportFailure(error.what());
        return 1;
    }
}

void CaptureSession::capture() {
    mallopt(M_MMAP_THRESHOLD, kHeapBlocksUpTo);
    mallopt(M_TRIM_THRESHOLD, kHeapBlocksUpTo);
    const XConnection connection;
    const Atoms atoms(connection);
    const PrimaryMonitor::Area area = PrimaryMonitor::find(connection);
    const double scale = ScaleFactor::forPrimaryScreen(
        ScaleFactor::processEnvironment(), connection.rootText(XCB_ATOM_RESOURCE_MANAGER), area.name);
    std::optional<ScreenGrabber::Image> image = ScreenGrabber(connection).grab(area);

    ClipboardOwner owner(connection, atoms);
    owner.acquire();
    // Requests queue up at the server until the encoding is done. Encoding only now overlaps it with
    // the caller going on to ask for the picture; encoding while the copy still streams in was slower.
    status_.reportSuccess();
    std::vector<uint8_t> png = encode(*image, scale);
    image.reset();
    owner.serve(std::move(png));
}

std::vector<uint8_t> CaptureSession::encode(const ScreenGrabber::Image& image, double scale) {
    return PngEncoder(image.width(), image.height(), scale).encode([&](int y, uint8_t* rgb) {
        image.rowToRgb(y, rgb);
    });
}
