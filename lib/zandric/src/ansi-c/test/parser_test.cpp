/*
 * Feeds small C texts to the parser and checks the trees it builds, its error messages and its
 * scope handling. A c_parser_runt takes the text, and parse() on it returns true on failure, so
 * successful runs are tested with EXPECT_FALSE. Results are read from the parse tree of the global
 * ansi_c_parser, either as one expression or as a list of declarations whose order is part of what
 * is checked. The last tests skip parsing and call the lookup, scope and declaration functions of
 * that global object directly, so the order of their calls matters: each step builds on the state
 * left by the one before.
 */
#include <gtest/gtest.h>

#include <string>

#include <ansi-c/ansi_c_parser.h>

#include "c_parser_test_util.h"

namespace
{

// parses one expression; fails the test when it is not accepted
exprt expression(const std::string &text)
{
  // The tree is read from the global ansi_c_parser, not from run, so it has to be copied out
  // before another run starts. EXPECT is used since the ASSERT macros of gtest need a function
  // that returns void.
  c_parser_runt run(text, ansi_c_parsert::EXPRESSION);
  EXPECT_FALSE(run.parse()) << text << ": " << run.handler.last();
  // After a rejected text the tree may be empty, and back() on an empty container is undefined;
  // the caller then gets an empty expression and its own checks fail.
  if(ansi_c_parser.parse_tree.items.empty())
    return exprt();
  // tags that the expression names are declared before it
  return ansi_c_parser.parse_tree.items.back();
}

// Returns a reference, so callers pass parts of named trees such as minus, which live on past the
// comparison.
const irep_idt &identifier(const exprt &e)
{
  return e.get("identifier");
}

TEST(Grammar, Expressions)
{
  {
    c_parser_runt run("a, b", ansi_c_parsert::EXPRESSION);
    // Outside an argument list the comma is an operator: the text gives one item, not two. In f(a,
    // b) below it separates arguments instead.
    ASSERT_FALSE(run.parse());
    ASSERT_EQ(ansi_c_parser.parse_tree.items.size(), 1u);
    EXPECT_EQ(run.expression().id(), "comma");
  }

  // Subtraction groups to the left, (a - b) - c, so the left operand is again a subtraction and
  // the right one is plain c.
  exprt minus = expression("a - b - c");
  EXPECT_EQ(minus.id(), "-");
  EXPECT_EQ(minus.op0().id(), "-");
  EXPECT_EQ(identifier(minus.op1()), "c");
  EXPECT_TRUE(minus.find("#location").is_not_nil());

  // Assignment groups to the right, a = (b = c). It is a sideeffect whose kind stands in
  // "statement", which leaves the id "=" free for the comparison checked below.
  exprt assign = expression("a = b = c");
  EXPECT_EQ(assign.id(), "sideeffect");
  EXPECT_EQ(assign.get("statement"), "assign");
  EXPECT_EQ(identifier(assign.op0()), "a");
  EXPECT_EQ(assign.op1().get("statement"), "assign");

  EXPECT_EQ(expression("a == b").id(), "=");
  EXPECT_EQ(expression("a != b").id(), "notequal");
  EXPECT_EQ(expression("a % b").id(), "mod");
  EXPECT_EQ(expression("a << b").id(), "shl");
  // The root shows which operator binds loosest: || lies above &&, and | above ^ and &.
  EXPECT_EQ(expression("a && b || c").id(), "or");
  EXPECT_EQ(expression("a | b ^ c & d").id(), "bitor");
  // A compound assignment is one statement kind, not a plain assignment of a product. The kind
  // names the operator, by its sign for *= but by a word for |=.
  EXPECT_EQ(expression("a *= 2").get("statement"), "assign*");
  EXPECT_EQ(expression("a |= 2").get("statement"), "assign_bitor");

  // With the middle operand left out there are two operands, and the tree is a sideeffect
  // statement; the full form becomes an "if" expression.
  exprt gcc = expression("x ? : y");
  EXPECT_EQ(gcc.get("statement"), "gcc_conditional_expression");
  EXPECT_EQ(gcc.operands().size(), 2u);
  EXPECT_EQ(expression("x ? y : z").id(), "if");

  // A call has two operands, the function and an "arguments" node. That node is there even when
  // the list is empty, so op1() may be read without a check of the argument count.
  exprt call0 = expression("f()");
  EXPECT_EQ(call0.get("statement"), "function_call");
  ASSERT_EQ(call0.operands().size(), 2u);
  EXPECT_EQ(call0.op1().id(), "arguments");
  EXPECT_TRUE(call0.find("#location").is_not_nil());
  exprt call2 = expression("f(a, b)");
  EXPECT_EQ(call2.op1().operands().size(), 2u);
  // The location of a call depends on its form: f() has one on the call itself, f(a, b) has none
  // there. Code that reports positions must cope with a nil location.
  EXPECT_TRUE(call2.find("#location").is_nil());

  // Adjacent literals are joined into one constant. The array size counts the terminating zero, 4
  // + 1 = 5, and is stored as 32 binary digits: 29 zeros and then 101.
  exprt strings = expression("\"ab\" \"cd\"");
  EXPECT_EQ(strings.id(), "string-constant");
  EXPECT_EQ(strings.get("value"), "abcd");
  EXPECT_EQ(strings.type().find("size").get("value"), std::string(29, '0') + "101");

  EXPECT_EQ(expression("s.T").get("component_name"), "T");
  EXPECT_EQ(expression("p->x").id(), "ptrmember");
  EXPECT_EQ(expression("i++").get("statement"), "postincrement");
  EXPECT_EQ(expression("--i").get("statement"), "predecrement");
  // Prefix operators apply from the inside out, so the first one written, !, ends up as the root.
  EXPECT_EQ(expression("!*&-~+x").id(), "not");
  EXPECT_EQ(expression("a[1]").id(), "index");

  // The two forms are told apart by where the argument is kept: an expression is an operand, while
  // a type goes under "sizeof-type" and leaves the node without operands.
  exprt sizeof_expr = expression("sizeof x");
  EXPECT_EQ(sizeof_expr.operands().size(), 1u);
  EXPECT_TRUE(sizeof_expr.find("sizeof-type").is_nil());
  exprt sizeof_type = expression("sizeof(int)");
  EXPECT_FALSE(sizeof_type.has_operands());
  EXPECT_EQ(sizeof_type.find("sizeof-type").id(), "int");

  // Several specifier words are not resolved to one type here; they stay together in a
  // merged_type.
  exprt cast = expression("(unsigned char)x");
  EXPECT_EQ(cast.id(), "typecast");
  EXPECT_EQ(cast.type().id(), "merged_type");

  // An abstract declarator is read from the inside out: the star in parentheses comes first, so
  // this is a pointer to an array of int, not an array of pointers.
  exprt pointer_cast = expression("(int (*)[3])p");
  EXPECT_EQ(pointer_cast.type().id(), "pointer");
  EXPECT_EQ(pointer_cast.type().subtype().id(), "array");
  EXPECT_EQ(pointer_cast.type().subtype().subtype().id(), "int");

  // A designation of one member puts component_name on the list element itself. The longer path in
  // the next case is kept under "designator" instead.
  exprt literal = expression("(struct S){ .a = 1 }");
  EXPECT_EQ(literal.op0().id(), "designated_list");
  EXPECT_EQ(literal.op0().op0().get("component_name"), "a");

  // a list with designations may mix in positional elements; a designation
  // is a path of members and indexes; a list without any stays positional
  exprt mixed = expression("(struct S){ .a[1].b = 1, 2 }");
  // The list has two elements. The first has a path of three steps, member a, an index and member
  // b, in source order; the second, 2, has no designation and stays a bare constant.
  ASSERT_EQ(mixed.op0().id(), "designated_list");
  ASSERT_EQ(mixed.op0().operands().size(), 2u);
  const exprt &designator = static_cast<const exprt &>(mixed.op0().op0().find("designator"));
  ASSERT_EQ(designator.operands().size(), 3u);
  EXPECT_EQ(designator.op0().get("component_name"), "a");
  EXPECT_EQ(designator.op1().id(), "index");
  EXPECT_EQ(designator.op2().get("component_name"), "b");
  EXPECT_EQ(mixed.op0().op1().id(), "constant");
  // The comma after the 2 adds no element, so the list has two. The brackets are empty, so the
  // array type is still incomplete.
  exprt positional = expression("(int[]){ 1, 2, }");
  EXPECT_EQ(positional.op0().id(), "constant");
  EXPECT_EQ(positional.op0().type().id(), "incomplete_array");
  EXPECT_EQ(positional.op0().operands().size(), 2u);

  // the designator is the access path from the object
  exprt offset = expression("__builtin_offsetof(struct S, a.b[2])");
  const exprt &path = static_cast<const exprt &>(offset.find("designator"));
  // The last step written is the outermost node. For a.b[2] the walk goes from the index to member
  // b, then to member a, and ends at offsetof_base, which stands for the object.
  ASSERT_EQ(path.id(), "index");
  EXPECT_EQ(path.op0().get("component_name"), "b");
  EXPECT_EQ(path.op0().op0().get("component_name"), "a");
  EXPECT_EQ(path.op0().op0().op0().id(), "offsetof_base");
  // The GNU spelling sets "preferred" in addition, so the two spellings of the alignment operator
  // stay distinguishable in the tree.
  EXPECT_EQ(expression("_Alignof(int)").find("alignof-type").id(), "int");
  EXPECT_TRUE(expression("__alignof__ x").get_bool("preferred"));
  EXPECT_EQ(expression("__builtin_va_arg(ap, int)").id(), "builtin_va_arg");

  exprt statement = expression("({ int x; x; })");
  EXPECT_EQ(statement.get("statement"), "statement_expression");
  EXPECT_EQ(statement.op0().get("statement"), "block");
}

// parses a translation unit; fails the test when it is not accepted
class TranslationUnit: public ::testing::Test
{
protected:
  // The declarations are returned by value, so a test can keep them after run is gone and parse
  // again into the same variable.
  std::vector<ansi_c_declarationt> parse(const std::string &text)
  {
    c_parser_runt run(text);
    EXPECT_FALSE(run.parse()) << text << ": " << run.handler.last();
    return run.items();
  }

