#include <gtest/gtest.h>

#include <sstream>

#include <solvers/prop/cnf_clause_list.h>

namespace
{

// a back end with a fixed model: variable v has the value values[v]
class fixed_modelt: public cnf_clause_listt
{
public:
  std::vector<tvt> values;
  tvt l_get(literalt a) const override
  {
    const tvt v = a.var_no() < values.size() ? values[a.var_no()] : tvt::unknown();
    return a.sign() ? !v : v;
  }
};

} // namespace

TEST(CnfClauseListTest, ClauseListCannotSolve)
{
  cnf_clause_listt list;
  const literalt x = list.new_variable();
  list.lcnf({x});
  EXPECT_EQ(list.prop_solve(), propt::P_ERROR);
  EXPECT_TRUE(list.l_get(x).is_unknown());
  EXPECT_EQ(list.solver_text(), "CNF clause list");
}

TEST(CnfClauseListTest, AssignmentCopiedFromAnotherBackEnd)
{
  fixed_modelt other;
  other.values = {tvt(false), tvt(true), tvt(false), tvt::unknown(), tvt(true)};

  cnf_clause_list_assignmentt list;
  list.new_variables(3); // variables 1 to 3: the fourth of other is not copied
  list.copy_assignment_from(other);

  const literalt v1(1, false), v2(2, false), v3(3, false), v4(4, false);
  EXPECT_TRUE(list.l_get(v1).is_true());
  EXPECT_TRUE(list.l_get(!v1).is_false());
  EXPECT_TRUE(list.l_get(!v2).is_true());
  EXPECT_TRUE(list.l_get(v3).is_unknown());
  EXPECT_TRUE(list.l_get(!v3).is_unknown());
  EXPECT_TRUE(list.l_get(v4).is_unknown());
  EXPECT_TRUE(list.l_get(literalt(0, false)).is_unknown());
  EXPECT_TRUE(list.l_get(const_literal(true)).is_unknown());

  std::ostringstream out;
  list.print_assignment(out);
  EXPECT_EQ(out.str(), "v1=TRUE\nv2=FALSE\nv3=UNKNOWN\n");

  // without variables, one entry that is never read and nothing printed
  cnf_clause_list_assignmentt empty;
  empty.copy_assignment_from(other);
  EXPECT_EQ(empty.get_assignment().size(), 1u);
  std::ostringstream none;
  empty.print_assignment(none);
  EXPECT_EQ(none.str(), "");
}
