// The slicer: what stays of programs and function tables, calls into
// bodies and through pointers, threads, jumps without fall-through and
// the numbering afterwards.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <util/std_code.h>
#include <util/std_expr.h>

#include <goto-programs/slicer.h>

namespace
{

typedef goto_programt::targett targett;

const signedbv_typet int_type(32);

class SlicerTest: public ::testing::Test
{
protected:
  goto_functionst functions;

  goto_programt &body(const char *name)
  {
    goto_functionst::goto_functiont &f = functions.function_map[name];
    f.body_available = true;
    return f.body;
  }

  // an assignment to the named variable, an assertion, and so on
  static targett assign(goto_programt &p, const char *variable)
  {
    targett t = p.add_instruction(ASSIGN);
    t->code = code_assignt(symbol_exprt(variable, int_type), symbol_exprt("v", int_type));
    return t;
  }
  static targett assertion(goto_programt &p)
  {
    targett t = p.add_instruction(ASSERT);
    t->guard = symbol_exprt("ok", bool_typet());
    return t;
  }
  static targett jump(goto_programt &p, targett target, bool conditional = true)
  {
    targett t = p.add_instruction(GOTO);
    if(conditional)
      t->guard = symbol_exprt("c", bool_typet());
    t->targets.push_back(target);
    return t;
  }
  static targett call(goto_programt &p, const exprt &function)
  {
    code_function_callt c;
    c.function() = function;
    targett t = p.add_instruction(FUNCTION_CALL);
    t->code = c;
    return t;
  }
  static targett call(goto_programt &p, const char *function)
  {
    return call(p, symbol_exprt(function, code_typet()));
  }

  void finish()
  {
    for(auto &f : functions.function_map)
      if(f.second.body_available)
        f.second.body.add_instruction(END_FUNCTION);
    functions.update();
  }

