// The candidates the strategy refiner takes at the chosen state's
// instruction: at conditionals, at explicitly abstracted deterministic,
// probabilistic and non-deterministic assignments, and at symbolically
// abstracted ones; the bounds condition of array accesses and the choice of
// predicates that tell valuations apart.
#include <testing/capture.h>
#include <testing/dd_fixture.h>
#include <testing/thrown.h>

#include <dd/dd_basics.h>
#include <mtbdd/mtbdd.h>
#include <qcegar/qabstractor/transitions.h>

#include "strategy_fixture.h"

using namespace strategy_test;

namespace
{

typedef qabstract_transition_relationt relationt;
typedef velmira::strategy_refinert refinert;

// every predicate true except those given false (predicates 0 to 5)
exprmapt valuation(std::set<unsigned> false_ones)
{
  exprmapt m;
  for(unsigned k = 0; k < 6; k++)
    m[k] = false_ones.count(k) != 0 ? exprt(false_exprt()) : exprt(true_exprt());
  return m;
}

// Predicates 0 to 5 are x > 0, ..., x > 5 (3 is y > x) everywhere.
class ChoicesTest: public StrategyTest
{
protected:
  void predicates()
  {
    for(unsigned k = 0; k < 6; k++)
      make_local(k == 3 ? gt(y, x) : gt(x, num(k)), {});
  }
};

// 0: if(x > 0) goto 2; 1: y = 1; 2: end
class ConditionalTest: public ChoicesTest
{
protected:
  void SetUp() override
  {
    ChoicesTest::SetUp();
    jump(gt(x, num(0)), 2);
    assign(y, num(1));
    finish(false);
    predicates();
    at(0)->code.transition_relation.transition_type = relationt::GOTO_TRANSITION;
  }
};

TEST_F(ConditionalTest, ChoicesComparedByCaseAndPredicate)
{
  // lower sets 2 false and 5 true, upper the other way round
  const exprmapt a = valuation({2}), b = valuation({5}), same = valuation({});
  struct caset
  {
    relationt::updatest updates, neg_updates;
    int lower, upper;
    bool cube;
    std::vector<std::string> candidates;
  };
  const caset cases[] = {
    // the strategies disagree on the condition
    {{{same, same}}, {{same}}, 0, 2, false, {"x > 0"}},
    {{{same, same}}, {{same}}, 0, 2, true, {"x > 0"}},
    {{{same, same}}, {{same}}, 2, 1, false, {"x > 0"}},
    // in one case: the smallest differing predicate, or the cube as the
    // lower choice has it
    {{{same}, {a, b}}, {{same}}, 1, 2, false, {"x > 2"}},
    {{{same}, {a, b}}, {{same}}, 1, 2, true, {"!(x > 2) && x > 5"}},
    {{{same}, {same, same}}, {{same}}, 1, 2, true, {"TRUE"}},
    // choices 3 and 4 are the first two of the false case
    {{{same, same}, {same}}, {{b, a}, {same}}, 3, 4, false, {"x > 2"}},
    {{{same, same}, {same}}, {{b, a}, {same}}, 3, 4, true, {"x > 2 && !(x > 5)"}},
    {{}, {{a}, {b}}, 0, 1, true, {"!(x > 2) && x > 5"}},
    // no choice of one strategy: nothing to compare
    {{{same, same}}, {{same}}, -1, 2, false, {}},
  };
  for(const caset &c : cases)
  {
    make(c.cube ? std::vector<std::string>{"--cube"} : std::vector<std::string>{});
    relationt &relation = at(0)->code.transition_relation;
    relation.updates = c.updates;
    relation.neg_updates = c.neg_updates;
    results.lower = c.lower;
    results.upper = c.upper;
    std::vector<std::string> got;
    const std::string out =
      capture_stdout([&] { got = candidates(&refinert::refine_conditional, 0); });
    EXPECT_EQ(got, c.candidates) << c.lower << " " << c.upper << " " << c.cube;
    EXPECT_EQ(out, c.lower == -1 ? "failed to extract adversary\n" : "");
  }

  // the same comparison whatever -P says
  make({"-P", "global"});
  at(0)->code.transition_relation.updates = {{a, b}};
  results.lower = 0;
  results.upper = 1;
  EXPECT_EQ(candidates(&refinert::refine_conditional, 0), std::vector<std::string>{"x > 2"});
}

TEST_F(ConditionalTest, ChoiceLookupCountsOverTheGroups)
{
  const relationt::updatest choices = {{valuation({0})}, {}, {valuation({1}), valuation({2})}};
  const std::vector<exprmapt> guards = {valuation({3}), valuation({4}), valuation({5})};
  EXPECT_EQ(velmira::find_p1_choice(choices, 0), valuation({0}));
  EXPECT_EQ(velmira::find_p1_choice(choices, 2), valuation({2}));
  const auto [choice, guard] = velmira::find_p1_choice_and_guard(choices, guards, 1);
  EXPECT_EQ(choice, valuation({1}));
  EXPECT_EQ(guard, valuation({5}));

  const relationt::quant_updatest quant = {{{valuation({0}), valuation({1})}}, {{valuation({2})}}};
  const auto [quant_choice, quant_guard] = velmira::find_p1_choice_and_guard(quant, guards, 1);
  EXPECT_EQ(quant_choice, std::vector<exprmapt>{valuation({2})});
  EXPECT_EQ(quant_guard, valuation({4}));
}

// 0: a[i] = y; 1: x = nondet; 2: skip; 3: x = y + 1; 4: end, a an array
// of 10 ints
class AssignTest: public ChoicesTest
{
protected:
  exprt a;

