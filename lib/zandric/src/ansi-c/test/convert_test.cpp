/*
 * Tests the clean-up that ansi_c_convert makes between parsing and type checking, on source text
 * and on trees built by hand. For text, converted_unitt runs the parser, takes the tree from the
 * global parser object, converts it and keeps the messages; the tests then look up declarations by
 * their prefixed names, such as c::x. The expectations cover resolved types, renamed identifiers,
 * struct and enum bodies split off as tags, error messages, and chains long enough to exhaust a
 * recursive walk.
 */
#include <gtest/gtest.h>

#include <ansi-c/ansi_c_convert.h>
#include <ansi-c/ansi_c_parser.h>
#include <util/std_types.h>

#include "c_parser_test_util.h"

namespace
{

// parses and cleans up a translation unit; false when both succeeded
struct converted_unitt
{
  // Conversion runs even after a failed parse, so tests look at parse_error first; convert_error
  // means little without it.
  bool parse_error = false, convert_error = false;
  ansi_c_parse_treet tree;
  std::vector<std::string> messages;

  explicit converted_unitt(const std::string &text)
  {
    c_parser_runt run(text);
    parse_error = run.parse();
    // The parser object is global and run ends with this constructor, so the tree is swapped into
    // the member, where it lives as long as the unit.
    tree.swap(ansi_c_parser.parse_tree);
    convert_error = ansi_c_convert(tree, "", run.handler);
    // Copied out before run goes away; parser and conversion messages share this one list.
    messages = run.handler.lines();
  }

