/*
 * Checks the classification of types, struct components, subtypes, code types and the checked
 * casts. Types are built from a bare id or by make_struct, which turns pairs of name and type id
 * into components in the given order. The casts that must fail run as death tests, since a failed
 * assertion ends the process.
 */
#include <gtest/gtest.h>

#include <util/std_types.h>

TEST(types, helpers)
{
  EXPECT_EQ(bv_width(typet("signedbv")), 0u);
  EXPECT_EQ(bv_width(signedbv_typet(32)), 32u);
  EXPECT_EQ(bv_sem(typet("bool")), 0);
  EXPECT_EQ(bv_sem(typet("bv")), 1);
  EXPECT_EQ(bv_sem(typet("signedbv")), 2);
  EXPECT_EQ(bv_sem(typet("unsignedbv")), 3);
  EXPECT_FALSE(is_number(typet("bv")));
  EXPECT_FALSE(is_number(typet("bool")));
  EXPECT_TRUE(is_number(typet("complex")));

  typet p("pointer");
  EXPECT_FALSE(is_reference(p));
  p.set("#reference", "1");
  EXPECT_TRUE(is_reference(p));
}

static struct_typet make_struct(const std::vector<std::pair<const char *, const char *>> &members)
{
  struct_typet s;
  for(const auto &m : members)
    s.components().push_back(struct_typet::componentt(m.first, typet(m.second)));
  return s;
}

TEST(types, components)
{
  // The name "a" occurs twice: lookup by name gives the first, "int", yet the second still takes a
  // position, so "c" has number 3.
  struct_typet s = make_struct({{"a", "int"}, {"b", "char"}, {"a", "bool"}, {"c", "long"}});
  EXPECT_EQ(s.get_component("a").type().id(), "int");
  EXPECT_TRUE(s.get_component("zz").is_nil());
  EXPECT_EQ(s.component_number("c"), 3u);
  EXPECT_EQ(s.component_number("b"), 1u);
  EXPECT_EQ(s.component_type("b").id(), "char");
}

TEST(types, is_prefix_of)
{
  struct_typet small = make_struct({{"a", "int"}});
  struct_typet big = make_struct({{"a", "int"}, {"b", "char"}});
  EXPECT_TRUE(small.is_prefix_of(big));
  EXPECT_FALSE(big.is_prefix_of(small));
  EXPECT_TRUE(struct_typet().is_prefix_of(small));

  // A source location added to a component's type must not affect the comparison, while a changed
  // component name must.
  struct_typet commented = small;
  commented.components()[0].type().add("#location").set("line", 1);
  EXPECT_TRUE(commented.is_prefix_of(big));

  struct_typet renamed = make_struct({{"x", "int"}});
  EXPECT_FALSE(renamed.is_prefix_of(big));
}

TEST(types, subtypes)
{
  typet t("tuple");
  typet a("a");
  t.move_to_subtypes(a);
  EXPECT_TRUE(a.is_nil());
  EXPECT_EQ(t.subtypes().back().id(), "a");
  t.copy_to_subtypes(typet("b"));
  EXPECT_EQ(t.subtypes().size(), 2u);
}

TEST(types_death, checked_casts)
{
  typet u("union");
  // A union passes the cast to a struct type; the cast the other way aborts.
  to_struct_type(u);
  EXPECT_DEATH(to_union_type(typet("struct")), "type.id\\(\\) ?== ?\"union\"");
  EXPECT_DEATH(to_code_type(typet("struct")), "type.id\\(\\) ?== ?\"code\"");
  // This cast succeeds, as the id is right; it is get_f that aborts, because no "f" was set.
  EXPECT_DEATH(to_floatbv_type(typet("floatbv")).get_f(), "f ?!= ?\"\"");
  struct_typet s;
  EXPECT_DEATH(s.component_number("nothing"), "false");
}

TEST(types, code_type)
{
  code_typet c;
  EXPECT_FALSE(c.has_ellipsis());
  c.make_ellipsis();
  EXPECT_TRUE(c.has_ellipsis());
  code_typet::argumentt arg(typet("int"));
  arg.set_identifier("f::x");
  c.arguments().push_back(arg);
  EXPECT_EQ(c.arguments()[0].get_identifier(), "f::x");
  c.return_type() = typet("bool");
  EXPECT_EQ(to_code_type(static_cast<const typet &>(c)).return_type().id(), "bool");
}
