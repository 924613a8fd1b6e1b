// Slicing SSA equations by trace specifications: reading trace files,
// the automaton conditions of the backward pass, the rewriting of refuted
// steps and the merge definitions at the front of the equation.
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>

#include <solvers/flattening/bv_pointers.h>
#include <solvers/sat/satcheck.h>

#include <goto-symex/slice_by_trace.h>
#include <testing/capture.h>
#include <testing/thrown.h>

#include "trace_fixture.h"
#include <testing/temp_directory.h>

using namespace symex_test;

namespace
{

const std::string merge0 = "goto_symex::\\merge#0";
const std::string merge1 = "goto_symex::\\merge#1";

exprt boolean(const std::string &name)
{
  return sym(name, bool_typet());
}

// the operands of a conjunction (the simplifier orders them), or the
// expression itself
std::set<exprt> conjuncts(const exprt &e)
{
  if(e.id() != "and")
    return {e};
  return std::set<exprt>(e.operands().begin(), e.operands().end());
}

class SliceByTraceTest: public SymexTest
{
protected:
  const symex_targett::sourcet no_source;
  std::vector<std::string> files;
  std::string output;

  void TearDown() override
  {
    for(const std::string &f : files)
      std::remove(f.c_str());
    SymexTest::TearDown();
  }

  // a trace file with that text; its name
  std::string trace_file(const std::string &text)
  {
    std::string name = test_temp_directory() + "slice_by_trace_" +
      ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
      std::to_string(files.size()) + ".trace";
    std::ofstream(name) << text;
    files.push_back(name);
    return name;
  }

  // an event step under the guard, with value arguments
  void event(const std::string &name, const exprt &guard, const std::list<exprt> &values = {})
  {
    guardt g;
    g.add(guard);
    exprt marker("trace_event");
    marker.set("event", name);
    std::list<exprt> args = values;
    args.push_front(marker);
    equation.output(g, no_source, "", args);
  }

  void assign(const std::string &lhs, const exprt &rhs, const exprt &guard)
  {
    guardt g;
    g.add(guard);
    equation.assignment(g, sym(lhs, rhs.type()), sym(lhs, rhs.type()), rhs, no_source,
                        symex_targett::STATE);
  }

  void run(const std::string &trace_files)
  {
    capture_stdiot capture;
    try
    {
      symex_slice_by_tracet slicer;
      slicer.slice_by_trace(trace_files, equation, ns);
    }
    catch(...)
    {
      output = capture.out.str();
      throw;
    }
    output = capture.out.str();
  }

  // the assumption of the trace condition, after the merge definitions
  const symex_target_equationt::SSA_stept &trace_assumption() const
  {
    for(const auto &s : equation.SSA_steps)
      if(!s.is_assignment() || s.assignment_type != symex_targett::HIDDEN)
        return s;
    throw "no assumption";
  }

  // the value of a condition built from guard symbols, merge symbols
  // (through their definitions in the equation), not, and, or, constants
  bool evaluate(const exprt &e, const std::map<std::string, bool> &guards) const
  {
    if(e.is_true() || e.is_false())
      return e.is_true();
    if(e.id() == "not")
      return !evaluate(e.op0(), guards);
    if(e.id() == "and" || e.id() == "or")
    {
      bool is_and = e.id() == "and";
      for(const exprt &op : e.operands())
        if(evaluate(op, guards) != is_and)
          return !is_and;
      return is_and;
    }
    EXPECT_EQ(e.id(), "symbol");
    const std::string name = e.get("identifier").as_string();
    for(const auto &s : equation.SSA_steps)
      if(s.is_assignment() && s.assignment_type == symex_targett::HIDDEN &&
         s.lhs.get("identifier") == name)
        return evaluate(s.rhs, guards);
    EXPECT_EQ(guards.count(name), 1u) << name;
    return guards.at(name);
  }