  // Gives the full names in the order of declaration. Tests compare the whole list, which pins the
  // order and any repeated entries as well as the names.
  static std::vector<std::string> names(const std::vector<ansi_c_declarationt> &items)
  {
    std::vector<std::string> result;
    for(const auto &i : items)
      result.push_back(i.get_name().as_string());
    return result;
  }
};

TEST_F(TranslationUnit, DeclaringLists)
{
  // Each declarator yields a declaration of its own. They share the specifier int, but a star or a
  // bracket belongs to its declarator alone, so b is a pointer while a stays an int.
  auto items = parse("int a, *b = 0, c[3];");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].find("type").id(), "int");
  EXPECT_EQ(items[1].find("type").id(), "pointer");
  EXPECT_EQ(items[1].find("type").find("subtype").id(), "int");
  EXPECT_EQ(items[1].value().id(), "constant");
  EXPECT_EQ(items[2].find("type").id(), "array");
  EXPECT_TRUE(items[0].get_is_global());
  // A text of nothing but white space is accepted and declares nothing.
  EXPECT_TRUE(parse(" \n").empty());
}

TEST_F(TranslationUnit, Declarators)
{
  // Without parentheses the call brackets bind tighter than the star: f is a function returning a
  // pointer, g a pointer to a function.
  auto items = parse("int *f(); int (*g)(); int a[2][3]; int * const p; int e[]; int * const *q;");
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0].find("type").id(), "code");
  EXPECT_EQ(items[0].find("type").find("subtype").id(), "pointer");
  EXPECT_EQ(items[1].find("type").id(), "pointer");
  EXPECT_EQ(items[1].find("type").find("subtype").id(), "code");
  // The first bracket is the outermost array: a has 2 elements, and each of them is an array of 3.
  const irept &a = items[2].find("type");
  EXPECT_EQ(a.id(), "array");
  EXPECT_EQ(a.find("size").get("value"), "2");
  EXPECT_EQ(a.find("subtype").find("size").get("value"), "3");
  // the qualifier after a star qualifies that pointer: p is a const
  // pointer to int, q a pointer to a const pointer to int
  const typet &p = static_cast<const typet &>(items[3].find("type"));
  // The qualifier and the pointer stand side by side in a merged_type, const first and the pointer
  // last; int is found below the pointer, not beside it.
  ASSERT_EQ(p.id(), "merged_type");
  ASSERT_EQ(p.subtypes().size(), 2u);
  EXPECT_EQ(p.subtypes().front().id(), "const");
  EXPECT_EQ(p.subtypes().back().id(), "pointer");
  EXPECT_EQ(p.subtypes().back().subtype().id(), "int");
  EXPECT_EQ(items[4].find("type").id(), "incomplete_array");
  const typet &q = static_cast<const typet &>(items[5].find("type"));
  ASSERT_EQ(q.id(), "pointer");
  // Compares whole trees: what q points to has to equal the complete type of p, its const
  // included.
  EXPECT_EQ(q.subtype(), p);
}

