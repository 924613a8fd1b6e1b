/*
 * Checks the entry point that the final step builds: a symbol main whose block sets up static
 * objects and arguments and then calls the program's entry function. A test adds its sources, runs
 * final, and inspects the statements of that block or the last error. Wrong parameters of main
 * already fail in add, whereas a missing or ambiguous configured function fails in final. The call
 * is read as the last statement of the block, so the helpers only search the block's direct
 * statements.
 */
#include <gtest/gtest.h>

#include <ansi-c/c_main.h>
#include <util/arith_tools.h>
#include <util/std_code.h>
#include <util/std_types.h>

#include "c_whole_file_test_util.h"

namespace
{

// sets the configured entry function for one test
class entry_function_guardt
{
public:
  // The old name is saved before the body overwrites it; the destructor puts it back even when a
  // failed assertion leaves the test early.
  explicit entry_function_guardt(const std::string &name): saved(config.main_function)
  {
    config.main_function = name;
  }
  ~entry_function_guardt() { config.main_function = saved; }

private:
  std::string saved;
};

// The entry point is the plain name main, while the program's own function is c::main.
const exprt &entry_block(const c_programt &program)
{
  const symbolt &main = program.symbol("main");
  EXPECT_EQ(to_code_type(main.type).return_type().id(), "empty");
  EXPECT_EQ(main.value.get("statement"), "block");
  return main.value;
}

// the statement of the block that assigns to the symbol, or nil
exprt assignment_to(const exprt &block, const std::string &identifier)
{
  // Only a target that is itself a symbol matches; an assignment to an array element has an index
  // expression on its left and is passed over.
  for(const exprt &statement : block.operands())
    if(statement.get("statement") == "assign" &&
       statement.op0().get_string("identifier") == identifier)
      return statement;
  return static_cast<const exprt &>(get_nil_irep());
}

// The pointers refer to the block's own operands, in their order, so the block must outlive the
// result.
std::vector<const exprt *> statements_of(const exprt &block, const std::string &kind)
{
  std::vector<const exprt *> result;
  for(const exprt &statement : block.operands())
    if(statement.get("statement") == kind)
      result.push_back(&statement);
  return result;
}

mp_integer integer(const exprt &expr)
{
  mp_integer value;
  EXPECT_FALSE(to_integer(expr, value)) << expr.pretty();
  return value;
}

} // namespace

// The entry block initialises the objects of static lifetime and then
// calls the entry function without arguments.
TEST(c_main, static_initialisation_and_call)
{
  // One object has a written value, one gets zero, and one has no known size and so gets no
  // assignment.
  c_programt program;
  ASSERT_FALSE(program.add("prog.c",
                           "int x = 3; int y; extern int unsized[];\n"
                           "int main(void) { return x + y; }"));
  ASSERT_FALSE(program.final()) << program.all_messages();

  const exprt &block = entry_block(program);
  EXPECT_EQ(integer(assignment_to(block, "c::x").op1()), 3);
  EXPECT_EQ(integer(assignment_to(block, "c::y").op1()), 0);
  EXPECT_TRUE(assignment_to(block, "c::unsized").is_nil());

  const codet &call = to_code(block.operands().back());
  ASSERT_EQ(call.get_statement(), "function_call");
  // Operand 0 of a call is the place for its result and operand 1 the function; nil means that the
  // result is dropped.
  EXPECT_TRUE(call.op0().is_nil());
  EXPECT_EQ(call.op1().get("identifier"), "c::main");
  EXPECT_TRUE(to_code_function_call(call).arguments().empty());

  // only one entry point per table
  EXPECT_TRUE(c_main(program.context, "c::", "c::main", program.handler));
  EXPECT_EQ(program.handler.last(), "main already defined by another language module");
}

