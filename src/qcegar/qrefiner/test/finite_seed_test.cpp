// The seed of a program's own finite state: the values of the variables
// the properties depend on where they are still read, the masks and
// comparisons of a wide choice, the budget, values that are few only
// together; and the values the analysis
// gives to the masks of a choice and to variables written through a
// pointer that points at a few of them.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <goto-programs/program_facts.h>
#include <qcegar/qrefiner/finite_seed.h>
#include <velmira/base/velmira_options.h>
#include <qcegar/qsimulator/test/abstract_fixture.h>

using namespace abstract_test;

namespace
{

class FiniteSeedTest: public AbstractTest
{
protected:
  // the seed over the program's facts, each instruction's predicates
  // as C text
  // (walking the states where the values of each variable alone are not
  // few, as far as walk_states)
  std::map<unsigned, std::vector<std::string>>
  seed(std::size_t budget, std::size_t *states = nullptr, std::size_t walk_states = 0)
  {
    const program_factst facts(ns, program);
    const velmira::finite_seedt found = velmira::finite_seed(
      program, ns,
      [&](goto_programt::const_targett i, const irep_idt &id)
      {
        static const std::set<exprt> none;
        return facts.reached(i) ? facts.values(i, id) : &none;
      },
      budget, walk_states == 0 ? nullptr : &facts, walk_states);
    if(states != nullptr)
      *states = found.states;
    std::map<unsigned, std::vector<std::string>> result;
    for(const auto &[instruction, predicates] : found.at)
      for(const exprt &p : predicates)
        result[instruction->location_number].push_back(c_text(p));
    return result;
  }

  std::set<std::string> values(unsigned k, const exprt &v)
  {
    return fact_values(program_factst(ns, program), k, v);
  }
};

typedef std::vector<std::string> textst;

} // namespace

// x is a mask of a choice (0 to 3), c a coin, y their sum (0 to 4): each
// is tracked from its assignment to its last read, n (which no property
// reads) nowhere. The most states are those of x and c together, 8: a
// budget of 7 seeds nothing.
TEST_F(FiniteSeedTest, ValuesOfTheConeWhereTheyAreStillRead)
{
  assign(n, num(5));                                                 // 0
  assign(x, bin("bitand", nondet(int_type()), num(3), int_type()));  // 1
  assign(c, nondet(bool_typet()));                                   // 2
  assign(y, bin("+", x, typecast_exprt(c, int_type()), int_type())); // 3
  add(ASSERT, bin("notequal", y, num(2), bool_typet()));             // 4
  finish();
  const textst xs{"x == 0", "x == 1", "x == 2", "x == 3"};
  textst at3 = xs;
  at3.push_back("c");
  std::size_t states = 0;
  const auto found = seed(8, &states);
  EXPECT_EQ(found.count(0), 0u);
  EXPECT_EQ(found.count(1), 0u);
  ASSERT_EQ(found.count(2), 1u);
  EXPECT_EQ(found.at(2), xs);
  EXPECT_EQ(found.at(3), at3);
  EXPECT_EQ(found.at(4), (textst{"y == 0", "y == 1", "y == 2", "y == 3", "y == 4"}));
  EXPECT_EQ(states, 8u);
  EXPECT_TRUE(seed(7).empty());
}

// A wide choice that the program reads only in comparisons with
// constants, through a copy, is tracked as those comparisons; so is x,
// which the jump leaves as it came, and which only the assertion reads.
TEST_F(FiniteSeedTest, WideChoicesReadInComparisons)
{
  assign(i, nondet(int_type()));                         // 0
  assign(n, i);                                          // 1
  jump(gt(n, num(100)), 4);                              // 2
  assign(x, num(1));                                     // 3
  add(ASSERT, bin("notequal", x, num(1), bool_typet())); // 4
  finish();
  const auto found = seed(velmira::limitst().seed_states);
  ASSERT_EQ(found.count(1), 1u);
  EXPECT_EQ(found.at(1), (textst{"i > 100", "x != 1"}));
  EXPECT_EQ(found.at(2), (textst{"n > 100", "x != 1"}));
}

