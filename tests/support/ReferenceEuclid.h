// Euclid's algorithm written out step by step, the slow and obvious way: each
// division step builds Scale(b, c) as a new sequence, raises it by inserting
// zeros at the front, and subtracts it coefficient by coefficient. The library
// does the same in place; the tests hold the two to the same bits.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace reference {

using Coeffs = std::vector<double>;

inline void Trim(Coeffs& p) {
  std::size_t n = p.size() - 1;
  while (n != 0 && p[n] == 0.0) {
    p.pop_back();
    --n;
  }
}

inline Coeffs Subtract(const Coeffs& a, const Coeffs& b) {
  Coeffs r;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (i < a.size() && i < b.size()) {
      r.push_back(a[i] - b[i]);
    } else if (i < a.size()) {
      r.push_back(a[i]);
    } else {
      r.push_back(-b[i]);
    }
  }
  Trim(r);
  return r;
}

inline Coeffs Scale(const Coeffs& p, double x) {
  Coeffs r;
  for (double v : p) {
    r.push_back(v * x);
  }
  Trim(r);
  return r;
}

inline void DivisionStep(Coeffs& a, const Coeffs& b) {
  const std::size_t n = a.size() - 1;
  const std::size_t m = b.size() - 1;
  const std::size_t k = n - m;
  const double c = a[n] / b[m];
  Coeffs t = Scale(b, c);
  for (std::size_t i = 0; i < k; ++i) {
    t.insert(t.begin(), 0.0);
  }
  a = Subtract(a, t);
}

inline void Remainder(Coeffs& a, const Coeffs& b) {
  if (b.size() == 1) {
    a = {0.0};
    return;
  }
  while (a.size() >= b.size()) {
    const std::size_t length = a.size();
    const double top = std::fabs(a.back());
    DivisionStep(a, b);
    if (a.size() == length && !(std::fabs(a.back()) < top)) {
      a.pop_back();
      Trim(a);
    }
  }
}

inline Coeffs Gcd(Coeffs p1, Coeffs p2) {
  // A polynomial without coefficients is the zero polynomial.
  for (Coeffs* p : {&p1, &p2}) {
    if (p->empty()) {
      *p = {0.0};
    }
  }
  Coeffs r = p1.size() < p2.size() ? p2 : p1;
  Coeffs s = p1.size() < p2.size() ? p1 : p2;
  if (s.size() >= 2 && s.back() == 0.0) {
    Trim(s);
  }
  while (s.size() != 1 || s[0] != 0.0) {
    Remainder(r, s);
    std::swap(r, s);
  }
  return r;
}

}  // namespace reference
