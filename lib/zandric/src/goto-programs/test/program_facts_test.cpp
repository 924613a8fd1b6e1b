// The facts of a program, on C compiled by marlcc and inlined into one main
// as the verifier does it: the values its variables, cells and pointers have
// before the assertions, each worked out by hand from the C.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <goto-programs/program_facts.h>
#include <goto-programs/written_objects.h>
#include <langapi/language_util.h>

#include "program_checks.h"

namespace
{

class ProgramFactsTest: public inlined_main_testt
{
protected:
  std::optional<namespacet> ns;
  std::optional<program_factst> facts;

  void analyse(const std::string &body, const std::vector<program_facts_splitt> &split = {})
  {
    compile_main("int nondet_int(void); unsigned nondet_uint(void); void __ZANDRIC_assume(int);\n"
                 "int main(void) { " +
                 body + " return 0; }\n");
    body_numbered();
    ns.emplace(p.context);
    facts.emplace(*ns, this->body, program_facts_limitst(), split);
  }

  void body_numbered() { body.number_locations(); }

  // the k-th assertion of main (from 0)
  goto_programt::const_targett assertion(unsigned k) const
  {
    for(auto it = body.instructions.begin(); it != body.instructions.end(); ++it)
      if(it->is_assert() && k-- == 0)
        return it;
    ADD_FAILURE() << "no assertion " << k;
    return body.instructions.end();
  }

  // the variable of main whose name ends in ::name, as main has it
  exprt variable(const std::string &name) const
  {
    exprt found;
    for(const auto &instruction : body.instructions)
      visit_all(instruction.code,
                [&](const exprt &x)
                {
                  const std::string id = x.get_string("identifier");
                  if(x.id() == "symbol" && id.size() > name.size() + 2 &&
                     id.compare(id.size() - name.size() - 2, std::string::npos, "::" + name) == 0)
                    found = x;
                });
    EXPECT_TRUE(found.is_not_nil()) << name;
    return found;
  }

  // the values as C text, or {"none"}
  std::set<std::string> text(const std::optional<std::set<exprt>> &values) const
  {
    if(!values)
      return {"none"};
    std::set<std::string> result;
    for(const exprt &v : *values)
      result.insert(from_expr(*ns, "", v));
    return result;
  }

  std::set<std::string> values(unsigned k, const std::string &name) const
  {
    const std::set<exprt> *found = facts->values(assertion(k), variable(name).get("identifier"));
    return text(found ? std::optional<std::set<exprt>>(*found) : std::nullopt);
  }

