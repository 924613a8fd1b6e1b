#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <langapi/language_util.h>
#include <langapi/mode.h>
#include <util/std_expr.h>

#include <ansi-c/ansi_c_language.h>

#include "c_whole_file_test_util.h"

// Once the C language is registered, the registry's printing helpers
// print C.
TEST(ansi_c_language, registered_language_prints_c)
{
  config_guardt guard;
  // the registry with C alone, and as it was after the test
  const language_entriest before = languages;
  languages.clear();
  register_language(new_ansi_c_language);

  languaget *c = get_language_from_filename("prog.c");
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
  languages = before;
}

// The whole-file road on this machine's C library: preprocessing with
// the target's macros, parsing after the built-in declarations, type
// checking and linking, under both word sizes.
TEST(ansi_c_language, real_headers)
{
  for(bool wide : {false, true})
  {
    c_programt program;
    if(wide)
      config.ansi_c.set_64();
    config.ansi_c.platform = configt::ansi_ct::I386_LINUX;
    EXPECT_FALSE(program.add("prog.c",
                             "#include <assert.h>\n#include <stdlib.h>\n"
                             "#include <string.h>\n"
                             "int main(void)\n"
                             "{ char *p = malloc(4); assert(p != 0);\n"
                             "  return (int)strlen(\"ab\"); }\n"))
      << program.all_messages();
    EXPECT_TRUE(program.messages(1).empty()) << program.all_messages();
    EXPECT_TRUE(program.messages(2).empty()) << program.all_messages();
    EXPECT_TRUE(program.has("c::malloc"));
    EXPECT_TRUE(program.has("c::__assert_fail"));
    EXPECT_EQ(program.symbol("c::main").module, "prog");
  }
}

TEST(ansi_c_language, parse_and_modules)
{
  config_guardt guard;
  test_directoryt directory;
  recording_handlert handler;
  ansi_c_languaget language;

  // the built-in declarations are known while the file is parsed
  const std::string file = directory.write("a/b/prog.c", "__builtin_va_list list;\n");
  std::ifstream in(file);
  ASSERT_FALSE(language.parse(in, file, handler)) << handler.last();
  std::set<std::string> modules;
  language.modules_provided(modules);
  EXPECT_EQ(modules, std::set<std::string>{"prog"});

  std::ostringstream shown;
  language.show_parse(shown);
  EXPECT_NE(shown.str().find("__ZANDRIC_assume"), std::string::npos);
  EXPECT_NE(shown.str().find("list"), std::string::npos);

  contextt context;
  ASSERT_FALSE(language.typecheck(context, "prog", handler)) << handler.last();
  EXPECT_TRUE(context.symbols.count("c::list"));
  EXPECT_TRUE(context.symbols.count("c::__ZANDRIC_assume"));

  // a syntax error fails the parse; a failed preprocessing too
  const std::string bad = directory.write("bad.c", "int x +;\n");
  std::ifstream bad_in(bad);
  EXPECT_TRUE(language.parse(bad_in, bad, handler));
  std::ifstream none(directory.path + "/none.c");
  EXPECT_TRUE(language.parse(none, directory.path + "/none.c", handler));
}

// to_expr reads a predicate over the symbols of a program.
TEST(ansi_c_language, to_expr)
{
  config_guardt guard;
  contextt context;
  symbolt x;
  x.name = "c::x";
  x.base_name = "x";
  x.mode = "C";
  x.type = signedbv_typet(32);
  x.lvalue = true;
  context.add(x);
  namespacet ns(context);

  recording_handlert handler;
  ansi_c_languaget language;
  exprt expr;
  ASSERT_FALSE(language.to_expr("x > 1", "", expr, handler, ns)) << handler.last();
  EXPECT_EQ(expr.id(), ">");
  EXPECT_EQ(expr.type().id(), "bool");

  for(const char *text : {"", "x +"})
  {
    EXPECT_TRUE(language.to_expr(text, "", expr, handler, ns)) << text;
    EXPECT_TRUE(expr.is_nil());
  }
}
