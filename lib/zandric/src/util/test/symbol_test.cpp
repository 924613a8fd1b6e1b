/*
 * Checks how symbols convert to and from irept trees, print as text, enter a contextt and are
 * resolved through a namespacet. Symbols come from one small factory, go into one or two contexts,
 * and are then queried through a namespace built over them. The bool-returning calls report
 * failure as true, so EXPECT_FALSE marks success, while the reference-returning lookup, follow and
 * follow_macros throw a std::string. A namespace sees symbols added to its context after it was
 * built, and several tests rely on this.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <util/namespace.h>
#include <util/std_expr.h>

// The value stays nil and all flags stay unset, so each test sets only what it is about.
static symbolt make_symbol(const char *name, const char *base_name = "")
{
  symbolt s;
  s.name = name;
  s.base_name = base_name;
  s.type = typet("signedbv");
  return s;
}

TEST(symbol, tree_round_trip)
{
  symbolt s = make_symbol("main::x", "x");
  s.value = exprt("constant");
  s.location.set_line(12);
  s.module = "main";
  s.mode = "C";
  s.pretty_name = "x";
  s.ordering = 7;
  s.lvalue = s.static_lifetime = s.is_thread_local = s.is_volatile = s.binding = true;
  s.hierarchy.push_back("h");

  irept tree;
  s.to_irep(tree);
  EXPECT_EQ(tree.get("lvalue"), "1");
  // A false flag is left out of the tree, so finding it yields nil rather than "0".
  EXPECT_TRUE(tree.find("is_type").is_nil());

  symbolt back;
  back.from_irep(tree);
  irept tree2;
  back.to_irep(tree2);
  // Comparing two trees only proves that nothing is lost after the first conversion; the checks
  // below look at the restored symbol itself.
  EXPECT_TRUE(full_eq(tree, tree2));
  // The hierarchy does not travel through the tree, although "h" was set above.
  EXPECT_TRUE(back.hierarchy.empty());
  EXPECT_TRUE(back.binding && back.is_thread_local && back.is_volatile);
  EXPECT_FALSE(back.is_type);
  EXPECT_EQ(back.ordering, 7u);
  EXPECT_EQ(back.location.get_line(), "12");
}

TEST(symbol, default_tree_form)
{
  irept tree;
  symbolt().to_irep(tree);
  EXPECT_EQ(tree.find("type").id(), "");
  EXPECT_TRUE(tree.find("value").is_nil());
  EXPECT_TRUE(tree.find("location").is_nil());
  EXPECT_EQ(tree.get("ordering"), "0");
  EXPECT_EQ(tree.get_named_sub().size(), 9u);

  // The ordering is unsigned in the symbol but signed as text: "-1" wraps to 4294967295 and is
  // written back as "-1".
  irept minus_one;
  minus_one.set("ordering", "-1");
  symbolt s;
  s.from_irep(minus_one);
  EXPECT_EQ(s.ordering, 4294967295u);
  s.to_irep(tree);
  EXPECT_EQ(tree.get("ordering"), "-1");
}

TEST(symbol, show)
{
  symbolt s = make_symbol("x");
  // This flag has no text of its own, so the flags line below stays empty.
  s.is_exported = true;
  std::ostringstream out;
  s.show(out);
  EXPECT_EQ(out.str(),
            "  x\n"
            "    type:  signedbv\n"
            "    value: nil\n"
            "  flags:\n"
            "  location: \n"
            "  hierarchy:\n"
            "\n");

  s.is_type = s.lvalue = true;
  s.mode = "C";
  s.hierarchy.push_back("a");
  std::ostringstream out2;
  out2 << s;
  EXPECT_NE(out2.str().find("  flags: lvalue type mode=C\n"), std::string::npos);
  EXPECT_NE(out2.str().find("  hierarchy: a\n"), std::string::npos);
}

TEST(context, add_and_move)
{
  contextt context;
  EXPECT_FALSE(context.add(make_symbol("a")));
  // The different base name shows that a refused duplicate leaves both indexes untouched: the sole
  // key is still "".
  symbolt second = make_symbol("a", "other");
  EXPECT_TRUE(context.add(second));
  EXPECT_EQ(context.symbols.size(), 1u);
  EXPECT_EQ(context.base_name_index.size(), 1u);
  EXPECT_EQ(context.module_index.size(), 1u);
  EXPECT_EQ(context.base_name_index.begin()->first, "");

  symbolt m = make_symbol("b", "b");
  m.binding = true;
  m.hierarchy.push_back("h");
  symbolt *entry = nullptr;
  EXPECT_FALSE(context.move(m, entry));
  // The entry points at the symbol stored in the context, while the source is left in its default
  // state.
  EXPECT_EQ(entry, &context.symbols.at("b"));
  EXPECT_TRUE(entry->binding);
  EXPECT_EQ(entry->hierarchy.size(), 1u);
  EXPECT_EQ(m.type.id(), "");
  EXPECT_TRUE(m.value.is_nil());
  EXPECT_TRUE(m.name.empty());

  symbolt again = make_symbol("b", "changed");
  // On a duplicate, the entry is set to the symbol already present and the source keeps its
  // contents.
  EXPECT_TRUE(context.move(again, entry));
  EXPECT_EQ(entry, &context.symbols.at("b"));
  EXPECT_EQ(again.base_name, "changed");

  // Nil comes back both for an unknown name and for a known symbol without a value.
  EXPECT_TRUE(context.value("nothing").is_nil());
  EXPECT_TRUE(context.value("a").is_nil());
}

// GoogleTest builds a new fixture for each test, so both contexts start empty.
class namespace_test: public ::testing::Test
{
protected:
  contextt first, second;

  void add_type(contextt &c, const char *name, const typet &type)
  {
    symbolt s = make_symbol(name);
    s.is_type = true;
    s.type = type;
    c.add(s);
  }
};

TEST_F(namespace_test, lookup)
{
  symbolt a = make_symbol("a");
  a.mode = "first";
  first.add(a);
  a.mode = "second";
  second.add(a);
  second.add(make_symbol("only_second"));

  // The first context wins when both hold the name; the second is the fallback.
  namespacet ns(first, second);
  EXPECT_EQ(ns.lookup("a").mode, "first");
  EXPECT_EQ(ns.lookup("only_second").name, "only_second");

  try
  {
    ns.lookup("foo");
    FAIL();
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "identifier foo not found");
  }

  namespacet empty;
  const symbolt *s;
  EXPECT_TRUE(empty.lookup("a", s));
  EXPECT_EQ(empty.get_max("p"), 0u);
}

TEST_F(namespace_test, follow)
{
  add_type(first, "t1", symbol_typet("t2"));
  add_type(first, "t2", typet("signedbv"));
  namespacet ns(first);

  typet plain("bool");
  // A type that is not a symbol comes back as a reference to the argument, so the argument must
  // outlive the result.
  EXPECT_EQ(&ns.follow(plain), &plain);
  EXPECT_EQ(ns.follow(symbol_typet("t1")).id(), "signedbv");
  EXPECT_THROW(ns.follow(symbol_typet("unknown")), std::string);

  // Following loop1 leads to loop2 and back again; this must end in an exception, not an endless
  // loop.
  add_type(first, "loop1", symbol_typet("loop2"));
  add_type(first, "loop2", symbol_typet("loop1"));
  EXPECT_THROW(ns.follow(symbol_typet("loop1")), std::string);
}

TEST_F(namespace_test, follow_symbol_and_macros)
{
  symbolt v = make_symbol("v");
  first.add(v);
  symbolt w = make_symbol("w");
  w.value = symbol_exprt("v");
  first.add(w);
  symbolt u = make_symbol("u");
  u.value = symbol_exprt("w");
  first.add(u);
  symbolt x = make_symbol("x");
  x.value = exprt("constant");
  first.add(x);
  symbolt y = make_symbol("y");
  y.value = symbol_exprt("x");
  first.add(y);
  namespacet ns(first);

  // The value of v is nil, so following stops at v itself, whereas y leads through x to the
  // constant.
  irept t = symbol_exprt("v");
  ns.follow_symbol(t);
  EXPECT_EQ(t.get("identifier"), "v");
  irept t2 = symbol_exprt("y");
  ns.follow_symbol(t2);
  EXPECT_EQ(t2.id(), "constant");

  symbolt m1 = make_symbol("m1");
  m1.is_macro = true;
  m1.value = exprt("+");
  m1.value.copy_to_operands(symbol_exprt("m2"), symbol_exprt("v"));
  first.add(m1);
  symbolt m2 = make_symbol("m2");
  m2.is_macro = true;
  m2.value = exprt("constant");
  first.add(m2);

  // Expansion is recursive: *(m1, v) becomes *(+(constant, v), v), with v kept because it is not a
  // macro.
  exprt sum("*");
  sum.copy_to_operands(symbol_exprt("m1"), symbol_exprt("v"));
  ns.follow_macros(sum);
  EXPECT_EQ(sum.op0().id(), "+");
  EXPECT_EQ(sum.op0().op0().id(), "constant");
  EXPECT_EQ(sum.op1().get("identifier"), "v");

  symbolt loop = make_symbol("loop");
  loop.is_macro = true;
  // The macro's value contains the macro itself, so expansion could never finish.
  loop.value = exprt("not");
  loop.value.copy_to_operands(symbol_exprt("loop"));
  first.add(loop);
  exprt l = symbol_exprt("loop");
  EXPECT_THROW(ns.follow_macros(l), std::string);
}

TEST_F(namespace_test, get_max)
{
  for(const char *n : {"p3", "p12", "px", "p"})
    first.add(make_symbol(n));
  namespacet ns(first);
  // Suffixes compare as numbers, so 12 beats 3, and "px" and "p" do not raise the result.
  EXPECT_EQ(ns.get_max("p"), 12u);
  // The suffix "-1" wraps to 4294967295 and so exceeds the 12 from the first context.
  second.add(make_symbol("p-1"));
  namespacet ns2(first, second);
  EXPECT_EQ(ns2.get_max("p"), 4294967295u);
}

TEST_F(namespace_test, follow_of_a_non_type_symbol_is_an_error)
{
  // The symbol exists but is_type is unset, which gives a different case from an unknown name.
  first.add(make_symbol("variable"));
  namespacet ns(first);
  try
  {
    ns.follow(symbol_typet("variable"));
    FAIL();
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "symbol type variable does not name a type");
  }
}
