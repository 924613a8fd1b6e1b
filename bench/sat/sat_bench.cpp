// The shapes the abstraction and the simulators hand to the SAT back end:
// all-solutions enumeration with blocking clauses, and equivalence
// checks of 32-bit multiplier circuits.
#include <benchmark/benchmark.h>

#include <solvers/flattening/bv_utils.h>
#include <solvers/sat/satcheck.h>

namespace
{

// Models of (a+b) mod 256 < 200 and a != b over two 8-bit inputs (about
// 50000 of them), enumerated by blocking each model on the inputs.
template<class solvert> void BM_AllSolutions(benchmark::State &state)
{
  const unsigned wanted = 10000;

  for(auto _ : state)
  {
    solvert sat;
    bv_utilst bvu(sat);
    const bvt a = sat.new_variables(8), b = sat.new_variables(8);
    const bvt limit = bvu.build_constant(200, 8);
    sat.l_set_to(bvu.lt_or_le(false, bvu.add_sub(a, b, false), limit, bv_utilst::UNSIGNED), true);
    sat.l_set_to(bvu.equal(a, b), false);

    bvt inputs = a;
    inputs.insert(inputs.end(), b.begin(), b.end());

    unsigned models = 0;
    while(models < wanted && sat.prop_solve() == propt::P_SATISFIABLE)
    {
      models++;
      bvt block;
      block.reserve(inputs.size());
      for(literalt l : inputs)
        block.push_back(sat.l_get(l).is_true() ? !l : l);
      sat.lcnf(block);
    }

    if(models != wanted)
      state.SkipWithError("too few models");
    benchmark::DoNotOptimize(models);
  }

  state.SetItemsProcessed(state.iterations() * wanted);
}

// Builds two circuits over fresh inputs and proves them equal: the
// miter (the circuits differ) must be unsatisfiable.
template<class solvert, class buildt> void run_miter(benchmark::State &state, buildt build)
{
  for(auto _ : state)
  {
    solvert sat;
    bv_utilst bvu(sat);
    bvt p1, p2;
    build(sat, bvu, p1, p2);
    sat.l_set_to(bvu.equal(p1, p2), false);
    if(sat.prop_solve() != propt::P_UNSATISFIABLE)
      state.SkipWithError("circuits differ");
  }
}

// a*C against the shift-and-add sum of a over the set bits of C
template<class solvert> void BM_MultiplierByConstantEquivalence32(benchmark::State &state)
{
  run_miter<solvert>(state,
                     [](propt &sat, bv_utilst &bvu, bvt &p1, bvt &p2)
                     {
                       const std::uint32_t c = 0x01010101u;
                       const bvt a = sat.new_variables(32);
                       p1 = bvu.multiplier(a, bvu.build_constant(c, 32), bv_utilst::UNSIGNED);
                       p2 = bvt(32, const_literal(false));
                       for(unsigned s = 0; s < 32; s++)
                         if((c >> s) & 1)
                           p2 = bvu.add_sub(p2, bv_utilst::shift(a, bv_utilst::LEFT, s), false);
                     });
}

// a*b = b*a for a 32-bit a and a 4-bit b (zero-extended): the full
// 32x32 commutativity miter is beyond plain CDCL solving
template<class solvert> void BM_MultiplierCommutativity32x4(benchmark::State &state)
{
  run_miter<solvert>(state,
                     [](propt &sat, bv_utilst &bvu, bvt &p1, bvt &p2)
                     {
                       const bvt a = sat.new_variables(32);
                       const bvt b =
                         bv_utilst::extension(sat.new_variables(4), 32, bv_utilst::UNSIGNED);
                       p1 = bvu.multiplier(a, b, bv_utilst::UNSIGNED);
                       p2 = bvu.multiplier(b, a, bv_utilst::UNSIGNED);
                     });
}

// the signed multiplier agrees with the unsigned one modulo 2^32, both
// evaluated on fixed inputs through assumptions (the simulators' shape)
template<class solvert> void BM_Multiplier32Evaluation(benchmark::State &state)
{
  for(auto _ : state)
  {
    solvert sat;
    bv_utilst bvu(sat);
    const bvt a = sat.new_variables(32), b = sat.new_variables(32);
    const literalt differ = sat.lnot(bvu.equal(bvu.multiplier(a, b, bv_utilst::UNSIGNED),
                                               bvu.multiplier(a, b, bv_utilst::SIGNED)));

    std::uint32_t x = 0x12345678u, y = 0x9ABCDEF1u;
    for(int i = 0; i < 100; i++)
    {
      x = x * 1664525u + 1013904223u;
      y = y * 22695477u + 1u;
      bvt assumptions{differ};
      for(unsigned k = 0; k < 32; k++)
      {
        assumptions.push_back(a[k] ^ (((x >> k) & 1) == 0));
        assumptions.push_back(b[k] ^ (((y >> k) & 1) == 0));
      }
      sat.set_assumptions(assumptions);
      if(sat.prop_solve() != propt::P_UNSATISFIABLE)
        state.SkipWithError("circuits differ");
    }
  }
  state.SetItemsProcessed(state.iterations() * 100);
}

} // namespace

BENCHMARK_TEMPLATE(BM_AllSolutions, satcheck_minisat_simpt)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_AllSolutions, satcheck_minisatt)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_MultiplierByConstantEquivalence32, satcheck_minisat_simpt)
  ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_MultiplierByConstantEquivalence32, satcheck_minisatt)
  ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_MultiplierCommutativity32x4, satcheck_minisat_simpt)
  ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_MultiplierCommutativity32x4, satcheck_minisatt)
  ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Multiplier32Evaluation, satcheck_minisat_simpt)
  ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Multiplier32Evaluation, satcheck_minisatt)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
