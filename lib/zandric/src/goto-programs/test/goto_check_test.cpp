// Property checks: which claims are made, how they are guarded and where
// they are inserted, and the errors on malformed expressions.
#include <gtest/gtest.h>

#include <util/arith_tools.h>
#include <util/context.h>
#include <util/expr_util.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>

#include <goto-programs/goto_check.h>

namespace
{

// Runs goto_check over small hand-built programs and compares the assertions it inserts with
// expected guard expressions. The free helpers build the operands and the expected guards alike,
// while CheckTest holds the symbol table and the options the checker reads. Most tests go through
// claims_of, which wraps one expression in an assignment; tests about labels, jumps, locations or
// several instructions build the program themselves. An option stays set until the end of its
// test, so the order of set_option and claims_of calls matters, and each test starts again with a
// new fixture.
typedef goto_programt::targett targett;

// The width shows in an expected operator name below: a signed 32-bit int has 31 value bits, hence
// overflow-typecast-31.
const signedbv_typet int_type(32);
const unsignedbv_typet uint_type(32);

exprt var(const char *name, const typet &type = int_type)
{
  return symbol_exprt(name, type);
}
exprt num(long n, const typet &type = int_type)
{
  return from_integer(n, type);
}
// The result type is int unless given and is not derived from the operands, so pointer,
// floating-point and Boolean results must name theirs.
exprt bin(const char *id, const exprt &a, const exprt &b, const typet &type = int_type)
{
  exprt e(id, type);
  e.copy_to_operands(a, b);
  return e;
}
exprt rel(const char *id, const exprt &a, const exprt &b)
{
  return bin(id, a, b, bool_typet());
}
exprt implies(const exprt &a, const exprt &b)
{
  return rel("=>", a, b);
}
// Zero is built in e's own type, so the helper serves int and floating-point divisors alike.
exprt nonzero(const exprt &e)
{
  return rel("notequal", e, gen_zero(e.type()));
}
// Works on a copy because make_not changes its object in place.
exprt negation(const exprt &e)
{
  exprt n(e);
  n.make_not();
  return n;
}
exprt cast(const exprt &e, const typet &type)
{
  exprt c(e);
  c.make_typecast(type);
  return c;
}

class CheckTest: public ::testing::Test
{
protected:
  contextt context;
  // Initialised from context, so it must stay declared after it: members are constructed in
  // declaration order.
  namespacet ns{context};
  optionst options;

  // array names in the claims' comments come from the symbol table
  void SetUp() override
  {
    for(const char *name : {"arr", "inf", "s"})
    {
      symbolt symbol;
      symbol.name = name;
      symbol.base_name = name;
      context.add(symbol);
    }
  }

  // With simplify off the guards stay as the checker built them and can be compared literally. The
  // all-claims option is left alone.
  void all_checks(bool simplify = false)
  {
    for(const char *o :
        {"bounds-check", "div-by-zero-check", "pointer-check", "overflow-check", "nan-check"})
      options.set_option(o, true);
    options.set_option("simplify", simplify);
  }

