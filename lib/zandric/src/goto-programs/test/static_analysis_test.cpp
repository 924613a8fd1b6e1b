// The fixpoint engine with a small domain that records which variables
// were assigned on some path: calls, recursion, bodiless callees, guards,
// the update after edits, the text output and the missing-state errors.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include <util/std_code.h>
#include <util/std_expr.h>

#include <goto-programs/static_analysis.h>

#include <testing/stub_language.h>

namespace
{

typedef goto_programt::targett targett;

const signedbv_typet int_type(32);

// The variables assigned on some path to the instruction, and the
// functions entered ("call f") and left ("return") on the way.
class assigned_domaint: public abstract_domain_baset
{
public:
  std::set<std::string> facts;

  void initialize(const namespacet &, locationt) override { facts.clear(); }

  void transform(const namespacet &, locationt from, locationt to) override
  {
    if(from->is_assign())
      facts.insert(to_code_assign(to_code(from->code)).lhs().get_string("identifier"));
    else if(from->is_function_call())
      facts.insert("call " + to->function.as_string());
    else if(from->is_end_function())
      facts.insert("return");
  }

  void output(const namespacet &, std::ostream &out) const override
  {
    for(const std::string &f : facts)
      out << f << ";";
  }

  bool merge(const assigned_domaint &other)
  {
    std::size_t before = facts.size();
    facts.insert(other.facts.begin(), other.facts.end());
    return facts.size() != before;
  }

  using abstract_domain_baset::get_guard;
};

class assigned_analysist: public static_analysist<assigned_domaint>
{
public:
  using static_analysist<assigned_domaint>::static_analysist;
  using static_analysis_baset::analysed_functions;
};

class StaticAnalysisTest: public ::testing::Test
{
protected:
  contextt context;
  namespacet ns{context};
  goto_functionst functions;
  assigned_analysist analysis{ns};

  stub_language_registrationt stub_language;

  static targett assign(goto_programt &p, const char *variable)
  {
    targett i = p.add_instruction(ASSIGN);
    i->code = code_assignt(symbol_exprt(variable, int_type), true_exprt());
    return i;
  }

  static targett call(goto_programt &p, const exprt &function)
  {
    code_function_callt c;
    c.function() = function;
    targett i = p.add_instruction(FUNCTION_CALL);
    i->code = c;
    return i;
  }

  static targett call(goto_programt &p, const char *function)
  {
    return call(p, symbol_exprt(function, code_typet()));
  }

  goto_programt &function(const char *name)
  {
    goto_functionst::goto_functiont &f = functions.function_map[name];
    f.body_available = true;
    return f.body;
  }

  // every body ends in END_FUNCTION, and its instructions carry the name
  void finish()
  {
    for(auto &f : functions.function_map)
    {
      if(!f.second.body_available)
        continue;
      f.second.body.add_instruction(END_FUNCTION);
      for(auto &i : f.second.body.instructions)
        i.function = f.first;
      f.second.body.update();
    }
  }

  const std::set<std::string> &facts(goto_programt::const_targett l) { return analysis[l].facts; }
};

TEST_F(StaticAnalysisTest, RecursiveCallTerminatesAndTheOuterCallMergesTheEndState)
{
  // f: f_a := 0; f(); END    main: f(); m := 0; END
  goto_programt &f = function("f");
  assign(f, "f_a");
  call(f, "f");
  goto_programt &main = function("main");
  call(main, "f");
  targett after = assign(main, "m");
  finish();

  analysis(functions);

  // the inner call passes its state through and adds nothing; the outer
  // call brings the effects of f back to the caller
  EXPECT_EQ(facts(after), (std::set<std::string>{"call f", "f_a", "return"}));
  EXPECT_EQ(analysis.analysed_functions, (std::set<irep_idt>{"f", "main"}));
}

TEST_F(StaticAnalysisTest, CallWithoutBodyPassesTheStateThrough)
{
  functions.function_map["g"].body_available = false;
  goto_programt &main = function("main");
  assign(main, "x");
  call(main, "g");
  targett after = assign(main, "y");
  finish();

  analysis(functions);
  EXPECT_EQ(facts(after), (std::set<std::string>{"x"}));
}

TEST_F(StaticAnalysisTest, CallsOfASingleProgramFindNoCallee)
{
  goto_programt &main = function("main");
  call(main, "g");
  finish();
  try
  {
    analysis(main);
    FAIL() << "no exception";
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "failed to find function g");
  }
}

