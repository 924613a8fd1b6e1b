// Arbitrary-precision arithmetic and decimal floating-point literals.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include <util/ieee_float.h>

// Times big-integer multiplication and division and the conversion of decimal literals to doubles.
// Operands are drawn before the timed loop from generators with fixed seeds, so each run works on
// the same numbers. They are built from 32-bit words, most significant first, so a width of 40
// bits would give up to 64.
static mp_integer random_value(std::mt19937_64 &rng, unsigned bits)
{
  mp_integer x = 0;
  for(unsigned b = 0; b < bits; b += 32)
  {
    x.shift_left(32);
    x += static_cast<unsigned>(rng());
  }
  return x;
}

static void multiply_2048(benchmark::State &state)
{
  std::mt19937_64 rng(1);
  mp_integer a = random_value(rng, 2048), b = random_value(rng, 2048);
  for(auto _ : state)
  {
    // The product overwrites its left operand, so a is copied first, and the copy is part of the
    // measured time.
    mp_integer p = a;
    p *= b;
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(multiply_2048);

static void divide_4096_by_2048(benchmark::State &state)
{
  std::mt19937_64 rng(2);
  mp_integer a = random_value(rng, 4096), b = random_value(rng, 2048);
  for(auto _ : state)
  {
    mp_integer q, r;
    BigInt::div(a, b, q, r);
    benchmark::DoNotOptimize(q);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(divide_4096_by_2048);

static void divide_2048_by_1024(benchmark::State &state)
{
  std::mt19937_64 rng(3);
  mp_integer a = random_value(rng, 2048), b = random_value(rng, 1024);
  for(auto _ : state)
  {
    mp_integer q = a;
    q /= b;
    benchmark::DoNotOptimize(q);
  }
}
BENCHMARK(divide_2048_by_1024);

// 10^4 double literals with 17 significant digits and exponents across
// the whole range of the format
static void from_base10_doubles(benchmark::State &state)
{
  std::mt19937_64 rng(4);
  std::vector<std::pair<mp_integer, mp_integer>> literals;
  for(int i = 0; i < 10000; i++)
  {
    unsigned long long significand = rng() % 100000000000000000ull;
    // The cast precedes the subtraction so that the result can be negative: the exponent lies in
    // -340 to 289. With a significand below 10^17, values stay under 10^306, while the smallest
    // fall below the subnormal range.
    long long exponent = static_cast<long long>(rng() % 630) - 340;
    literals.emplace_back(mp_integer(significand), mp_integer(exponent));
  }

  for(auto _ : state)
  {
    for(const auto &l : literals)
    {
      ieee_floatt f(ieee_float_spect::double_precision());
      f.from_base10(l.first, l.second);
      benchmark::DoNotOptimize(f.pack());
    }
  }
  state.SetItemsProcessed(state.iterations() * literals.size());
}
BENCHMARK(from_base10_doubles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
