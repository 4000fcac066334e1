#pragma once

#include <QByteArray>
#include <QImage>

namespace platform {

// The PNG that the capture command writes: 8-bit RGB rows in bands, each band its own run of deflate blocks
// in an IDAT chunk of its own, and the rows per band in a private "bnDS" chunk. The bands are inflated on
// several threads at once, straight into an opaque image.
class BandedPng {
  public:
    // The picture with the PNG's resolution; a null image for a PNG that is not one of these, or is damaged.
    static QImage Decode(const QByteArray& png);
};

}  // namespace platform
