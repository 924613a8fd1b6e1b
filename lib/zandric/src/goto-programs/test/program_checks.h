// Checks and fixtures shared by the tests of the passes over goto
// programs.
#ifndef ZANDRIC_GOTO_PROGRAMS_TEST_PROGRAM_CHECKS_H
#define ZANDRIC_GOTO_PROGRAMS_TEST_PROGRAM_CHECKS_H

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <util/context.h>
#include <util/std_code.h>
#include <util/std_expr.h>

#include <goto-programs/goto_inline.h>
#include <goto-programs/goto_program.h>
#include <util/message.h>

#include <testing/marlcc_program.h>

// main of a program that marlcc compiled, with every call inlined into it
// as the verifier does it
inline void inline_main(const marlcc_programt &p, goto_programt &main)
{
  namespacet ns(p.context);
  null_message_handlert handler;
  goto_inline(p.functions, ns, main, handler);
}

// Compiles the declarations and a main of the body (which returns 0 after
// it) with marlcc into p, and inlines main into main (a test failure with
// marlcc's errors where it does not compile)
inline void compile_inlined(marlcc_programt &p, const std::string &declarations,
                            const std::string &body, goto_programt &main)
{
  EXPECT_TRUE(p.compile(declarations + "int main(void) { " + body + " return 0; }\n")) << p.errors;
  inline_main(p, main);
}

// A test on the main of a C program (after the built-ins prob_flip and
// assert), compiled by marlcc and inlined.
class inlined_main_testt: public ::testing::Test
{
protected:
  marlcc_programt p;
  goto_programt body;

  void compile_main(const std::string &source)
  {
    ASSERT_TRUE(p.compile("_Bool prob_flip(double); void assert(int);\n" + source)) << p.errors;
    inline_main(p, body);
  }

  // the listing of main, one instruction after another
  std::string text() const
  {
    namespacet ns(p.context);
    std::ostringstream out;
    for(auto it = body.instructions.begin(); it != body.instructions.end(); ++it)
      body.output_instruction(ns, "", out, it);
    return out.str();
  }
};

// the instruction is the assignment lhs := rhs
inline void expect_assign(const goto_programt::instructiont &i, const exprt &lhs, const exprt &rhs)
{
  ASSERT_TRUE(i.is_assign());
  const code_assignt &a = to_code_assign(i.code);
  EXPECT_EQ(a.lhs(), lhs);
  EXPECT_EQ(a.rhs(), rhs);
}

// adds a C variable to the table and gives its symbol expression
inline exprt add_variable(contextt &context, const irep_idt &name, const irep_idt &base_name,
                          const typet &type, bool is_static)
{
  symbolt symbol;
  symbol.name = name;
  symbol.base_name = base_name;
  symbol.pretty_name = base_name;
  symbol.mode = "C";
  symbol.module = "main";
  symbol.type = type;
  symbol.static_lifetime = is_static;
  symbol.lvalue = true;
  context.add(symbol);
  return symbol_exprt(name, type);
}

#endif