  std::vector<std::string> output_lines() const { return lines(output); }
};

TEST_F(SliceByTraceTest, reads_the_alphabet_and_the_positions)
{
  std::string name = trace_file("a\nb\n:\na\n\nb\n");
  run(name);
  EXPECT_EQ(output_lines(),
            (std::vector<std::string>{"Slicing by trace...", "Reading trace from file " + name,
                                      "Alphabet: a", "Alphabet: b", "Trace: a", "Trace: b",
                                      "Trace slicing effectively removed 0 out of 0 SSA_steps.",
                                      "  (0 out of 0 non-trace, non-location SSA_steps)",
                                      "Finished slicing by trace..."}));

  // no events: a trace with positions cannot be met
  ASSERT_EQ(equation.SSA_steps.size(), 1u);
  EXPECT_TRUE(trace_assumption().is_assume());
  EXPECT_TRUE(trace_assumption().cond_expr.is_false());

  // a negative alphabet is printed with its "!"; a file without a mode
  // line is all alphabet, the empty line after the last line feed too
  equation.SSA_steps.clear();
  run(trace_file("!\nb\nc\n"));
  const std::vector<std::string> printed = output_lines();
  ASSERT_GE(printed.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(printed.begin() + 2, printed.begin() + 5),
            (std::vector<std::string>{"Alphabet: !b", "Alphabet: !c", "Alphabet: !"}));
  EXPECT_TRUE(trace_assumption().cond_expr.is_true());
}

TEST_F(SliceByTraceTest, a_then_b_puts_merges_and_the_trace_assumption_in_front)
{
  const exprt g1 = boolean("g1"), g2 = boolean("g2");
  assign("x#1", num(1), gen_not(g1)); // refuted
  event("a", g1);
  assign("y#1", num(2), gen_and(boolean("h"), gen_not(g2))); // refuted by a conjunct
  exprt choice("if", int_type());
  choice.copy_to_operands(g2, num(3), num(4));
  assign("z#1", choice, true_exprt()); // resolved to 3
  event("b", g2);
  equation.assertion(guardt(), gen_and(g1, g2), "both events", no_source);

  run(trace_file("a\nb\n:\na\nb\n"));

  auto it = equation.SSA_steps.begin();
  const struct
  {
    std::string lhs;
    exprt rhs;
  } merges[] = {{merge0, g2}, {merge1, gen_not(g2)}};
  for(const auto &m : merges)
  {
    EXPECT_TRUE(it->is_assignment());
    EXPECT_EQ(it->assignment_type, symex_targett::HIDDEN);
    EXPECT_TRUE(it->guard_expr.is_true());
    EXPECT_EQ(it->lhs, boolean(m.lhs));
    EXPECT_EQ(it->original_lhs, boolean("goto_symex::\\merge"));
    EXPECT_EQ(it->rhs, m.rhs);
    EXPECT_EQ(it->cond_expr, equality_exprt(boolean(m.lhs), m.rhs));
    EXPECT_FALSE(it->source.is_set);
    ++it;
  }

  EXPECT_TRUE(it->is_assume());
  EXPECT_TRUE(it->guard_expr.is_true());
  EXPECT_TRUE(it->lhs.is_nil());
  EXPECT_EQ(conjuncts(it->cond_expr), (std::set<exprt>{g1, boolean(merge0)}));
  ++it;

  // x#1 under not g1 and y#1 under h and not g2 are refuted
  for(int refuted = 0; refuted < 2; refuted++)
  {
    if(refuted == 1)
      std::advance(it, 1);
    EXPECT_TRUE(it->guard_expr.is_false());
    EXPECT_TRUE(it->rhs.is_true());
    EXPECT_TRUE(it->cond_expr.is_true());
    ++it;
  }
  EXPECT_EQ(it->rhs, num(3));
  EXPECT_EQ(it->cond_expr, equality_exprt(sym("z#1"), num(3)));

  const std::vector<std::string> printed = output_lines();
  EXPECT_EQ(printed[printed.size() - 3], "Trace slicing effectively removed 3 out of 6 SSA_steps.");
  EXPECT_EQ(printed[printed.size() - 2], "  (3 out of 4 non-trace, non-location SSA_steps)");

  // the assumption rules out the runs without both events (the event
  // markers carry nothing to convert)
  for(auto &step : equation.SSA_steps)
    step.ignore = step.is_output();
  satcheckt sat;
  bv_pointerst solver(sat);
  equation.convert(solver);
  EXPECT_EQ(solver.dec_solve(), decision_proceduret::D_UNSATISFIABLE);
}

// a trace specification as the reference reads it: the events that
// count, the positions (a set of names and whether it is positive) and
// the mode
struct reference_tracet
{
  std::string file;
  std::function<bool(const std::string &)> counts;
  std::vector<std::pair<std::set<std::string>, bool>> positions;
  std::string mode;

