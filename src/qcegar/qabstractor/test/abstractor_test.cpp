// The abstractor: the abstract program it builds, which instructions an
// abstraction visits and counts, its failures, the initial state cluster
// by cluster, its statistics and its descriptions of the predicates.
#include <stdexcept>

#include <testing/capture.h>

#include "abstractor_fixture.h"

using namespace abstractor_test;

namespace
{

// The value of an expression over predicate symbols, predicate i taking
// bit i of valuation.
bool eval(const exprt &e, unsigned valuation)
{
  if(e.id() == "predicate_symbol")
    return ((valuation >> std::stoul(e.get_string("identifier"))) & 1) != 0;
  if(e.id() == "not")
    return !eval(e.op0(), valuation);
  if(e.id() == "and" || e.id() == "or")
  {
    bool is_and = e.id() == "and";
    for(const exprt &op : e.operands())
      if(eval(op, valuation) != is_and)
        return !is_and;
    return is_and;
  }
  EXPECT_TRUE(e.is_true() || e.is_false()) << e.pretty();
  return e.is_true();
}

class QabstractorTest: public AbstractorTest
{
protected:
  // 0 skip; 1 if x > 0 goto 3; 2 assert x < 3; 3 decl y; 4 assume y > 0;
  // 5 end
  void program_with_branches()
  {
    add(SKIP);
    goto_programt::targett jump = add(GOTO, gt(sym("x"), num(0)));
    add(ASSERT, lt(sym("x"), num(3)));
    goto_programt::targett decl = add(OTHER);
    decl->code = codet("decl");
    decl->code.copy_to_operands(sym("y"));
    add(ASSUME, gt(sym("y"), num(0)));
    add(END_FUNCTION);
    jump->targets.push_back(decl);
  }

  // runs an abstraction, what it prints on standard output dropped
  void run()
  {
    capture_stdiot io;
    abstractor->do_abstraction();
  }

