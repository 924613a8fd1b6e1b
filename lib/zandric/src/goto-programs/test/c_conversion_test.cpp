// Goto conversion from C source, through marlcc: the forms of the
// probabilistic, non-deterministic and cost built-ins that every later stage
// reads, the errors of their misuse, allocation, exit and abort.
#include <langapi/language_util.h>
#include <util/namespace.h>

#include <testing/marlcc_program.h>

#include "convert_fixture.h"

namespace
{

// with the compact listing of the converter tests
class CConversion: public ConvertTest
{
protected:
  // Reads the body that marlcc converted in p, not one from the fixture's own converter, and
  // prints it with the fixture's listing, so expectations share the notation of the converter
  // tests.
  static std::string main_listing(marlcc_programt &p) { return listing(p.body("c::main")); }
};

TEST_F(CConversion, ProbabilisticBuiltins)
{
  VELMIRA_REQUIRE_MARLCC();
  marlcc_programt p;
  ASSERT_TRUE(p.compile("_Bool prob_flip(double);\n"
                        "int nondet_int();\n"
                        "void unit_cost();\n"
                        "int main() {\n"
                        "  _Bool b = prob_flip(0.3);\n"
                        "  int x = nondet_int();\n"
                        "  unit_cost();\n"
                        "  assert(b);\n"
                        "  prob_flip(0.5);\n"
                        "  nondet_int();\n"
                        "  return x;\n"
                        "}\n"))
    << p.errors;

  // the built-ins in order; the unassigned choices leave nothing
  std::vector<const goto_programt::instructiont *> builtins;
  // Picks assignments whose right-hand side is a side effect, instructions of the other kind, and
  // assertions. The inner test drops whatever is a declaration, so that the locals b and x do not
  // add entries and shift the indices used below.
  for(const goto_programt::instructiont &i : p.body("c::main").instructions)
    if((i.is_assign() && i.code.op1().id() == "sideeffect") || i.is_other() || i.is_assert())
      if(i.code.get_statement() != "decl")
        builtins.push_back(&i);
  // Six calls stand in the source, and the last two drop their result, which leaves prob, nondet,
  // cost and the assertion. The check has to stop the test, since the code below indexes up to 3.
  ASSERT_EQ(builtins.size(), 4u) << main_listing(p);

  // The second operand of the assignment is the choice itself: its statement says which kind it
  // is, its type is that of the assigned _Bool, and its only operand is the bias.
  const exprt &prob = builtins[0]->code.op1();
  EXPECT_EQ(prob.get("statement"), "prob");
  EXPECT_EQ(prob.type().id(), "bool");
  ASSERT_EQ(prob.operands().size(), 1u);
  const namespacet ns(p.context);
  // Printing the constant through the namespace of the compiled program gives back the decimal
  // text, although 0.3 has no exact binary form.
  EXPECT_EQ(from_expr(ns, "", prob.op0()), "0.3");
  EXPECT_EQ(builtins[0]->location.get_line(), "5");

  EXPECT_EQ(builtins[1]->code.op1().get("statement"), "nondet");
  EXPECT_EQ(builtins[1]->code.op1().type().id(), "signedbv");

  // A cost statement yields no value, so it is an instruction of the other kind and is told apart
  // by its statement, not by a right-hand side.
  EXPECT_TRUE(builtins[2]->is_other());
  EXPECT_EQ(builtins[2]->code.get_statement(), "cost");
  EXPECT_EQ(builtins[2]->location.get_line(), "7");

  EXPECT_TRUE(builtins[3]->is_assert());
  EXPECT_EQ(builtins[3]->location.get_property(), "assertion");
}

TEST_F(CConversion, BuiltinErrors)
{
  VELMIRA_REQUIRE_MARLCC();
  // Each program holds one misuse. The prob_flip cases put the offending call on the third line of
  // the source, which the expected position names; the unit_cost messages are compared without a
  // position. Constants of other types reach the range check as well: 1.25f and 2 are reported by
  // value, 1e400 overflows to inf, and the signs of +-+2.5f fold to -2.5.
  struct
  {
    const char *program;
    const char *error;
  } cases[] = {
    {"_Bool prob_flip(double);\nint main() { double x = 0.5; _Bool b;\n b = prob_flip(x); }",
     "file main.c line 3 function main: `c::prob_flip' argument should be a double constant"},
    {"int prob_flip(double);\nint main() {\n int y = prob_flip(0.5); }",
     "file main.c line 3 function main: `c::prob_flip' left-hand side should be a _Bool"},
    {"_Bool prob_flip(double, double);\nint main() { _Bool b;\n b = prob_flip(0.5, 0.5); }",
     "file main.c line 3 function main: `c::prob_flip' expected to have at most one argument"},
    // a bias is a probability: within [0,1], whatever constant it is written as
    {"_Bool prob_flip(double);\nint main() { _Bool b;\n b = prob_flip(1.5); }",
     "file main.c line 3 function main: `c::prob_flip' argument should be a probability in "
     "[0,1], not 1.5"},
    {"_Bool prob_flip(double);\nint main() { _Bool b;\n b = prob_flip(1.25f); }",
     "file main.c line 3 function main: `c::prob_flip' argument should be a probability in "
     "[0,1], not 1.25"},
    {"_Bool prob_flip(double);\nint main() { _Bool b;\n b = prob_flip(2); }",
     "file main.c line 3 function main: `c::prob_flip' argument should be a probability in "
     "[0,1], not 2"},
    {"_Bool prob_flip(double);\nint main() { _Bool b;\n b = prob_flip(1e400); }",
     "file main.c line 3 function main: `c::prob_flip' argument should be a probability in "
     "[0,1], not inf"},
    // a sign is part of the constant
    {"_Bool prob_flip(double);\nint main() { _Bool b;\n b = prob_flip(-0.5); }",
     "file main.c line 3 function main: `c::prob_flip' argument should be a probability in "
     "[0,1], not -0.5"},
    {"_Bool prob_flip(double);\nint main() { _Bool b;\n b = prob_flip(-1); }",
     "file main.c line 3 function main: `c::prob_flip' argument should be a probability in "
     "[0,1], not -1"},
    {"_Bool prob_flip(double);\nint main() { _Bool b;\n b = prob_flip(+-+2.5f); }",
     "file main.c line 3 function main: `c::prob_flip' argument should be a probability in "
     "[0,1], not -2.5"},
    {"int main() {\n unit_cost(1); }", "unit_cost should not have arguments"},
    {"int main() { int v;\n v = unit_cost(); }", "unit_cost is expected not to have LHS"},
  };

  for(const auto &c : cases)
  {
    // A fresh program for each case keeps the errors of one from satisfying the next.
    marlcc_programt p;
    EXPECT_FALSE(p.compile(c.program)) << c.program;
    EXPECT_EQ(p.status, 1) << c.program;
    // The message is searched for as a part of the output, so text around it does not matter.
    EXPECT_NE(p.errors.find(c.error), std::string::npos) << c.program << "\n" << p.errors;
  }
}

TEST_F(CConversion, AllocationExitAbort)
{
  VELMIRA_REQUIRE_MARLCC();
  marlcc_programt p;
  ASSERT_TRUE(p.compile("#include <stdlib.h>\n"
                        "int n; int *p;\n"
                        "int main() {\n"
                        "  p = malloc(n * sizeof(int));\n"
                        "  if(n) exit(3);\n"
                        "  abort();\n"
                        "}\n"))
    << p.errors;

  // The result of malloc goes to this temporary first; p receives it, cast to its own type, only
  // after the facts about the object are set.
  const std::string tmp = "c::main::$tmp::return_value_malloc$1";
  // The order matters: the object is assumed not yet valid before it is made valid, and the
  // reverse would contradict itself. The malloc takes bytes, n times 4, while dynamic_size takes
  // the element count n. Jump targets count instructions from 0, so 7 is the ASSUME false of exit
  // and 8 that of abort. The source has no return statement, hence the unknown value returned at
  // the end.
  EXPECT_EQ(main_listing(p),
            tmp +
              " := malloc(*(typecast(c::n), 4))\n"
              "ASSUME and(not(valid_object(" +
              tmp + ")), is_dynamic_object(" + tmp +
              "), "
              "=(pointer_offset(" +
              tmp +
              "), 0))\n"
              "dynamic_size(" +
              tmp +
              ") := typecast(c::n)\n"
              "valid_object(" +
              tmp +
              ") := true\n"
              "c::p := typecast(" +
              tmp +
              ")\n"
              "IF typecast(c::n) GOTO 7\nGOTO 8\n"
              "ASSUME false\n"
              "ASSUME false\n"
              "RETURN nondet()\n"
              "END_FUNCTION\n");

  // the element type and count travel with the allocation
  const exprt &allocation = p.body("c::main").instructions.front().code.op1();
  // The malloc is the first instruction of the body, so front() finds it. From n * sizeof(int) the
  // conversion keeps int as the element type and n as the count.
  EXPECT_EQ(static_cast<const typet &>(allocation.find("#type")), int_type());
  const exprt &count = static_cast<const exprt &>(allocation.find("#size"));
  // The count is unsigned though n is an int, which is why its text shows a cast.
  EXPECT_EQ(count.type(), uint_type());
  EXPECT_EQ(text(count), "typecast(c::n)");
}

} // namespace
