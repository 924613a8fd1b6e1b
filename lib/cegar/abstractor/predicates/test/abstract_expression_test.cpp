// Abstraction of Boolean expressions over the predicates, and of
// dereferences into case splits over abstract objects.
#include <map>
#include <string>

#include <cegar/abstractor/predicates/abstract_expression.h>

#include "predicates_fixture.h"

using namespace predicates_test;

namespace
{

// Builds the expected abstract form of predicate number i: only the number identifies it, so tests
// depend on the order of the lookups.
exprt p(unsigned i)
{
  exprt e("predicate_symbol", bool_typet());
  e.set("identifier", i);
  return e;
}

// The expected result for an atom that is not in the set. The canonical atom is kept under
// "expression", so two different unknown atoms compare unequal.
exprt unknown(const exprt &atom)
{
  exprt e("nondet_symbol", bool_typet());
  e.add("expression") = atom;
  return e;
}

class AbstractExpressionTest: public PredicatesTest
{
protected:
  const exprt x = sym("x"), y = sym("y"), z = sym("z"), c = boolean("c");
  predicatest predicates;

  void SetUp() override
  {
    PredicatesTest::SetUp();
    // Order matters: these two lookups hand out the numbers 0 and 1, which every p(0) and p(1)
    // below relies on.
    predicates.lookup(lt(x, num(3)));
    predicates.lookup(eq(x, y));
  }

