/*
 * Fills a symbol table by hand and checks two lookups that work on short names. The first shortens
 * a set of identifiers to the fewest trailing components that keep them apart; the second finds
 * the one module with a given short name, or reports through the message handler and throws an
 * int.
 */
#include <gtest/gtest.h>

#include <vector>

#include <util/get_module.h>
#include <util/pretty_names.h>

#include <testing/recording_handler.h>

namespace
{

void add_symbol(contextt &context, const char *name, const char *base_name,
                const char *type = "signedbv")
{
  symbolt s;
  s.name = name;
  s.base_name = base_name;
  s.type = typet(type);
  context.add(s);
}

} // namespace

TEST(pretty_names, clashes_take_more_components)
{
  contextt context;
  add_symbol(context, "c::f::x", "x");
  add_symbol(context, "c::g::x", "x");
  add_symbol(context, "c::main::y", "y");
  add_symbol(context, "x", "x");
  add_symbol(context, "c::x", "x");
  namespacet ns(context);

  pretty_namest p;
  // Only identifiers in this set compete: x and c::x are in the context too but do not matter
  // here. The two that share x each take one more component.
  p.get_pretty_names({"c::f::x", "c::g::x", "c::main::y", "unknown::z"}, ns);
  EXPECT_EQ(p.pretty_name("c::f::x"), "f::x");
  EXPECT_EQ(p.pretty_name("c::g::x"), "g::x");
  EXPECT_EQ(p.pretty_name("c::main::y"), "y");
  EXPECT_EQ(p.pretty_name("unknown::z"), "unknown::z");
  EXPECT_EQ(p.pretty_name("never::given"), "never::given");

  // a one-component identifier shows in full and does not take its
  // text, so the other one keeps it
  pretty_namest q;
  q.get_pretty_names({"x", "c::x"}, ns);
  EXPECT_EQ(q.pretty_name("x"), "x");
  EXPECT_EQ(q.pretty_name("c::x"), "x");

  // an unknown identifier does not count as a use of its text
  pretty_namest r;
  r.get_pretty_names({"c::main::y", "y"}, ns);
  EXPECT_EQ(r.pretty_name("c::main::y"), "y");
}

TEST(get_module, found_missing_and_ambiguous)
{
  contextt context;
  add_symbol(context, "smv::main", "main", "module");
  add_symbol(context, "smv::m", "m", "module");
  add_symbol(context, "bp::m", "m", "module");
  add_symbol(context, "c::m", "m", "code");

  recording_handlert h;
  EXPECT_EQ(get_module(context, "main", h)->name, "smv::main");
  EXPECT_TRUE(h.lines().empty());

  EXPECT_THROW(get_module(context, "nothing", h), int);
  ASSERT_EQ(h.lines().size(), 1u);
  // The handler keeps earlier lines, so each failed lookup is checked at the next index.
  EXPECT_EQ(h.lines()[0], "module `nothing' not found");

  EXPECT_THROW(get_module(context, "m", h), int);
  ASSERT_EQ(h.lines().size(), 2u);
  std::string text = h.lines()[1];
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(text.rfind("module `m' does not uniquely resolve:\n", 0), 0u);
  EXPECT_NE(text.find("\n  smv::m\n"), std::string::npos);
  EXPECT_NE(text.find("\n  bp::m\n"), std::string::npos);
  // c::m has the same base name, but its type is code, so it is no candidate.
  EXPECT_EQ(text.find("c::m"), std::string::npos);
}
