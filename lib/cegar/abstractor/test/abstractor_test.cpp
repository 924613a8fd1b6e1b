// The abstraction passes, with a variant that records what it is asked.
#include <gtest/gtest.h>

#include <testing/c_language.h>
#include <cegar/abstractor/abstractor.h>
#include <cegar/abstractor/initial_abstraction.h>
#include <langapi/mode.h>
#include <testing/expressions.h>
#include <testing/recording_handler.h>
#include <testing/thrown.h>
#include <util/context.h>
#include <util/std_code.h>

using namespace test_expressions;

namespace
{

// Records every instruction it is handed and marks its relation.
class recording_abstractort: public abstractort
{
public:
  using abstractort::abstractort;

  // Leaves values and constraints alone, so a test sees only which instructions were passed on and
  // in what order. Inserting 0 again on a later pass changes nothing, as to_predicates is a set.
  void pred_abstract_block(goto_programt::const_targett c_pc, const predicatest &,
                           abstract_transition_relationt &relation) override
  {
    visited.push_back(c_pc);
    relation.to_predicates.insert(0);
  }

  std::vector<goto_programt::const_targett> visited;
};

// Builds main as x = 1; IF x > 0 GOTO the assertion; ASSERT x > 1; an OTHER without code;
// END_FUNCTION, together with its abstract control flow and a predicate set holding x > 0. The
// tests run build_abstraction on it and look at the messages, the recorded visits and the abstract
// twins. The five instructions explain the count of five messages in a full pass.
class abstractor: public ::testing::Test
{
protected:
  c_language_registrationt c_language;
  // Members are initialised in the order of their declaration: context before ns, then model and
  // handler before args, and args before abs. Keep that order, since each is built from the
  // earlier ones.
  abstractor(): ns(context), model(ns), args(handler, ns, model), abs(args)
  {
    symbolt s;
    s.name = "c::x";
    s.base_name = "x";
    s.mode = "C";
    s.type = sbv(32);
    context.add(s);

    goto_programt &body = model.goto_functions.function_map["main"].body;
    model.goto_functions.function_map["main"].body_available = true;
    assign = body.add_instruction(ASSIGN);
    assign->code = code_assignt(x, num(1, sbv(32)));
    jump = body.add_instruction(GOTO);
    jump->guard = greater(0);
    assertion = body.add_instruction(ASSERT);
    assertion->guard = greater(1);
    other = body.add_instruction(OTHER);
    // A nil code is the case of an OTHER with nothing to abstract; such an instruction is not
    // handed to pred_abstract_block.
    other->code.make_nil();
    body.add_instruction(END_FUNCTION);
    jump->targets.push_back(assertion);
    body.update();

    // The twins must exist before the first build_abstraction, which fills them in but does not
    // create instructions for a function it finds without any.
    initial_abstractiont initial;
    initial.build_control_flow(body, abstract_main());
    // Only x > 0 gets a number, 0. The assertion's x > 1 is left out on purpose of the tests that
    // need an atom without a predicate.
    predicates.lookup(greater(0));
  }

  exprt greater(int bound) { return op(">", typet("bool"), {x, num(bound, sbv(32))}); }

  abstract_programt &abstract_main()
  {
    return abs.abstract_model.goto_functions.function_map["main"].body;
  }

  // the abstract twin of a concrete instruction
  abstract_programt::targett twin(goto_programt::const_targett c)
  {
    // Searches by the concrete instruction each twin remembers. If none matches, the test is
    // marked as failed and end() is returned.
    for(abstract_programt::targett a = abstract_main().instructions.begin();
        a != abstract_main().instructions.end(); a++)
      if(a->code.concrete_pc == c)
        return a;
    ADD_FAILURE();
    return abstract_main().instructions.end();
  }

  unsigned abstracting_messages() const
  {
    unsigned n = 0;
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    for(const recorded_messaget &m : handler.messages)
      if(m.level == 9 && m.text.rfind("Abstracting ", 0) == 0)
        n++;
    return n;
  }

