#include "methods/methods.h"

namespace etcross {

void ComputeAsceStandardized(std::int32_t I, const WeatherTerms& w,
                             StandardizedTerms& st, DayResults& results) {
  // Soil heat flux is 0 in the daily step; 273 is this equation's own
  // kelvin offset; 0.408 converts MJ/m2/day to mm/day.
  st.TERM1 = w.DELTA * (w.RN - 0);
  st.PC1 = 0.00163_f32 * w.PX / 2.45_f32;
  st.TERMETR = (1600 / (w.TAVG(I) + 273)) * st.PC1 * w.UZ * w.VPD;
  st.TERMETO = (900 / (w.TAVG(I) + 273)) * st.PC1 * w.UZ * w.VPD;
  st.ETRDEM = w.DELTA + st.PC1 * (1 + 0.38_f32 * w.UZ);
  st.ETODEM = w.DELTA + st.PC1 * (1 + 0.34_f32 * w.UZ);
  results.et[kETrs] = (0.408_f32 * st.TERM1 + st.TERMETR) / st.ETRDEM;
  results.et[kETos] = (0.408_f32 * st.TERM1 + st.TERMETO) / st.ETODEM;
}

}  // namespace etcross
