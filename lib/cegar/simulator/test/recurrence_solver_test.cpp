// Closed forms of hand-built loop iterations in SSA form.
#include <gtest/gtest.h>

#include <ansi-c/expr2c.h>
#include <cegar/simulator/recurrence_solver.h>
#include <testing/expressions.h>

namespace
{

using namespace test_expressions;

// Program variables x, y and w (unsigned) and the parameter N. Before the
// loop each variable is assigned once (x#1, y#1, w#1: the begin names);
// assign() gives a variable its next name in the loop.
class recurrence: public ::testing::Test
{
public:
  recurrence()
  {
    N.set("induction_symbol", true);
    for(const exprt &v : {x, y, w})
      next_name(begin, v);
    end = begin;
    x0 = ssa(begin, x);
    y0 = ssa(begin, y);
    w0 = ssa(begin, w);
  }

  exprt ssa(goto_symex_statet &state, const exprt &v)
  {
    exprt e = v;
    state.rename(e, ns);
    return e;
  }

  exprt next_name(goto_symex_statet &state, const exprt &v)
  {
    exprt lhs = v;
    state.assignment(lhs, num(0, u), ns, false);
    return lhs;
  }

  // a new name of v in the loop
  exprt assign(const exprt &v)
  {
    modified.insert(v);
    return next_name(end, v);
  }

  void solve()
  {
    recurrence_solver::expr_sett begin_names, end_names;
    for(const exprt &v : modified)
    {
      begin_names.insert(ssa(begin, v));
      end_names.insert(ssa(end, v));
    }
    recurrence_solver::solve_recurrence(N, begin_names, end_names, begin, end, problem, solution);
  }

  std::string solution_of(const exprt &lhs)
  {
    replace_mapt::const_iterator it = solution.find(lhs);
    if(it == solution.end())
      return "(none)";
    return it->second.id() == "nondet_symbol" ? "nondet " + it->second.get_string("identifier")
                                              : expr2c(it->second, ns);
  }

  exprt plus(std::initializer_list<exprt> ops) { return op("+", u, ops); }
  exprt times(const exprt &a, const exprt &b) { return op("*", u, {a, b}); }

