/*
 * Type checks single expressions given as text against a symbol table filled by hand. The
 * fixture's SetUp enters variables, a structure, a typedef, an enumeration constant and a
 * function. check() and error_of() then pass a text to language.to_expr with a namespace over that
 * table, and the tests read the resulting tree or the recorded message. Names in the text are
 * looked up with the prefix c::, so symbols must be entered with it. The last tests run one
 * conversion inside a checker of its own and check very long operator chains.
 */
#include <gtest/gtest.h>

#include <util/arith_tools.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include <ansi-c/ansi_c_language.h>
#include <ansi-c/ansi_c_typecheck.h>
#include <ansi-c/c_typecast.h>
#include <ansi-c/c_types.h>

#include "c_front_end_test_util.h"

namespace
{

// A program's symbol table as a predicate file sees it.
class expr_fixturet: public ::testing::Test
{
protected:
  config_guardt guard;
  recording_handlert handler;
  contextt context;
  ansi_c_languaget language;

  void SetUp() override
  {
    add_variable("x", int_type());
    add_variable("u", uint_type());
    add_variable("d", double_type());
    add_variable("p", pointer_typet(int_type()));
    add_variable("q", pointer_typet(int_type()));
    add_variable("cp", pointer_typet(char_type()));
    add_variable("v", pointer_typet(typet("empty")));
    add_variable("a", array_typet(int_type(), from_integer(4, int_type())));

    struct_typet s;
    s.set("tag", "s");
    s.components().push_back(struct_typet::componentt("a", int_type()));
    // The variable s below refers to this symbol by name, so the tag has to be in the table under
    // exactly this identifier.
    symbolt tag;
    tag.name = "c::tag-s";
    tag.base_name = "s";
    tag.pretty_name = "struct s";
    tag.is_type = true;
    tag.type = s;
    context.add(tag);
    add_variable("s", symbol_typet("c::tag-s"));

    symbolt typedef_symbol;
    typedef_symbol.name = "c::T";
    typedef_symbol.pretty_name = "T";
    // is_type makes the checker refuse the name where a value is expected, as the identifiers test
    // shows with T.
    typedef_symbol.is_type = typedef_symbol.is_macro = true;
    typedef_symbol.type = int_type();
    context.add(typedef_symbol);

    symbolt enum_constant;
    enum_constant.name = "c::RED";
    // A macro that is not a type stands for its value: the checked expression RED is the constant
    // 7, not a symbol.
    enum_constant.is_macro = true;
    enum_constant.type = int_type();
    enum_constant.value = from_integer(7, int_type());
    context.add(enum_constant);

    code_typet f_type;
    f_type.return_type() = int_type();
    symbolt f;
    f.name = "c::f";
    f.type = f_type;
    context.add(f);
  }

  void add_variable(const std::string &name, const typet &type)
  {
    symbolt symbol;
    symbol.name = "c::" + name;
    symbol.base_name = name;
    symbol.type = type;
    // The access tests rely on this flag: it is what lets &x pass and what shows up as #lvalue on
    // the checked symbol.
    symbol.lvalue = true;
    context.add(symbol);
  }

  // the checked expression; fails the test when the check fails
  exprt check(const std::string &text)
  {
    exprt expr;
    namespacet ns(context);
    // to_expr returns true on failure. The expectation does not end the test, so after a failure
    // the caller goes on with a nil expression.
    bool failed = language.to_expr(text, "", expr, handler, ns);
    EXPECT_FALSE(failed) << text << ": " << handler.last();
    return expr;
  }

  // the one message of a failing check
  std::string error_of(const std::string &text)
  {
    // The handler is shared by the whole test, so old messages must go first. Otherwise the count
    // of one would include those of earlier checks.
    handler.messages.clear();
    exprt expr;
    namespacet ns(context);
    EXPECT_TRUE(language.to_expr(text, "", expr, handler, ns)) << text;
    EXPECT_EQ(handler.messages.size(), 1u) << text;
    return handler.last();
  }
};

typet bool_type()
{
  return typet("bool");
}

} // namespace

