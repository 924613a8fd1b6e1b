// velmira on expressions of a depth that no walk may take on the machine
// stack: a sum and an or-chain of 25,000 terms, left-nested as the C front
// end builds them, through the whole run (reading, inlining, the analyses,
// symbolic execution, the weakest preconditions of the seed predicates,
// the abstraction and the game), on a stack of 1 MiB. Each must be
// answered; a signal fails the test. A walk that recursed once per term
// would need 25,000 frames, and a frame of 48 bytes or more (any walk over
// expressions takes that much) overflows 1 MiB; the run itself needs far
// less (it answers on 32 KiB in the normal build), so the sanitizer
// build, whose frames are several times larger, passes as well unless a
// walk recurses. The same shapes with 100,000 terms on the default stack
// are in bench/velmira/run.sh.
//
// The goto binaries are written here as marlcc compiles
//   int x; int s;
//   int main(void) { x = nondet_int(); s = x + 1 + ... + 1; assert(s != 1); }
//   int main(void) { x = nondet_int(); assert(x == 7 || ... || x == 7); }
// but without a location in every term, which would make marlcc's
// compilation and the reading of its binary cost seconds (marlcc's own
// handling of deep input has its tests in src/marlcc).
#include <gtest/gtest.h>

#include <string>

#include <ansi-c/c_types.h>
#include <util/arith_tools.h>
#include <util/std_types.h>

#include "program_fixture.h"
#include "run_output.h"

namespace
{

// a left-nested chain: ((first op term) op term) op ... of `terms` terms
exprt chain(const char *op, const exprt &first, const exprt &term, std::size_t terms,
            const typet &type)
{
  exprt result = first;
  for(std::size_t i = 1; i < terms; i++)
    result = test_programt::binary(op, result, term, type);
  return result;
}

// x = nondet_int(); then `body` adds the rest of main
template<typename bodyt> void write_program(const temp_dirt &dir, bodyt body)
{
  test_programt prog;
  const exprt x = prog.global("x", int_type());
  goto_programt &main = prog.function("main");
  test_programt::assign(main, x, test_programt::nondet(int_type()),
                        test_programt::at("c::main", 1));
  body(prog, main, x);
  test_programt::end(main);
  prog.write(dir / "prog.gb");
}

struct deep_caset
{
  const char *shape;
  std::size_t terms;
};

class velmira_deep_input: public ::testing::TestWithParam<deep_caset>
{
};

// the stack of the runs, in KiB
const unsigned stack_kib = 1024;

} // namespace

// s = x + 1 + ... + 1 holds x + terms - 1, which is 1 for the choice
// x = 2 - terms: the assertion fails with probability 1. The or-chain of
// x == 7 fails for every other x: probability 1 as well. Either bound
// other than [1,1], or no bound at all, is wrong.
TEST_P(velmira_deep_input, answered)
{
  const deep_caset c = GetParam();
  temp_dirt dir;
  const typet bool_type = bool_typet();
  if(std::string(c.shape) == "sum")
    write_program(dir,
                  [&](test_programt &prog, goto_programt &main, const exprt &x)
                  {
                    const exprt s = prog.global("s", int_type());
                    const exprt one = from_integer(1, int_type());
                    test_programt::assign(main, s, chain("+", x, one, c.terms, int_type()),
                                          test_programt::at("c::main", 2));
                    test_programt::assertion(main,
                                             test_programt::binary("notequal", s, one, bool_type),
                                             test_programt::at("c::main", 3));
                  });
  else
    write_program(dir,
                  [&](test_programt &, goto_programt &main, const exprt &x)
                  {
                    const exprt seven =
                      test_programt::binary("=", x, from_integer(7, int_type()), bool_type);
                    test_programt::assertion(main, chain("or", seven, seven, c.terms, bool_type),
                                             test_programt::at("c::main", 2));
                  });

  const run_resultt r = run_velmira(dir, {"prog.gb"}, stack_kib);
  EXPECT_EQ(r.status, 0) << r.err << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
  EXPECT_EQ(report_value(r.out, "maximum_bound"), "[1,1]");
}

INSTANTIATE_TEST_SUITE_P(shapes, velmira_deep_input,
                         ::testing::Values(deep_caset{"sum", 25000}, deep_caset{"or", 25000}),
                         [](const ::testing::TestParamInfo<deep_caset> &info) {
                           return std::string(info.param.shape) + std::to_string(info.param.terms);
                         });

// A coin summed into a deep chain, compiled by marlcc:
//   x = prob_flip(0.3); s = x + 1 + ... + 1 (25,000 terms); assert(s != 25000);
// s is 25,000 exactly when the coin gives 1: the assertion fails with
// probability 0.3, at most and at least (there is no other choice). The
// seeding evaluates the sum under each of the coin's values; putting a
// value in the coin's place used to hash every sub-sum, quadratic in the
// terms (38 s at 25,000 terms, 115 s and more at 50,000).
TEST(velmira_deep_coin_sum, answered)
{
  VELMIRA_REQUIRE_MARLCC();
  const unsigned terms = 25000;
  std::string source = "_Bool prob_flip(double); void assert(int);\n"
                       "int main(void) { int x = prob_flip(0.3); int s = x";
  for(unsigned i = 1; i < terms; i++)
    source += " + 1";
  source += "; assert(s != " + std::to_string(terms) + "); return 0; }\n";
  temp_dirt dir;
  compile(dir, "coin.gb", source.c_str());
  const run_resultt r = run_velmira(dir, {"coin.gb"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(report_value(r.out, "maximum_bound"), "[0.3,0.3]");
}
