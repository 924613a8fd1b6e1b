/*
 * Hands the first base's SAT checker to the flattening built over it.
 */
#include "simulator_sat_dec.h"

simulator_sat_dect::simulator_sat_dect(): bv_pointerst(satcheck)
{
}

simulator_sat_dect::~simulator_sat_dect()
{
}

std::string simulator_sat_dect::description()
{
  return "Bit vector SAT";
}
