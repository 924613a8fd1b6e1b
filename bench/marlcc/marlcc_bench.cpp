// marlcc on deep input, the whole way from C to the goto binary
// (preprocessing, parsing, type checking, linking, the library and the
// entry point, goto conversion and writing): left-nested chains of n
// terms, 1+1+...+1, 1&&1&&...&&1 and (1,1,...,1), as the initialiser of
// a global and of a local, and int a[1]...[1] with n suffixes. The time
// of a compilation should grow in proportion to n.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <marlcc/marlcc.h>
#include <util/message.h>
#include <util/tempfile.h>

namespace
{

// the files' directory, made once for the whole run and removed at its end
struct directoryt
{
  const std::string path = get_temporary_directory(std::filesystem::temp_directory_path().string() +
                                                   "/marlcc_bench_XXXXXX");
  ~directoryt()
  {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::string &directory()
{
  static const directoryt d;
  return d.path;
}

std::string chain(const std::string &op, std::size_t terms)
{
  std::string text = "(1";
  for(std::size_t i = 1; i < terms; i++)
    text += op + "1";
  return text + ")";
}

void compile(benchmark::State &state, const std::string &text)
{
  const std::string source = directory() + "/deep.c", output = directory() + "/deep.gb";
  std::ofstream(source, std::ios::binary) << text;
  const char *argv[] = {"marlcc", source.c_str(), "-o", output.c_str()};
  null_message_handlert handler;

  for(auto _ : state)
    if(marlcc_main(4, argv, handler) != 0)
      state.SkipWithError("marlcc failed");

  state.counters["input bytes"] = static_cast<double>(text.size());
  state.counters["binary bytes"] = static_cast<double>(std::filesystem::file_size(output));
}

void chain_global(benchmark::State &state, const char *op)
{
  compile(state, "int x = " + chain(op, state.range(0)) + ";\nint main(void) { return x; }\n");
}

void chain_local(benchmark::State &state, const char *op)
{
  compile(state,
          "int main(void)\n{\n  int x = " + chain(op, state.range(0)) + ";\n  return x;\n}\n");
}

void array_suffixes(benchmark::State &state)
{
  std::string suffixes;
  for(long i = 0; i < state.range(0); i++)
    suffixes += "[1]";
  compile(state, "int a" + suffixes + ";\nint main(void) { return 0; }\n");
}

} // namespace

BENCHMARK_CAPTURE(chain_global, sum, "+")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(chain_local, sum, "+")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(chain_global, and, "&&")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(chain_local, and, "&&")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(chain_global, comma, ",")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(chain_local, comma, ",")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(array_suffixes)
  ->Arg(2000)
  ->Arg(4000)
  ->Arg(10000)
  ->Arg(100000)
  ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