  void SetUp() override
  {
    ChoicesTest::SetUp();
    a = variable("a", array_of(int_type(), 10));
    assign(index(a, i), y);
    assign(x, nondet(int_type()));
    add(SKIP);
    assign(x, plus(y, num(1)));
    finish();
    predicates();
  }

  // the updates of a deterministic assignment at instruction k whose two
  // choices (0 and 1) are lower and upper
  void normal(unsigned k, const exprmapt &lower, const exprmapt &upper)
  {
    relationt &relation = at(k)->code.transition_relation;
    relation.transition_type = relationt::NORMAL_ASSIGN;
    relation.guards = {exprmapt()};
    relation.updates = {{lower, upper}};
    results.lower = 0;
    results.upper = 1;
  }

  // x = 0, x = 1, ... at instruction 1: the lower choice's and the upper
  // choice's maps for the values
  void quant(relationt::transition_typet type, const std::vector<exprmapt> &lower,
             const std::vector<exprmapt> &upper)
  {
    relationt &relation = at(1)->code.transition_relation;
    relation.transition_type = type;
    relation.guards = {exprmapt(), exprmapt()};
    relation.quant_updates = {{lower}, {upper}};
    relation.concrete_choices.clear();
    for(std::size_t v = 0; v < lower.size(); v++)
      relation.concrete_choices.push_back(num(int(v)));
    results.lower = 0;
    results.upper = 1;
  }
};

TEST_F(AssignTest, DeterministicAssignmentTakesThePrecondition)
{
  struct caset
  {
    unsigned instruction;
    bool progress;
    bool cube;
    std::vector<std::string> candidates;
  };
  // the differing predicates are 1 (x > 1, untouched by a[i] = y) and 3
  const caset cases[] = {
    // while nothing was added, the bounds of the access on the left
    {0, false, false, {"x > 1", "i < 10 && i >= 0"}},
    {0, true, false, {"x > 1"}},
    {0, true, true, {"!(x > 1) && !(x >= y)"}},
    // not an assignment: the predicate itself
    {2, false, false, {"x > 1"}},
    {2, false, true, {"!(x > 1) && y > x"}},
    // through x = y + 1
    {3, false, false, {"1 + y > 1"}},
  };
  for(const caset &c : cases)
  {
    refinert &r = make(c.cube ? std::vector<std::string>{"--cube"} : std::vector<std::string>{});
    r.progress = c.progress;
    normal(c.instruction, valuation({1}), valuation({3}));
    std::vector<std::string> got =
      candidates(&refinert::refine_normal_explicit_assign, c.instruction);
    std::vector<std::string> expected = c.candidates;
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected) << c.instruction << " " << c.progress << " " << c.cube;
  }
}

