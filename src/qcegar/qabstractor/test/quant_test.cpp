// Explicit transitions of probabilistic and non-deterministic
// assignments: the concrete choices and the bias, the simple and the full
// form and when each applies, the player-1 choices built from cubes.
#include <set>

#include <langapi/language_util.h>
#include <testing/capture.h>
#include <util/replace_expr.h>
#include <util/simplify_expr.h>
#include <util/std_types.h>

#include "abstractor_fixture.h"

using namespace abstractor_test;

namespace
{

typedef std::map<unsigned int, exprt> mapt;

class QuantTest: public AbstractorTest
{
protected:
  exprt c;

  void SetUp() override
  {
    AbstractorTest::SetUp();
    c = sym("c", bool_typet());
  }

  // one abstraction of "lhs = rhs" with the predicates tracked before
  // and after as the rows say
  void abstract_assignment(const exprt &lhs, const exprt &rhs, const std::vector<exprt> &preds,
                           const std::string &before, const std::string &after,
                           std::vector<std::string> options = {})
  {
    main_body().clear();
    add_assign(lhs, rhs);
    build(options);
    predicates(preds);
    track({before, after});
    capture_stdiot io;
    abstractor->do_abstraction();
  }

  const explicit_quant_transitiont &quant()
  {
    const transitiont *t = relation(0).transition;
    EXPECT_NE(t, nullptr);
    EXPECT_EQ(t->method, qabstract_transition_relationt::EXPLICIT);
    return dynamic_cast<const explicit_quant_transitiont &>(*t);
  }

  std::string statistics()
  {
    std::ostringstream s;
    abstractor->print_statistics(s);
    return s.str();
  }

