/*
 * Checks the comparison of types and expressions up to the symbols that stand for types, and the
 * expansion of such symbols in place. Each test fills a fresh symbol table through its fixture,
 * then compares or expands types against it. base_type_eq resolves symbols at every depth, type_eq
 * only at the top, and base_type rewrites its argument. Recursive structures must come to an end,
 * while definitions that contain themselves without a pointer must raise an error.
 */
#include <gtest/gtest.h>

#include <string>

#include <util/base_type.h>
#include <util/namespace.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace
{

// The order of the members matters: ns is built from context, so context must be declared first.
class base_type_test: public ::testing::Test
{
protected:
  contextt context;
  namespacet ns{context};

  void add_type(const char *name, const typet &type)
  {
    symbolt s;
    s.name = name;
    s.base_name = name;
    s.type = type;
    // Without this flag a lookup of the name as a type ends in the error that it is not a type.
    s.is_type = true;
    context.add(s);
  }

  // struct { int x; <name> *next; }
  static struct_typet list_of(const irep_idt &name, const char *next = "next")
  {
    // The pointer names the structure through its symbol, which keeps the tree finite. Another
    // member name in place of next gives a structure of the same shape that must compare unequal.
    struct_typet s;
    s.components().push_back(struct_typet::componentt("x", signedbv_typet(32)));
    s.components().push_back(struct_typet::componentt(next, pointer_typet(symbol_typet(name))));
    return s;
  }

  template<typename callt> static std::string error_of(callt call)
  {
    // Only std::string errors become text; any other exception leaves the helper and fails the
    // test.
    try
    {
      call();
    }
    catch(const std::string &e)
    {
      return e;
    }
    return "no error";
  }
};

} // namespace

TEST_F(base_type_test, symbol_type_and_its_definition)
{
  // The definition may refer to tag-A before the symbol is added, since the reference is only a
  // name.
  add_type("tag-A", list_of("tag-A"));
  const symbol_typet a("tag-A");

  EXPECT_TRUE(base_type_eq(a, list_of("tag-A"), ns));
  EXPECT_TRUE(type_eq(a, list_of("tag-A"), ns));
  EXPECT_TRUE(type_eq(list_of("tag-A"), a, ns));

  // only base_type_eq looks below the top
  const pointer_typet p1(a), p2(list_of("tag-A"));
  EXPECT_TRUE(base_type_eq(p1, p2, ns));
  // Both types are pointers already, so nothing is resolved at the top, and below it a symbol
  // stands against a structure.
  EXPECT_FALSE(type_eq(p1, p2, ns));
}

TEST_F(base_type_test, recursive_structures)
{
  add_type("tag-A", list_of("tag-A"));
  add_type("tag-B", list_of("tag-B"));
  add_type("tag-C", list_of("tag-C", "link"));

  // Following next leads from the pair A and B back to the same pair. The comparison has to take a
  // pair it is already working on as equal, or it would never end.
  EXPECT_TRUE(base_type_eq(symbol_typet("tag-A"), symbol_typet("tag-B"), ns));
  // tag-C names its pointer link instead of next, and member names count.
  EXPECT_FALSE(base_type_eq(symbol_typet("tag-A"), symbol_typet("tag-C"), ns));

  // the definition unrolled once, spelled out without the symbol
  struct_typet unrolled = list_of("tag-A");
  // The outer structure now points to a spelled-out one, whose own pointer leads to tag-B, so
  // symbols and definitions meet at different depths.
  unrolled.components()[1].type() = pointer_typet(list_of("tag-B"));
  EXPECT_TRUE(base_type_eq(symbol_typet("tag-A"), unrolled, ns));
}

TEST_F(base_type_test, structure_of_the_comparison)
{
  struct caset
  {
    typet t1, t2;
    bool equal;
  };

  // The sizes differ, 1 against 10, yet the first case below expects equality: sizes are compared
  // as expressions, and the values of constants do not count.
  array_typet a1(signedbv_typet(8), constant_exprt("1", signedbv_typet(32)));
  array_typet a2(signedbv_typet(8), constant_exprt("10", signedbv_typet(32)));

  code_typet f1, f2;
  f1.arguments().push_back(code_typet::argumentt(signedbv_typet(32)));
  f1.return_type() = bool_typet();
  // The copy keeps the argument, so the two function types differ in the return type alone.
  f2 = f1;
  f2.return_type() = signedbv_typet(32);

  add_type("tag-int", signedbv_typet(32));

  // tag-A is not added in this test, so the third case must be settled by the member names without
  // its definition.
  const caset cases[] = {
    {a1, a2, true},
    {f1, f2, false},
    {list_of("tag-A"), list_of("tag-A", "other"), false},
    {typet("incomplete_struct"), typet("incomplete_struct"), true},
    {pointer_typet(symbol_typet("tag-int")), pointer_typet(signedbv_typet(32)), true},
    {bool_typet(), signedbv_typet(32), false},
  };

  for(const caset &c : cases)
    EXPECT_EQ(base_type_eq(c.t1, c.t2, ns), c.equal) << c.t1.pretty() << c.t2.pretty();
}