// One that an addition reads has no few values: nothing is seeded.
TEST_F(FiniteSeedTest, WideChoicesReadWhole)
{
  assign(i, nondet(int_type()));                         // 0
  assign(n, bin("+", i, num(1), int_type()));            // 1
  add(ASSERT, bin("notequal", n, num(1), bool_typet())); // 2
  finish();
  EXPECT_TRUE(seed(velmira::limitst().seed_states).empty());
}

// p points at a or b as a coin says; the write through it, the case split
// over the two, adds 5 to the one it names: a is 1 or 6, b 2 or 7. Where p
// is known to be &b, the write sets b alone.
TEST_F(FiniteSeedTest, WritesThroughAPointerToFewVariables)
{
  const exprt a = sym("a"), b = sym("b"), p = sym("p", pointer_typet(int_type()));
  exprt same("same-object", bool_typet());
  same.copy_to_operands(p, address_of_exprt(b));
  const exprt target = if_exprt(same, b, a);
  assign(a, num(1));                                    // 0
  assign(b, num(2));                                    // 1
  assign(p, address_of_exprt(a));                       // 2
  jump(c, 5);                                           // 3
  assign(p, address_of_exprt(b));                       // 4
  assign(target, bin("+", target, num(5), int_type())); // 5
  assign(p, address_of_exprt(b));                       // 6
  assign(target, bin("+", target, num(5), int_type())); // 7
  add(SKIP);                                            // 8
  // (the value sets would not take a case split as a left-hand side; the
  // values do not read them)
  finish(false);
  typedef std::set<std::string> sett;
  EXPECT_EQ(values(6, a), (sett{"1", "6"}));
  EXPECT_EQ(values(6, b), (sett{"2", "7"}));
  EXPECT_EQ(values(8, a), (sett{"1", "6"}));
  EXPECT_EQ(values(8, b), (sett{"7", "12"}));
}

// A dice roller of four faces: x doubles while below 4, y gathers a coin
// each time, and n takes y once x reached 4. Alone, x and y grow without
// bound (n < 0 does not stop the loop for them), so the values of each
// variable give nothing; walked one combination at a time, the states
// are (1, 0, -1), (2, 0 or 1, -1), (4, 0 to 3, -1) and (4, y, y), and n is
// 0 to 3 at the assertion. A walk that may meet 8 combinations stops
// before it has them all: nothing is seeded.
TEST_F(FiniteSeedTest, ValuesFewOnlyTogether)
{
  const exprt coin = typecast_exprt(nondet(bool_typet()), int_type());
  assign(x, num(1));                                                      // 0
  assign(y, num(0));                                                      // 1
  assign(n, num(-1));                                                     // 2
  jump(lnot(lt(n, num(0))), 9);                                           // 3
  assign(x, bin("*", num(2), x, int_type()));                             // 4
  assign(y, bin("+", bin("*", num(2), y, int_type()), coin, int_type())); // 5
  jump(lt(x, num(4)), 3);                                                 // 6
  assign(n, y);                                                           // 7
  jump(true_exprt(), 3);                                                  // 8
  add(ASSERT, bin("notequal", n, num(1), bool_typet()));                  // 9
  finish();
  const std::size_t budget = velmira::limitst().seed_states;
  EXPECT_TRUE(seed(budget).empty());
  std::size_t states = 0;
  const auto found = seed(budget, &states, velmira::limitst().seed_walk_states);
  ASSERT_EQ(found.count(9), 1u);
  EXPECT_EQ(found.at(9), (textst{"n == 0", "n == 1", "n == 2", "n == 3"}));
  ASSERT_EQ(found.count(4), 1u);
  EXPECT_EQ(found.at(4), (textst{"x == 1", "x == 2", "y == 0", "y == 1", "n == -1"}));
  EXPECT_TRUE(seed(budget, nullptr, 8).empty());
}
