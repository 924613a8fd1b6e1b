/*
 * Checks the text, lookup, equality and hash of a quantified formula, and the folding of bit
 * constraints into an equality. The first two tests share one small formula, built by a helper
 * that makes its variables before it names them in the prefix and clauses. The third builds
 * expressions with two other helpers and compares whole results, so the order of the operands
 * counts as well. No outside solver runs here; the QuBE back end serves only to reach the
 * simplification.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <util/arith_tools.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include <solvers/qbf/qbf_qube_core.h>
#include <solvers/qbf/qdimacs_cnf.h>

namespace
{

typedef qdimacs_cnft::quantifiert quantifiert;

literalt v(unsigned n)
{
  return literalt(n, false);
}

// [e1, e2, a3, e4] over the clauses (1 or -3) and (2 or 4)
void fill(qdimacs_cnft &q)
{
  // Makes variables 1 to 4. Number 0 counts as well, which is why the problem line expected below
  // says 5.
  q.new_variables(4);
  q.add_quantifier(quantifiert::EXISTENTIAL, v(1));
  q.add_quantifier(quantifiert::EXISTENTIAL, v(2));
  q.add_quantifier(quantifiert::UNIVERSAL, v(3));
  q.add_quantifier(quantifiert::EXISTENTIAL, v(4));
  q.lcnf({v(1), !v(3)});
  q.lcnf({v(2), v(4)});
}

exprt bit(const exprt &x, unsigned i, bool value = true)
{
  exprt e("extractbit", bool_typet());
  e.copy_to_operands(x, from_integer(i, signedbv_typet(32)));
  if(!value)
  {
    exprt n("not", bool_typet());
    n.move_to_operands(e);
    return n;
  }
  return e;
}

exprt conjunction(std::initializer_list<exprt> ops)
{
  exprt e("and", bool_typet());
  for(const exprt &o : ops)
    e.copy_to_operands(o);
  return e;
}

} // namespace

TEST(QdimacsTest, PrefixAndFile)
{
  qdimacs_cnft q;
  EXPECT_EQ(q.solver_text(), "QDIMACS CNF");
  std::ostringstream empty;
  q.write_prefix(empty);
  EXPECT_EQ(empty.str(), "");

  fill(q);
  std::ostringstream prefix, file;
  q.write_prefix(prefix);
  // Neighbours with the same quantifier share a line, so 1 and 2 are grouped, while the universal
  // 3 keeps 4 apart from them.
  EXPECT_EQ(prefix.str(), "e 1 2 0\na 3 0\ne 4 0\n");
  q.write_qdimacs_cnf(file);
  EXPECT_EQ(file.str(), "p cnf 5 2\ne 1 2 0\na 3 0\ne 4 0\n1 -3 0\n2 4 0\n");

  quantifiert found;
  // The lookup goes by variable: the negated literal finds the entry, which holds the positive
  // one.
  EXPECT_TRUE(q.find_quantifier(!v(3), found));
  EXPECT_EQ(found, quantifiert(quantifiert::UNIVERSAL, v(3)));
  EXPECT_TRUE(q.is_quantified(v(4)));
  EXPECT_FALSE(q.is_quantified(v(5)));

  // a known variable changes in place; a new one is appended
  q.set_quantifier(quantifiert::UNIVERSAL, v(2));
  EXPECT_EQ(q.quantifiers.size(), 4u);
  std::ostringstream changed;
  q.write_prefix(changed);
  EXPECT_EQ(changed.str(), "e 1 0\na 2 3 0\ne 4 0\n");
  q.set_quantifier(quantifiert::UNIVERSAL, v(5));
  EXPECT_EQ(q.quantifiers.back(), quantifiert(quantifiert::UNIVERSAL, v(5)));

  q.quantifiers.push_back(quantifiert());
  std::ostringstream bad;
  // A default-constructed quantifier has no kind that can be written, so the call must abort. The
  // death test runs it in a child process, and this one carries on.
  EXPECT_DEATH(q.write_prefix(bad), "false");
}

TEST(QdimacsTest, CopyEqualityAndHash)
{
  qdimacs_cnft a, b, c;
  fill(a);
  a.copy_to(b);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.hash(), b.hash());

  // the same clauses under the prefix in another order
  c.new_variables(4);
  // Gives c the prefix e4 a3 e2 e1; with equal clauses, only the order of quantifiers can tell it
  // from a.
  for(unsigned i : {4, 3, 2, 1})
  {
    quantifiert q;
    a.find_quantifier(v(i), q);
    c.add_quantifier(q);
  }
  for(const bvt &clause : a.get_clauses())
    c.lcnf(clause);
  EXPECT_FALSE(a == c);
  EXPECT_NE(a.hash(), c.hash());

  // one more clause
  b.lcnf({v(1)});
  EXPECT_FALSE(a == b);
  EXPECT_NE(a.hash(), b.hash());
}

TEST(QdimacsTest, SimplifyExtractbits)
{
  const qbf_qube_coret core;
  const exprt x = symbol_exprt("x", unsignedbv_typet(2));
  const exprt y = symbol_exprt("y", unsignedbv_typet(3));
  const exprt p = symbol_exprt("p", bool_typet());

  // x[0] and not x[1]: x is 01; the other conjuncts stay in order
  exprt e = conjunction({p, bit(x, 0), bit(y, 2), bit(x, 1, false)});
  core.simplify_extractbits(e);
  // The constant is spelled from the highest bit down, and the equality goes behind the conjuncts
  // that stay. One bit of the three-bit y is incomplete, so it remains.
  EXPECT_EQ(e, conjunction({p, bit(y, 2), equality_exprt(x, constant_exprt("01", x.type()))}));

  exprt all = conjunction({bit(y, 1), bit(y, 0, false), bit(y, 2)});
  core.simplify_extractbits(all);
  // Bits 2, 1 and 0 are 1, 1 and 0, whatever their order in the conjunction. The result remains an
  // "and", now with a single operand.
  EXPECT_EQ(all, conjunction({equality_exprt(y, constant_exprt("110", y.type()))}));

  // incomplete, repeated or out-of-range bits, and other operators, stay
  const exprt unchanged[] = {
    conjunction({bit(x, 0), p}),
    conjunction({bit(x, 0), bit(x, 0, false)}),
    conjunction({bit(x, 0), bit(x, 0, false), bit(x, 1)}),
    conjunction({bit(x, 0), bit(x, 5)}),
    conjunction({bit(x, 1), bit(y, 0), bit(y, 1)}),
  };
  for(const exprt &u : unchanged)
  {
    exprt copy = u;
    core.simplify_extractbits(copy);
    EXPECT_EQ(copy, u) << u.to_string();
  }
  exprt disjunction = conjunction({bit(x, 0), bit(x, 1)});
  // Both bits of x are present, so the operator alone must prevent the rewrite.
  disjunction.id("or");
  const exprt before = disjunction;
  core.simplify_extractbits(disjunction);
  EXPECT_EQ(disjunction, before);
}
