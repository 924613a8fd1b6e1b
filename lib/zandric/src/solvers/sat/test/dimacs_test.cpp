#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include <solvers/sat/dimacs_cnf.h>
#include <solvers/sat/read_dimacs_cnf.h>
#include <solvers/sat/resolution_proof.h>

namespace
{

literalt lit(int v)
{
  return literalt(static_cast<unsigned>(v < 0 ? -v : v), v < 0);
}

std::vector<bvt> read(const std::string &text, unsigned *variables = nullptr)
{
  std::istringstream in(text);
  cnf_clause_listt list;
  read_dimacs_cnf(in, list);
  if(variables)
    *variables = list.no_variables();
  return std::vector<bvt>(list.get_clauses().begin(), list.get_clauses().end());
}

} // namespace

TEST(DimacsTest, Writer)
{
  dimacs_cnft cnf;
  EXPECT_EQ(cnf.solver_text(), "DIMACS CNF");
  cnf.new_variables(4);
  EXPECT_EQ(cnf.no_variables(), 5u);
  cnf.set_no_variables(4);
  cnf.lcnf({lit(1), lit(-2)});
  cnf.lcnf({lit(2), lit(3)});
  std::ostringstream out;
  cnf.write_dimacs_cnf(out);
  EXPECT_EQ(out.str(), "p cnf 4 2\n1 -2 0\n2 3 0\n");

  // long clauses: 17 literals on the first line, then 16 per line
  bvt clause;
  for(int i = 1; i <= 20; i++)
    clause.push_back(lit(i));
  std::ostringstream broken, whole;
  write_dimacs_clause(clause, broken, true);
  write_dimacs_clause(clause, whole, false);
  EXPECT_EQ(broken.str(), "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 \n18 19 20 0\n");
  EXPECT_EQ(whole.str(), "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 0\n");
  std::ostringstream empty;
  write_dimacs_clause(bvt{}, empty, true);
  EXPECT_EQ(empty.str(), "0\n");

  // the dumper writes clauses as they come, unprocessed, and keeps none
  std::ostringstream dumped;
  dimacs_cnf_dumpt dump(dumped);
  const literalt x = dump.new_variable();
  dump.lcnf({x, !x, x});
  EXPECT_EQ(dumped.str(), "1 -1 1 0\n");
  EXPECT_EQ(dump.no_clauses(), 0u);
  EXPECT_EQ(dump.prop_solve(), propt::P_ERROR);
  EXPECT_TRUE(dump.l_get(x).is_unknown());
}

TEST(DimacsTest, Reader)
{
  unsigned variables = 0;
  EXPECT_EQ(read("c x\np cnf 3 1\n1 -3 0\n", &variables), (std::vector<bvt>{{lit(1), lit(-3)}}));
  EXPECT_EQ(variables, 4u);

  const struct
  {
    const char *text;
    std::vector<bvt> clauses;
  } cases[] = {
    {"c comment 1 2 0\np cnf 9 9\n", {}},
    {"1 2\n0\n", {{lit(1), lit(2)}}},                       // a clause spans lines
    {"1  -2\t0\r\n", {{lit(1), lit(-2)}}},                  // blanks and carriage returns
    {"v 1 -2 0\n", {{lit(1), lit(-2)}}},                    // a word before the numbers
    {"1 2 x 3 0\n", {{lit(3)}}},                            // numbers before a word go with it
    {"1 1 -2 0\n", {{lit(1), lit(-2)}}},                    // repeats removed
    {"1 -1 0\n2 0", {{lit(2)}}},                            // tautology dropped; last line read
    {"0\n", {{}}},                                          // the empty clause
    {"1 2", {}},                                            // a clause without its 0 is dropped
    {"1 2147483647 -2147483648 2 0\n", {{lit(1), lit(2)}}}, // no variable of the constants
  };
  for(const auto &c : cases)
    EXPECT_EQ(read(c.text), c.clauses) << c.text;
}

TEST(DimacsTest, ResolutionCore)
{
  auto input = [](bvt bv)
  {
    clauset c;
    c.is_input = true;
    c.bv = bv;
    return c;
  };
  auto derived = [](std::uint32_t first, std::vector<std::uint32_t> with)
  {
    clauset c;
    c.first_clause_id = first;
    for(std::uint32_t id : with)
      c.steps.push_back({0, id});
    return c;
  };

  // clauses 0 to 3 are input; 4 = 0 with 1; the empty clause 5 = 4 with 2
  simple_prooft proof;
  proof.clauses = {input({lit(1), lit(2)}), input({lit(-1), lit(2)}), input({lit(-2)}),
                   input({lit(3), lit(4)}), derived(0, {1}),          derived(4, {2})};
  std::vector<bool> core(6, false);
  core[5] = true;
  proof.build_core(core);
  EXPECT_EQ(core, (std::vector<bool>{false, true, true, false, false, true}));

  // a proof whose last clause is an input clause
  simple_prooft single;
  single.clauses = {input({lit(1)}), input({lit(-3)})};
  std::vector<bool> only(4, false);
  single.build_core(only);
  EXPECT_EQ(only, (std::vector<bool>{false, false, false, true}));

  simple_prooft empty;
  EXPECT_DEATH(empty.build_core(only), "clauses.empty");
  simple_prooft forward;
  forward.clauses = {derived(0, {})};
  EXPECT_DEATH(forward.build_core(only), "first_clause_id");
  simple_prooft wide;
  wide.clauses = {input({lit(7)})};
  EXPECT_DEATH(wide.build_core(only), "in_core.size");
}
