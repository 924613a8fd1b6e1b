// marlcc on input of a depth that no walk may take on the machine stack:
// left-nested chains, which the parser nests without limit, as global
// initialisers and as locals, and an array of ten thousand dimensions.
// The text is generated here; the goto binary read back must hold the
// chains' values (worked out below for each operator).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <util/arith_tools.h>
#include <util/simplify_expr.h>
#include <util/std_code.h>

#include <testing/marlcc_program.h>

namespace
{

struct chaint
{
  const char *op;
  std::size_t terms;
  long value; // of 1 op 1 op ... op 1
};

// 1+...+1 is the number of terms; 1-1-...-1 is 1 - (terms - 1); the
// others are 1 (&& and || of non-zero terms, the comma's last term, the
// product and the or of ones). The first three chains are deep; the
// rest check each operator's way through at a smaller depth, to keep the
// run short under the sanitizers.
const std::vector<chaint> chains = {
  {"+", 6000, 6000}, {"&&", 6000, 1},   {",", 6000, 1}, {"||", 1000, 1},
  {"*", 1000, 1},    {"-", 1000, -998}, {"|", 1000, 1},
};

std::string chain(const chaint &c)
{
  std::string text = "(1";
  for(std::size_t i = 1; i < c.terms; i++)
    text += std::string(c.op) + "1";
  return text + ")";
}

// the value of a constant expression after simplification, or a note
std::string value_of(exprt expr)
{
  simplify(expr);
  mp_integer value;
  if(to_integer(expr, value))
    return "not a constant: " + expr.id_string();
  return integer2string(value);
}

} // namespace

TEST(marlcc_deep_input, chains_as_globals_and_locals)
{
  VELMIRA_REQUIRE_MARLCC();

  std::string text;
  for(std::size_t i = 0; i < chains.size(); i++)
    text += "int g" + std::to_string(i) + " = " + chain(chains[i]) + ";\n";
  text += "int main(void)\n{\n";
  for(std::size_t i = 0; i < chains.size(); i++)
    text += "  int l" + std::to_string(i) + " = " + chain(chains[i]) + ";\n";
  text += "  return 0;\n}\n";

  marlcc_programt p;
  ASSERT_TRUE(p.compile(text)) << p.errors;

  // the local's initialisation, by the variable's name
  std::vector<const exprt *> locals(chains.size(), nullptr);
  for(const auto &instruction : p.body("c::main").instructions)
  {
    if(!instruction.is_assign())
      continue;
    const code_assignt &assignment = to_code_assign(instruction.code);
    const std::string name = assignment.lhs().get_string("identifier");
    for(std::size_t i = 0; i < chains.size(); i++)
      if(name == "c::main::main::1::l" + std::to_string(i))
        locals[i] = &assignment.rhs();
  }

  for(std::size_t i = 0; i < chains.size(); i++)
  {
    const std::string expected = std::to_string(chains[i].value);
    const std::string global = "c::g" + std::to_string(i);
    ASSERT_TRUE(p.context.symbols.count(global)) << global;
    EXPECT_EQ(value_of(p.context.symbols.at(global).value), expected) << chains[i].op;
    ASSERT_NE(locals[i], nullptr) << chains[i].op;
    EXPECT_EQ(value_of(*locals[i]), expected) << chains[i].op;
  }
}

// The zero value of int a[1]...[1] has a level per suffix, each of a
// type one level shorter; it costs time and memory in proportion to the
// suffixes only while every level shares its type with the one above.
// The element is read through as many indexes. (The reader of goto
// binaries counts the trees as if copied out in full, about suffixes *
// suffixes / 2 nodes, and refuses this binary, so only marlcc's run is
// checked.)
TEST(marlcc_deep_input, array_of_many_dimensions)
{
  VELMIRA_REQUIRE_MARLCC();

  std::string suffixes, indexes;
  for(std::size_t i = 0; i < 10000; i++)
  {
    suffixes += "[1]";
    indexes += "[0]";
  }
  marlcc_programt p;
  p.compile("int a" + suffixes + ";\nint main(void) { return a" + indexes + "; }\n");
  EXPECT_EQ(p.status, 0) << p.errors;
  EXPECT_EQ(p.errors, "");
}

// The same array initialised by as many nested brace lists, each level
// holding the next, about as deep as the parser nests braces, as a
// global and as a local; and a scalar in as many braces of its own. All
// are filled without a call per level. (The binary is not read back, as
// above.)
TEST(marlcc_deep_input, nested_brace_initializers)
{
  VELMIRA_REQUIRE_MARLCC();

  const std::size_t depth = 9000;
  std::string suffixes, indexes, braces;
  for(std::size_t i = 0; i < depth; i++)
  {
    suffixes += "[1]";
    indexes += "[0]";
  }
  braces = std::string(depth, '{') + "1" + std::string(depth, '}');
  marlcc_programt p;
  p.compile("int a" + suffixes + " = " + braces + ";\nint s = " + braces +
            ";\nint main(void)\n{\n  int l" + suffixes + " = " + braces + ";\n  return l" +
            indexes + " + a" + indexes + " + s;\n}\n");
  EXPECT_EQ(p.status, 0) << p.errors;
  EXPECT_EQ(p.errors, "");
}
