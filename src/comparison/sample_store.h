// The monthly sample store: every daily value of the methods in the
// current comparison, filed by calendar month.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "comparison/pairs.h"
#include "physics/method_table.h"
#include "platform/real32.h"
#include "platform/slots.h"
#include "platform/tables.h"

namespace etcross {

// One series' values, mm/day, indexed (slot, month).
using MethodTable = GrowingTable2<Real32, 12>;

struct SampleStore {
  SampleStore() : ET(MakeTables()) {}
  std::array<MethodTable, kSeriesCount> ET;  // by series (kMethods' first)
  SeriesSet present = kMethodSeries;         // the series this run files
  Table<std::int32_t, 1, 12> IDY;            // slots in use per month
  Table<std::int32_t, 1, 12> LEFT;  // days per month left out of the fits
  std::int32_t KNT = 0;             // the current day's slot

 private:
  static std::array<MethodTable, kSeriesCount> MakeTables() {
    return [&]<std::size_t... k>(std::index_sequence<k...>) {
      return std::array<MethodTable, kSeriesCount>{
          ((void)k, MethodTable(kSlotsPerYear))...};
    }
    (std::make_index_sequence<kSeriesCount>());
  }
};

// At least `slots` slots in every month from now on.
inline void SizeStore(SampleStore& store, std::int32_t slots) {
  for (MethodTable& table : store.ET) table.Grow(slots);
}

// Counts the day into month M and sets KNT, growing the series' tables
// when the month has no free slot. M must be 1..12.
inline void CountDay(std::int32_t M, SampleStore& store) {
  store.IDY(M) = store.IDY(M) + 1;
  store.KNT = store.IDY(M);
  if (store.KNT > store.ET[0].rows()) {
    for (MethodTable& table : store.ET) table.Grow(store.KNT);
  }
}

}  // namespace etcross
