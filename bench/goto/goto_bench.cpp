// Reading, inlining and checking a generated goto binary of about 10^5
// instructions in many small functions, as every run of the verifier does
// first. Reports the time per step and the peak resident memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <sstream>

#include <util/arith_tools.h>
#include <util/std_expr.h>

#include <goto-programs/goto_check.h>
#include <goto-programs/goto_inline.h>
#include <goto-programs/read_goto_binary.h>
#include <goto-programs/write_goto_binary.h>

namespace
{

// Builds a synthetic program in memory, serialises it to a string, and times turning that string
// back into goto functions, either alone or followed by inlining and checking. Generation stays
// outside the timed loops. Each iteration reads into a fresh context and function map, so none
// sees what an earlier one changed. Peak memory is read once the loop is over.
const unsigned functions = 2000;
const unsigned body_size = 50; // instructions per function

symbolt variable(const std::string &name, const typet &type)
{
  symbolt s;
  s.name = name;
  s.base_name = name;
  s.mode = "C";
  s.type = type;
  return s;
}

// main calls f0 ... f1999; each fk(p) divides in a loop and returns
std::string generated_binary()
{
  const signedbv_typet int_type(32);
  contextt context;
  goto_functionst goto_functions;

  // This reference is held while the loop below adds 2000 more entries, so function_map has to
  // keep references valid on insertion.
  goto_programt &main_body = goto_functions.function_map["main"].body;
  goto_functions.function_map["main"].body_available = true;
  context.add(variable("c::x", int_type));

  for(unsigned k = 0; k < functions; k++)
  {
    const std::string name = "c::f" + std::to_string(k);
    const std::string parameter = name + "::p";
    code_typet type;
    type.return_type() = int_type;
    code_typet::argumentt argument(int_type);
    argument.set_identifier(parameter);
    type.arguments().push_back(argument);
    symbolt f = variable(name, type);
    context.add(f);
    context.add(variable(parameter, int_type));

    goto_functionst::goto_functiont &function = goto_functions.function_map[name];
    function.type = type;
    function.body_available = true;
    goto_programt &body = function.body;

    const exprt p = symbol_exprt(parameter, int_type);
    // The loop head is made first because the GOTO at the end of the body needs its iterator as
    // target.
    goto_programt::targett head = body.add_instruction(SKIP);
    head->code.set("explicit", true);
    // Four instructions of a body are not divisions: SKIP, GOTO, RETURN and END_FUNCTION. With
    // body_size 50, i runs from 0 to 45, which gives 46 divisions and 50 instructions in total.
    for(unsigned i = 0; i + 4 < body_size; i++)
    {
      exprt quotient("/", int_type);
      quotient.copy_to_operands(symbol_exprt("c::x", int_type), p);
      goto_programt::targett a = body.add_instruction(ASSIGN);
      a->code = code_assignt(symbol_exprt("c::x", int_type), quotient);
      a->function = name;
    }
    goto_programt::targett back = body.add_instruction(GOTO);
    back->guard = binary_relation_exprt(p, "<", from_integer(10, int_type));
    back->targets.push_back(head);
    goto_programt::targett ret = body.add_instruction(RETURN);
    ret->code = code_returnt();
    ret->code.copy_to_operands(p);
    body.add_instruction(END_FUNCTION);

    code_function_callt call;
    call.lhs() = symbol_exprt("c::x", int_type);
    call.function() = symbol_exprt(name, type);
    // k + 1 keeps the divisor nonzero: f0 gets 1 and f1999 gets 2000.
    call.arguments().push_back(from_integer(k + 1, int_type));
    main_body.add_instruction(FUNCTION_CALL)->code = call;
  }
  main_body.add_instruction(END_FUNCTION);

  std::ostringstream out;
  write_goto_binary(out, context, goto_functions);
  return out.str();
}

// ru_maxrss is in kilobytes on Linux and is a high-water mark of the whole process. It never
// falls, so it also covers the generation and the benchmarks that ran earlier in the same process.
long peak_kilobytes()
{
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_ReadInlineCheck(benchmark::State &state)
{
  const std::string file = generated_binary();
  optionst options;
  for(const char *o :
      {"bounds-check", "div-by-zero-check", "pointer-check", "assertions", "simplify"})
    options.set_option(o, true);

  std::size_t instructions = 0;
  for(auto _ : state)
  {
    std::istringstream in(file);
    contextt context;
    goto_functionst goto_functions;
    null_message_handlert handler;
    // A true result means that reading failed.
    if(read_goto_binary(in, context, goto_functions, handler))
      state.SkipWithError("the generated file was not read");

    namespacet ns(context);
    goto_programt program;
    goto_inline(goto_functions, ns, program, handler);
    goto_check(ns, options, program);
    // Counted after goto_check, so instructions inserted by the checks are included; the counter
    // reports the last iteration.
    instructions = program.instructions.size();
    benchmark::DoNotOptimize(instructions);
  }

  state.counters["file_bytes"] = static_cast<double>(file.size());
  state.counters["inlined_instructions"] = static_cast<double>(instructions);
  state.counters["peak_rss_kB"] = static_cast<double>(peak_kilobytes());
}
BENCHMARK(BM_ReadInlineCheck)->Unit(benchmark::kMillisecond);

// Times the reading step alone on the same generated program, so the difference to
// BM_ReadInlineCheck is roughly the cost of inlining and checking.
void BM_Read(benchmark::State &state)
{
  const std::string file = generated_binary();
  for(auto _ : state)
  {
    std::istringstream in(file);
    contextt context;
    goto_functionst goto_functions;
    null_message_handlert handler;
    read_goto_binary(in, context, goto_functions, handler);
    benchmark::DoNotOptimize(goto_functions.function_map.size());
  }
  state.counters["peak_rss_kB"] = static_cast<double>(peak_kilobytes());
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
