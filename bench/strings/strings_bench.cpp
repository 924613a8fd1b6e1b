// The string instrumentation over a generated program of 20000
// instructions of which 2000 are calls of string functions (strchr,
// strstr, strerror, sprintf, snprintf, fscanf), with the program's
// edges and numbers updated once at the end, or after every call.
#include <benchmark/benchmark.h>

#include <ansi-c/c_types.h>
#include <ansi-c/string_constant.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/std_expr.h>

#include <goto-programs/string_instrumentation.h>

namespace
{

// Times string_instrumentationt on a generated goto program. instrument builds a fresh program and
// pass for each iteration with the clock stopped, runs the given walk on them with the clock
// going, and stops it again to clear the program. The two benchmarks differ just in that walk: one
// applies the pass to the whole program at once, the other calls it instruction by instruction.
// The call count must not exceed the instruction count, since generate divides by their quotient.
const unsigned instructions = 20000;
const unsigned string_calls = 2000;

exprt literal(const char *text)
{
  string_constantt c;
  c.set_value(text);
  // The literal is passed as the address of its first element, the way a char array decays to a
  // pointer in a C call.
  return address_of_exprt(index_exprt(c, gen_zero(int_type()), char_type()));
}

void generate(goto_programt &program)
{
  const typet char_ptr = pointer_typet(char_type());
  const exprt s = symbol_exprt("c::s", char_ptr);
  const exprt r = symbol_exprt("c::r", char_ptr);
  const exprt x = symbol_exprt("c::x", int_type());
  const exprt buf = symbol_exprt("c::buf", array_typet(char_type(), from_integer(16, int_type())));

  // One template per function name, copied into the program again and again; the last three set no
  // lhs, so their results are dropped.
  std::vector<code_function_callt> calls(6);
  const char *names[] = {"c::strchr",  "c::strstr",   "c::strerror",
                         "c::sprintf", "c::snprintf", "c::fscanf"};
  for(unsigned k = 0; k < 6; k++)
    calls[k].function() = symbol_exprt(names[k], code_typet());
  calls[0].lhs() = r;
  calls[0].arguments() = {s, x};
  calls[1].lhs() = r;
  calls[1].arguments() = {s, s};
  calls[2].lhs() = r;
  calls[2].arguments() = {x};
  calls[3].arguments() = {buf, literal("%d: %s"), x, s};
  calls[4].arguments() = {buf, from_integer(16, int_type()), literal("%s"), s};
  calls[5].arguments() = {s, literal("%d %15s"), address_of_exprt(x), buf};

  goto_programt::targett loop_head = program.instructions.end();
  // 20000 / 2000 = 10, so the calls fall on k = 9, 19, 29 and so on.
  const unsigned every = instructions / string_calls;
  for(unsigned k = 0; k < instructions; k++)
  {
    goto_programt::targett i;
    if(k % every == every - 1)
    {
      i = program.add_instruction(FUNCTION_CALL);
      // k / 10 numbers the calls from 0 and the remainder cycles through the templates: k = 19
      // takes calls[1], k = 69 is call 6 and takes calls[0] again.
      i->code = calls[(k / every) % 6];
    }
    else if(k % 100 == 0)
    {
      i = program.add_instruction(SKIP);
      loop_head = i;
    }
    else if(k % 100 == 99)
    {
      i = program.add_instruction(GOTO);
      i->make_goto(loop_head);
      i->guard = predicate_exprt("<", x, from_integer(k, int_type()));
    }
    else
    {
      i = program.add_instruction(ASSIGN);
      i->code = code_assignt(x, gen_binary("+", int_type(), x, from_integer(1, int_type())));
    }
    i->location.set_line(k);
  }
}

// walk runs the pass over the program
template<class walkt> void instrument(benchmark::State &state, walkt walk)
{
  // The type widths are set before generate asks for int_type and char_type.
  config.ansi_c.set_32();
  null_message_handlert handler;
  for(auto _ : state)
  {
    // The pass changes the program in place, so each iteration needs a new one, built off the
    // clock.
    state.PauseTiming();
    contextt context;
    goto_programt program;
    generate(program);
    string_instrumentationt pass(context, handler);
    state.ResumeTiming();

    walk(pass, program);
    benchmark::DoNotOptimize(program.instructions.size());

    // Cleared by hand while the clock is stopped, because the destructor runs at the end of the
    // body, after timing has resumed.
    state.PauseTiming();
    program.clear();
    state.ResumeTiming();
  }
}

// the pass as its entry function runs it: one update after the walk
void BM_InstrumentStringCalls(benchmark::State &state)
{
  instrument(state, [](string_instrumentationt &pass, goto_programt &program) { pass(program); });
}

// for comparison: an update after every call, which makes it quadratic
void BM_InstrumentStringCallsUpdatingEach(benchmark::State &state)
{
  instrument(state,
             [](string_instrumentationt &pass, goto_programt &program)
             {
               for(goto_programt::targett it = program.instructions.begin();
                   it != program.instructions.end(); it++)
                 pass.instrument(program, it);
             });
}

BENCHMARK(BM_InstrumentStringCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstrumentStringCallsUpdatingEach)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
