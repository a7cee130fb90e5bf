#pragma once
// Names of parameterised cases made from their numbers: a test name holds only letters, digits
// and underscores.
#include <string>

inline std::string NumberName(long long n) {
  return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n);
}

// "From5_5To7_6" for the points (5, 5) and (7, 6).
inline std::string SpanName(long long x1, long long y1, long long x2, long long y2) {
  return "From" + NumberName(x1) + "_" + NumberName(y1) + "To" + NumberName(x2) + "_" +
         NumberName(y2);
}
