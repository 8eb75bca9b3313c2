// How many days of each month the run's tables hold.
#pragma once

#include <algorithm>
#include <cstdint>

namespace etcross {

// Slots of each month a store holds before it is sized for a record: one
// year of a 31-day month.
inline constexpr std::int32_t kSlotsPerYear = 31;
// The most slots of each month a run holds from the start: 25 years of a
// 31-day month. A longer record grows the store as it goes.
inline constexpr std::int32_t kSlotsPerMonth = 775;

// The days a record file of `input_bytes` bytes likely holds: a daily
// record of twelve values takes some 60 to 80 bytes, written tightly about
// 40; counted at 48 bytes a day.
inline std::int64_t DaysLikelyIn(std::int64_t input_bytes) {
  return input_bytes / 48;
}

// The slots of each month a record file of `input_bytes` bytes is likely
// to need (-1: its length is not known), so that a short station does not
// set up (and the system zero) the tables of a long one: a twelfth of its
// likely days to each month and 31 slots more for a part year, at most
// kSlotsPerMonth. A record written more tightly still grows the tables as
// it goes.
inline std::int32_t SlotsPerMonthFor(std::int64_t input_bytes) {
  if (input_bytes < 0) return kSlotsPerMonth;
  const std::int64_t days = DaysLikelyIn(input_bytes);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      days / 12 + kSlotsPerYear, kSlotsPerYear, kSlotsPerMonth));
}

}  // namespace etcross
