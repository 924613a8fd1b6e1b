#include <gtest/gtest.h>

#include <langapi/language_util.h>
#include <langapi/mode.h>
#include <util/std_expr.h>

#include <ansi-c/ansi_c_language.h>

#include "c_front_end_test_util.h"

// Once the C language is registered, the registry's printing helpers
// print C.
TEST(ansi_c_language, registered_language_prints_c)
{
  config_guardt guard;
  languages.clear();
  register_language(new_ansi_c_language);

  languaget *c=get_language_from_filename("prog.c");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->id(), "C");
  EXPECT_EQ(c->description(), "ANSI-C 99");
  delete c;

  signedbv_typet int_type(32);
  exprt sum("+", int_type);
  sum.copy_to_operands(symbol_exprt("a", int_type), symbol_exprt("b", int_type));
  contextt context;
  namespacet ns(context);
  EXPECT_EQ(from_expr(ns, "", sum), "a + b");
  EXPECT_EQ(from_type(ns, "", int_type), "int");
  languages.clear();
}
