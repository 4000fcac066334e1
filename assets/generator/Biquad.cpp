/*
 * Filters a signal one sample at a time with coefficients worked out by the set methods. Until one
 * of them is called, process returns its input unchanged. Setting new coefficients keeps the
 * stored samples, and that history means each signal needs an object of its own.
 */
#include "Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct Angles {
    double cosine, alpha;
};

Angles anglesOf(double frequency, double q, double rate) {
    // The clamp keeps the frequency below half the rate: at a rate of 44100, a request for 30000
    // becomes 21609.
    const double w = 2 * std::numbers::pi * std::clamp(frequency, 1.0, rate * 0.49) / rate;
    return {std::cos(w), std::sin(w) / (2 * q)};
}

}  // namespace

void Biquad::setLowPass(double frequency, double q, double rate) {
    const auto [c, alpha] = anglesOf(frequency, q, rate);
    setNormalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::setHighPass(double frequency, double q, double rate) {
    const auto [c, alpha] = anglesOf(frequency, q, rate);
    setNormalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::setBandPass(double frequency, double q, double rate) {
    const auto [c, alpha] = anglesOf(frequency, q, rate);
    setNormalised(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::setNormalised(double b0, double b1, double b2, double a0, double a1, double a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

double Biquad::process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older values move first; otherwise x1_ would be overwritten before x2_ took it.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}