TEST_F(TranslationUnit, Enumerations)
{
  // One enum definition gives five declarations. The tag comes before the constants, whose type is
  // a symbol naming it, and once more after them.
  auto items = parse("enum E { A, B = 5, C };");
  EXPECT_EQ(names(items), (std::vector<std::string>{"tag-E", "A", "B", "C", "tag-E"}));
  ASSERT_EQ(items.size(), 5u);
  // The implicit value of A is zero as 32 binary digits, whereas B keeps the text 5 from the
  // source. C is left as a sum whose left operand is B, so its value still has to be worked out
  // later.
  EXPECT_EQ(items[1].value().get("value"), std::string(32, '0'));
  EXPECT_EQ(items[2].value().get("value"), "5");
  const exprt &c = items[3].value();
  EXPECT_EQ(c.id(), "+");
  EXPECT_EQ(c.op0().get("identifier"), "B");
  EXPECT_TRUE(items[3].get_is_macro());
  EXPECT_EQ(items[3].find("type").id(), "symbol");
  EXPECT_EQ(items[3].find("type").get("identifier"), "tag-E");
}

TEST_F(TranslationUnit, ScopedNames)
{
  auto items = parse("void f(int x) { int y = x; { int y; } }");
  // Prefixes mirror the nesting: arguments get f::, the body f::1:: and the block inside it
  // f::1::1::, so the two variables y differ. The function itself comes after everything declared
  // inside it, which is why items.back() is f.
  EXPECT_EQ(names(items), (std::vector<std::string>{"f::x", "f::1::y", "f::1::1::y", "f"}));
  EXPECT_TRUE(items[0].get_is_argument());
  EXPECT_EQ(items.back().value().get("statement"), "block");

  items = parse("void g(int, int x, char) { }");
  // Unnamed arguments have a counter of their own: int gets 0, the named x does not count, and
  // char gets 1.
  EXPECT_EQ(names(items),
            (std::vector<std::string>{"g::#anon_arg0", "g::x", "g::#anon_arg1", "g"}));

  // Arguments of a prototype without a body are no items of the list; items[1] is already k. Each
  // prototype has a numbered prefix, 1:: and 2:: here, which keeps its argument a apart from that
  // of the other.
  items = parse("void h(int a, int b); void k(int a[]);");
  const irept &args = items[0].find("type").find("arguments");
  ASSERT_EQ(args.get_sub().size(), 2u);
  EXPECT_EQ(args.get_sub()[0].get("name"), "1::a");
  EXPECT_EQ(items[1].find("type").find("arguments").get_sub()[0].get("name"), "2::a");

  // items[0] is the argument. Declared as an array, it is recorded as the pointer that C turns it
  // into.
  items = parse("int m(int a[]) { return a[0]; }");
  EXPECT_EQ(items[0].find("type").id(), "pointer");

  // In an old-style definition the argument is declared twice, first by the name list with the
  // placeholder type KnR and then by int a. Code that wants its type must not stop at the first
  // entry.
  items = parse("g(a) int a; { return a; }");
  EXPECT_EQ(names(items), (std::vector<std::string>{"g::a", "g::a", "g"}));
  EXPECT_EQ(items[0].find("type").id(), "KnR");
}

