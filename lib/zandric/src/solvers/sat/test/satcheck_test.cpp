#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <util/std_expr.h>
#include <util/std_types.h>

#include <solvers/prop/prop_conv.h>
#include <solvers/sat/satcheck.h>

#include <testing/failing_allocation.h>
#include <testing/recording_handler.h>

namespace
{

const char *const SAT_TEXT = "SAT checker: negated claim is SATISFIABLE, i.e., does not hold";
const char *const UNSAT_TEXT = "SAT checker: negated claim is UNSATISFIABLE, i.e., holds";
const char *const EMPTY_TEXT = "empty clause: negated claim is UNSATISFIABLE, i.e., holds";
const char *const INCONSISTENT_TEXT =
  "SAT checker inconsistent: negated claim is UNSATISFIABLE, i.e., holds";

template<class T> struct checkert
{
  checkert() { sat.set_message_handler(&handler); }
  // the solver reports at the statistics level only
  ~checkert()
  {
    for(const recorded_messaget &m : handler.messages)
      EXPECT_EQ(m.level, 6u) << m.text;
  }
  T sat;
  recording_handlert handler;
};

typedef checkert<satcheckt> simp_checkert;

} // namespace

TEST(SatcheckTest, SolverTexts)
{
  satcheck_minisat_simpt simp;
  satcheck_minisatt plain;
  EXPECT_EQ(simp.solver_text(), "CaDiCaL with simplifier");
  EXPECT_EQ(plain.solver_text(), "CaDiCaL without simplifier");
  EXPECT_EQ(simp.satcheck_minisat_baset::solver_text(), "CaDiCaL (base)");
  EXPECT_TRUE(simp.has_set_assumptions());
  EXPECT_TRUE(simp.has_is_in_conflict());
  EXPECT_FALSE(simp.has_in_core());
  EXPECT_TRUE(simp.has_set_to());
}

TEST(SatcheckTest, FreshSolveIsSatisfiable)
{
  simp_checkert c;
  EXPECT_EQ(c.sat.no_variables(), 1u);
  EXPECT_EQ(c.sat.prop_solve(), propt::P_SATISFIABLE);
  EXPECT_EQ(c.handler.lines(), (std::vector<std::string>{"1 variables, 0 clauses", SAT_TEXT}));
  EXPECT_TRUE(c.sat.l_get(const_literal(true)).is_true());
  EXPECT_TRUE(c.sat.l_get(const_literal(false)).is_false());
}

TEST(SatcheckTest, EmptyClause)
{
  simp_checkert c;
  c.sat.lcnf(bvt{const_literal(false)});
  EXPECT_EQ(c.sat.no_clauses(), 0u);
  for(int i = 0; i < 2; i++)
    EXPECT_EQ(c.sat.prop_solve(), propt::P_UNSATISFIABLE);
  EXPECT_EQ(c.handler.lines(),
            (std::vector<std::string>{"1 variables, 0 clauses", EMPTY_TEXT,
                                      "1 variables, 0 clauses", EMPTY_TEXT}));
}

TEST(SatcheckTest, ContradictoryUnitsMakeTheCheckerInconsistent)
{
  simp_checkert c;
  literalt x = c.sat.new_variable();
  c.sat.lcnf(bvt{x});
  c.sat.lcnf(bvt{!x});
  EXPECT_EQ(c.sat.no_clauses(), 2u);
  EXPECT_EQ(c.sat.prop_solve(), propt::P_UNSATISFIABLE);
  EXPECT_EQ(c.handler.lines(),
            (std::vector<std::string>{"2 variables, 0 clauses", INCONSISTENT_TEXT}));

  // units reduce later clauses the same way
  simp_checkert d;
  literalt a = d.sat.new_variable(), b = d.sat.new_variable();
  d.sat.lcnf(bvt{!a});
  d.sat.lcnf(bvt{a, b});
  d.sat.lcnf(bvt{a, !b});
  EXPECT_EQ(d.sat.prop_solve(), propt::P_UNSATISFIABLE);
  EXPECT_EQ(d.handler.last(), INCONSISTENT_TEXT);
}