  std::string abstracted_count() const
  {
    for(auto m = handler.messages.rbegin(); m != handler.messages.rend(); m++)
      if(m->text.rfind("locations_abstracted: ", 0) == 0)
        return m->text;
    return "";
  }
};

TEST_F(QabstractorTest, OneAbstractInstructionPerConcreteOne)
{
  program_with_branches();
  build();
  const goto_programt &main = main_body();

  ASSERT_EQ(program().instructions.size(), main.instructions.size());
  auto c = main.instructions.begin();
  unsigned loc = 0;
  for(const auto &a : program().instructions)
  {
    EXPECT_EQ(a.code.concrete_pc, c);
    EXPECT_EQ(a.type, c->type) << loc;
    EXPECT_EQ(a.location, c->location);
    EXPECT_EQ(a.location_number, loc);
    // every instruction but the first is entered from somewhere
    EXPECT_EQ(a.target_number, loc == 0 ? 0 : loc) << loc;
    EXPECT_TRUE(a.code.reabstract);
    c++;
    loc++;
  }
  EXPECT_EQ(abstract(1)->guard, gt(sym("x"), num(0)));
  EXPECT_EQ(abstract(4)->guard, gt(sym("y"), num(0)));
  ASSERT_EQ(abstract(1)->targets.size(), 1u);
  EXPECT_EQ(abstract(1)->targets.front(), abstract(3));
  EXPECT_EQ(abstract(3)->incoming_edges.size(), 2u);
  // without the option a declaration stays what it was
  EXPECT_EQ(abstract(3)->type, OTHER);
}

TEST_F(QabstractorTest, DeclarationsBecomeNondeterministicAssignments)
{
  program_with_branches();
  build({"--no-opt-decl"});
  const goto_programt::instructiont &c = *std::next(main_body().instructions.begin(), 3);
  EXPECT_EQ(c.type, ASSIGN);
  EXPECT_EQ(abstract(3)->type, ASSIGN);
  ASSERT_EQ(c.code.get("statement"), "assign");
  ASSERT_EQ(c.code.operands().size(), 2u);
  EXPECT_EQ(c.code.op0(), sym("y"));
  EXPECT_EQ(c.code.op1().id(), "sideeffect");
  EXPECT_EQ(c.code.op1().get("statement"), "nondet");
  EXPECT_EQ(c.code.op1().type(), int_type());
}

TEST_F(QabstractorTest, WhatAnAbstractionVisits)
{
  program_with_branches();
  build();
  relation(2).reach = false_exprt();
  run();

  // the unreachable assertion is skipped, flagged and not counted; the
  // end of main is counted with an empty relation
  EXPECT_EQ(abstracted_count(), "locations_abstracted: 5");
  EXPECT_TRUE(abstract(2)->code.reabstract);
  EXPECT_EQ(relation(2).transition_type, 0u);
  EXPECT_FALSE(abstract(5)->code.reabstract);
  EXPECT_EQ(relation(5).transition_type, 0u);
  EXPECT_EQ(relation(5).method, 0u);
  EXPECT_EQ(texts(9).front(), "abstracting file p.c line 1 [pc=0]");
  EXPECT_EQ(texts(9).back(), "abstracting initial state");

  // types and methods of the visited ones
  const std::pair<unsigned, unsigned> kinds[] = {{0, 1}, {1, 6}, {3, 1}, {4, 4}};
  for(const auto &[loc, type] : kinds)
  {
    EXPECT_EQ(relation(loc).transition_type, type) << loc;
    EXPECT_EQ(relation(loc).method, qabstract_transition_relationt::EXPLICIT) << loc;
  }

  // the next abstraction visits only the flagged one; others keep what
  // they hold
  relation(1).guard = true_exprt();
  run();
  EXPECT_EQ(abstracted_count(), "locations_abstracted: 0");
  EXPECT_TRUE(relation(1).guard.is_true());
  relation(2).reach = true_exprt();
  run();
  EXPECT_EQ(abstracted_count(), "locations_abstracted: 1");
  EXPECT_EQ(relation(2).transition_type, 5u);
}

TEST_F(QabstractorTest, EveryInstructionWithNoOpt1AndUnreachableOnesWithNoOpt4)
{
  program_with_branches();
  build({"--no-opt1", "--no-opt4"});
  relation(2).reach = false_exprt();
  run();
  EXPECT_EQ(abstracted_count(), "locations_abstracted: 6");
  relation(1).guard = true_exprt();
  run();
  EXPECT_EQ(abstracted_count(), "locations_abstracted: 6");
  // abstracted again: x > 0 is no predicate, but it can hold
  EXPECT_TRUE(relation(1).guard.is_true());
  EXPECT_EQ(relation(2).transition_type, 5u);
}

TEST_F(QabstractorTest, InstructionsThatCannotBeAbstracted)
{
  add(SKIP);
  goto_programt::targett thread = add(START_THREAD);
  add(END_FUNCTION);
  thread->targets.push_back(main_body().instructions.begin());
  build();
  EXPECT_EQ(abstract(1)->targets.front(), abstract(0));
  try
  {
    run();
    FAIL() << "no exception";
  }
  catch(const std::runtime_error &e)
  {
    EXPECT_EQ(std::string(e.what()).rfind("failed to abstract \"", 0), 0u) << e.what();
    EXPECT_EQ(std::string(e.what()).substr(std::string(e.what()).find("\", ")),
              "\", file p.c line 2 [pc=1]");
  }
}

TEST_F(QabstractorTest, DebugListsTheLocalPredicates)
{
  add(SKIP);
  build({"--debug"});
  predicates({lt(sym("x"), num(3)), gt(sym("y"), num(0))});
  track({"10", "01"});
  run();
  const std::vector<std::string> lines = texts(10);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "0 @ b0= 1, b1= 0");
  EXPECT_EQ(lines[1], "1 @ b0= 0, b1= 1");
}