TEST_F(TranslationUnit, Tags)
{
  // Structs without a tag get a numbered one, so the two stay different types. The tag is declared
  // before the variable, whose type is a symbol referring to it.
  auto items = parse("struct { int a; } x; struct { int b; } y;");
  EXPECT_EQ(names(items), (std::vector<std::string>{"tag-#anon0", "x", "tag-#anon1", "y"}));
  EXPECT_EQ(items[0].find("type").find("components").get_sub().size(), 1u);
  EXPECT_EQ(items[1].find("type").get("identifier"), "tag-#anon0");

  items = parse("struct S { struct S *next; };");
  ASSERT_EQ(items.size(), 2u);
  // While the body is still open the tag is declared as incomplete_struct, which is what the
  // member next can refer to. The complete struct follows as a second declaration of the same tag.
  EXPECT_EQ(items[0].find("type").id(), "incomplete_struct");
  EXPECT_EQ(items[1].find("type").id(), "struct");
  EXPECT_EQ(items[1].find("type").get("tag"), "S");

  items = parse("struct S x;");
  // Using an unknown tag declares it: x is preceded by an incomplete tag-S.
  EXPECT_EQ(names(items), (std::vector<std::string>{"tag-S", "x"}));
  EXPECT_EQ(items[0].find("type").id(), "incomplete_struct");
  EXPECT_TRUE(items[0].get_is_type());

  items = parse("struct S { int a; }; struct S x;");
  EXPECT_EQ(names(items), (std::vector<std::string>{"tag-S", "tag-S", "x"}));

  items = parse("struct { int a : 3, : 2; const b : 4; } z;");
  // An unnamed bit-field is kept as a component with an empty name, since it still takes up space.
  // The field b has a qualifier but no type specifier, so const is what c_bitfield wraps.
  const irept &components = items[0].find("type").find("components");
  ASSERT_EQ(components.get_sub().size(), 3u);
  EXPECT_EQ(components.get_sub()[0].find("type").id(), "c_bitfield");
  EXPECT_EQ(components.get_sub()[1].get("base_name"), "");
  EXPECT_EQ(components.get_sub()[2].find("type").find("subtype").id(), "const");
}