TEST_F(expr_fixturet, predicate_over_a_global)
{
  // Checking a predicate must not add anything to the program's own table, so the number of
  // symbols is compared afterwards.
  const std::size_t symbols_before = context.symbols.size();
  exprt e = check("x > 1");
  ASSERT_EQ(e.id(), ">");
  EXPECT_EQ(e.type(), bool_type());
  ASSERT_EQ(e.operands().size(), 2u);
  EXPECT_EQ(e.op0(), symbol_exprt("c::x", int_type()));
  EXPECT_TRUE(e.op0().get_bool("#lvalue"));
  EXPECT_EQ(e.op1(), from_integer(1, int_type()));
  EXPECT_EQ(context.symbols.size(), symbols_before);

  for(const char *text : {"", "x +"})
  {
    // The expression starts out as the constant 5, so that a nil result proves that a failure
    // overwrites what was there, both for empty text and for a syntax error.
    exprt expr = from_integer(5, int_type());
    namespacet ns(context);
    EXPECT_TRUE(language.to_expr(text, "", expr, handler, ns)) << text;
    EXPECT_TRUE(expr.is_nil()) << text;
  }

  // the same object checks any number of expressions
  EXPECT_EQ(check("x == 2").id(), "=");
  EXPECT_EQ(check("1 + 2").type(), int_type());
}

TEST_F(expr_fixturet, integer_literals)
{
  struct caset
  {
    const char *text;
    typet type;
  };
  // A decimal literal without suffix moves on to a wider signed type, so 2147483648 takes 64 bits.
  // A hexadecimal one may become unsigned first, so 0x80000000, the same number, stays at 32 bits.
  // The suffix L alone changes no width here because long has 32 bits.
  const std::vector<caset> cases_32 = {
    {"2147483647", signedbv_typet(32)},
    {"2147483648", signedbv_typet(64)},
    {"0x80000000", unsignedbv_typet(32)},
    {"4294967295u", unsignedbv_typet(32)},
    {"0xFFFFFFFFFFFFFFFF", unsignedbv_typet(64)},
    {"017", signedbv_typet(32)},
    {"1L", signedbv_typet(32)},
    {"1LL", signedbv_typet(64)},
  };
  for(const auto &c : cases_32)
  {
    exprt e = check(c.text);
    EXPECT_EQ(e.id(), "constant") << c.text;
    EXPECT_EQ(e.type(), c.type) << c.text;
    // Octal and hexadecimal literals keep their spelling in #cformat, since the value alone no
    // longer tells the base.
    if(c.text[0] == '0')
    {
      EXPECT_EQ(e.get_string("#cformat"), c.text);
    }
    // The base of a literal matters just while its type is chosen, so the marker must be gone from
    // the result.
    EXPECT_FALSE(e.find("#hex_or_oct").is_not_nil()) << c.text;
  }

  mp_integer value;
  // The value must come back as 2147483648 and not as the negative number that the same 32 bits
  // mean in a signed type.
  ASSERT_FALSE(to_integer(check("0x80000000"), value));
  EXPECT_EQ(value, mp_integer(2147483648UL));

  // This is 2 to the power 64, minus 1. Written in decimal it may take signed types alone, and the
  // widest one here has 64 bits, one bit too few.
  EXPECT_EQ(error_of("18446744073709551615"),
            "line 1: constant 18446744073709551615 does not fit any scalar type");

  // The same language object is used on. With the wider setting long long has 128 bits, so the
  // literal refused above now fits.
  config.ansi_c.set_64();
  EXPECT_EQ(check("18446744073709551615").type(), signedbv_typet(128));
  EXPECT_EQ(check("1l").type(), signedbv_typet(64));
}

