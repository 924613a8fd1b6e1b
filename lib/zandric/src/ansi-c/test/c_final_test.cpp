#include <gtest/gtest.h>

#include <util/arith_tools.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include <ansi-c/c_final.h>
#include <ansi-c/c_types.h>
#include <ansi-c/zandric_library.h>

#include "c_whole_file_test_util.h"

namespace
{

// a program of the Linux target with the library of models on
class library_programt: public c_programt
{
public:
  explicit library_programt(bool library = true)
  {
    config.ansi_c.platform = configt::ansi_ct::I386_LINUX;
    config.ansi_c.library = library ? configt::ansi_ct::LIB_FULL : configt::ansi_ct::LIB_NONE;
  }
};

// Declarations of every function the library models, through the C
// library's headers where they declare them.
const char *const all_modelled_functions = R"(
#include <ctype.h>
#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#undef isfinite
#undef isinf
#undef isnan
#undef isnormal
#undef signbit
int isfinite(double);
int isinf(double);
int isnan(double);
int isnormal(double);
int signbit(double);
int __fpclassifyd(double);
int fegetround(void);
int fesetround(int);
int fpurge(FILE *);
int getw(FILE *);
char *strdup(const char *);
int main(void) { return 0; }
)";

} // namespace

// A declared library function gets the model's body when the library
// is on, none when it is off, and a program's own definition stays.
TEST(c_final, library_models_fill_declarations)
{
  const char *program_text = "#include <string.h>\n"
                             "int main(void) { return strlen(\"ab\"); }\n";
  for(bool library : {true, false})
  {
    library_programt program(library);
    ASSERT_FALSE(program.add("prog.c", program_text)) << program.all_messages();
    ASSERT_FALSE(program.final()) << program.all_messages();
    EXPECT_EQ(program.symbol("c::strlen").value.is_not_nil(), library);
    EXPECT_TRUE(program.messages(1).empty()) << program.all_messages();
    EXPECT_TRUE(program.has("main"));
  }

  library_programt program;
  ASSERT_FALSE(program.add("prog.c",
                           "unsigned strlen(const char *s) { return 7; }\n"
                           "int main(void) { return strlen(\"ab\"); }\n"));
  const exprt own_body = program.symbol("c::strlen").value;
  ASSERT_FALSE(program.final()) << program.all_messages();
  EXPECT_EQ(program.symbol("c::strlen").value, own_body);
  EXPECT_EQ(program.symbol("c::strlen").module, "prog");
}

// Every model parses, checks and links against this machine's C
// library under both word sizes, and in both variants of the string
// functions (plain under 32 bits, with string abstraction under 64).
TEST(c_final, every_model_checks_against_the_c_library)
{
  for(bool wide : {false, true})
  {
    const bool string_abstraction = wide;
    library_programt program;
    if(wide)
      config.ansi_c.set_64();
    config.ansi_c.string_abstraction = string_abstraction;
    ASSERT_FALSE(program.add("prog.c", all_modelled_functions)) << program.all_messages();
    EXPECT_FALSE(program.final());
    EXPECT_TRUE(program.messages(1).empty()) << program.all_messages();

    for(const zandric_library_entryt *entry = zandric_library; entry->symbol_name != nullptr;
        entry++)
    {
      if(!program.has(entry->symbol_name))
        ADD_FAILURE() << entry->symbol_name << " not declared by the test program";
      else
        EXPECT_TRUE(program.symbol(entry->symbol_name).value.is_not_nil())
          << entry->symbol_name << (wide ? " 64" : " 32")
          << (string_abstraction ? " with string abstraction" : "");
    }
  }
}

TEST(c_final, library_header_by_target)
{
  struct caset
  {
    configt::ansi_ct::ost platform;
    bool string_abstraction;
    const char *lock_field; // nullptr: no lock-field macros
  };
  const caset cases[] = {
    {configt::ansi_ct::I386_LINUX, false, "((a).__data.__lock)"},
    {configt::ansi_ct::I386_MACOS, false, "((a).__opaque[0])"},
    {configt::ansi_ct::PPC_MACOS, true, "((a).__opaque[0])"},
    {configt::ansi_ct::I386_WIN32, false, nullptr},
    {configt::ansi_ct::NO_OS, true, nullptr},
  };
  for(const caset &c : cases)
  {
    config_guardt guard;
    config.ansi_c.platform = c.platform;
    config.ansi_c.string_abstraction = c.string_abstraction;
    const std::string header = zandric_library_header();

    EXPECT_EQ(header.rfind("#line 1 \"<builtin-library>\"\n#undef inline\n", 0), 0u) << header;
    const std::string mutex = "#define __ZANDRIC_mutex_lock_field(a) ";
    if(c.lock_field == nullptr)
      EXPECT_EQ(header.find("lock_field"), std::string::npos) << header;
    else
      EXPECT_NE(header.find(mutex + c.lock_field + "\n"), std::string::npos) << header;
    EXPECT_EQ(header.find("#define __ZANDRIC_STRING_ABSTRACTION\n") != std::string::npos,
              c.string_abstraction);
  }
}

