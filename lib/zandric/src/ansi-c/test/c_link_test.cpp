/*
 * Checks how C files are linked into one program, by adding short sources in turn to a c_programt
 * and reading the symbol table and messages that result. Each add call checks one text and merges
 * it into the context the earlier calls filled, and it returns true when that fails. The order of
 * the calls therefore matters: the file added first supplies the old side of a merge, and its
 * symbols keep their names. The small helpers reduce an expression, a message list or an array
 * type to a value that can be compared.
 */
#include <gtest/gtest.h>

#include <set>

#include <util/arith_tools.h>
#include <util/namespace.h>
#include <util/std_types.h>

#include "c_whole_file_test_util.h"

namespace
{

// the identifiers of the symbol expressions in a tree
void collect_identifiers(const exprt &expr, std::set<std::string> &identifiers)
{
  // Only operands are walked, not types, so a name that occurs just in an array size or a
  // parameter list is not collected.
  if(expr.id() == "symbol")
    identifiers.insert(expr.get_string("identifier"));
  for(const exprt &operand : expr.operands())
    collect_identifiers(operand, identifiers);
}

std::set<std::string> identifiers_in(const exprt &expr)
{
  std::set<std::string> result;
  collect_identifiers(expr, result);
  return result;
}

// True if at least one message holds the part; a substring search leaves room for other text
// around it.
bool contains(const std::vector<std::string> &texts, const std::string &part)
{
  for(const std::string &text : texts)
    if(text.find(part) != std::string::npos)
      return true;
  return false;
}

mp_integer array_size(const c_programt &program, const std::string &name)
{
  const namespacet ns(program.context);
  // The symbol's type may be a reference to a type symbol instead of the array itself, so it is
  // followed before its size is read.
  const typet &type = ns.follow(program.symbol(name).type);
  EXPECT_EQ(type.id(), "array") << type.pretty();
  mp_integer size;
  // to_integer returns true when the expression is not a constant, so a size left open fails here.
  EXPECT_FALSE(to_integer(to_array_type(type).size(), size));
  return size;
}

} // namespace

// Initial values: equal ones link, a written one replaces the supplied
// zero in either order, different ones conflict.
TEST(c_link, initial_values)
{
  {
    // The module names in the message come from the file names: a.c is module a and holds the old
    // value 1, b.c is module b with the new value 2.
    c_programt program;
    ASSERT_FALSE(program.add("a.c", "int x = 1;"));
    EXPECT_TRUE(program.add("b.c", "int x = 2;"));
    EXPECT_TRUE(contains(program.messages(1),
                         "error: conflicting initializers for variable `c::x'\n"
                         "old value: 1\nModule: a\nnew value: 2\nModule: b"))
      << program.all_messages();
  }
  // With written_first false, a.c supplies a zero for x and b.c replaces it with 5; with true, the
  // 5 is there first and must survive the plain declaration. The third file writes 5 again, which
  // links because the values are equal.
  for(bool written_first : {false, true})
  {
    c_programt program;
    ASSERT_FALSE(program.add("a.c", written_first ? "int x = 5;" : "int x;"));
    ASSERT_FALSE(program.add("b.c", written_first ? "int x;" : "int x = 5;"));
    ASSERT_FALSE(program.add("c.c", "int x = 5;")) << program.all_messages();
    const exprt &value = program.symbol("c::x").value;
    // The value kept must be the written one, so it may not carry the mark of a supplied zero.
    EXPECT_FALSE(value.get_bool("#zero_initializer"));
    mp_integer five;
    EXPECT_FALSE(to_integer(value, five));
    EXPECT_EQ(five, 5);
  }
  {
    c_programt program;
    ASSERT_FALSE(program.add("a.c", "int v;"));
    EXPECT_TRUE(program.add("b.c", "char v;"));
    EXPECT_TRUE(contains(program.messages(1),
                         "error: conflicting definition for variable `c::v'\n"
                         "old definition: int\nModule: a\n"
                         "new definition: signed char\nModule: b"))
      << program.all_messages();
  }
}

