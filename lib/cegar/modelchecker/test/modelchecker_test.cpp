// The model-checker frame: variable names, choices, events and the
// inlined view of "main".
#include <gtest/gtest.h>

#include <functional>

#include <cegar/abstractor/initial_abstraction.h>
#include <cegar/modelchecker/modelchecker.h>
#include <testing/capture.h>
#include <testing/expressions.h>
#include <testing/thrown.h>
#include <util/context.h>
#include <util/std_code.h>

using namespace test_expressions;

namespace
{

// Builds small concrete programs by hand, abstracts them, and compares what the model-checker
// frame derives from the abstract model with literal expectations. The fixture owns both models
// and a stub checker whose overrides do no work, so that the code of the base class is what runs.
// Concrete bodies must be complete before abstract() is called, since it builds the abstract
// functions from them; some tests then edit the abstract instructions directly, which leaves the
// concrete program alone. The test that builds several programs clears both models in between.
class test_checkert: public modelcheckert
{
public:
  using modelcheckert::modelcheckert;
  bool check(abstract_modelt &, abstract_counterexamplet &) override { return true; }
  std::string description() const override { return "test checker"; }
  void save(abstract_modelt &, unsigned) override { }
};

class modelchecker: public ::testing::Test
{
public:
  modelchecker(): ns(context), concrete(ns), args(handler, ns, concrete), checker(args) { }

  // the abstract model of the concrete functions
  void abstract()
  {
    initial_abstractiont initial;
    capture_stdout([&]
                   { initial.build_control_flow(concrete.goto_functions, model.goto_functions); });
  }

  goto_programt &function(const char *name)
  {
    goto_functionst::goto_functiont &f = concrete.goto_functions.function_map[name];
    f.body_available = true;
    return f.body;
  }

  static void add_call(goto_programt &body, const exprt &callee)
  {
    goto_programt::targett call = body.add_instruction(FUNCTION_CALL);
    code_function_callt code;
    code.function() = callee;
    call->code = code;
  }

  static exprt callee(const char *name) { return sym(name, typet("code")); }