  bool fits(const std::string &event, unsigned j) const
  {
    return (positions[j].first.count(event) != 0) == positions[j].second;
  }

  // whether the counted events of the run fit the automaton
  bool accepts(const std::vector<std::string> &run) const
  {
    std::vector<std::string> seq;
    for(const std::string &e : run)
      if(counts(e))
        seq.push_back(e);

    const std::size_t n = positions.size();
    auto fits_at = [&](std::size_t start)
    {
      for(std::size_t j = 0; j < n; j++)
        if(!fits(seq[start + j], static_cast<unsigned>(j)))
          return false;
      return true;
    };

    if(mode == ":prefix")
      return seq.size() >= n && fits_at(0);
    if(mode == ":suffix")
      return seq.size() >= n && fits_at(seq.size() - n);
    return seq.size() == n && fits_at(0);
  }
};

TEST_F(SliceByTraceTest, trace_condition_accepts_the_runs_that_fit)
{
  auto all = [](const std::string &) { return true; };
  auto only_a = [](const std::string &e) { return e == "a"; };
  auto not_b = [](const std::string &e) { return e != "b"; };
  auto not_c = [](const std::string &e) { return e != "c"; };
  const std::set<std::string> a = {"a"}, b = {"b"}, none;

  const std::vector<std::vector<reference_tracet>> cases = {
    {{":\na\nb\n", all, {{a, true}, {b, true}}, ":"}},
    {{":exact\na\nb\n", all, {{a, true}, {b, true}}, ":exact"}},
    {{":exact-suffix\na\nb\n", all, {{a, true}, {b, true}}, ":"}},
    {{":suffix\na\nb\n", all, {{a, true}, {b, true}}, ":suffix"}},
    {{":prefix\na\nb\n", all, {{a, true}, {b, true}}, ":prefix"}},
    {{":\n?\n!a\n", all, {{none, false}, {a, false}}, ":"}},
    {{":\na,b\na\n", all, {{{"a", "b"}, true}, {a, true}}, ":"}},
    {{"a\n:\na\na\n", only_a, {{a, true}, {a, true}}, ":"}},
    {{"!\nb\n:\na\na\n", not_b, {{a, true}, {a, true}}, ":"}},
    {{"a\nb", not_c, {}, ""}},
    {{":suffix\n", all, {}, ":suffix"}},
    {{":prefix\na\n", all, {{a, true}}, ":prefix"},
     {":\n?\n?\n", all, {{none, false}, {none, false}}, ":"}},
  };

  const std::vector<std::string> events = {"a", "b", "a", "c"};

  for(const auto &specs : cases)
  {
    equation.SSA_steps.clear();
    for(unsigned i = 0; i < events.size(); i++)
      event(events[i], boolean("g" + std::to_string(i)));

    std::string names;
    for(const reference_tracet &spec : specs)
      names += (names.empty() ? "" : ",") + trace_file(spec.file);
    run(names);

    const exprt &condition = trace_assumption().cond_expr;
    for(unsigned bits = 0; bits < (1u << events.size()); bits++)
    {
      std::map<std::string, bool> guards;
      std::vector<std::string> taken;
      for(unsigned i = 0; i < events.size(); i++)
      {
        bool on = (bits >> i) & 1;
        guards["g" + std::to_string(i)] = on;
        if(on)
          taken.push_back(events[i]);
      }

      bool expected = true;
      for(const reference_tracet &spec : specs)
        expected = expected && spec.accepts(taken);

      EXPECT_EQ(evaluate(condition, guards), expected) << specs.front().file << " run " << bits;
    }
  }
}

TEST_F(SliceByTraceTest, an_event_that_no_state_takes_refutes_its_guard)
{
  const exprt g1 = boolean("g1"), g2 = boolean("g2");
  event("a", g1);
  event("b", g2);
  assign("x#1", num(1), g2);
  assign("y#1", num(1), gen_and(boolean("h"), g2));
  assign("z#1", num(1), g1);

  run(trace_file(":\na\n"));
  std::vector<bool> refuted;
  for(const auto &s : equation.SSA_steps)
    refuted.push_back(s.guard_expr.is_false());
  // the merge of "not g2", the assumption, a, b, x#1, y#1, z#1
  EXPECT_EQ(refuted, (std::vector<bool>{false, false, false, true, true, true, false}));

  // with ":prefix" every later event is allowed
  equation.SSA_steps.clear();
  event("a", g1);
  event("b", g2);
  assign("x#1", num(1), g2);
  run(trace_file(":prefix\na\n"));
  for(const auto &s : equation.SSA_steps)
    EXPECT_FALSE(s.guard_expr.is_false());
}

TEST_F(SliceByTraceTest, positions_with_values)
{
  const exprt g = boolean("g");
  struct
  {
    std::string position;
    std::set<exprt> condition; // its conjuncts
  } cases[] = {
    {"a 3", {g, equality_exprt(sym("x#1"), num(3))}},
    {"a -2", {g, equality_exprt(sym("x#1"), num(-2))}},
    // more values than the event has value arguments: no match
    {"a 3,5", {false_exprt()}},
  };

  for(const auto &c : cases)
  {
    equation.SSA_steps.clear();
    event("a", g, {sym("x#1")});
    run(trace_file(":\n" + c.position + "\n"));
    EXPECT_EQ(conjuncts(trace_assumption().cond_expr), c.condition) << c.position;
  }
}

TEST_F(SliceByTraceTest, unreadable_files_and_malformed_lines)
{
  EXPECT_EQ(thrown([&] { run(test_temp_directory() + "no_such_dir/missing.trace"); }),
            "Failed to read from trace file.");

  struct
  {
    std::string text, message;
  } cases[] = {
    {"a\nb\n:\na\nc\n", "Trace uses symbol not in alphabet: c"},
    {"!\nb\n:\na\nb\n", "Trace uses symbol not in alphabet: b"},
    {"a\n:\n!a,b\n", "Trace uses symbol not in alphabet: b"},
    {":\n !3\n", "Trace position has no event before its values: \" !3\""},
    {":\n ?\n", "Trace position has no event before its values: \" ?\""},
  };

  for(const auto &c : cases)
  {
    equation.SSA_steps.clear();
    EXPECT_EQ(thrown([&] { run(trace_file(c.text)); }), c.message);
  }

  // a guard of an event that no state can take must be made of and,
  // not, symbols and constants
  equation.SSA_steps.clear();
  event("a", gen_or(boolean("g1"), boolean("g2")));
  EXPECT_EQ(thrown([&] { run(trace_file(":\n")); }),
            "Guards should only be and, symbol, constant, or not.");
}

TEST_F(SliceByTraceTest, program_variables_named_merge_are_ordinary_guards)
{
  // two events make the merge symbols 0 and 1; the guard of the first is
  // a Boolean global "merge" in SSA form, which the trace condition
  // requires, so the steps under its negation are refuted
  for(const char *name : {"c::merge#0", "c::merge#2", "goto_symex::\\merge#02"})
  {
    equation.SSA_steps.clear();
    const exprt global = boolean(name);
    event("a", global);
    event("a", boolean("g2"));
    assign("x#1", num(1), gen_not(global));

    run(trace_file(":\na\na\n"));

    EXPECT_EQ(conjuncts(trace_assumption().cond_expr), (std::set<exprt>{global, boolean(merge0)}))
      << name;
    EXPECT_TRUE(equation.SSA_steps.back().guard_expr.is_false()) << name;
  }
}

} // namespace