TEST_F(expr_fixturet, arithmetic_and_relations)
{
  // The left operand picks the kind of right shift: zeros come in for unsigned, copies of the sign
  // bit for signed.
  EXPECT_EQ(check("u >> 1").id(), "lshr");
  EXPECT_EQ(check("x >> 1").id(), "ashr");
  // A shift does not balance its operands. The result keeps the type of x although the distance is
  // a long long.
  exprt shift = check("x << 1LL");
  EXPECT_EQ(shift.id(), "shl");
  EXPECT_EQ(shift.type(), int_type());

  // Equality on floating-point values has ids of its own, as it differs from comparing bits: NaN
  // is unequal to itself, and both zeros are equal. The order relations keep their usual ids.
  EXPECT_EQ(check("d == d").id(), "ieee_float_equal");
  EXPECT_EQ(check("d != 1.0").id(), "ieee_float_notequal");
  EXPECT_EQ(check("d < d").id(), "<");

  exprt mixed = check("x + u");
  EXPECT_EQ(mixed.type(), uint_type());
  EXPECT_EQ(mixed.op0().id(), "typecast");

  EXPECT_EQ(check("!x").type(), bool_type());
  EXPECT_EQ(check("x && d").type(), bool_type());
  EXPECT_EQ(check("-d").type(), double_type());

  EXPECT_EQ(error_of("7.0 % 2.0"),
            "line 1: operator `mod' not defined for types `double' and `double'");
  EXPECT_EQ(error_of("s < s"),
            "line 1: operator `<' not defined for types `struct s' and `struct s'");
  // Structures have no order but can be compared for equality, which goes beyond standard C.
  EXPECT_EQ(check("s == s").type(), bool_type());
}

TEST_F(expr_fixturet, pointer_operators)
{
  exprt difference = check("p - q");
  EXPECT_EQ(difference.type(), signedbv_typet(32));

  const typet int_pointer = pointer_typet(int_type());
  EXPECT_EQ(check("p + 1").type(), int_pointer);
  // The operands are not swapped: the pointer stays on the right, so code that reads a pointer sum
  // must look at both sides.
  exprt sum = check("1 + p");
  EXPECT_EQ(sum.type(), int_pointer);
  EXPECT_EQ(sum.op1(), symbol_exprt("c::p", int_pointer));

  // A literal zero next to a pointer becomes NULL of that pointer's type, on either side. Other
  // integers are cast, as with 5 below.
  exprt null_right = check("p == 0");
  EXPECT_EQ(null_right.op1().id(), "constant");
  EXPECT_EQ(null_right.op1().get("value"), "NULL");
  EXPECT_EQ(null_right.op1().type(), int_pointer);
  exprt null_left = check("0 == p");
  EXPECT_EQ(null_left.op0().get("value"), "NULL");
  EXPECT_EQ(check("p == 5").op1().id(), "typecast");
  // When two pointer types differ, the right side is cast to the type of the left one, unless the
  // left one is a void pointer, as in the next case.
  exprt different = check("p < cp");
  EXPECT_EQ(different.op1().id(), "typecast");
  EXPECT_EQ(different.op1().type(), int_pointer);

  // void * meets int * as int *
  exprt void_pointer = check("v == p");
  EXPECT_EQ(void_pointer.op0().type(), int_pointer);

  EXPECT_EQ(error_of("1 - p"), "line 1: operator `-' not defined for types `int' and `int *'");
  // Once the left operand is a pointer, the right one is treated as an offset, so the message asks
  // for an integer instead of naming both types.
  EXPECT_EQ(error_of("p + q"), "line 1: expected integer type, but got `int *'");
  EXPECT_EQ(error_of("p * 2"), "line 1: operator `*' not defined for types `int *' and `int'");

  EXPECT_EQ(check("x ? p : 0").type(), int_pointer);
  // Pointers to different types meet as void *, where the zero above simply took the pointer's
  // type.
  EXPECT_EQ(check("x ? p : cp").type(), pointer_typet(typet("empty")));
  EXPECT_EQ(error_of("x ? s : 1"),
            "line 1: operator ?: not defined for types `struct s' and `int'");
}