TEST_F(AssignTest, SharedCodesAreReadAtTheChosenState)
{
  // The cubes x > 0 and !(x > 0) share no state, so the game gives both
  // groups' updates the codes 0 and 1: the chosen state's value of x > 0
  // tells which group the strategies' codes 0 and 1 pick.
  struct caset
  {
    bool x_gt_0;
    std::string candidate;
  };
  const caset cases[] = {{true, "x > 1"}, {false, "x > 4"}};
  for(const caset &c : cases)
  {
    make();
    relationt &relation = at(2)->code.transition_relation;
    relation.transition_type = relationt::NORMAL_ASSIGN;
    exprmapt holds, fails;
    holds[0] = true_exprt();
    fails[0] = false_exprt();
    relation.guards = {holds, fails};
    relation.updates = {{valuation({1}), valuation({3})}, {valuation({4}), valuation({5})}};
    results.lower = 0;
    results.upper = 1;
    results.values = {{0, c.x_gt_0}};
    EXPECT_EQ(candidates(&refinert::refine_normal_explicit_assign, 2),
              std::vector<std::string>{c.candidate})
      << c.x_gt_0;
  }
}

TEST_F(AssignTest, MissingAdversaryGivesNoCandidate)
{
  for(const unsigned verbosity : {9u, 10u})
  {
    refinert &r = make();
    r.set_verbosity(verbosity);
    normal(0, valuation({1}), valuation({3}));
    results.lower = -1;
    std::vector<std::string> got;
    const std::string out =
      capture_stdout([&] { got = candidates(&refinert::refine_normal_explicit_assign, 0); });
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(out,
              verbosity == 10 ? "failed to extract adversary\nstate=?, lower=4294967295, upper=1\n"
                              : "failed to extract adversary\n");

    // the same at a probabilistic assignment
    quant(relationt::PROB_ASSIGN, {valuation({}), valuation({})}, {valuation({}), valuation({3})});
    results.upper = -1;
    EXPECT_EQ(capture_stdout([&] { got = candidates(&refinert::refine_prob_assign, 1); }),
              "failed to extract adversary\n");
    EXPECT_TRUE(got.empty());
  }

  // the state line comes before the candidates are built
  refinert &r = make();
  r.set_verbosity(10);
  normal(2, valuation({1}), valuation({3}));
  EXPECT_EQ(capture_stdout([&] { candidates(&refinert::refine_normal_explicit_assign, 2); }),
            "state=?, lower=0, upper=1\n");
}

TEST_F(AssignTest, QuantifiedAssignmentTakesThePreconditionThroughOneValue)
{
  const exprmapt same = valuation({});
  struct caset
  {
    relationt::transition_typet type;
    bool cube;
    std::vector<exprmapt> lower, upper;
    std::string wp_line, candidate;
  };
  const caset cases[] = {
    // only value 1 at predicate 3 (y > x)
    {relationt::PROB_ASSIGN, false, {same, same}, {same, valuation({3})}, "x = 1;", "y > 1"},
    {relationt::NONDET_ASSIGN, false, {same, same}, {same, valuation({3})}, "x = 1;", "y > 1"},
    // both values differ: the last value's cube, or the smallest predicate
    // with the smaller value
    {relationt::PROB_ASSIGN,
     true,
     {valuation({2}), valuation({3})},
     {same, same},
     "x = 1;",
     "!(y > 1)"},
    {relationt::NONDET_ASSIGN,
     false,
     {valuation({3}), valuation({3})},
     {same, same},
     "x = 0;",
     "y > 0"},
    // more than two values differ the same way as the smallest one: the
    // middle one of them (of 0 to 4 here, value 5 differs the other way);
    // with --cube still the last value's cube
    {relationt::PROB_ASSIGN,
     false,
     {valuation({3}), valuation({3}), valuation({3}), valuation({3}), valuation({3}), same},
     {same, same, same, same, same, valuation({3})},
     "x = 2;",
     "y > 2"},
    {relationt::PROB_ASSIGN,
     false,
     {valuation({3}), valuation({3}), same, valuation({3}), valuation({3}), valuation({3})},
     {same, same, same, same, same, same},
     "x = 3;",
     "y > 3"},
    {relationt::PROB_ASSIGN,
     true,
     {valuation({3}), valuation({3}), same, valuation({3}), valuation({3}), same},
     {same, same, same, same, same, same},
     "x = 4;",
     "!(y > 4)"},
  };
  for(const caset &c : cases)
  {
    make(c.cube ? std::vector<std::string>{"--cube"} : std::vector<std::string>{});
    quant(c.type, c.lower, c.upper);
    std::vector<std::string> got;
    const std::string out = capture_stdout(
      [&]
      {
        got = candidates(c.type == relationt::PROB_ASSIGN ? &refinert::refine_prob_assign
                                                          : &refinert::refine_nondet_assign,
                         1);
      });
    EXPECT_EQ(out, "taking wp:   " + c.wp_line + "\n") << c.candidate;
    EXPECT_EQ(got, std::vector<std::string>{c.candidate});
  }
}

