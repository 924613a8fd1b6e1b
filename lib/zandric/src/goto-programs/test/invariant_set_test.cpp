// Invariant sets, their object store and intervals: the keys of objects,
// the facts that conditions and assignments add and remove, the answers
// of implies, merging, and the text form.
#include <vector>

#include <goto-programs/interval.h>

#include "invariant_fixture.h"

namespace
{

using namespace invariant_test;

typedef interval<mp_integer> intervalt;

intervalt range(bool has_lower, long lower, bool has_upper, long upper)
{
  intervalt i;
  i.has_lower = has_lower;
  i.lower = lower;
  i.has_upper = has_upper;
  i.upper = upper;
  return i;
}

std::string print(const intervalt &i)
{
  std::ostringstream out;
  out << i;
  return out.str();
}

TEST(Interval, PrintJoinIntersectAndEquality)
{
  EXPECT_EQ(print(range(true, 0, true, 255)), "[0,255]");
  EXPECT_EQ(print(range(true, 3, false, 0)), "[3,+INF(");
  EXPECT_EQ(print(range(false, 0, true, 7)), ")-INF,7]");
  EXPECT_EQ(print(intervalt()), ")-INF,+INF(");

  intervalt joined = range(true, 1, true, 5), common = joined;
  joined.join(range(true, 3, false, 0));
  common.intersect(range(true, 3, false, 0));
  EXPECT_EQ(print(joined), "[1,+INF(");
  EXPECT_EQ(print(common), "[3,5]");
  EXPECT_TRUE(common.is_point() == false && range(true, 4, true, 4).is_point());

  // what lies behind a cleared flag does not count
  EXPECT_EQ(range(false, 1, true, 2), range(false, 9, true, 2));
  EXPECT_NE(range(true, 1, true, 2), range(true, 1, false, 2));
}

typedef InvariantSetTest ObjectStoreTest;

TEST_F(ObjectStoreTest, Keys)
{
  // locals of two functions, printed alike as i
  auto local_i = [&](const char *function)
  {
    symbolt symbol;
    symbol.name = std::string(function) + "::i";
    symbol.base_name = "i";
    symbol.type = int_t();
    context.add(symbol);
    return symbol_exprt(symbol.name, int_t());
  };

  // (int)u and (unsigned)x change values, so they are no objects
  struct caset
  {
    exprt expr;
    const char *key;
  } cases[] = {
    {cast(c, uint_t()), "c"},
    {cast(c, schar_t), ""},
    {cast(x, uchar_t), ""},
    {cast(u, int_t()), ""},
    {cast(x, uint_t()), ""},
    {cast(u, long_t), "u"},
    {cast(u, unsignedbv_typet(64)), "u"},
    {cast(x, long_t), "x"},
    {cast(bo, int_t()), "bo"},
    {cast(fl, int_t()), ""},
    {num(-7), "-7"},
    {null(int_ptr), "0"},
    {true_exprt(), ""},
    {member(s, "f"), "s.f"},
    {member(deref(p), "f"), ".f"},
    {address(index(arr, num(3))), "&arr[3]"},
    {address(member(un, "b")), "&un.b"},
    {address(local_i("f")), "&f::i"},
    {address(local_i("g")), "&g::i"},
    {address(index(arr, x)), ""},
    {address(deref(p)), ""},
    {plus(x, y), ""},
  };
  for(const caset &k : cases)
    EXPECT_EQ(store.build_string(k.expr), k.key) << k.expr.pretty();
}

TEST_F(ObjectStoreTest, RegistrationAndLookup)
{
  unsigned n, m;
  EXPECT_FALSE(store.get(num(0), n));
  EXPECT_FALSE(store.get(null(int_ptr), m));
  EXPECT_EQ(n, m); // the null pointer is the integer 0
  EXPECT_TRUE(store.is_constant(n));

  EXPECT_TRUE(store.get(true_exprt(), n));
  const std::size_t size = store.size();
  EXPECT_FALSE(store.get(num(12345), n));
  EXPECT_EQ(store.size(), size + 1);

  // variables are found only when registered; the first expression of a
  // key stays its representative
  exprt w = variable("w", int_t());
  EXPECT_TRUE(store.get(w, n));
  unsigned first = store.add(w);
  EXPECT_EQ(store.add(cast(w, long_t)), first);
  EXPECT_EQ(store.get_expr(first), w);
  EXPECT_FALSE(store.is_constant(first));
  EXPECT_FALSE(store.get(cast(w, long_t), n));
  EXPECT_EQ(n, first);

  // the members f of two dereferences are one object
  unsigned f1 = store.add(member(deref(p), "f")), f2 = store.add(member(deref(q), "f"));
  EXPECT_EQ(f1, f2);

  std::ostringstream out;
  store.output(out);
  EXPECT_EQ(out.str().substr(0, 21), "STORE 0: x\nSTORE 1: y");
}

// One fact after another, then one question.
struct implicationt
{
  std::vector<exprt> facts;
  exprt question;
  const char *answer;
};

TEST_F(InvariantSetTest, StrengthenAndImplies)
{
  exprt five = num(5);
  const implicationt cases[] = {
    {{eq(x, five)}, eq(x, five), "TRUE"},
    {{eq(x, five)}, le(x, num(4)), "FALSE"},
    {{negation(lt(x, y))}, le(y, x), "TRUE"},
    {{negation(lt(x, y))}, lt(x, y), "UNKNOWN"},
    {{lt(y, x)}, lt(x, y), "FALSE"},
    {{lt(x, num(10))}, le(x, num(9)), "TRUE"},
    {{lt(x, num(10))}, le(x, num(8)), "UNKNOWN"},
    {{lt(x, num(10))}, le(num(10), x), "FALSE"},
    {{ge(x, num(3))}, lt(num(2), x), "TRUE"},
    {{eq(x, y), lt(y, z)}, lt(x, z), "TRUE"},
    {{ne(x, y)}, eq(y, x), "FALSE"},
    // the contradiction implies everything
    {{ne(x, x)}, eq(x, five), "TRUE"},
    {{ne(x, y), eq(x, y)}, eq(x, five), "TRUE"},
    {{eq(x, five), eq(x, num(3))}, eq(y, five), "TRUE"},
    {{eq(p, address(x)), eq(p, address(y))}, eq(y, five), "TRUE"},
    {{eq(p, null(int_ptr)), eq(p, address(x))}, eq(y, five), "TRUE"},
    // one address may have two names inside one variable
    {{eq(p, address(member(un, "a"))), eq(p, address(member(un, "b")))}, eq(y, five), "UNKNOWN"},
    // a disjunction adds nothing, and is implied by one implied operand
    {{rel("or", eq(x, five), eq(y, five))}, eq(x, five), "UNKNOWN"},
    {{eq(x, five)}, rel("or", eq(y, five), eq(x, five)), "TRUE"},
    {{eq(x, five)}, rel("and", eq(x, five), eq(y, five)), "UNKNOWN"},
    // x <= a & b and x == a & b bound x by both operands when unsigned;
    // for signed operands -1 & 5 is 5, above -1
    {{le(ua, bitand_(u, ub))}, le(ua, ub), "TRUE"},
    {{eq(ua, bitand_(u, ub))}, le(ua, u), "TRUE"},
    {{eq(bitand_(u, ub), ua)}, le(ua, ub), "TRUE"},
    {{le(x, bitand_(a, b))}, le(x, a), "UNKNOWN"},
    {{eq(x, bitand_(a, b))}, le(x, a), "UNKNOWN"},
    // casts from unsigned char bound the other side, unless the cast
    // makes the value negative: (signed char)200 is -56
    {{eq(x, cast(c, int_t()))}, le(x, num(255)), "TRUE"},
    {{eq(x, cast(c, int_t()))}, eq(x, cast(c, int_t())), "TRUE"},
    {{eq(cast(c, int_t()), x)}, le(num(0), x), "TRUE"},
    {{eq(x, cast(c16, int_t()))}, le(x, num(255)), "UNKNOWN"},
    {{eq(sc, cast(c, schar_t))}, le(num(0, schar_t), sc), "UNKNOWN"},
    // a cast that changes values does not stand for its operand
    {{}, ge(cast(u, int_t()), num(0)), "UNKNOWN"},
    {{}, ge(u, num(0)), "TRUE"},
    {{negation(lt(cast(x, uint_t()), num(5, uint_t())))}, le(num(5), x), "UNKNOWN"},
    {{lt(cast(x, long_t), num(3, long_t))}, le(x, num(2)), "TRUE"},
    // (bool)x is x != 0
    {{negation(cast(x, bool_typet()))}, eq(x, num(0)), "TRUE"},
    // structs split into their members, unions do not
    {{eq(s, t)}, eq(member(s, "g"), member(t, "g")), "TRUE"},
    {{eq(un, un2)}, eq(member(un, "a"), member(un2, "a")), "UNKNOWN"},
    // floats and array elements are not tracked
    {{eq(fl, cast(num(1), float_t))}, eq(fl, cast(num(1), float_t)), "UNKNOWN"},
    {{eq(index(arr, num(0)), five)}, eq(index(arr, num(0)), five), "UNKNOWN"},
  };
  for(const implicationt &k : cases)
  {
    invariant_sett s = fresh();
    for(const exprt &fact : k.facts)
      s.strengthen(fact);
    EXPECT_EQ(answer(s.implies(k.question)), k.answer) << k.question.pretty() << text(s);
  }
}

TEST_F(InvariantSetTest, BoundsConstantsAndText)
{
  set.strengthen(eq(x, num(5)));
  unsigned n;
  ASSERT_FALSE(set.get_object(x, n));
  invariant_sett::boundst bounds;
  set.get_bounds(n, bounds);
  EXPECT_TRUE(bounds.is_point() && bounds.lower == 5);
  EXPECT_EQ(set.get_constant(x), num(5));

  exprt sum = plus(x, num(1));
  set.simplify(sum);
  EXPECT_EQ(sum, plus(num(5), num(1)));
  // an address is left alone
  exprt where = address(x);
  set.simplify(where);
  EXPECT_EQ(where, address(x));

  set.strengthen(lt(y, z));
  set.strengthen(ne(a, b));
  EXPECT_EQ(text(set),
            "x = 5\n"
            "x in [5,5]\n"
            "y <= z\n"
            "y != z\n"
            "a != b\n");

  set.strengthen(eq(x, num(3)));
  EXPECT_EQ(text(set), "FALSE\n");

  // a pointer equal to 0 is the null pointer
  invariant_sett other = fresh();
  other.strengthen(eq(p, null(int_ptr)));
  EXPECT_EQ(other.get_constant(p), null(int_ptr));
  other.strengthen(eq(q, address(x)));
  EXPECT_EQ(other.get_constant(q), address(x));
}

// Steps are conditions (strengthen) or assignments (lhs := rhs).
struct stept
{
  exprt lhs, rhs;
};

stept fact(const exprt &condition)
{
  return {static_cast<const exprt &>(get_nil_irep()), condition};
}

TEST_F(InvariantSetTest, AssignmentsForgetWhatTheyChange)
{
  struct caset
  {
    std::vector<stept> steps;
    exprt question;
    const char *answer;
  };
  const exprt zero = num(0), five = num(5);
  const exprt struct_pointer = symbol_exprt("ps", pointer_typet(struct_t));
  const exprt array_pointer = symbol_exprt("pa", pointer_typet(int_array));
  const caset cases[] = {
    {{{x, num(4)}, {x, plus(x, num(1))}}, eq(x, five), "TRUE"},
    {{{x, num(4)}, {x, plus(x, num(1))}}, le(x, num(5)), "TRUE"},
    {{{x, y}}, eq(x, y), "TRUE"},
    {{{y, x}, fact(lt(x, z)), {x, nondet(int_t())}}, lt(y, z), "TRUE"},
    {{{y, x}, fact(lt(x, z)), {x, nondet(int_t())}}, lt(x, z), "UNKNOWN"},
    {{{x, zero}, {x, plus(x, y)}}, eq(x, zero), "UNKNOWN"},
    // a write through a pointer may change any object, bounds included
    {{{x, zero}, {deref(p), five}}, eq(x, zero), "UNKNOWN"},
    {{{x, zero}, {deref(p), five}}, le(x, zero), "UNKNOWN"},
    {{{x, zero}, {if_(bo, x, y), y}}, eq(x, zero), "UNKNOWN"},
    // a struct assignment changes its members, a union member the others
    {{{member(s, "f"), five}, {s, t}}, eq(member(s, "f"), five), "UNKNOWN"},
    {{{member(s, "f"), five}, {s, t}}, eq(member(s, "f"), member(t, "f")), "TRUE"},
    {{{member(un, "b"), zero}, {member(un, "a"), num(7)}}, le(member(un, "b"), zero), "UNKNOWN"},
    {{{member(un, "b"), zero}, {member(un, "a"), num(7)}}, eq(member(un, "a"), num(7)), "TRUE"},
    {{{member(s, "f"), five}, {member(s, "g"), zero}}, eq(member(s, "f"), five), "TRUE"},
    // a member of a choice is written in one of its branches: both are
    // forgotten, and the other members kept
    {{{member(s, "f"), zero}, {member(if_(bo, s, t), "f"), five}},
     eq(member(s, "f"), zero),
     "UNKNOWN"},
    {{{member(t, "f"), zero}, {member(if_(bo, s, t), "f"), five}},
     le(member(t, "f"), zero),
     "UNKNOWN"},
    {{{member(s, "g"), zero}, {member(if_(bo, s, t), "f"), five}},
     eq(member(s, "g"), zero),
     "TRUE"},
    {{{member(s, "f"), zero}, {member(if_(bo, if_(bo, t, s), t), "f"), five}},
     eq(member(s, "f"), zero),
     "UNKNOWN"},
    // a member written through a pointer may be in any object, as may an
    // element of an array reached through one
    {{{member(s, "f"), zero}, {member(deref(struct_pointer), "f"), five}},
     eq(member(s, "f"), zero),
     "UNKNOWN"},
    {{{x, zero}, {member(deref(struct_pointer), "g"), five}}, le(x, zero), "UNKNOWN"},
    {{{x, zero}, {index(deref(array_pointer), y), five}}, eq(x, zero), "UNKNOWN"},
    {{{member(s, "f"), zero}, {member(if_(bo, deref(struct_pointer), t), "g"), five}},
     le(member(s, "f"), zero),
     "UNKNOWN"},
    // a member of a struct converted to another struct type is in it
    {{{member(s, "f"), zero}, {member(cast(s, struct_t), "f"), five}},
     eq(member(s, "f"), zero),
     "UNKNOWN"},
    // array elements are not tracked; a write into one changes nothing
    {{{x, zero}, {index(arr, y), five}}, eq(x, zero), "TRUE"},
  };
  for(const caset &k : cases)
  {
    invariant_sett s = fresh();
    for(const stept &step : k.steps)
      if(step.lhs.is_nil())
        s.strengthen(step.rhs);
      else
        s.assignment(step.lhs, step.rhs);
    EXPECT_EQ(answer(s.implies(k.question)), k.answer) << k.question.pretty() << text(s);
  }
}

TEST_F(InvariantSetTest, Statements)
{
  codet block("block");
  block.copy_to_operands(code_assignt(x, num(1)));
  codet cost("cost");
  block.copy_to_operands(cost);
  codet declaration("decl");
  declaration.copy_to_operands(y);
  block.copy_to_operands(declaration);

  set.strengthen(eq(y, num(2)));
  set.apply_code(block);
  EXPECT_TRUE(set.implies(eq(x, num(1))).is_true());
  EXPECT_TRUE(set.implies(eq(y, num(2))).is_unknown());

  // a call clears the relations and overwrites its left-hand side
  code_function_callt call;
  call.lhs() = x;
  call.function() = symbol_exprt("f", code_typet());
  set.strengthen(eq(y, z));
  set.apply_code(call);
  EXPECT_TRUE(set.implies(eq(y, z)).is_unknown());
  EXPECT_TRUE(set.implies(le(x, num(1))).is_unknown());

  codet array_set("array_set");
  codet short_assign("assign");
  short_assign.copy_to_operands(x);
  std::string message;
  testing::internal::CaptureStderr();
  try
  {
    set.apply_code(array_set);
  }
  catch(const std::string &e)
  {
    message = e;
  }
  EXPECT_EQ(message, "invariant_sett: unexpected statement: array_set");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("array_set"), std::string::npos);
  EXPECT_THROW(set.apply_code(short_assign), const char *);
  EXPECT_THROW(set.modifies(plus(x, y)), std::string);
  EXPECT_THROW(set.strengthen(x), const char *);
  EXPECT_THROW(set.implies(x), const char *);
  exprt not_bool(x);
  EXPECT_THROW(invariant_sett::nnf(not_bool, false), const char *);
}

