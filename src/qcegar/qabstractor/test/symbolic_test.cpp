// Symbolic transitions of probabilistic and non-deterministic
// assignments: the weights of the choice bits, the variables of the
// image and their names, the reach, and the player-1 compression.
#include <cmath>

#include <dd/dd_abstr.h>
#include <dd/dd_basics.h>
#include <goto-symex/slice.h>
#include <qcegar/qabstractor/mtbdd_imager.h>
#include <cegar/abstractor/predicates/build_equation.h>
#include <testing/capture.h>
#include <testing/dd_fixture.h>
#include <testing/small_stack.h>
#include <util/std_types.h>

#include "abstractor_fixture.h"

using namespace abstractor_test;

namespace
{

class SymbolicTest: public AbstractorTest
{
protected:
  // one abstraction of "lhs = rhs" under -A mtbdd
  void abstract_assignment(const exprt &lhs, const exprt &rhs, const std::vector<exprt> &preds,
                           const std::string &before, const std::string &after,
                           std::vector<std::string> options = {})
  {
    main_body().clear();
    add_assign(lhs, rhs);
    options.insert(options.end(), {"-A", "mtbdd"});
    build(options);
    predicates(preds);
    track({before, after});
    capture_stdiot io;
    abstractor->do_abstraction();
  }

  DdManager *dd() { return driver->dd_manager; }

  const symbolic_normal_and_nondet_transitiont &symbolic()
  {
    const transitiont *t = relation(0).transition;
    EXPECT_NE(t, nullptr);
    EXPECT_EQ(t->method, qabstract_transition_relationt::SYMBOLIC);
    return dynamic_cast<const symbolic_normal_and_nondet_transitiont &>(*t);
  }

  // the value of f where the variables of `ones` are 1 and all others 0
  double at(DdNode *f, const std::vector<DdNode *> &ones)
  {
    std::vector<int> inputs(std::size_t(Cudd_ReadSize(dd())), 0);
    for(DdNode *v : ones)
      inputs[v->index] = 1;
    return Cudd_V(Cudd_Eval(dd(), f, inputs.data()));
  }