TEST_F(base_type_test, expressions)
{
  add_type("tag-int", signedbv_typet(32));
  // An alias of an alias: tag-alias leads to tag-int and from there to the 32-bit integer, so one
  // step of resolving is not enough.
  add_type("tag-alias", symbol_typet("tag-int"));

  // the values of constants are not compared
  EXPECT_TRUE(base_type_eq(constant_exprt("1", signedbv_typet(32)),
                           constant_exprt("2", symbol_typet("tag-alias")), ns));
  EXPECT_FALSE(
    base_type_eq(constant_exprt("1", signedbv_typet(32)), constant_exprt("1", bool_typet()), ns));

  // The two sums differ in how types are written at three places: the node itself, its operands,
  // and below a pointer.
  exprt sum1("+", symbol_typet("tag-alias"));
  sum1.copy_to_operands(symbol_exprt("x", symbol_typet("tag-int")),
                        symbol_exprt("y", pointer_typet(symbol_typet("tag-alias"))));
  exprt sum2("+", signedbv_typet(32));
  sum2.copy_to_operands(symbol_exprt("x", symbol_typet("tag-alias")),
                        symbol_exprt("y", pointer_typet(signedbv_typet(32))));
  EXPECT_TRUE(base_type_eq(sum1, sum2, ns));

  // With one operand fewer the operands no longer pair up, which must give false rather than a
  // read past the end.
  sum2.operands().pop_back();
  EXPECT_FALSE(base_type_eq(sum1, sum2, ns));
}

TEST_F(base_type_test, errors)
{
  // An ordinary variable, left without is_type, to provoke the second kind of error.
  symbolt variable;
  variable.name = "v";
  variable.type = signedbv_typet(32);
  context.add(variable);

  EXPECT_EQ(error_of([&] { base_type_eq(symbol_typet("T"), bool_typet(), ns); }),
            "identifier T not found");
  // The unknown symbol now stands on the right, since either side may need the lookup.
  EXPECT_EQ(error_of([&] { type_eq(bool_typet(), symbol_typet("T"), ns); }),
            "identifier T not found");
  EXPECT_EQ(error_of([&] { base_type_eq(symbol_typet("v"), bool_typet(), ns); }),
            "symbol v is not a type");
  EXPECT_EQ(error_of([&] { type_eq(symbol_typet("v"), bool_typet(), ns); }),
            "symbol v is not a type");

  // base_type leaves such symbols alone
  typet unknown = symbol_typet("T"), not_type = symbol_typet("v");
  base_type(unknown, ns);
  base_type(not_type, ns);
  EXPECT_EQ(unknown, symbol_typet("T"));
  EXPECT_EQ(not_type, symbol_typet("v"));
}