  const exprt x = sym("c::x", sbv(32));
  contextt context;
  namespacet ns;
  concrete_modelt model;
  recording_handlert handler;
  loop_componentt::argst args;
  recording_abstractort abs;
  predicatest predicates;
  goto_programt::targett assign, jump, assertion, other;
};

TEST_F(abstractor, first_pass_abstracts_everything)
{
  abs.build_abstraction(predicates);
  EXPECT_EQ(handler.count(6, "Computing Predicate Abstraction for Program"), 1u);
  EXPECT_EQ(abstracting_messages(), 5u);
  // All five instructions are processed, but just the assignment reaches the variant: the jump and
  // the assertion have their guards translated instead.
  ASSERT_EQ(abs.visited.size(), 1u);
  EXPECT_TRUE(abs.visited[0] == assign);
  for(const abstract_programt::instructiont &a : abstract_main().instructions)
    EXPECT_FALSE(a.code.re_abstract);

  // a guard that is a predicate becomes its symbol, another atom a choice
  exprt p0("predicate_symbol", typet("bool"));
  p0.set("identifier", "0");
  EXPECT_EQ(twin(jump)->guard, p0);
  EXPECT_EQ(twin(assertion)->guard.id(), "nondet_symbol");

  ASSERT_EQ(abs.abstract_model.variables.size(), 1u);
  EXPECT_EQ(abs.abstract_model.variables[0].description, "x > 0");
  EXPECT_EQ(abs.abstract_model.variables[0].var_class, 1);
}

TEST_F(abstractor, same_predicates_only_marked_instructions)
{
  abs.build_abstraction(predicates);
  // Cleared so that the counts below belong to the second pass alone.
  handler.messages.clear();
  abs.visited.clear();

  abs.build_abstraction(predicates);
  // The heading message appears even when no instruction has to be redone.
  EXPECT_EQ(handler.count(6, "Computing Predicate Abstraction for Program"), 1u);
  EXPECT_EQ(abstracting_messages(), 0u);
  EXPECT_TRUE(abs.visited.empty());

  // With an unchanged predicate set, this flag alone decides what is redone; the pass clears it
  // again.
  twin(assign)->code.re_abstract = true;
  abs.build_abstraction(predicates);
  EXPECT_EQ(abstracting_messages(), 1u);
  EXPECT_EQ(abs.visited.size(), 1u);
  EXPECT_FALSE(twin(assign)->code.re_abstract);
}

TEST_F(abstractor, new_predicate_revisits_all_and_adds_its_variable)
{
  abs.build_abstraction(predicates);
  handler.messages.clear();
  // The set grows from one predicate to two and so differs from that of the last pass, which makes
  // all five instructions stale without any flag being set.
  predicates.lookup(greater(1));
  abs.build_abstraction(predicates);
  EXPECT_EQ(abstracting_messages(), 5u);
  ASSERT_EQ(abs.abstract_model.variables.size(), 2u);
  EXPECT_EQ(abs.abstract_model.variables[1].description, "x > 1");
  exprt p1("predicate_symbol", typet("bool"));
  p1.set("identifier", "1");
  // The guard x > 1, a free choice after the first pass, now has predicate 1 to stand for it.
  EXPECT_EQ(twin(assertion)->guard, p1);
}

TEST_F(abstractor, other_without_code_empties_values_and_constraints)
{
  abstract_transition_relationt &r = twin(other)->code.transition_relation;
  // Entries as an earlier pass might have left them. The pass drops the values and constraints but
  // keeps both sets of predicate numbers.
  r.values[0] = true_exprt();
  r.constraints.push_back(true_exprt());
  r.from_predicates.insert(0);
  r.to_predicates.insert(0);
  abs.build_abstraction(predicates);
  EXPECT_TRUE(r.values.empty());
  EXPECT_TRUE(r.constraints.empty());
  EXPECT_EQ(r.from_predicates.size(), 1u);
  EXPECT_EQ(r.to_predicates.size(), 1u);

  // with a statement it goes to the variant
  other->code = code_assignt(x, num(2, sbv(32)));
  // Needed because the predicates have not changed since the last pass, so the new code alone
  // would not cause a visit.
  twin(other)->code.re_abstract = true;
  abs.build_abstraction(predicates);
  EXPECT_TRUE(abs.visited.back() == other);
}

TEST_F(abstractor, walk_stops_at_the_shorter_program)
{
  // the program beside the functions has no abstract twin; a function the
  // initial abstraction did not see gets an empty one
  model.goto_program.add_instruction(ASSIGN);
  goto_functionst::goto_functiont &g = model.goto_functions.function_map["g"];
  g.body_available = true;
  g.body.add_instruction(ASSIGN);
  abs.build_abstraction(predicates);
  // The one visit is main's assignment; the ASSIGN in g has no twin to walk beside.
  EXPECT_EQ(abs.visited.size(), 1u);
  ASSERT_EQ(abs.abstract_model.goto_functions.function_map.count("g"), 1u);
  EXPECT_TRUE(abs.abstract_model.goto_functions.function_map["g"].body.instructions.empty());
  EXPECT_FALSE(abs.abstract_model.goto_functions.function_map["g"].body_available);
}

TEST_F(abstractor, instruction_without_type_throws)
{
  // Only the concrete type changes, after the twin was made as ASSIGN, so the exception shows that
  // the concrete type is what counts.
  assign->type = NO_INSTRUCTION_TYPE;
  EXPECT_EQ(thrown([&] { abs.build_abstraction(predicates); }), "unexpected instruction");
}

TEST(abstractor_get_value, constants_predicates_and_the_rest)
{
  predicatest predicates;
  const exprt x = sym("c::x", sbv(32));
  // Predicate i is x > i, so the number expected for x > 3 is 3.
  for(int i = 0; i < 4; i++)
    predicates.lookup(op(">", typet("bool"), {x, num(i, sbv(32))}));

  // Constants come back unchanged whatever the first argument is and without being in the
  // predicate set.
  EXPECT_EQ(abstractort::get_value(7, predicates, true_exprt()), true_exprt());
  EXPECT_EQ(abstractort::get_value(0, predicates, false_exprt()), false_exprt());

  exprt third = op(">", typet("bool"), {x, num(3, sbv(32))});
  third.add("#location").set("line", 9); // comments do not count
  const exprt symbol = abstractort::get_value(0, predicates, third);
  EXPECT_EQ(symbol.id(), "predicate_symbol");
  EXPECT_EQ(symbol.get("identifier"), "3");
  EXPECT_EQ(symbol.type().id(), "bool");

  // An atom that is neither a constant nor in the set gives nil, which tells the caller that no
  // predicate stands for it.
  EXPECT_TRUE(
    abstractort::get_value(0, predicates, op("<", typet("bool"), {x, num(3, sbv(32))})).is_nil());
}

} // namespace