  // f summed over the next-state variables of the predicates, at every
  // valuation of the current ones being 0 and of player 1 being 0
  double mass(const symbolic_normal_and_nondet_transitiont &t)
  {
    Cudd_Ref(t.dd);
    DdNode *sum = DD_SumAbstract(dd(), t.dd, t.vars.predcvars, t.vars.num_predvars);
    double v = at(sum, {});
    Cudd_RecursiveDeref(dd(), sum);
    return v;
  }
};

TEST_F(SymbolicTest, OneChoiceBitWeighsTheBias)
{
  const exprt c = sym("c", bool_typet());
  abstract_assignment(c, prob(0.3), {c}, "0", "1");
  EXPECT_EQ(relation(0).transition_type, qabstract_transition_relationt::PROB_ASSIGN);
  const auto &t = dynamic_cast<const symbolic_prob_transitiont &>(*relation(0).transition);
  ASSERT_EQ(t.vars.num_predvars, 1);
  ASSERT_EQ(t.vars.num_ndvars2, 1);
  EXPECT_NEAR(at(t.dd, {t.vars.predcvars[0]}), 0.3, 1e-12);
  EXPECT_NEAR(at(t.dd, {}), 0.7, 1e-12);
  // only at choice bit 0
  EXPECT_EQ(at(t.dd, {t.vars.predcvars[0], t.vars.ndvars2[0]}), 0.0);
  // the relation over the choice bit, for the refiner
  EXPECT_EQ(at(t.prob_dd, {t.prob_vars.predcvars[0], t.prob_vars.ndvars2[0]}), 1.0);
  EXPECT_EQ(at(t.prob_dd, {t.prob_vars.predcvars[0]}), 0.0);

  std::ostringstream s;
  abstractor->print_statistics(s);
  EXPECT_NE(s.str().find("[end] number_mtbdd_abstractions: 1 (normal: 0, quant: 1)"),
            std::string::npos);
  EXPECT_NE(s.str().find("[end] number_sat_abstractions: 0 "), std::string::npos);
}

TEST_F(SymbolicTest, SeveralChoiceBitsWeighEveryValueAlike)
{
  // two bits: v = 0, 1, 2 (and 3) each with 0.25
  const typet t2 = unsignedbv_typet(2);
  const exprt v = variable("v", t2);
  abstract_assignment(v, prob(t2), {eq(v, num(0, t2)), eq(v, num(1, t2)), eq(v, num(2, t2))}, "000",
                      "111");
  const auto &t = symbolic();
  ASSERT_EQ(t.vars.num_ndvars2, 2);
  DdNode **next = t.vars.predcvars;
  EXPECT_NEAR(at(t.dd, {next[0]}), 0.25, 1e-12);
  EXPECT_NEAR(at(t.dd, {next[1]}), 0.25, 1e-12);
  EXPECT_NEAR(at(t.dd, {next[2]}), 0.25, 1e-12);
  EXPECT_NEAR(at(t.dd, {}), 0.25, 1e-12);
  EXPECT_EQ(at(t.dd, {next[0], next[1]}), 0.0);
}

TEST_F(SymbolicTest, WideChoicesKeepTheirMass)
{
  // 32 bits: x = 7 has probability 2^-32; 64 bits: each choice's weights
  // still sum to 1, although 2^-64 is below the leaf tolerance
  abstract_assignment(x, prob(int_type()), {eq(x, num(7))}, "0", "1");
  const auto &t32 = symbolic();
  EXPECT_EQ(t32.vars.num_ndvars2, 32);
  EXPECT_NEAR(at(t32.dd, {t32.vars.predcvars[0]}), std::ldexp(1.0, -32), 1e-20);
  EXPECT_NEAR(mass(t32), 1.0, 1e-12);

  const typet t64 = signedbv_typet(64);
  const exprt z = variable("z", t64);
  abstract_assignment(z, prob(t64), {eq(z, num(7, t64))}, "0", "1");
  const auto &t = symbolic();
  EXPECT_EQ(t.vars.num_ndvars2, 64);
  EXPECT_NEAR(mass(t), 1.0, 1e-12);
}

TEST_F(SymbolicTest, UnreachableGivesNoTransitionPairs)
{
  const exprt c = sym("c", bool_typet());
  main_body().clear();
  add_assign(c, prob(0.3));
  build({"-A", "mtbdd"});
  predicates({c});
  track({"0", "1"});
  relation(0).reach = false_exprt();
  capture_stdiot io;
  EXPECT_FALSE(abstractor->pred_abstract_assign(abstract(0)));
  const auto &t = symbolic();
  EXPECT_EQ(t.dd, Cudd_ReadZero(dd()));
}

TEST_F(SymbolicTest, NamesOfThePredicateVariables)
{
  add_assign(x, nondet(int_type()));
  build({"-A", "mtbdd"});
  predicates({gt(x, num(0)), gt(y, num(0)), gt(x, num(5))});
  track({"111", "111"});

  std::list<exprt> constraints;
  std::vector<exprt> from, to, wp;
  qbuild_equation(ns, abstractor->abstract_model.predicates, model,
                  main_body().instructions.begin(), constraints, equation, from, to, wp);
  velmira::mtbdd_imagert imager(loop_componentt::argst(handler, ns, model), *driver);
  game_variablest vars(dd());
  velmira::mtbdd_imagert::namingt naming;
  DdNode *image;
  imager.compute_nondet_predicate_image(equation, from, to, {{0, false}, {1, true}, {2, false}},
                                        {{0, true}, {1, false}, {2, true}}, true_exprt(), image,
                                        vars, naming, true);
  std::set<std::string> predicate_names;
  for(const auto &[node, name] : naming)
    if(name[0] == 'b')
      predicate_names.insert(name);
  EXPECT_EQ(predicate_names, (std::set<std::string>{"b1[from]", "b0[to]", "b2[to]"}));
  EXPECT_EQ(vars.num_predvars, 3);
  EXPECT_EQ(vars.num_ndvars2, 32);
  Cudd_RecursiveDeref(dd(), image);
}

TEST_F(SymbolicTest, PlayerOneBitsCompressedUnlessNoOpt5)
{
  // u = nondet with u > 0 && w > 100 tracked: w's bits are left to
  // player 1, with two behaviours (w > 100 or not) among them
  const typet uchar = unsignedbv_typet(8);
  const exprt u = variable("u", uchar), w = variable("w", uchar);
  const exprt p = b("and", {gt(u, num(0, uchar)), gt(w, num(100, uchar))});
  abstract_assignment(u, nondet(uchar), {p}, "0", "1", {"--no-opt5"});
  EXPECT_EQ(symbolic().vars.num_ndvars1, 8);
  EXPECT_EQ(symbolic().vars.num_ndvars2, 8);

  abstract_assignment(u, nondet(uchar), {p}, "0", "1");
  const auto &t = symbolic();
  EXPECT_EQ(t.vars.num_ndvars1, 1);
  EXPECT_EQ(relation(0).transition_type, qabstract_transition_relationt::NONDET_ASSIGN);
}

TEST_F(SymbolicTest, KnownAndUnchangedPredicatesComplete)
{
  // predicate 1 (y > 0) is unchanged, predicate 2 (c) not tracked after
  const exprt c = sym("c", bool_typet());
  abstract_assignment(x, nondet(int_type()), {gt(x, num(0)), gt(y, num(0)), c}, "011", "110");
  const auto &t = symbolic();
  DdNode **cur = t.vars.predrvars, **next = t.vars.predcvars;
  // y > 0 keeps its value, x > 0 can become either
  EXPECT_EQ(at(t.dd, {cur[1], next[1]}), 1.0);
  EXPECT_EQ(at(t.dd, {cur[1]}), 0.0);
  EXPECT_EQ(at(t.dd, {cur[1], next[1], next[0], t.vars.ndvars2[0]}), 1.0);
  EXPECT_EQ(at(t.dd, {cur[1], next[1], next[0], t.vars.ndvars2[31]}), 0.0);
  // c after is free
  EXPECT_EQ(at(t.dd, {cur[1], next[1], next[2]}), 1.0);
}

TEST_F(SymbolicTest, OverwrittenWordLeavesPlayerOneNothing)
{
  // x = nondet under x == 0 .. x == n-1: what the predicates before say
  // of x's old value constrains nothing after, so they are no player-1
  // choice and tie no state: from each, every value of the choice leads to
  // its own predicate (or to none)
  const unsigned n = 24;
  std::vector<exprt> preds;
  for(unsigned i = 0; i < n; i++)
    preds.push_back(eq(x, num(i)));
  abstract_assignment(x, nondet(int_type()), preds, std::string(n, '1'), std::string(n, '1'));
  const auto &t = symbolic();
  EXPECT_EQ(t.vars.num_ndvars1, 0);
  DdNode **cur = t.vars.predrvars, **next = t.vars.predcvars, **bit = t.vars.ndvars2;
  // from x == 1: the value 2 (bit 1) makes x == 2, the value 0 x == 0, the
  // value 32 (bit 5) none
  EXPECT_EQ(at(t.dd, {cur[1], next[2], bit[1]}), 1.0);
  EXPECT_EQ(at(t.dd, {cur[1], next[0]}), 1.0);
  EXPECT_EQ(at(t.dd, {cur[1], bit[5]}), 1.0);
  EXPECT_EQ(at(t.dd, {cur[1], next[3], bit[1]}), 0.0);
  // from none of them the same, and from two of them
  EXPECT_EQ(at(t.dd, {next[2], bit[1]}), 1.0);
  EXPECT_EQ(at(t.dd, {cur[1], cur[7], next[2], bit[1]}), 1.0);
  // below the choice bits n + 1 outcomes, each a chain over the 2n
  // predicate variables (1,948 nodes); with x's old bits kept as player 1's
  // every outcome stood under each of their n + 1 classes (27,690 nodes)
  EXPECT_LT(Cudd_DagSize(t.dd), int(2 * (n + 1) * (2 * n + 32)));
}

class ReachTest: public dd_testt
{
};

// A reach nested 20,000 deep goes to its diagram on a stack of 64 KiB, which
// a conversion recursing once per level would overflow.
// not(and(not(or(... ps(1) ..., false)), true)) keeps the value of predicate 1
// at every even level, so the diagram is the variable of predicate 1 before
// the instruction. With a foreign node below the conversion throws and gives
// back every diagram it made (the fixture checks that none is left).
TEST_F(ReachTest, DeepReachIsConverted)
{
  auto chain = [](const exprt &bottom)
  {
    exprt r = bottom;
    for(unsigned k = 0; k < 20000; k++)
      r = lnot(k % 2 == 0 ? b("and", {r, true_exprt()}) : b("or", {r, false_exprt()}));
    return r;
  };
  // below the chain of the bad one, 100 conversions of ps(0) wait for the
  // foreign node at the bottom
  exprt foreign = b("xor", {ps(0), ps(1)});
  for(unsigned k = 0; k < 100; k++)
    foreign = b("and", {ps(0), foreign});
  const exprt reach = chain(ps(1)), bad = chain(foreign);
  EXPECT_TRUE(run_on_small_stack(64 * 1024,
                                 [&]
                                 {
                                   DdNode *r = hold(velmira::convert_curr_reach(dd, reach));
                                   EXPECT_EQ(r, var(velmira::current_predicate_index(1)));
                                   try
                                   {
                                     hold(velmira::convert_curr_reach(dd, bad));
                                     ADD_FAILURE() << "no exception";
                                   }
                                   catch(const std::runtime_error &e)
                                   {
                                     EXPECT_STREQ(e.what(), "unexpected expression");
                                   }
                                 }));
}

} // namespace

