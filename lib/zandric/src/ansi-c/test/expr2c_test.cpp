/*
 * Checks the text the C printer gives for expressions, types and statements, by building small
 * irep trees by hand and comparing exact strings, blanks and line ends included. Free helpers
 * build the trees; the fixture owns the symbol table and the namespace and runs tables of named
 * cases through expr2c. Where the returned text is not enough, a test calls the printer class
 * itself, to read the precedence it reports or to run a derived printer. Trees that have no
 * printed form are expected in a fallback form, which norep computes from the tree's own text. The
 * closing tests build chains of up to 100000 levels to show that depth does no harm.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ansi-c/c_types.h>
#include <ansi-c/expr2c.h>
#include <ansi-c/expr2c_class.h>
#include <util/arith_tools.h>
#include <util/ieee_float.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include "c_front_end_test_util.h"

namespace
{

// One row of a table: the name goes into the failure trace, and the whole printed text of expr
// must equal expected, not just contain it.
struct print_caset
{
  std::string name;
  exprt expr;
  std::string expected;
};

// The symbol need not exist in the context. Without an entry there the printer takes the short
// name from the identifier, so h::k::z prints as z.
exprt sym(const char *identifier, const typet &type = int_type())
{
  return symbol_exprt(identifier, type);
}

// The constant is encoded for the given type, so a value meant for another width or signedness
// needs that type passed in.
exprt num(int value, const typet &type = int_type())
{
  return from_integer(value, type);
}

// Takes the type explicitly, for nodes whose type is not that of their first operand, such as an
// "exists" of type bool over an int symbol. Operands keep the order of the list, which decides
// their role in the printed form.
exprt make(const char *id, const typet &type, const std::vector<exprt> &operands)
{
  exprt e(id, type);
  for(const exprt &op : operands)
    e.copy_to_operands(op);
  return e;
}

// Declared ahead of its definition, and the empty default for operands has to stay here alone,
// since C++ rejects a default argument that is repeated at the definition. With no operands it
// gives a bare statement such as code("skip").
codet code(const char *statement, const std::vector<exprt> &operands = {});

// The result takes the operand's type whatever the id, so a "not" over an int node is itself typed
// int.
exprt unary(const char *id, const exprt &a)
{
  exprt e(id, a.type());
  e.copy_to_operands(a);
  return e;
}

// The result takes the type of the first operand, also for relations: a "notequal" over two ints
// is typed int here, not bool. The expected texts don't depend on that.
exprt binary(const char *id, const exprt &a, const exprt &b)
{
  exprt e(id, a.type());
  e.copy_to_operands(a, b);
  return e;
}

// Operands are left to the caller, because their number differs by statement: "nondet" has none,
// "postincrement" one and "assign+" two.
exprt side_effect(const char *statement, const typet &type)
{
  exprt e = side_effect_exprt(statement);
  e.type() = type;
  return e;
}

// The pointer must have a pointer type, as the result is typed with its subtype. Applied twice to
// a pointer to a pointer to s, it ends at type s.
exprt dereference(const exprt &pointer)
{
  exprt e("dereference", pointer.type().subtype());
  e.copy_to_operands(pointer);
  return e;
}

codet code(const char *statement, const std::vector<exprt> &operands)
{
  codet c(statement);
  for(const exprt &op : operands)
    c.copy_to_operands(op);
  return c;
}

codet assign(const exprt &lhs, const exprt &rhs)
{
  return code("assign", {lhs, rhs});
}

// Components are stored in list order, and that order matters: the operands of a struct value are
// matched to the components by position. An empty tag gives a struct that prints without a name.
struct_typet struct_type(const char *tag,
                         const std::vector<std::pair<const char *, typet>> &members)
{
  struct_typet type;
  type.set("tag", tag);
  for(const auto &m : members)
  {
    // The name and the pretty name are set to the same text, so a test can't tell which of them
    // the printer shows.
    struct_typet::componentt component;
    component.set("name", m.first);
    component.set("pretty_name", m.first);
    component.type() = m.second;
    type.components().push_back(component);
  }
  return type;
}

// the fallback form of a tree whose texts hold no characters that need
// escapes other than double quotes
std::string norep(const irept &tree)
{
  // A tree whose text is x "y" gives irep("x \"y\""): the outer quotes are added bare and the
  // inner ones get a backslash.
  std::string dest = "irep(\"";
  for(char c : tree.to_string())
  {
    if(c == '"')
      dest += '\\';
    dest += c;
  }
  return dest + "\")";
}

// Holds what a print needs: the symbols, the namespace over them and a guard for the
// configuration. ns is built from context and members are constructed in declaration order, so
// context must stay above ns. Tests add symbols when ns already exists and still expect them to be
// found through it.
class Expr2cTest: public ::testing::Test
{
protected:
  config_guardt guard;
  contextt context;
  namespacet ns{context};

  // The name is the full identifier that expressions refer to, the base name the short form for
  // printing. Adding two names with one base name is how a test sets up a clash.
  void add_symbol(const char *name, const char *base_name, const typet &type)
  {
    symbolt symbol;
    symbol.name = name;
    symbol.base_name = base_name;
    symbol.type = type;
    context.add(symbol);
  }

  // Uses EXPECT, not ASSERT, so one run reports each failing row, and the trace tells which row it
  // was. Each row is a separate expr2c call, so a name clash in one row has no effect on the next.
  void check(const std::vector<print_caset> &cases)
  {
    for(const print_caset &c : cases)
    {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(expr2c(c.expr, ns), c.expected);
    }
  }

  // expr2c returns only the text, so this calls the printer itself, which hands back the
  // precedence through its second parameter. The text is dropped. A higher number binds tighter: a
  // symbol gives 16, a sum 12.
  unsigned precedence_of(const exprt &expr)
  {
    expr2ct printer(ns);
    unsigned precedence = 0;
    printer.convert(expr, precedence);
    return precedence;
  }
};

// An operand is put in parentheses by comparing its precedence with that of the operator around
// it, with extra rules for equal precedence. The rows pair operators so that both outcomes occur.
TEST_F(Expr2cTest, OperatorsParenthesiseByPrecedence)
{
  const exprt a = sym("a"), b = sym("b"), c = sym("c"), d = sym("d"), e = sym("e"), x = sym("x");
  const exprt p = sym("p", pointer_typet(int_type()));
  const exprt t = sym("t", bool_typet()), u = sym("u", bool_typet());

  exprt post_increment = side_effect("postincrement", int_type());
  post_increment.copy_to_operands(x);
  // The operand is *p, which binds weaker than the postfix operator. Without parentheses the text
  // *p++ would step the pointer instead of the value, so (*p)++ is expected.
  exprt post_increment_deref = side_effect("postincrement", int_type());
  post_increment_deref.copy_to_operands(dereference(p));
  exprt pre_decrement = side_effect("predecrement", int_type());
  pre_decrement.copy_to_operands(x);
  // The operator is part of the statement name: what follows "assign" is printed in front of the
  // equals sign, here as +=. The sum on the right needs no parentheses, since assignment binds
  // weaker.
  exprt add_assign = side_effect("assign+", int_type());
  add_assign.copy_to_operands(x, binary("+", a, b));
  // One node with three operands rather than two nested ones, to show that the printer walks the
  // whole operand list and joins it flat.
  exprt conjunction3("and", bool_typet());
  conjunction3.copy_to_operands(t, u, sym("v", bool_typet()));

  // Not every row is the shortest C. Minus keeps parentheses on both sides, as in (a - b) - c,
  // while a sum inside a sum prints flat. The parentheses in -(-x) are needed, because --x would
  // read as a decrement. The comma is followed by two blanks, and => has no C counterpart.
  check({
    {"right-nested difference", binary("-", a, binary("-", b, c)), "a - (b - c)"},
    {"left-nested difference", binary("-", binary("-", a, b), c), "(a - b) - c"},
    {"left-nested sum", binary("+", binary("+", a, b), c), "a + b + c"},
    {"product of a sum", binary("*", binary("+", a, b), c), "(a + b) * c"},
    {"quotient of quotients", binary("/", a, binary("/", b, c)), "a / (b / c)"},
    // C groups from the left: a later operand with another operator of the
    // same precedence keeps its parentheses, a first one needs none
    {"product of a quotient", binary("*", a, binary("/", b, c)), "a * (b / c)"},
    {"product of a remainder", binary("*", a, binary("mod", b, c)), "a * (b % c)"},
    {"quotient times", binary("*", binary("/", a, b), c), "a / b * c"},
    {"sum of a difference", binary("+", a, binary("-", b, c)), "a + (b - c)"},
    {"right-nested sum", binary("+", a, binary("+", b, c)), "a + b + c"},
    {"equality of an inequality", equality_exprt(a, binary("notequal", b, c)), "a == (b != c)"},
    {"remainder and shift", binary("shl", binary("mod", a, b), c), "a % b << c"},
    {"relation of sums", binary_relation_exprt(binary("+", a, b), "<=", c), "a + b <= c"},
    {"equality", equality_exprt(a, b), "a == b"},
    {"inequality", binary("notequal", a, b), "a != b"},
    {"bitwise", binary("bitor", binary("bitxor", a, binary("bitand", b, c)), d), "a ^ b & c | d"},
    {"double negation", unary("unary-", unary("unary-", x)), "-(-x)"},
    {"negation of a symbol", unary("unary-", x), "-x"},
    {"not of a conjunction", unary("not", binary("and", t, u)), "!(t && u)"},
    {"not of not", unary("not", unary("not", t)), "!(!t)"},
    {"not of a symbol", unary("not", t), "!t"},
    {"three conjuncts", conjunction3, "t && u && v"},
    {"or of and", binary("or", binary("and", t, u), t), "t && u || t"},
    {"implication", binary("=>", binary("=>", t, u), t), "(t => u) => t"},
    {"bit complement", unary("bitnot", x), "~x"},
    {"post-increment", post_increment, "x++"},
    {"post-increment of a dereference", post_increment_deref, "(*p)++"},
    {"pre-decrement", pre_decrement, "--x"},
    {"compound assignment", add_assign, "x += a + b"},
    {"address of", address_of_exprt(x), "&x"},
    {"nested conditional", if_exprt(t, if_exprt(u, c, d), e), "t ? u ? c : d : e"},
    {"conditional of sums", if_exprt(t, binary("+", a, b), c), "t ? a + b : c"},
    {"comma", binary("comma", a, b), "a,  b"},
  });
}

// Covers nodes that print as a named function form or another notation, and nodes that end in the
// fallback because their id is unknown or their operand count doesn't fit.
TEST_F(Expr2cTest, SpecialFormsAndFallbacks)
{
  const exprt a = sym("a"), b = sym("b"), x = sym("x"), i = sym("i"), j = sym("j"), k = sym("k");
  const exprt p = sym("p", pointer_typet(int_type()));

  // The id "-" is the binary operator; negation has its own id, "unary-". With one operand there
  // is no difference to print, so the fallback is expected.
  exprt minus_one_operand("-", int_type());
  minus_one_operand.copy_to_operands(x);
  exprt unknown("frobnicate", int_type());

  // The second operand of a quantifier holds its instances, printed in parentheses behind the
  // variable: i (j, k). The "exists" below passes nil in that place, and the parentheses disappear
  // with it.
  exprt instances("instances");
  instances.copy_to_operands(j, k);
  exprt forall("forall", bool_typet());
  forall.copy_to_operands(i, instances, binary_relation_exprt(i, "<", j));
  // The cast is there because the nil tree comes as a plain irept, while operand lists take exprt.
  const exprt nil = static_cast<const exprt &>(get_nil_irep());
  const exprt exists = make("exists", bool_typet(), {i, nil, binary_relation_exprt(i, "<", j)});

  // Operands alternate between a condition and its value: a < b gives a, then TRUE gives b. The
  // last pair works as the default.
  const exprt cond =
    make("cond", int_type(), {binary_relation_exprt(a, "<", b), a, true_exprt(), b});

  // The operator is the part of the id behind "overflow-" and prints as a quoted first argument,
  // ahead of the two operands.
  exprt overflow("overflow-+", bool_typet());
  overflow.copy_to_operands(a, b);

  // The bias is optional: without an operand the text is PROB(_Bool), with one it follows the
  // type, as in PROB(_Bool, 3).
  exprt prob = side_effect("prob", bool_typet());
  exprt biased_prob = side_effect("prob", bool_typet());
  biased_prob.copy_to_operands(num(3));
  exprt nondet = side_effect("nondet", int_type());

  // The node's own type is a void pointer, so the int in MALLOC(int, 4) can't come from there; it
  // is taken from "#type". The operand supplies the 4.
  exprt malloc = side_effect("malloc", pointer_typet(empty_typet()));
  malloc.set("#type", int_type());
  malloc.copy_to_operands(num(4));

  // As an expression a call has two operands, the function and an "arguments" node whose own
  // operands are the arguments. The resize must come first, since op0 and op1 refer to operands
  // that already exist. The statement form has the result as an extra first operand.
  exprt call = side_effect_expr_function_callt();
  call.operands().resize(2);
  call.op0() = sym("f", code_typet());
  call.op1() = exprt("arguments");
  call.op1().copy_to_operands(a, b);

  exprt pointer_offset("pointer_offset", int_type());
  pointer_offset.copy_to_operands(p);
  // This one prints its identifier in full, symex::nondet0, whereas the next symbol further down
  // is shortened from m::y to NEXT(y).
  exprt nondet_symbol("nondet_symbol", int_type());
  nondet_symbol.set("identifier", "symex::nondet0");
  exprt predicate_symbol("predicate_symbol", bool_typet());
  predicate_symbol.set("identifier", "3");
  exprt next_symbol("next_symbol", int_type());
  next_symbol.set("identifier", "m::y");

  // The program part sits under the name "code", not among the operands, which are two conditions.
  // The first is nil here and leaves no trace in the text; the second becomes the assert behind
  // the code.
  exprt hoare("Hoare", bool_typet());
  hoare.copy_to_operands(nil, binary_relation_exprt(a, "<", b));
  hoare.add("code") = code("assign", {a, b});

  check({
    {"Hoare triple", hoare, "\n{\n  a = b;    assert(a < b);\n}"},
    {"minus with one operand", minus_one_operand, norep(minus_one_operand)},
    {"unknown id", unknown, norep(unknown)},
    {"not of an unknown id", unary("not", unknown), "!(" + norep(unknown) + ")"},
    {"forall", forall, "FORALL i (j, k): i < j"},
    {"exists without instances", exists, "EXISTS i: i < j"},
    {"cond", cond, "cond {\n  a < b: a;\n  TRUE: b;\n} "},
    {"overflow", overflow, "overflow(\"+\", a, b)"},
    {"prob", prob, "PROB(_Bool)"},
    {"prob with bias", biased_prob, "PROB(_Bool, 3)"},
    {"nondet", nondet, "NONDET(int)"},
    {"malloc", malloc, "MALLOC(int, 4)"},
    {"function call", call, "f(a, b)"},
    {"function form", pointer_offset, "POINTER_OFFSET(p)"},
    {"nondet symbol", nondet_symbol, "nondet_symbol(symex::nondet0)"},
    {"predicate symbol", predicate_symbol, "ps(3)"},
    {"next symbol", next_symbol, "NEXT(y)"},
    {"nondet_bool", exprt("nondet_bool", bool_typet()), "nondet_bool()"},
    {"unknown value", exprt("unknown", int_type()), "*"},
  });

  // The caller of a print decides on parentheses by this number, so a fallback has to report one
  // too. An unknown id and a minus with one operand give 15, just below a symbol's 16 and above a
  // cast's 14, while the one-operand plus gives 12.
  EXPECT_EQ(precedence_of(unknown), 15u);
  EXPECT_EQ(precedence_of(minus_one_operand), 15u);
  EXPECT_EQ(precedence_of(x), 16u);
  EXPECT_EQ(precedence_of(typecast_exprt(x, long_long_int_type())), 14u);
  // a generic printer that falls back keeps the precedence of the kind
  EXPECT_EQ(precedence_of(unary("+", x)), 12u);
}

// Short names are chosen for the expression as a whole: as soon as two different symbols in it
// would print alike, their full identifiers are used.
TEST_F(Expr2cTest, ClashingShortNamesPrintInFull)
{
  add_symbol("f::x", "x", int_type());
  add_symbol("g::x", "x", int_type());

  const exprt fx = sym("f::x"), gx = sym("g::x");

  // f::x prints as x when it is alone and in full when g::x stands beside it. One identifier used
  // with two types counts as a clash as well, although both full names then read the same.
  check({
    {"clash", binary("+", fx, gx), "f::x + g::x"},
    {"lone symbol", binary("+", fx, fx), "x + x"},
    {"unknown to the namespace", sym("h::k::z"), "z"},
    {"same identifier, different types", binary("+", fx, sym("f::x", long_long_int_type())),
     "f::x + f::x"},
  });

  // types compute no clashes
  array_typet array(int_type(), binary("+", fx, gx));
  EXPECT_EQ(type2c(array, ns), "int [x + x]");
}

// The C name of an integer type is found from its width, by comparison with the configured widths,
// so 32 bits print as int. A width that matches none shows the number instead, as in int24.
TEST_F(Expr2cTest, TypesUseTheConfiguredWidths)
{
  // The const mark is an attribute of the type that carries it. Set on the int it gives a pointer
  // to const, const int *; set on the pointer it gives const  (int *), with two blanks and the
  // pointer in parentheses.
  typet const_int = int_type();
  const_int.set("#constant", true);
  typet const_pointer = pointer_typet(int_type());
  const_pointer.set("#constant", true);

  // The arguments have no names, so the text lists types alone: int (int, int *). Behind a pointer
  // the same type prints as int (*)(int, int *).
  code_typet function;
  function.return_type() = int_type();
  function.arguments().resize(2);
  function.arguments()[0].type() = int_type();
  function.arguments()[1].type() = pointer_typet(int_type());

  // The text is built from the tag, giving enum color; the name c::color doesn't appear in it.
  typet enumeration("c_enum");
  enumeration.set("name", "c::color");
  enumeration.set("tag", "color");

  // 80 bits with 64 fraction bits match neither float nor double, so the type has no C name here
  // and falls back.
  floatbv_typet extended;
  extended.set_width(80);
  extended.set_f(64);

  typet incomplete_array("incomplete_array");
  incomplete_array.subtype() = int_type();

  // The symbolic type holds nothing but this symbol's name, so the printer must look it up in the
  // namespace to reach the tag s. The const is set on the reference, not on the struct, and has to
  // survive the lookup.
  symbolt struct_symbol;
  struct_symbol.name = "c::tag-s";
  struct_symbol.base_name = "s";
  struct_symbol.is_type = true;
  struct_symbol.type = struct_type("s", {{"a", int_type()}});
  context.add(struct_symbol);
  symbol_typet symbolic("c::tag-s");
  symbolic.set("#constant", true);

  // A separate table, because check takes expressions and prints them through expr2c, while types
  // go through type2c.
  const struct
  {
    const char *name;
    typet type;
    std::string expected;
  } cases[] = {
    {"int", signedbv_typet(32), "int"},
    {"unsigned int", unsignedbv_typet(32), "unsigned int"},
    {"signed char", signedbv_typet(8), "signed char"},
    {"unsigned char", unsignedbv_typet(8), "unsigned char"},
    {"long long", signedbv_typet(64), "long long int"},
    {"unsigned short", unsignedbv_typet(16), "unsigned short int"},
    {"1 bit", signedbv_typet(1), "int1"},
    {"24 bits", unsignedbv_typet(24), "unsigned int24"},
    {"double", double_type(), "double"},
    {"float", float_type(), "float"},
    {"bool", bool_typet(), "_Bool"},
    {"void", empty_typet(), "void"},
    {"integer", typet("integer"), "integer"},
    {"pointer to const", pointer_typet(const_int), "const int *"},
    {"const pointer", const_pointer, "const  (int *)"},
    {"function pointer", pointer_typet(function), "int (*)(int, int *)"},
    {"function", function, "int (int, int *)"},
    {"array", array_typet(int_type(), num(10)), "int [10]"},
    {"incomplete array", incomplete_array, "int []"},
    {"untagged struct", struct_type("", {}), "struct"},
    {"tagged struct", struct_type("s", {}), "struct s"},
    {"enum", enumeration, "enum color"},
    {"symbolic const struct", symbolic, "const struct s"},
    {"80-bit float", extended, norep(extended)},
  };

  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(type2c(c.type, ns), c.expected);
  }

  // the 64-bit target has 64-bit longs, which win over long long
  config.ansi_c.set_64();
  // The same 64-bit type printed as long long int in the table. This check has to stay behind the
  // loop, since the switch changes the widths the rows rely on.
  EXPECT_EQ(type2c(signedbv_typet(64), ns), "long int");
}

// How the value text is read depends on the type: bits for integers, decimal digits for "natural"
// and enum constants, a word such as NULL for pointers.
TEST_F(Expr2cTest, ConstantsAndValues)
{
  const exprt a = sym("a"), b = sym("b");

  // The spelling kept in "#cformat" wins over the value: 31 prints as 0x1F.
  exprt hex = num(31);
  hex.set("#cformat", "0x1F");

  // Characters with a short escape get it, as \n and \t do. The byte 1 has none and prints in
  // octal with three digits, \001; C reads at most three, so a digit that follows could not become
  // part of the escape.
  exprt string("string-constant", typet("array"));
  string.set("value", "say \"hi\"\n\t\x01");

  typet enumeration("c_enum");
  irept &body = enumeration.add("body");
  // A value of -1 stands for an enumerator without an explicit value. Counting as C does, RED is
  // 0, GREEN is set to 5 and BLUE becomes 6.
  const std::vector<std::pair<const char *, int>> enumerators = {
    {"RED", -1}, {"GREEN", 5}, {"BLUE", -1}};
  for(const auto &entry : enumerators)
  {
    irept enumerator("enumerator");
    enumerator.set("name", entry.first);
    // Leaving "value" unset, rather than storing -1, is what makes the printer count on from the
    // enumerator before.
    if(entry.second >= 0)
      enumerator.set("value", num(entry.second));
    body.get_sub().push_back(enumerator);
  }
  // The value is decimal text. "6" finds BLUE, while "1" lies in the gap behind RED and prints as
  // enum(1).
  auto enum_constant = [&](const char *value) { return constant_exprt(value, enumeration); };

  exprt array_constant("constant", array_typet(int_type(), num(3)));
  array_constant.copy_to_operands(num(1), num(2), num(3));
  // The long names make the list break: behind each of them come a comma, a blank, a line end and
  // four blanks. The short numbers of array_constant stay on one line.
  exprt long_elements("array", array_typet(int_type(), num(3)));
  const exprt long_name = sym("a_rather_long_variable_name_of_forty_chars");
  long_elements.copy_to_operands(long_name, long_name, b);

  // Member b is a function and has no value to show, yet it needs an operand to hold its place.
  // Were it left out, the 3 would be matched with b instead of c. The expected text skips it:
  // .a=1, .c=3.
  const struct_typet with_function =
    struct_type("s", {{"a", int_type()}, {"b", code_typet()}, {"c", int_type()}});
  exprt struct_value("struct", with_function);
  struct_value.copy_to_operands(num(1), exprt("code", code_typet()), num(3));

  // The union type lists no components here, so the member name can come only from
  // "component_name".
  exprt union_value("union", typet("union"));
  union_value.set("component_name", "u");
  union_value.copy_to_operands(num(7));

  // Operands alternate between index and value, so 0, a, 8, b prints as [0]=a, [8]=b. Elements
  // that are not listed are not shown, although the array has nine.
  const exprt array_list =
    make("array-list", array_typet(int_type(), num(9)), {num(0), a, num(8), b});

  // One half is exact in binary, so the digits are short. A double constant prints with the suffix
  // l, a single-precision one with f.
  ieee_floatt half(ieee_float_spect::double_precision());
  half.from_double(0.5);
  exprt half_constant = half.to_expr();
  // constants that six decimals would show as 0: the double of the float
  // 4e-7f (4.0000000467443897e-07 in full) and the float 1e-7f
  ieee_floatt small(ieee_float_spect::double_precision());
  // Widening a float to double is exact, so the float's rounding error stays in the value and its
  // digits must appear in the text. The single-precision constant prints just 0.0000001f, the
  // digits that are enough for a float.
  small.from_double(double(4e-7f));
  ieee_floatt small_float(ieee_float_spect::single_precision());
  small_float.from_float(1e-7f);

  const typet void_pointer = pointer_typet(empty_typet());

  // The eight one bits read as -1 or 255 by signedness alone. A zero cast to a void pointer prints
  // as NULL, without the cast. A cast binds tighter than a sum, hence (int)(a + b).
  check({
    {"signed all ones", constant_exprt("11111111", signedbv_typet(8)), "-1"},
    {"unsigned all ones", constant_exprt("11111111", unsignedbv_typet(8)), "255"},
    {"source format", hex, "0x1F"},
    {"string with quote and newline", string, "\"say \\\"hi\\\"\\n\\t\\001\""},
    {"true", true_exprt(), "TRUE"},
    {"false", false_exprt(), "FALSE"},
    {"natural", constant_exprt("12", typet("natural")), "12"},
    {"null pointer", constant_exprt("NULL", pointer_typet(int_type())), "NULL"},
    {"invalid pointer", constant_exprt("INVALID-3", pointer_typet(int_type())), "INVALID-3"},
    {"first enumerator", enum_constant("0"), "RED"},
    {"enumerator with a value", enum_constant("5"), "GREEN"},
    {"enumerator after a value", enum_constant("6"), "BLUE"},
    {"no enumerator", enum_constant("1"), "enum(1)"},
    {"double constant", half_constant, "0.5l"},
    {"small double constant", small.to_expr(), "0.00000040000000467443897l"},
    {"small float constant", small_float.to_expr(), "0.0000001f"},
    {"array constant", array_constant, "{ 1, 2, 3 }"},
    {"long array elements", long_elements,
     "{ a_rather_long_variable_name_of_forty_chars, \n    "
     "a_rather_long_variable_name_of_forty_chars, \n    b }"},
    {"struct value without the function member", struct_value, "{ .a=1, .c=3 }"},
    {"union value", union_value, "{ .u=7 }"},
    {"array list", array_list, "{ [0]=a, [8]=b }"},
    {"cast of a sum", typecast_exprt(binary("+", a, b), int_type()), "(int)(a + b)"},
    {"cast of a symbol", typecast_exprt(a, long_long_int_type()), "(long long int)a"},
    {"null pointer cast", typecast_exprt(num(0), void_pointer), "NULL"},
    {"array of", array_of_exprt(num(0), array_typet(int_type(), num(4))), "ARRAY_OF(0)"},
  });

  // A rational that is no whole number has no printed form as a C constant, so the fallback must
  // show the tree.
  exprt rational_constant = constant_exprt("1/2", typet("rational"));
  EXPECT_EQ(expr2c(rational_constant, ns), norep(rational_constant));
}

// Pins where statements put indents and line ends. An assignment or an assume ends at its
// semicolon, a return or a goto ends its line, and loops and conditionals leave a blank line
// behind them.
TEST_F(Expr2cTest, StatementsFollowTheLineRules)
{
  const exprt x = sym("x"), c = sym("c", bool_typet()), a = sym("a"), b = sym("b");
  const exprt nil = static_cast<const exprt &>(get_nil_irep());

  // An assignment doesn't end its line, so the return follows on the same one behind two blanks.
  // The block itself adds the line end before its closing brace.
  codet block = code("block", {assign(x, num(1)), code("return")});
  // A skip prints as a lone semicolon. Each block level indents by two more blanks, so the inner
  // one's content stands at four.
  codet nested = code("block", {code("block", {code("skip")}), code("break")});

  // The statement has the result first, then the function, then the "arguments" node.
  codet call("function_call");
  call.operands().resize(3);
  call.op0() = sym("r");
  call.op1() = sym("f", code_typet());
  call.op2() = exprt("arguments");
  call.op2().copy_to_operands(a, b);
  // Copied before the result is made nil, because the table prints both. With a nil result the
  // part up to the equals sign is dropped, leaving f(a, b).
  codet call_no_result(call);
  call_no_result.op0().make_nil();

  // Label names are keys under the one "labels" entry, so the second add joins the first. Case
  // values are operands of the "case" entry, and "default" is a plain flag.
  codet label = code("label", {code("skip")});
  label.add("labels").add("L1");
  label.add("labels").add("L2");
  codet case_label = code("label", {code("break")});
  // The entry comes back as a plain irept, and the cast is needed to reach the operand functions
  // of exprt. Each operand prints as its own case line.
  static_cast<exprt &>(case_label.add("case")).copy_to_operands(num(1), num(2));
  codet default_label = code("label", {code("break")});
  default_label.set("default", true);

  codet go_to("goto");
  go_to.set("destination", "L1");

  // Places a labelled statement inside a block, so the labels must take the block's indent of four
  // blanks. The label's leading line end shows as an empty line behind the brace.
  codet switch_statement = code("switch", {x, code("block", {case_label, code("break")})});

  // The type in front of the name is taken from the symbol, which gives int x = 3.
  codet decl = code("decl", {x, num(3)});

  // A nil part differs from an empty statement. A nil loop body puts the semicolon right behind
  // the condition, while a skip takes a line of its own. A nil "then" also gets its own line, and
  // nil parts of a for leave their places empty.
  check({
    {"block", block, "{\n  x = 1;  return;\n}\n"},
    {"nested block", nested, "{\n  {\n    ;\n  }\n  break;\n}\n"},
    {"if with nil then", code("ifthenelse", {c, nil}), "  if(c)\n    ;\n\n"},
    {"if else", code("ifthenelse", {c, code("skip"), code("continue")}),
     "  if(c)\n    ;\n  else\n    continue;\n\n"},
    {"while with nil body", code("while", {c, nil}), "  while(c);\n\n"},
    {"while", code("while", {c, code("skip")}), "  while(c)\n    ;\n\n"},
    {"do-while with nil body", code("dowhile", {c, nil}), "  do; while(c);\n\n"},
    {"do-while", code("dowhile", {c, code("skip")}), "  do\n    ;\n  while(c);\n\n"},
    {"for with nil parts", code("for", {nil, c, nil, code("skip")}), "  for(; c;)\n    ;\n\n"},
    {"all-nil for", code("for", {nil, nil, nil, nil}), "  for(;;);\n\n"},
    {"call with result", call, "r=f(a, b)"},
    {"call without result", call_no_result, "f(a, b)"},
    {"cost", code("cost"), "COST(1.0)"},
    {"labels", label, "\n  L1:\n  L2:\n  ;\n"},
    {"case labels", case_label, "\n  case 1:\n  case 2:\n  break;\n"},
    {"default label", default_label, "\n  default:\n  break;\n"},
    {"goto", go_to, "  goto L1;\n"},
    {"switch", switch_statement,
     "  switch(x)\n  {\n\n    case 1:\n    case 2:\n    break;\n    break;\n  }\n"},
    {"declaration", decl, "  int x = 3;\n"},
    {"return value", code("return", {x}), "  return x;\n"},
    {"expression", code("expression", {x}), "  x;\n"},
    {"assume", code("assume", {c}), "  assume(c);"},
    {"assert", code("assert", {c}), "  assert(c);"},
    {"free", code("free", {x}), "  FREE(x);"},
    {"printf", code("printf", {a, b}), "  PRINTF(a, b);"},
    {"init", code("init", {x, num(0)}), "  INIT x = 0;"},
    {"asm", code("asm"), "  asm();\n"},
  });

  // wrong operand counts fall back, the assignment keeps its frame
  const codet cost_with_operand = code("cost", {x});
  const codet short_assign = code("assign", {x});
  const codet unknown = code("frobnicate");
  // An assignment indents and adds its semicolon around whatever its expression prints, so the
  // fallback stands inside that frame. The unknown and the cost statement print the bare fallback.
  check({
    {"cost with an operand", cost_with_operand, norep(cost_with_operand)},
    {"assignment with one operand", short_assign, "  " + norep(short_assign) + ";"},
    {"unknown statement", unknown, norep(unknown)},
  });
}

// Covers access to parts of objects: members, elements, updates and bytes. Postfix forms bind
// tightest, so the object in front often needs parentheses.
TEST_F(Expr2cTest, MemberIndexAndByteOperations)
{
  const struct_typet s_type = struct_type("s", {{"f", int_type()}});
  const exprt p = sym("p", pointer_typet(s_type));
  // The conversion to typet is needed. A pointer_typet built straight from another pointer_typet
  // would pick the copy constructor and give a single pointer, not a pointer to a pointer.
  const exprt pp = sym("pp", pointer_typet(typet(pointer_typet(s_type))));
  const exprt s = sym("s", s_type);
  const exprt a = sym("a"), b = sym("b"), i = sym("i"), x = sym("x"), y = sym("y");

  // The operands are ints, but the node is typed as the struct, which is what the member access
  // looks at. It makes an object that is neither a symbol nor a dereference: (a + b).f.
  exprt sum_struct("+", s_type);
  sum_struct.copy_to_operands(a, b);

  const exprt arr = sym("arr", array_typet(int_type(), num(4)));
  // The operands are the array and then pairs of index and value. The second call appends another
  // pair to the same node, so both print in one pair of brackets: [1:=x, 2:=y].
  exprt with("with", arr.type());
  with.copy_to_operands(arr, num(1), x);
  with.copy_to_operands(num(2), y);
  // For a struct, a "member_name" node stands where an array has its index, and the text shows the
  // component's name, f:=1.
  exprt member_name("member_name");
  member_name.set("component_name", "f");
  exprt struct_with("with", s_type);
  struct_with.copy_to_operands(s, member_name, num(1));
  // An index without its value leaves a pair incomplete, so the node as a whole falls back.
  exprt short_with("with", arr.type());
  short_with.copy_to_operands(arr, num(1));

  // The byte operations print their id as the function name, so the byte order stays visible in
  // the text.
  exprt byte_extract("byte_extract_little_endian", int_type());
  byte_extract.copy_to_operands(x, num(2));
  exprt byte_update("byte_update_big_endian", int_type());
  byte_update.copy_to_operands(x, num(0), y);

  exprt extractbit("extractbit", bool_typet());
  extractbit.copy_to_operands(binary("+", a, b), num(3));

  // A cast binds weaker than ->, so it must be wrapped: ((struct T *)q)->f. Without the
  // parentheses the cast would apply to the member.
  const typet t_pointer = pointer_typet(struct_type("T", {{"f", int_type()}}));
  const exprt cast = typecast_exprt(sym("q", pointer_typet(empty_typet())), t_pointer);

  // The address is implicit in the source, so the operand prints alone, as x.
  exprt implicit("implicit_address_of", pointer_typet(int_type()));
  implicit.copy_to_operands(x);

  // The type at the end of <x, 0, int> is that of the descriptor itself, which has only two
  // operands.
  exprt descriptor("object_descriptor", int_type());
  descriptor.copy_to_operands(x, num(0));

  // The type comes first, then the pointer, then the offset. The sum keeps its parentheses
  // although commas already set it apart.
  exprt pointer_arithmetic("pointer_arithmetic", pointer_typet(int_type()));
  pointer_arithmetic.copy_to_operands(sym("q", pointer_typet(int_type())), binary("+", a, b));

  // s_type has f as its sole member, so the lookup of g fails and the access can't be printed as
  // p->g.
  const exprt missing_member = member_exprt(dereference(p), "g", int_type());

  // A member of a dereference folds into an arrow. Just the outermost dereference folds, so with
  // two of them the inner star remains: (*pp)->f.
  check({
    {"through a pointer", member_exprt(dereference(p), "f", int_type()), "p->f"},
    {"through a double pointer", member_exprt(dereference(dereference(pp)), "f", int_type()),
     "(*pp)->f"},
    {"of a sum", member_exprt(sum_struct, "f", int_type()), "(a + b).f"},
    {"of a cast pointer", member_exprt(dereference(cast), "f", int_type()), "((struct T *)q)->f"},
    {"of a struct", member_exprt(s, "f", int_type()), "s.f"},
    {"missing member", missing_member, norep(missing_member)},
    {"index", index_exprt(arr, i, int_type()), "arr[i]"},
    {"index into a sum", index_exprt(binary("+", a, b), i, int_type()), "(a + b)[i]"},
    {"array update", with, "arr WITH [1:=x, 2:=y]"},
    {"struct update", struct_with, "s WITH [f:=1]"},
    {"update without value", short_with, norep(short_with)},
    {"byte extract", byte_extract, "byte_extract_little_endian(x, 2)"},
    {"byte update", byte_update, "byte_update_big_endian(x, 0, y)"},
    {"extract bit", extractbit, "a + b[3]"},
    {"implicit address of", implicit, "x"},
    {"object descriptor", descriptor, "<x, 0, int>"},
    {"pointer arithmetic", pointer_arithmetic, "POINTER_ARITHMETIC(int *, q, (a + b))"},
  });

  // With no operator in the text, the node must report its operand's own precedence, 16 for a
  // symbol, or a caller would add needless parentheses.
  EXPECT_EQ(precedence_of(implicit), 16u);
}

// prints symbols its own way and leaves everything else to the C printer
class marked_symbol_printert: public expr2ct
{
public:
  using expr2ct::convert;
  using expr2ct::expr2ct;

  // The $ marks each symbol that came through this override; one printed without it has bypassed
  // the virtual call. The precedence must be set too, as the caller reads it to decide on
  // parentheses, and 16 is what a plain symbol gives. The using-declaration above keeps the
  // one-argument convert visible, which this override would otherwise hide.
  std::string convert(const exprt &src, unsigned &precedence) override
  {
    if(src.id() == "symbol")
    {
      precedence = 16;
      return "$" + src.get_string("identifier");
    }
    return expr2ct::convert(src, precedence);
  }
};

// Symbols are placed in operands, inside a type and in a statement, and each has to come out with
// its mark.
TEST_F(Expr2cTest, DerivedPrintersSeeEverySubExpression)
{
  marked_symbol_printert printer(ns);
  const exprt a = sym("a"), b = sym("b"), n = sym("n");

  EXPECT_EQ(printer.convert(binary("+", a, unary("unary-", b))), "$a + -$b");
  // The array size n is an expression inside the target type, so printing the type must come back
  // to the override as well.
  EXPECT_EQ(printer.convert(typecast_exprt(a, array_typet(int_type(), n))), "(int [$n])$a");
  EXPECT_EQ(printer.convert_code(assign(a, b)), "  $a = $b;");
}

} // namespace

// Trees as deep as the rest of the system handles print without
// recursion, in time linear in the length of the text.
TEST_F(Expr2cTest, DeepTreesPrint)
{
  // These symbols are shared by the chains below; neither is in the context, so they print by
  // identifier.
  const exprt x = sym("x"), y = sym("y");

  // Nests on the first operand: a depth of 2 gives the node (x op y) op y, a depth of 0 just x.
  // The tree grows from the inside out, each round wrapping the one before.
  auto left_chain = [&](const char *id, int depth)
  {
    exprt e = x;
    for(int i = 0; i < depth; i++)
    {
      exprt next = binary(id, e, y);
      e.swap(next);
    }
    return e;
  };

  // Builds the expected text for a given depth; a count of zero gives an empty string.
  auto repeat = [](const std::string &s, int n)
  {
    std::string result;
    for(int i = 0; i < n; i++)
      result += s;
    return result;
  };

  // the short one prints as ever
  EXPECT_EQ(expr2c(left_chain("-", 10), ns), repeat("(", 9) + "x - y" + repeat(") - y", 9));

  // A printer that called itself once for each level would need 100000 nested calls here. The sum
  // prints flat, so its text has 400001 characters: the x and 100000 times the four of " + y".
  const int depth = 100000;
  EXPECT_EQ(expr2c(left_chain("+", depth), ns), "x" + repeat(" + y", depth));

  // Each round uses the update so far as the base of the next one, so the depth again lies in the
  // first operand and the updates print from left to right.
  exprt with = sym("a", array_typet(int_type(), num(4)));
  for(int i = 0; i < depth; i++)
  {
    exprt next("with", with.type());
    next.copy_to_operands(with, num(1), y);
    with.swap(next);
  }
  EXPECT_EQ(expr2c(with, ns), "a" + repeat(" WITH [1:=y]", depth));

  // a right-nested chain and a chain of prefix operators
  const int shorter = 20000;
  // The conjunction now nests on its second operand, so the printer has to reach the far end by
  // another path than in the chains above. The negation nests through its single operand.
  exprt conjunction = sym("t", bool_typet());
  exprt negation = x;
  for(int i = 0; i < shorter; i++)
  {
    exprt next = binary("and", sym("u", bool_typet()), conjunction);
    conjunction.swap(next);
    exprt minus = unary("unary-", negation);
    negation.swap(minus);
  }
  EXPECT_EQ(expr2c(conjunction, ns), repeat("u && ", shorter) + "t");
  // 20000 minus signs but 19999 pairs of parentheses: the innermost one stands before the symbol
  // x, which needs none.
  EXPECT_EQ(expr2c(negation, ns), repeat("-(", shorter - 1) + "-x" + repeat(")", shorter - 1));
}

// The chain nests on the left, so its deepest part is printed first. The fallback must therefore
// open the text, while the outer levels behind it still print through the override.
TEST_F(Expr2cTest, DeepTreesPrintThroughADerivedPrinter)
{
  // a derived printer gets every part through its virtual operations,
  // on the stack; parts nested too deep print in the fallback form
  exprt sum = sym("x");
  for(int i = 0; i < 1200; i++)
  {
    exprt next = binary("+", sum, sym("y"));
    sum.swap(next);
  }
  // Prints with the derived class, as expr2c would use the plain one and take the path tested
  // above.
  marked_symbol_printert printer(ns);
  const std::string text = printer.convert(sum);
  // rfind with position 0 can match only at the start of the text, so 0 means that it begins with
  // the fallback.
  EXPECT_EQ(text.rfind("irep(\"", 0), 0u);
  // The last ten characters are two times the five of " + $y", and the $ proves that the outer
  // operands went through the derived printer.
  EXPECT_EQ(text.substr(text.size() - 10), " + $y + $y");
}