// References of incomplete array type take the type that linking
// settled; one that stays incomplete is an error, and then no entry
// point is built.
TEST(c_final, incomplete_array_references)
{
  config_guardt guard;
  recording_handlert handler;
  contextt context;

  symbolt sized;
  sized.name = "c::sized";
  sized.base_name = "sized";
  sized.mode = "C";
  sized.type = array_typet(int_type(), from_integer(10, int_type()));
  context.add(sized);

  symbolt reference;
  reference.name = "c::p";
  reference.mode = "C";
  reference.static_lifetime = true;
  reference.type = pointer_typet(int_type());
  exprt address("address_of", reference.type);
  address.copy_to_operands(symbol_exprt("c::sized", typet("incomplete_array")));
  reference.value = address;
  context.add(reference);

  ASSERT_FALSE(c_final(context, handler)) << handler.last();
  EXPECT_EQ(context.symbols.at("c::p").value.op0().type(), sized.type);

  symbolt unsized;
  unsized.name = "c::unsized";
  unsized.base_name = "unsized";
  unsized.pretty_name = "unsized";
  unsized.mode = "C";
  unsized.type = typet("incomplete_array");
  context.add(unsized);
  context.symbols.at("c::p").value.op0() = symbol_exprt("c::unsized", typet("incomplete_array"));

  symbolt main;
  main.name = "c::main";
  main.mode = "C";
  main.type = code_typet();
  main.value = code_blockt();
  context.add(main);

  ansi_c_languaget language;
  EXPECT_TRUE(language.final(context, handler));
  EXPECT_EQ(handler.last(), "symbol `unsized' has incomplete type");
  EXPECT_FALSE(context.symbols.count("main"));

  exprt missing = symbol_exprt("c::missing", typet("incomplete_array"));
  EXPECT_THROW(c_finalize_expression(context, missing, handler), int);
  EXPECT_EQ(handler.last(), "failed to find symbol c::missing");
}

TEST(c_final, translation_unit_names)
{
  const std::pair<const char *, const char *> cases[] = {
    {"/home/u/prog.c", "prog"},
    {"C:\\work\\a.b.c", "a.b"},
    {"prog", "prog"},
    {"dir.old/prog", "prog"},
  };
  for(const auto &c : cases)
    EXPECT_EQ(translation_unit(c.first), c.second) << c.first;
}

// A library that fails to preprocess is reported, but does not fail the
// final step: the entry point is still built.
TEST(c_final, library_failures_are_only_reported)
{
  library_programt program;
  config.ansi_c.platform = configt::ansi_ct::NO_OS;
  ASSERT_FALSE(program.add("prog.c",
                           "unsigned strlen(const char *s);\n"
                           "int main(void) { return strlen(\"ab\"); }\n"));
  EXPECT_FALSE(program.final());
  EXPECT_FALSE(program.messages(1).empty());
  EXPECT_EQ(program.messages(1).back(), "Preprocessing failed");
  EXPECT_TRUE(program.symbol("c::strlen").value.is_nil());
  EXPECT_TRUE(program.has("main"));
}

// The walk over a value keeps its own stack: a reference at the bottom
// of a sum of 200,000 terms gets its type.
TEST(c_final, incomplete_array_reference_deep_in_a_value)
{
  config_guardt guard;
  recording_handlert handler;
  contextt context;

  symbolt sized;
  sized.name = "c::sized";
  sized.mode = "C";
  sized.type = array_typet(int_type(), from_integer(10, int_type()));
  context.add(sized);

  exprt value("address_of", pointer_typet(int_type()));
  value.copy_to_operands(symbol_exprt("c::sized", typet("incomplete_array")));
  const std::size_t terms = 200000;
  for(std::size_t i = 1; i < terms; i++)
  {
    exprt sum("+", value.type()), one = from_integer(1, int_type());
    sum.move_to_operands(value, one);
    value.swap(sum);
  }

  c_finalize_expression(context, value, handler);
  const exprt *level = &value;
  while(level->id() == "+")
    level = &level->op0();
  ASSERT_EQ(level->id(), "address_of");
  EXPECT_EQ(level->op0().type(), sized.type);
}

// An array declared extern without size is referred to through the type
// symbol of its array type (a$type): a reference is an error while no file
// defines the array with a size, and takes the size when one does, in
// either order of the files; the definition's zero value stays.
TEST(c_final, incomplete_extern_array_from_c)
{
  const char *const use = "extern int a[];\nint main(){ a[0] = 1; return a[0]; }\n";
  const char *const definition = "int a[3];\n";

  library_programt alone(false);
  ASSERT_FALSE(alone.add("a.c", use)) << alone.all_messages();
  EXPECT_TRUE(alone.final());
  EXPECT_EQ(alone.messages(1), std::vector<std::string>{"symbol `a' has incomplete type"});

  for(bool definition_first : {false, true})
  {
    library_programt program(false);
    const char *const first = definition_first ? definition : use;
    const char *const second = definition_first ? use : definition;
    ASSERT_FALSE(program.add("1.c", first)) << program.all_messages();
    ASSERT_FALSE(program.add("2.c", second)) << program.all_messages();
    ASSERT_FALSE(program.final()) << program.all_messages();
    EXPECT_EQ(program.symbol("c::a").value.id(), "array_of") << definition_first;
    EXPECT_TRUE(program.has("main"));
  }
}