TEST(SatcheckTest, UnsatisfiableBySearchStaysUnsatisfiable)
{
  simp_checkert c;
  literalt a = c.sat.new_variable(), b = c.sat.new_variable();
  for(int sa = 0; sa < 2; sa++)
    for(int sb = 0; sb < 2; sb++)
      c.sat.lcnf(bvt{a ^ (sa != 0), b ^ (sb != 0)});
  EXPECT_EQ(c.sat.prop_solve(), propt::P_UNSATISFIABLE);
  EXPECT_EQ(c.handler.lines(), (std::vector<std::string>{"3 variables, 4 clauses", UNSAT_TEXT}));
  // no assumption took part: the clause set is contradictory by itself
  EXPECT_EQ(c.sat.prop_solve(), propt::P_UNSATISFIABLE);
  EXPECT_EQ(c.handler.last(), INCONSISTENT_TEXT);
}

TEST(SatcheckTest, AssumptionsAndConflict)
{
  simp_checkert c;
  literalt x = c.sat.new_variable(), y = c.sat.new_variable();
  c.sat.lcnf(bvt{!x, y});
  c.sat.lcnf(bvt{!y});

  c.sat.set_assumptions(bvt{x});
  EXPECT_EQ(c.sat.prop_solve(), propt::P_UNSATISFIABLE);
  EXPECT_EQ(c.handler.last(), UNSAT_TEXT);
  EXPECT_TRUE(c.sat.is_in_conflict(x));
  EXPECT_TRUE(c.sat.is_in_conflict(!x));
  EXPECT_FALSE(c.sat.is_in_conflict(y));

  // assumptions stay in force until replaced
  EXPECT_EQ(c.sat.prop_solve(), propt::P_UNSATISFIABLE);
  EXPECT_EQ(c.handler.last(), UNSAT_TEXT);

  c.sat.set_assumptions(bvt());
  EXPECT_EQ(c.sat.prop_solve(), propt::P_SATISFIABLE);
  EXPECT_TRUE(c.sat.l_get(x).is_false());
  EXPECT_TRUE(c.sat.l_get(!y).is_true());
}

TEST(SatcheckTest, IncrementalUse)
{
  simp_checkert c;
  literalt x = c.sat.new_variable(), y = c.sat.new_variable();
  c.sat.lcnf(bvt{x, y});
  ASSERT_EQ(c.sat.prop_solve(), propt::P_SATISFIABLE);

  // a variable created after the solve has no value in its model
  literalt z = c.sat.new_variable();
  EXPECT_TRUE(c.sat.l_get(z).is_unknown());

  c.sat.lcnf(bvt{!x});
  c.sat.lcnf(bvt{!y, z});
  ASSERT_EQ(c.sat.prop_solve(), propt::P_SATISFIABLE);
  EXPECT_EQ(c.handler.lines()[2], "4 variables, 2 clauses");
  EXPECT_TRUE(c.sat.l_get(x).is_false());
  EXPECT_TRUE(c.sat.l_get(y).is_true());
  EXPECT_TRUE(c.sat.l_get(z).is_true());

  c.sat.lcnf(bvt{!z});
  EXPECT_EQ(c.sat.prop_solve(), propt::P_UNSATISFIABLE);

  // the model can be edited in place
  satcheck_minisatt plain;
  literalt v = plain.new_variable();
  plain.set_assignment(v, true);
  EXPECT_TRUE(plain.l_get(!v).is_false());
  plain.set_assignment(!v, true);
  EXPECT_TRUE(plain.l_get(v).is_false());
}

TEST(SatcheckTest, InternalErrorsStopTheProcess)
{
  satcheck_minisatt s;
  literalt x = s.new_variable();
  EXPECT_DEATH(s.set_assumptions(bvt{const_literal(true)}), "is_constant");
  EXPECT_DEATH(s.set_assignment(const_literal(true), true), "is_constant");
  EXPECT_DEATH(s.lcnf(bvt{literalt(x.var_no() + 1, false)}), "_no_variables");
}