TEST_F(TranslationUnit, Typedefs)
{
  // After the typedef, T in k(T) is a type, whereas in m(int T) the int has already supplied the
  // type and T is the name. For k and m it is enough that the text is accepted.
  auto items = parse("typedef int T; T x; void k(T); void m(int T);");
  ASSERT_GE(items.size(), 2u);
  EXPECT_TRUE(items[0].get_is_typedef());
  EXPECT_TRUE(items[0].get_is_type());
  EXPECT_EQ(items[1].get_name(), "x");
  EXPECT_EQ(items[1].find("type").id(), "symbol");
  // The type symbol carries the class that the scanner gave the word; 2 is the one seen on typedef
  // names.
  EXPECT_EQ(items[1].find("type").get("#id_class"), "2");

  // In T T the first word is the type and the second declares a variable that hides it, so T = 1
  // parses as an assignment. The closing brace drops that scope, and T y can use the typedef
  // again.
  items = parse("typedef int T; void f() { T T; T = 1; } T y;");
  EXPECT_EQ(names(items), (std::vector<std::string>{"T", "f::1::T", "f", "y"}));

  items = parse("typedef int *P; P p;");
  EXPECT_TRUE(items[0].get_is_typedef());
  EXPECT_EQ(items[0].find("type").id(), "pointer");
}

TEST_F(TranslationUnit, Statements)
{
  auto items = parse("void f() {"
                     "  if (a) if (b) x; else y;"
                     "  do s; while (c);"
                     "  for (;;) ;"
                     "  while () x;"
                     "  switch (v) { case 1: x; default: break; }"
                     "  l: goto l;"
                     "  return;"
                     "  asm volatile (\"nop\" : \"=r\"(x) : \"r\"(y) : \"memory\");"
                     "}");
  ASSERT_FALSE(items.empty());
  const exprt &body = items.back().value();
  // Guards the fixed positions used below: 0 if, 1 do, 2 for, 3 while, 4 switch, 5 label, 6
  // return, 7 asm.
  ASSERT_EQ(body.operands().size(), 8u);

  const exprt &if_ = body.op0();
  EXPECT_EQ(if_.get("statement"), "ifthenelse");
  // The else belongs to the nearest if: the outer one has two operands, the condition and a
  // branch, and the inner one has a third.
  EXPECT_EQ(if_.operands().size(), 2u);
  EXPECT_EQ(if_.op1().operands().size(), 3u);

  const exprt &do_ = body.op1();
  EXPECT_EQ(do_.get("statement"), "dowhile");
  // The condition is the first operand, although it follows the body in the source.
  EXPECT_EQ(do_.op0().get("identifier"), "c");

  const exprt &for_ = body.op2();
  // There are four operands whatever is left out. A missing initialisation becomes a skip
  // statement, while a missing condition or step is nil, so the two need different tests.
  ASSERT_EQ(for_.operands().size(), 4u);
  EXPECT_EQ(for_.op0().get("statement"), "skip");
  EXPECT_TRUE(for_.op1().is_nil());
  EXPECT_TRUE(for_.op2().is_nil());

  // Empty parentheses after while are accepted; the condition is then nil.
  EXPECT_TRUE(body.op3().op0().is_nil());

  const exprt &switch_ = body.operands()[4];
  // From the switch the path goes to its body block and on to the first statement there, a label.
  // The value 1 is held in the sub-tree "case" of that label, which has one operand.
  const exprt &case_ = switch_.op1().op0();
  EXPECT_EQ(case_.get("statement"), "label");
  EXPECT_EQ(static_cast<const exprt &>(case_.find("case")).operands().size(), 1u);

  EXPECT_EQ(body.operands()[5].get("label"), "l");
  EXPECT_EQ(body.operands()[7].get("flavor"), "gcc");

  items = parse("void g() { }");
  EXPECT_EQ(items.back().value().get("statement"), "block");
  // An empty body is still a block, and it records where its closing brace stands.
  EXPECT_TRUE(items.back().value().find("#end_location").is_not_nil());
}

