// The abstraction of single assignments on a C program: syntactically
// from weakest preconditions, and exactly by the image that all-solutions
// SAT enumerates where the syntactic step leaves a value unknown.
#include <gtest/gtest.h>

#include <bplang/expr2bp.h>
#include <cegar/abstractor/abstractor_satqe.h>
#include <cegar/abstractor/abstractor_wp.h>
#include <cegar/abstractor/predicates/build_equation.h>
#include <testing/capture.h>
#include <testing/expressions.h>
#include <testing/inlined_program.h>
#include <testing/predicate_constraints.h>
#include <util/std_code.h>

using namespace test_expressions;

namespace
{

const char *const program = "int x, y, z;\n"
                            "int main() { x = y; x = 5; z = 1; x = y + 1; }\n";

class block_abstraction: public ::testing::Test
{
protected:
  void SetUp() override
  {
    VELMIRA_REQUIRE_MARLCC();
    ASSERT_TRUE(p.compile(program)) << p.program.errors;
    for(goto_programt::targett it = p.main().instructions.begin();
        it != p.main().instructions.end(); it++)
      if(it->is_assign() && it->code.op0().get("identifier") != "c::main::$return")
      {
        const irep_idt lhs = it->code.op0().get("identifier");
        if(lhs == "c::x" || lhs == "c::z")
          assignments.push_back(it);
      }
    // the initialisations of the globals come first
    ASSERT_GE(assignments.size(), 4u);
    assignments.erase(assignments.begin(), assignments.end() - 4);
    x = assignments[0]->code.op0();
    y = assignments[0]->code.op1();
    ASSERT_EQ(y.id(), "symbol");
  }

  exprt compare(const char *id, const exprt &lhs, int value)
  {
    return op(id, typet("bool"), {lhs, num(value, lhs.type())});
  }

  inlined_programt p;
  recording_handlert handler;
  loop_componentt::argst args{handler, p.ns, p.model};
  std::vector<goto_programt::targett> assignments;
  exprt x, y;
  predicatest predicates;
};

TEST_F(block_abstraction, wp_values_from_preconditions)
{
  predicates.lookup(compare(">", x, 0));
  predicates.lookup(compare(">", y, 0));
  abstractor_wpt abs(args);

  // x = y: P0 becomes the current value of P1
  abstract_transition_relationt copy;
  abs.pred_abstract_block(assignments[0], predicates, copy);
  ASSERT_EQ(copy.values.size(), 1u);
  EXPECT_EQ(copy.values[0], predicate_leaf(1));
  EXPECT_EQ(expr2bp(copy.values[0]), "P1");
  EXPECT_EQ(copy.to_predicates, abstract_transition_relationt::predicate_sett({0}));
  EXPECT_TRUE(copy.constraints.empty());

  // x = 5: a constant
  abstract_transition_relationt constant;
  abs.pred_abstract_block(assignments[1], predicates, constant);
  ASSERT_EQ(constant.values.size(), 1u);
  EXPECT_TRUE(constant.values[0].is_true());
  EXPECT_EQ(expr2bp(constant.values[0]), "1");

  // z = 1 changes no predicate: a value left from before goes, the
  // numbers in to_predicates stay
  abstract_transition_relationt unrelated;
  unrelated.values[0] = true_exprt();
  unrelated.to_predicates.insert(0);
  abs.pred_abstract_block(assignments[2], predicates, unrelated);
  EXPECT_TRUE(unrelated.values.empty());
  EXPECT_EQ(unrelated.to_predicates, abstract_transition_relationt::predicate_sett({0}));
}

TEST_F(block_abstraction, satqe_image_of_an_unknown_value)
{
  predicates.lookup(compare(">", y, 0));
  predicates.lookup(compare("=", x, 1));

  // the syntactic abstractor leaves P1 unknown and adds nothing
  abstractor_wpt wp(args);
  abstract_transition_relationt syntactic;
  syntactic.from_predicates.insert(0);
  wp.pred_abstract_block(assignments[3], predicates, syntactic);
  ASSERT_EQ(syntactic.values.size(), 1u);
  EXPECT_TRUE(syntactic.values[1].is_nil());
  EXPECT_TRUE(syntactic.constraints.empty());

  abstractor_satqet satqe(args);
  abstract_transition_relationt exact;
  exact.from_predicates.insert(0);
  {
    capture_stdiot io;
    satqe.pred_abstract_block(assignments[3], predicates, exact);
  }
  EXPECT_TRUE(exact.values[1].is_nil());
  EXPECT_EQ(exact.to_predicates, abstract_transition_relationt::predicate_sett({1}));
  ASSERT_EQ(exact.constraints.size(), 1u);
  EXPECT_EQ(handler.count(9, "Generated 3 cube(s)"), 1u);

  // y > 0 and y + 1 == 1 cannot both hold; every other pair can
  for(bool p0 : {false, true})
    for(bool p1 : {false, true})
      EXPECT_EQ(holds(exact.constraints.front(), {{"0", p0}}, {{"1", p1}}), !(p0 && p1))
        << p0 << p1;

  // abstracting again appends one more image
  {
    capture_stdiot io;
    satqe.pred_abstract_block(assignments[3], predicates, exact);
  }
  EXPECT_EQ(exact.constraints.size(), 2u);

  // known values need no image
  abstract_transition_relationt constant;
  satqe.pred_abstract_block(assignments[1], predicates, constant);
  EXPECT_TRUE(constant.values[1].is_false());
  EXPECT_TRUE(constant.constraints.empty());
}

TEST_F(block_abstraction, satqe_image_edges)
{
  predicates.lookup(compare("=", x, 1));
  predicates.lookup(compare(">", x, 1));

  // no from-predicates: cubes over next values only; x = y + 1 allows
  // every pair but (P0', P1') = (1, 1)
  abstract_transition_relationt relation;
  relation.to_predicates = {0, 1};
  symex_target_equationt equation(p.ns);
  std::vector<exprt> curr, next, wp;
  std::list<exprt> unused;
  build_equation(p.ns, predicates, p.model, assignments[3], unused, equation, curr, next, wp);
  {
    capture_stdiot io;
    predicate_image_satqe(&handler, curr, next, unused, equation, p.ns, relation);
  }
  ASSERT_EQ(relation.constraints.size(), 1u);
  for(bool p0 : {false, true})
    for(bool p1 : {false, true})
      EXPECT_EQ(holds(relation.constraints.back(), {}, {{"0", p0}, {"1", p1}}), !(p0 && p1));

  // an image without a solution is the constant true: here the equation
  // states that an assertion that holds fails
  equation.assertion(guardt(), true_exprt(), "holds", symex_targett::sourcet(assignments[3]));
  {
    capture_stdiot io;
    predicate_image_satqe(&handler, curr, next, unused, equation, p.ns, relation);
  }
  ASSERT_EQ(relation.constraints.size(), 2u);
  EXPECT_TRUE(relation.constraints.back().is_true());
  EXPECT_EQ(handler.count(9, "Generated 0 cube(s)"), 1u);
}

} // namespace
