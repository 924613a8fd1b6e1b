// Parsing and type-checking generated input of the SMV and the
// boolean-program front ends: an SMV module of 10^4 variables with their
// initial and next-state assignments over a chain of 100 nested module
// instances, and a boolean program of 10^4 functions of 10 statements
// each. Reports the time per run and the peak resident memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <set>
#include <sstream>
#include <string>

#include <bplang/bp_language.h>
#include <smvlang/smv_language.h>
#include <util/context.h>

namespace
{

// The figure is the high-water mark of the process since its start, in kilobytes on Linux. It
// never falls, so a benchmark that runs later in the same process reports at least the peak of the
// earlier ones.
long peak_kilobytes()
{
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

const unsigned smv_variables = 10000;
const unsigned smv_chain = 100;

// c0(a) ... c99(a): each holds a bit that follows its input and, but
// the last, an instance of the next module fed with that bit
std::string generated_smv()
{
  std::ostringstream out;
  for(unsigned k = 0; k < smv_chain; k++)
  {
    out << "MODULE c" << k << "(a)\nVAR y : boolean;\n";
    // c99 has no successor, which ends the chain; an instance here would name an undefined module.
    if(k + 1 < smv_chain)
      out << "  s : c" << k + 1 << "(y);\n";
    out << "ASSIGN next(y) := a;\n\n";
  }

  out << "MODULE main\nVAR\n";
  for(unsigned i = 0; i < smv_variables; i++)
    out << "  v" << i << " : " << (i % 2 == 0 ? "boolean" : "0..7") << ";\n";
  // The instance still belongs to the VAR section, so it must come before ASSIGN. It pulls in the
  // whole chain through c0.
  out << "  top : c0(v0);\nASSIGN\n";
  // Even variables are boolean, odd ones range over 0..7. Since the count is even, (i + 2) % 10000
  // stays even, so v9998 reads v0 and the conjunction stays boolean. An odd variable uses its even
  // neighbour i - 1 as the case condition: v1 tests v0.
  for(unsigned i = 0; i < smv_variables; i++)
  {
    if(i % 2 == 0)
      out << "  init(v" << i << ") := 0;\n"
          << "  next(v" << i << ") := !v" << i << " & v" << (i + 2) % smv_variables << ";\n";
    else
      out << "  init(v" << i << ") := 1;\n"
          << "  next(v" << i << ") := case v" << i - 1 << " : v" << i
          << " + 1; 1 : {0, 1, 2}; esac;\n";
  }
  out << "SPEC AG (v0 | top.y)\n";
  return out.str();
}

// modules in an order in which each comes after those it instantiates
void typecheck_all(smv_languaget &language, const std::string &module, std::set<std::string> &done,
                   contextt &context, message_handlert &handler, benchmark::State &state)
{
  // Marking the module before the recursion means it is checked once, however many modules
  // instantiate it.
  if(!done.insert(module).second)
    return;
  std::set<std::string> dependencies;
  language.dependencies(module, dependencies);
  // The recursion is as deep as the chain: main leads to c0 and on to c99, which is checked first,
  // while main comes last.
  for(const std::string &d : dependencies)
    typecheck_all(language, d, done, context, handler, state);
  if(language.typecheck(context, module, handler))
    state.SkipWithError(("type checking failed in " + module).c_str());
}

// Text generation stays outside the loop. Setting up and destroying the language and context is
// timed along with parsing and checking; BM_SmvParse times the parsing without the checking.
void BM_SmvParseTypecheck(benchmark::State &state)
{
  const std::string text = generated_smv();
  std::size_t symbols = 0;

  for(auto _ : state)
  {
    std::istringstream in(text);
    smv_languaget language;
    contextt context;
    null_message_handlert handler;
    // The front-end calls return true on failure.
    if(language.parse(in, "bench.smv", handler))
      state.SkipWithError("the generated file was not parsed");

    std::set<std::string> done;
    typecheck_all(language, "smv::main", done, context, handler, state);
    // Overwritten in each iteration, so the counter shows the symbols of one run.
    symbols = context.symbols.size();
    benchmark::DoNotOptimize(symbols);
  }

  state.counters["file_bytes"] = static_cast<double>(text.size());
  state.counters["symbols"] = static_cast<double>(symbols);
  state.counters["peak_rss_kB"] = static_cast<double>(peak_kilobytes());
}
BENCHMARK(BM_SmvParseTypecheck)->Unit(benchmark::kMillisecond);

// Needs no context, as no symbols are created; reading the module count keeps the parse result in
// use.
void BM_SmvParse(benchmark::State &state)
{
  const std::string text = generated_smv();
  for(auto _ : state)
  {
    std::istringstream in(text);
    smv_languaget language;
    null_message_handlert handler;
    if(language.parse(in, "bench.smv", handler))
      state.SkipWithError("the generated file was not parsed");
    benchmark::DoNotOptimize(language.parse_tree.modules.size());
  }
}
BENCHMARK(BM_SmvParse)->Unit(benchmark::kMillisecond);

const unsigned bp_functions = 10000;

// f0 ... f9999 over the globals g0 ... g99, each calling the next
std::string generated_bp()
{
  std::ostringstream out;
  out << "decl ";
  for(unsigned i = 0; i < 100; i++)
    out << (i == 0 ? "" : ", ") << "g" << i;
  out << ";\n";

  for(unsigned k = 0; k < bp_functions; k++)
  {
    // Function k works on global k % 100 and the one after it, wrapping round: f99 uses g99 and
    // g0, f100 starts again at g0.
    const unsigned g = k % 100;
    out << "bool<2> f" << k << "(a, b)\nbegin\n"
        << "  decl l, m;\n"
        << "  l := a & !b | g" << g << ";\n"
        << "  m, g" << g << " := g" << g << ", l constrain 'm != l;\n"
        << "  if l => m then g" << (g + 1) % 100 << " := schoose [a, b]; fi;\n"
        << "  assume(a | m);\n"
        << "  L" << k << ": m := *;\n"
        << "  enforce l = m;\n";
    // Each call names a function defined further down, so the type checker has to resolve forward
    // references. Two targets match the bool<2> result; the last function has no successor and
    // assigns a constant instead.
    if(k + 1 < bp_functions)
      out << "  l, m := f" << k + 1 << "(m, l);\n";
    else
      out << "  l := T;\n";
    // The jump goes back to the label above, so the return is never reached in execution. That is
    // harmless here, as the program is only parsed and type-checked.
    out << "  goto L" << k << ";\n"
        << "  return l, m\n"
        << "end\n\n";
  }
  return out.str();
}

void BM_BpParseTypecheck(benchmark::State &state)
{
  const std::string text = generated_bp();
  std::size_t symbols = 0;

  for(auto _ : state)
  {
    std::istringstream in(text);
    bp_languaget language;
    contextt context;
    null_message_handlert handler;
    if(language.parse(in, "bench.bp", handler))
      state.SkipWithError("the generated program was not parsed");
    // One call handles the whole program, without the walk over modules that the SMV benchmark
    // needs.
    if(language.typecheck(context, "", handler))
      state.SkipWithError("the generated program did not type-check");
    symbols = context.symbols.size();
    benchmark::DoNotOptimize(symbols);
  }

  state.counters["file_bytes"] = static_cast<double>(text.size());
  state.counters["symbols"] = static_cast<double>(symbols);
  state.counters["peak_rss_kB"] = static_cast<double>(peak_kilobytes());
}
BENCHMARK(BM_BpParseTypecheck)->Unit(benchmark::kMillisecond);

// Same input as BM_BpParseTypecheck, so the difference between the two times is roughly the cost
// of type checking.
void BM_BpParse(benchmark::State &state)
{
  const std::string text = generated_bp();
  for(auto _ : state)
  {
    std::istringstream in(text);
    bp_languaget language;
    null_message_handlert handler;
    if(language.parse(in, "bench.bp", handler))
      state.SkipWithError("the generated program was not parsed");
    benchmark::DoNotOptimize(language.parse_tree.declarations.size());
  }
}
BENCHMARK(BM_BpParse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
