// Text for outside solvers of long formulas: 10^5 chained 32-bit additions
// and comparisons over an array and a pointer, written through set_to as
// an SMT-LIB benchmark and as CVC Lite (time and bytes written), and the
// reading of an SMT model of 10^5 predicates.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/context.h>
#include <util/namespace.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include <solvers/cvc/cvc_conv.h>
#include <solvers/smt/smt_dec.h>

namespace
{

// Shared by all three benchmarks, as the number of facts or predicates and as the items per
// iteration.
const unsigned steps = 100000;

exprt binary(const char *id, const typet &type, const exprt &a, const exprt &b)
{
  exprt e(id, type);
  e.copy_to_operands(a, b);
  return e;
}

// step i: x[i+1] = x[i] + a[i mod 16], x[i] < x[i+1], p[i+1] = p[i] + 1
std::vector<exprt> chain()
{
  config.ansi_c.set_32();
  const unsignedbv_typet word(32);
  const signedbv_typet index(32);
  const pointer_typet pointer(word);
  const symbol_exprt a("c::a", array_typet(word, from_integer(16, index)));
  const exprt one = from_integer(1, index);

  std::vector<exprt> facts;
  facts.reserve(steps);
  // Step i mentions x and p at i and i + 1, which links it to the next one; there are 100001 of
  // each symbol in total.
  for(unsigned i = 0; i < steps; i++)
  {
    const std::string n = std::to_string(i), m = std::to_string(i + 1);
    const symbol_exprt x("c::x" + n, word), next_x("c::x" + m, word);
    const symbol_exprt p("c::p" + n, pointer), next_p("c::p" + m, pointer);
    // The remainder keeps the index inside the 16 elements: step 17 reads a[1].
    const exprt element = index_exprt(a, from_integer(i % 16, index), word);

    // The three facts of a step form one conjunction, so the converters get one set_to call per
    // step.
    exprt fact("and", bool_typet());
    fact.copy_to_operands(binary("=", bool_typet(), next_x, binary("+", word, x, element)),
                          binary("<", bool_typet(), x, next_x),
                          binary("=", bool_typet(), next_p, binary("+", pointer, p, one)));
    facts.push_back(fact);
  }
  return facts;
}

void BM_WriteChain(benchmark::State &state)
{
  // Built ahead of the loop, so only conversion and output are timed.
  const std::vector<exprt> facts = chain();
  contextt context;
  const namespacet ns(context);
  std::size_t bytes = 0;

  for(auto _ : state)
  {
    std::ostringstream out;
    {
      // The inner block destroys conv before out is read, so the byte count includes anything its
      // destructor still writes.
      smt_convt conv(ns, "chain", "benchmark", "QF_AUFBV", out);
      for(const exprt &fact : facts)
        conv.set_to(fact, true);
    }
    bytes = out.str().size();
    benchmark::DoNotOptimize(bytes);
  }

  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * steps);
}

void BM_WriteChainCvc(benchmark::State &state)
{
  const std::vector<exprt> facts = chain();
  std::size_t bytes = 0;

  for(auto _ : state)
  {
    std::ostringstream out;
    {
      // Scoped as in BM_WriteChain, so the converter is gone before the size is taken.
      cvc_convt conv(out);
      for(const exprt &fact : facts)
        conv.set_to(fact, true);
    }
    bytes = out.str().size();
    benchmark::DoNotOptimize(bytes);
  }

  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * steps);
}

// Opens the inherited reader of Boolector answers to a stream supplied by the caller, so that
// parsing is timed without running a solver.
class canned_readert: public smt_dect
{
public:
  explicit canned_readert(const namespacet &ns):
      smt_dect(ns, "model", "benchmark", "QF_AUFBV", BOOLECTOR)
  {
  }

  resultt read(std::istream &in) { return read_result_boolector(in); }
};

void BM_ReadModel(benchmark::State &state)
{
  // The answer is the line sat, followed by B0 1, B1 1 and so on up to B99999 1.
  std::string answer = "sat\n";
  for(unsigned i = 0; i < steps; i++)
    answer += "B" + std::to_string(i) + " 1\n";

  contextt context;
  const namespacet ns(context);
  canned_readert reader(ns);
  // Creates one variable for each B line of the answer, before anything is read.
  for(unsigned i = 0; i < steps; i++)
    reader.prop.new_variable();

  for(auto _ : state)
  {
    // Reading uses the stream up, so each iteration starts a new one over the same text; the
    // reader itself is reused.
    std::istringstream in(answer);
    if(reader.read(in) != decision_proceduret::D_SATISFIABLE)
      state.SkipWithError("no model");
  }

  state.SetItemsProcessed(state.iterations() * steps);
}

} // namespace

BENCHMARK(BM_WriteChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteChainCvc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadModel)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