  // the last declaration of the name
  const ansi_c_declarationt &item(const std::string &name) const
  {
    // The result refers into tree, so it must not be used after the unit is gone.
    for(auto it = tree.items.rbegin(); it != tree.items.rend(); ++it)
      if(it->get_name() == name)
        return *it;
    // ADD_FAILURE does not stop the test, so the caller still needs a reference that outlives this
    // call; it gets an empty declaration.
    static ansi_c_declarationt none;
    ADD_FAILURE() << "no declaration " << name;
    return none;
  }
};

TEST(CleanUp, Expressions)
{
  config_guardt guard;
  recording_handlert handler;

  // Builds x = constant by hand with the two attributes that conversion consumes: the identifier
  // gains its prefix and both attributes are removed.
  exprt e("=");
  exprt x("symbol");
  x.set("identifier", "x");
  x.set("#id_class", 1);
  x.set("#base_name", "x");
  e.move_to_operands(x);
  e.copy_to_operands(exprt("constant"));
  EXPECT_FALSE(ansi_c_convert(e, "", handler));
  EXPECT_EQ(e.op0().get("identifier"), "c::x");
  EXPECT_TRUE(e.op0().find("#id_class").is_nil());
  EXPECT_TRUE(e.op0().find("#base_name").is_nil());

  c_parser_runt run("(unsigned char)y + sizeof(int) + sizeof z", ansi_c_parsert::EXPRESSION);
  ASSERT_FALSE(run.parse());
  exprt sum = run.expression();
  EXPECT_FALSE(ansi_c_convert(sum, "", handler));
  // Addition groups from the left, so the tree is (cast + sizeof(int)) + sizeof z: op0().op0() is
  // the cast, op0().op1() the sizeof of a type, and op1() the sizeof of an expression.
  const exprt &cast = sum.op0().op0();
  EXPECT_EQ(cast.type(), unsignedbv_typet(8));
  EXPECT_EQ(cast.op0().get("identifier"), "c::y");
  // With a type, sizeof carries it in sizeof-type; with an expression, it keeps z as its operand.
  EXPECT_EQ(sum.op0().op1().find("sizeof-type"), signedbv_typet(32));
  EXPECT_EQ(sum.op1().op0().get("identifier"), "c::z");
}

TEST(CleanUp, Declarations)
{
  converted_unitt u("typedef int T;"
                    "static int *p;"
                    "struct S { int m; } s;"
                    "void f(int a, ...);"
                    "void *v;"
                    "enum E { A } e;"
                    "inline static int g(int b) { for(;;b++) ; for(;;) ; return b; }");
  ASSERT_FALSE(u.parse_error) << (u.messages.empty() ? "" : u.messages.back());
  ASSERT_FALSE(u.convert_error) << (u.messages.empty() ? "" : u.messages.back());

  const auto &t = u.item("c::T");
  EXPECT_TRUE(t.get_is_macro());
  EXPECT_EQ(t.find("type"), signedbv_typet(32));

  const auto &p = u.item("c::p");
  EXPECT_TRUE(p.get_is_static());
  EXPECT_EQ(p.find("type"), pointer_typet(signedbv_typet(32)));

  // storage words of members do not reach the declaration
  const auto &s = u.item("c::s");
  EXPECT_FALSE(s.get_is_static());
  // The struct body becomes an item of its own, c::tag-S, and s only refers to it by identifier.
  EXPECT_EQ(s.find("type").get("identifier"), "c::tag-S");
  const auto &tag = u.item("c::tag-S");
  const irept &component = tag.find("type").find("components").get_sub().at(0);
  EXPECT_EQ(component.id(), "component");
  EXPECT_EQ(component.get("name"), "m");
  EXPECT_EQ(component.get("pretty_name"), "m");

  const irept &f_type = u.item("c::f").find("type");
  // The return type moves from subtype to return_type, which leaves subtype nil.
  EXPECT_EQ(f_type.find("return_type").id(), "empty");
  EXPECT_TRUE(f_type.find("subtype").is_nil());
  const irept &arguments = f_type.find("arguments");
  EXPECT_TRUE(arguments.get_bool("ellipsis"));
  // The ellipsis has turned into a flag on the list, so of "int a, ..." only a is still counted.
  ASSERT_EQ(arguments.get_sub().size(), 1u);
  EXPECT_EQ(arguments.get_sub()[0].id(), "argument");
  // The parameter of the prototype is named c::1::a, whereas that of g, which has a body, is
  // c::g::b below.
  EXPECT_EQ(arguments.get_sub()[0].get("#identifier"), "c::1::a");
  EXPECT_EQ(arguments.get_sub()[0].get("#base_name"), "a");

  EXPECT_EQ(u.item("c::v").find("type"), pointer_typet(empty_typet()));
  EXPECT_EQ(u.item("c::tag-E").find("type").get("width"), "32");

  const auto &g = u.item("c::g");
  EXPECT_TRUE(g.get_is_inline());
  EXPECT_TRUE(g.get_is_static());
  const exprt &body = g.value();
  const exprt &for1 = body.op0();
  // The b++ of the loop is wrapped in an expression statement, so op2() is the statement, its
  // op0() the increment, and the op0() of that is b.
  EXPECT_EQ(for1.op2().get("statement"), "expression");
  EXPECT_EQ(for1.op2().op0().op0().get("identifier"), "c::g::b");
  // In for(;;) the missing step stays nil and is not wrapped.
  EXPECT_TRUE(body.op1().op2().is_nil());
}

TEST(CleanUp, Errors)
{
  // Both texts get through the grammar and are refused only by the conversion, with exactly one
  // message.
  const struct
  {
    const char *text;
    const char *message;
  } cases[] = {
    {"long float x;", "line 1: conflicting type modifiers"},
    {"int f() = 1;", "line 1: function `f' cannot have an initializer"},
  };
  for(const auto &c : cases)
  {
    converted_unitt u(c.text);
    ASSERT_FALSE(u.parse_error) << c.text;
    EXPECT_TRUE(u.convert_error) << c.text;
    ASSERT_EQ(u.messages.size(), 1u) << c.text;
    EXPECT_EQ(u.messages[0], c.message);
  }

  config_guardt guard;
  recording_handlert handler;

  // an ellipsis that is not last, a statement that is not C
  ansi_c_parse_treet tree;
  ansi_c_declarationt d;
  d.set_name("f");
  typet code("code");
  code.subtype() = typet("int");
  // Two ellipses in a row make the first one not last. No location is set, and the expected
  // message has no line prefix.
  code.add("arguments").get_sub().push_back(irept("ansi_c_ellipsis"));
  code.add("arguments").get_sub().push_back(irept("ansi_c_ellipsis"));
  d.add("type") = code;
  d.value().make_nil();
  tree.items.push_back(d);
  EXPECT_TRUE(ansi_c_convert(tree, "", handler));
  EXPECT_EQ(handler.last(), "ellipsis only allowed as last argument");

  tree.clear();
  // The tree received a copy of d, so d can be used again; its arguments are emptied so that the
  // ellipsis error cannot hide the one about the statement.
  d.add("type") = code;
  d.add("type").add("arguments").get_sub().clear();
  codet assign("assign");
  assign.add("#location").set("line", "9");
  d.value() = assign;
  tree.items.push_back(d);
  EXPECT_TRUE(ansi_c_convert(tree, "", handler));
  EXPECT_EQ(handler.last(), "line 9: unexpected statement during conversion: assign");
}

// Chains as long as a generated program has: the grammar takes sums,
// member accesses, calls and array suffixes by left recursion, so their
// depth has no bound in the parser, and the clean-up walks them without
// recursion.
// The scanner shares one tree among the occurrences of an identifier on
// a line that resolve alike, and the clean-up converts it once; names
// that resolve differently on the line stay apart.
TEST(CleanUp, IdentifiersRecurringOnALine)
{
  config_guardt guard;
  converted_unitt unit("int v; void f(void) { v = v + v; { int v; v = v; } v = v; v++; }");
  ASSERT_FALSE(unit.parse_error);
  ASSERT_FALSE(unit.convert_error);

  std::vector<std::string> identifiers;
  // Walks the body with an explicit stack. The last node pushed is visited first, so children are
  // pushed in reverse to come out in source order, which the expected list depends on.
  std::vector<const irept *> work{&unit.item("c::f").value()};
  while(!work.empty())
  {
    // The reference is to the tree node and not to the stack slot, so it stays good after pop_back
    // and while the stack grows.
    const irept &node = *work.back();
    work.pop_back();
    if(node.id() == "symbol")
    {
      identifiers.push_back(node.get_string("identifier"));
      EXPECT_TRUE(node.find("#id_class").is_nil());
      EXPECT_TRUE(node.find("#base_name").is_nil());
    }
    for(auto it = node.get_sub().rbegin(); it != node.get_sub().rend(); ++it)
      work.push_back(&*it);
    if(node.find("operands").is_not_nil())
      work.push_back(&node.find("operands"));
  }
  // Three names from v = v + v, three from the inner block counting its declaration, and three
  // from v = v and v++ after it. The inner v must not rename the outer ones on the same line.
  EXPECT_EQ(identifiers,
            (std::vector<std::string>{"c::v", "c::v", "c::v", "c::f::1::1::v", "c::f::1::1::v",
                                      "c::f::1::1::v", "c::v", "c::v", "c::v"}));
}

TEST(CleanUp, DeepInput)
{
  const int depth = 100000, shorter = 20000;
  auto repeat = [](const std::string &s, int n)
  {
    std::string result;
    for(int i = 0; i < n; i++)
      result += s;
    return result;
  };

  // The member and call chains make no sense as types, since b is a pointer and f returns int, but
  // this stage does not check types and must accept them.
  converted_unitt u("struct s { struct s *b; } a;\n"
                    "int f(int);\n"
                    "int sum = 1" +
                    repeat("+1", depth) +
                    ";\n"
                    "int member = a" +
                    repeat(".b", shorter) +
                    ";\n"
                    "int call = f(1)" +
                    repeat("(1)", shorter) +
                    ";\n"
                    "int array" +
                    repeat("[1]", depth) +
                    "[2][3];\n"
                    "int " +
                    repeat("*", 2000) + "pointer;\n");
  ASSERT_FALSE(u.parse_error) << (u.messages.empty() ? "" : u.messages.back());
  ASSERT_FALSE(u.convert_error) << (u.messages.empty() ? "" : u.messages.back());

  const exprt *sum = &u.item("c::sum").value();
  int terms = 1;
  // 1+1+1 is (1+1)+1, so following op0 passes one plus sign at a time; 100000 signs join 100001
  // terms.
  for(; sum->id() == "+"; sum = &sum->op0())
    terms++;
  EXPECT_EQ(terms, depth + 1);

  const exprt *member = &u.item("c::member").value();
  // Each step strips one .b from the right, and after all of them the symbol a is left.
  for(int i = 0; i < shorter; i++)
    member = &member->op0();
  EXPECT_EQ(member->get("identifier"), "c::a");

  // the suffixes read from the left: the innermost array is of 3
  const irept *array = &u.item("c::array").find("type");
  // Steps through the 100000 outer arrays of 1, which leaves the one of 2, then the one of 3, then
  // int.
  for(int i = 0; i < depth; i++)
  {
    ASSERT_EQ(array->id(), "array");
    array = &array->find("subtype");
  }
  EXPECT_EQ(array->find("size").get("value"), "2");
  EXPECT_EQ(array->find("subtype").find("size").get("value"), "3");
  EXPECT_EQ(array->find("subtype").find("subtype"), signedbv_typet(32));

  const irept *pointer = &u.item("c::pointer").find("type");
  for(int i = 0; i < 2000; i++)
    pointer = &pointer->find("subtype");
  EXPECT_EQ(*pointer, signedbv_typet(32));

  // pointers nest by right recursion, to the parser's depth
  converted_unitt deep_pointer("int " + repeat("*", depth) + "p;\n");
  // The 2000 stars above are accepted, while 100000 must end in a reported parse error.
  EXPECT_TRUE(deep_pointer.parse_error);
  ASSERT_FALSE(deep_pointer.messages.empty());
  EXPECT_EQ(deep_pointer.messages[0],
            "line 1: nested deeper than the parser's limit of levels before `*'");
}

} // namespace