TEST_F(AssignTest, BoundsCheck)
{
  refinert &r = make();
  const exprt u = variable("u", unsignedbv_typet(32));
  const exprt p = variable("p", pointer_typet(int_type()));
  const exprt unbounded = variable("b", array_typet(int_type(), exprt("infinity")));
  const exprt wide = variable("w", array_typet(int_type(), num(10, unsignedbv_typet(64))));
  exprt unchecked = index(a, i);
  unchecked.set("bounds_check", false);
  exprt checked = index(a, i);
  checked.set("bounds_check", true);
  exprt to_int("typecast", int_type());
  to_int.copy_to_operands(u);

  struct caset
  {
    exprt access;
    std::string condition;
  };
  const caset cases[] = {
    {index(a, u), "u < (unsigned int)10"},
    {index(a, to_int), "(int)u < 10"},
    {index(a, num(3)), "3 < 10"},
    {index(a, num(-1)), "-1 >= 0 && -1 < 10"},
    {checked, "i >= 0 && i < 10"},
    {unchecked, "TRUE"},
    {index(p, i), "TRUE"},
    {x, "TRUE"},
    {index(unbounded, i), "i >= 0"},
    {index(wide, i), "i >= 0 && i < (int)10"},
  };
  for(const caset &c : cases)
  {
    exprt out = false_exprt();
    r.bounds_check(c.access, out);
    EXPECT_EQ(c_text(out), c.condition) << c.access.pretty();
  }

  // the size operand keeps its type when it is the index type
  exprt out;
  r.bounds_check(index(a, num(3)), out);
  EXPECT_EQ(out.op1().id_string(), "constant");

  const exprt incomplete = variable("c", typet("incomplete_array"));
  capture_stdiot io;
  EXPECT_EQ(thrown([&] { r.bounds_check(index(incomplete, i), out); }),
            "index got incomplete array");
  EXPECT_NE(io.err.str().find("index"), std::string::npos);
  exprt not_array = index(x, i);
  EXPECT_EQ(thrown([&] { r.bounds_check(not_array, out); }),
            "bounds check expected array type, got signedbv");
}

// 0: lhs = nondet; 1: end, abstracted symbolically over a game with one
// player-1 bit, a player-2 bit per bit of the value, one location bit and
// two predicates. The lower strategy (choice 0) leads to p0 false and p1
// true for every value, the upper one (choice 1) to the same except at one
// value, where it leads to p0 true and p1 false (differ); or the upper one
// leads to what the lower one does and only it can take that value
// (upper_only); or both lead to the same everywhere (same).
class SymbolicTest: public ChoicesTest
{
protected:
  enum successorst
  {
    differ,
    upper_only,
    same_everywhere
  };

  DdManager *dd = nullptr;
  std::unique_ptr<game_variablest> vars;

  void TearDown() override
  {
    release();
    ChoicesTest::TearDown();
  }

  // the program, with the predicates p0 and p1
  void program_for(const exprt &lhs, const exprt &p0, const exprt &p1)
  {
    assign(lhs, nondet(lhs.type()));
    finish(false);
    make_local(p0, {});
    make_local(p1, {});
  }