// Of the facts (what the value sets know of pointers) an image takes
// those over pointers its slice reads, held in variables, that no choice
// decides: one over q, which only an unselected assignment reads, would
// add q's bits to player 1, and one over r, assigned from the choice,
// would leave values of the choice without a successor.
TEST_F(SymbolicTest, FactsOverTheSliceOnly)
{
  const typet ptr = pointer_typet(int_type());
  const exprt p = sym("p#0", ptr), q = sym("q#0", ptr), r = sym("r#1", ptr), a = sym("a#0", ptr),
              n = sym("n#1", ptr);
  const symex_targett::sourcet no_source;
  auto distinct = [](const exprt &u, const exprt &v) { return lnot(b("same-object", {u, v})); };
  auto assign = [&](const exprt &lhs, const exprt &rhs)
  { equation.assignment(guardt(), lhs, lhs, rhs, no_source, symex_targett::STATE); };
  exprt choice("nondet_symbol", ptr);
  choice.set("identifier", "symex::nondet0");

  assign(sym("u#1", ptr), q);                    // 0: read by nothing selected
  assign(r, choice);                             // 1: the choice
  assign(n, ite(eq(p, a), sym("o1#0", ptr), a)); // 2: a pointer from a case split
  const exprt facts[] = {distinct(p, a), distinct(p, q), distinct(p, r), distinct(n, p)};
  for(const exprt &fact : facts)
    equation.assumption(guardt(), fact, no_source);

  const std::vector<exprt> needed = {eq(p, a), eq(r, p), eq(n, p)};
  slice(equation, needed);
  velmira::keep_facts_over_slice(equation, needed);
  std::vector<bool> kept;
  for(const auto &step : equation.SSA_steps)
    if(step.is_assume())
      kept.push_back(!step.ignore);
  // n is a variable too: the fact over it stays
  EXPECT_EQ(kept, (std::vector<bool>{true, false, false, true}));

  // n compared in a case split of its own: a pointer read through a
  // pointer read through a pointer
  EXPECT_FALSE(velmira::splits_over_split_pointers(equation, needed));
  const std::vector<exprt> deeper = {eq(ite(eq(n, p), sym("o2#0", ptr), p), a)};
  EXPECT_TRUE(velmira::splits_over_split_pointers(equation, deeper));
}
