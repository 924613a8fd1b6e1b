// The goto executor driven along an abstract path as the simulators
// drive it: the pc is placed before every step, assignments and
// assumptions go through symex_step, branches through symex_step_goto.
// A path of 1000 steps round a loop; the time per step of each tenth of
// the path shows whether it stays flat as the equation and the SSA
// versions grow.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include <ansi-c/ansi_c_language.h>
#include <ansi-c/c_types.h>
#include <langapi/mode.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/std_code.h>
#include <util/std_expr.h>

#include <goto-symex/goto_symex.h>
#include <goto-symex/symex_target_equation.h>

namespace
{

const unsigned path_length = 1000;

exprt variable(contextt &context, const char *name, const typet &type)
{
  symbolt symbol;
  symbol.name = name;
  symbol.base_name = name;
  symbol.mode = "C";
  symbol.type = type;
  symbol.lvalue = true;
  symbol.static_lifetime = true;
  context.add(symbol);
  return symbol_exprt(name, type);
}

exprt binary(const char *id, const exprt &a, const exprt &b, const typet &type)
{
  exprt e(id, type);
  e.copy_to_operands(a, b);
  return e;
}

// main:
//   0: x := nondet
//   1: head: y := y + x
//   2: IF y > 100 GOTO 6
//   3: ASSUME x != 0        (only on paths with assumptions)
//   4: x := x * 2 + 1
//   5: GOTO head
//   6: SKIP
struct programt
{
  contextt context;
  goto_functionst functions;
  std::vector<goto_programt::const_targett> at;

  programt()
  {
    const exprt x = variable(context, "c::x", int_type());
    const exprt y = variable(context, "c::y", int_type());
    const exprt one = from_integer(1, int_type());

    goto_programt &body = functions.function_map["main"].body;
    functions.function_map["main"].body_available = true;

    side_effect_exprt nondet("nondet");
    nondet.type() = int_type();
    body.add_instruction(ASSIGN)->code = code_assignt(x, nondet);
    goto_programt::targett head = body.add_instruction(ASSIGN);
    head->code = code_assignt(y, binary("+", y, x, int_type()));
    goto_programt::targett exit = body.add_instruction(GOTO);
    exit->guard = binary(">", y, from_integer(100, int_type()), bool_typet());
    body.add_instruction(ASSUME)->guard = binary("notequal", x, gen_zero(int_type()), bool_typet());
    body.add_instruction(ASSIGN)->code = code_assignt(
      x, binary("+", binary("*", x, from_integer(2, int_type()), int_type()), one, int_type()));
    body.add_instruction(GOTO)->targets.push_back(head);
    exit->targets.push_back(body.add_instruction(SKIP));
    body.add_instruction(END_FUNCTION);
    body.update();

    for(goto_programt::const_targett t = body.instructions.begin(); t != body.instructions.end();
        t++)
      at.push_back(t);
  }
};

// the instructions of the path round the loop
std::vector<unsigned> loop_path(bool assumptions)
{
  std::vector<unsigned> round = {1, 2, 4, 5};
  if(assumptions)
    round = {1, 2, 3, 4, 5};

  std::vector<unsigned> path = {0};
  while(path.size() < path_length)
    for(unsigned n : round)
      if(path.size() < path_length)
        path.push_back(n);
  return path;
}

void BM_AbstractPath(benchmark::State &bench, bool assumptions)
{
  config.ansi_c.set_32();
  static bool registered = false;
  if(!registered)
    register_language(new_ansi_c_language);
  registered = true;

  programt program;
  const std::vector<unsigned> path = loop_path(assumptions);
  const unsigned tenths = 10;
  std::vector<double> tenth_ns(tenths, 0);

  for(auto _ : bench)
  {
    namespacet ns(program.context);
    contextt new_symbols;
    symex_target_equationt equation(ns);
    goto_symext symex(ns, new_symbols, equation);
    symex.executor_options.set_option("all-assertions", true);
    goto_symex_statet state;

    auto start = std::chrono::steady_clock::now();

    for(std::size_t k = 0; k < path.size(); k++)
    {
      state.source.pc = program.at[path[k]];
      state.source.is_set = true;

      if(state.source.pc->is_goto())
      {
        // the next step of the path says whether the branch was taken
        const bool taken =
          k + 1 < path.size() && program.at[path[k + 1]] == state.source.pc->targets.front();
        symex.symex_step_goto(state, taken);
      }
      else
        symex.symex_step(program.functions, state);

      if((k + 1) % (path.size() / tenths) == 0)
      {
        const auto now = std::chrono::steady_clock::now();
        tenth_ns[k / (path.size() / tenths)] +=
          std::chrono::duration<double, std::nano>(now - start).count();
        start = now;
      }
    }

    benchmark::DoNotOptimize(equation.SSA_steps.size());
  }

  // mean time per step in the first and the last tenth of the path
  const double steps_per_tenth = double(path.size() / tenths) * double(bench.iterations());
  bench.counters["first_tenth_ns/step"] = tenth_ns.front() / steps_per_tenth;
  bench.counters["last_tenth_ns/step"] = tenth_ns.back() / steps_per_tenth;
  bench.counters["steps"] = double(path.size());
  bench.counters["step_rate"] =
    benchmark::Counter(double(path.size()), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK_CAPTURE(BM_AbstractPath, branches_and_assignments, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AbstractPath, with_assumptions, true)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
