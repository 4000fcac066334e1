// The platform redraws only what changed; every frame must still be the one a plain recomposition gives. Run
// once at the screen's scale 1 and once under a configuration file that gives the offscreen screen scale 2.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "OverlayFixture.h"
#include "app/VariantSettings.h"
#include "platform/Cast.h"
#include "platform/Timer.h"
#include "platform/internal/WindowWidget.h"

namespace prank {
namespace {

constexpr int kSteps = 3000;
// Now and then the window is left unshown for longer than the pictures' change logs reach back.
constexpr int kLongUnshownRun = 40;
constexpr int kLongUnshownEvery = 500;

// Draws a picture's pixels whole into the target, smoothed when it is scaled, as the program asks for it.
void DrawWhole(QPainter& painter, const QImage& pixels, const QRectF& target) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != QSizeF(pixels.size()));
    painter.drawImage(target, pixels, QRectF(pixels.rect()));
}

// The glass through its mask by the mask rule, premultiplied: each channel times (255 - m) / 255, rounded.
QImage GlassSeenThroughItsMask(const QImage& glassPixels, const QImage& maskPixels) {
    const QImage glass = glassPixels.convertToFormat(QImage::Format_RGB32);
    const QImage mask = maskPixels.convertToFormat(QImage::Format_RGB32);
    QImage seen(glass.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < glass.height(); ++y) {
        const auto* g = reinterpret_cast<const QRgb*>(glass.constScanLine(y));
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(seen.scanLine(y));
        for (int x = 0; x < glass.width(); ++x) {
            const int shown = 255 - (299 * qRed(m[x]) + 587 * qGreen(m[x]) + 114 * qBlue(m[x])) / 1000;
            auto part = [shown](int c) { return static_cast<int>(std::lround(c * shown / 255.0)); };
            out[x] = qRgba(part(qRed(g[x])), part(qGreen(g[x])), part(qBlue(g[x])), part(255));
        }
    }
    return seen;
}

struct Scenario {
    const char* name;
    Integer
        startGrey;  // the mask's grey after opening: KumoOverlay's 256 hides the glass, CockOverlay's 220 not
    unsigned seed;
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// The regions a widget is asked to paint.
struct PaintRecorder : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

class DamageTrackingTest : public OverlayFixture, public ::testing::WithParamInterface<Scenario> {
  protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        _SetSupportsHiDPI(true);
        scale = QGuiApplication::primaryScreen()->devicePixelRatio();
        ScreenShot = New<Picture>(kScreenWidth, kScreenHeight);
        ScreenShot->_Data().Image() = testsupport::KnownPicture(static_cast<int>(kScreenWidth * scale),
                                                                static_cast<int>(kScreenHeight * scale));
        w = OpenWindow();
        for (const char* timer : {"TM1", "TM2", "TM3"}) Cast<Timer>(w->_ControlByName(timer))->SetRunMode(0);
        if (GetParam().startGrey != variant::kMaskGrey) PaintMask(GetParam().startGrey);
        rng.seed(GetParam().seed);
    }
    void TearDown() override {
        seams::ScriptRandom({});
        seams::ScriptRnd({});
        w = nullptr;
        _SetSupportsHiDPI(false);
        OverlayFixture::TearDown();
    }

    void PaintMask(Integer grey) {
        Ref<Graphics> mask = w->BGMask->Mask(true)->Graphics();
        mask->SetForeColor(RGB(grey, grey, grey));
        mask->FillRect(0, 0, kScreenWidth, kScreenHeight);
    }

    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    double Fraction() { return std::uniform_real_distribution<double>(0, 1)(rng); }

    // The exit bounds of each slot, to script the draws of a re-entry.
    bool Leaving(Integer slot) const {
        if (slot == 0) return (*w->cockX)(0) > kScreenWidth + 200 || (*w->cockY)(0) < -200;
        return (*w->cockX)(1) < -200 || (*w->cockY)(1) > kScreenHeight + 200;
    }