TEST_F(base_type_test, cyclic_symbol_chains_end_with_an_error)
{
  // A chain of two symbols that lead to each other, and below it a symbol that leads to itself.
  add_type("tag-A", symbol_typet("tag-B"));
  add_type("tag-B", symbol_typet("tag-A"));
  add_type("tag-self", symbol_typet("tag-self"));
  // contains itself other than through a pointer
  struct_typet inside;
  inside.components().push_back(struct_typet::componentt("x", symbol_typet("tag-in")));
  add_type("tag-in", inside);

  // The rfind(cycle, 0) == 0 checks ask only whether the message starts with this text, because on
  // the way round tag-A and tag-B either name could be reported. With a single symbol the full
  // message is compared.
  const std::string cycle = "cyclic definition of ";

  EXPECT_EQ(
    error_of([&] { base_type_eq(symbol_typet("tag-A"), bool_typet(), ns); }).rfind(cycle, 0), 0u);
  EXPECT_EQ(error_of([&] { base_type_eq(bool_typet(), symbol_typet("tag-self"), ns); }),
            cycle + "tag-self");
  EXPECT_EQ(error_of([&] { type_eq(symbol_typet("tag-A"), bool_typet(), ns); }).rfind(cycle, 0),
            0u);
  EXPECT_EQ(error_of([&] { type_eq(bool_typet(), symbol_typet("tag-self"), ns); }),
            cycle + "tag-self");

  typet t = symbol_typet("tag-A");
  EXPECT_EQ(error_of([&] { base_type(t, ns); }).rfind(cycle, 0), 0u);
  t = symbol_typet("tag-in");
  EXPECT_EQ(error_of([&] { base_type(t, ns); }), cycle + "tag-in");

  // the symbol's own type may be expanded in place
  symbolt &self = context.symbols.find("tag-A")->second;
  // self.type is the definition held in the table, so the expansion writes to the very entry it
  // starts from.
  EXPECT_EQ(error_of([&] { base_type(self.type, ns); }).rfind(cycle, 0), 0u);

  // a symbol met once on each side is no cycle
  add_type("tag-int", signedbv_typet(32));
  add_type("tag-alias", symbol_typet("tag-int"));
  EXPECT_TRUE(base_type_eq(symbol_typet("tag-alias"), symbol_typet("tag-int"), ns));
  EXPECT_TRUE(type_eq(symbol_typet("tag-alias"), symbol_typet("tag-int"), ns));
}

TEST_F(base_type_test, base_type_expands_in_place)
{
  add_type("tag-A", list_of("tag-A"));
  add_type("tag-int", signedbv_typet(32));
  add_type("tag-alias", symbol_typet("tag-int"));

  // pointers are not entered, so a recursive structure expands once
  typet t = symbol_typet("tag-A");
  base_type(t, ns);
  // The pointer inside the result still names tag-A by its symbol.
  EXPECT_EQ(t, list_of("tag-A"));

  typet array = array_typet(symbol_typet("tag-alias"), exprt("nil"));
  base_type(array, ns);
  // The element type of an array is expanded through both aliases, unlike the target of a pointer.
  EXPECT_EQ(array.subtype(), signedbv_typet(32));

  typet sub("subtype");
  sub.subtype() = symbol_typet("tag-alias");
  base_type(sub, ns);
  // A type with the id subtype is not entered, so its symbol stays.
  EXPECT_EQ(sub, symbol_typet("tag-alias"));

  // A predicate type is replaced by the first subtype of its symbol's mapping, here tag-alias,
  // which is then expanded in turn to the 32-bit integer. The bool in second place plays no part.
  typet mapping("mapping");
  mapping.copy_to_subtypes(symbol_typet("tag-alias"));
  mapping.copy_to_subtypes(bool_typet());
  exprt predicate("predicate_symbol", mapping);
  typet pred("predicate");
  pred.set("predicate", predicate);
  base_type(pred, ns);
  EXPECT_EQ(pred, signedbv_typet(32));

  exprt e("+", symbol_typet("tag-alias"));
  e.copy_to_operands(symbol_exprt("x", symbol_typet("tag-int")));
  e.copy_to_operands(exprt("nondet"));
  base_type(e, ns);
  EXPECT_EQ(e.type(), signedbv_typet(32));
  EXPECT_EQ(e.op0().type(), signedbv_typet(32));
  // This operand was built without naming a type, yet the visit leaves a type entry in it.
  EXPECT_TRUE(e.op1().find("type").is_not_nil());
}

namespace
{

// a comparer that also takes any two bit-vectors as equal, as derived
// comparers such as the linker's do; it must be asked at every level
class lenient_eqt: public base_type_eqt
{
public:
  using base_type_eqt::base_type_eq_rec;
  using base_type_eqt::base_type_eqt;

  // The extra rule holds in one direction only, signed on the left and unsigned on the right.
  // Everything else goes to the base class, whose recursion must come back through this virtual
  // method for the rule to count at deeper levels.
  bool base_type_eq_rec(const typet &t1, const typet &t2) override
  {
    if(t1.id() == "signedbv" && t2.id() == "unsignedbv")
      return true;
    return base_type_eqt::base_type_eq_rec(t1, t2);
  }
};

} // namespace

TEST_F(base_type_test, derived_comparers_take_part_at_every_level)
{
  lenient_eqt eq(ns);
  const pointer_typet p1(signedbv_typet(8)), p2(unsignedbv_typet(8));
  // The rule does not match the pointers themselves, only what they point to, so equality here
  // proves that the recursion calls the override.
  EXPECT_TRUE(eq.base_type_eq_rec(p1, p2));
  EXPECT_FALSE(base_type_eq(p1, p2, ns));
}
