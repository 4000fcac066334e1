#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Encodes 8-bit RGB rows as a PNG, fast rather than small: bands of rows are filtered and deflated on
// several threads at once (each band its own run of deflate blocks, flushed to a byte boundary so the
// bands join into one zlib stream), with zlib's quickest run-length mode.
class PngEncoder {
  public:
    // Fills width * 3 bytes of R, G, B for row y; called from several threads at once.
    using RowSource = std::function<void(int y, uint8_t* rgb)>;

    // scale is the device pixel ratio, recorded as 96 dpi times the scale.
    PngEncoder(int width, int height, double scale);

    // Throws std::runtime_error if zlib fails.
    std::vector<uint8_t> encode(const RowSource& rows) const;

    static uint32_t dotsPerMeter(double scale);

  private:
    struct Band;

    std::vector<Band> planBands(unsigned threads) const;
    void deflateBands(std::vector<Band>& bands, const RowSource& rows, unsigned threads) const;
    void deflateBand(Band& band, const RowSource& rows, std::vector<uint8_t>& scratch) const;
    void filterRows(const Band& band, const RowSource& rows, std::vector<uint8_t>& scratch) const;
    std::vector<uint8_t> assemble(const std::vector<Band>& bands) const;
    std::vector<uint8_t> headerChunk() const;
    std::vector<uint8_t> resolutionChunk() const;
    size_t rowBytes() const;

    int width_;
    int height_;
    double scale_;
};