  // one word per instruction: the kind, or the assigned variable
  static std::string listing(const goto_programt &p)
  {
    std::string r;
    for(const auto &i : p.instructions)
    {
      std::ostringstream word;
      if(i.is_assign())
        word << to_code_assign(i.code).lhs().get("identifier");
      else
        word << i.type;
      r += (r.empty() ? "" : " ") + word.str();
    }
    return r;
  }
};

TEST_F(SlicerTest, WithoutAssertionsNothingStays)
{
  goto_programt &main = body("main");
  assign(main, "x");
  call(main, "f");
  assign(body("f"), "y");
  finish();

  slicer(functions);
  EXPECT_EQ(listing(functions.function_map["main"].body), "END_FUNCTION");
  EXPECT_EQ(listing(functions.function_map["f"].body), "END_FUNCTION");

  goto_programt &p = functions.function_map["main"].body;
  assign(p, "x");
  p.update();
  slicer(p);
  EXPECT_TRUE(p.instructions.empty());
}

TEST_F(SlicerTest, CallsIntoBodies)
{
  // main: x = v; f(); z = v;   f: assert(ok);
  goto_programt &main = body("main");
  assign(main, "x");
  call(main, "f");
  assign(main, "z");
  assertion(body("f"));
  finish();

  goto_programt copy;
  copy.copy_from(functions.function_map["main"].body);

  // the path to the assertion leads through the called body; z leads
  // nowhere
  slicer(functions);
  EXPECT_EQ(listing(functions.function_map["main"].body), "x FUNCTION_CALL END_FUNCTION");
  EXPECT_EQ(listing(functions.function_map["f"].body), "ASSERT END_FUNCTION");

  // on its own, main has no assertion: the call falls through
  slicer(copy);
  EXPECT_EQ(listing(copy), "");
}

TEST_F(SlicerTest, CallsThroughPointersGoOnBehindTheCall)
{
  // main: x = v; (*fp)(); assert(ok);   g: y = v;
  goto_programt &main = body("main");
  assign(main, "x");
  exprt fp("dereference", code_typet());
  fp.copy_to_operands(symbol_exprt("fp", pointer_typet(code_typet())));
  call(main, fp);
  assertion(main);
  assign(body("g"), "y");
  finish();

  goto_programt copy;
  copy.copy_from(functions.function_map["main"].body);

  // the callee may be g, whose effects then reach the assertion
  slicer(functions);
  EXPECT_EQ(listing(functions.function_map["main"].body), "x FUNCTION_CALL ASSERT END_FUNCTION");
  EXPECT_EQ(listing(functions.function_map["g"].body), "y END_FUNCTION");

  // the end leads nowhere and stays as a SKIP that the assertion reaches
  slicer(copy);
  EXPECT_EQ(listing(copy), "x FUNCTION_CALL ASSERT SKIP");
}

TEST_F(SlicerTest, JumpsWithoutFallThrough)
{
  // L: assert(ok); x = v; goto L; y = v;
  goto_programt &main = body("main");
  targett l = assertion(main);
  assign(main, "x");
  jump(main, l, false);
  assign(main, "y");
  // M: goto M; assert(ok);  (the assertion is unreachable: the loop
  // stays, a SKIP in its place would fall into the assertion)
  goto_programt &loop = body("loop");
  targett m = loop.add_instruction(GOTO);
  m->targets.push_back(m);
  assertion(loop);
  finish();

  slicer(functions);
  EXPECT_EQ(listing(functions.function_map["main"].body), "ASSERT x GOTO END_FUNCTION");
  const goto_programt &sliced = functions.function_map["loop"].body;
  EXPECT_EQ(listing(sliced), "GOTO ASSERT END_FUNCTION");
  EXPECT_EQ(&*sliced.instructions.front().targets.front(), &sliced.instructions.front());
}

TEST_F(SlicerTest, AReturnLeavesForTheEndOfItsBody)
{
  // main: f(); assert(ok);   f: return; L: goto L;
  // f returns at once, so the call reaches the assertion
  goto_programt &main = body("main");
  call(main, "f");
  assertion(main);
  goto_programt &f = body("f");
  f.add_instruction(RETURN);
  targett l = f.add_instruction(GOTO);
  l->targets.push_back(l);
  finish();

  slicer(functions);
  EXPECT_EQ(listing(functions.function_map["f"].body), "RETURN GOTO END_FUNCTION");
  EXPECT_EQ(listing(functions.function_map["main"].body), "FUNCTION_CALL ASSERT END_FUNCTION");
}

TEST_F(SlicerTest, StartedThreadsStayWhole)
{
  // x = v; START_THREAD T; y = v; goto E; T: z = v; END_THREAD; E: w = v
  goto_programt &main = body("main");
  assign(main, "x");
  targett start = main.add_instruction(START_THREAD);
  assign(main, "y");
  targett leave = jump(main, main.instructions.end(), false);
  start->targets.push_back(assign(main, "z"));
  main.add_instruction(END_THREAD);
  leave->targets.front() = assign(main, "w");
  finish();

  slicer(functions);
  EXPECT_EQ(listing(functions.function_map["main"].body),
            "x START_THREAD y GOTO z END_THREAD w END_FUNCTION");
}

TEST_F(SlicerTest, NumbersAfterSlicingATable)
{
  // a: assert; x = v;   b: L: assert(ok); goto L (conditional)
  goto_programt &a = body("a");
  assertion(a);
  assign(a, "x");
  goto_programt &b = body("b");
  targett l = assertion(b);
  jump(b, l);
  finish();

  slicer(functions);
  const goto_programt &sa = functions.function_map["a"].body,
                      &sb = functions.function_map["b"].body;
  ASSERT_EQ(listing(sa), "ASSERT END_FUNCTION");
  ASSERT_EQ(listing(sb), "ASSERT GOTO END_FUNCTION");

  // location numbers run on across the bodies; target numbers restart
  EXPECT_EQ(sa.instructions.front().location_number, 0u);
  EXPECT_EQ(sb.instructions.front().location_number, 2u);
  EXPECT_EQ(sb.instructions.back().location_number, 4u);
  EXPECT_EQ(sb.instructions.front().target_number, 1u);
}

} // namespace