  // checks one assignment x = rhs and returns the claims made for it
  std::vector<exprt> claims_of(const exprt &rhs)
  {
    goto_programt p;
    // x takes the type of rhs, so the assignment itself is well typed for any expression under
    // test.
    p.add_instruction(ASSIGN)->code = code_assignt(var("x", rhs.type()), rhs);
    goto_check(ns, options, p);
    std::vector<exprt> r;
    // Collected in program order, so tests can rely on the position of a claim in the result. An
    // exception from goto_check passes through to the caller, which the tests of malformed input
    // need.
    for(const auto &i : p.instructions)
      if(i.is_assert())
        r.push_back(i.guard);
    // Claims must come before the instruction they protect, so the assignment has to remain last.
    EXPECT_TRUE(p.instructions.back().is_assign());
    return r;
  }
};

TEST_F(CheckTest, DivisionClaimTakesThePlaceOfTheAssignment)
{
  all_checks(true);
  goto_programt p;
  targett a = p.add_instruction(ASSIGN);
  exprt division = bin("/", var("a"), var("b"));
  // The line is set on the division and not on the instruction, which shows that the claim takes
  // its location from the expression.
  division.location().set_line(4u);
  a->code = code_assignt(var("x"), division);
  a->labels.push_back("l");
  a->function = "c::main";
  a->local_variables.insert("c::main::x");
  targett j = p.add_instruction(GOTO);
  j->targets.push_back(a);

  goto_check(ns, options, p);

  ASSERT_EQ(p.instructions.size(), 3u);
  const goto_programt::instructiont &claim = p.instructions.front();
  EXPECT_TRUE(claim.is_assert());
  EXPECT_EQ(claim.guard, nonzero(var("b")));
  EXPECT_EQ(claim.location.get_comment(), "division by zero");
  EXPECT_EQ(claim.location.get_property(), "division-by-zero");
  EXPECT_EQ(claim.location.get_line(), "4");
  EXPECT_EQ(claim.function, "c::main");
  EXPECT_EQ(claim.local_variables, a->local_variables);
  EXPECT_EQ(claim.labels, goto_programt::labelst{"l"});
  // The jump back must now land on the claim; if it still went to the assignment, the division
  // would be reached again unchecked.
  EXPECT_EQ(j->targets.front(), p.instructions.begin());
  EXPECT_TRUE(std::next(p.instructions.begin())->is_assign());
}

TEST_F(CheckTest, Guards)
{
  all_checks();
  const exprt c = var("c", bool_typet());
  const exprt a_div_b = bin("/", var("a"), var("b"));
  const exprt positive = rel(">", a_div_b, num(0));

  // The right operand of && is evaluated only if the left one holds, so its claim is guarded by
  // it. The guard b != 0 implies the claim b != 0, but with simplification off this trivial
  // implication stays visible.
  EXPECT_EQ(claims_of(rel("and", nonzero(var("b")), positive)),
            (std::vector<exprt>{implies(nonzero(var("b")), nonzero(var("b")))}));
  // The right operand of || is reached only when c is false, hence the negated guard.
  EXPECT_EQ(claims_of(rel("or", c, positive)),
            (std::vector<exprt>{implies(negation(c), nonzero(var("b")))}));

  exprt choice("if", int_type);
  choice.copy_to_operands(c, a_div_b, bin("mod", var("a"), var("d")));
  EXPECT_EQ(
    claims_of(choice),
    (std::vector<exprt>{implies(c, nonzero(var("b"))), implies(negation(c), nonzero(var("d")))}));

  // one claim per condition and instruction: b != 0 once, and the sum's
  // overflow
  EXPECT_EQ(claims_of(bin("+", a_div_b, a_div_b)).size(), 2u);
  options.set_option("overflow-check", false);
  EXPECT_EQ(claims_of(bin("+", a_div_b, a_div_b)).size(), 1u);
}

TEST_F(CheckTest, Bounds)
{
  options.set_option("bounds-check", true);
  const array_typet array(int_type, num(10));
  const exprt i = var("i");
  const exprt u = var("u", uint_type);
  const exprt arr = var("arr", array);
  // For an unsigned index the size is cast to the index type, so both sides of the comparison are
  // unsigned.
  const exprt upper_u = rel("<", u, cast(num(10), uint_type));

  EXPECT_EQ(claims_of(bin("index", arr, i)),
            (std::vector<exprt>{rel(">=", i, num(0)), rel("<", i, num(10))}));
  {
    goto_programt p;
    p.add_instruction(ASSIGN)->code = code_assignt(var("x"), bin("index", arr, i));
    goto_check(ns, options, p);
    EXPECT_EQ(p.instructions.front().location.get_comment(), "array `arr' lower bound");
    EXPECT_EQ(std::next(p.instructions.begin())->location.get_comment(), "array `arr' upper bound");
    EXPECT_EQ(p.instructions.front().location.get_property(), "array bounds");
  }
  // An unsigned index cannot be below zero, so only the upper bound is claimed.
  EXPECT_EQ(claims_of(bin("index", arr, u)), std::vector<exprt>{upper_u});
  // The lower bound is also left out when the unsigned value is cast to int, but the comparison is
  // then made in int, with no cast on the size.
  EXPECT_EQ(claims_of(bin("index", arr, cast(u, int_type))),
            std::vector<exprt>{rel("<", cast(u, int_type), num(10))});
  // A constant that is not negative gets no lower bound claim even without simplification; -1
  // below gets both.
  EXPECT_EQ(claims_of(bin("index", arr, num(3))), std::vector<exprt>{rel("<", num(3), num(10))});
  EXPECT_EQ(claims_of(bin("index", arr, num(-1))).size(), 2u);

  // through a pointer nothing, an infinite array has no upper bound
  EXPECT_TRUE(claims_of(bin("index", var("p", pointer_typet(int_type)), i)).empty());
  exprt infinite_size("infinity", int_type);
  EXPECT_EQ(claims_of(bin("index", var("inf", array_typet(int_type, infinite_size)), i)),
            std::vector<exprt>{rel(">=", i, num(0))});

  // the address of an element is not checked, its index expression is
  exprt address("address_of", pointer_typet(int_type));
  // This is &arr[arr[i]]: the inner access gives a lower and an upper claim, the outer one none.
  // Checking both would give four.
  address.copy_to_operands(bin("index", arr, bin("index", arr, i)));
  EXPECT_EQ(claims_of(address).size(), 2u);

  // with simplification a constant index in range needs no claim, one
  // below zero gives a false claim; all-claims keeps the true ones
  options.set_option("simplify", true);
  EXPECT_TRUE(claims_of(bin("index", arr, num(3))).empty());
  std::vector<exprt> below = claims_of(bin("index", arr, num(-1)));
  ASSERT_EQ(below.size(), 1u); // -1 < 10 holds
  EXPECT_TRUE(below[0].is_false());
  options.set_option("all-claims", true);
  std::vector<exprt> kept = claims_of(bin("index", arr, num(3)));
  // Only 3 < 10 is kept, as no lower bound claim was made for the constant 3 in the first place.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(kept[0].is_true());
}

TEST_F(CheckTest, OverflowNaNAndPointers)
{
  all_checks();
  // An unsigned value from 2147483648 up does not fit into the 31 value bits of int. The widening
  // from 16 to 32 bits below loses nothing and needs no claim.
  exprt to_int = cast(var("u", uint_type), int_type);
  std::vector<exprt> c = claims_of(to_int);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].id(), "not");
  EXPECT_EQ(c[0].op0().id(), "overflow-typecast-31");
  EXPECT_TRUE(claims_of(cast(var("s", signedbv_typet(16)), int_type)).empty());
  c = claims_of(bin("-", var("a"), var("b")));
  ASSERT_EQ(c.size(), 1u);
  // The name is the prefix "overflow-" followed by the operator "-".
  EXPECT_EQ(c[0].op0().id(), "overflow--");

  floatbv_typet real;
  real.set_width(64);
  // 64 bits with 52 fraction bits is the IEEE double layout.
  real.set_f(52);
  c = claims_of(bin("/", var("f", real), var("g", real), real));
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0], nonzero(var("g", real)));
  EXPECT_EQ(c[1].op0().id(), "isnan");

  const pointer_typet ptr(int_type);
  c = claims_of(rel("<", var("p", ptr), var("q", ptr)));
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0], rel("same-object", var("p", ptr), var("q", ptr)));
}

