// The abstract model: choice-bit counts of the transitions, releasing
// transitions and caches (errors, and every MTBDD reference given back
// exactly once), what clear() keeps, and the abstract program.
#include <sstream>
#include <stdexcept>

#include <dd/dd.h>
#include <testing/capture.h>
#include <testing/dd_fixture.h>
#include <util/std_expr.h>

#include <qcegar/qabstractor/qabstract_model.h>
#include <qcegar/qabstractor/transitions.h>

namespace
{

// The cases below use this type for its enumerators (transition type and method) as well as for
// the relation itself.
typedef qabstract_transition_relationt relationt;

// A map with one entry, so a guard made of it fixes predicate nr and leaves every other predicate
// open.
exprmapt cube(unsigned nr, bool value)
{
  exprmapt m;
  m[nr].make_bool(value);
  return m;
}

// updates with the given number of alternatives per guard
std::vector<std::vector<exprmapt>> alternatives(const std::vector<unsigned> &counts)
{
  // The content of the updates does not matter to the counts, so each alternative is the same map.
  // {2, 3} gives two inner vectors, of 2 and 3 equal entries.
  std::vector<std::vector<exprmapt>> u;
  for(unsigned n : counts)
    u.push_back(std::vector<exprmapt>(n, cube(0, true)));
  return u;
}

TEST(TransitionTest, ExplicitChoiceBits)
{
  const exprmapt values;
  struct normalt
  {
    // One entry per guard, the number of its alternatives; bits is the smallest width that numbers
    // all of them. {2, 3} has 5 alternatives, more than 4 and at most 8, hence 3 bits, where the 3
    // of the larger guard alone would need just 2.
    std::vector<unsigned> updates;
    unsigned bits;
  };
  // the total over all guards counts, not the most of one guard
  const normalt normal[] = {{{}, 0},     {{1}, 0},    {{2}, 1}, {{1, 1}, 1},
                            {{2, 3}, 3}, {{4, 4}, 3}, {{8}, 3}, {{9}, 4}};
  for(const normalt &c : normal)
  {
    explicit_normal_transitiont t(values);
    // The guards stay empty maps, which restrict nothing. All of them therefore overlap, and their
    // alternatives cannot share codes; that is why the total counts in this table.
    t.guards.resize(c.updates.size());
    t.updates = alternatives(c.updates);
    EXPECT_EQ(t.num_ndvars1_required(), c.bits) << c.updates.size() << " guards";
    EXPECT_EQ(t.num_ndvars2_required(), 0u);
    EXPECT_EQ(t.type, relationt::NORMAL_ASSIGN);
    EXPECT_EQ(t.method, relationt::EXPLICIT);
    EXPECT_EQ(t.values, nullptr);
  }

  struct quantt
  {
    // The type decides whether outcomes cost player-2 bits: the rows expect them for
    // NONDET_ASSIGN, while PROB_ASSIGN expects 0 whatever the number of outcomes.
    relationt::transition_typet type;
    // per guard, per player-1 choice, the number of outcomes
    std::vector<std::vector<unsigned>> outcomes;
    // bits1 numbers the player-1 choices of all guards together, bits2 the outcomes of the choice
    // that has most. For {{2, 3}, {1}} that is 2 + 1 = 3 choices, so 2 bits, and at most 3
    // outcomes, so 2 bits; for {{5, 2}} it is 2 choices and 5 outcomes, so 1 and 3 bits.
    unsigned bits1, bits2;
  };
  const quantt quant[] = {
    {relationt::NONDET_ASSIGN, {{4}}, 0, 2}, {relationt::NONDET_ASSIGN, {{2, 3}, {1}}, 2, 2},
    {relationt::NONDET_ASSIGN, {{1}}, 0, 0}, {relationt::NONDET_ASSIGN, {{5, 2}}, 1, 3},
    {relationt::PROB_ASSIGN, {{4}}, 0, 0},   {relationt::PROB_ASSIGN, {{2, 2}, {2, 2, 2}}, 3, 0},
  };
  for(const quantt &c : quant)
  {
    explicit_quant_transitiont t(c.type, values);
    t.guards.resize(c.outcomes.size());
    // One level deeper than the updates of a normal transition: guard, then player-1 choice, then
    // outcome.
    for(const auto &choices : c.outcomes)
      t.quant_updates.push_back(alternatives(choices));
    EXPECT_EQ(t.num_ndvars1_required(), c.bits1);
    EXPECT_EQ(t.num_ndvars2_required(), c.bits2);
    EXPECT_EQ(t.method, relationt::EXPLICIT);
  }
}

// The expected rule: a guard's first code is the largest end (first plus size) among the earlier
// guards it shares a state with, or 0 if there is none, and count is the largest end of all. Two
// guards share no state exactly when they give some predicate opposite values.
TEST(TransitionTest, CodesSharedByGuardsWithoutACommonState)
{
  // a guard as its literals, predicate number and value
  auto guard = [](std::initializer_list<std::pair<unsigned, bool>> literals)
  {
    exprmapt m;
    for(const auto &[k, v] : literals)
      m[k].make_bool(v);
    return m;
  };
  struct caset
  {
    std::vector<exprmapt> guards;
    // The number of choices per guard, by the same index as guards. It may be shorter than guards,
    // as in the row with three guards and two sizes.
    std::vector<std::size_t> sizes;
    // The first code expected for each guard; guard i then takes the codes from first[i] up to,
    // but not including, first[i] + sizes[i].
    std::vector<unsigned> first;
    unsigned count;
  };
  // A guard without literals overlaps every other one, so rows made of it show plain consecutive
  // numbering: sizes 2, 1, 3 start at 0, 2, 3 and end at 6.
  const exprmapt any;
  const caset cases[] = {
    // overlapping guards number one after the other
    {{any, any, any}, {2, 1, 3}, {0, 2, 3}, 6},
    // disjoint guards start at 0 each; the most choices of one counts
    {{guard({{0, true}}), guard({{0, false}})}, {1, 3}, {0, 0}, 3},
    {{guard({{0, true}, {1, true}}), guard({{0, true}, {1, false}}), guard({{0, false}})},
     {1, 1, 1},
     {0, 0, 0},
     1},
    // after every earlier guard it overlaps, though a disjoint one lies
    // between: at b0 & b1 the choices keep their order 0, 1, 2
    {{guard({{0, true}}), guard({{0, false}}), guard({{1, true}})}, {2, 1, 1}, {0, 0, 2}, 3},
    // predicates in different words of the bit sets
    {{guard({{70, true}, {3, false}}), guard({{70, false}, {3, false}}), guard({{3, false}})},
     {1, 1, 1},
     {0, 0, 1},
     2},
    // a guard without choices takes none; missing sizes count 0
    {{any, any, any}, {1, 0}, {0, 1, 1}, 1},
    {{}, {}, {}, 0},
  };
  for(const caset &c : cases)
  {
    const p1_codest codes = p1_codes(c.guards, c.sizes);
    EXPECT_EQ(codes.first, c.first) << c.guards.size() << " guards, " << c.count;
    EXPECT_EQ(codes.count, c.count);
  }

  // four disjoint guards of one update each need no player-1 bit
  explicit_normal_transitiont t{exprmapt()};
  t.guards = {guard({{0, true}, {1, true}}), guard({{0, true}, {1, false}}),
              guard({{0, false}, {1, true}}), guard({{0, false}, {1, false}})};
  // Each pair of these guards differs in predicate 0 or 1, so all four updates get code 0 and a
  // single code needs no bit. Numbered one after the other they would need 2 bits.
  t.updates = alternatives({1, 1, 1, 1});
  EXPECT_EQ(t.num_ndvars1_required(), 0u);
}

class SymbolicTransitionTest: public dd_testt
{
protected:
  // Grows over the whole test and is never reset, so two games made in one test, such as vars and
  // prob_vars, have no variable in common.
  int next_index = 0;