  // Gives back the transition, the diagrams and the variables, and checks
  // that the refiner left no reference behind.
  void release()
  {
    if(dd == nullptr)
      return;
    at(0)->code.transition_relation = relationt();
    for(DdNode *n : {results.lower_choice, results.upper_choice, results.state})
      if(n != nullptr)
        Cudd_RecursiveDeref(dd, n);
    results = scripted_resultst{};
    vars.reset();
    EXPECT_EQ(dd_referenced_nodes(dd), 0) << "references left behind";
    dd = nullptr;
  }

  DdNode *ref(DdNode *n)
  {
    Cudd_Ref(n);
    return n;
  }

  // a and b equal (consumes both)
  DdNode *same(DdNode *a, DdNode *b)
  {
    DdNode *both = DD_And(dd, ref(a), ref(b));
    DdNode *neither = DD_And(dd, DD_Not(dd, a), DD_Not(dd, b));
    return DD_Or(dd, both, neither);
  }

  // The game's variables on the driver's manager (indices from 0: the
  // player-1 bit, the value's bits, then row and column of the location bit
  // and of p0 and p1) and the transition; the player-2 bit of the smallest
  // index is the value's least significant one.
  void build(unsigned width, unsigned differing, relationt::transition_typet type,
             successorst successors = differ)
  {
    dd = refiner->driver.dd_manager;
    auto take = [&](int first, int count, int step)
    {
      mtbdd_var_sett s;
      for(int k = 0; k < count; k++)
        s.insert(ref(Cudd_addIthVar(dd, first + k * step)));
      return s;
    };
    const int w = int(width);
    mtbdd_var_sett n1 = take(0, 1, 1), n2 = take(1, w, 1);
    mtbdd_var_sett pcr = take(1 + w, 1, 2), pcc = take(2 + w, 1, 2);
    mtbdd_var_sett pr = take(3 + w, 2, 2), pc = take(4 + w, 2, 2);
    vars = std::make_unique<game_variablest>(dd, pcr, pcc, pr, pc, n1, n2);
    for(mtbdd_var_sett *set : {&n1, &n2, &pcr, &pcc, &pr, &pc})
      Deref(dd, *set);

    DdNode *N = vars->ndvars1[0];
    DdNode *value = DD_Constant(dd, 1);
    for(unsigned k = 0; k < width; k++)
    {
      DdNode *bit = ref(vars->ndvars2[k]);
      value = DD_And(dd, value, (differing >> k) & 1 ? bit : DD_Not(dd, bit));
    }
    DdNode *p0 = vars->predcvars[0], *p1 = vars->predcvars[1];
    // (every operation consumes its arguments: one at a time)
    DdNode *lower = DD_And(dd, DD_Not(dd, ref(p0)), ref(p1));
    DdNode *upper;
    if(successors == differ)
    {
      upper = same(ref(p0), ref(value));
      upper = DD_And(dd, upper, same(ref(p1), DD_Not(dd, ref(value))));
    }
    else
    {
      upper = ref(lower);
      if(successors == upper_only)
        lower = DD_And(dd, lower, DD_Not(dd, ref(value)));
    }
    lower = DD_And(dd, DD_Not(dd, ref(N)), lower);
    upper = DD_And(dd, ref(N), upper);
    Cudd_RecursiveDeref(dd, value);
    DdNode *T = DD_And(dd, DD_Or(dd, lower, upper), ref(vars->pccvars[0]));

    relationt &relation = at(0)->code.transition_relation;
    relation.transition_type = type;
    relation.method = relationt::SYMBOLIC;
    if(type == relationt::PROB_ASSIGN)
    {
      // the probabilities are not what the refinement reads
      auto *t = new symbolic_prob_transitiont(dd, relation.values);
      t->dd = DD_Constant(dd, 0);
      t->prob_dd = T;
      relation.set_transition(t);
    }
    else
    {
      auto *t = new symbolic_normal_and_nondet_transitiont(dd, type, relation.values);
      t->dd = T;
      relation.set_transition(t);
    }

    results.variables = vars.get();
    results.lower_choice = DD_Not(dd, ref(N));
    results.upper_choice = ref(N);
    DdNode *state = DD_Not(dd, ref(vars->pcrvars[0]));
    state = DD_And(dd, state, DD_Not(dd, ref(vars->predrvars[0])));
    results.state = DD_And(dd, state, DD_Not(dd, ref(vars->predrvars[1])));
  }

