#pragma once

// Second-order filter (direct form I) with the usual low-pass, high-pass and band-pass designs.
class Biquad {
  public:
    void setLowPass(double frequency, double q, double rate);
    void setHighPass(double frequency, double q, double rate);
    // Unity gain at the centre frequency.
    void setBandPass(double frequency, double q, double rate);

    double process(double x);

  private:
    void setNormalised(double b0, double b1, double b2, double a0, double a1, double a2);

    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};
