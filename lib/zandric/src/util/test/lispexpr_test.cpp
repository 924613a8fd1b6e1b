/*
 * Checks the reader and printer of Lisp-style expressions and their conversion to and from irept
 * trees. Text goes through parse into a lispexprt and out again through expr2string, while a tree
 * goes through irep2lisp and back through lisp2irep. The round trips are compared with full_eq, so
 * comment children such as #type must survive as well. parse returns true on failure, hence the
 * EXPECT_FALSE around texts that are accepted.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <sstream>

#include <util/irep.h>
#include <util/lispirep.h>

TEST(lispexpr, read_print)
{
  struct caset
  {
    const char *in;
    const char *out;
  };
  const caset cases[] = {
    {"(a b)", "(a b)"}, {"(a . b)", "(a . b)"},       {"(a)", "(a)"},
    {"()", "()"},       {"(a b c)", "(a b c)"},       {"(a b", "(a . b)"},
    {"   ", ""},        {"\"x\\\"y\"", "\"x\\\"y\""}, {"(1.5 \"s\")", "(1.5 \"s\")"},
    {")", ""},
  };
  for(const caset &c : cases)
  {
    lispexprt l;
    EXPECT_FALSE(l.parse(c.in)) << c.in;
    EXPECT_EQ(l.expr2string(), c.out) << c.in;
  }

  lispexprt l;
  EXPECT_TRUE(l.parse("(a ."));
  EXPECT_TRUE(l.parse(""));
}

TEST(lispexpr, list_tails)
{
  lispexprt l;
  l.parse("(a b)");
  // A closed list ends in a nil child, so (a b) has three children. The pair (a . b) has two, and
  // so does the unclosed "(a b", which is why it prints as a pair.
  ASSERT_EQ(l.children.size(), 3u);
  EXPECT_TRUE(l.children[2].is_nil());
  l.parse("(a . b)");
  EXPECT_EQ(l.children.size(), 2u);
  l.parse("(a b");
  EXPECT_EQ(l.children.size(), 2u);

  lispexprt s;
  s.parse("\"x\\\"y\"");
  EXPECT_EQ(s.kind, lispexprt::LISP_STRING);
  EXPECT_EQ(s.value, "x\"y");
}

TEST(lispexpr, number_stops_at_letter)
{
  lispexprt l;
  unsigned pos = 0;
  EXPECT_FALSE(l.parse("12ab", pos));
  EXPECT_EQ(l.kind, lispexprt::LISP_NUMBER);
  EXPECT_EQ(l.value, "12");
  // The position is left on the first character not consumed, the 'a' at index 2.
  EXPECT_EQ(pos, 2u);
}

TEST(lispexpr, tree_form)
{
  irept plus("plus");
  plus.get_sub().push_back(irept("x"));
  plus.get_sub().push_back(irept("y"));
  plus.add("#type").id("int");
  // Each child is written as its name followed by its tree, and an operand has "" for a name.
  EXPECT_EQ(plus.to_string(), "(\"plus\" \"\" (\"x\") \"\" (\"y\") \"#type\" (\"int\"))");

  std::ostringstream out;
  out << plus;
  EXPECT_EQ(out.str(), plus.to_string());

  plus.add("type").add("subtype").id("q");
  lispexprt l;
  irep2lisp(plus, l);
  irept back;
  lisp2irep(l, back);
  EXPECT_TRUE(full_eq(back, plus));

  lispexprt reparsed;
  ASSERT_FALSE(reparsed.parse(plus.to_string()));
  irept back2;
  lisp2irep(reparsed, back2);
  EXPECT_TRUE(full_eq(back2, plus));

  lispexprt sym;
  sym.parse("a");
  irept nil_tree;
  // A bare symbol is not a list, so it converts to nil instead of a tree named a.
  lisp2irep(sym, nil_tree);
  EXPECT_TRUE(nil_tree.is_nil());
}

TEST(lispexpr, read_print_loop)
{
  std::istringstream in("(a b)\n(a .\n(last");
  std::ostringstream out;
  std::streambuf *old_in = std::cin.rdbuf(in.rdbuf());
  std::streambuf *old_out = std::cout.rdbuf(out.rdbuf());
  int result = test_lispexpr();
  // The buffers go back before any check, since std::cin and std::cout must not keep pointing into
  // local streams that end with the test.
  std::cin.rdbuf(old_in);
  std::cout.rdbuf(old_out);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(out.str(), "(a b)\nParsing error\n");
}

// Nesting as deep as the trees of the system is read, printed, copied
// and converted without recursion.
TEST(lispexpr, deep_nesting)
{
  const int depth = 100000;
  lispexprt l;
  // No parenthesis is closed here, and the printer supplies all 100000 closing ones.
  ASSERT_FALSE(l.parse(std::string(depth, '(')));
  EXPECT_EQ(l.expr2string(), std::string(depth, '(') + std::string(depth, ')'));

  lispexprt copy(l);
  copy = l;
  EXPECT_EQ(copy.expr2string(), l.expr2string());

  irept tree("x");
  for(int i = 0; i < depth; i++)
  {
    irept wrapper("-");
    wrapper.get_sub().push_back(tree);
    // The swap makes the wrapper the new tree, one level deeper each round.
    tree.swap(wrapper);
  }
  lispexprt form;
  irep2lisp(tree, form);
  EXPECT_EQ(form.expr2string(), tree.to_string());
  irept back;
  lisp2irep(form, back);
  EXPECT_TRUE(full_eq(back, tree));
}

// A name given twice keeps its last value, as when the children are
// attached one after the other.
TEST(lispexpr, repeated_name)
{
  lispexprt l;
  ASSERT_FALSE(l.parse("(\"a\" \"n\" (\"x\") \"\" (\"c\") \"n\" (\"y\"))"));
  irept tree;
  lisp2irep(l, tree);
  EXPECT_EQ(tree.find("n").id(), "y");
  ASSERT_EQ(tree.get_sub().size(), 1u);
  EXPECT_EQ(tree.get_sub()[0].id(), "c");
}
