/*
 * Takes a snapshot of the overlay window that can be compared with another one member by member. A
 * test calls Of before and after a handler and expects equal results.
 */
#pragma once

#include <QImage>
#include <vector>

#include "overlay/MW.h"
#include "platform/internal/PictureData.h"

namespace prank {

// Everything of the overlay window that a handler could change, taken at one moment, so that a test can tell
// that a handler changed nothing.
struct WindowState {
    std::vector<std::vector<Integer>> arrays;
    std::vector<Ref<Picture>> cockPic;
    std::vector<Integer> numbers;
    std::vector<Ref<Picture>> pictures;
    Ref<Random> rd;
    Color maskColor;
    std::vector<QImage> pixels;
    std::vector<Integer> periods;

    bool operator==(const WindowState&) const = default;

    // The window must have been opened first: the background pictures are null until then, and
    // they are dereferenced here.
    static WindowState Of(class MW& w) {
        WindowState state;
        for (const auto& array : {w.cockX, w.cockY, w.dClick, w.cockB, w.repeatT, w.dirX, w.dirY}) {
            // The items are copied into the snapshot, so later writes to the window's array do not
            // reach it.
            state.arrays.push_back(array->Items());
        }
        state.cockPic = w.cockPic->Items();
        state.numbers = {w.refreshT, w.ocockX, w.ocockY,  w.selfWidth, w.selfHeight,
                         w.Left(),   w.Top(),  w.Width(), w.Height()};
        // Comparing references notices a picture that was swapped for another; the pixel copies
        // below notice drawing into the same one.
        state.pictures = {w.BGpic, w.BGMask, w.BGMaskBack, w.Backdrop(), w.BGMask->Mask(false)};
        state.rd = w.rd;
        state.maskColor = w.BGMaskColor;
        for (const Ref<Picture>& picture : {w.BGpic, w.BGMask, w.BGMaskBack}) {
            // copy() detaches the pixels at once, so later drawing cannot show up in an earlier
            // snapshot.
            state.pixels.push_back(picture->_Data().Image().copy());
        }
        for (const Ref<Timer>& timer : {w.TM1(), w.TM2(), w.TM3()}) state.periods.push_back(timer->Period());
        return state;
    }
};

}  // namespace prank
