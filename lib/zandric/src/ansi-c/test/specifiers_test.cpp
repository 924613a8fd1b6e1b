/*
 * Tests four parts of the C front end: the qualifier record, the conversion of declaration words
 * to a type, the structural names of types, and the parse tree with its declarations. Word lists
 * are built by hand as a merged_type node, pass through a converter in the fixture, and come out
 * as a type or an error text plus storage flags. The remaining tests build types and declarations
 * directly and compare the resulting text or symbol fields. Tests that change the global
 * configuration hold a config_guardt.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <ansi-c/ansi_c_convert_type.h>
#include <ansi-c/ansi_c_parse_tree.h>
#include <ansi-c/c_qualifiers.h>
#include <ansi-c/c_types.h>
#include <ansi-c/type2name.h>
#include <util/arith_tools.h>
#include <util/std_types.h>

#include "c_front_end_test_util.h"

namespace
{

// a "merged_type" of the given words
typet words(std::initializer_list<typet> list)
{
  typet t("merged_type");
  for(const auto &w : list)
    t.subtypes().push_back(w);
  t.add("#location").set("line", "7");
  return t;
}

typet w(const char *word)
{
  return typet(word);
}

typet symbol_type(const char *identifier)
{
  typet t("symbol");
  t.set("identifier", identifier);
  return t;
}

TEST(CQualifiers, ReadWriteClear)
{
  c_qualifierst all;
  all.is_constant = all.is_volatile = all.is_restricted = true;
  EXPECT_EQ(all.as_string(), "const volatile restricted ");
  EXPECT_EQ(c_qualifierst().as_string(), "");

  typet t("signedbv");
  t.set("#constant", true);
  c_qualifierst v;
  v.is_volatile = true;
  // Writing works in both directions: t had #constant and v has only is_volatile, so the old
  // attribute must go as the new one comes.
  v.write(t);
  EXPECT_FALSE(t.get_bool("#constant"));
  EXPECT_TRUE(t.get_bool("#volatile"));

  typet zero("signedbv");
  // An attribute that is present with the value 0 counts as unset, so reading has to test the
  // value and not mere presence.
  zero.set("#constant", "0");
  c_qualifierst r;
  r.read(zero);
  EXPECT_FALSE(r.is_constant);

  // reading two types gives the union
  typet c("x");
  c.set("#constant", true);
  r.read(c);
  // By now t carries #volatile but not #constant; this read must not reset the is_constant flag
  // that came from c.
  r.read(t);
  EXPECT_TRUE(r.is_constant);
  EXPECT_TRUE(r.is_volatile);

  typet plain("signedbv");
  typet copy = plain;
  c_qualifierst::clear(plain);
  // Plain equality would not notice a leftover #constant, as QualifiersAndStorage shows, hence
  // full_eq.
  EXPECT_TRUE(full_eq(plain, copy));
}

// GoogleTest builds this object anew for each test, so handler and storage start fresh there;
// within one test they carry over from one convert call to the next.
class ConvertTypeTest: public ::testing::Test
{
protected:
  config_guardt guard;
  recording_handlert handler;

  // the type the words denote, or the error message in error
  typet convert(const typet &src, std::string &error)
  {
    // A new converter for each call keeps the words and flags of an earlier list out of this one.
    ansi_c_convert_typet c(handler);
    c.read(src);
    typet result = src;
    error.clear();
    try
    {
      // A rejected combination is reported to the handler first and then thrown as an int, so the
      // catch below can fetch the text from the handler.
      c.write(result);
    }
    catch(int)
    {
      error = handler.last();
      EXPECT_TRUE(result.id().empty());
      EXPECT_TRUE(c.get_error_found());
    }
    // Runs after success and failure alike, so storage belongs to the latest call in either case.
    storage = c.c_storage_spec;
    return result;
  }

  c_storage_spect storage;
};

TEST_F(ConvertTypeTest, AcceptedCombinations)
{
  // Fixes the widths that the table relies on, such as 32 bits for int and 64 for long.
  config.ansi_c.set_64();
  const typet st = symbol_type("c::T");
  // A list without a type word means int: the empty list and static inline both give 32 signed
  // bits. Repeating short is accepted, and int22 shows that the digits of such a word give the
  // width.
  const struct
  {
    typet src;
    typet expected;
  } cases[] = {
    {words({}), signedbv_typet(32)},
    {words({w("signed"), w("int")}), signedbv_typet(32)},
    {words({w("unsigned")}), unsignedbv_typet(32)},
    {words({w("char")}), signedbv_typet(8)},
    {words({w("unsigned"), w("char")}), unsignedbv_typet(8)},
    {words({w("short"), w("int"), w("short")}), signedbv_typet(16)},
    {words({w("unsigned"), w("long")}), unsignedbv_typet(64)},
    {words({w("long"), w("long")}), signedbv_typet(128)},
    {words({w("int16")}), signedbv_typet(16)},
    {words({w("unsigned"), w("int32")}), unsignedbv_typet(32)},
    {words({w("int16"), w("int8")}), signedbv_typet(8)},
    {words({w("int22")}), signedbv_typet(22)},
    {words({w("int1")}), signedbv_typet(1)},
    {words({w("int64")}), signedbv_typet(64)},
    {words({w("float")}), float_type()},
    {words({w("long"), w("double")}), long_double_type()},
    {words({w("long"), w("long"), w("double")}), long_double_type()},
    {words({w("bool")}), bool_typet()},
    {words({w("unsigned"), w("ptr32")}), pointer_typet(empty_typet())},
    {words({w("static"), w("inline")}), signedbv_typet(32)},
    {words({w("auto"), w("int")}), signedbv_typet(32)},
    {words({w("extern"), st}), st},
  };
  for(const auto &c : cases)
  {
    std::string error;
    typet result = convert(c.src, error);
    EXPECT_EQ(error, "") << c.src.pretty();
    EXPECT_EQ(result, c.expected) << c.src.pretty();
  }
}

TEST_F(ConvertTypeTest, RejectedCombinations)
{
  const typet st = symbol_type("c::T");
  const typet su = symbol_type("c::U");
  const typet s("struct");
  // The messages are compared as whole texts, so rewording one in the converter breaks its rows
  // here. Two long before double are still accepted above, while three are rejected here.
  const struct
  {
    typet src;
    const char *message;
  } cases[] = {
    {words({w("signed"), w("unsigned")}), "conflicting type modifiers"},
    {words({w("short"), w("long")}), "conflicting type modifiers"},
    {words({w("short"), w("char")}), "conflicting type modifiers"},
    {words({w("long"), w("int16")}), "conflicting type modifiers"},
    {words({w("char"), w("int8")}), "conflicting type modifiers"},
    {words({w("long"), w("char")}), "illegal type modifier for char type"},
    {words({w("long"), w("long"), w("long")}), "illegal type modifier for integer type"},
    {words({w("float"), w("double")}), "conflicting type modifiers"},
    {words({w("long"), w("float")}), "conflicting type modifiers"},
    {words({w("unsigned"), w("double")}), "cannot conbine integer type with float"},
    {words({w("char"), w("float")}), "cannot conbine integer type with float"},
    {words({w("long"), w("long"), w("long"), w("double")}), "illegal type modifier for float"},
    {words({w("unsigned"), w("bool")}), "illegal type modifier for boolean type"},
    {words({w("long"), w("bool")}), "illegal type modifier for boolean type"},
    {words({w("unsigned"), st}), "illegal type modifier for defined type"},
    {words({w("long"), s}), "illegal type modifier for defined type"},
    {words({st, su}), "illegal combination of defined types"},
    {words({s, st}), "illegal combination of defined types"},
  };
  for(const auto &c : cases)
  {
    // The handler is shared by all rows; without clearing it, the count of exactly one message
    // would fail from the second row on.
    handler.messages.clear();
    std::string error;
    convert(c.src, error);
    EXPECT_EQ(error, std::string("line 7: ") + c.message) << c.src.pretty();
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_EQ(handler.messages[0].level, 1u);
  }
}

TEST_F(ConvertTypeTest, QualifiersAndStorage)
{
  std::string error;
  typet t = convert(words({w("const"), w("int")}), error);
  // Equality holds although t also carries #constant: attributes whose names start with # do not
  // take part in it, so the qualifier needs its own check.
  EXPECT_EQ(t, signedbv_typet(32));
  EXPECT_TRUE(t.get_bool("#constant"));

  t = convert(words({w("volatile"), symbol_type("c::T")}), error);
  EXPECT_EQ(t.id(), "symbol");
  EXPECT_TRUE(t.get_bool("#volatile"));

  // The storage words are collected independently of each other, and no conflict between them is
  // reported.
  t = convert(words({w("static"), w("inline"), w("register"), w("typedef"), w("extern")}), error);
  EXPECT_TRUE(storage.is_static && storage.is_inline && storage.is_register && storage.is_typedef &&
              storage.is_extern);

  t = convert(words({w("auto"), w("int")}), error);
  // auto sets no flag, and the five flags of the previous list must not survive into this one.
  EXPECT_FALSE(storage.is_static || storage.is_inline || storage.is_register ||
               storage.is_typedef || storage.is_extern);

  // a node that is not a word list comes back as it is, its stale
  // qualifiers removed
  typet p = pointer_typet(signedbv_typet(8));
  p.set("#constant", true);
  t = convert(p, error);
  EXPECT_EQ(t, pointer_typet(signedbv_typet(8)));
  EXPECT_FALSE(t.get_bool("#constant"));

  // plain char follows the configuration, unsigned char does not
  config.ansi_c.char_is_unsigned = true;
  EXPECT_EQ(convert(words({w("char")}), error), unsignedbv_typet(8));
  EXPECT_EQ(convert(words({w("unsigned"), w("char")}), error), unsignedbv_typet(8));
}

TEST(Type2Name, Encodings)
{
  config_guardt guard;

  struct_typet s;
  s.components().push_back(struct_typet::componentt("x", int_type()));
  s.components().push_back(struct_typet::componentt("p", pointer_typet(char_type())));
  // Each member is its type's text, its name in quotes and a bar. For p the pointer gives *, its
  // subtype adds {S8}, and only then follows the name.
  EXPECT_EQ(type2name(s), "ST[S32'x'|*{S8}'p'|]");

  typet a("array");
  a.subtype() = int_type();
  a.add("size") = from_integer(10, int_type());
  // The size appears as the constant's stored binary digits: 10 is 1010, padded with 28 zeros to
  // the 32 bits of int.
  EXPECT_EQ(type2name(a), "ARR" + std::string(28, '0') + "1010{S32}");

  typet sym("symbol");
  sym.set("identifier", "c::tag-S");
  EXPECT_EQ(type2name(sym), "SYM#c::tag-S#");

  typet code("code");
  irept arg("argument");
  arg.add("type") = int_type();
  arg.set("#identifier", "a");
  code.add("arguments").get_sub().push_back(arg);
  code.add("return_type") = int_type();
  EXPECT_EQ(type2name(code), "P(S32'a'|)");

  typet c = int_type();
  c.set("#constant", true);
  // Qualifiers leave no trace in the text, so const int and int share one name.
  EXPECT_EQ(type2name(c), type2name(int_type()));

  // The bool only serves as a carrier: any type with subtypes gets them appended between dollar
  // signs, each closed by a bar.
  typet b("bool");
  b.subtypes().push_back(typet("empty"));
  b.subtypes().push_back(int_type());
  EXPECT_EQ(type2name(b), "B$V|S32|$");
}

TEST(Type2Name, Failures)
{
  try
  {
    type2name(typet());
    FAIL();
  }
  catch(const char *s)
  {
    // The two failures throw different C++ types, a C string here and a std::string below, so a
    // caller needs a handler for each.
    EXPECT_STREQ(s, "Empty type encountered.");
  }

  try
  {
    type2name(typet("verilogbv"));
    FAIL();
  }
  catch(const std::string &s)
  {
    EXPECT_EQ(s, "Unknown type 'verilogbv' encountered.");
  }
}

ansi_c_declarationt declaration(const char *name, const typet &type)
{
  ansi_c_declarationt d;
  d.set_name(name);
  d.set_base_name(name);
  d.type() = type;
  // A nil value stands for a declaration without initializer; tests that need one assign it
  // afterwards.
  d.value().make_nil();
  return d;
}

TEST(ParseTree, SymbolsOfDeclarations)
{
  config_guardt guard;
  // One symbol is reused throughout, so to_symbol must overwrite fields from the previous
  // declaration: static_lifetime is true after local_static and has to be false again after
  // function.
  symbolt s;

  ansi_c_declarationt global = declaration("c::g", int_type());
  global.set("is_global", true);
  global.value() = from_integer(1, int_type());
  global.to_symbol(s);
  EXPECT_TRUE(s.static_lifetime);
  EXPECT_FALSE(s.file_local);
  EXPECT_EQ(s.value, from_integer(1, int_type()));

  ansi_c_declarationt local_static = declaration("c::f::1::x", int_type());
  local_static.set("is_static", true);
  local_static.to_symbol(s);
  EXPECT_TRUE(s.static_lifetime);
  EXPECT_TRUE(s.file_local);

  // The same is_global flag that gave the variable g static lifetime does not do so for a code
  // type; is_inline ends up as #inlined on the type.
  ansi_c_declarationt function = declaration("c::f", typet("code"));
  function.set("is_global", true);
  function.set("is_inline", true);
  function.to_symbol(s);
  EXPECT_FALSE(s.static_lifetime);
  EXPECT_FALSE(s.file_local);
  EXPECT_TRUE(s.type.get_bool("#inlined"));

  ansi_c_declarationt argument = declaration("c::f::a", int_type());
  argument.set("is_argument", true);
  argument.to_symbol(s);
  EXPECT_TRUE(s.is_actual);
  EXPECT_TRUE(s.file_local);

  // A typedef at file scope is global too, yet it names a type and gets no static lifetime.
  ansi_c_declarationt type_decl = declaration("c::T", int_type());
  type_decl.set("is_typedef", true);
  type_decl.set("is_macro", true);
  type_decl.set("is_type", true);
  type_decl.set("is_global", true);
  type_decl.to_symbol(s);
  EXPECT_FALSE(s.static_lifetime);
  EXPECT_TRUE(s.is_macro);
  EXPECT_TRUE(s.is_type);
}

TEST(ParseTree, OutputAndSwap)
{
  ansi_c_parse_treet a, b;
  std::ostringstream empty;
  a.output(empty);
  EXPECT_EQ(empty.str(), "");

  a.items.push_back(declaration("c::x", typet("bool")));
  b.swap(a);
  EXPECT_TRUE(a.items.empty());
  ASSERT_EQ(b.items.size(), 1u);

  std::ostringstream out;
  b.output(out);
  EXPECT_NE(out.str().find("c::x"), std::string::npos);

  // Two swaps in a row cancel out, so the item has to be back in b.
  a.swap(b);
  a.swap(b);
  EXPECT_EQ(b.items.size(), 1u);
}

} // namespace
