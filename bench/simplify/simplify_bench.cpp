// Simplifier throughput on expressions of the shapes that symbolic
// execution produces, and on long inputs.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include <util/arith_tools.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>

namespace
{

const typet int_type = signedbv_typet(32);
const typet uint_type = unsignedbv_typet(32);
const typet char_type = signedbv_typet(8);
const typet bool_type = typet("bool");

// ssa("x", 3) is the symbol x#3.
exprt ssa(const std::string &name, unsigned level, const typet &type = int_type)
{
  return symbol_exprt(name + "#" + std::to_string(level), type);
}

// Elements of an initializer list are const, so the operands are copied, not moved, at each level
// of nesting.
exprt node(const char *id, const typet &type, std::initializer_list<exprt> ops)
{
  exprt e(id, type);
  for(const exprt &op : ops)
    e.copy_to_operands(op);
  return e;
}

// guarded assignments, branch conditions, array updates and reads,
// conversions and pointer offsets, as an SSA equation holds them
std::vector<exprt> generate(std::size_t count)
{
  // The fixed seed repeats the same expressions in every run, but the distribution's algorithm is
  // left to the standard library, so another library may generate others.
  std::mt19937 random(12345);
  // Draws from 0 to n - 1; n must be at least 1, as 0 - 1 would wrap to the largest unsigned
  // value.
  auto pick = [&random](unsigned n)
  { return std::uniform_int_distribution<unsigned>(0, n - 1)(random); };
  const char *names[] = {"x", "y", "i", "n", "sum"};
  typet array_type = array_typet(int_type, from_integer(16, typet("integer")));
  typet pointer_type = pointer_typet(int_type);

  std::vector<exprt> result;
  result.reserve(count);

  // All draws come from one stream, so an added, dropped or moved pick changes every expression
  // after it.
  for(std::size_t k = 0; k < count; k++)
  {
    const char *name = names[pick(5)];
    unsigned level = pick(20);
    exprt var = ssa(name, level), next = ssa(name, level + 1);
    exprt c = from_integer(pick(10), int_type);
    // Spelled not(g = false), which is equivalent to plain g.
    exprt guard =
      node("not", bool_type,
           {node("=", bool_type, {ssa("g", level, bool_type), from_integer(0, bool_type)})});

    switch(pick(6))
    {
    case 0: // x#2 = (g ? x#1 + 1 : x#1)
      result.push_back(node("=", bool_type,
                            {next,
                             node("if", int_type,
                                  {ssa("g", level, bool_type),
                                   node("+", int_type, {var, from_integer(1, int_type)}), var})}));
      break;
    case 1: // a branch condition with folded constants
      // With c = 3 this is g and x + 3 + 0 < 10 and x - 3 != n.
      result.push_back(
        node("and", bool_type,
             {guard,
              node("<", bool_type,
                   {node("+", int_type, {var, c, from_integer(0, int_type)}),
                    from_integer(10, int_type)}),
              node("notequal", bool_type, {node("-", int_type, {var, c}), ssa("n", level)})}));
      break;
    case 2: // a read through an update
      // Written and read index are drawn separately from 0 to 9, within the 16 elements. They
      // agree in about one case in ten, where the read yields var; otherwise it passes on to the
      // array beneath.
      result.push_back(node("=", bool_type,
                            {next,
                             index_exprt(with_exprt(ssa("arr", level, array_type), c, var),
                                         from_integer(pick(10), int_type), int_type)}));
      break;
    case 3: // conversions
      // The constant can exceed 8 bits, so the inner cast matters: 299 becomes 43.
      result.push_back(node(
        "typecast", bool_type,
        {node("typecast", char_type,
              {node("+", uint_type,
                    {node("typecast", uint_type, {var}), from_integer(pick(300), uint_type)})})}));
      break;
    case 4: // pointer arithmetic
      result.push_back(node("pointer_offset", int_type,
                            {node("+", pointer_type, {ssa("p", level, pointer_type), c})}));
      break;
    default: // an assertion over constants and a variable
      // The claim is g => 2 * 3 * x <= x + x, with constants to fold on the left and a repeated
      // variable on the right.
      result.push_back(node(
        "=>", bool_type,
        {guard,
         node("<=", bool_type,
              {node("*", int_type, {from_integer(2, int_type), from_integer(3, int_type), var}),
               node("+", int_type, {var, var})})}));
      break;
    }
  }

  return result;
}

void symex_shapes(benchmark::State &state)
{
  // Generated once, outside the timed loop.
  const std::vector<exprt> inputs = generate(100000);
  for(auto _ : state)
  {
    for(const exprt &input : inputs)
    {
      // simplify works in place, so each round needs its own copy to keep the inputs unsimplified;
      // the copying is timed too.
      exprt e = input;
      simplify(e);
      benchmark::DoNotOptimize(e);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(inputs.size()));
}
BENCHMARK(symex_shapes)->Unit(benchmark::kMillisecond);

void long_sum(benchmark::State &state)
{
  // One flat sum of 100000 operands, constants from 0 to 6 at even places and distinct variables
  // at odd ones, so only the constants can be combined.
  exprt sum("+", int_type);
  for(int k = 0; k < 100000; k++)
    sum.copy_to_operands(k % 2 == 0 ? from_integer(k % 7, int_type)
                                    : symbol_exprt("v" + std::to_string(k), int_type));
  for(auto _ : state)
  {
    exprt e = sum;
    simplify(e);
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(long_sum)->Unit(benchmark::kMillisecond);

// The same kind of sum as a chain of binary sums nested to the right.
void long_nested_sum(benchmark::State &state)
{
  exprt chain = symbol_exprt("v0", int_type);
  // Built from the inside out: v1 + v0, then 1 + (v1 + v0), and so on to 99999 nested sums, the
  // constants lying at every other level.
  for(int k = 1; k < 100000; k++)
  {
    exprt n("+", int_type);
    n.copy_to_operands(k % 2 == 0 ? from_integer(1, int_type)
                                  : symbol_exprt("v" + std::to_string(k), int_type));
    // Moving and then swapping wraps the chain without copying what has been built so far.
    n.move_to_operands(chain);
    chain.swap(n);
  }
  for(auto _ : state)
  {
    exprt e = chain;
    simplify(e);
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(long_nested_sum)->Unit(benchmark::kMillisecond);

void long_with_chain(benchmark::State &state)
{
  exprt w = symbol_exprt("arr", array_typet(int_type, from_integer(16, typet("integer"))));
  for(int k = 0; k < 10000; k++)
  {
    // The type has to be read before the next statement moves w away.
    exprt n("with", w.type());
    n.move_to_operands(w);
    // Indices cycle through 0 to 15, so each element is overwritten 625 times.
    n.copy_to_operands(from_integer(k % 16, int_type),
                       symbol_exprt("v" + std::to_string(k), int_type));
    w.swap(n);
  }
  // The symbolic index j can be neither matched with nor told apart from any constant index in the
  // chain.
  exprt read = index_exprt(w, symbol_exprt("j", int_type), int_type);
  for(auto _ : state)
  {
    exprt e = read;
    simplify(e);
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(long_with_chain)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
