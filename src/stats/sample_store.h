// The monthly sample store: every daily value of the seven methods in the
// current comparison, filed by calendar month.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "common/real32.h"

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

// One method's values, mm/day, indexed (slot, month).
using MethodTable = GrowingTable2<Real32, 12>;

struct SampleStore {
  SampleStore()
      : ETRASCE(kSlotsPerYear),
        ETOASCE(kSlotsPerYear),
        ETrs(kSlotsPerYear),
        ETos(kSlotsPerYear),
        ETRKIM(kSlotsPerYear),
        ETOHGRV(kSlotsPerYear),
        ETOSLV(kSlotsPerYear) {}
  MethodTable ETRASCE;  // ASCE Penman-Monteith resistance form, alfalfa
  MethodTable ETOASCE;  // ASCE Penman-Monteith resistance form, grass
  MethodTable ETrs;     // ASCE standardized, tall reference
  MethodTable ETos;     // ASCE standardized, short reference
  MethodTable ETRKIM;   // 1982 Kimberly Penman, alfalfa
  MethodTable ETOHGRV;  // Hargreaves, grass
  MethodTable ETOSLV;   // calibrated Hargreaves, grass
  Table<std::int32_t, 1, 12> IDY;  // slots in use per month
  std::int32_t KNT = 0;            // the current day's slot
};

// One reference ET method: its name in every file that lists it, and its
// values in the store.
struct MethodInfo {
  std::string_view name;
  MethodTable SampleStore::*values;
};

inline constexpr std::int32_t kMethodCount = 7;

// The seven methods, in the order of the daily file's columns.
inline constexpr std::array<MethodInfo, kMethodCount> kMethods = {{
    {"ETrs", &SampleStore::ETrs},
    {"ETRASCE", &SampleStore::ETRASCE},
    {"ETrKIM", &SampleStore::ETRKIM},
    {"ETos", &SampleStore::ETos},
    {"EToASCE", &SampleStore::ETOASCE},
    {"EToHRGV", &SampleStore::ETOHGRV},
    {"EToSLV", &SampleStore::ETOSLV},
}};

// The index of a method in kMethods, by name.
constexpr std::size_t MethodIndex(std::string_view name) {
  for (std::size_t k = 0; k < kMethods.size(); ++k) {
    if (kMethods[k].name == name) return k;
  }
  return kMethods.size();
}

// At least `slots` slots in every month from now on.
inline void SizeStore(SampleStore& store, std::int32_t slots) {
  for (const MethodInfo& method : kMethods) {
    (store.*method.values).Grow(slots);
  }
}

// Counts the day into month M and sets KNT, growing the method tables
// when the month has no free slot. M must be 1..12.
inline void CountDay(std::int32_t M, SampleStore& store) {
  store.IDY(M) = store.IDY(M) + 1;
  store.KNT = store.IDY(M);
  if (store.KNT > store.ETrs.rows()) {
    for (const MethodInfo& method : kMethods) {
      (store.*method.values).Grow(store.KNT);
    }
  }
}

}  // namespace etcross
