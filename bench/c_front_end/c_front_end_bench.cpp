// The C front end on generated whole files: scanning, parsing and the
// clean-up of the parse tree, on a file of many global declarations and
// on a file of one function of many statements. Reports the time per
// run and the heap the run needed at its peak, per input byte. The size
// of the files is 50 MB; the environment variable C_FRONT_END_BENCH_MB
// sets another.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>

#include <ansi-c/ansi_c_convert.h>
#include <ansi-c/ansi_c_parser.h>
#include <util/config.h>
#include <util/message.h>

// Every allocation of the process is counted, to know the peak of the
// heap in use during a run.
namespace
{
std::atomic<std::size_t> heap_in_use{0}, heap_peak{0};

void *counted(void *p)
{
  if(p == nullptr)
    throw std::bad_alloc();
  const std::size_t now = heap_in_use += malloc_usable_size(p);
  std::size_t peak = heap_peak;
  while(now > peak && !heap_peak.compare_exchange_weak(peak, now))
  {
  }
  return p;
}
} // namespace

void *operator new(std::size_t size)
{
  return counted(std::malloc(size));
}

void *operator new[](std::size_t size)
{
  return counted(std::malloc(size));
}

void operator delete(void *p) noexcept
{
  if(p != nullptr)
    heap_in_use -= malloc_usable_size(p);
  std::free(p);
}

void operator delete[](void *p) noexcept
{
  operator delete(p);
}

void operator delete(void *p, std::size_t) noexcept
{
  operator delete(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
  operator delete(p);
}

namespace
{

std::size_t input_bytes()
{
  const char *mb = std::getenv("C_FRONT_END_BENCH_MB");
  return static_cast<std::size_t>(mb != nullptr ? std::atof(mb) : 50.0) * 1000000;
}

// global variables, each initialised from the ones before
std::string declarations(std::size_t bytes)
{
  std::string text;
  for(unsigned i = 0; text.size() < bytes; i++)
  {
    text += "static unsigned int counter_" + std::to_string(i) + " = ";
    if(i == 0)
      text += "1;\n";
    else
      text += "counter_" + std::to_string(i / 2) + " * 3 + " + std::to_string(i % 1000) + ";\n";
  }
  return text;
}

// one function whose body is a long run of short statements
std::string one_function(std::size_t bytes)
{
  std::string text = "int total;\n\nvoid step(int input, int limit)\n{\n  int i = 0;\n";
  for(unsigned i = 0; text.size() < bytes; i++)
  {
    switch(i % 3)
    {
    case 0: text += "  total = total + input * " + std::to_string(i % 97) + ";\n"; break;
    case 1: text += "  if(total > limit) total = total - limit;\n"; break;
    default: text += "  i++;\n";
    }
  }
  text += "}\n";
  return text;
}

void run(benchmark::State &state, const std::string &text)
{
  config.ansi_c.set_32();
  null_message_handlert handler;
  std::size_t peak = 0;

  for(auto _ : state)
  {
    std::istringstream in(text);
    const std::size_t before = heap_in_use;
    heap_peak = before;

    ansi_c_parser.clear();
    ansi_c_parser.in = &in;
    ansi_c_parser.filename = "generated.c";
    ansi_c_parser.grammar = ansi_c_parsert::LANGUAGE;
    ansi_c_parser.mode = ansi_c_parsert::GCC;
    ansi_c_parser.set_message_handler(&handler);
    ansi_c_scanner_init();

    if(ansi_c_parser.parse())
      state.SkipWithError("the generated file does not parse");
    ansi_c_parse_treet tree;
    tree.swap(ansi_c_parser.parse_tree);
    ansi_c_parser.clear();
    if(ansi_c_convert(tree, "", handler))
      state.SkipWithError("the clean-up fails");

    peak = heap_peak - before;
    state.PauseTiming();
    tree.clear();
    state.ResumeTiming();
  }

  ansi_c_parser.clear();
  ansi_c_parser.in = nullptr;
  ansi_c_parser.set_message_handler(nullptr);

  state.counters["input_MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["heap_bytes_per_input_byte"] =
    static_cast<double>(peak) / static_cast<double>(text.size());
}

void BM_declarations(benchmark::State &state)
{
  static const std::string text = declarations(input_bytes());
  run(state, text);
}

void BM_one_function(benchmark::State &state)
{
  static const std::string text = one_function(input_bytes());
  run(state, text);
}

} // namespace

BENCHMARK(BM_declarations)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_one_function)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
