#include "physics/methods.h"

namespace etcross {
namespace {

// The terms both references share. Soil heat flux is 0 in the daily step.
void SetSharedTerms(const WeatherTerms& w, StandardizedTerms& st) {
  st.TERM1 = w.DELTA * (w.RN - 0);
  st.PC1 = 0.00163_f32 * w.PX / 2.45_f32;
}

}  // namespace

// 273 is this equation's own kelvin offset; 0.408 converts MJ/m2/day to
// mm/day.

Real32 ComputeETrs(const MethodInputs& in, MethodTerms& t) {
  const WeatherTerms& w = in.w;
  StandardizedTerms& st = t.st;
  SetSharedTerms(w, st);
  st.TERMETR = (1600 / (w.TAVG(in.I) + 273)) * st.PC1 * w.UZ * w.VPD;
  st.ETRDEM = w.DELTA + st.PC1 * (1 + 0.38_f32 * w.UZ);
  return (0.408_f32 * st.TERM1 + st.TERMETR) / st.ETRDEM;
}

Real32 ComputeETos(const MethodInputs& in, MethodTerms& t) {
  const WeatherTerms& w = in.w;
  StandardizedTerms& st = t.st;
  SetSharedTerms(w, st);
  st.TERMETO = (900 / (w.TAVG(in.I) + 273)) * st.PC1 * w.UZ * w.VPD;
  st.ETODEM = w.DELTA + st.PC1 * (1 + 0.34_f32 * w.UZ);
  return (0.408_f32 * st.TERM1 + st.TERMETO) / st.ETODEM;
}

}  // namespace etcross
