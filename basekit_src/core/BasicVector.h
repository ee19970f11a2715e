/*
 * A fixed-size vector template for coordinates and sizes, with component-wise arithmetic,
 * comparisons and stream output. The components live in one plain array, which the named
 * accessors, the index operator and data() all expose directly. The four order comparisons share
 * one private helper that applies a relation to component pairs. Aliases for two and three ints or
 * floats follow, with their sizes checked at compile time.
 */
#pragma once

#include <cstddef>
#include <ostream>

// N values of T, contiguous, no virtual table: usable as a plain array in
// files and GL calls. Order comparisons hold only when they hold for every
// component, so they are not a total order.
template <typename T, int N>
class BasicVector {
 public:
  BasicVector() {
    for (int i = 0; i < N; ++i) values[i] = T(0);
  }
  BasicVector(T a, T b) {
    // Members of a class template are compiled only when used, so this assertion fires only if a
    // vector of another size is built from two values.
    static_assert(N == 2, "two components");
    values[0] = a;
    values[1] = b;
  }
  BasicVector(T a, T b, T c) {
    static_assert(N == 3, "three components");
    values[0] = a;
    values[1] = b;
    values[2] = c;
  }
  // Explicit because the conversion can lose data: float to int drops the fraction, so 2.7 becomes
  // 2 and -2.7 becomes -2.
  template <typename U>
  explicit BasicVector(const BasicVector<U, N>& other) {
    for (int i = 0; i < N; ++i) values[i] = static_cast<T>(other[i]);
  }

  // The index is not checked; it must lie in 0 to N - 1.
  T& operator[](int i) { return values[i]; }
  const T& operator[](int i) const { return values[i]; }

  T& x() { return values[0]; }
  T& y() { return values[1]; }
  T& z() {
    // A two-component vector still compiles as long as nothing calls z() on it.
    static_assert(N >= 3, "no z component");
    return values[2];
  }
  const T& x() const { return values[0]; }
  const T& y() const { return values[1]; }
  const T& z() const {
    static_assert(N >= 3, "no z component");
    return values[2];
  }
  // Other names for the first two components, so a vector can hold a size; writing width() changes
  // x().
  T& width() { return values[0]; }
  T& height() { return values[1]; }
  const T& width() const { return values[0]; }
  const T& height() const { return values[1]; }

  // Points into the object itself, so it is valid only as long as the vector lives.
  T* data() { return values; }
  const T* data() const { return values; }

  BasicVector operator+(const BasicVector& o) const {
    BasicVector r;
    for (int i = 0; i < N; ++i) r.values[i] = values[i] + o.values[i];
    return r;
  }
  BasicVector operator-(const BasicVector& o) const {
    BasicVector r;
    for (int i = 0; i < N; ++i) r.values[i] = values[i] - o.values[i];
    return r;
  }
  BasicVector& operator+=(const BasicVector& o) {
    for (int i = 0; i < N; ++i) values[i] = values[i] + o.values[i];
    return *this;
  }
  BasicVector& operator-=(const BasicVector& o) {
    for (int i = 0; i < N; ++i) values[i] = values[i] - o.values[i];
    return *this;
  }
  BasicVector operator*(T s) const {
    BasicVector r;
    for (int i = 0; i < N; ++i) r.values[i] = values[i] * s;
    return r;
  }
  // For integer components the quotient is cut toward zero, and s must not be 0.
  BasicVector operator/(T s) const {
    BasicVector r;
    for (int i = 0; i < N; ++i) r.values[i] = values[i] / s;
    return r;
  }

  bool operator==(const BasicVector& o) const {
    for (int i = 0; i < N; ++i)
      if (!(values[i] == o.values[i])) return false;
    return true;
  }
  bool operator!=(const BasicVector& o) const { return !(*this == o); }
  // Two vectors may be unordered: for (1, 5) and (2, 3) all four order comparisons give false. So
  // !(a < b) does not mean a >= b, and this operator does not suit sorting or ordered containers.
  bool operator<(const BasicVector& o) const { return all(o, [](T a, T b) { return a < b; }); }
  bool operator<=(const BasicVector& o) const { return all(o, [](T a, T b) { return a <= b; }); }
  bool operator>(const BasicVector& o) const { return all(o, [](T a, T b) { return a > b; }); }
  bool operator>=(const BasicVector& o) const { return all(o, [](T a, T b) { return a >= b; }); }

 private:
  // Stops at the first component pair for which the relation fails.
  template <typename Relation>
  bool all(const BasicVector& o, Relation relation) const {
    for (int i = 0; i < N; ++i)
      if (!relation(values[i], o.values[i])) return false;
    return true;
  }

  // The only data member; adding another would break the size checks below and the use as a plain
  // array.
  T values[N];
};

// Each component is followed by a semicolon, the last one too, so (1, 2) ends the line as
// "(1;2;)".
template <typename T, int N>
std::ostream& operator<<(std::ostream& out, const BasicVector<T, N>& v) {
  out << "BasicVector<" << N << ",?(sizeof=" << sizeof(T) << ")> (";
  for (int i = 0; i < N; ++i) out << v[i] << ";";
  return out << ")";
}

using Int3 = BasicVector<int, 3>;
using Float3 = BasicVector<float, 3>;
using Int2 = BasicVector<int, 2>;
using Float2 = BasicVector<float, 2>;

// Without padding, an array of these vectors is one tight run of numbers, 12 bytes per
// three-component element.
static_assert(sizeof(Int3) == 12 && sizeof(Float3) == 12, "plain arrays");
static_assert(sizeof(Int2) == 8 && sizeof(Float2) == 8, "plain arrays");
