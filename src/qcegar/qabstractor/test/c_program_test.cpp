// The abstractor on C programs compiled by marlcc and inlined into one
// "main": the probabilistic built-ins as the front end converts them,
// each abstracted over the predicate of the program's assertion.
#include <testing/capture.h>
#include <testing/inlined_program.h>

#include <dd/dd_abstr.h>
#include <util/replace_expr.h>
#include <cegar/abstractor/predicates/discover_predicates.h>
#include <qcegar/qabstractor/qabstractor.h>
#include <velmira/base/velmira.h>

namespace
{

class CProgramTest: public ::testing::Test
{
protected:
  inlined_programt p;
  recording_handlert handler;
  std::unique_ptr<velmira::velmirat> driver;
  std::unique_ptr<velmira::qabstractort> abstractor;

  // Compiles the program, takes the predicate of its assertion (number 0)
  // and the same predicate over the temporary (number 1) that receives the choice (the front
  // end assigns the choice to it, then copies it to the variable), tracks
  // both everywhere and runs one abstraction.
  void abstract(const std::string &text, std::vector<const char *> options = {})
  {
    ASSERT_TRUE(p.compile(text)) << p.program.errors;
    options.insert(options.begin(), "velmira");
    driver = std::make_unique<velmira::velmirat>(int(options.size()), options.data());
    abstractor = std::make_unique<velmira::qabstractort>(
      loop_componentt::argst(handler, p.ns, p.model), *driver);

    goto_programt::targett assertion = p.find([](const auto &i) { return i.is_assert(); });
    std::set<exprt> found;
    discover_predicates(assertion->guard, found, p.ns);
    ASSERT_EQ(found.size(), 1u);
    goto_programt::targett choice =
      p.find([](const auto &i) { return i.is_assign() && i.code.op1().id() == "sideeffect"; });
    const exprt &temporary = choice->code.op0();
    goto_programt::targett copy =
      p.find([&](const auto &i) { return i.is_assign() && i.code.op1() == temporary; });
    exprt over_temporary = *found.begin();
    replace_expr(copy->code.op0(), temporary, over_temporary);
    std::set<exprt> second;
    discover_predicates(over_temporary, second, p.ns);
    ASSERT_EQ(second.size(), 1u);

    abstractor->abstract_model.predicates.lookup(*found.begin());
    abstractor->abstract_model.predicates.lookup(*second.begin());
    for(auto &a : abstractor->abstract_model.goto_program.instructions)
      a.code.transition_relation.local_predicates = {{0, true}, {1, true}};

    capture_stdiot io;
    abstractor->do_abstraction();
  }

  // the transition of the first assignment of a choice
  const transitiont &choice()
  {
    for(auto &a : abstractor->abstract_model.goto_program.instructions)
      if(a.code.concrete_pc->is_assign() && a.code.concrete_pc->code.op1().id() == "sideeffect")
      {
        EXPECT_NE(a.code.transition_relation.transition, nullptr);
        return *a.code.transition_relation.transition;
      }
    ADD_FAILURE() << "no choice";
    abort();
  }
};

TEST_F(CProgramTest, BiasedCoin)
{
  VELMIRA_REQUIRE_MARLCC();
  for(const char *engine : {"sat", "mtbdd"})
  {
    abstract("_Bool prob_flip(double);\n"
             "int main() { _Bool b = prob_flip(0.3); assert(!b); return 0; }",
             {"-A", engine});
    const transitiont &t = choice();
    EXPECT_EQ(t.type, qabstract_transition_relationt::PROB_ASSIGN) << engine;
    if(std::string(engine) == "sat")
      EXPECT_DOUBLE_EQ(dynamic_cast<const explicit_quant_transitiont &>(t).bias, 0.3);
    else
    {
      const auto &s = dynamic_cast<const symbolic_prob_transitiont &>(t);
      DdNode *only = s.dd;
      std::vector<int> inputs(std::size_t(Cudd_ReadSize(driver->dd_manager)), 0);
      // the temporary (predicate 1) true after the choice, whatever b
      inputs[s.vars.predcvars[1]->index] = 1;
      for(int other : {0, 1})
      {
        inputs[s.vars.predrvars[0]->index] = inputs[s.vars.predcvars[0]->index] = other;
        EXPECT_NEAR(Cudd_V(Cudd_Eval(driver->dd_manager, only, inputs.data())), 0.3, 1e-12);
      }
      // b keeps its value
      inputs[s.vars.predcvars[0]->index] = 0;
      EXPECT_EQ(Cudd_V(Cudd_Eval(driver->dd_manager, only, inputs.data())), 0.0);
    }
  }
}

TEST_F(CProgramTest, ByteAndIntegerChoices)
{
  VELMIRA_REQUIRE_MARLCC();
  abstract("unsigned char prob_uc(void);\n"
           "int main() { unsigned char c = prob_uc(); assert(c >= 10); return 0; }");
  const auto &byte = dynamic_cast<const explicit_quant_transitiont &>(choice());
  ASSERT_EQ(byte.quant_updates.size(), 1u);
  ASSERT_EQ(byte.quant_updates[0].size(), 1u);
  EXPECT_EQ(byte.quant_updates[0][0].size(), 256u);

  abstract("int prob_int(void);\n"
           "int main() { int x = prob_int(); assert(x != 7); return 0; }");
  const auto &wide = dynamic_cast<const symbolic_prob_transitiont &>(choice());
  EXPECT_EQ(wide.vars.num_ndvars2, 32);
}

} // namespace