  std::vector<std::string> choice_values(const std::vector<exprt> &choices)
  {
    std::vector<std::string> r;
    for(const exprt &e : choices)
      r.push_back(e.get_string("value"));
    return r;
  }
};

TEST_F(QuantTest, BooleanCoinTakesTheSimpleForm)
{
  abstract_assignment(c, prob(0.3), {c}, "0", "1");
  EXPECT_EQ(relation(0).transition_type, qabstract_transition_relationt::PROB_ASSIGN);
  const explicit_quant_transitiont &t = quant();
  EXPECT_DOUBLE_EQ(t.bias, 0.3);
  EXPECT_EQ(t.concrete_choices, (std::vector<exprt>{false_exprt(), true_exprt()}));
  // one guard, one player-1 choice: c false, then c true
  EXPECT_EQ(t.guards, std::vector<exprmapt>{exprmapt()});
  ASSERT_EQ(t.quant_updates.size(), 1u);
  EXPECT_EQ(
    t.quant_updates[0],
    (std::vector<std::vector<exprmapt>>{{mapt{{0, false_exprt()}}, mapt{{0, true_exprt()}}}}));
  EXPECT_NE(statistics().find("(normal: 0, quant_full: 0, quant_simple: 1)"), std::string::npos);
}

TEST_F(QuantTest, ConcreteChoicesAndBias)
{
  add(SKIP);
  build();
  struct caset
  {
    typet type;
    bool declined;
    std::size_t count;
    std::vector<std::string> first;
  } cases[] = {
    {signedbv_typet(2), false, 4, {"10", "11", "00", "01"}},
    {unsignedbv_typet(8), false, 256, {"00000000", "00000001"}},
    {unsignedbv_typet(9), true, 0, {}},
    {signedbv_typet(32), true, 0, {}},
    {floatbv_typet(), true, 0, {}},
  };
  for(const caset &k : cases)
  {
    main_body().clear();
    variable("v", k.type);
    add_assign(sym("v", k.type), prob(k.type));
    build();
    std::vector<exprt> choices{true_exprt()};
    relation(0).bias = 0.7;
    EXPECT_EQ(abstractor->compute_quant_choices(abstract(0), choices), k.declined);
    EXPECT_EQ(relation(0).bias, 0.5);
    ASSERT_EQ(choices.size(), k.count);
    std::vector<exprt> first(choices.begin(), choices.begin() + long(k.first.size()));
    EXPECT_EQ(choice_values(first), k.first);
    context.symbols.erase("v");
  }

  // the bias: a Boolean "prob" with an operand that prints as a number
  exprt text_operand = prob(bool_typet());
  text_operand.copy_to_operands(y);
  struct biast
  {
    exprt lhs, rhs;
    double bias;
  } biases[] = {
    {c, prob(0.25), 0.25},
    {c, prob(bool_typet()), 0.5},
    {c, text_operand, 0.5},
    {c,
     []
     {
       exprt e = nondet(bool_typet());
       e.copy_to_operands(prob(0.25).op0());
       return e;
     }(),
     0.5},
  };
  for(const biast &k : biases)
  {
    main_body().clear();
    add_assign(k.lhs, k.rhs);
    build();
    double bias = 0;
    abstractor->compute_quant_bias(abstract(0), bias);
    EXPECT_DOUBLE_EQ(bias, k.bias);
  }
}

TEST_F(QuantTest, PlayerOneChoicesCombineOneUpdatePerChoice)
{
  add(SKIP);
  build();
  predicates({c});
  exprmapt values;
  values[0].make_nil();
  // both blocks starred: each choice may give either value
  cube_sett cubes;
  cubes.insert({true, true}, {});
  std::unique_ptr<explicit_quant_transitiont> t(abstractor->make_explicit_quant_transitions_sat(
    qabstract_transition_relationt::NONDET_ASSIGN, {{0, false}}, {{0, true}}, values,
    {false_exprt(), true_exprt()}, cubes));
  const exprmapt f{{0, false_exprt()}}, tr{{0, true_exprt()}};
  ASSERT_EQ(t->quant_updates.size(), 1u);
  EXPECT_EQ(t->quant_updates[0],
            (std::vector<std::vector<exprmapt>>{{f, f}, {tr, f}, {f, tr}, {tr, tr}}));
  EXPECT_EQ(t->num_ndvars1_required(), 2u);
  EXPECT_EQ(t->num_ndvars2_required(), 1u);
}

TEST_F(QuantTest, WideChoiceTakesTheFullForm)
{
  // unsigned char u = prob with u >= 10 tracked: the outcomes are not the
  // valuations of the predicate, so the full form weighs all 256 values
  const typet uchar = unsignedbv_typet(8);
  const exprt u = variable("u", uchar);
  abstract_assignment(u, prob(uchar), {ge(u, num(10, uchar))}, "0", "1");
  const explicit_quant_transitiont &t = quant();
  EXPECT_EQ(t.concrete_choices.size(), 256u);
  ASSERT_EQ(t.quant_updates.size(), 1u);
  ASSERT_EQ(t.quant_updates[0].size(), 1u);
  const std::vector<exprmapt> &outcomes = t.quant_updates[0][0];
  ASSERT_EQ(outcomes.size(), 256u);
  unsigned below = 0;
  for(const exprmapt &o : outcomes)
    below += o.at(0).is_false() ? 1 : 0;
  EXPECT_EQ(below, 10u);
  EXPECT_TRUE(outcomes[9].at(0).is_false() && outcomes[10].at(0).is_true());
  EXPECT_NE(statistics().find("quant_full: 1, quant_simple: 0"), std::string::npos);
}

TEST_F(QuantTest, OtherPredicatesStayWithPlayerOne)
{
  // y > 0 newly tracked at c = prob(0.3): the coin does not decide it, so
  // both outcomes of every player-1 choice agree on it
  abstract_assignment(c, prob(0.3), {c, gt(y, num(0))}, "00", "11");
  const explicit_quant_transitiont &t = quant();
  EXPECT_DOUBLE_EQ(t.bias, 0.3);
  std::set<bool> seen;
  for(const auto &choices : t.quant_updates)
    for(const auto &outcomes : choices)
    {
      ASSERT_EQ(outcomes.size(), 2u);
      EXPECT_TRUE(outcomes[0].at(0).is_false() && outcomes[1].at(0).is_true());
      EXPECT_EQ(outcomes[0].at(1), outcomes[1].at(1));
      seen.insert(outcomes[0].at(1).is_true());
    }
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_NE(statistics().find("quant_full: 1, quant_simple: 0"), std::string::npos);
}

TEST_F(QuantTest, NondeterministicChoiceOfFewValues)
{
  // the simple form: x2 over 2 bits, x2 > 0 depends on the new value only
  const typet t2 = signedbv_typet(2);
  const exprt v = variable("v", t2);
  abstract_assignment(v, nondet(t2), {gt(v, num(0, t2))}, "0", "1");
  EXPECT_EQ(relation(0).transition_type, qabstract_transition_relationt::NONDET_ASSIGN);
  const explicit_quant_transitiont &t = quant();
  // player 2 picks v > 0 false or true
  EXPECT_EQ(
    t.quant_updates[0],
    (std::vector<std::vector<exprmapt>>{{mapt{{0, false_exprt()}}, mapt{{0, true_exprt()}}}}));
  EXPECT_EQ(t.concrete_choices.size(), 4u);
  EXPECT_EQ(t.num_ndvars2_required(), 1u);
}

TEST_F(QuantTest, WideNondeterministicChoiceByWhatThePredicatesTellApart)
{
  // x = nondet_int(): the preconditions of the to predicates name the
  // choice n; one value stands for each valuation of the conditions over n
  // alone that some value has, and a condition that also reads the state
  // (n + y == 3), or more than 8 of them, decline
  add_assign(x, nondet(int_type()));
  build();
  exprt n("nondet_symbol", int_type());
  n.set("identifier", "symex::nondet1");
  exprt other("nondet_symbol", int_type());
  other.set("identifier", "symex::nondet2");
  const exprt x_gt_5 = gt(n, num(5)), x_0 = eq(n, num(0));
  struct caset
  {
    const char *name;
    std::vector<exprt> wp;
    bool declined;
    // the valuations of these conditions that the values must cover, each once
    std::vector<exprt> conditions;
    std::size_t count;
  } cases[] = {
    {"two conditions, three valuations",
     {x_gt_5, b("or", {x_0, gt(y, num(1))})},
     false,
     {x_gt_5, x_0},
     3},
    {"a condition that reads the state", {eq(b("+", {n, y}), num(3))}, true, {}, 0},
    {"two choices", {b("and", {x_0, eq(other, num(1))})}, true, {}, 0},
    {"no condition over the choice", {gt(y, num(1))}, false, {}, 1},
    {"conditions that exclude each other",
     {b("and", {x_0, eq(n, num(1))})},
     false,
     {x_0, eq(n, num(1))},
     3},
  };
  for(const caset &k : cases)
  {
    SCOPED_TRACE(k.name);
    std::map<unsigned int, bool> to;
    for(unsigned i = 0; i < k.wp.size(); i++)
      to[i] = true;
    std::vector<exprt> choices;
    EXPECT_EQ(abstractor->compute_quant_witnesses(abstract(0), k.wp, to, choices), k.declined);
    ASSERT_EQ(choices.size(), k.count);
    std::set<std::vector<bool>> seen;
    for(const exprt &v : choices)
    {
      EXPECT_TRUE(v.is_constant());
      EXPECT_EQ(v.type(), int_type());
      std::vector<bool> valuation;
      for(exprt c : k.conditions)
      {
        replace_expr(n, v, c);
        simplify(c);
        ASSERT_TRUE(c.is_true() || c.is_false()) << from_expr(ns, "", c);
        valuation.push_back(c.is_true());
      }
      EXPECT_TRUE(seen.insert(valuation).second);
    }
  }
}

TEST_F(QuantTest, WideTypesGoSymbolic)
{
  for(const exprt &rhs : {prob(int_type()), nondet(int_type())})
  {
    abstract_assignment(x, rhs, {gt(x, num(5))}, "0", "1");
    ASSERT_NE(relation(0).transition, nullptr);
    EXPECT_EQ(relation(0).method, qabstract_transition_relationt::SYMBOLIC);
    EXPECT_NE(statistics().find("number_mtbdd_abstractions: 1 (normal: 0, quant: 1)"),
              std::string::npos);
  }
}

} // namespace