TEST_F(QabstractorTest, InitialStateByClusters)
{
  add(SKIP);
  build();
  // x < 3 and x > 5 exclude each other; y > 7 implies y > 0; i > 0 is
  // not tracked at the first location
  predicates({lt(x, num(3)), gt(y, num(0)), gt(x, num(5)), gt(y, num(7)), gt(sym("i"), num(0))});
  track({"11110"});
  capture_stdiot io;
  abstractor->do_abstraction();

  const std::string out = io.out.str();
  unsigned blocks = 0;
  for(std::size_t p = out.find("CUBES ("); p != std::string::npos; p = out.find("CUBES (", p + 1))
    blocks++;
  EXPECT_EQ(blocks, 2u);

  const exprt &init = abstractor->abstract_model.initial_state;
  EXPECT_EQ(init.id(), "and");
  for(unsigned v = 0; v < 32; v++)
  {
    bool x3 = v & 1, y0 = v & 2, x5 = v & 4, y7 = v & 8;
    EXPECT_EQ(eval(init, v), !(x3 && x5) && (!y7 || y0)) << v;
  }
}

TEST_F(QabstractorTest, InitialStateOfOneClusterAndOfNone)
{
  add(SKIP);
  build();
  predicates({lt(x, num(3)), b(">", {x, y})});

  track({"00"});
  {
    capture_stdiot io;
    abstractor->do_abstraction();
    EXPECT_TRUE(abstractor->abstract_model.initial_state.is_true());
    EXPECT_EQ(io.out.str().find("CUBES ("), std::string::npos);
  }

  track({"11"});
  capture_stdiot io;
  abstractor->do_abstraction();
  const std::string out = io.out.str();
  EXPECT_NE(out.find("CUBES ("), std::string::npos);
  EXPECT_EQ(out.find("CUBES (", out.find("CUBES (") + 1), std::string::npos);
  // all four valuations are possible
  for(unsigned v = 0; v < 4; v++)
    EXPECT_TRUE(eval(abstractor->abstract_model.initial_state, v)) << v;
}

// Cells read through equal pointers are one cell in the initial state as
// in every image: where p == q, *p > 0 and *q > 0 agree (read as values
// of their own they took any two values).
TEST_F(QabstractorTest, InitialStateReadsOneCellThroughEqualPointers)
{
  add(SKIP);
  build();
  const typet pointer = pointer_typet(int_type());
  const exprt p = sym("p", pointer), q = sym("q", pointer);
  const exprt star_p = op("dereference", int_type(), {p}),
              star_q = op("dereference", int_type(), {q});
  predicates({eq(p, q), gt(star_p, num(0)), gt(star_q, num(0))});
  track({"111"});
  run();

  const exprt &init = abstractor->abstract_model.initial_state;
  for(unsigned v = 0; v < 8; v++)
  {
    const bool equal = v & 1, p_positive = v & 2, q_positive = v & 4;
    EXPECT_EQ(eval(init, v), !equal || p_positive == q_positive) << v;
  }
}

TEST_F(QabstractorTest, StatisticsAndVariables)
{
  add(SKIP);
  build();
  std::ostringstream out;
  abstractor->print_statistics(out);
  EXPECT_EQ(out.str(),
            "[end] number_syntax_abstractions: 0\n"
            "[end] number_sat_abstractions: 0 (normal: 0, quant_full: 0, "
            "quant_simple: 0)\n"
            "[end] number_mtbdd_abstractions: 0 (normal: 0, quant: 0)\n");

  abstractor->number_sat_abstractions = 7;
  abstractor->number_sat_normal_abstractions = 2;
  abstractor->number_sat_quant_abstractions = 5;
  abstractor->number_sat_quant_simple_abstractions = 1;
  abstractor->number_mtbdd_abstractions = abstractor->number_mtbdd_quant_abstractions = 3;
  std::ostringstream later;
  abstractor->print_statistics(later);
  EXPECT_NE(later.str().find("number_sat_abstractions: 7 (normal: 2, quant_full: 4, "
                             "quant_simple: 1)\n"),
            std::string::npos);
  EXPECT_NE(later.str().find("number_mtbdd_abstractions: 3 (normal: 0, quant: 3)\n"),
            std::string::npos);

  predicates({lt(sym("x"), num(3)), gt(sym("y"), num(0))});
  std::vector<qabstract_modelt::variablet> variables(5);
  variables[4].description = "stale";
  abstractor->abstract_variables(variables);
  ASSERT_EQ(variables.size(), 2u);
  EXPECT_EQ(variables[0].description, "x < 3");
  EXPECT_EQ(variables[1].description, "y > 0");
  EXPECT_EQ(variables[1].var_class, 0u);
}

} // namespace