  // Members are constructed in this order, whatever the initialiser list says: ns needs context,
  // concrete needs ns, args needs handler, and checker needs args.
  contextt context;
  namespacet ns;
  concrete_modelt concrete;
  null_message_handlert handler;
  loop_componentt::argst args;
  test_checkert checker;
  abstract_modelt model;
};

TEST_F(modelchecker, variable_names)
{
  // Operators are spelled out and blanks become underscores, but a description with brackets,
  // parentheses or a dot, or an empty one, gets its number alone.
  const char *const descriptions[][2] = {
    {"x <= 10", "b0_x_le_10"},
    {"a[i] == 0", "b1"},
    {"*p == 1", "b2_deref_p_eq_1"},
    {"x <= 10", "b3_x_le_10"}, // the number keeps equal descriptions apart
    {"x != y", "b4_x_neq_y"},
    {"(x >> 1) >= y", "b5"},
    {"x << 2 < y", "b6_x_shl_2_lt_y"},
    {"(x & y) > 0", "b7"},
    {"x & y | z", "b8_x_bitand_y_bitor_z"},
    {"", "b9"},
    {"s.f", "b10"},
  };
  for(const auto &d : descriptions)
  {
    model.variables.push_back(abstract_modelt::variablet());
    model.variables.back().description = d[0];
  }
  checker.get_variable_names(model);
  ASSERT_EQ(checker.variable_names.size(), std::size(descriptions));
  for(std::size_t i = 0; i < std::size(descriptions); i++)
    EXPECT_EQ(checker.variable_names[i], descriptions[i][1]) << descriptions[i][0];

  // from scratch: surplus names go
  model.variables.resize(1);
  checker.get_variable_names(model);
  EXPECT_EQ(checker.variable_names, std::vector<std::string>{"b0_x_le_10"});
}

TEST_F(modelchecker, nondet_symbols_and_events)
{
  auto choice = [](const char *id, const exprt &e)
  {
    exprt c(id, typet("bool"));
    // The choice is named by this sub-expression, which is not one of its operands; equal ones
    // share a symbol.
    c.add("expression") = e;
    return c;
  };
  const exprt a = sym("c::a", typet("bool")), b = sym("c::b", typet("bool"));

  goto_programt &body = function("main");
  goto_programt::targett jump = body.add_instruction(GOTO);
  goto_programt::targett assume = body.add_instruction(ASSUME);
  goto_programt::targett assign = body.add_instruction(ASSIGN);
  goto_programt::targett sync1 = body.add_instruction(SYNC);
  goto_programt::targett sync2 = body.add_instruction(SYNC);
  goto_programt::targett sync3 = body.add_instruction(SYNC);
  sync1->event = "e";
  sync2->event = "d";
  sync3->event = "e";
  (void)jump, (void)assume, (void)assign;
  abstract();

  abstract_programt &a_body = model.goto_functions.function_map["main"].body;
  auto it = a_body.instructions.begin();
  // the same choice twice in one guard, an operand before its expression
  it->guard =
    op("and", typet("bool"),
       {choice("nondet_symbol", b),
        op("or", typet("bool"), {choice("nondet_symbol", a), choice("nondet_symbol", b)})});
  // the first constraint of a GOTO or ASSUME counts, no other
  it->code.transition_relation.constraints.push_back(choice("bp_schoose", a));
  it++;
  it->code.transition_relation.constraints.push_back(
    choice("bp_schoose", sym("c::c", typet("bool"))));
  it->code.transition_relation.constraints.push_back(
    choice("bp_schoose", sym("c::d", typet("bool"))));
  it++;
  it->code.transition_relation.constraints.push_back(
    choice("bp_schoose", sym("c::e", typet("bool"))));

  // A leftover entry must go: the expected map has no key for it.
  checker.nondet_symbols[true_exprt()] = "stale";
  checker.get_nondet_symbols(model);
  // Numbers follow the first meeting: the guard gives b nondet0 and a nondet1, and its second b
  // adds nothing. The ASSUME adds c::c as nondet2, while c::d, a second constraint, and c::e, on
  // an ASSIGN, get no symbol.
  std::map<exprt, std::string> expected{
    {b, "nondet0"}, {a, "nondet1"}, {sym("c::c", typet("bool")), "nondet2"}};
  EXPECT_EQ(checker.nondet_symbols, expected);

  checker.get_events(model);
  EXPECT_EQ(checker.events, (std::set<irep_idt>{"d", "e"}));
}

TEST_F(modelchecker, deep_expression_costs_no_stack)
{
  exprt e = true_exprt();
  for(int i = 0; i < 100000; i++)
  {
    exprt n("not", typet("bool"));
    // Moving the chain into the new node and swapping it back wraps it once per round without
    // copying it.
    n.move_to_operands(e);
    e.swap(n);
  }
  exprt c("nondet_symbol", typet("bool"));
  c.add("expression") = true_exprt();
  // The choice becomes the second operand of the outermost negation, so the walk must cope with
  // the 100000 levels beside it and still find it.
  e.copy_to_operands(c);
  checker.get_nondet_symbols(e);
  EXPECT_EQ(checker.nondet_symbols.size(), 1u);
}

TEST_F(modelchecker, inlined_view_of_main)
{
  // main: f(); f(); assert; end.   f: if(..) goto 2; return; end
  goto_programt &main = function("main");
  add_call(main, callee("f"));
  add_call(main, callee("f"));
  add_call(main, callee("no_body"));
  main.add_instruction(ASSERT);
  main.add_instruction(END_FUNCTION);
  goto_programt &f = function("f");
  goto_programt::targett jump = f.add_instruction(GOTO);
  f.add_instruction(RETURN);
  goto_programt::targett end = f.add_instruction(END_FUNCTION);
  jump->targets.push_back(end);
  // Creates an entry whose body_available is not set here, so its call stays a single instruction
  // in the inlined view.
  concrete.goto_functions.function_map["no_body"];
  abstract();

  modelcheckert::inlinedt inlined;
  inlined.build(model);
  // call, f's three, call, f's three, call, assert, end
  ASSERT_EQ(inlined.instructions.size(), 11u);
  const goto_program_instruction_typet types[] = {FUNCTION_CALL, GOTO,   RETURN,      END_FUNCTION,
                                                  FUNCTION_CALL, GOTO,   RETURN,      END_FUNCTION,
                                                  FUNCTION_CALL, ASSERT, END_FUNCTION};
  for(unsigned pc = 0; pc < 11; pc++)
    EXPECT_EQ(inlined.instructions[pc].abstract_it->type, types[pc]) << pc;
  EXPECT_TRUE(inlined.instructions[1].abstract_it == inlined.instructions[5].abstract_it);
  // The first copy of f occupies 1 to 3 and the second 5 to 7, so the jump to the end of f becomes
  // 3 in one and 7 in the other. RETURN gets the same target, though the program gave it none.
  EXPECT_EQ(inlined.instructions[1].targets, std::vector<unsigned>{3});
  EXPECT_EQ(inlined.instructions[2].targets, std::vector<unsigned>{3});
  EXPECT_EQ(inlined.instructions[5].targets, std::vector<unsigned>{7});
  EXPECT_EQ(inlined.instructions[6].targets, std::vector<unsigned>{7});
  EXPECT_TRUE(inlined.instructions[0].targets.empty());
  EXPECT_TRUE(inlined.has_assertion());

  // from scratch again
  inlined.build(model);
  EXPECT_EQ(inlined.instructions.size(), 11u);
}

TEST_F(modelchecker, inlining_errors)
{
  struct
  {
    const char *name;
    std::function<void(modelchecker &)> build;
    const char *error;
  } cases[] = {
    {"call through a pointer",
     [](modelchecker &t)
     {
       exprt deref("dereference", typet("code"));
       deref.copy_to_operands(sym("c::fp", typet("pointer")));
       add_call(t.function("main"), deref);
     },
     "expected symbol as function argument"},
    {"recursion",
     [](modelchecker &t)
     {
       add_call(t.function("main"), callee("c::r"));
       // The cycle closes through c::s, and the message names c::r, the function that is entered a
       // second time.
       add_call(t.function("c::r"), callee("c::s"));
       add_call(t.function("c::s"), callee("c::r"));
     },
     "recursive call of function `c::r' cannot be inlined"},
  };
  for(const auto &c : cases)
  {
    // function() reuses an existing entry, so without clearing, the pointer call of the first case
    // would still be in main during the second.
    concrete.goto_functions.clear();
    model.goto_functions.clear();
    c.build(*this);
    abstract();
    modelcheckert::inlinedt inlined;
    EXPECT_EQ(thrown([&] { inlined.build(model); }), c.error) << c.name;
  }

  // a jump that leaves its function
  concrete.goto_functions.clear();
  model.goto_functions.clear();
  function("main").add_instruction(SKIP);
  abstract();
  abstract_programt &body = model.goto_functions.function_map["main"].body;
  abstract_programt elsewhere;
  body.instructions.front().type = GOTO;
  // The target belongs to another program, so it has no position in the inlined body of main.
  body.instructions.front().targets.push_back(elsewhere.add_instruction(SKIP));
  modelcheckert::inlinedt inlined;
  EXPECT_EQ(thrown([&] { inlined.build(model); }), "failed to find target");
}

TEST_F(modelchecker, no_main_no_assertion)
{
  modelcheckert::inlinedt inlined;
  // abstract() was not called, so the model has no main; that gives an empty view and no error.
  inlined.build(model);
  EXPECT_TRUE(inlined.instructions.empty());
  EXPECT_FALSE(inlined.has_assertion());
}

TEST_F(modelchecker, loop_detection_is_not_supported_by_default)
{
  // The message ends in the stub's description(), which shows that the base class asks the derived
  // checker for its name.
  EXPECT_EQ(thrown([&] { checker.enable_loop_detection(); }),
            "loop detection not supported by test checker");
}

} // namespace
