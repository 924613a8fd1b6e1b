// The CEGAR loop and its model-checker back ends on generated programs over
// global ints:
// - writing the abstract model of 5,000 assignments over 50 predicates
//   (each assignment sets five of them from others) as an SMV model and as
//   a boolean program;
// - the whole loop (wp abstraction and refinement, the symbolic simulator,
//   the test SMV checker of lib/cegar/modelchecker/test as Cadence SMV) on
//   the chain x0 = 0; x1 = x0 + 1; ...; assert(xn == n): the first
//   abstraction fails, the refinement adds the chain's predicates, the
//   second proves it. The explicit-state test checker enumerates the 2^n
//   initial valuations, so n stays small; the loop's "Time: " line splits
//   the run into its four steps.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include <ansi-c/ansi_c_language.h>
#include <ansi-c/c_types.h>
#include <cegar/abstractor/abstractor_wp.h>
#include <cegar/abstractor/initial_abstraction.h>
#include <cegar/cegar_loop.h>
#include <cegar/modelchecker/modelchecker_boolean_program.h>
#include <cegar/modelchecker/modelchecker_smv.h>
#include <cegar/refiner/refiner_wp.h>
#include <cegar/simulator/simulator_symex.h>
#include <langapi/mode.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/std_code.h>
#include <util/std_expr.h>

#include "global_program.h"

namespace
{

// the last "Time: " line of the loop
class time_linet: public message_handlert
{
public:
  std::string line;
  void print(unsigned, const std::string &message) override
  {
    if(message.rfind("Time: ", 0) == 0)
      line = message;
  }
};

// runs in a fresh directory, with the test checkers first on PATH
class bench_directoryt
{
public:
  bench_directoryt(): old(std::filesystem::current_path())
  {
    char name[] = "/tmp/cegar_bench_XXXXXX";
    dir = mkdtemp(name);
    std::filesystem::current_path(dir);
    setenv("PATH", (std::string(CEGAR_TOOL_DIR) + ":" + getenv("PATH")).c_str(), 1);
  }
  ~bench_directoryt()
  {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
  const std::filesystem::path old;
  std::string dir;
};

// the program, its symbols for the simulator, and its end
struct programt: global_programt
{
  contextt shadow;

  explicit programt(unsigned variables): global_programt(variables) { }

  void finish()
  {
    body().add_instruction(END_FUNCTION);
    body().update();
  }
};

exprt predicate_symbol(unsigned i)
{
  exprt e("predicate_symbol", bool_typet());
  e.set("identifier", std::to_string(i));
  return e;
}

void write_models(benchmark::State &state)
{
  const unsigned instructions = 5000, predicates = 50;
  programt program(1);
  for(unsigned i = 0; i < instructions; i++)
    program.assign(program.x(0), program.number(i));
  program.body().add_instruction(ASSERT);
  program.finish();

  abstract_modelt abstract;
  abstract.goto_functions.function_map["main"].body_available = true;
  std::ostringstream ignored;
  std::streambuf *old = std::cout.rdbuf(ignored.rdbuf());
  initial_abstractiont().build_control_flow(program.body(),
                                            abstract.goto_functions.function_map["main"].body);
  std::cout.rdbuf(old);
  for(unsigned p = 0; p < predicates; p++)
  {
    abstract_modelt::variablet v;
    v.description = "x0 > " + std::to_string(p);
    v.var_class = 1;
    abstract.variables.push_back(v);
  }
  unsigned k = 0;
  for(abstract_programt::instructiont &i :
      abstract.goto_functions.function_map["main"].body.instructions)
  {
    if(i.is_assert())
      i.guard = predicate_symbol(0);
    if(!i.is_assign())
      continue;
    for(unsigned j = 0; j < 5; j++, k++)
    {
      i.code.transition_relation.values[k % predicates] = predicate_symbol((k + 7) % predicates);
      i.code.transition_relation.from_predicates.insert((k + 7) % predicates);
      i.code.transition_relation.to_predicates.insert(k % predicates);
    }
  }

  null_message_handlert handler;
  loop_componentt::argst args(handler, program.ns, program.model);
  modelchecker_smvt smv(args, modelchecker_smvt::CADENCE_SMV);
  modelchecker_boolean_programt bp(args, modelchecker_boolean_programt::FENZO);
  bench_directoryt dir;
  const bool as_smv = state.range(0) == 0;
  for(auto _ : state)
  {
    if(as_smv)
      smv.save(abstract, 0);
    else
      bp.save(abstract, 0);
  }
  state.counters["bytes"] =
    double(std::filesystem::file_size(as_smv ? "tembix.0.smv" : "tembix.0.bp"));
  state.SetLabel(as_smv ? "SMV" : "boolean program");
}

void chain_loop(benchmark::State &state)
{
  const unsigned n = unsigned(state.range(0));
  programt program(n + 1);
  program.assign(program.x(0), program.number(0));
  for(unsigned i = 1; i <= n; i++)
  {
    exprt sum("+", int_type());
    sum.copy_to_operands(program.x(i - 1), program.number(1));
    program.assign(program.x(i), sum);
  }
  goto_programt::targett assertion = program.body().add_instruction(ASSERT);
  assertion->guard = equality_exprt(program.x(n), program.number(n));
  program.finish();

  time_linet times;
  loop_componentt::argst args(times, program.ns, program.model);
  bench_directoryt dir;
  int result = -1;
  unsigned iterations = 0;
  for(auto _ : state)
  {
    abstractor_wpt abstractor(args);
    refiner_wpt refiner(args);
    modelchecker_smvt checker(args, modelchecker_smvt::CADENCE_SMV);
    simulator_symext simulator(args, false, false);
    std::vector<exprt> none;
    cegar_loopt loop(times, program.model, none, program.context, program.shadow);
    loop.abstractor = &abstractor;
    loop.refiner = &refiner;
    loop.modelchecker = &checker;
    loop.simulator = &simulator;
    std::ostringstream ignored;
    std::streambuf *old = std::cout.rdbuf(ignored.rdbuf());
    result = loop.go();
    std::cout.rdbuf(old);
    iterations = loop.iterations;
  }
  state.counters["iterations"] = iterations;
  state.counters["result"] = result;
  state.SetLabel(times.line);
}

} // namespace

BENCHMARK(write_models)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(chain_loop)->Arg(2)->Arg(4)->Arg(8)->Arg(12)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
