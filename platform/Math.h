#pragma once

namespace platform {

// The platform's own random fraction from 0 up to 1, apart from every Random object.
double Rnd();
double Sin(double radians);
double Cos(double radians);

}  // namespace platform
