// The flow-insensitive analysis framework, driven by a domain that
// records the edges it is given: work list, calls into bodies, through
// pointers and to functions without a body, recursion, errors and output.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <ansi-c/c_types.h>
#include <testing/capture.h>
#include <util/arith_tools.h>
#include <util/std_code.h>
#include <util/std_expr.h>

#include <pointer-analysis/flow_insensitive_analysis.h>

#include "value_set_fixture.h"

namespace
{

typedef goto_programt::targett targett;

// one edge given to transform
struct edget
{
  irep_idt from_function;
  unsigned from_location;
  goto_program_instruction_typet from_type;
  irep_idt to_function;
  unsigned to_location;
};

class recording_domaint: public flow_insensitive_abstract_domain_baset
{
public:
  std::vector<edget> edges;
  // what transform reports for the edges into a function's first
  // instruction
  bool entry_changes = false;
  // what a call through a pointer may reach
  expr_sett pointees;

  void initialize(const namespacet &) override { edges.clear(); }

  bool transform(const namespacet &, locationt from, locationt to) override
  {
    edges.push_back(
      edget{from->function, from->location_number, from->type, to->function, to->location_number});
    return entry_changes && from->is_function_call() && to->location_number == 0;
  }

  void output(const namespacet &, std::ostream &out) const override { out << "STATE\n"; }

  void get_reference_set(const namespacet &, const exprt &, expr_sett &dest) override
  {
    dest = pointees;
  }

  void clear() override { edges.clear(); }
};

class testing_analysist: public flow_insensitive_analysist<recording_domaint>
{
public:
  using flow_insensitive_analysist<recording_domaint>::flow_insensitive_analysist;
  using flow_insensitive_analysist<recording_domaint>::fixedpoint;
};

exprt descriptor(const exprt &object)
{
  object_descriptor_exprt od;
  od.object() = object;
  od.offset() = from_integer(0, typet("integer"));
  return od;
}

class FlowInsensitiveTest: public ::testing::Test
{
protected:
  contextt context;
  namespacet ns{context};
  goto_functionst functions;
  testing_analysist analysis{ns};

  goto_programt &body(const char *name, bool available = true)
  {
    goto_functionst::goto_functiont &f = functions.function_map[name];
    f.body_available = available;
    return f.body;
  }

  static targett call(goto_programt &p, const exprt &function, const exprt &lhs = exprt("nil"))
  {
    code_function_callt c;
    c.lhs() = lhs;
    c.function() = function;
    targett i = p.add_instruction(FUNCTION_CALL);
    i->code = c;
    return i;
  }

  static exprt function(const char *name) { return symbol_exprt(name, code_typet()); }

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

  const std::vector<edget> &edges() { return analysis.get_state().edges; }

