// The program's tables: 1-based, indexed as the formulas write them, and
// those that grow with the record (their memory made present ahead of
// use).
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/prefaulted_allocator.h"

namespace etcross {

// A table indexed Lo..Hi inclusive, as the formulas write it.
template <typename T, std::int32_t Lo, std::int32_t Hi>
class Table {
 public:
  static constexpr std::int32_t kLow = Lo;
  static constexpr std::int32_t kHigh = Hi;
  T& operator()(std::int32_t i) {
    assert(i >= Lo && i <= Hi);
    return data_[static_cast<std::size_t>(i - Lo)];
  }
  const T& operator()(std::int32_t i) const {
    assert(i >= Lo && i <= Hi);
    return data_[static_cast<std::size_t>(i - Lo)];
  }
  void Fill(const T& v) { data_.fill(v); }

 private:
  std::array<T, static_cast<std::size_t>(Hi - Lo + 1)> data_{};
};

// A table of Rows x Cols indexed (row, col) from 1, stored so that a column
// (all rows of one col) is contiguous, as slots of one month are.
template <typename T, std::int32_t Rows, std::int32_t Cols>
class Table2 {
 public:
  static constexpr std::int32_t kRows = Rows;
  static constexpr std::int32_t kCols = Cols;
  T& operator()(std::int32_t r, std::int32_t c) {
    assert(r >= 1 && r <= Rows && c >= 1 && c <= Cols);
    return data_[Index(r, c)];
  }
  const T& operator()(std::int32_t r, std::int32_t c) const {
    assert(r >= 1 && r <= Rows && c >= 1 && c <= Cols);
    return data_[Index(r, c)];
  }
  void Fill(const T& v) { data_.fill(v); }

 private:
  static constexpr std::size_t Index(std::int32_t r, std::int32_t c) {
    return static_cast<std::size_t>(c - 1) * Rows +
           static_cast<std::size_t>(r - 1);
  }
  std::array<T, static_cast<std::size_t>(Rows) * Cols> data_{};
};

// A table indexed from Lo upward that grows as entries past its end are
// written: capacity doubles, so the cost is amortized over the entries.
// Reads stay within what was written.
template <typename T, std::int32_t Lo>
class GrowingTable {
 public:
  // Room for Lo..initial_high from the start.
  explicit GrowingTable(std::int32_t initial_high)
      : data_(static_cast<std::size_t>(initial_high - Lo + 1)) {}
  T& operator()(std::int32_t i) {
    assert(i >= Lo);
    const auto k = static_cast<std::size_t>(i - Lo);
    if (k >= data_.size()) data_.resize(std::max(k + 1, 2 * data_.size()));
    return data_[k];
  }
  const T& operator()(std::int32_t i) const {
    assert(i >= Lo && static_cast<std::size_t>(i - Lo) < data_.size());
    return data_[static_cast<std::size_t>(i - Lo)];
  }
  std::int32_t high() const {
    return Lo + static_cast<std::int32_t>(data_.size()) - 1;
  }
  // Room for Lo..high from now on.
  void Reserve(std::int32_t high) {
    const auto n = static_cast<std::size_t>(high - Lo + 1);
    if (n > data_.size()) data_.resize(n);
  }

 private:
  std::vector<T, PrefaultedAllocator<T>> data_;
};

// A table of rows x Cols indexed (row, col) from 1, a column (all rows of
// one col, as all slots of one month) contiguous, whose rows grow on
// request: Grow doubles them, keeping every value at its (row, col).
template <typename T, std::int32_t Cols>
class GrowingTable2 {
 public:
  static constexpr std::int32_t kCols = Cols;
  explicit GrowingTable2(std::int32_t rows)
      : rows_(rows), data_(static_cast<std::size_t>(rows) * Cols) {}
  T& operator()(std::int32_t r, std::int32_t c) {
    assert(r >= 1 && r <= rows_ && c >= 1 && c <= Cols);
    return data_[Index(r, c)];
  }
  const T& operator()(std::int32_t r, std::int32_t c) const {
    assert(r >= 1 && r <= rows_ && c >= 1 && c <= Cols);
    return data_[Index(r, c)];
  }
  std::int32_t rows() const { return rows_; }
  // At least `rows` rows from now on.
  void Grow(std::int32_t rows) {
    if (rows <= rows_) return;
    const std::int32_t grown = std::max(rows, 2 * rows_);
    std::vector<T, PrefaultedAllocator<T>> data(
        static_cast<std::size_t>(grown) * Cols);
    for (std::int32_t c = 1; c <= Cols; ++c) {
      std::copy_n(
          data_.begin() + static_cast<std::ptrdiff_t>(Index(1, c)), rows_,
          data.begin() +
              static_cast<std::ptrdiff_t>(static_cast<std::size_t>(c - 1) *
                                          static_cast<std::size_t>(grown)));
    }
    data_.swap(data);
    rows_ = grown;
  }

 private:
  std::size_t Index(std::int32_t r, std::int32_t c) const {
    return static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(rows_) +
           static_cast<std::size_t>(r - 1);
  }
  std::int32_t rows_;
  std::vector<T, PrefaultedAllocator<T>> data_;
};

}  // namespace etcross