// The value stack keeps only what is unfinished: long files and long
// functions parse with the entries of finished statements and
// declarations released and the rest renumbered.
TEST_F(TranslationUnit, LongFunctionsAndFiles)
{
  const int count = 15000;
  std::string text = "int x;\nvoid f(int y)\n{\n";
  for(int i = 0; i < count; i++)
    text += "  if(y) { x = x + " + std::to_string(i) + "; }\n";
  text += "}\n";
  for(int i = 0; i < count; i++)
    text += "int v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";

  auto items = parse(text);
  // The list holds x, the argument f::y and f itself, and then the variables, hence 3 + count;
  // items[2] is the function.
  ASSERT_EQ(items.size(), 3u + count);

  const exprt &body = items[2].value();
  ASSERT_EQ(body.operands().size(), unsigned(count));
  // Looks at the first, the middle and the last statement, so a wrong renumbering at either end or
  // in between is noticed.
  for(int i : {0, count / 2, count - 1})
  {
    // The path runs from the if through its block and the expression statement to the assignment x
    // = x + i. The constant i is then the right operand of the sum on the right side.
    const exprt &assignment = body.operands()[i].op1().op0().op0();
    EXPECT_EQ(assignment.op1().op1().get("value"), std::to_string(i));
    EXPECT_EQ(assignment.find("#location").get("line"), std::to_string(i + 4));
  }
  EXPECT_EQ(body.find("#end_location").get("line"), std::to_string(count + 4));

  const ansi_c_declarationt &last = items.back();
  EXPECT_EQ(last.get_name(), "v" + std::to_string(count - 1));
  EXPECT_EQ(last.value().get("value"), std::to_string(count - 1));
  EXPECT_EQ(last.find("#location").get("line"), std::to_string(2 * count + 4));
}

TEST(Grammar, MscAssembly)
{
  // A block opened and closed on one line is taken as text up to the line feed, so the brace that
  // ends f has to stand on the next line.
  c_parser_runt run("void f() { __asm { mov eax, 1 }\n }", ansi_c_parsert::LANGUAGE,
                    ansi_c_parsert::MSC);
  ASSERT_FALSE(run.parse()) << run.handler.last();
  EXPECT_EQ(run.items().back().value().op0().get("flavor"), "msc");
}