  // the locations of the edges whose source lies in function
  std::vector<unsigned> from_locations(const char *name)
  {
    std::vector<unsigned> r;
    for(const edget &e : edges())
      if(e.from_function == name)
        r.push_back(e.from_location);
    return r;
  }
};

TEST_F(FlowInsensitiveTest, WorkListAndSuccessors)
{
  goto_programt empty;
  EXPECT_FALSE(analysis.fixedpoint(empty, functions));
  EXPECT_TRUE(edges().empty());

  // 0: if c goto 3; 1: goto 3; 2: skip (dead); 3: return; 4: end
  goto_programt &main = body("fi_main");
  targett g = main.add_instruction(GOTO);
  g->guard = symbol_exprt("c", bool_typet());
  targett always = main.add_instruction(GOTO);
  main.add_instruction(SKIP);
  targett r = main.add_instruction(RETURN);
  r->code = code_returnt();
  g->targets.push_back(r);
  always->targets.push_back(r);
  finish();

  analysis(functions);

  // the edges taken: from 0 to 3 and to 1, from 1 to 3, from 3 to the
  // end; 2 is never reached and the end queues nothing
  std::set<std::pair<unsigned, unsigned>> taken;
  for(const edget &e : edges())
    taken.insert(std::make_pair(e.from_location, e.to_location));
  EXPECT_EQ(taken, (std::set<std::pair<unsigned, unsigned>>{{0, 3}, {0, 1}, {1, 3}, {3, 4}}));
}

TEST_F(FlowInsensitiveTest, CallsIntoBodiesPointersAndSubstitutes)
{
  // main: *fp(); ext(); end
  goto_programt &main = body("fi_caller");
  exprt fp("dereference", code_typet());
  fp.copy_to_operands(symbol_exprt("fp", pointer_typet(code_typet())));
  call(main, fp);
  call(main, function("fi_ext"), symbol_exprt("x", int_type()));
  body("fi_f").add_instruction(SKIP);
  body("fi_g").add_instruction(SKIP);
  body("fi_ext", false);
  finish();

  // the pointer reaches f, g and a variable
  recording_domaint &state = analysis.get_state();
  state.pointees.insert(descriptor(function("fi_f")));
  state.pointees.insert(descriptor(function("fi_g")));
  state.pointees.insert(descriptor(symbol_exprt("v", int_type())));
  state.pointees.insert(exprt("unknown"));

  analysis(functions);

  EXPECT_FALSE(from_locations("fi_f").empty());
  EXPECT_FALSE(from_locations("fi_g").empty());

  // the substitute body of ext: call -> RETURN (0) -> END_FUNCTION (1) ->
  // the instruction after the call
  std::vector<edget> substitute;
  for(const edget &e : edges())
    if(e.from_function == "fi_ext" || e.to_function == "fi_ext")
      substitute.push_back(e);
  ASSERT_EQ(substitute.size(), 3u);
  EXPECT_EQ(substitute[0].from_type, FUNCTION_CALL);
  EXPECT_EQ(substitute[0].to_location, 0u);
  EXPECT_EQ(substitute[1].from_type, RETURN);
  EXPECT_EQ(substitute[1].to_location, 1u);
  EXPECT_EQ(substitute[2].from_type, END_FUNCTION);
  EXPECT_EQ(substitute[2].to_function, "fi_caller");
  EXPECT_EQ(substitute[2].to_location, 2u);
}

TEST_F(FlowInsensitiveTest, RecursionIsCutOff)
{
  // rec: rec(); end
  call(body("fi_rec"), function("fi_rec"));
  finish();
  analysis.get_state().entry_changes = true;

  analysis(functions);

  // the top-level run follows the call once; inside that nested fixed
  // point the call of itself applies no transform
  unsigned calls = 0;
  for(const edget &e : edges())
    if(e.from_type == FUNCTION_CALL)
      calls++;
  EXPECT_EQ(calls, 1u);
  ASSERT_EQ(edges().size(), 2u);
  EXPECT_EQ(edges()[1].from_type, END_FUNCTION);
}

TEST_F(FlowInsensitiveTest, Errors)
{
  goto_programt alone;
  call(alone, function("c::f"));
  alone.add_instruction(SKIP);
  alone.update();

  capture_stdiot io;
  EXPECT_EQ(thrown([&] { analysis(alone); }), "failed to find function c::f");
  EXPECT_EQ(io.out.str(), "failed to find function c::f\n");

  exprt two("if", code_typet());
  two.copy_to_operands(symbol_exprt("c", bool_typet()), function("fi_x"));
  exprt constant("constant", code_typet());
  for(const exprt &f : {two, constant})
  {
    goto_programt p;
    call(p, f);
    p.add_instruction(SKIP);
    p.update();
    testing_analysist fresh(ns);
    const std::string text = thrown([&] { fresh(p); });
    EXPECT_EQ(text,
              f.id() == "if" ? "if takes three arguments"
                             : "unexpected function_call argument: constant");
  }

  // calls through members, indexes, null and built-ins cost nothing
  goto_programt quiet;
  for(const char *id : {"member", "index", "NULL-object", "builtin-function"})
    call(quiet, exprt(id, code_typet()));
  quiet.add_instruction(SKIP);
  quiet.update();
  EXPECT_EQ(thrown([&] { analysis(quiet); }), "");
}

TEST_F(FlowInsensitiveTest, OutputPrintsTheOneStatePerFunction)
{
  body("fi_one").add_instruction(SKIP);
  body("fi_two").add_instruction(SKIP);
  finish();

  std::ostringstream out;
  analysis.output(functions, out);
  const std::string one = "////\n//// Function: fi_one\n////\n\nSTATE\n";
  const std::string two = "////\n//// Function: fi_two\n////\n\nSTATE\n";
  EXPECT_TRUE(out.str() == one + two || out.str() == two + one) << out.str();
}

} // namespace