    // A tick, its draws scripted: a re-entry's row and its tenth (5 lies in every row's range), the period.
    void Tick() {
        std::vector<double> draws;
        for (Integer slot = 0; slot <= 1; ++slot) {
            if (Leaving(slot)) draws.insert(draws.end(), {static_cast<double>(Between(0, 3)), 5});
        }
        if ((*w->repeatT)(0) == 0)
            draws.insert(draws.end(),
                         {static_cast<double>(Between(0, 500)), static_cast<double>(Between(3, 10))});
        seams::ScriptRandom(draws);
        w->TM1_Action(nullptr);
        ASSERT_EQ(seams::RandomDrawsLeft(), 0u);
        expected = PlainFrame();
    }

    // A creature put anywhere from well inside to past its exit bounds, across every edge.
    void Place() {
        const Integer slot = Between(0, 1);
        (*w->cockX)(slot) = Between(-260, kScreenWidth + 260);
        (*w->cockY)(slot) = Between(-260, kScreenHeight + 260);
        (*w->dirX)(slot) = Between(-20, 20);
        (*w->dirY)(slot) = Between(-20, 20);
        (*w->cockB)(slot) = Between(0, 1);
    }

    void ScriptCrackShape() {
        std::vector<double> draws;
        for (int draw = 0; draw < 12; ++draw) draws.push_back(Fraction());
        seams::ScriptRnd(draws);
    }

    // A release on a creature or anywhere, the edges and beyond included.
    void Release() {
        ScriptCrackShape();
        maskChanged = true;
        const Integer slot = Between(0, 2);
        if (slot < 2) {
            w->Event_MouseUp((*w->cockX)(slot) + Between(0, 128), (*w->cockY)(slot) + Between(0, 128));
        } else {
            w->Event_MouseUp(Between(-60, kScreenWidth + 60), Between(-60, kScreenHeight + 60));
        }
    }

    // The second timer: a crack at a random point, or the paint-over after the twenty-first.
    void SecondTimer() {
        maskChanged = true;
        if (w->refreshT <= 20) {
            ScriptCrackShape();
            seams::ScriptRandom({Fraction(), Fraction(), Fraction()});
        }
        w->TM2_Action(nullptr);
    }

    // What the tick put into BGpic, composed the plain way: the capture, the glass through its mask and both
    // creatures, each drawn whole at the place and with the picture that the tick drew.
    QImage PlainFrame() {
        if (maskChanged) {
            glass = GlassSeenThroughItsMask(w->BGMask->_Data().Pixels(),
                                            w->BGMask->Mask(false)->_Data().Pixels());
            maskChanged = false;
        }
        QImage frame(w->BGpic->_Data().PixelRect().size(), QImage::Format_RGB32);
        frame.setDevicePixelRatio(scale);
        QPainter painter(&frame);
        const QRectF screen(0, 0, kScreenWidth, kScreenHeight);
        DrawWhole(painter, ScreenShot->_Data().Pixels(), screen);
        DrawWhole(painter, glass, screen);
        for (Integer slot = 0; slot <= 1; ++slot) {
            const Ref<Picture>& creature = (*w->cockPic)(2 * slot + (*w->cockB)(slot));
            const QRectF at(static_cast<double>((*w->cockX)(slot) - (*w->dirX)(slot)),
                            static_cast<double>((*w->cockY)(slot) - (*w->dirY)(slot)),
                            static_cast<double>(creature->Width()), static_cast<double>(creature->Height()));
            DrawWhole(painter, creature->_Data().Pixels(), at);
        }
        return frame;
    }

    void ShowFrame() {
        for (int pass = 0; pass < 4; ++pass) QCoreApplication::processEvents();
    }

    // What the window holds, and what it would hold had it painted the frame whole.
    QImage WindowPixels() const {
        return *dynamic_cast<QImage*>(w->_Widget()->backingStore()->paintDevice());
    }
    QImage WindowShowing(const QImage& frame) const {
        const QImage held = WindowPixels();
        QImage shown(held.size(), held.format());
        shown.setDevicePixelRatio(held.devicePixelRatio());
        QPainter painter(&shown);
        painter.drawImage(QRectF(w->_Widget()->rect()), frame, QRectF(frame.rect()));
        return shown;
    }