TEST(Grammar, Errors)
{
  const struct
  {
    int grammar;
    // A std::string and not a plain pointer, since one text is built at run time from 10001
    // parentheses.
    std::string text;
    // Null where just the failure counts and the wording is left open.
    const char *message;
  } cases[] = {
    {ansi_c_parsert::LANGUAGE, "int f(\n\n)\n)", "file a.c line 4: syntax error before `)'"},
    {ansi_c_parsert::EXPRESSION, "$", "file a.c line 1: syntax error before `$'"},
    {ansi_c_parsert::EXPRESSION, "", "file a.c line 0: syntax error"},
    {ansi_c_parsert::EXPRESSION, "a +", "file a.c line 1: syntax error"},
    {ansi_c_parsert::EXPRESSION, std::string(10001, '('),
     "file a.c line 1: nested deeper than the parser's limit of levels before `('"},
    {ansi_c_parsert::EXPRESSION, "x\xEF", "file a.c line 1: syntax error before `\xEF'"},
    {ansi_c_parsert::LANGUAGE, "typedef typeof(x) T;", nullptr},
    {ansi_c_parsert::LANGUAGE, "int x = _Generic(1, int: 2);",
     "file a.c line 1: `_Generic' is not supported"},
    {ansi_c_parsert::LANGUAGE, "double d = 0x1.8p1;",
     "file a.c line 1: hexadecimal floating constants are not supported"},
    {ansi_c_parsert::LANGUAGE, "void f() { asm(\"\" : : \"r\"(x)); }", nullptr},
    {ansi_c_parsert::LANGUAGE, "struct { const : 3; } x;",
     "file a.c line 1: an unnamed bit-field without type specifier is not supported before `;'"},
    {ansi_c_parsert::LANGUAGE, "typedef int T; int *(T);",
     "file a.c line 1: a parenthesised typedef name as declarator is not supported before `T'"},
  };
  for(const auto &c : cases)
  {
    c_parser_runt run(c.text, c.grammar);
    // Has to be set before parse(), since the expected messages begin with the file name.
    ansi_c_parser.filename = "a.c";
    EXPECT_TRUE(run.parse()) << c.text;
    // Leaves the test when there is no message, as the checks below call back() on the list.
    ASSERT_FALSE(run.handler.messages.empty()) << c.text;
    EXPECT_EQ(run.handler.messages.back().level, 1u);
    if(c.message != nullptr)
    {
      // Cuts the text to 40 characters so that a failure of the deeply nested case stays readable.
      EXPECT_EQ(run.handler.last(), c.message) << c.text.substr(0, 40);
    }
    if(c.grammar == ansi_c_parsert::EXPRESSION)
    {
      // only the tags that the expression declared before the error
      for(const auto &item : ansi_c_parser.parse_tree.items)
        EXPECT_EQ(item.get("name"), "tag-S") << c.text;
    }
  }
}

TEST(Grammar, DeepNestingWithinTheStackLimit)
{
  // The counterpart of the 10001 open parentheses in the error table: 9000 levels still parse, so
  // the limit must not be lowered beneath that.
  c_parser_runt run(std::string(9000, '(') + "x" + std::string(9000, ')'),
                    ansi_c_parsert::EXPRESSION);
  EXPECT_FALSE(run.parse()) << run.handler.last();
}

TEST(Grammar, ExceptionsOfTheScannerLeaveTheParse)
{
  c_parser_runt run("int f() { return 'abcde'; }");
  // A character constant of five characters makes the scanner throw. parse() passes the exception
  // on instead of returning true, so callers need a handler besides the check of its result.
  EXPECT_THROW(run.parse(), std::string);
}

TEST(Grammar, ParserState)
{
  // Nothing is parsed here; the run is made for its effect on the global parser, which then has a
  // single scope with an empty prefix.
  c_parser_runt run("");
  ASSERT_EQ(ansi_c_parser.scopes.size(), 1u);
  EXPECT_EQ(ansi_c_parser.current_scope().prefix, "");

  std::string name = "x";
  // lookup changes its first argument: on success it becomes the full name with the prefix of the
  // scope, and for an unknown word it stays as it was. That is why name is assigned again before
  // each call below.
  EXPECT_EQ(ansi_c_parser.lookup(name, false), ID_CLASS_UNKNOWN);
  EXPECT_EQ(name, "x");

  // Tags share the map with other names under a "tag-" key, so an ordinary S and a struct S can
  // live in one scope.
  ansi_c_parser.current_scope().name_map["S"].id_class = ID_CLASS_ORDINARY;
  ansi_c_parser.current_scope().name_map["tag-S"].id_class = ID_CLASS_TAG;
  ansi_c_parser.new_scope("");
  EXPECT_EQ(ansi_c_parser.current_scope().prefix, "");
  ansi_c_parser.new_scope("main::");
  ansi_c_parser.current_scope().name_map["S"].id_class = ID_CLASS_TYPEDEF;

  name = "S";
  // The search starts at the innermost scope, so the typedef in main:: hides the ordinary S of the
  // outermost one.
  EXPECT_EQ(ansi_c_parser.lookup(name, false), ID_CLASS_TYPEDEF);
  EXPECT_EQ(name, "main::S");
  name = "S";
  // The same word looked up as a tag passes over the typedef and finds tag-S in the outermost
  // scope, whose prefix is empty.
  EXPECT_EQ(ansi_c_parser.lookup(name, true), ID_CLASS_TAG);
  EXPECT_EQ(name, "tag-S");
  name = "T";
  EXPECT_EQ(ansi_c_parser.lookup(name, true), ID_CLASS_UNKNOWN);
  EXPECT_EQ(name, "T");

  // With main:: gone, the ordinary S becomes visible again.
  ansi_c_parser.scopes.pop_back();
  name = "S";
  EXPECT_EQ(ansi_c_parser.lookup(name, false), ID_CLASS_ORDINARY);

  std::ostringstream out;
  // Emptied first, so that the prefix line is the whole output.
  ansi_c_parser.scopes.front().name_map.clear();
  ansi_c_parser.scopes.front().print(out);
  EXPECT_EQ(out.str(), "Prefix: \n");

  // clear keeps the grammar kind, the mode and the function name
  ansi_c_parser.grammar = ansi_c_parsert::EXPRESSION;
  ansi_c_parser.mode = ansi_c_parsert::MSC;
  ansi_c_parser.function = "f";
  ansi_c_parser.tag_following = true;
  // Two scopes are left at this point, and tag_following is set; clear() goes back to one scope
  // and resets the flag.
  ansi_c_parser.clear();
  EXPECT_EQ(ansi_c_parser.grammar, ansi_c_parsert::EXPRESSION);
  EXPECT_EQ(ansi_c_parser.mode, ansi_c_parsert::MSC);
  EXPECT_EQ(ansi_c_parser.function, "f");
  EXPECT_FALSE(ansi_c_parser.tag_following);
  EXPECT_EQ(ansi_c_parser.scopes.size(), 1u);
}