TEST_F(expr_fixturet, access_operators)
{
  exprt index = check("a[1]");
  EXPECT_EQ(index.id(), "index");
  EXPECT_EQ(index.type(), int_type());
  EXPECT_TRUE(index.get_bool("#lvalue"));
  // The array is moved to op0, so later code finds it there whichever way round the source has it.
  exprt swapped = check("1[a]");
  EXPECT_EQ(swapped.op0().get("identifier"), "c::a");

  // Indexing a pointer is rewritten as *(p + x), with one operand that holds the sum. Real arrays
  // keep their index expression.
  exprt through_pointer = check("p[x]");
  EXPECT_EQ(through_pointer.id(), "dereference");
  ASSERT_EQ(through_pointer.operands().size(), 1u);
  EXPECT_EQ(through_pointer.op0().id(), "+");
  EXPECT_EQ(through_pointer.op0().type(), pointer_typet(int_type()));
  EXPECT_TRUE(through_pointer.get_bool("#lvalue"));

  EXPECT_EQ(error_of("x[1]"), "line 1: operator [] must take array or pointer but got `int'");

  exprt member = check("s.a");
  EXPECT_EQ(member.type(), int_type());
  EXPECT_TRUE(member.get_bool("#lvalue"));
  EXPECT_EQ(error_of("s.z"), "line 1: member `z' not found");
  // The arrow dereferences p first, so the message names int, the type behind the pointer.
  EXPECT_EQ(error_of("p->a"),
            "line 1: member operator requires structure type on left hand side but got `int'");

  // An array is not turned into a pointer here: *a becomes a[0].
  exprt star = check("*a");
  EXPECT_EQ(star.id(), "index");
  EXPECT_TRUE(star.op1().is_zero());
  EXPECT_EQ(error_of("*v"), "line 1: operand of unary * is a void * pointer");
  EXPECT_EQ(error_of("*x"), "line 1: operand of unary * `x' is not a pointer");

  exprt address = check("&x");
  EXPECT_EQ(address.type(), pointer_typet(int_type()));
  // &a of an array points to the whole array (it is not &a[0], an int *)
  exprt array_address = check("&a");
  EXPECT_EQ(array_address.type().id(), "pointer");
  EXPECT_EQ(array_address.type().subtype().id(), "array");
  EXPECT_EQ(array_address.op0().id(), "symbol");
  EXPECT_EQ(error_of("&(x + 1)"), "line 1: address_of error: `x + 1' not an lvalue");

  // a function name stands for its address; & of it is that address
  exprt function = check("f");
  EXPECT_EQ(function.id(), "address_of");
  EXPECT_TRUE(function.get_bool("#implicit"));
  EXPECT_EQ(function.op0().get("identifier"), "c::f");
  // Applying & to the implicit address must not give the address of an address. The operand is
  // still the function symbol, and the missing #implicit mark tells that the & was written out.
  exprt explicit_address = check("&f");
  EXPECT_EQ(explicit_address.id(), "address_of");
  EXPECT_FALSE(explicit_address.get_bool("#implicit"));
  EXPECT_EQ(explicit_address.op0().id(), "symbol");
}

TEST_F(expr_fixturet, identifiers)
{
  EXPECT_EQ(error_of("y"), "line 1: failed to find symbol `c::y'");
  EXPECT_EQ(error_of("T"), "line 1: did not expect a type symbol here, but got `T'");
  // each failing check reports its own error
  EXPECT_EQ(error_of("z + 1"), "line 1: failed to find symbol `c::z'");

  // The constant carries the place of its use. Comparison with == passes over the location, since
  // the constant made by from_integer has none.
  exprt constant = check("RED");
  EXPECT_EQ(constant, from_integer(7, int_type()));
  EXPECT_EQ(constant.location().get("line"), "1");

  // A comma expression takes both its type and its lvalue flag from the right operand.
  exprt comma = check("(1, x)");
  EXPECT_EQ(comma.type(), int_type());
  EXPECT_TRUE(comma.get_bool("#lvalue"));
}