  // Game variables with n1 player-1 and n2 player-2 bits, one
  // program-counter bit and `predicates` predicate bits, on fresh indices;
  // only the set holds references on them.
  game_variablest game(int n1, int n2, int predicates)
  {
    // Collects the reference that comes with each new variable, so that all can be given back once
    // the sets hold their own.
    std::vector<DdNode *> mine;
    auto take = [&](int n)
    {
      mtbdd_var_sett s;
      for(int i = 0; i < n; i++)
      {
        mine.push_back(DD_Var(dd, next_index++));
        s.insert(mine.back());
      }
      return s;
    };
    // The initializers run from left to right, which fixes the indices: the first game(2, 3, 1) of
    // a test gets 0-1 for nd1, 2-4 for nd2, then 5 and 6 for the program counter and 7 and 8 for
    // the predicate. Calls to take placed directly among the constructor arguments would have no
    // fixed order.
    mtbdd_var_sett nd1 = take(n1), nd2 = take(n2), pcr = take(1), pcc = take(1),
                   predr = take(predicates), predc = take(predicates);
    game_variablest vars(dd, pcr, pcc, predr, predc, nd1, nd2);
    for(DdNode *n : mine)
      Cudd_RecursiveDeref(dd, n);
    return vars;
  }

  // a referenced diagram over the first predicate variables of vars
  DdNode *relation_over(const game_variablest &vars)
  {
    // DD_And and DD_Not use up the references of their operands, so each variable gets an extra
    // one first; otherwise the references that vars holds would be consumed. The caller owns the
    // result. vars needs at least one predicate, since element 0 is read.
    Cudd_Ref(vars.predrvars[0]);
    Cudd_Ref(vars.predcvars[0]);
    return DD_And(dd, vars.predrvars[0], DD_Not(dd, vars.predcvars[0]));
  }
};

TEST_F(SymbolicTransitionTest, CountsOfTheVariableSets)
{
  const exprmapt values;
  symbolic_normal_and_nondet_transitiont t(dd, relationt::NONDET_ASSIGN, values);
  EXPECT_EQ(t.method, relationt::SYMBOLIC);
  EXPECT_EQ(t.values, &values);
  EXPECT_EQ(t.dd, nullptr);
  t.vars = game(2, 3, 1);

  unsigned n1 = 0, n2 = 0;
  // The two counting calls print a line each, so they run inside the capture and their results go
  // out through n1 and n2. The expected text also fixes the order of the calls.
  std::string out = capture_stdout(
    [&]
    {
      n1 = t.num_ndvars1_required();
      n2 = t.num_ndvars2_required();
    });
  EXPECT_EQ(n1, 2u);
  EXPECT_EQ(n2, 3u);
  EXPECT_EQ(out,
            "symbolic_normal_and_nondet_transitiont::num_ndvars1_required=2\n"
            "symbolic_normal_and_nondet_transitiont::num_ndvars2_required=3\n");

  // the probabilistic one takes the larger of its two sets
  symbolic_prob_transitiont p(dd, values);
  EXPECT_EQ(p.type, relationt::PROB_ASSIGN);
  p.vars = game(1, 0, 1);
  p.prob_vars = game(3, 1, 1);
  // Each player's maximum is taken separately: max(1, 3) = 3 for player 1 and max(0, 1) = 1 for
  // player 2.
  EXPECT_EQ(p.num_ndvars1_required(), 3u);
  EXPECT_EQ(p.num_ndvars2_required(), 1u);
  p.dd = relation_over(p.vars);
  p.prob_dd = relation_over(p.prob_vars);
  // the destructors give every reference back (checked at the end)
}

TEST_F(SymbolicTransitionTest, MismatchedTransitionsAreRefusedButStillReleased)
{
  struct caset
  {
    const char *name;
    // Builds the transition over the values of the relation that will own it, which is why the
    // relation has to exist before the call.
    std::function<transitiont *(const exprmapt &)> make;
    const char *error;
  };
  const caset cases[] = {
    {"symbolic NORMAL_ASSIGN",
     [&](const exprmapt &v)
     {
       auto *t = new symbolic_normal_and_nondet_transitiont(dd, relationt::NORMAL_ASSIGN, v);
       t->vars = game(1, 0, 1);
       t->dd = relation_over(t->vars);
       return t;
     },
     "failed to deallocate symbolic_transition"},
    {"explicit of type 4",
     [](const exprmapt &v)
     { return new explicit_quant_transitiont(relationt::ASSUME_TRANSITION, v); },
     "failed to deallocate explicit_transition"},
    {"unknown method",
     [](const exprmapt &v)
     {
       auto *t = new explicit_normal_transitiont(v);
       t->method = relationt::abstraction_methodt(7);
       return t;
     },
     "unknown abstraction method"},
  };
  for(const caset &c : cases)
  {
    auto *relation = new relationt;
    transitiont *t = c.make(relation->values);
    // Stored directly in the field; from here on the relation owns t.
    relation->transition = t;
    // The three ways to drop a transition, one after the other on the same relation. Each must
    // throw, and since the next attempt starts from what the former left, a refused call must not
    // have changed the relation.
    for(int attempt = 0; attempt < 3; attempt++)
      try
      {
        if(attempt == 0)
          relation->clear_transition();
        else if(attempt == 1)
          relation->clear();
        else
          relation->set_transition(nullptr);
        ADD_FAILURE() << c.name << ": no exception";
      }
      catch(const std::runtime_error &e)
      {
        EXPECT_STREQ(e.what(), c.error) << c.name;
      }
    // The pointer must survive all three refusals: were it cleared, the transition would leak, and
    // were the object freed, the delete below would release it twice.
    EXPECT_EQ(relation->transition, t) << c.name;
    // destroying it does not throw and releases the transition
    delete relation;
  }
}

TEST_F(SymbolicTransitionTest, ClearReleasesTransitionAndCacheOnce)
{
  // Taken before any variable of this test exists, so a later count above it means a reference
  // that was not given back.
  const int baseline = dd_referenced_nodes(dd);
  {
    // The inner scope ends the relation's life before the last comparison, so that its destructor
    // is covered too.
    relationt relation;
    auto *t = new symbolic_prob_transitiont(dd, relation.values);
    t->vars = game(1, 1, 2);
    t->prob_vars = game(2, 0, 2);
    t->dd = relation_over(t->vars);
    t->prob_dd = relation_over(t->prob_vars);
    relation.set_transition(t);

    relation.cache = new cached_transitiont(dd);
    EXPECT_EQ(relation.cache->num_ndvars1, 0u);
    relation.cache->vars = game(2, 1, 2);
    relation.cache->dd = relation_over(relation.cache->vars);
    relation.cache->num_ndvars1 = 1;
    // Makes sure that the diagrams do hold references, without which the comparison after clear()
    // would prove nothing.
    EXPECT_GT(dd_referenced_nodes(dd), baseline);

    relation.clear();
    EXPECT_EQ(relation.transition, nullptr);
    EXPECT_EQ(relation.cache, nullptr);
    EXPECT_EQ(dd_referenced_nodes(dd), baseline);

    // a relation destroyed with both set releases them as well
    auto *n =
      new symbolic_normal_and_nondet_transitiont(dd, relationt::NONDET_ASSIGN, relation.values);
    n->vars = game(1, 1, 1);
    n->dd = relation_over(n->vars);
    relation.set_transition(n);
    relation.cache = new cached_transitiont(dd);
    relation.cache->vars = game(1, 1, 1);
    relation.cache->dd = relation_over(relation.cache->vars);
  }
  EXPECT_EQ(dd_referenced_nodes(dd), baseline);
}

TEST(RelationTest, ClearKeepsValuesLocalsReachAndGuards)
{
  relationt relation;
  EXPECT_TRUE(relation.reach.is_true());
  EXPECT_EQ(relation.transition_type, relationt::TRANSITION_NOT_SET);
  EXPECT_EQ(relation.method, relationt::METHOD_NOT_SET);

  // A nil value stands for a nondeterministic one. The constant in values[1] shows that a single
  // nil among the values is enough.
  relation.values[0].make_nil();
  relation.values[1] = true_exprt();
  EXPECT_TRUE(relation.has_nondeterminism());
  relation.local_predicates = {{0, true}, {1, false}};
  relation.reach = false_exprt();
  relation.guard = true_exprt();
  relation.neg_guard = false_exprt();
  relation.bias = 0.3;
  relation.transition_type = relationt::NORMAL_ASSIGN;
  relation.method = relationt::EXPLICIT;
  relation.guards = relation.neg_guards = {cube(0, true)};
  relation.updates = relation.neg_updates = alternatives({2});
  relation.quant_updates = {alternatives({1})};
  relation.concrete_choices = {false_exprt(), true_exprt()};
  auto *t = new explicit_normal_transitiont(relation.values);
  t->guards = {exprmapt()};
  t->updates = alternatives({1});
  relation.set_transition(t);
  // replacing a transition releases the former one
  relation.set_transition(new explicit_normal_transitiont(relation.values));

  // Copies taken before clear(), as comparing the relation with itself afterwards would show
  // nothing.
  const relationt::local_predicatest locals = relation.local_predicates;
  const exprmapt values = relation.values;
  relation.clear();

  EXPECT_EQ(relation.transition, nullptr);
  EXPECT_EQ(relation.transition_type, relationt::TRANSITION_NOT_SET);
  EXPECT_EQ(relation.method, relationt::METHOD_NOT_SET);
  EXPECT_TRUE(relation.guards.empty() && relation.neg_guards.empty());
  EXPECT_TRUE(relation.updates.empty() && relation.neg_updates.empty());
  EXPECT_TRUE(relation.quant_updates.empty() && relation.concrete_choices.empty());

  EXPECT_EQ(relation.values, values);
  EXPECT_EQ(relation.local_predicates, locals);
  EXPECT_TRUE(relation.reach.is_false());
  EXPECT_TRUE(relation.guard.is_true());
  EXPECT_TRUE(relation.neg_guard.is_false());
  EXPECT_EQ(relation.bias, 0.3);

  // Replaces the only nil value; has_nondeterminism() follows the current values and is not
  // remembered from the earlier call.
  relation.values[0] = false_exprt();
  EXPECT_FALSE(relation.has_nondeterminism());
}

TEST(RelationTest, MovesTakeOwnership)
{
  relationt a;
  a.set_transition(new explicit_normal_transitiont(a.values));
  transitiont *t = a.transition;
  relationt b(std::move(a));
  EXPECT_EQ(b.transition, t);
  // The source must end up null, since both relations release what they point to when destroyed.
  EXPECT_EQ(a.transition, nullptr);
  relationt c;
  c.set_transition(new explicit_normal_transitiont(c.values));
  // c already owns a transition here, so the assignment has to deal with a target that is not
  // empty as well as take over t.
  c = std::move(b);
  EXPECT_EQ(c.transition, t);
  EXPECT_EQ(b.transition, nullptr);

  // an empty relation copies member by member
  relationt d;
  d.reach = false_exprt();
  d.local_predicates[3] = true;
  // d has neither transition nor cache, so the copy raises no question of who owns them.
  relationt e(d);
  EXPECT_TRUE(e.reach.is_false());
  EXPECT_EQ(e.local_predicates, d.local_predicates);
}

TEST(ProgramTest, InstructionsCarryTheirRelationAndPrintNothing)
{
  // Declared before the model and so destroyed after it: the abstract instruction below keeps an
  // iterator into this program.
  goto_programt concrete;
  goto_programt::const_targett c0 = concrete.add_instruction(ASSIGN);
  concrete.add_instruction(END_FUNCTION);

  qabstract_modelt model;
  qabstract_programt &program = model.goto_program;
  qabstract_programt::targett a0 = program.add_instruction(ASSIGN);
  qabstract_programt::targett a1 = program.add_instruction(END_FUNCTION);
  // The defaults of a new instruction: no reabstraction requested, and a reach of true, which
  // excludes no state. a0 is read after a1 was added, so adding must leave earlier targets valid.
  EXPECT_FALSE(a0->code.reabstract);
  EXPECT_TRUE(a0->code.transition_relation.reach.is_true());
  a0->code.concrete_pc = c0;
  a0->code.reabstract = true;
  a0->code.transition_relation.set_transition(
    new explicit_normal_transitiont(a0->code.transition_relation.values));

  // a total order fixed for the life of the program
  EXPECT_NE(a0 < a1, a1 < a0);
  EXPECT_FALSE(a0 < a0);
  // Const targets must compare the same way as the mutable ones they were made from.
  qabstract_programt::const_targett k0 = a0, k1 = a1;
  EXPECT_EQ(k0 < k1, a0 < a1);

  std::ostringstream out;
  contextt context;
  namespacet ns(context);
  program.output(ns, "main", out);
  EXPECT_EQ(out.str(), "");

  model.predicates.lookup(true_exprt());
  // The element is created by resize alone, so the check below covers the default of var_class.
  model.variables.resize(1);
  EXPECT_EQ(model.variables[0].var_class, 0u);
}

} // namespace