TEST_F(InvariantSetTest, NegationNormalForm)
{
  struct caset
  {
    exprt in;
    bool negate;
    exprt out;
  } cases[] = {
    {negation(negation(lt(x, y))), false, lt(x, y)},
    {lt(x, y), true, le(y, x)},
    {le(x, y), true, lt(y, x)},
    {rel(">", x, y), false, lt(y, x)},
    {rel(">", x, y), true, le(x, y)},
    {ge(x, y), false, le(y, x)},
    {ge(x, y), true, lt(x, y)},
    {eq(x, y), true, ne(x, y)},
    {rel("and", eq(x, y), true_exprt()), true, rel("or", ne(x, y), false_exprt())},
    {cast(x, bool_typet()), false, ne(x, num(0))},
    {bo, true, negation(bo)},
  };
  for(const caset &k : cases)
  {
    exprt e = k.in;
    invariant_sett::nnf(e, k.negate);
    EXPECT_EQ(e, k.out) << k.in.pretty();
  }
}

TEST_F(InvariantSetTest, Merging)
{
  auto bounded = [&](long lower, long upper)
  {
    invariant_sett s = fresh();
    s.strengthen(le(num(lower), x));
    s.strengthen(le(x, num(upper)));
    return s;
  };

  invariant_sett joined = bounded(0, 5);
  EXPECT_TRUE(joined.make_union(bounded(3, 9)));
  EXPECT_EQ(text(joined), "x in [0,9]\n");
  EXPECT_FALSE(joined.make_union(bounded(1, 2)));

  // bounds that only one side has are dropped
  invariant_sett unbounded = fresh();
  EXPECT_TRUE(joined.make_union(unbounded));
  EXPECT_EQ(text(joined), "");
  EXPECT_FALSE(unbounded.make_union(bounded(0, 1)));
  EXPECT_EQ(text(unbounded), "");

  // an ordinary set into the contradiction is copied
  invariant_sett contradiction = fresh();
  contradiction.make_false();
  invariant_sett equal = fresh();
  equal.strengthen(eq(x, y));
  EXPECT_FALSE(equal.make_union(contradiction));
  EXPECT_TRUE(contradiction.make_union(equal));
  EXPECT_EQ(text(contradiction), "x = y\n");

  // relations survive where both sides have them
  invariant_sett both = fresh();
  both.strengthen(eq(x, y));
  both.strengthen(lt(x, z));
  invariant_sett one = fresh();
  one.strengthen(eq(y, x));
  EXPECT_TRUE(both.make_union(one));
  EXPECT_EQ(text(both), "x = y\n");

  // a wider equality structure counts as a change on its own
  invariant_sett narrow = fresh(), wide = fresh();
  wide.eq_classes.resize(20);
  EXPECT_TRUE(narrow.make_union(wide));

  // a number is equal to itself, in any set
  EXPECT_TRUE(narrow.is_eq({100, 100}).is_true());
}

TEST_F(InvariantSetTest, ThreadedSetsKeepNothing)
{
  invariant_sett s = fresh();
  s.strengthen(eq(x, num(5)));
  invariant_sett threaded = fresh();
  threaded.mark_threaded();

  EXPECT_TRUE(s.make_union(threaded));
  EXPECT_TRUE(s.threaded_flag);
  EXPECT_EQ(text(s), "");
  EXPECT_FALSE(s.make_union(threaded));

  // merges into a threaded set change nothing
  invariant_sett facts = fresh();
  facts.strengthen(eq(y, num(1)));
  EXPECT_FALSE(s.make_union(facts));
  EXPECT_TRUE(s.implies(eq(y, num(1))).is_unknown());
}

} // namespace
