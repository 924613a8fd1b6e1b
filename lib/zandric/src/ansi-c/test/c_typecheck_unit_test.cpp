/*
 * Takes whole C texts through the parser, ansi_c_convert and the type checker, then reads the
 * symbol table and the messages. The constructor of unitt does all the work, and the tests look up
 * symbols, function statements and initial values in the finished object. The parser is one global
 * object, so each unit sets it up anew and detaches it from its own streams and handler at the
 * end. Names with external linkage appear as c::x, those local to the unit or a function as
 * c::unit::x and c::unit::f::x. A few tests also pass hand-built types straight to c_sizeoft.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <util/arith_tools.h>
#include <util/std_types.h>

#include <ansi-c/ansi_c_convert.h>
#include <ansi-c/ansi_c_language.h>
#include <ansi-c/ansi_c_parser.h>
#include <ansi-c/ansi_c_typecheck.h>
#include <ansi-c/c_sizeof.h>
#include <ansi-c/c_types.h>

#include "c_front_end_test_util.h"

namespace
{

// One translation unit through the parser (built-in declarations first),
// the clean-up and the type checker, into a table of its own.
class unitt
{
public:
  config_guardt guard;
  recording_handlert handler;
  contextt context;
  // Starts as true, so that a constructor that returns early after a parse error leaves a failed
  // unit.
  bool failed = true;

  explicit unitt(const std::string &text, bool preset_64 = false)
  {
    // The widths must be set before anything is parsed or checked, since types and literals depend
    // on them.
    if(preset_64)
      config.ansi_c.set_64();

    // The parser keeps plain pointers to these streams, so they have to live until both parses are
    // done.
    std::istringstream builtins(ansi_c_builtin_declarations());
    std::istringstream in(text);

    // State of the previous unit may still be in the global parser, so it is emptied before the
    // new settings go in.
    ansi_c_parser.clear();
    ansi_c_parser.set_message_handler(&handler);
    ansi_c_parser.grammar = ansi_c_parsert::LANGUAGE;
    ansi_c_parser.mode = ansi_c_parsert::GCC;
    ansi_c_parser.function = irep_idt();
    ansi_c_parser.filename = "<built-in>";
    ansi_c_parser.in = &builtins;
    ansi_c_scanner_init();
    bool parse_failed = ansi_c_parser.parse();
    // The built-in declarations are read first, into the same parse tree, so that the text can use
    // them. If they fail to parse, the text is not read at all.
    if(!parse_failed)
    {
      // The line count starts again for the text, so that locations refer to unit.c and not to the
      // declarations read before it.
      ansi_c_parser.line_no = 0;
      ansi_c_parser.filename = "unit.c";
      ansi_c_parser.in = &in;
      // The scanner has to be initialised again because it now reads from another stream.
      ansi_c_scanner_init();
      parse_failed = ansi_c_parser.parse();
    }

    ansi_c_parse_treet tree;
    // The tree is swapped out before clear(), which would otherwise discard it.
    tree.swap(ansi_c_parser.parse_tree);
    ansi_c_parser.clear();
    // The stream and the handler belong to this constructor and object, so the global parser must
    // not keep pointers to them.
    ansi_c_parser.in = nullptr;
    ansi_c_parser.set_message_handler(nullptr);

    EXPECT_FALSE(parse_failed) << text << ": " << handler.last();
    if(parse_failed)
      return;
    // The module name becomes part of the identifiers of unit-local symbols, such as
    // c::unit::local.
    const std::string module = "unit";
    // Both calls return true on failure, and the || skips the type checker when the conversion has
    // already failed.
    failed =
      ansi_c_convert(tree, module, handler) || ansi_c_typecheck(tree, context, module, handler);
  }

  const symbolt &symbol(const std::string &name) const { return lookup_symbol(context, name); }

  // the i-th statement of a function body
  const codet &statement(const std::string &function, std::size_t i) const
  {
    return to_code(symbol(function).value.operands().at(i));
  }

  // the texts of the messages of a level, without their locations
  std::vector<std::string> messages(unsigned level) const
  {
    std::vector<std::string> result;
    for(const auto &m : handler.messages)
    {
      if(m.level != level)
        continue;
      std::string text = m.text;
      std::size_t colon = text.find(": ");
      if(text.rfind("file ", 0) == 0 && colon != std::string::npos)
        text = text.substr(colon + 2);
      result.push_back(text);
    }
    return result;
  }

  std::vector<std::string> errors() const { return messages(1); }
  std::vector<std::string> warnings() const { return messages(2); }
};

using texts = std::vector<std::string>;

mp_integer integer_of(const exprt &expr)
{
  mp_integer value;
  EXPECT_FALSE(to_integer(expr, value)) << expr.pretty();
  return value;
}

// Reads one level of operands. For nested arrays or structures the caller has to pick the inner
// value first, as in integers_of(m.op0()).
std::vector<mp_integer> integers_of(const exprt &expr)
{
  std::vector<mp_integer> result;
  for(const auto &op : expr.operands())
    result.push_back(integer_of(op));
  return result;
}

// the first unit of an error list, or a note that there was none
std::string first_error(const unitt &unit)
{
  EXPECT_TRUE(unit.failed);
  texts errors = unit.errors();
  // The substitute text keeps front() from being called on an empty list and gives a readable
  // mismatch when a check wrongly succeeds.
  return errors.empty() ? "(no error)" : errors.front();
}

// Looks at the first error and does not require it to be the only one.
std::string error_of(const std::string &text)
{
  unitt unit(text);
  return first_error(unit);
}

} // namespace

TEST(c_typecheck_unit, sizes)
{
  unitt unit("unsigned s1=sizeof(struct {char c; int i;});\n"
             "unsigned s2=sizeof(long long);\n"
             "unsigned s3=sizeof(int [10]);\n");
  ASSERT_FALSE(unit.failed) << unit.handler.last();
  const exprt &s1 = unit.symbol("c::s1").value;
  EXPECT_EQ(s1.id(), "constant");
  EXPECT_EQ(s1.type(), uint_type());
  // No padding goes between a char and an int: 1 + 4 = 5 bytes.
  EXPECT_EQ(integer_of(s1), 5);
  // The constant remembers that it came from a sizeof and of which type.
  EXPECT_TRUE(s1.find("#c_sizeof_type").is_not_nil());
  EXPECT_EQ(integer_of(unit.symbol("c::s2").value), 8);
  EXPECT_EQ(integer_of(unit.symbol("c::s3").value), 40);

  unitt unit_64("unsigned long s=sizeof(long long);", true);
  ASSERT_FALSE(unit_64.failed) << unit_64.handler.last();
  // The 64-bit setting makes long long 128 bits wide, hence 16 bytes.
  EXPECT_EQ(integer_of(unit_64.symbol("c::s").value), 16);

  EXPECT_EQ(error_of("unsigned z=sizeof(void);"), "type has no size: void");

  // the length of a variable-length array is taken into a variable of its
  // own where the declaration is reached, and sizeof reads that variable
  unitt vla("void f(int n) { int a[n]; unsigned z=sizeof(a); }");
  ASSERT_FALSE(vla.failed) << vla.handler.last();
  const codet &length_decl = vla.statement("c::f", 0);
  const codet &length_assign = vla.statement("c::f", 1);
  EXPECT_EQ(length_decl.get_statement(), "decl");
  EXPECT_EQ(length_decl.op0().get("identifier"), "c::unit::f::1::a$array_size0");
  EXPECT_EQ(length_assign.get_statement(), "assign");
  EXPECT_EQ(length_assign.op0().get("identifier"), "c::unit::f::1::a$array_size0");
  EXPECT_EQ(length_assign.op1().get("identifier"), "c::unit::f::n");
  EXPECT_EQ(vla.statement("c::f", 2).op0().get("identifier"), "c::unit::f::1::a");
  // The size is a product, (cast)length * 4. The cast is op0, and the length variable lies one
  // level below it.
  const exprt &vla_size = vla.statement("c::f", 3).op1();
  ASSERT_EQ(vla_size.id(), "*");
  EXPECT_EQ(vla_size.op0().op0().get("identifier"), "c::unit::f::1::a$array_size0");
  EXPECT_EQ(integer_of(vla_size.op1()), 4);

  // a length known at run time: n * 4
  config_guardt guard;
  contextt context;
  namespacet ns(context);
  exprt n = symbol_exprt("c::n", int_type());
  exprt size = c_sizeoft(ns).sizeof_rec(array_typet(int_type(), n));
  ASSERT_EQ(size.id(), "*");
  EXPECT_EQ(size.type(), uint_type());
  // The length is an int and the size is unsigned, so the length is cast before the
  // multiplication.
  EXPECT_EQ(size.op0().id(), "typecast");
  EXPECT_EQ(size.op0().op0(), n);
  EXPECT_EQ(integer_of(size.op1()), 4);

  struct caset
  {
    typet type;
    int size;
  };
  struct_typet bits;
  bits.components().push_back(struct_typet::componentt("a", unsignedbv_typet(3)));
  bits.components().push_back(struct_typet::componentt("b", unsignedbv_typet(5)));
  union_typet bit_fields;
  bit_fields.components().push_back(struct_typet::componentt("a", unsignedbv_typet(3)));
  bit_fields.components().push_back(struct_typet::componentt("b", unsignedbv_typet(12)));
  struct_typet bools;
  typet bool_bit_field("bool");
  bool_bit_field.set("#bit_field", true);
  bools.components().push_back(struct_typet::componentt("a", bool_bit_field));
  bools.components().push_back(struct_typet::componentt("b", typet("bool")));
  // A union is as large as its largest member: the double with 8 bytes wins over the char with 1.
  union_typet char_or_double;
  char_or_double.components().push_back(struct_typet::componentt("c", char_type()));
  char_or_double.components().push_back(struct_typet::componentt("d", double_type()));
  // A reference counts with the size of what it refers to, 8 bytes for a double, where a plain
  // pointer has 4.
  typet reference = pointer_typet(double_type());
  reference.set("#reference", true);
  const std::vector<caset> cases = {
    {char_type(), 1},
    {long_int_type(), 4},
    {pointer_typet(int_type()), 4},
    {typet("bool"), 1},
    {float_type(), 4},
    {char_or_double, 8},
    {reference, 8},
    // bit-fields share bytes: 3 and 5 bits fill one; a union takes the
    // bytes of its widest bit-field; a _Bool bit-field takes one bit, a
    // _Bool member a byte
    {bits, 1},
    {bit_fields, 2},
    {bools, 2},
  };
  for(const auto &c : cases)
    EXPECT_EQ(integer_of(c_sizeoft(ns).sizeof_rec(c.type)), c.size) << c.type.pretty();
  // Types without a size give a nil expression rather than an error, so callers have to test for
  // it before they use the result.
  EXPECT_TRUE(c_sizeoft(ns).sizeof_rec(typet("incomplete_struct")).is_nil());
  EXPECT_TRUE(c_sizeoft(ns).sizeof_rec(typet("empty")).is_nil());
}

TEST(c_typecheck_unit, array_and_struct_initializers)
{
  unitt unit("int a[]={1,2,3};\n"
             "int m[2][2]={1,2,3,4};\n"
             "int n[2][2]={{1},{3,4}};\n"
             "int f[4]={1};\n"
             "int t[2]={1,2,3};\n"
             "char s[]=\"hi\";\n"
             "struct p {int x; int y;};\n"
             "struct p p1={5};\n"
             "struct p p2={.y=7};\n"
             "struct p p3={};\n"
             "union u {int i; char c;} u1={3};\n"
             "union u u2={};\n"
             "int k={4};\n"
             "int g;\n"
             "int *gp;\n"
             "int big[1000000]={0};\n"
             "int bigger[1000001];\n"
             "int late[]; int late[5];\n");
  ASSERT_FALSE(unit.failed) << unit.handler.last();

  const symbolt &a = unit.symbol("c::a");
  // The type of an array declared without a length is kept in a symbol of its own, and the
  // variable refers to it by name. The length can then be filled in later, here from the
  // initializer and for late from a second declaration.
  EXPECT_EQ(a.type, symbol_typet("c::a$type"));
  const typet &a_type = unit.symbol("c::a$type").type;
  ASSERT_EQ(a_type.id(), "array");
  EXPECT_EQ(integer_of(to_array_type(a_type).size()), 3);
  EXPECT_EQ(integers_of(a.value), (std::vector<mp_integer>{1, 2, 3}));

  // A flat list fills the rows in turn, so 1,2,3,4 becomes {1,2} and {3,4}. With inner braces each
  // row is filled on its own, and the short row {1} of n is padded to {1,0}.
  const exprt &m = unit.symbol("c::m").value;
  ASSERT_EQ(m.operands().size(), 2u);
  EXPECT_EQ(integers_of(m.op0()), (std::vector<mp_integer>{1, 2}));
  EXPECT_EQ(integers_of(m.op1()), (std::vector<mp_integer>{3, 4}));
  const exprt &n = unit.symbol("c::n").value;
  EXPECT_EQ(integers_of(n.op0()), (std::vector<mp_integer>{1, 0}));
  EXPECT_EQ(integers_of(n.op1()), (std::vector<mp_integer>{3, 4}));

  EXPECT_EQ(integers_of(unit.symbol("c::f").value), (std::vector<mp_integer>{1, 0, 0, 0}));
  // The surplus third value is dropped. No warning is given, as the last check of this test
  // confirms.
  EXPECT_EQ(integers_of(unit.symbol("c::t").value), (std::vector<mp_integer>{1, 2}));
  EXPECT_EQ(integers_of(unit.symbol("c::s").value), (std::vector<mp_integer>{'h', 'i', 0}));

  EXPECT_EQ(integers_of(unit.symbol("c::p1").value), (std::vector<mp_integer>{5, 0}));
  // The designator skips x, which must still get a zero, so that the operands match the members by
  // position.
  EXPECT_EQ(integers_of(unit.symbol("c::p2").value), (std::vector<mp_integer>{0, 7}));
  EXPECT_EQ(integers_of(unit.symbol("c::p3").value), (std::vector<mp_integer>{0, 0}));

  // A union value has one operand and names the member it belongs to, since position cannot tell.
  const exprt &u1 = unit.symbol("c::u1").value;
  EXPECT_EQ(u1.id(), "union");
  EXPECT_EQ(u1.get("component_name"), "i");
  EXPECT_EQ(integers_of(u1), (std::vector<mp_integer>{3}));
  EXPECT_EQ(unit.symbol("c::u2").value.id(), "union");

  EXPECT_EQ(integer_of(unit.symbol("c::k").value), 4);

  const exprt &g = unit.symbol("c::g").value;
  // A global without an initializer gets a zero marked with #zero_initializer. The mark separates
  // it from a zero written in the source, so a later declaration can still supply the value.
  EXPECT_TRUE(g.is_zero());
  EXPECT_TRUE(g.get_bool("#zero_initializer"));
  EXPECT_EQ(unit.symbol("c::gp").value.get("value"), "NULL");
  // Up to 1000000 elements are written out one by one. One element more, without an initializer,
  // stays a single array_of expression.
  EXPECT_EQ(unit.symbol("c::big").value.operands().size(), 1000000u);
  EXPECT_EQ(unit.symbol("c::bigger").value.id(), "array_of");
  EXPECT_EQ(integer_of(to_array_type(unit.symbol("c::late$type").type).size()), 5);
  EXPECT_TRUE(unit.warnings().empty());
}

TEST(c_typecheck_unit, initializer_errors)
{
  const char *struct_p = "struct p {int x; int y;};\n";
  EXPECT_EQ(error_of(std::string(struct_p) + "struct p q={.z=1};"), "failed to find component `z'");
  // An explicit list needs the elements written out, so beyond the limit it is an error, while the
  // same array without a list is accepted.
  EXPECT_EQ(error_of("int b[1000001]={0};"), "array size `1000001' is probably too large");
  EXPECT_EQ(error_of(std::string(struct_p) + "struct p q=\"no\";"),
            "string constants cannot initialize struct types");
  // An array of length 0 has no element from which a zero value could be made.
  EXPECT_EQ(error_of("int z[0];"), "failed to zero-initialize symbol `z' with type `int [0]'");

  // a member without zero value, padded positionally or after a designator
  const char *flexible = "struct t {int x; int f[];};\n";
  // The flexible member f counts as an array of length 0, so padding the structure after the value
  // for x fails.
  EXPECT_EQ(error_of(std::string(flexible) + "struct t v={1};"),
            "failed to initialize type int [0] for struct padding");
  EXPECT_EQ(error_of(std::string(flexible) + "struct t v={.x=1};"),
            "failed to initialize type int [0] for struct padding");
}

// A string literal in a brace list initialises a whole character-array
// element (padded with zeros); one longer than its array is an error,
// the terminating zero alone may be left out.
TEST(c_typecheck_unit, string_literals_in_lists)
{
  unitt unit("char a[2][3]={\"ab\", \"c\"};\n"
             "char b[][4]={\"xyz\", \"w\", \"\"};\n"
             "struct named {char n[4]; int k;} c[2]={\"one\", 1, {\"two\", 2}};\n"
             "char exact[3]=\"abc\";\n"
             "char *p[2]={\"ab\", \"cd\"};\n"
             "void f(void) { char l[2][2]={\"a\", \"b\"}; }\n");
  ASSERT_FALSE(unit.failed) << unit.handler.last();

  const exprt &a = unit.symbol("c::a").value;
  ASSERT_EQ(a.operands().size(), 2u);
  EXPECT_EQ(integers_of(a.op0()), (std::vector<mp_integer>{'a', 'b', 0}));
  EXPECT_EQ(integers_of(a.op1()), (std::vector<mp_integer>{'c', 0, 0}));

  // The missing length counts the strings, not their characters: three rows of four.
  EXPECT_EQ(integer_of(to_array_type(unit.symbol("c::b$type").type).size()), 3);
  EXPECT_EQ(integers_of(unit.symbol("c::b").value.op1()), (std::vector<mp_integer>{'w', 0, 0, 0}));

  // The first structure takes its values from the flat list, "one" for n and 1 for k. The second
  // has braces of its own. Both ways can be mixed in one initializer.
  const exprt &c = unit.symbol("c::c").value;
  EXPECT_EQ(integers_of(c.op0().op0()), (std::vector<mp_integer>{'o', 'n', 'e', 0}));
  EXPECT_EQ(integer_of(c.op0().op1()), 1);
  EXPECT_EQ(integers_of(c.op1().op0()), (std::vector<mp_integer>{'t', 'w', 'o', 0}));
  EXPECT_EQ(integer_of(c.op1().op1()), 2);

  EXPECT_EQ(integers_of(unit.symbol("c::exact").value), (std::vector<mp_integer>{'a', 'b', 'c'}));
  // For an element that is a pointer the string is not spread over the list; its address is
  // stored.
  EXPECT_EQ(unit.symbol("c::p").value.op0().type().id(), "pointer");

  // The count in the message leaves out the terminating zero: 4 characters against 3 elements.
  // "abc" would still have fitted, without its zero.
  EXPECT_EQ(error_of("char a[2][3]={\"ab\", \"long\"};"),
            "initializer string of 4 characters is too long for an array of 3 elements");
  EXPECT_EQ(error_of("char s[2]=\"abc\";"),
            "initializer string of 3 characters is too long for an array of 2 elements");
}

TEST(c_typecheck_unit, statements)
{
  EXPECT_EQ(error_of("void f() { break; }"), "break not allowed here");
  // A switch allows break but not continue, which needs a loop around it.
  EXPECT_EQ(error_of("void f(int x) { switch(x) { case 1: continue; } }"),
            "continue not allowed here");
  EXPECT_EQ(error_of("void f() { case 1: ; }"), "did not expect `case' here");
  EXPECT_EQ(error_of("void f() { default: ; }"), "did not expect default label here");
  EXPECT_EQ(error_of("int g() { return; }"), "function expected to return a value");
  EXPECT_EQ(error_of("void g() { return 1; }"), "function not expected to return a value");
  EXPECT_EQ(error_of("struct s; void f() { struct s v; }"), "incomplete type not permitted here");

  // Here the loop surrounds the switch, so continue is allowed inside it. A void function may also
  // return the result of a void call.
  unitt loops("void h(void);\n"
              "void v() { return h(); }\n"
              "void f(int x) { while(x) { switch(x) { case 1: break; default: continue; } } }\n");
  EXPECT_FALSE(loops.failed) << loops.handler.last();

  unitt unit("int f(int a) { return a; }\n"
             "int main() {\n"
             "  int x;\n"
             "  if(x=0) x++;\n"
             "  x=f(1);\n"
             "  f(2);\n"
             "  x=3;\n"
             "  for(x=0; ; ) break;\n"
             "  static int s;\n"
             "  l: ;\n"
             "  return 2.5;\n"
             "}\n");
  ASSERT_FALSE(unit.failed) << unit.handler.last();
  EXPECT_EQ(unit.warnings(), texts{"warning: assignment in if condition"});

  // The statements are numbered from 0 in source order: int x is 0, the if is 1, and return is 8.
  EXPECT_EQ(unit.statement("c::main", 0).get_statement(), "decl");
  const codet &if_statement = unit.statement("c::main", 1);
  // The condition is converted to bool even though it is an assignment, which also drew the
  // warning above.
  EXPECT_EQ(if_statement.op0().type(), typet("bool"));
  EXPECT_EQ(to_code(if_statement.op1()).get_statement(), "expression");

  // An assignment from a call becomes one function_call statement: op0 is the target, op1 the
  // function and op2 the list of arguments.
  const codet &call = unit.statement("c::main", 2);
  ASSERT_EQ(call.get_statement(), "function_call");
  EXPECT_EQ(call.op0().get("identifier"), "c::unit::main::1::x");
  EXPECT_EQ(call.op1().get("identifier"), "c::f");
  EXPECT_EQ(call.op2().operands().size(), 1u);
  const codet &plain_call = unit.statement("c::main", 3);
  ASSERT_EQ(plain_call.get_statement(), "function_call");
  // The operands keep their places when the result is unused, so the target is nil instead of
  // being left out.
  EXPECT_TRUE(plain_call.op0().is_nil());
  EXPECT_EQ(unit.statement("c::main", 4).get_statement(), "assign");

  // The initial assignment is moved in front of the loop, and a block holds the two together. The
  // loop's own first operand is then nil, and the absent condition is filled in as true.
  const codet &loop = unit.statement("c::main", 5);
  ASSERT_EQ(loop.get_statement(), "block");
  EXPECT_EQ(to_code(loop.op0()).get_statement(), "assign");
  const codet &for_loop = to_code(loop.op1());
  EXPECT_EQ(for_loop.get_statement(), "for");
  EXPECT_TRUE(for_loop.op0().is_nil());
  EXPECT_TRUE(for_loop.op1().is_true());

  // A static local variable is not set up when the function runs, so a skip takes the place of its
  // declaration and the later indices do not shift.
  EXPECT_EQ(unit.statement("c::main", 6).get_statement(), "skip");
  const codet &ret = unit.statement("c::main", 8);
  ASSERT_EQ(ret.get_statement(), "return");
  // The returned 2.5 is converted to the return type of main.
  EXPECT_EQ(ret.op0().type(), int_type());
}

TEST(c_typecheck_unit, calls)
{
  // The two calls have different numbers of arguments. The implied declaration is marked
  // #incomplete, so neither count is an error, and the warning comes once per function, not per
  // call.
  unitt undeclared("int main() { return h(1, 2) + h(3); }");
  ASSERT_FALSE(undeclared.failed) << undeclared.handler.last();
  EXPECT_EQ(undeclared.warnings(), texts{"function `c::h' is not declared"});
  EXPECT_EQ(undeclared.symbol("c::h").type.get_bool("#incomplete"), true);

  EXPECT_EQ(error_of("int f(int a, int b); int main() { return f(1); }"),
            "wrong number of arguments: expected 2, but got 1");
  EXPECT_EQ(error_of("void f() { WEXA_trace(); }"), "not enough arguments");
  // a built-in that is not declared takes any arguments until its own check
  EXPECT_EQ(error_of("void f() { __ZANDRIC_sign(1.0, 2.0); }"), "sign expects one operand");

  unitt unit("int x; int *p; int *q;\n"
             "int e() { return __builtin_expect(x, 1); }\n"
             "_Bool s() { return __ZANDRIC_same_object(p, q); }\n"
             "int (*fp)(int);\n"
             "int c() { return fp(1); }\n"
             "void b(_Bool flag);\n"
             "void w() { b(x=5); }\n");
  ASSERT_FALSE(unit.failed) << unit.handler.last();
  // The call of __builtin_expect disappears and leaves its first argument, here x, because the
  // second is just a hint.
  EXPECT_EQ(unit.statement("c::e", 0).op0(), symbol_exprt("c::x", int_type()));
  const exprt &same = unit.statement("c::s", 0).op0();
  EXPECT_EQ(same.id(), "same-object");
  EXPECT_EQ(same.type(), typet("bool"));
  const exprt &through_pointer = unit.statement("c::c", 0).op0();
  // A call whose value is used inside an expression stays a side effect and is not a function_call
  // statement. Calling through fp puts a dereference around the pointer, marked as not written in
  // the source.
  ASSERT_EQ(through_pointer.id(), "sideeffect");
  EXPECT_EQ(through_pointer.op0().id(), "dereference");
  EXPECT_TRUE(through_pointer.op0().get_bool("#implicit"));
  EXPECT_EQ(unit.warnings(), texts{"assignment where Boolean argument is expected"});
}

TEST(c_typecheck_unit, casts_and_types)
{
  EXPECT_EQ(error_of("struct s {int a;} v; int i=(int)v;"),
            "type cast from `struct s' not permitted");
  EXPECT_EQ(error_of("void f(); int i=(int)f();"),
            "type cast from void only permitted to void, but got `int'");
  EXPECT_EQ(error_of("struct s {unsigned x:0;};"), "bit field size too small");
  EXPECT_EQ(error_of("struct s {char c:9;};"), "bit field size too large");
  EXPECT_EQ(error_of("struct s {float f:2;};"), "Bit-field with non-integer type: float");
  EXPECT_EQ(error_of("int a[-1];"), "array size must not be negative, but got -1");
  // the message points at the size, at file scope and in a function, also
  // where folding made a new constant of it
  for(const char *text : {"int a[-1];", "void f() {\n  int b[-1]; }", "int c[\n2 - 3];"})
  {
    unitt unit(text);
    EXPECT_TRUE(unit.failed);
    ASSERT_FALSE(unit.handler.messages.empty());
    const locationt &location = unit.handler.messages.back().location;
    EXPECT_EQ(location.get_file(), "unit.c") << text;
    EXPECT_EQ(location.get_line(), std::string(text).find('\n') == std::string::npos ? "1" : "2")
      << text;
  }

  unitt unit("char *n=(char *)0;\n"
             "long l=(long)3;\n"
             "union u {int x; char c;};\n"
             "union u w=(union u){.x=1};\n"
             "struct s {int a; union {int y; int z;}; unsigned :3; unsigned b:3; int last[];};\n"
             "unsigned o=__builtin_offsetof(struct s, b);\n"
             "unsigned oz=__builtin_offsetof(struct s, z);\n"
             "typedef int T; typeof(T) t; typeof(l) t2;\n"
             "int f(int a[10], const int b[]);\n"
             "int g();\n"
             "int h(void);\n");
  ASSERT_FALSE(unit.failed) << unit.handler.last();

  const exprt &null = unit.symbol("c::n").value;
  EXPECT_EQ(null.id(), "constant");
  EXPECT_EQ(null.get("value"), "NULL");
  // The cast is folded into the constant, so no operand with the old zero may remain.
  EXPECT_FALSE(null.has_operands());

  const exprt &w = unit.symbol("c::w").value;
  EXPECT_EQ(w.id(), "union");
  EXPECT_EQ(w.get("component_name"), "x");

  const typet &s = unit.symbol("c::tag-s").type;
  std::vector<std::string> names;
  for(const auto &component : to_struct_type(s).components())
    names.push_back(component.get_name().as_string());
  // the anonymous union stays one member, named like the unnamed bit-field
  // and like the 2 bits that fill the byte of the bit-fields before last
  EXPECT_EQ(names, (texts{"a", "$anon_member0", "$anon_member1", "b", "$anon_member2", "last"}));
  // The two bit-fields take 3 + 3 = 6 bits, which leaves 2 to fill the byte.
  EXPECT_EQ(to_struct_type(s).components()[4].type(), unsignedbv_typet(2));
  EXPECT_EQ(to_struct_type(s).component_type("b"), unsignedbv_typet(3));
  EXPECT_EQ(to_struct_type(s).component_type("last").id(), "array");
  // a and the union count 4 bytes each, b lies in the byte after them;
  // z lies in the union, which starts after a
  EXPECT_EQ(integer_of(unit.symbol("c::o").value), 8);
  EXPECT_EQ(integer_of(unit.symbol("c::oz").value), 4);

  // an unnamed bit-field of width 0 is no member; a named one is an error;
  // between bit-fields it fills the byte, so that the next starts a new one
  unitt padding("struct z {int a; unsigned :0; int b;} v = {1, 2};\n"
                "struct y {unsigned a:3; unsigned :0; unsigned b:4; unsigned c:1;} w = {7, 5, 1};");
  // In y, a takes 3 bits and the zero-width field adds a filler of 5. Then b and c take 4 + 1 = 5
  // bits and a filler of 3 follows, which makes five members in two bytes.
  ASSERT_FALSE(padding.failed) << padding.handler.last();
  const struct_typet &z = to_struct_type(padding.symbol("c::tag-z").type);
  ASSERT_EQ(z.components().size(), 2u);
  EXPECT_EQ(z.components()[1].get_name(), "b");
  EXPECT_EQ(integers_of(padding.symbol("c::v").value), (std::vector<mp_integer>{1, 2}));
  const struct_typet &y = to_struct_type(padding.symbol("c::tag-y").type);
  ASSERT_EQ(y.components().size(), 5u);
  EXPECT_EQ(y.components()[1].type(), unsignedbv_typet(5));
  EXPECT_EQ(y.components()[4].type(), unsignedbv_typet(3));
  // The fillers take no value from the initializer. 7, 5 and 1 go to a, b and c, and each filler
  // is set to 0.
  EXPECT_EQ(integers_of(padding.symbol("c::w").value), (std::vector<mp_integer>{7, 0, 5, 1, 0}));

  // typeof accepts a type name as well as an expression.
  EXPECT_EQ(unit.symbol("c::t").type, int_type());
  EXPECT_EQ(unit.symbol("c::t2").type, long_int_type());

  const code_typet &f = to_code_type(unit.symbol("c::f").type);
  ASSERT_EQ(f.arguments().size(), 2u);
  // Array parameters become pointers, so the 10 is lost and says nothing about the argument.
  EXPECT_EQ(f.arguments()[0].type(), pointer_typet(int_type()));
  EXPECT_EQ(f.arguments()[1].type().id(), "pointer");
  // Parameters of a mere declaration have no identifier, although the source names them. A
  // definition gives them one, as the test of qualified pointers shows.
  EXPECT_TRUE(f.arguments()[0].get_identifier().empty());
  // Empty parentheses say nothing about the parameters, so arguments of any number are let
  // through. With (void) the list is empty and closed.
  EXPECT_TRUE(to_code_type(unit.symbol("c::g").type).has_ellipsis());
  const code_typet &h = to_code_type(unit.symbol("c::h").type);
  EXPECT_TRUE(h.arguments().empty());
  EXPECT_FALSE(h.has_ellipsis());
}

// An enumeration takes the type that gcc gives it, chosen by all its
// values; a constant is an int where its value fits one, else of the
// enumeration's type, also when a later constant widens it.
TEST(c_typecheck_unit, enumerations)
{
  unitt unit("enum p {A = 1, B};\n"
             "enum n {C = -1, D = 2147483647};\n"
             "enum w {E = 0xffffffff, F = -1};\n"
             "enum u {G = 0x100000000};\n"
             "enum {H = 2} anonymous;\n"
             "enum p later;\n"
             "enum q;\n"
             "struct s {enum n x : 2;};\n");
  ASSERT_FALSE(unit.failed) << unit.handler.last();
  // Takes the type by value and marks the copy, to build the type expected for an enumeration.
  auto enum_type = [](typet type)
  {
    type.set("#c_enum", true);
    return type;
  };
  // No value of p is negative, so the enumeration is unsigned, while its constants, which fit an
  // int, are ints.
  EXPECT_EQ(unit.symbol("c::tag-p").type, enum_type(uint_type()));
  EXPECT_TRUE(unit.symbol("c::tag-p").type.get_bool("#c_enum"));
  EXPECT_EQ(unit.symbol("c::tag-n").type, int_type());
  // 0xffffffff needs 32 unsigned bits and -1 needs a sign. No 32-bit type holds both, so the type
  // becomes long long.
  EXPECT_EQ(unit.symbol("c::tag-w").type, long_long_int_type());
  EXPECT_EQ(unit.symbol("c::tag-u").type, long_long_uint_type());
  EXPECT_EQ(unit.symbol("c::unit::B").value.type(), int_type());
  EXPECT_EQ(integer_of(unit.symbol("c::unit::B").value), 2);
  // E is too large for an int and has the type of the enumeration. That is settled after F has
  // been seen, whose -1 made it signed.
  EXPECT_EQ(unit.symbol("c::unit::E").value.type(), long_long_int_type());
  EXPECT_EQ(integer_of(unit.symbol("c::unit::E").value), 0xffffffffLL);
  EXPECT_EQ(unit.symbol("c::unit::F").value.type(), int_type());
  EXPECT_EQ(unit.symbol("c::unit::G").value.type(), long_long_uint_type());
  EXPECT_EQ(unit.symbol("c::anonymous").type.id(), "symbol");
  // The bit-field keeps the sign of the enumeration: n contains -1, so x is a signed field of 2
  // bits.
  EXPECT_EQ(to_struct_type(unit.symbol("c::tag-s").type).components()[0].type(), signedbv_typet(2));
  EXPECT_EQ(unit.symbol("c::tag-q").type.id(), "incomplete_c_enum");

  EXPECT_EQ(error_of("enum e {X = 1.5};"), "enumerator value for `X' is not an integer constant");
  // The range from -1 up to 2 to the power 64, minus 1, fits neither the signed nor the unsigned
  // 64-bit type.
  EXPECT_EQ(error_of("enum e {X = -1, Y = 0xffffffffffffffffULL};"),
            "enumeration values exceed range of largest integer");
}

TEST(c_typecheck_unit, side_effects)
{
  EXPECT_EQ(error_of("const int x=1; void f() { x++; }"), "error: `x' is constant");
  // the qualifier written with a typedef name stays with the type
  EXPECT_EQ(error_of("typedef int T; const T x=1; void f() { x=2; }"), "error: `x' is constant");
  EXPECT_EQ(error_of("void f() { 1++; }"), "prefix operator error: `1' not an lvalue");
  EXPECT_EQ(error_of("struct s {int a;} v; void f() { v++; }"),
            "operator `postincrement' not defined for type `struct s'");
  EXPECT_EQ(error_of("double d; void f() { d>>=1; }"),
            "assignment `assign_shr' not defined for types `double' and `int'");
  EXPECT_EQ(error_of("int *p; void f() { p*=2; }"),
            "assignment `assign*' not defined for types `int *' and `int'");
  EXPECT_EQ(error_of("void f() { 1=2; }"), "assignment error: `1' not an lvalue");

  // In f the first source line holds five statements, 0 to 4. The statement expressions are 5 to 7
  // and the conditional is 8.
  unitt unit("unsigned u; int i; int *p; int *q; _Bool b; long d;\n"
             "int r() { return 1; }\n"
             "void f() {\n"
             "  u>>=1; i>>=1; p-=1; d=p-q; b+=1;\n"
             "  i=({ int y=1; y+1; });\n"
             "  ({ });\n"
             "  i=({ r(); });\n"
             "  i=i?:2;\n"
             "}\n");
  ASSERT_FALSE(unit.failed) << unit.handler.last();
  // The compound shift is split by sign in the same way as the plain one: logical for u,
  // arithmetic for i.
  EXPECT_EQ(unit.statement("c::f", 0).op0().get("statement"), "assign_lshr");
  EXPECT_EQ(unit.statement("c::f", 1).op0().get("statement"), "assign_ashr");
  EXPECT_EQ(unit.statement("c::f", 2).op0().type(), pointer_typet(int_type()));
  // The addition does not widen the target: the result of b+=1 is still a bool.
  EXPECT_EQ(unit.statement("c::f", 4).op0().type(), typet("bool"));

  const exprt &statement_expression = unit.statement("c::f", 5).op1();
  EXPECT_EQ(statement_expression.get("statement"), "statement_expression");
  // The value of a statement expression is that of its last statement, y+1. An empty one has no
  // value and gets the type empty.
  EXPECT_EQ(statement_expression.type(), int_type());
  EXPECT_EQ(unit.statement("c::f", 6).op0().type(), typet("empty"));
  const exprt &call_value = unit.statement("c::f", 7).op1();
  EXPECT_EQ(call_value.type(), int_type());
  // The last call has to supply the value, so it stays an expression statement with a side effect
  // inside. As an ordinary statement it would become a function_call, which has no value.
  const codet &last = to_code(call_value.op0().operands().back());
  EXPECT_EQ(last.get_statement(), "expression");
  EXPECT_EQ(last.op0().get("statement"), "function_call");

  const exprt &conditional = unit.statement("c::f", 8).op1();
  // With the middle part left out there are two operands. The condition is not copied into the
  // gap, so it appears and is evaluated once.
  EXPECT_EQ(conditional.get("statement"), "gcc_conditional_expression");
  EXPECT_EQ(conditional.operands().size(), 2u);
  EXPECT_EQ(conditional.type(), int_type());
}

TEST(c_typecheck_unit, symbols)
{
  unitt unit("int x; int x=1;\n"
             "int y=1; int y=2;\n"
             "static int local;\n"
             "struct {int a;} s1; struct {int a;} s2;\n"
             "int f(); int f(int a) { return a; }\n"
             "int g(int a) { return a; } int g(int b) { return b; }\n"
             "void k() { extern int e; }\n");
  // An error does not end the check of the unit: k comes after the second g, and its symbol c::e
  // is still found below.
  EXPECT_TRUE(unit.failed);
  EXPECT_EQ(unit.errors(), texts{"function `g' defined twice"});
  EXPECT_EQ(unit.warnings(), texts{"symbol `y' already has an initial value"});

  // A declaration without a value may be completed by a later one, so x takes the 1 and loses the
  // mark of a default zero.
  EXPECT_EQ(integer_of(unit.symbol("c::x").value), 1);
  EXPECT_FALSE(unit.symbol("c::x").value.get_bool("#zero_initializer"));
  // The first value wins. The second initializer of y is dropped with a warning, not an error.
  EXPECT_EQ(integer_of(unit.symbol("c::y").value), 1);

  // A static variable belongs to its unit, so the module name goes into its identifier and keeps
  // equal names in two units apart.
  const symbolt &local = unit.symbol("c::unit::local");
  EXPECT_EQ(local.pretty_name, "unit::local");
  EXPECT_TRUE(local.static_lifetime);
  // An extern declared inside a function refers to a global object, so it has neither the function
  // nor the module in its name.
  EXPECT_TRUE(unit.symbol("c::e").static_lifetime);

  // the anonymous structs share one tag
  EXPECT_EQ(unit.symbol("c::s1").type, unit.symbol("c::s2").type);
  EXPECT_EQ(unit.symbol("c::s1").type.get("identifier"), "c::tag-#anon#ST[S32'a'|]");

  // The definition supplies the parameter list that the earlier f() left open.
  EXPECT_EQ(to_code_type(unit.symbol("c::f").type).arguments().size(), 1u);
  EXPECT_TRUE(unit.symbol("c::f").value.is_not_nil());

  // K&R parameters take the types of their declarations
  unitt knr("int kr(a, b) int a; char b[]; { return a; }");
  ASSERT_FALSE(knr.failed) << knr.handler.last();
  const code_typet &kr = to_code_type(knr.symbol("c::kr").type);
  ASSERT_EQ(kr.arguments().size(), 2u);
  EXPECT_EQ(kr.arguments()[0].type(), int_type());
  // The types come from the declarations after the parentheses, and the array b becomes a pointer
  // as it does in a prototype.
  EXPECT_EQ(kr.arguments()[1].type(), pointer_typet(char_type()));

  EXPECT_EQ(error_of("struct s {int a;}; struct s {char b;};"),
            "error: type symbol `struct s' defined twice:\nOriginal: struct s\n     New: struct s");
  EXPECT_EQ(error_of("struct s; union s {int a;};"),
            "error: conflicting defintion of type symbol `union s'");
  EXPECT_EQ(
    error_of("int v; char v;"),
    "error: symbol `v' defined twice with different types:\nOriginal: int\n     New: signed char");
}

// A qualifier after a star qualifies that pointer, not what it points to,
// and a function returning such a pointer names its parameters as its own.
TEST(c_typecheck_unit, qualified_pointers)
{
  unitt unit("int x; int * const p = &x; int * const *q; int ** const r = 0;\n"
             "int * const f(int a) { return a ? &x : 0; }\n");
  ASSERT_FALSE(unit.failed) << unit.handler.last();

  const typet &p = unit.symbol("c::p").type;
  // For p the mark sits on the pointer and not on the int behind it: p cannot change, x can.
  EXPECT_TRUE(p.get_bool("#constant"));
  EXPECT_FALSE(p.subtype().get_bool("#constant"));
  const typet &q = unit.symbol("c::q").type;
  EXPECT_FALSE(q.get_bool("#constant"));
  // The star written last is outermost. In q the const stands before it and so belongs to the
  // inner pointer. In r it follows both stars and belongs to the outer one.
  EXPECT_TRUE(q.subtype().get_bool("#constant"));
  const typet &r = unit.symbol("c::r").type;
  EXPECT_TRUE(r.get_bool("#constant"));
  EXPECT_FALSE(r.subtype().get_bool("#constant"));

  const code_typet &f = to_code_type(unit.symbol("c::f").type);
  ASSERT_EQ(f.arguments().size(), 1u);
  // The identifier must contain f. The qualifier in the return type lies between the stars and the
  // name, and the parameter still has to be entered under its own function.
  EXPECT_EQ(f.arguments()[0].get_identifier(), "c::unit::f::a");
  EXPECT_TRUE(f.return_type().get_bool("#constant"));
}