// argc is unconstrained, argv an array of argc+1 pointers whose last is
// NULL, and envp an array whose size stays below the largest value.
TEST(c_main, command_line_arguments)
{
  c_programt program;
  ASSERT_FALSE(program.add("prog.c",
                           "int main(int argc, char **argv, char **envp)\n"
                           "{ return argc; }"));
  ASSERT_FALSE(program.final()) << program.all_messages();

  // The apostrophe cannot occur in a C identifier, so these generated names cannot clash with the
  // program's own.
  const symbolt &argv = program.symbol("c::argv'");
  EXPECT_TRUE(argv.static_lifetime);
  EXPECT_EQ(argv.type.id(), "array");
  // For argc' equal to 2 the array has 3 elements, and index 2 holds the closing NULL.
  const exprt &size = to_array_type(argv.type).size();
  EXPECT_EQ(size.id(), "+");
  EXPECT_EQ(size.op0().get("identifier"), "c::argc'");
  EXPECT_EQ(integer(size.op1()), 1);
  EXPECT_EQ(to_array_type(program.symbol("c::envp'").type).size().get("identifier"),
            "c::envp_size'");

  const exprt &block = entry_block(program);
  const std::vector<const exprt *> assumptions = statements_of(block, "assume");
  // The order is fixed: first the bound on envp_size', then the condition that the last element is
  // NULL.
  ASSERT_EQ(assumptions.size(), 2u);
  const exprt &bound = assumptions[0]->op0();
  EXPECT_EQ(bound.id(), "<=");
  EXPECT_EQ(bound.op0().get("identifier"), "c::envp_size'");
  // This is one less than 2147483647, the largest 32-bit int, so adding one to the size cannot
  // overflow.
  EXPECT_EQ(integer(bound.op1()), 2147483646);
  const exprt &last_variable = assumptions[1]->op0();
  EXPECT_EQ(last_variable.id(), "=");
  EXPECT_EQ(last_variable.op0().id(), "index");
  EXPECT_EQ(last_variable.op1().get("value"), "NULL");

  // Unlike the end of envp, which is assumed, the end of argv is assigned: the element at index
  // argc' is set to NULL.
  bool found = false;
  for(const exprt *assignment : statements_of(block, "assign"))
  {
    const exprt &lhs = assignment->op0();
    if(lhs.id() == "index" && lhs.op0().get("identifier") == "c::argv'")
    {
      found = true;
      EXPECT_EQ(lhs.op1().get("identifier"), "c::argc'");
      EXPECT_EQ(lhs.get("bounds_check"), "0");
      EXPECT_EQ(assignment->op1().get("value"), "NULL");
    }
  }
  EXPECT_TRUE(found);

  const code_function_callt &call = to_code_function_call(to_code(block.operands().back()));
  ASSERT_EQ(call.arguments().size(), 3u);
  EXPECT_EQ(call.arguments()[0].get("identifier"), "c::argc'");
  // argv is passed as the address of element 0 of argv', typed like the second parameter of main.
  const exprt &argv_start = call.arguments()[1];
  EXPECT_EQ(argv_start.id(), "address_of");
  EXPECT_EQ(argv_start.type(), to_code_type(program.symbol("c::main").type).arguments()[1].type());
  EXPECT_EQ(argv_start.op0().op0().get("identifier"), "c::argv'");
  EXPECT_TRUE(argv_start.op0().op1().is_zero());
}

TEST(c_main, bad_parameters)
{
  // The first two cases have a wrong number of parameters, one and four; the other three have one
  // parameter of the wrong type each.
  const std::pair<const char *, const char *> cases[] = {
    {"int main(int a) { return 0; }", "main expected to have no or two or three arguments"},
    {"int main(int a, char **b, char **c, int d) { return 0; }",
     "main expected to have no or two or three arguments"},
    {"int main(void *a, char **b) { return 0; }",
     "argc argument expected to be integer type, but got `void *'"},
    {"int main(int a, int b) { return 0; }",
     "argv argument expected to be pointer-to-pointer type, but got `int'"},
    {"int main(int a, char **b, int c) { return 0; }",
     "envp argument expected to be pointer type, but got `int'"},
  };
  for(const auto &c : cases)
  {
    c_programt program;
    EXPECT_TRUE(program.add("prog.c", c.first)) << c.first;
    const std::string last = program.handler.last();
    EXPECT_NE(last.find(c.second), std::string::npos) << last;
  }
}

// A configured entry function is found by its base name and called
// with unknown arguments.
TEST(c_main, configured_entry_function)
{
  {
    c_programt program;
    // The single parameter would be rejected for main, but a function configured under another
    // name is not held to that rule.
    entry_function_guardt entry("f");
    ASSERT_FALSE(program.add("prog.c", "int f(int n) { return n; }"));
    ASSERT_FALSE(program.final()) << program.all_messages();
    const code_function_callt &call =
      to_code_function_call(to_code(entry_block(program).operands().back()));
    EXPECT_EQ(call.function().get("identifier"), "c::f");
    ASSERT_EQ(call.arguments().size(), 1u);
    // A nil argument stands for an unknown value.
    EXPECT_TRUE(call.arguments()[0].is_nil());
  }
  {
    c_programt program;
    entry_function_guardt entry("g");
    ASSERT_FALSE(program.add("prog.c", "int f(void) { return 0; }"));
    EXPECT_TRUE(program.final());
    EXPECT_EQ(program.handler.last(), "main symbol `g' not found");
  }
  {
    // The two functions have separate identifiers but share the base name f, so the search finds
    // two candidates.
    c_programt program;
    entry_function_guardt entry("f");
    ASSERT_FALSE(program.add("a.c", "static int f(void) { return 0; }"));
    ASSERT_FALSE(program.add("b.c", "static int f(void) { return 1; }"));
    EXPECT_TRUE(program.final());
    EXPECT_EQ(program.handler.last(), "main symbol `f' is ambiguous");
  }
}

// Without a defined entry function there is nothing to start.
TEST(c_main, no_entry_function)
{
  // main is declared without a body: final succeeds but adds no entry point, unlike the configured
  // name g above, which is an error when nothing matches it.
  c_programt program;
  ASSERT_FALSE(program.add("prog.c", "int main(void);"));
  EXPECT_FALSE(program.final());
  EXPECT_FALSE(program.has("main"));
}
