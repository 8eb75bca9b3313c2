/*
 * Computes one day's alfalfa and grass reference ET in the resistance form. SetCropConstants must
 * have filled the crop constants first; ComputeAscePenmanMonteith then joins them with the site's
 * heights and the day's weather terms, and stores both results at (KNT, M).
 */
#include "methods/methods.h"
#include "reports/negative_log.h"

namespace etcross {

void SetCropConstants(CropConstants& c) {
  c.HCALF = 0.5_f32;
  c.LAIALF = 5.5_f32 + 1.5_f32 * log32(c.HCALF);
  c.ZOMALF = 0.123_f32 * c.HCALF;
  c.ZOHALF = 0.0123_f32 * c.HCALF;
  // This is 0.67 * 0.5 = 0.335 m. The resistance takes logarithms of ZM and ZH less this height,
  // so both must be greater.
  c.DALF = 0.67_f32 * c.HCALF;
  c.RSALF = 200 / c.LAIALF;

  c.HCGRS = 0.12_f32;
  // 24 * 0.12 = 2.88, which makes RSGRS 200 / 2.88, about 69.4 s/m.
  c.LAIGRS = 24 * c.HCGRS;
  c.ZOMGRS = 0.123_f32 * c.HCGRS;
  c.ZOHGRS = 0.0123_f32 * c.HCGRS;
  c.DGRS = 0.67_f32 * c.HCGRS;
  c.RSGRS = 200 / c.LAIGRS;
}

void ComputeAscePenmanMonteith(const SiteHeader& site, const DailyRecord& day,
                               const WeatherTerms& w, const CropConstants& c,
                               PenmanMonteithTerms& pm, SampleStore& store,
                               OutputFile& negdata) {
  const std::int32_t KNT = store.KNT;
  const std::int32_t M = day.M;
  // 0.1681 is the von Karman constant 0.41 squared; 86400 s/day and the
  // specific heat of air 0.001013 MJ/kg/C turn the aerodynamic term daily.
  pm.RAALF = log32((site.ZM - c.DALF) / c.ZOMALF) *
             log32((site.ZH - c.DALF) / c.ZOHALF) / (0.1681_f32 * w.UZ);
  pm.FAC1 = w.DELTA + w.PC * (1 + c.RSALF / pm.RAALF);
  pm.FAC2 = 86400 * w.DENSITY * 0.001013_f32 * w.VPD / pm.RAALF;
  pm.FAC3 = (w.RN - w.G) * w.DELTA;
  // Dividing by the latent heat turns MJ/m2/day into mm/day of water.
  store.ETRASCE(KNT, M) = (pm.FAC3 + pm.FAC2) / pm.FAC1 / w.XLTHT;
  CheckNegative(kLabelETRASCE, store.ETRASCE(KNT, M), day, negdata);

  pm.RAGRS = log32((site.ZM - c.DGRS) / c.ZOMGRS) *
             log32((site.ZH - c.DGRS) / c.ZOHGRS) / (0.1681_f32 * w.UZ);
  pm.FAC4 = w.DELTA + w.PC * (1 + c.RSGRS / pm.RAGRS);
  pm.FAC5 = 86400 * w.DENSITY * 0.001013_f32 * w.VPD / pm.RAGRS;
  pm.FAC6 = (w.RN - w.G) * w.DELTA;
  store.ETOASCE(KNT, M) = (pm.FAC6 + pm.FAC5) / pm.FAC4 / w.XLTHT;
  CheckNegative(kLabelETOASCE, store.ETOASCE(KNT, M), day, negdata);
}

}  // namespace etcross
