// The monthly sample store: every daily value of the seven methods in the
// current comparison, filed by calendar month.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/real32.h"

namespace etcross {

// Slots of each month held from the start: 25 years of a 31-day month.
// A longer record grows the store.
inline constexpr std::int32_t kSlotsPerMonth = 775;

// One method's values, mm/day, indexed (slot, month).
using MethodTable = GrowingTable2<Real32, 12>;

struct SampleStore {
  SampleStore()
      : ETRASCE(kSlotsPerMonth),
        ETOASCE(kSlotsPerMonth),
        ETrs(kSlotsPerMonth),
        ETos(kSlotsPerMonth),
        ETRKIM(kSlotsPerMonth),
        ETOHGRV(kSlotsPerMonth),
        ETOSLV(kSlotsPerMonth) {}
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