  // Takes its argument by value because abstract_expression rewrites the expression in place; the
  // table inputs stay untouched.
  exprt abstract(exprt e)
  {
    abstract_expression(predicates, e, ns);
    return e;
  }
};

TEST_F(AbstractExpressionTest, AtomsAndConnectives)
{
  struct caset
  {
    const char *name;
    exprt input;
    exprt abstracted;
  };
  // Traced for x != y: the canonical form is x = y with the negation set, the set holds that as
  // number 1, so the result is the negation of p(1). For z != 5 the atom z = 5 is not in the set,
  // and the expected unknown value carries no negation. A Boolean conditional becomes a
  // disjunction of two guarded branches, with the same unknown condition in both.
  const caset cases[] = {
    {"x < 3", lt(x, num(3)), p(0)},
    {"!(x < 3)", lnot(lt(x, num(3))), lnot(p(0))},
    {"!!(x < 3)", lnot(lnot(lt(x, num(3)))), p(0)},
    {"x != y", ne(x, y), lnot(p(1))},
    {"!(x != y)", lnot(ne(x, y)), p(1)},
    {"z > 5", gt(z, num(5)), unknown(gt(z, num(5)))},
    {"z != 5", ne(z, num(5)), unknown(eq(z, num(5)))},
    {"x < 3 && x != y", b("and", {lt(x, num(3)), ne(x, y)}), b("and", {p(0), lnot(p(1))})},
    {"(x < 3) = (x = y)", eq(lt(x, num(3)), eq(x, y)), eq(p(0), p(1))},
    {"true", true_exprt(), true_exprt()},
    {"c ? x < 3 : x = y", ite(c, lt(x, num(3)), eq(x, y)),
     b("or", {b("and", {unknown(c), p(0)}), b("and", {lnot(unknown(c)), p(1)})})},
    // an atom with a conditional inside is lifted first
    {"x = (c ? 2 : y)", eq(x, ite(c, num(2), y)),
     b("or", {b("and", {unknown(c), unknown(eq(x, num(2)))}), b("and", {lnot(unknown(c)), p(1)})})},
  };
  for(const caset &k : cases)
    EXPECT_EQ(abstract(k.input), k.abstracted) << k.name;
}

// Runs each input through both forms, so a row shows where they differ: an implication of two
// operands becomes a disjunction only in the quantitative one.
TEST_F(AbstractExpressionTest, QuantitativeFormRewritesImplications)
{
  const exprt a = lt(x, num(3)), c2 = eq(x, y);
  struct caset
  {
    const char *name;
    exprt input;
    exprt cegar, quantitative;
  };
  const caset cases[] = {
    {"a => b", b("=>", {a, c2}), b("=>", {p(0), p(1)}), b("or", {lnot(p(0)), p(1)})},
    {"!!a", lnot(lnot(a)), p(0), p(0)},
    // an implication of another arity is left alone
    {"=> of three", b("=>", {a, c2, a}), b("=>", {p(0), p(1), p(0)}), b("=>", {a, c2, a})},
    // "xor" is an atom of the quantitative form, unknown as a predicate
    {"a xor b", b("xor", {a, c2}), b("xor", {p(0), p(1)}), unknown(b("xor", {a, c2}))},
  };
  for(const caset &k : cases)
  {
    EXPECT_EQ(abstract(k.input), k.cegar) << k.name;
    // qabstract_expression also works in place, and the table is const, so it gets a copy.
    exprt e = k.input;
    qabstract_expression(predicates, e, ns);
    EXPECT_EQ(e, k.quantitative) << k.name;
  }
}

TEST_F(AbstractExpressionTest, ConstantPredicates)
{
  // SetUp used up 0 and 1, so this gets 2. The tests below expect the constant itself rather than
  // p(2).
  predicates.lookup(true_exprt());
  // 1 < 2 simplifies to true, which is predicate 2
  EXPECT_EQ(abstract(lt(num(1), num(2))), true_exprt());
  // The constant stays as an operand: the conjunction is not simplified to p(0) after abstraction.
  EXPECT_EQ(abstract(b("and", {lt(num(1), num(2)), lt(x, num(3))})),
            b("and", {true_exprt(), p(0)}));
}

TEST_F(AbstractExpressionTest, Errors)
{
  // The type error is thrown as a string literal and the operand count error below as a
  // std::string, so each needs its own handler type.
  try
  {
    abstract(op("+", int_type(), {x, num(1)}));
    FAIL() << "no exception";
  }
  catch(const char *msg)
  {
    EXPECT_STREQ(msg, "abstract_expression expects expression of type Boolean");
  }

  for(const char *id : {"=", "notequal"})
    try
    {
      abstract(b(id, {x, y, z}));
      FAIL() << "no exception";
    }
    catch(const std::string &msg)
    {
      EXPECT_EQ(msg, std::string(id) + " takes two operands");
    }
}

exprt deref(const exprt &pointer)
{
  return op("dereference", pointer.type().subtype(), {pointer});
}

exprt object(unsigned k, const typet &type)
{
  return symbol_exprt("tembix::dynamic_object" + std::to_string(k), type);
}

TEST_F(AbstractExpressionTest, DereferencesBecomeCaseSplits)
{
  const typet int_ptr = pointer_typet(int_type()), char_ptr = pointer_typet(char_type());
  const exprt ip = sym("p", int_ptr), iq = sym("q", int_ptr);
  std::vector<exprt> others;
  for(const char *name : {"r", "s", "t", "u"})
    others.push_back(sym(name, char_ptr));

  abstract_dynamic_objectst objects;
  exprt e = b("and", {lt(deref(ip), deref(iq)), eq(deref(others[0]), deref(others[1]))});
  objects.collect(e);
  // The first two were already collected through e; collecting them again must add nothing, which
  // gives six pointers and not eight.
  for(const exprt &o : others)
    objects.collect(deref(o));
  ASSERT_EQ(objects.pointers.size(), 6u);

  // positions in the order of the tests: the last collected first
  std::map<exprt, unsigned> position;
  // Counts down while iterating: of six pointers the first gets 5 and the last gets 0.
  unsigned k = unsigned(objects.pointers.size());
  for(const exprt &ptr : objects.pointers)
    position[ptr] = --k;
  const bool p_first = position[ip] < position[iq];
  // The pointer with the lower position is tested against the later one of its type. With p at 1
  // and q at 4, p splits into p = q ? object 4 : object 1, while q is plainly object 4.
  const exprt &first = p_first ? ip : iq, &second = p_first ? iq : ip;
  // the numbering counts pointers of the other type too
  bool other_counts = false;
  // Without a char pointer ahead of the second int pointer, numbering per type would give the same
  // numbers and the test could not tell the two apart.
  for(const exprt &o : others)
    other_counts = other_counts || position[o] < position[second];
  ASSERT_TRUE(other_counts) << "the order puts every char pointer last";

  const exprt first_split = ite(eq(first, second), object(position[second], int_type()),
                                object(position[first], int_type()));
  EXPECT_EQ(objects.build_case_split(first), first_split);
  EXPECT_EQ(objects.build_case_split(second), object(position[second], int_type()));
  // the last char pointer is tested against no other
  const exprt *last = &others[0];
  // Finds the char pointer with the highest position, which has no later pointer of its type left
  // to compare with.
  for(const exprt &o : others)
    if(position[o] > position[*last])
      last = &o;
  EXPECT_EQ(objects.build_case_split(*last), object(position[*last], char_type()));

  exprt replaced = e;
  objects.replace(replaced);
  const exprt p_split = p_first ? first_split : object(position[ip], int_type());
  const exprt q_split = p_first ? object(position[iq], int_type()) : first_split;
  // Only the first conjunct is compared; the char dereferences in the second are not checked here.
  EXPECT_EQ(replaced.op0(), lt(p_split, q_split));
}

TEST_F(AbstractExpressionTest, NestedDereference)
{
  // **pp and *q: the pointer *pp, itself read through a dereference, is
  // compared with q by the symbol of its value, which is defined as pp's
  // object; no dereference is left for the decision procedure, which would
  // take it for a value of its own
  const typet int_ptr = pointer_typet(int_type());
  const exprt pp = sym("pp", pointer_typet(int_ptr)), q = sym("q", int_ptr);
  abstract_dynamic_objectst objects;
  exprt e = eq(deref(deref(pp)), deref(q));
  objects.collect(e);
  // Collecting descends into the inner dereference: pp, *pp and q are three pointers.
  ASSERT_EQ(objects.pointers.size(), 3u);
  std::map<exprt, unsigned> position;
  unsigned k = unsigned(objects.pointers.size());
  for(const exprt &ptr : objects.pointers)
    position[ptr] = --k;
  const exprt value = symbol_exprt(abstract_pointer_identifier(position[deref(pp)]), int_ptr);

  objects.replace(e);
  // This shape holds only when *pp has a lower position than q. The pointer pp takes part in no
  // comparison because its type differs.
  EXPECT_EQ(
    e,
    eq(ite(eq(value, q), object(position[q], int_type()), object(position[deref(pp)], int_type())),
       object(position[q], int_type())));
  const std::vector<std::pair<exprt, exprt>> definitions = objects.definitions();
  // Must stop the test on failure, since the element is indexed next.
  ASSERT_EQ(definitions.size(), 1u);
  EXPECT_EQ(definitions[0].first, value);
  EXPECT_EQ(definitions[0].second, object(position[pp], int_ptr));
  // A single definition yields the bare equality, with no conjunction around it.
  EXPECT_EQ(objects.definitions_hold(), eq(value, object(position[pp], int_ptr)));
}

} // namespace