// Enumerating all models of a small random formula with blocking clauses
// finds exactly the models that brute force finds, in both variants.
template<class T> void check_enumeration(unsigned seed)
{
  std::mt19937 rng(seed);
  T sat;
  const unsigned n = 8;
  bvt vars = sat.new_variables(n);
  std::vector<bvt> clauses;
  for(int i = 0; i < 14; i++)
  {
    bvt c;
    for(int k = 0; k < 3; k++)
      c.push_back(vars[rng() % n] ^ ((rng() & 1) != 0));
    clauses.push_back(c);
    sat.lcnf(c);
  }

  unsigned expected = 0;
  for(unsigned m = 0; m < (1u << n); m++)
  {
    bool ok = true;
    for(const bvt &c : clauses)
    {
      bool s = false;
      for(literalt l : c)
        s |= (((m >> (l.var_no() - 1)) & 1) != 0) != l.sign();
      ok &= s;
    }
    expected += ok;
  }

  unsigned found = 0;
  while(sat.prop_solve() == propt::P_SATISFIABLE)
  {
    found++;
    ASSERT_LE(found, expected);
    bvt block;
    for(literalt v : vars)
    {
      tvt value = sat.l_get(v);
      ASSERT_TRUE(value.is_known());
      block.push_back(value.is_true() ? !v : v);
    }
    sat.lcnf(block);
  }
  EXPECT_EQ(found, expected) << "seed " << seed;
}

TEST(SatcheckTest, AllSolutionsEnumeration)
{
  for(unsigned seed = 1; seed <= 6; seed++)
  {
    check_enumeration<satcheck_minisat_simpt>(seed);
    check_enumeration<satcheck_minisatt>(seed);
  }
}

TEST(SatcheckTest, DecisionProcedureOverTheSolver)
{
  satcheckt sat;
  prop_convt conv(sat);
  const exprt a = symbol_exprt("a", bool_typet()), b = symbol_exprt("b", bool_typet());

  exprt or_ab("or", bool_typet());
  or_ab.copy_to_operands(a, b);
  exprt not_a("not", bool_typet());
  not_a.copy_to_operands(a);

  conv.set_to(or_ab, true);
  conv.set_to(not_a, true);
  ASSERT_EQ(conv.dec_solve(), decision_proceduret::D_SATISFIABLE);
  EXPECT_EQ(conv.get(a), false_exprt());
  EXPECT_EQ(conv.get(b), true_exprt());
  EXPECT_EQ(conv.get(or_ab), true_exprt());

  conv.set_to(b, false);
  EXPECT_EQ(conv.dec_solve(), decision_proceduret::D_UNSATISFIABLE);
}

// An exhausted heap at any allocation of the solver's enlargement of its
// tables (for the variables of a clause) ends in std::bad_alloc; the
// checker can then be destroyed (the solver's own destructor would free
// pointers the interrupted enlargement left invalid: "free(): invalid
// pointer", an abort), and a later solve answers or throws the same
// exception. Each failing allocation is tried in a child process of its
// own, so that an abort fails the test instead of ending it.
TEST(SatcheckTest, ExhaustedHeapInTheSolver)
{
  for(long allowed = 0;; allowed++)
  {
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if(child == 0)
    {
      int result = 0;
      {
        satcheckt sat;
        sat.set_no_variables(1001);
        sat.lcnf({literalt(1000, false), literalt(999, true)});
        sat.set_no_variables(100001);
        allocations_left = allowed;
        bool thrown = false;
        try
        {
          sat.lcnf({literalt(100000, false), literalt(1000, true)});
        }
        catch(const std::bad_alloc &)
        {
          thrown = true;
        }
        allocations_left = -1;
        // a solver left half changed is not used again; a failure
        // outside it leaves the checker as it was
        try
        {
          sat.prop_solve();
        }
        catch(const std::bad_alloc &)
        {
          if(!thrown)
            result = 3;
        }
        // 4: every allocation of the clause succeeded, nothing left to try
        if(!thrown)
          result = 4;
      }
      _exit(result);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status))
      << "signal " << WTERMSIG(status) << " after " << allowed << " allocations";
    if(WEXITSTATUS(status) == 4)
    {
      EXPECT_GT(allowed, 10) << "the enlargement allocates more than that";
      break;
    }
    ASSERT_EQ(WEXITSTATUS(status), 0) << "after " << allowed << " allocations";
  }
}
