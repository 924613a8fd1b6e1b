/*
 * Checks how prop_convt turns Boolean expressions into literals and clauses and how it reads
 * values back. Each test builds a fixture whose back end keeps the raw clauses, so exact clauses,
 * variable numbers and counts can be compared without a real solver. Expressions go in through
 * convert, which returns a literal, or set_to, which asserts a truth value. Values that a test
 * puts into the back end come out through get, get_bool and print_assignment. Many expected
 * numbers depend on the order of conversion, because new variables are numbered from 1 as they are
 * created.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

#include <util/std_expr.h>
#include <util/std_types.h>

#include <solvers/prop/cnf_clause_list.h>
#include <solvers/prop/prop_conv.h>

#include <testing/recording_handler.h>

namespace
{

// a clause list that also records raw clauses and answers l_get from
// values the test sets
class test_backendt: public cnf_clause_listt
{
public:
  std::vector<bvt> kept() const { return std::vector<bvt>(clauses.begin(), clauses.end()); }

  // Constants answer for themselves; other literals look up their variable, and one the test gave
  // no value is unknown.
  tvt l_get(literalt a) const override
  {
    if(a.is_constant())
      return tvt(a.is_true());
    auto it = values.find(a.var_no());
    if(it == values.end())
      return tvt::unknown();
    // The sign flips the stored value: with the variable set to true, the negated literal gives
    // true != true, which is false.
    return tvt(it->second != a.sign());
  }

  std::map<unsigned, bool> values;
};

// Two calls with one name build equal expressions, so a test can call this again to look up the
// literal of an earlier symbol.
exprt sym(const char *name)
{
  return symbol_exprt(name, bool_typet());
}

// The operand count is not checked here, which lets the tests build malformed expressions.
exprt bool_op(const char *id, const std::vector<exprt> &ops)
{
  exprt e(id, bool_typet());
  for(const exprt &o : ops)
    e.copy_to_operands(o);
  return e;
}

// An 8-bit symbol, used where the converter must meet something that is not Boolean.
exprt bv_symbol(const char *name)
{
  typet t("unsignedbv");
  t.set("width", 8);
  return symbol_exprt(name, t);
}

const literalt T = const_literal(true);
const literalt F = const_literal(false);

// prop has to stay declared before conv: members are constructed in declaration order, and conv is
// initialized from prop.
struct fixturet
{
  test_backendt prop;
  prop_convt conv{prop};
};

} // namespace

TEST(PropConvTest, ConstantsAndSymbols)
{
  fixturet f;
  EXPECT_EQ(f.conv.convert(true_exprt()), T);
  EXPECT_EQ(f.conv.convert(false_exprt()), F);
  // A Boolean constant whose value text is neither "true" nor "false" still converts, and gives
  // the true literal.
  exprt odd("constant", bool_typet());
  odd.set("value", "maybe");
  EXPECT_EQ(f.conv.convert(odd), T);
  // Constants use up no variable. The count of 1 stands for number 0, which no symbol gets, so "a"
  // below becomes variable 1.
  EXPECT_EQ(f.prop.no_variables(), 1u);

  literalt a = f.conv.convert(sym("a"));
  EXPECT_EQ(f.conv.convert(sym("a")), a);
  // A nondet_symbol shares the literal of the symbol with the same identifier.
  exprt nondet("nondet_symbol", bool_typet());
  nondet.set("identifier", "a");
  EXPECT_EQ(f.conv.convert(nondet), a);

  // literal() returns false on success and true when the symbol has no literal yet; anything but a
  // symbol makes it throw.
  literalt l;
  EXPECT_FALSE(f.conv.literal(sym("a"), l));
  EXPECT_EQ(l, a);
  EXPECT_TRUE(f.conv.literal(sym("b"), l));
  EXPECT_THROW(f.conv.literal(bool_op("not", {sym("a")}), l), const char *);

  // a "literal" expression names its code directly
  exprt lit("literal", bool_typet());
  // Code 3 is 2 * 1 + 1: variable 1, which is "a", with the sign bit set.
  lit.set("literal", "3");
  EXPECT_EQ(f.conv.convert(lit), !a);
  EXPECT_EQ(f.prop.no_clauses(), 0u);
}

// Two exception types are in play: messages built at run time arrive as std::string, fixed
// operand-count messages as const char *. A handler for one does not catch the other.
TEST(PropConvTest, MalformedExpressionsThrow)
{
  fixturet f;

  try
  {
    f.conv.convert(bool_op("and", {}));
    // FAIL records the failure and returns from the test; it throws nothing, so the handler below
    // cannot swallow it.
    FAIL();
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "operator and takes at least one operand");
  }

  try
  {
    f.conv.convert(bv_symbol("n"));
    FAIL();
  }
  catch(const std::string &e)
  {
    // rfind with position 0 can match only at the start, so a result of 0 means that the message
    // begins with this text.
    EXPECT_EQ(e.rfind("prop_convt::convert_bool got non-boolean expression:\n", 0), 0u);
    EXPECT_NE(e.find("symbol"), std::string::npos);
  }

  try
  {
    f.conv.set_to(bv_symbol("n"), true);
    FAIL();
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e.rfind("prop_convt::set_to got non-boolean expression:\n", 0), 0u);
  }

  struct casee
  {
    exprt expr;
    const char *message;
  };
  const exprt a = sym("a");
  const casee cases[] = {
    {bool_op("=>", {a}), "implication takes two operands"},
    {bool_op("if", {a, a}), "if takes three operands"},
    {bool_op("constraint_select_one", {a}), "constraint_select_one takes at least two operands"},
    {bool_op("not", {a, a}), "not takes one operand"},
    {bool_op("=", {a, a, a}), "equality takes two operands"},
  };
  for(const casee &c : cases)
  {
    try
    {
      f.conv.convert(c.expr);
      // Unlike FAIL, this lets the loop go on to the remaining cases.
      ADD_FAILURE() << c.message;
    }
    catch(const char *e)
    {
      EXPECT_STREQ(e, c.message);
    }
  }

  // the operand count is checked before any operand is converted
  EXPECT_EQ(f.prop.no_variables(), 1u);
}

TEST(PropConvTest, SetToWritesClausesDirectly)
{
  fixturet f;
  const exprt a = sym("a"), b = sym("b");

  // A disjunction set to true becomes one clause over its operands with no gate variable: the
  // count of 3 below is number 0, a and b.
  f.conv.set_to(bool_op("or", {a, b}), true);
  // These conversions return the literals that set_to already created, so they do not disturb the
  // counts.
  literalt la = f.conv.convert(a), lb = f.conv.convert(b);
  EXPECT_EQ(f.prop.kept(), (std::vector<bvt>{{la, lb}}));
  EXPECT_EQ(f.prop.no_variables(), 3u);

  // an "and" without operands set to true adds nothing
  f.conv.set_to(bool_op("and", {}), true);
  EXPECT_EQ(f.prop.no_clauses(), 1u);

  // two negations cost no gate
  const exprt x = sym("x");
  // Each "not" flips the wanted value, so x itself is set to true by a unit clause. Only x is new,
  // which takes the variable count from 3 to 4.
  f.conv.set_to(bool_op("not", {bool_op("not", {x})}), true);
  literalt lx = f.conv.convert(x);
  EXPECT_EQ(f.prop.kept().back(), (bvt{lx}));
  EXPECT_EQ(f.prop.no_variables(), 4u);

  // implication true: one clause, op0 converted first
  fixturet g;
  // p => q is written as the clause (!p, q), with p as variable 1 and q as variable 2.
  g.conv.set_to(bool_op("=>", {sym("p"), sym("q")}), true);
  EXPECT_EQ(g.prop.kept(), (std::vector<bvt>{{literalt(1, true), literalt(2, false)}}));
}

// Setting a disjunction to false gives a unit clause for each operand and then also constrains the
// whole expression through its gate.
TEST(PropConvTest, SetToFalseConstrainsPartsAndWhole)
{
  fixturet f;
  const exprt a = sym("a"), b = sym("b");
  const exprt or_ab = bool_op("or", {a, b});
  f.conv.set_to(or_ab, false);

  literalt la = f.conv.convert(a), lb = f.conv.convert(b);
  literalt lor = f.conv.convert(or_ab); // cached, no new gate
  const std::vector<bvt> kept = f.prop.kept();
  // The six clauses are two units for the operands, three for the or-gate at indices 2 to 4, and
  // the unit for the gate's output. ASSERT stops the test before a shorter list is indexed.
  ASSERT_EQ(kept.size(), 6u);
  EXPECT_EQ(kept[0], (bvt{!la}));
  EXPECT_EQ(kept[1], (bvt{!lb}));
  EXPECT_EQ(kept[5], (bvt{!lor}));
  EXPECT_EQ(f.prop.no_variables(), 4u);
}

TEST(PropConvTest, SymbolEqualitiesBindOrConstrain)
{
  fixturet f;
  const exprt x = sym("x"), y = sym("y"), e = bool_op("and", {sym("p"), sym("q")});

  // x has no literal yet, so it simply takes over the literal of e, and the equality itself costs
  // no clause.
  f.conv.set_to(equality_exprt(x, e), true);
  literalt le = f.conv.convert(e);
  // only the clauses of the and-gate exist
  EXPECT_EQ(f.prop.no_clauses(), 3u);
  EXPECT_EQ(f.conv.convert(x), le);

  // a symbol converted before gets an equivalence instead
  literalt ly = f.conv.convert(y);
  // y already has a literal that earlier clauses may use, so it keeps it and clauses tie it to p.
  f.conv.set_to(equality_exprt(y, sym("p")), true);
  EXPECT_NE(f.conv.convert(y), f.conv.convert(sym("p")));
  EXPECT_EQ(f.conv.convert(y), ly);
  EXPECT_GT(f.prop.no_clauses(), 3u);

  // switched off, equalities are always constrained
  fixturet g;
  // With binding off, even the fresh symbol x gets a variable of its own.
  g.conv.bind_symbol_equalities = false;
  g.conv.set_to(equality_exprt(x, sym("p")), true);
  EXPECT_NE(g.conv.convert(x), g.conv.convert(sym("p")));
}

TEST(PropConvTest, UnsupportedExpressionsBecomeFreeLiterals)
{
  fixturet f;
  recording_handlert handler;
  f.conv.set_message_handler(&handler);

  // An equality over bit vectors is Boolean as a whole, but this converter has no gate for its
  // operands.
  exprt eq("=", bool_typet());
  eq.copy_to_operands(bv_symbol("m"), bv_symbol("n"));
  literalt l = f.conv.convert(eq);
  EXPECT_FALSE(l.is_constant());
  // No clause mentions the new variable, so a solver may give it either value.
  EXPECT_EQ(f.prop.no_clauses(), 0u);
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].level, 2u);
  EXPECT_EQ(handler.messages[0].text, "warning: ignoring " + eq.pretty(0));

  // cached: a second conversion warns no more
  EXPECT_EQ(f.conv.convert(eq), l);
  EXPECT_EQ(handler.messages.size(), 1u);
}

TEST(PropConvTest, CachingAndClearCache)
{
  fixturet f;
  const exprt e = bool_op("and", {sym("a"), sym("b")});
  literalt l = f.conv.convert(e);
  EXPECT_EQ(f.conv.convert(e), l);
  EXPECT_EQ(f.prop.no_clauses(), 3u);

  // Clearing drops the cached gate but not the symbols: the same "and" gets a new gate with three
  // more clauses, while "a" is still variable 1.
  f.conv.clear_cache();
  EXPECT_NE(f.conv.convert(e), l);
  EXPECT_EQ(f.prop.no_clauses(), 6u);
  EXPECT_EQ(f.conv.convert(sym("a")), literalt(1, false));
}

TEST(PropConvTest, GatesAndOperandOrder)
{
  fixturet f;
  // "if" converts its operands last to first
  literalt r = f.conv.convert(bool_op("if", {sym("c"), sym("t"), sym("e")}));
  // The conversions from here on only read back numbers already given out: e is 1, t is 2 and c is
  // 3.
  EXPECT_EQ(f.conv.convert(sym("e")), literalt(1, false));
  EXPECT_EQ(f.conv.convert(sym("t")), literalt(2, false));
  EXPECT_EQ(f.conv.convert(sym("c")), literalt(3, false));
  EXPECT_FALSE(r.is_constant());

  // "=>" converts op1 first
  fixturet g;
  g.conv.convert(bool_op("=>", {sym("p"), sym("q")}));
  // q is variable 1 here, whereas set_to on an implication numbers op0 first.
  EXPECT_EQ(g.conv.convert(sym("q")), literalt(1, false));

  fixturet h;
  literalt n = h.conv.convert(bool_op("nand", {sym("a"), sym("b")}));
  // A nand is the negated output of an and-gate: a and b are variables 1 and 2, the gate is 3.
  EXPECT_TRUE(n.sign());
  EXPECT_EQ(n.var_no(), 3u);
  literalt eq = h.conv.convert(bool_op("=", {sym("a"), sym("b")}));
  literalt ne = h.conv.convert(bool_op("notequal", {sym("a"), sym("b")}));
  // "notequal" builds its own gate directly after that of "=" instead of negating the cached one.
  EXPECT_EQ(eq.var_no() + 1, ne.var_no());
}

TEST(PropConvTest, ConstraintSelectOne)
{
  fixturet f;
  // The result is the literal of the first operand; the clauses force it to be equivalent to at
  // least one of the others.
  literalt r = f.conv.convert(bool_op("constraint_select_one", {sym("x"), sym("a"), sym("b")}));
  EXPECT_EQ(r, f.conv.convert(sym("x")));
  // two equivalence gates (4 clauses each), the or-gate (3) and its unit
  EXPECT_EQ(f.prop.no_clauses(), 12u);
  EXPECT_EQ(f.prop.kept().back().size(), 1u);
}

// get_bool returns false when it could evaluate the expression and true when it could not. c is
// never converted here, so it has no literal and shows which operands are looked at.
TEST(PropConvTest, ReadingValues)
{
  fixturet f;
  const exprt a = sym("a"), b = sym("b"), c = sym("c");
  literalt la = f.conv.convert(a), lb = f.conv.convert(b);

  f.prop.values[la.var_no()] = false;
  tvt v;
  // b is never examined once a is false
  EXPECT_FALSE(f.conv.get_bool(bool_op("and", {a, c}), v));
  EXPECT_TRUE(v.is_false());
  f.prop.values[la.var_no()] = true;
  // With a true the result depends on c, so evaluation fails; the "or" below is settled by a
  // alone.
  EXPECT_TRUE(f.conv.get_bool(bool_op("and", {a, c}), v));
  EXPECT_FALSE(f.conv.get_bool(bool_op("or", {a, c}), v));
  EXPECT_TRUE(v.is_true());

  // b has a literal without a value: UNKNOWN, which get turns into false
  EXPECT_FALSE(f.conv.get_bool(bool_op("and", {a, b}), v));
  EXPECT_TRUE(v.is_unknown());
  EXPECT_EQ(f.conv.get(bool_op("and", {a, b})), false_exprt());
  // The negation of an unknown value is unknown too, so it also reads as false, not as true.
  EXPECT_EQ(f.conv.get(bool_op("not", {b})), false_exprt());
  f.prop.values[lb.var_no()] = false;
  EXPECT_EQ(f.conv.get(bool_op("not", {b})), true_exprt());
  EXPECT_EQ(f.conv.get(a), true_exprt());

  // Nil means that no value can be given: c has no literal, n is not Boolean, and "xor" is not
  // evaluated from its operands even though both have values.
  EXPECT_TRUE(f.conv.get(c).is_nil());
  EXPECT_TRUE(f.conv.get(bv_symbol("n")).is_nil());
  EXPECT_TRUE(f.conv.get(bool_op("xor", {a, b})).is_nil());
  f.conv.convert(bool_op("xor", {a, b}));
  // cached now: its literal has no value, which reads as false
  EXPECT_EQ(f.conv.get(bool_op("xor", {a, b})), false_exprt());
  EXPECT_EQ(f.conv.get(true_exprt()), true_exprt());
}

TEST(PropConvTest, SolveAndPrintAssignment)
{
  fixturet f;
  recording_handlert handler;
  f.conv.set_message_handler(&handler);

  // a back end that cannot decide
  EXPECT_EQ(f.conv.dec_solve(), decision_proceduret::D_ERROR);
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].level, 7u);
  EXPECT_EQ(handler.messages[0].text, "Solving with CNF clause list");
  EXPECT_EQ(f.conv.decision_procedure_text(), "propositional reduction");

  // symbols print in the order their names were first interned
  literalt z = f.conv.convert(sym("zz_first_interned"));
  // Alphabetical order would put this name first. The expected output relies on neither name
  // having been interned earlier in the process.
  f.conv.convert(sym("aa_second_interned"));
  f.prop.values[z.var_no()] = true;
  std::ostringstream out;
  f.conv.print_assignment(out);
  // The second symbol was given no value, so it prints as UNKNOWN.
  EXPECT_EQ(out.str(), "zz_first_interned = TRUE\naa_second_interned = UNKNOWN\n");
}