TEST_F(CheckTest, ClaimsPerInstruction)
{
  all_checks();
  goto_programt p;
  const exprt division = bin("/", var("a"), var("b"));
  p.add_instruction(ASSIGN)->code = code_assignt(var("x"), division);
  p.add_instruction(ASSIGN)->code = code_assignt(var("y"), division);
  targett r = p.add_instruction(RETURN);
  r->code = code_returnt();
  r->code.copy_to_operands(division);
  targett e = p.add_instruction(OTHER);
  e->code = codet("expression");
  e->code.copy_to_operands(division);
  targett call = p.add_instruction(FUNCTION_CALL);
  code_function_callt c;
  c.function() = var("c::f", code_typet());
  c.arguments().push_back(division);
  call->code = c;
  // Here the division sits in the guard and not in the code, so guards must be searched too.
  p.add_instruction(ASSUME)->guard = rel(">", division, num(0));
  goto_check(ns, options, p);

  unsigned claims = 0;
  for(const auto &i : p.instructions)
    if(i.is_assert())
      claims++;
  // Six instructions with the same division give one claim each: duplicates are dropped within an
  // instruction, not across instructions.
  EXPECT_EQ(claims, 6u);
}

TEST_F(CheckTest, MalformedExpressions)
{
  // raised with every check off
  exprt not_boolean("and", int_type);
  not_boolean.copy_to_operands(var("c", bool_typet()));
  exprt boolean_of_int("or", bool_typet());
  boolean_of_int.copy_to_operands(var("a"));
  exprt short_if("if", int_type);
  short_if.copy_to_operands(var("c", bool_typet()), var("a"));
  exprt int_if("if", int_type);
  int_if.copy_to_operands(var("a"), var("a"), var("a"));
  exprt short_relation("<", bool_typet());
  short_relation.copy_to_operands(var("a"));

  // The two exception types are tested apart because a handler for std::string does not catch a
  // thrown const char *.
  for(const exprt &bad : {not_boolean, boolean_of_int, int_if, short_relation})
    EXPECT_THROW(claims_of(bad), std::string);
  EXPECT_THROW(claims_of(short_if), const char *);

  goto_programt p;
  // claims_of always builds an assignment with two operands, so this one without operands needs
  // its own program.
  p.add_instruction(ASSIGN)->code = codet("assign");
  try
  {
    goto_check(ns, options, p);
    FAIL();
  }
  catch(const char *e)
  {
    EXPECT_STREQ(e, "assignment expects two operands");
  }

  options.set_option("bounds-check", true);
  try
  {
    claims_of(bin("index", var("s", struct_typet()), var("i")));
    FAIL();
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "bounds check expected array type, got struct");
  }
  // The type is an array by its id but carries no size.
  exprt no_size = bin("index", var("arr", typet("array")), var("i"));
  EXPECT_THROW(claims_of(no_size), const char *);
  exprt bad_address("address_of", pointer_typet(int_type));
  EXPECT_THROW(claims_of(bad_address), const char *);
}