TEST(Grammar, NewDeclaration)
{
  c_parser_runt run("");

  typet specifier("int");
  exprt declarator("symbol");
  declarator.set("#base_name", "x");
  declarator.add("#location").set("line", "4");
  typet pointer("pointer");
  // Builds what the grammar would hand over for *x: the declared symbol sits at the innermost
  // place of the type. new_declaration takes the name from it and puts the specifier there, giving
  // a pointer to int.
  pointer.subtype().swap(declarator);

  exprt d;
  ansi_c_parser.new_scope("3::");
  ansi_c_parser.new_declaration(specifier, pointer, d, false, true);
  EXPECT_EQ(d.id(), "declaration");
  EXPECT_EQ(d.get("name"), "3::x");
  EXPECT_EQ(d.get("is_global"), "0");
  EXPECT_EQ(d.get("is_type"), "0");
  EXPECT_EQ(d.get("is_typedef"), "0");
  EXPECT_TRUE(d.find("value").is_nil());
  EXPECT_EQ(d.find("#location").get("line"), "4");
  EXPECT_EQ(d.find("type").find("subtype").id(), "int");
  // The map is keyed by the bare name x, while the declaration has the full name 3::x.
  EXPECT_EQ(ansi_c_parser.current_scope().name_map["x"].id_class, ID_CLASS_ORDINARY);

  // an abstract declarator declares no name
  irept nil;
  nil.make_nil();
  ansi_c_parser.new_declaration(specifier, nil, d, false, true);
  // d still held x from the call before, so the empty names also show that its old content is
  // replaced.
  EXPECT_EQ(d.get("base_name"), "");
  EXPECT_EQ(d.get("name"), "");

  // the scope keeps the class of the first declaration
  typet typedef_spec("merged_type");
  typedef_spec.subtypes().push_back(typet("typedef"));
  typedef_spec.subtypes().push_back(typet("int"));
  exprt t("symbol");
  t.set("#base_name", "T");
  ansi_c_parser.new_declaration(typedef_spec, t, d, false, true);
  EXPECT_EQ(d.get("is_typedef"), "1");
  exprt t2("symbol");
  t2.set("#base_name", "T");
  ansi_c_parser.new_declaration(specifier, t2, d, false, true);
  EXPECT_EQ(d.get("is_typedef"), "0");
  EXPECT_EQ(ansi_c_parser.current_scope().name_map["T"].id_class, ID_CLASS_TYPEDEF);

  EXPECT_EQ(ansi_c_parsert::get_class(typet("enum")), ID_CLASS_ORDINARY);
  EXPECT_EQ(ansi_c_parsert::get_class(typet("KnR")), ID_CLASS_ORDINARY);
  EXPECT_EQ(ansi_c_parsert::get_class(typet("struct")), ID_CLASS_TAG);
  // A struct inside a merged_type does not give the tag class: const struct counts as ordinary,
  // unlike the bare struct above.
  typet merged("merged_type");
  merged.subtypes().push_back(typet("const"));
  merged.subtypes().push_back(typet("struct"));
  EXPECT_EQ(ansi_c_parsert::get_class(merged), ID_CLASS_ORDINARY);
}

} // namespace
