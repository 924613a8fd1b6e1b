// The plain simulator's search for the shortest infeasible prefix on
// generated paths: x := nondet, then n - 1 branches not taken, which
// assume x > i, except the one two thirds along the path, which assumes
// x < 0, then a violated assertion. Reports the probes besides the time; each probe converts its
// prefix into a fresh solver.
#include <benchmark/benchmark.h>

#include <string>

#include <ansi-c/ansi_c_language.h>
#include <ansi-c/c_types.h>
#include <cegar/abstractor/initial_abstraction.h>
#include <cegar/simulator/simulator_symex.h>
#include <langapi/mode.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace
{

// counts the probes of the search
class probe_countert: public message_handlert
{
public:
  // Counted since the last reset, which shortest_prefix does at the start of each iteration.
  unsigned probes = 0;
  void print(unsigned, const std::string &message) override
  {
    // A search from position 0 can only match at the start, so this is a prefix test and other
    // messages are ignored.
    if(message.rfind("Simulating prefix of size ", 0) == 0)
      probes++;
  }
};

exprt binary(const char *id, const exprt &a, const exprt &b)
{
  // The result type is fixed to bool, so this helper suits comparisons only, not arithmetic.
  exprt e(id, bool_typet());
  e.copy_to_operands(a, b);
  return e;
}

// Member order matters: ns refers to context, model to ns, and args and simulator at the end bind
// to the members above them. The simulator is constructed before the constructor body fills the
// model.
struct patht
{
  message_handlert &handler;
  contextt context;
  namespacet ns{context};
  concrete_modelt model{ns};
  abstract_modelt abstract_model;
  abstract_counterexamplet counterexample;

  patht(unsigned candidates, message_handlert &_handler): handler(_handler)
  {
    // A patht is built on every call of a benchmark function, and the language list outlives it,
    // so the C language is registered only once.
    if(languages.empty())
      register_language(new_ansi_c_language);
    config.ansi_c.set_32();
    symbolt symbol;
    symbol.name = "c::x";
    symbol.base_name = "x";
    symbol.mode = "C";
    symbol.type = int_type();
    symbol.lvalue = true;
    symbol.static_lifetime = true;
    context.add(symbol);
    const exprt x = symbol_exprt("c::x", int_type());

    goto_functionst::goto_functiont &main = model.goto_functions.function_map["main"];
    main.body_available = true;
    goto_programt &body = main.body;
    side_effect_exprt nondet("nondet");
    nondet.type() = int_type();
    body.add_instruction(ASSIGN)->code = code_assignt(x, nondet);
    // For 10 candidates there are branches 0 to 8 and this gives 2 * 9 / 3 = 6. Branches 0 to 5
    // leave x > 5, so branch 6, which needs x < 0, is the first contradiction.
    const unsigned infeasible = 2 * (candidates - 1) / 3;
    std::vector<goto_programt::targett> branches;
    for(unsigned i = 0; i + 1 < candidates; i++)
    {
      // IF x <= i THEN GOTO end, not taken: x > i
      goto_programt::targett branch = body.add_instruction(GOTO);
      // The path does not take the branch, so the negation of the guard holds on it: x >= 0 here
      // yields x < 0.
      branch->guard = i == infeasible ? binary(">=", x, gen_zero(int_type()))
                                      : binary("<=", x, from_integer(i, int_type()));
      // The SKIP they jump to does not exist yet, so the branches are remembered and get their
      // target once it has been added.
      branches.push_back(branch);
    }
    body.add_instruction(ASSERT)->guard = binary("=", x, gen_zero(int_type()));
    goto_programt::targett end = body.add_instruction(SKIP);
    for(goto_programt::targett branch : branches)
      branch->targets.push_back(end);
    body.update();

    initial_abstractiont().build_control_flow(
      body, abstract_model.goto_functions.function_map["main"].body);
    abstract_programt &abstract = abstract_model.goto_functions.function_map["main"].body;
    // Stops before the last instruction, the landing point of the branches, so the path ends at
    // the assertion.
    for(abstract_programt::targett it = abstract.instructions.begin();
        it != std::prev(abstract.instructions.end()); it++)
    {
      abstract_stept step(abstract_stept::STATE);
      step.pc = it;
      step.has_pc = true;
      counterexample.steps.push_back(step);
    }
  }

  loop_componentt::argst args{handler, ns, model};
  simulator_symext simulator{args, false, true};
};

// The path is built once, outside the timing; only the search runs repeatedly, with fresh result
// objects. The probe counter thus holds the last iteration's number, not a sum.
void shortest_prefix(benchmark::State &state)
{
  probe_countert counter;
  patht path(unsigned(state.range(0)), counter);
  predicatest predicates;

  for(auto _ : state)
  {
    counter.probes = 0;
    concrete_counterexamplet concrete;
    fail_infot fail_info;
    if(!path.simulator.is_spurious(predicates, path.abstract_model, path.counterexample, concrete,
                                   fail_info))
      state.SkipWithError("the path should be spurious");
  }
  state.counters["probes"] = counter.probes;
}

// the equation alone, without a probe
void equation(benchmark::State &state)
{
  null_message_handlert handler;
  patht path(unsigned(state.range(0)), handler);

  for(auto _ : state)
  {
    // Prefix and state are rebuilt in each iteration, so no run extends the equation of the one
    // before.
    simulator_symext::prefixt prefix(path.ns);
    goto_symex_statet symex_state;
    symex_state.initialize(path.model.goto_functions);
    symex_state.use_value_set = false;
    path.simulator.build_equation_prefix(path.counterexample, prefix, symex_state, false);
  }
}

BENCHMARK(equation)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK(shortest_prefix)
  ->Arg(10)
  ->Arg(30)
  ->Arg(100)
  ->Arg(300)
  ->Arg(1000)
  ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