TEST_F(StaticAnalysisTest, FunctionExpressionsOfOtherKinds)
{
  // a choice of callee follows both and joins them
  goto_programt &a = function("a");
  assign(a, "in_a");
  goto_programt &b = function("b");
  assign(b, "in_b");
  goto_programt &main = function("main");
  exprt choice("if", code_typet());
  choice.copy_to_operands(symbol_exprt("c", bool_typet()), symbol_exprt("a", code_typet()),
                          symbol_exprt("b", code_typet()));
  call(main, choice);
  targett after = assign(main, "m");
  finish();
  analysis(functions);
  EXPECT_TRUE(facts(after).count("in_a"));
  EXPECT_TRUE(facts(after).count("in_b"));

  struct caset
  {
    exprt function;
    const char *error;
  };
  exprt bad_if("if", code_typet());
  bad_if.copy_to_operands(symbol_exprt("c", bool_typet()));
  const caset cases[] = {
    {exprt("NULL-object"), nullptr},
    {exprt("builtin-function"), nullptr},
    {bad_if, "if takes three arguments"},
    {exprt("constant"), "unexpected function_call argument: constant"},
  };
  for(const caset &c : cases)
  {
    goto_functionst table;
    goto_programt &body = table.function_map["main"].body;
    table.function_map["main"].body_available = true;
    call(body, c.function);
    body.add_instruction(END_FUNCTION);
    body.update();
    assigned_analysist fresh(ns);
    std::string error;
    try
    {
      fresh(table);
    }
    catch(const char *e)
    {
      error = e;
    }
    catch(const std::string &e)
    {
      error = e;
    }
    EXPECT_EQ(error, c.error ? c.error : "") << c.function.id();
  }
}

TEST_F(StaticAnalysisTest, GuardOfAnEdge)
{
  goto_programt p;
  targett g = p.add_instruction(GOTO);
  targett next = p.add_instruction(SKIP);
  targett other = p.add_instruction(SKIP);
  g->guard = symbol_exprt("c", bool_typet());
  g->targets.push_back(next);

  // a jump to the next instruction gets there taken or not: with its
  // guard false the jump falls through, with it true the jump is taken
  EXPECT_TRUE(assigned_domaint::get_guard(g, next).is_true());
  EXPECT_EQ(assigned_domaint::get_guard(g, other), g->guard);
  EXPECT_TRUE(assigned_domaint::get_guard(next, other).is_true());

  // the fall-through of a jump elsewhere has the negated guard
  g->targets.front() = other;
  exprt negated = g->guard;
  negated.make_not();
  EXPECT_EQ(assigned_domaint::get_guard(g, next), negated);
}

TEST_F(StaticAnalysisTest, UnreachableInstructionsHaveStatesButAreNotVisited)
{
  goto_programt &main = function("main");
  targett jump = main.add_instruction(GOTO);
  targett dead = assign(main, "dead");
  targett end_target = assign(main, "live");
  jump->targets.push_back(end_target);
  finish();

  analysis(main);
  EXPECT_FALSE(analysis[dead].visited);
  EXPECT_TRUE(analysis[end_target].visited);
  EXPECT_TRUE(analysis[std::next(end_target)].visited);
  EXPECT_EQ(facts(std::next(end_target)), (std::set<std::string>{"live"}));
}

TEST_F(StaticAnalysisTest, UpdateGivesInsertedInstructionsTheStateBeforeThem)
{
  goto_programt &main = function("main");
  assign(main, "x");
  targett second = assign(main, "y");
  finish();
  analysis(main);

  // two instructions inserted in a row in front of y := 0
  goto_programt inserted;
  inserted.add_instruction(SKIP);
  inserted.add_instruction(SKIP);
  main.insert_swap(second, inserted);
  analysis.update(main);

  std::vector<std::set<std::string>> states;
  for(goto_programt::const_targett l = main.instructions.begin(); l != main.instructions.end(); l++)
    states.push_back(facts(l));
  // x := 0; SKIP (old node, kept its state); SKIP; y := 0; END
  ASSERT_EQ(states.size(), 5u);
  EXPECT_EQ(states[1], (std::set<std::string>{"x"}));
  EXPECT_EQ(states[2], states[1]);
  EXPECT_EQ(states[3], states[2]);
  EXPECT_EQ(states[4], (std::set<std::string>{"x", "y"}));
}

TEST_F(StaticAnalysisTest, OutputOfAllBodies)
{
  goto_programt &main = function("main");
  assign(main, "x");
  finish();
  analysis(functions);

  std::ostringstream out;
  analysis.output(functions, out);
  EXPECT_EQ(out.str(),
            "////\n//// Function: main\n////\n\n"
            "**** \n\n"
            "        // 0 no location\n        assign(x, true)\n\n"
            "**** \nx;\n"
            "        // 1 no location\n     1: END_FUNCTION\n\n");
}

TEST_F(StaticAnalysisTest, MissingStateThrows)
{
  goto_programt other;
  targett stranger = other.add_instruction(SKIP);
  EXPECT_FALSE(analysis.has_location(stranger));
  try
  {
    analysis[stranger];
    FAIL() << "no exception";
  }
  catch(const char *e)
  {
    EXPECT_STREQ(e, "failed to find state");
  }

  std::ostringstream out;
  EXPECT_THROW(analysis.output(other, "", out), const char *);

  // clear forgets the states, not the analysed functions
  goto_programt &main = function("main");
  finish();
  analysis(functions);
  analysis.clear();
  EXPECT_FALSE(analysis.has_location(main.instructions.begin()));
  EXPECT_EQ(analysis.analysed_functions.size(), 1u);
}

} // namespace