// An array declared without size in one file takes the size of its
// definition in another, whichever comes first.
TEST(c_link, extern_array_gets_its_size)
{
  for(bool definition_first : {false, true})
  {
    c_programt program;
    const std::string use = "extern int a[]; int second(void) { return a[1]; }";
    ASSERT_FALSE(program.add("a.c", definition_first ? "int a[10];" : use));
    ASSERT_FALSE(program.add("b.c", definition_first ? use : "int a[10];"))
      << program.all_messages();
    EXPECT_EQ(array_size(program, "c::a"), 10);
  }
}

// File-local symbols of two files of one module name stay apart, and
// the second file's code names its own: its variables, its array types
// and the parameters of its static functions.
TEST(c_link, file_local_symbols_of_one_module)
{
  // Both files are called x.c, so both are module x and their static names collide, although the
  // directories differ. The second file's symbols get the suffix #-mc-1.
  c_programt program;
  ASSERT_FALSE(program.add("a/x.c",
                           "static int counter; static int buf[2];\n"
                           "static int twice(int v) { return v + v; }\n"
                           "int get_a(void) { return twice(counter) + buf[0]; }\n"));
  // buf differs in element type and size, so a mix-up shows in the sizes below. twice is the same
  // text in both files, and must still be kept apart.
  ASSERT_FALSE(program.add("b/x.c",
                           "static int counter; static char buf[3];\n"
                           "static int twice(int v) { return v + v; }\n"
                           "int get_b(void) { return twice(counter) + buf[0]; }\n"))
    << program.all_messages();

  EXPECT_TRUE(program.has("c::x::counter"));
  EXPECT_TRUE(program.has("c::x::counter#-mc-1"));

  const std::set<std::string> used_a = identifiers_in(program.symbol("c::get_a").value);
  EXPECT_TRUE(used_a.count("c::x::counter"));
  EXPECT_TRUE(used_a.count("c::x::twice"));
  const std::set<std::string> used_b = identifiers_in(program.symbol("c::get_b").value);
  EXPECT_TRUE(used_b.count("c::x::counter#-mc-1"));
  EXPECT_TRUE(used_b.count("c::x::buf#-mc-1"));
  EXPECT_TRUE(used_b.count("c::x::twice#-mc-1"));
  // A leftover old name would make get_b read the first file's counter without any error.
  EXPECT_FALSE(used_b.count("c::x::counter"));

  EXPECT_EQ(array_size(program, "c::x::buf"), 2);
  EXPECT_EQ(array_size(program, "c::x::buf#-mc-1"), 3);

  // the renamed function binds and uses its renamed parameter
  const symbolt &twice = program.symbol("c::x::twice#-mc-1");
  // The parameter's name occurs in the function type, in the symbol table and in the body, and all
  // three must agree after the renaming.
  const code_typet &type = to_code_type(twice.type);
  ASSERT_EQ(type.arguments().size(), 1u);
  const std::string parameter = type.arguments()[0].get_identifier().as_string();
  EXPECT_EQ(parameter, "c::x::twice::v#-mc-1");
  EXPECT_TRUE(program.has(parameter));
  // Comparing the whole set also rules out a remaining use of the old name c::x::twice::v.
  EXPECT_EQ(identifiers_in(twice.value), std::set<std::string>{parameter});
}

TEST(c_link, file_local_symbols_of_different_modules)
{
  // The module is part of the identifier, so these two names differ from the start and need no
  // suffix.
  c_programt program;
  ASSERT_FALSE(program.add("a.c", "static int counter;"));
  ASSERT_FALSE(program.add("b.c", "static int counter;"));
  EXPECT_TRUE(program.has("c::a::counter"));
  EXPECT_TRUE(program.has("c::b::counter"));
  EXPECT_FALSE(program.has("c::b::counter#-mc-1"));
}