    // How many pixels differ in colour.
    static int Differing(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return -1;
        const QImage first = a.convertToFormat(QImage::Format_RGB32);
        const QImage second = b.convertToFormat(QImage::Format_RGB32);
        if (first == second) return 0;
        int count = 0;
        for (int y = 0; y < first.height(); ++y) {
            const auto* p = reinterpret_cast<const QRgb*>(first.constScanLine(y));
            const auto* q = reinterpret_cast<const QRgb*>(second.constScanLine(y));
            for (int x = 0; x < first.width(); ++x) count += p[x] != q[x];
        }
        return count;
    }

    qreal scale = 1;
    Ref<class MW> w;
    bool maskChanged = true;  // the test knows when it cracked or painted over the mask
    QImage glass;
    std::mt19937 rng;
    QImage expected;
};

TEST_P(DamageTrackingTest, EveryFrameIsThatOfAPlainRecomposition) {
    ShowFrame();
    expected = ScreenShot->_Data().Pixels();
    ASSERT_EQ(Differing(WindowPixels(), WindowShowing(expected)), 0) << "the opened window";

    int unshownLeft = 0;
    for (int step = 1; step <= kSteps; ++step) {
        const int roll = Between(0, 99);
        std::string what = "tick";
        if (roll < 10) {
            what = "release, then tick";
            Release();
        } else if (roll < 16) {
            what = "second timer, then tick";
            SecondTimer();
        } else if (roll < 30) {
            what = "placed, then tick";
            Place();
        }
        Tick();
        ASSERT_EQ(Differing(w->BGpic->_Data().Pixels(), expected), 0)
            << "BGpic at step " << step << ": " << what;

        if (step % kLongUnshownEvery == 0) unshownLeft = kLongUnshownRun;
        // Ticks of period 0 follow one another without a pass of the event loop between them.
        if (unshownLeft > 0 || Between(0, 9) == 0) {
            --unshownLeft;
            continue;
        }
        ShowFrame();
        ASSERT_EQ(Differing(WindowPixels(), WindowShowing(expected)), 0)
            << "window at step " << step << ": " << what;
    }
}

// A change lands in the window's units where it shows, give or take the pixel that a draw's edges and the
// window's scaling each may reach; a paint of part of the window in between does not count as showing it.
TEST_P(DamageTrackingTest, TheWindowRepaintsWhatChangedSinceItLastShowedTheBackdropAndAllOfAnother) {
    ShowFrame();
    PaintRecorder recorder;
    QWidget& widget = *w->_Widget();
    widget.installEventFilter(&recorder);
    const qreal sx = widget.width() / static_cast<qreal>(kScreenWidth);
    const qreal sy = widget.height() / static_cast<qreal>(kScreenHeight);
    for (const QRect& change : {QRect(10, 10, 5, 5), QRect(300, 200, 8, 3)}) {
        Ref<Graphics> g = w->BGpic->Graphics();
        g->SetForeColor(RGB(1, 2, 3));
        g->FillRect(change.x(), change.y(), change.width(), change.height());
        w->SetBackdrop(w->BGpic);
        widget.repaint(0, 0, 1, 1);  // an expose before the change is shown
        recorder.painted = QRegion();
        ShowFrame();
        const QRect shown =
            QRectF(change.x() * sx, change.y() * sy, change.width() * sx, change.height() * sy)
                .toAlignedRect();
        EXPECT_TRUE((QRegion(shown) - recorder.painted).isEmpty()) << "all of the change";
        EXPECT_TRUE((recorder.painted - shown.adjusted(-3, -3, 3, 3)).isEmpty()) << "only the change";
    }
    w->SetBackdrop(ScreenShot);
    recorder.painted = QRegion();
    ShowFrame();
    EXPECT_EQ(recorder.painted, QRegion(widget.rect())) << "another backdrop";
}

INSTANTIATE_TEST_SUITE_P(Masks, DamageTrackingTest,
                         ::testing::Values(Scenario{"GlassHiddenUntilCracked", 256, 1},
                                           Scenario{"GlassShowingEverywhere", 220, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace prank