  // the candidate of refine_quant_symbolic_assign at instruction 0, and
  // what it writes
  std::string refine(std::vector<std::string> &got)
  {
    return capture_stdout([&] { got = candidates(&refinert::refine_quant_symbolic_assign, 0); });
  }
};

// The value's bits are read most significant first; each predicate is as
// the lower strategy's successor has it, in predicate order; the
// probabilities of a probabilistic assignment are not read.
TEST_F(SymbolicTest, EightBitValueAndTheCubeOfItsSuccessors)
{
  const exprt v = variable("v", unsignedbv_typet(8));
  program_for(v, gt(y, v), gt(v, x));
  for(const auto type : {relationt::NONDET_ASSIGN, relationt::PROB_ASSIGN})
  {
    make();
    build(8, 5, type);
    std::vector<std::string> got;
    EXPECT_EQ(refine(got), "code   v = 5;\nbefore: !(y > v) && v > x\nafter: 5 > x && !(y > 5)\n");
    EXPECT_EQ(got, std::vector<std::string>{"5 > x && !(y > 5)"});
    EXPECT_EQ(results.calls,
              (std::vector<std::string>{"variables", "lower dd", "upper dd", "state dd"}));
    release();
  }
}

TEST_F(SymbolicTest, BooleanValue)
{
  program_for(c, gt(x, num(0)), c);
  make();
  build(1, 1, relationt::NONDET_ASSIGN);
  std::vector<std::string> got;
  EXPECT_EQ(refine(got), "code   c = TRUE;\nbefore: !(x > 0) && c\nafter: !(x > 0)\n");
  EXPECT_EQ(got, std::vector<std::string>{"!(x > 0)"});
}

// A value that only the upper strategy can take: its successor is compared
// with none, so the cube is every predicate as that successor has it. No
// value with different successors: the chosen state's tracked predicates
// (both false there), without a precondition.
TEST_F(SymbolicTest, ValueOfOneStrategyOnlyAndNoSeparatingValue)
{
  const exprt v = variable("v", unsignedbv_typet(8));
  program_for(v, gt(y, v), gt(v, x));
  for(const auto type : {relationt::NONDET_ASSIGN, relationt::PROB_ASSIGN})
  {
    make();
    build(8, 5, type, upper_only);
    std::vector<std::string> got;
    EXPECT_EQ(refine(got), "code   v = 5;\nbefore: !(y > v) && v > x\nafter: 5 > x && !(y > 5)\n");
    EXPECT_EQ(got, std::vector<std::string>{"5 > x && !(y > 5)"});
    release();

    make();
    at(0)->code.transition_relation.local_predicates = {{0, true}, {1, true}};
    build(8, 5, type, same_everywhere);
    EXPECT_EQ(refine(got), "");
    EXPECT_EQ(got, std::vector<std::string>{"!(y > v) && !(v > x)"});
    release();
  }
}

TEST_F(SymbolicTest, ValueWithoutWidth)
{
  const exprt f = variable("f", floatbv_typet());
  program_for(f, gt(x, num(0)), gt(y, num(0)));
  make();
  build(8, 5, relationt::NONDET_ASSIGN);
  EXPECT_EQ(runtime_error_of([&] { candidates(&refinert::refine_quant_symbolic_assign, 0); }),
            "error getting width");
}

TEST(MinimalisePredicates, GreedyCover)
{
  // predicate 4 tells both apart
  const exprmapt v = valuation({});
  std::set<unsigned> result;
  velmira::minimalise_predicates(v, {valuation({4}), valuation({4, 1})}, result);
  EXPECT_EQ(result, std::set<unsigned>{4});

  result.clear();
  exprmapt first = v, second = v;
  first[4] = false_exprt();
  second[4] = gt(num(1), num(2));
  velmira::minimalise_predicates(v, {first, second}, result);
  EXPECT_EQ(result, std::set<unsigned>{4});

  // the one that tells most apart first, then the rest; the result is
  // added to
  result = {0};
  velmira::minimalise_predicates(v, {valuation({1, 2}), valuation({2}), valuation({3})}, result);
  EXPECT_EQ(result, (std::set<unsigned>{0, 2, 3}));
}

} // namespace