// A declaration gives way to a definition; two definitions shadow (equal
// types) or conflict (different types).
TEST(c_link, functions)
{
  {
    c_programt program;
    ASSERT_FALSE(program.add("a.c", "int f(int); int g(void) { return f(1); }"));
    ASSERT_FALSE(program.add("b.c", "int f(int n) { return n; }"));
    EXPECT_TRUE(program.symbol("c::f").value.is_not_nil());
  }
  {
    // Two bodies of equal type are accepted with a message of level 2, a warning; the module
    // recorded for f shows that the first body stays.
    c_programt program;
    ASSERT_FALSE(program.add("a.c", "int f(void) { return 1; }"));
    ASSERT_FALSE(program.add("b.c", "int f(void) { return 2; }"));
    EXPECT_TRUE(
      contains(program.messages(2),
               "warning: function `c::f' in module `b' is shadowed by a definition in module `a'"));
    EXPECT_EQ(program.symbol("c::f").module, "a");
  }
  {
    c_programt program;
    ASSERT_FALSE(program.add("a.c", "int f(void) { return 1; }"));
    EXPECT_TRUE(program.add("b.c", "char f(void) { return 2; }"));
    EXPECT_TRUE(contains(program.messages(1),
                         "error: duplicate definition of function `c::f'\n"
                         "In module `a' and module `b'"))
      << program.all_messages();
  }
  {
    // A variable and a function of one name clash in kind, which is reported as a conflict of
    // symbols.
    c_programt program;
    ASSERT_FALSE(program.add("a.c", "int f;"));
    EXPECT_TRUE(program.add("b.c", "int f(void) { return 2; }"));
    EXPECT_TRUE(contains(program.messages(1), "error: conflicting definition for symbol \"f\"\n"))
      << program.all_messages();
  }
}

// Different structs under one tag become two types, and the second
// file's objects keep the second file's types, also through a struct
// that contains the renamed one. An incomplete struct takes the
// definition.
TEST(c_link, struct_tags)
{
  // The struct t reads the same in both files, but its member s does not, so t has to be split
  // along with s. The struct same is equal in both files and must stay one type; later is only
  // completed by b.c.
  c_programt program;
  ASSERT_FALSE(program.add("a.c",
                           "struct s { int a; }; struct t { struct s inner; } u;\n"
                           "struct same { int k; } p; struct later *q;"));
  ASSERT_FALSE(program.add("b.c",
                           "struct s { char c; char d; }; struct t { struct s inner; } w;\n"
                           "char get(void) { return w.inner.d; }\n"
                           "struct same { int k; } r; struct later { int z; } l;"))
    << program.all_messages();

  const namespacet ns(program.context);
  // The new tag names are read from the symbols instead of being spelled out: w leads to its own
  // t, whose first component leads to the second s.
  const std::string t2 = program.symbol("c::w").type.get_string("identifier");
  ASSERT_NE(t2, "c::tag-t");
  ASSERT_TRUE(program.has(t2)) << t2;
  const struct_typet &t2_type = to_struct_type(ns.follow(program.symbol(t2).type));
  const std::string s2 = t2_type.components()[0].type().get_string("identifier");
  ASSERT_NE(s2, "c::tag-s");
  // The second s has the two members c and d, while the tag c::tag-s still has the single member
  // a.
  EXPECT_EQ(to_struct_type(ns.follow(program.symbol(s2).type)).components().size(), 2u);
  EXPECT_EQ(to_struct_type(ns.follow(program.symbol("c::u").type)).components().size(), 1u);
  EXPECT_EQ(to_struct_type(ns.follow(program.symbol("c::tag-s").type)).components().size(), 1u);

  EXPECT_EQ(program.symbol("c::r").type.get("identifier"), "c::tag-same");
  EXPECT_EQ(ns.follow(program.symbol("c::tag-later").type).id(), "struct");
}