  contextt context;
  namespacet ns{context};
  typet u = ubv(32);
  exprt x = sym("x", u), y = sym("y", u), w = sym("w", u), N = sym("N", u);
  exprt x0, y0, w0;
  goto_symex_statet begin, end;
  std::set<exprt> modified;
  recurrence_solver::problemt problem;
  replace_mapt solution;
};

TEST_F(recurrence, closed_forms_of_one_assignment)
{
  struct caset
  {
    const char *name;
    // x's right-hand side over x0, y0, w0 and N
    std::function<exprt(recurrence &)> rhs;
    // y assigned in the loop too (y = 7), so that y0 is a begin name
    bool y_in_loop;
    const char *expected;
    // the id of the closed form's last operand, where the printed form
    // leaves the grouping open ("a * b / c" is printed for a * (b / c))
    const char *last_term = nullptr;
  };
  const caset cases[] = {
    {"x + 1",
     [](recurrence &t) {
       return t.plus({t.x0, num(1, t.u)});
     },
     false, "x#1 + N"},
    {"x + 3",
     [](recurrence &t) {
       return t.plus({t.x0, num(3, t.u)});
     },
     false, "x#1 + 3 * N"},
    {"x + y",
     [](recurrence &t) {
       return t.plus({t.x0, t.y0});
     },
     true, "x#1 + y#1 * N"},
    {"x + N",
     [](recurrence &t) {
       return t.plus({t.x0, t.N});
     },
     false, "x#1 + (N * (N + 1)) / 2", "/"},
    {"x + 2*N",
     [](recurrence &t) {
       return t.plus({t.x0, t.times(num(2, t.u), t.N)});
     },
     false, "x#1 + 2 * ((N * (N + 1)) / 2)", "*"},
    {"x + 1 + N",
     [](recurrence &t) {
       return t.plus({t.x0, num(1, t.u), t.N});
     },
     false, "x#1 + N + (N * (N + 1)) / 2"},
    {"2*x", [](recurrence &t) { return t.times(num(2, t.u), t.x0); }, false, "nondet recurrence$1"},
    {"x + w",
     [](recurrence &t) {
       return t.plus({t.x0, t.w0});
     },
     false, "nondet recurrence$1"},
    // simplified into 2*N before it is matched
    {"x + N*2",
     [](recurrence &t) {
       return t.plus({t.x0, t.times(t.N, num(2, t.u))});
     },
     false, "x#1 + 2 * ((N * (N + 1)) / 2)"},
    {"x + 2*N + 3*N (two factors)",
     [](recurrence &t) {
       return t.plus({t.x0, t.times(num(2, t.u), t.N), t.times(num(3, t.u), t.N)});
     },
     false, "nondet recurrence$1"},
  };

  for(const caset &c : cases)
  {
    SCOPED_TRACE(c.name);
    problem.clear();
    solution.clear();
    modified.clear();
    end = begin;

    const exprt x1 = assign(x);
    problem[x1] = c.rhs(*this);
    if(c.y_in_loop)
      problem[assign(y)] = num(7, u);
    solve();
    EXPECT_EQ(solution_of(x1), c.expected);
    if(c.last_term != nullptr)
    {
      EXPECT_EQ(solution[x1].operands().back().id(), c.last_term);
    }
  }
}

TEST_F(recurrence, a_constant_is_kept_and_seen_by_later_assignments)
{
  // y = 5; x = x + y
  const exprt y1 = assign(y), x1 = assign(x);
  problem[y1] = num(5, u);
  problem[x1] = plus({x0, y1});
  solve();
  EXPECT_EQ(solution_of(y1), "5");
  EXPECT_EQ(solution_of(x1), "x#1 + 5 * N");
}

TEST_F(recurrence, fresh_values_are_numbered_in_solving_order)
{
  // x = 2*x; y = y*y: both depend on their begin names without a closed
  // form; x#2 comes first in the expression order
  const exprt x1 = assign(x), y1 = assign(y);
  problem[x1] = times(num(2, u), x0);
  problem[y1] = times(y0, y0);
  solve();

  recurrence_solver::sortedt sorted;
  recurrence_solver::reorder_problem(problem, sorted);
  ASSERT_EQ(sorted.size(), 2u);
  EXPECT_EQ(solution_of(sorted.front()), "nondet recurrence$1");
  EXPECT_EQ(solution_of(sorted.back()), "nondet recurrence$2");
}

TEST_F(recurrence, repeated_assignments_are_folded)
{
  // x = x + 1; x = x + 1
  const exprt x1 = assign(x), x2 = assign(x);
  problem[x1] = plus({x0, num(1, u)});
  problem[x2] = plus({x1, num(1, u)});
  solve();
  // the intermediate name neither matches nor counts as a recurrence
  EXPECT_EQ(solution_of(x1), "1 + x#1");
  // the end name is matched on (x0 + 1) + 1
  EXPECT_EQ(solution_of(x2), "x#1 + 2 * N");
}

TEST_F(recurrence, order_follows_dependencies)
{
  // x#2 reads y#2, which reads w#2: w first, then y, then x, whatever the
  // expression order says
  const exprt x1 = assign(x), y1 = assign(y), w1 = assign(w);
  problem[x1] = plus({x0, y1});
  problem[y1] = plus({y0, w1});
  problem[w1] = num(1, u);

  recurrence_solver::sortedt sorted;
  recurrence_solver::reorder_problem(problem, sorted);
  EXPECT_EQ(sorted, (recurrence_solver::sortedt{w1, y1, x1}));
}

TEST_F(recurrence, parameters_are_found_under_program_names_only)
{
  // N itself counts; an SSA name made from N does not
  const exprt renamed_N = next_name(end, N);
  ASSERT_NE(renamed_N, N);

  recurrence_solver::expr_sett found;
  recurrence_solver::referenced_parameters(end, plus({x0, N, renamed_N}), found);
  EXPECT_EQ(found, recurrence_solver::expr_sett{N});
}

} // namespace
