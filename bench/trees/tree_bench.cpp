// Copy, hash, equality and release of many expression trees.
#include <benchmark/benchmark.h>

#include <vector>

#include <util/std_expr.h>

// Measures four operations on a vector of a million small expressions. make_tree(i) builds a sum
// compared with y, so i = 205 gives x5 + 205 < y: symbol names repeat after 100 trees while the
// constants keep the trees distinct. The copy, hash and equality benchmarks build their input
// before the timed loop, whereas the last one builds it inside.
static exprt make_tree(int i)
{
  signedbv_typet int_type(32);
  exprt sum("+", int_type);
  sum.copy_to_operands(symbol_exprt("x" + std::to_string(i % 100), int_type),
                       constant_exprt(std::to_string(i), int_type));
  binary_relation_exprt rel(sum, "<", symbol_exprt("y", int_type));
  return rel;
}

static std::vector<exprt> make_trees(std::size_t n)
{
  std::vector<exprt> trees;
  // Reserving up front keeps reallocation out of the build that tree_build_and_release times.
  trees.reserve(n);
  for(std::size_t i = 0; i < n; i++)
    trees.push_back(make_tree(static_cast<int>(i)));
  return trees;
}

static const std::size_t count = 1000000;

static void tree_copy(benchmark::State &state)
{
  std::vector<exprt> trees = make_trees(count);
  for(auto _ : state)
  {
    // The copies die at the end of the body, so their release is timed too.
    std::vector<exprt> copies(trees);
    benchmark::DoNotOptimize(copies.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

static void tree_hash(benchmark::State &state)
{
  std::vector<exprt> trees = make_trees(count);
  for(auto _ : state)
  {
    std::size_t h = 0;
    for(const exprt &e : trees)
      h ^= e.hash();
    benchmark::DoNotOptimize(h);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

static void tree_equal(benchmark::State &state)
{
  // Both vectors come from the same generator, so every pair matches and no comparison can stop
  // early at a difference.
  std::vector<exprt> a = make_trees(count), b = make_trees(count);
  for(auto _ : state)
  {
    std::size_t equal = 0;
    for(std::size_t i = 0; i < count; i++)
      equal += (a[i] == b[i]);
    benchmark::DoNotOptimize(equal);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

static void tree_build_and_release(benchmark::State &state)
{
  for(auto _ : state)
  {
    std::vector<exprt> trees = make_trees(count);
    benchmark::DoNotOptimize(trees.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(tree_copy)->Unit(benchmark::kMillisecond);
BENCHMARK(tree_hash)->Unit(benchmark::kMillisecond);
BENCHMARK(tree_equal)->Unit(benchmark::kMillisecond);
BENCHMARK(tree_build_and_release)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
