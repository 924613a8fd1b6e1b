// The interpreter over 10^6 steps of a counting loop, with an input of
// endless empty lines (one step each) and the dialogue's output
// discarded: steps per second, the display of every state included.
#include <benchmark/benchmark.h>

#include <istream>
#include <ostream>
#include <streambuf>

#include <ansi-c/ansi_c_language.h>
#include <ansi-c/c_types.h>
#include <langapi/mode.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/std_code.h>
#include <util/std_expr.h>

#include <goto-programs/interpreter.h>

namespace
{

const unsigned steps = 1000000;

// an input of nothing but line ends
class newlines_buft: public std::streambuf
{
  char line = '\n';

protected:
  int_type underflow() override
  {
    setg(&line, &line, &line + 1);
    return traits_type::to_int_type(line);
  }
};

// an output that keeps nothing
class null_buft: public std::streambuf
{
protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char *, std::streamsize n) override { return n; }
};

// main: i := 0; loop: IF !(i < n) GOTO end; i := i + 1; GOTO loop; end: SKIP
// Each round of the loop is three steps; the run ends one step after
// the SKIP, when main returns.
void generate(contextt &context, goto_functions_templatet<goto_programt> &functions,
              unsigned rounds)
{
  symbolt symbol;
  symbol.name = "c::i";
  symbol.base_name = "i";
  symbol.mode = "C";
  symbol.type = int_type();
  symbol.static_lifetime = true;
  context.add(symbol);
  const exprt i = symbol_exprt("c::i", int_type());

  auto &main = functions.function_map["main"];
  main.body_available = true;
  goto_programt &body = main.body;

  body.add_instruction(ASSIGN)->code = code_assignt(i, gen_zero(int_type()));
  goto_programt::targett test = body.add_instruction(GOTO);
  body.add_instruction(ASSIGN)->code =
    code_assignt(i, gen_binary("+", int_type(), i, from_integer(1, int_type())));
  body.add_instruction(GOTO)->targets.push_back(test);
  goto_programt::targett end = body.add_instruction(SKIP);
  test->targets.push_back(end);
  test->guard = gen_not(predicate_exprt("<", i, from_integer(rounds, int_type())));
  body.update();
}

void BM_InterpreterSteps(benchmark::State &state)
{
  config.ansi_c.set_32();
  register_language(new_ansi_c_language);

  contextt context;
  goto_functions_templatet<goto_programt> functions;
  // 1 + 3 rounds + 2 = steps
  generate(context, functions, (steps - 3) / 3);

  for(auto _ : state)
  {
    newlines_buft in_buf;
    null_buft out_buf;
    std::istream in(&in_buf);
    std::ostream out(&out_buf);
    interpreter(context, functions, in, out);
  }

  state.counters["steps/s"] =
    benchmark::Counter(double(steps), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_InterpreterSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