  // the values of the cell name[k] before the assertion
  std::set<std::string> cell(unsigned assert, const std::string &name, unsigned k) const
  {
    const exprt array = variable(name);
    const exprt position = from_integer(k, to_array_type(ns->follow(array.type())).size().type());
    return text(facts->place_values(
      assertion(assert), index_exprt(array, position, ns->follow(array.type()).subtype())));
  }
};

typedef std::set<std::string> textst;

// Branches and their joins: a test that fails outside 0..3 leaves those
// values, one that fails at 2 takes it out; an unsigned below 3 has its
// type's lower bound; two ways that set other constants join them, and a
// choice of more than two values has none.
TEST_F(ProgramFactsTest, BranchesNarrowAndJoinsUniteTheValues)
{
  VELMIRA_REQUIRE_MARLCC();
  analyse("int x = nondet_int(); __ZANDRIC_assume(x >= 0 && x <= 3); assert(x != 5);"
          " if (x == 2) return 1; assert(x != 5);"
          " unsigned u = nondet_uint(); if (u >= 3) return 1;"
          " int y = 1; if (prob_flip(0.5)) y = 4; else if (x == 0) y = 6; assert(y != 0);"
          " y = nondet_int(); assert(y != 0);");
  EXPECT_EQ(values(0, "x"), (textst{"0", "1", "2", "3"})) << inlined_main_testt::text();
  EXPECT_EQ(values(1, "x"), (textst{"0", "1", "3"}));
  EXPECT_EQ(values(2, "u"), (textst{"0", "1", "2"}));
  EXPECT_EQ(values(2, "y"), (textst{"1", "4", "6"}));
  EXPECT_EQ(values(3, "y"), textst{"none"});
  // the range of a variable over the whole program
  EXPECT_EQ(text(facts->values_anywhere(variable("x"))), (textst{"0", "1", "2", "3"}));
}

// x = 2 * x + coin, five rounds over i: with a state for each value of i
// the loop's head has x in 0 .. 2^i - 1, so 0 .. 31 after it (32 values);
// in one state the values of all rounds join and grow past the budget.
TEST_F(ProgramFactsTest, StatesKeptApartByACounterFollowALoopRoundByRound)
{
  VELMIRA_REQUIRE_MARLCC();
  const std::string loop =
    "int i, x = 0; for (i = 0; i < 5; i++) x = 2 * x + prob_flip(0.5); assert(x < 32);";
  analyse(loop);
  EXPECT_EQ(values(0, "x"), textst{"none"});
  EXPECT_EQ(values(0, "i"), textst{"5"});

  analyse(loop, {program_facts_splitt{variable("i").get("identifier"), 0, 5}});
  const std::set<std::string> x = values(0, "x");
  EXPECT_EQ(x.size(), 32u);
  EXPECT_TRUE(x.count("0") != 0 && x.count("31") != 0 && x.count("32") == 0);
}

// The cells of an array: a write at a constant position sets its cell, a
// write at a position of two values may have set either, and a read at a
// position of no known values may read any cell.
TEST_F(ProgramFactsTest, CellsWrittenAtAVariablePositionAreSummarised)
{
  VELMIRA_REQUIRE_MARLCC();
  analyse("int a[4] = {1, 2, 3, 4}; int i = prob_flip(0.5); a[i] = 7; a[3] = 9;"
          " int x = a[nondet_int() & 3]; assert(x != 0);");
  EXPECT_EQ(cell(0, "a", 0), (textst{"1", "7"}));
  EXPECT_EQ(cell(0, "a", 1), (textst{"2", "7"}));
  EXPECT_EQ(cell(0, "a", 2), textst{"3"});
  EXPECT_EQ(cell(0, "a", 3), textst{"9"});
  EXPECT_EQ(values(0, "x"), (textst{"1", "2", "3", "7", "9"}));
}

// A pointer holds constant addresses: one where every way gives the same,
// two after a choice; a read through it at an index of one value is put in
// as the cell it reaches, a read of a variable of one value as the value.
TEST_F(ProgramFactsTest, PointersHoldConstantAddresses)
{
  VELMIRA_REQUIRE_MARLCC();
  analyse(
    "int b[3] = {0, 0, 0}; int *p = &b[0]; p = p + 1; int *q = prob_flip(0.5) ? &b[0] : &b[2];"
    " int k = 1; assert(p[k] + *q == 0);");
  const auto at = assertion(0);
  const std::optional<exprt> address = facts->address(at, variable("p").get("identifier"));
  ASSERT_TRUE(address.has_value());
  EXPECT_TRUE(program_factst::is_constant_address(*address));
  EXPECT_FALSE(facts->address(at, variable("q").get("identifier")).has_value());
  EXPECT_EQ(values(0, "q").size(), 2u);

  exprt guard = at->guard;
  EXPECT_TRUE(facts->put_in(guard, facts->before(at), program_factst::readingt::POSITIONS));
  // (p and k are put in, q stays)
  const std::string listed = from_expr(*ns, "", guard);
  EXPECT_EQ(listed.find("p"), std::string::npos) << listed;
  EXPECT_NE(listed.find("q"), std::string::npos) << listed;
}

// A path followed step by step from a state that knows nothing: the
// branches it passes give their variables the values they compare with.
TEST_F(ProgramFactsTest, AStepAlongAPathTakesTheBranchesConditions)
{
  VELMIRA_REQUIRE_MARLCC();
  analyse("int x = nondet_int(); _Bool h = prob_flip(0.5); if (x == 3) { if (h) assert(x != 0); }");
  // from the first branch on, the way that reaches the assertion: a
  // jump that lands at it or before it is taken
  const goto_programt::const_targett end = assertion(0);
  auto it = body.instructions.cbegin();
  while(it != end && !(it->is_goto() && !it->guard.is_true()))
    ++it;
  ASSERT_NE(it, end);
  const goto_programt::const_targett first = it;
  program_factst::statet s = program_factst::statet::everything();
  while(it != end)
  {
    const goto_programt::const_targett next =
      it->is_goto() && it->targets.front()->location_number <= end->location_number
      ? goto_programt::const_targett(it->targets.front())
      : std::next(it);
    s = facts->step(s, it, next);
    it = next;
  }
  ASSERT_TRUE(s.reached());
  EXPECT_EQ(text(facts->place_values(variable("x"), s)), textst{"3"});
  EXPECT_EQ(text(facts->place_values(variable("h"), s)), textst{"TRUE"});
  // the other way of the first branch: x may be anything but 3 there
  const goto_programt::const_targett other =
    first->targets.front()->location_number <= end->location_number
    ? std::next(first)
    : goto_programt::const_targett(first->targets.front());
  EXPECT_EQ(text(facts->place_values(
              variable("x"), facts->step(program_factst::statet::everything(), first, other))),
            textst{"none"});
}

} // namespace