namespace
{

// runs one implicit conversion inside a checker
class conversion_checkt: public ansi_c_typecheckt
{
public:
  conversion_checkt(exprt &_expr, const typet &_type, ansi_c_parse_treet &tree, contextt &c,
                    message_handlert &h):
      ansi_c_typecheckt(tree, c, module_name, h),
      expr(_expr), type(_type)
  {
  }

  // typecheck_main calls this hook and turns a reported error into its return value, so the
  // conversion is started through typecheck_main in the test below.
  void typecheck() override { implicit_typecast(expr, type); }

private:
  std::string module_name;
  // A reference, so the conversion changes the caller's expression, which must outlive the
  // checker.
  exprt &expr;
  // A copy, because the callers pass temporaries that are gone once the constructor has returned.
  typet type;
};

} // namespace

TEST_F(expr_fixturet, refused_conversion_is_one_error)
{
  namespacet ns(context);
  exprt s = symbol_exprt("c::s", symbol_typet("c::tag-s"));
  // The free function refuses without any message, so the single error counted below comes from
  // the checker.
  EXPECT_TRUE(c_implicit_typecast(s, int_type(), ns));

  ansi_c_parse_treet tree;
  conversion_checkt checker(s, int_type(), tree, context, handler);
  EXPECT_TRUE(checker.typecheck_main());
  ASSERT_EQ(handler.messages.size(), 1u);
  // Level 1 marks errors and level 2 warnings.
  EXPECT_EQ(handler.messages[0].level, 1u);
  EXPECT_EQ(handler.last(),
            "conversion from `struct s' to `int': implicit conversion not permitted");

  // a permitted but suspicious conversion is a warning and goes on
  handler.messages.clear();
  exprt p = symbol_exprt("c::p", pointer_typet(int_type()));
  conversion_checkt pointer_checker(p, pointer_typet(symbol_typet("c::tag-s")), tree, context,
                                    handler);
  // A warning leaves the result at false, which means success.
  EXPECT_FALSE(pointer_checker.typecheck_main());
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].level, 2u);
  EXPECT_EQ(handler.last(),
            "warning: conversion from `int *' to `struct s *': incompatible pointer types");
}

// Left-nested chains have no depth limit in the parser; the checker
// walks them with its own stack. Every level gets its type and its
// operands their conversions, in order (x && x converts x to bool).
TEST_F(expr_fixturet, chains_of_any_depth)
{
  struct caset
  {
    const char *op;
    const char *id;
    typet type;
    std::size_t terms;
  };
  const caset cases[] = {
    {"+", "+", int_type(), 100000},
    {"&&", "and", bool_type(), 30000},
    {",", "comma", int_type(), 30000},
  };
  for(const caset &c : cases)
  {
    const std::size_t terms = c.terms;
    std::string text = "x";
    for(std::size_t i = 1; i < terms; i++)
      text += std::string(c.op) + "x";
    const exprt e = check(text);

    const exprt *level = &e;
    std::size_t depth = 0;
    // The chain leans to the left, so the walk follows op0. The bound on depth ends the loop even
    // if the leaf were to have the same id.
    while(level->id() == c.id && depth < terms)
    {
      ASSERT_EQ(level->type(), c.type) << c.op << " at depth " << depth;
      ASSERT_EQ(level->operands().size(), 2u);
      ASSERT_EQ(level->op1().type(), c.type) << c.op << " at depth " << depth;
      level = &level->op0();
      depth++;
    }
    // A chain of n terms has n - 1 operators: 100000 terms give 99999 levels.
    EXPECT_EQ(depth, terms - 1) << c.op;
    // Below && the first x sits inside its conversion to bool, so one more step is needed to reach
    // the symbol.
    const exprt &first = c.type == bool_type() ? level->op0() : *level;
    EXPECT_EQ(first, symbol_exprt("c::x", int_type())) << c.op;
  }
}