// Expressions as deep as the system builds are walked without
// recursion, and the claims of one instruction, which share its
// sub-expressions, cost time and memory for their own nodes only.
TEST_F(CheckTest, DeepExpressions)
{
  // the chains are built by moving, which keeps the test quick
  auto chain_of = [](const char *id, const typet &type, const exprt &first, const exprt &link,
                     int depth, bool right)
  {
    exprt chain = first;
    for(int i = 0; i < depth; i++)
    {
      exprt next(id, type);
      // move_to_operands takes the contents of its arguments, so each level needs its own copy of
      // link.
      exprt l = link;
      if(right)
        next.move_to_operands(l, chain);
      else
        next.move_to_operands(chain, l);
      // chain was emptied by the move; the swap makes the new level the start of the next round.
      chain.swap(next);
    }
    return chain;
  };

  EXPECT_TRUE(claims_of(chain_of("+", int_type, var("y"), num(1), 200000, false)).empty());
  EXPECT_TRUE(claims_of(chain_of("and", bool_typet(), var("c", bool_typet()),
                                 var("d", bool_typet()), 200000, true))
                .empty());

  // one overflow claim per addition, simplified as a claim alone would be
  options.set_option("overflow-check", true);
  options.set_option("simplify", true);
  const int depth = 10000;
  const exprt chain = chain_of("+", int_type, var("y"), num(1), depth, false);

  std::vector<exprt> c = claims_of(chain);
  ASSERT_EQ(c.size(), unsigned(depth));
  const exprt *link = &chain;
  // Claims come innermost first: c[0] belongs to y + 1 and c[9999] to the whole chain. The walk
  // starts at the outermost addition and goes down one left operand as k falls.
  for(int k = depth - 1; k >= 0; k--, link = &link->op0())
  {
    // Only k = 9999, 5000, 2, 1 and 0 are compared, since rebuilding and simplifying a deep claim
    // at every level would be slow. The continue still runs the loop's step, so link stays in line
    // with k.
    if(k != depth - 1 && k != depth / 2 && k > 2)
      continue;
    exprt alone("overflow-+", bool_typet());
    alone.operands() = link->operands();
    alone.make_not();
    simplify(alone);
    EXPECT_EQ(c[k], alone) << k;
  }
}

} // namespace
