#include <gtest/gtest.h>

#include <sstream>

#include <util/std_expr.h>
#include <util/std_types.h>

#include <solvers/prop/cnf_clause_list.h>
#include <solvers/prop/prop_conv_store.h>

namespace
{

exprt less(const char *a, const char *b)
{
  const unsignedbv_typet type(8);
  exprt e("<", bool_typet());
  e.copy_to_operands(symbol_exprt(a, type), symbol_exprt(b, type));
  return e;
}

std::string printed(const prop_conv_storet &store)
{
  std::ostringstream out;
  store.constraints.print(out);
  return out.str();
}

} // namespace

TEST(PropConvStoreTest, RecordsConversionsAndAssertions)
{
  prop_conv_storet store;
  const exprt x_lt_y = less("x", "y"), y_lt_z = less("y", "z");
  exprt both("and", bool_typet());
  both.copy_to_operands(x_lt_y, y_lt_z);

  // the comparisons are recorded with the variables 1 and 2; the
  // conjunction is a gate of the store's clause list
  const literalt l = store.convert(both);
  EXPECT_EQ(l, literalt(3, false));
  EXPECT_EQ(store.get_prop().no_clauses(), 3u);

  store.set_to(x_lt_y, false);
  EXPECT_EQ(printed(store),
            "CONVERT(1): " + x_lt_y.to_string() + "\n" + "CONVERT(2): " + y_lt_z.to_string() +
              "\n" + "SET_TO FALSE: " + x_lt_y.to_string() + "\n");
  // asserting converts nothing
  EXPECT_EQ(store.get_prop().no_variables(), 4u);
}

TEST(PropConvStoreTest, ReplayReproducesTheRecords)
{
  prop_conv_storet store;
  const exprt x_lt_y = less("x", "y");
  store.convert(x_lt_y);
  store.convert(less("y", "z"));
  store.set_to(x_lt_y, true);

  // into a store with the same numbering: the same records
  prop_conv_storet copy;
  store.constraints.replay(copy);
  EXPECT_EQ(printed(copy), printed(store));
  EXPECT_EQ(copy.get_prop().no_clauses(), 0u);

  // into a conversion whose variables differ: each converted literal is
  // tied to the recorded one
  cnf_clause_listt cnf;
  cnf.new_variables(5);
  prop_convt dest(cnf);
  prop_conv_storet::constraintst conversions;
  conversions.push_back(store.constraints.front());
  conversions.replay(dest);
  const literalt fresh(6, false), recorded(1, false);
  EXPECT_EQ(cnf.get_clauses(),
            (cnf_clause_listt::clausest{{fresh, !recorded}, {!fresh, recorded}}));
}
