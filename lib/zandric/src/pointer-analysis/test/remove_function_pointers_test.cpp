// Removal of calls through function pointers, on programs compiled from C
// by marlcc: the case split over the value set of the pointer and its
// order, the check of the target, the candidates of an unknown pointer,
// calls without candidates and through null, and the errors.
#include <pointer-analysis/remove_function_pointers.h>

#include <langapi/language_util.h>
#include <util/std_expr.h>

#include <testing/marlcc_program.h>

namespace
{

class RemoveFunctionPointersTest: public ::testing::Test
{
protected:
  marlcc_programt p;
  optionst options;
  recording_handlert handler;

  void SetUp() override { options.set_option("pointer-check", true); }

  // compiles the program and removes its function pointers
  void remove(const std::string &program)
  {
    ASSERT_TRUE(p.compile(program)) << p.errors;
    remove_function_pointers(p.context, options, p.functions, handler);
  }

  std::string text(const exprt &e)
  {
    const namespacet ns(p.context);
    return from_expr(ns, "", e);
  }

  // the instructions of a body, one line each: the kind and the text of
  // the guard or the callee
  std::string sketch(const char *function)
  {
    std::string result;
    for(const goto_programt::instructiont &i : p.body(function).instructions)
      if(i.is_function_call())
        result += "CALL " + text(i.code.op1()) + "\n";
      else if(i.is_assert())
        result += "ASSERT " + text(i.guard) + " // " + i.location.get_string("comment") + "\n";
      else if(i.is_goto())
        result += "GOTO " + (i.guard.is_true() ? std::string() : text(i.guard)) + "\n";
      else if(i.is_other() && i.code.get_statement() == "expression")
        result += "OTHER " + text(i.code.op0()) + "\n";
    return result;
  }

  bool calls_through_pointers() const
  {
    for(const auto &f : p.functions.function_map)
      if(remove_function_pointerst::have_function_pointers(f.second.body))
        return true;
    return false;
  }
};

TEST_F(RemoveFunctionPointersTest, CaseSplitOverTheValueSet)
{
  VELMIRA_REQUIRE_MARLCC();
  remove("void f(void) {}\nvoid g(void) {}\nint nondet_int();\n"
         "int main() {\n  void (*fp)(void) = nondet_int() ? f : g;\n  fp();\n}\n");

  EXPECT_FALSE(calls_through_pointers());
  EXPECT_EQ(handler.count(6, "Function Pointer Removal"), 1u);

  // the greater candidate in set order is tested first, the lesser one
  // is the fallback
  const code_typet type;
  const bool f_first = symbol_exprt("c::f", type) < symbol_exprt("c::g", type);
  const std::string first = f_first ? "f" : "g", second = f_first ? "g" : "f";
  EXPECT_EQ(sketch("c::main"),
            "OTHER *fp\n"
            "ASSERT fp == &" +
              first + " || fp == &" + second +
              " // unexpected target function\n"
              "GOTO !(fp == &" +
              second +
              ")\n"
              "CALL " +
              second +
              "\n"
              "GOTO \n"
              "CALL " +
              first + "\n");

  // the check is at the call's place in the source
  for(const goto_programt::instructiont &i : p.body("c::main").instructions)
  {
    if(i.is_assert())
    {
      EXPECT_EQ(i.location.get_line(), "6");
    }
  }

  // location numbers run on over all functions
  unsigned nr = 0;
  for(const auto &f : p.functions.function_map)
    for(const goto_programt::instructiont &i : f.second.body.instructions)
      EXPECT_EQ(i.location_number, nr++);
}

TEST_F(RemoveFunctionPointersTest, ResultInEveryBranch)
{
  VELMIRA_REQUIRE_MARLCC();
  options.set_option("pointer-check", false);
  remove(
    "int f(int x) { return x; }\nint g(int x) { return -x; }\nint nondet_int();\n"
    "int main() {\n  int (*fp)(int) = nondet_int() ? f : g;\n  int r = fp(3);\n  return r;\n}\n");

  unsigned calls = 0;
  exprt lhs;
  for(const goto_programt::instructiont &i : p.body("c::main").instructions)
  {
    EXPECT_FALSE(i.is_assert());
    if(i.is_function_call())
    {
      calls++;
      if(calls == 1)
        lhs = i.code.op0();
      EXPECT_EQ(i.code.op0(), lhs);
      EXPECT_EQ(text(i.code.op2().op0()), "3");
    }
  }
  EXPECT_EQ(calls, 2u);
  EXPECT_TRUE(lhs.is_not_nil());
}

TEST_F(RemoveFunctionPointersTest, UnknownPointerCallsEveryFunctionOfItsType)
{
  VELMIRA_REQUIRE_MARLCC();
  // g has no body and k another type: neither is a candidate
  remove("void f(void) {}\nvoid g(void);\nint k(int x) { return x; }\nint nondet_int();\n"
         "int main() {\n  void (*fp)(void) = (void (*)(void))nondet_int();\n  fp();\n}\n");

  EXPECT_EQ(sketch("c::main"),
            "OTHER *fp\nASSERT fp == &f // unexpected target function\nCALL f\n");
}

TEST_F(RemoveFunctionPointersTest, NoCandidate)
{
  VELMIRA_REQUIRE_MARLCC();
  // nothing ever calls h, so its parameter points nowhere
  remove("void f(void) {}\nvoid h(void (*fp)(void)) {\n  fp();\n}\nint main() { }\n");

  EXPECT_EQ(sketch("c::h"), "OTHER *fp\nASSERT FALSE // unexpected target function\n");
  ASSERT_EQ(handler.count(2, "no target candidate for function call `*fp'"), 1u);
  for(const recorded_messaget &m : handler.messages)
  {
    if(m.level == 2)
    {
      EXPECT_EQ(m.location.get_line(), "3");
    }
  }
}

TEST_F(RemoveFunctionPointersTest, NullTarget)
{
  VELMIRA_REQUIRE_MARLCC();
  // a call through null calls nothing; the check names it
  remove("void (*fp)(void);\nint main() {\n  fp();\n}\n");

  EXPECT_EQ(sketch("c::main"), "OTHER *fp\nASSERT fp == NULL // unexpected target function\n");
  EXPECT_EQ(handler.count(2, "no target candidate for function call `*fp'"), 0u);
}

TEST_F(RemoveFunctionPointersTest, ProgramWithoutPointersIsLeftAlone)
{
  VELMIRA_REQUIRE_MARLCC();
  ASSERT_TRUE(p.compile("int f(int x) { return x; }\nint main() { return f(2); }\n")) << p.errors;
  const std::string before = p.text("c::main");

  remove_function_pointerst remover(p.context, options, p.functions, handler);
  EXPECT_FALSE(remover.remove_function_pointers());
  EXPECT_EQ(p.text("c::main"), before);
  EXPECT_TRUE(handler.messages.empty());
}

TEST_F(RemoveFunctionPointersTest, ErrorsEndThePass)
{
  VELMIRA_REQUIRE_MARLCC();
  // the pointer points to a variable
  ASSERT_TRUE(
    p.compile("int x;\nint main() {\n  void (*fp)(void) = (void (*)(void))&x;\n  fp();\n}\n"))
    << p.errors;

  EXPECT_THROW(remove_function_pointers(p.context, options, p.functions, handler), int);
  unsigned errors = 0;
  for(const recorded_messaget &m : handler.messages)
    if(m.level == 1)
      errors++;
  EXPECT_EQ(errors, 1u);
}

} // namespace
