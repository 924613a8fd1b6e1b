// Cube sets and the all-solutions checker: inserting every minterm over
// 16 positions in increasing and in random order (the cubes left after
// merging are reported), and enumerating the 2^12 models of a formula
// over 12 important variables on CaDiCaL (reported per model).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <numeric>
#include <random>
#include <sstream>
#include <vector>

#include <satqe/satqe_satcheck.h>

namespace
{

const unsigned positions = 16;

cubest::bitvt bits_of(unsigned m)
{
  cubest::bitvt bits(positions, false);
  for(unsigned p = 0; p < positions; p++)
    bits.set(p, ((m >> (positions - 1 - p)) & 1) != 0);
  return bits;
}

void insert_minterms(benchmark::State &state, bool random)
{
  std::vector<unsigned> order(1u << positions);
  std::iota(order.begin(), order.end(), 0u);
  if(random)
    std::shuffle(order.begin(), order.end(), std::mt19937(42));
  std::vector<cubest::bitvt> minterms;
  for(unsigned m : order)
    minterms.push_back(bits_of(m));
  const cubest::bitvt stars(positions, false);

  unsigned left = 0;
  for(auto _ : state)
  {
    cube_sett cubes;
    for(const cubest::bitvt &bits : minterms)
      cubes.insert(stars, bits);
    left = cubes.count_cubes();
    benchmark::DoNotOptimize(left);
  }
  state.counters["cubes_left"] = left;
  state.SetItemsProcessed(state.iterations() * std::int64_t(minterms.size()));
}

void BM_CubeSetIncreasing(benchmark::State &state)
{
  insert_minterms(state, false);
}

void BM_CubeSetRandom(benchmark::State &state)
{
  insert_minterms(state, true);
}

// 12 important inputs, each tied to the parity of itself and two
// auxiliary variables that a chain of xors links, so that every model
// needs a little propagation; all 2^12 projections are models.
void BM_EnumerateModels(benchmark::State &state)
{
  const unsigned important = 12;
  unsigned models = 0;
  for(auto _ : state)
  {
    satqe_satcheckt sat;
    cube_sett cubes;
    sat.cube_set = &cubes;
    bvt inputs = sat.new_variables(important);
    literalt chain = const_literal(false);
    for(literalt in : inputs)
    {
      literalt aux = sat.new_variable();
      chain = sat.lxor(chain, sat.lxor(in, aux));
      literalt v = sat.new_variable();
      sat.set_equal(v, in);
      sat.quantify(v);
    }
    sat.l_set_to(chain, true);

    // the progress dots go nowhere
    std::ostringstream dots;
    std::streambuf *old = std::cout.rdbuf(dots.rdbuf());
    propt::resultt result = sat.prop_solve();
    std::cout.rdbuf(old);

    models = cubes.no_insertions();
    if(result != propt::P_UNSATISFIABLE || models != (1u << important))
      state.SkipWithError("wrong enumeration");
    benchmark::DoNotOptimize(cubes);
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(models));
  state.counters["models"] = models;
  state.counters["time_per_model"] = benchmark::Counter(
    double(state.iterations()) * models, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_CubeSetIncreasing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CubeSetRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnumerateModels)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
