/*
 * Computes daily reference ET for alfalfa and grass with the full Penman-Monteith equation.
 * SetCropConstants has to run first, since the height check and both methods read the constants it
 * derives from crop height. The two methods share one set of profile logarithms in MethodTerms,
 * and leave their intermediate terms there beside the returned value.
 */
#include "physics/methods.h"
#include "platform/diagnostic.h"
#include "platform/join.h"

namespace etcross {

// Returns an empty text when both heights suit both surfaces, otherwise a message for the first
// bound that fails, alfalfa before grass.
std::string CheckProfileHeights(const SiteHeader& site,
                                const CropConstants& c) {
  struct Bound {
    const char* name;
    Real32 height, d, z0;
    const char* surface;
  };
  const Bound bounds[] = {
      {"ZM", site.ZM, c.DALF, c.ZOMALF, "alfalfa"},
      {"ZH", site.ZH, c.DALF, c.ZOHALF, "alfalfa"},
      {"ZM", site.ZM, c.DGRS, c.ZOMGRS, "grass"},
      {"ZH", site.ZH, c.DGRS, c.ZOHGRS, "grass"},
  };
  for (const Bound& b : bounds) {
    // The argument of the profile's logarithm, rounded as it is stored.
    const Real32 arg = (b.height - b.d) / b.z0;
    // At an argument of 1 the logarithm is 0, and below 1 it is negative, so the resistance would
    // be meaningless. For ZM over alfalfa, d is 0.335 m and z0 0.0615 m, so ZM must be above
    // 0.3965 m. Written as a negated test, it refuses NaN too.
    if (!(arg > 1)) {
      return Join({b.name, " = ", ShortNumber(b.height), " m is at or below ",
                   ShortNumber(b.d + b.z0),
                   " m, the displacement height plus roughness length of the ",
                   b.surface,
                   " surface: every day's value would be undefined"});
    }
  }
  return {};
}

void SetCropConstants(CropConstants& c) {
  c.HCALF = 0.5_f32;
  // The order matters, as each constant uses those above it. A height of 0.5 m gives a leaf area
  // index of about 4.46, hence RSALF of about 44.8; for grass, 24 * 0.12 = 2.88 gives about 69.4.
  c.LAIALF = 5.5_f32 + 1.5_f32 * log32(c.HCALF);
  c.ZOMALF = 0.123_f32 * c.HCALF;
  c.ZOHALF = 0.0123_f32 * c.HCALF;
  c.DALF = 0.67_f32 * c.HCALF;
  c.RSALF = 200 / c.LAIALF;

  c.HCGRS = 0.12_f32;
  c.LAIGRS = 24 * c.HCGRS;
  c.ZOMGRS = 0.123_f32 * c.HCGRS;
  c.ZOHGRS = 0.0123_f32 * c.HCGRS;
  c.DGRS = 0.67_f32 * c.HCGRS;
  c.RSGRS = 200 / c.LAIGRS;
}

namespace {

// The profiles' logarithms, computed again only when ZM or ZH changes.
void UpdateProfileLogs(const SiteHeader& site, const CropConstants& c,
                       PenmanMonteithTerms& pm) {
  // The key is the two heights alone, so the crop constants must stay the same for as long as pm
  // is in use.
  if (pm.have_logs && pm.logs_zm == site.ZM && pm.logs_zh == site.ZH) return;
  pm.LOGMALF = log32((site.ZM - c.DALF) / c.ZOMALF);
  pm.LOGHALF = log32((site.ZH - c.DALF) / c.ZOHALF);
  pm.LOGMGRS = log32((site.ZM - c.DGRS) / c.ZOMGRS);
  pm.LOGHGRS = log32((site.ZH - c.DGRS) / c.ZOHGRS);
  pm.logs_zm = site.ZM;
  pm.logs_zh = site.ZH;
  pm.have_logs = true;
}

}  // namespace

// 0.1681 is the von Karman constant 0.41 squared; 86400 s/day and the
// specific heat of air 0.001013 MJ/kg/C turn the aerodynamic term daily.

Real32 ComputeETRASCE(const MethodInputs& in, MethodTerms& t) {
  const WeatherTerms& w = in.w;
  const CropConstants& c = in.crop;
  PenmanMonteithTerms& pm = t.pm;
  UpdateProfileLogs(in.site, c, pm);
  pm.RAALF = pm.LOGMALF * pm.LOGHALF / (0.1681_f32 * w.UZ);
  pm.FAC1 = w.DELTA + w.PC * (1 + c.RSALF / pm.RAALF);
  pm.FAC2 = 86400 * w.DENSITY * 0.001013_f32 * w.VPD / pm.RAALF;
  pm.FAC3 = (w.RN - w.G) * w.DELTA;
  // The numerator over FAC1 is energy per square metre and day; dividing by the latent heat XLTHT
  // gives kg/m2, which is mm of water.
  return (pm.FAC3 + pm.FAC2) / pm.FAC1 / w.XLTHT;
}

Real32 ComputeETOASCE(const MethodInputs& in, MethodTerms& t) {
  const WeatherTerms& w = in.w;
  const CropConstants& c = in.crop;
  PenmanMonteithTerms& pm = t.pm;
  UpdateProfileLogs(in.site, c, pm);
  pm.RAGRS = pm.LOGMGRS * pm.LOGHGRS / (0.1681_f32 * w.UZ);
  pm.FAC4 = w.DELTA + w.PC * (1 + c.RSGRS / pm.RAGRS);
  pm.FAC5 = 86400 * w.DENSITY * 0.001013_f32 * w.VPD / pm.RAGRS;
  pm.FAC6 = (w.RN - w.G) * w.DELTA;
  return (pm.FAC6 + pm.FAC5) / pm.FAC4 / w.XLTHT;
}

}  // namespace etcross
