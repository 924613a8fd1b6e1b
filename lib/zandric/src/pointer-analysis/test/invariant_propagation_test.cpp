// Invariant propagation over small programs: which assertions become
// true and which keep their guards, threads, calls, the registration of
// objects and the errors that end the analysis. With the pointer
// analysis' tests, as the propagation is built over its interface of value
// sets, which a test stands in for.
#include <goto-programs/invariant_propagation.h>
// the interface only: the sets hold a pointer analysis without asking it
#include <pointer-analysis/value_sets.h>

#include <goto-programs/test/invariant_fixture.h>

namespace
{

using namespace invariant_test;
// the fixture's helpers, not those of the value-set fixture of the other
// tests here
using invariant_test::index;
using invariant_test::member;
using invariant_test::num;
using invariant_test::plus;

typedef goto_programt::targett targett;

// The invariant sets do not consult the pointer analysis.
class no_value_setst: public value_setst
{
public:
  void get_values(goto_programt::const_targett, const exprt &, valuest &) override { }
};

class PropagationTest: public InvariantTest
{
protected:
  goto_functionst functions;
  goto_programt *program = &functions.function_map["main"].body;
  no_value_setst value_sets;
  invariant_propagationt propagation{ns, value_sets};

  void SetUp() override
  {
    InvariantTest::SetUp();
    functions.function_map["main"].body_available = true;
  }

  targett add(goto_program_instruction_typet type)
  {
    targett t = program->add_instruction(type);
    t->function = "main";
    return t;
  }
  targett assign(const exprt &lhs, const exprt &rhs)
  {
    targett t = add(ASSIGN);
    t->code = code_assignt(lhs, rhs);
    return t;
  }
  targett check(goto_program_instruction_typet type, const exprt &condition)
  {
    targett t = add(type);
    t->guard = condition;
    return t;
  }
  targett assertion(const exprt &condition) { return check(ASSERT, condition); }
  targett jump(const exprt &condition) { return check(GOTO, condition); }
  targett other(const codet &code)
  {
    targett t = add(OTHER);
    t->code = code;
    return t;
  }
  targett call(const exprt &lhs, const char *function)
  {
    code_function_callt c;
    c.lhs() = lhs;
    c.function() = symbol_exprt(function, code_typet());
    targett t = add(FUNCTION_CALL);
    t->code = c;
    return t;
  }
  targett end() { return add(END_FUNCTION); }

  // the analysis of main alone, and the discharge of its assertions
  void run()
  {
    program->update();
    propagation(*program);
    propagation.simplify(*program);
  }

  static bool discharged(targett t) { return t->guard.is_true(); }
};

TEST_F(PropagationTest, AssertionsThatHoldBecomeTrue)
{
  targett equal_constant = (assign(x, num(5)), assertion(eq(x, num(5))));
  targett equal_variable = (assign(x, y), assertion(eq(x, y)));
  // the second of two equal assertions has the first one's condition
  targett first = assertion(lt(x, z)), second = assertion(lt(x, z));
  targett on_float =
    (assign(fl, variable("fl2", float_t)), assertion(eq(fl, symbol_exprt("fl2", float_t))));
  targett on_element = (assign(invariant_test::index(arr, num(0)), num(5)),
                        assertion(eq(invariant_test::index(arr, num(0)), num(5))));
  end();
  run();

  EXPECT_TRUE(discharged(equal_constant));
  EXPECT_TRUE(discharged(equal_variable));
  EXPECT_FALSE(discharged(first));
  EXPECT_TRUE(discharged(second));
  EXPECT_FALSE(discharged(on_float));
  EXPECT_FALSE(discharged(on_element));
}

TEST_F(PropagationTest, BranchesAndUnreachableAssertions)
{
  // if(x < 10) assert(x <= 9);
  targett branch = jump(negation(lt(x, num(10))));
  targett inside = assertion(le(x, num(9)));
  // assert(0); assert(y == 1); assume(0); assert(y == 2);
  targett failing = assertion(false_exprt());
  targett after_failing = assertion(eq(y, num(1)));
  check(ASSUME, false_exprt());
  targett unreachable = assertion(eq(y, num(2)));
  branch->targets.push_back(end());
  run();

  EXPECT_TRUE(discharged(inside));
  EXPECT_EQ(branch->guard, negation(lt(x, num(10))));
  EXPECT_FALSE(discharged(failing));
  EXPECT_TRUE(discharged(after_failing));
  EXPECT_TRUE(discharged(unreachable));
}

TEST_F(PropagationTest, CastsThatChangeValuesAndWritesThroughPointersProveNothing)
{
  // u = nondet(); assert((int)u >= 0);
  assign(u, nondet(uint_t()));
  targett cast_of_unsigned = assertion(ge(cast(u, int_t()), num(0)));
  targett unsigned_itself = assertion(ge(u, num(0)));

  // if((unsigned)x < 5u) ; else assert(x >= 5);  (false for x == -1)
  targett branch = jump(lt(cast(x, uint_t()), invariant_test::num(5, uint_t())));
  targett else_branch = assertion(ge(x, num(5)));

  // x = 0; *p = 5; assert(x == 0);  (p may point to x)
  targett join = assign(x, num(0));
  branch->targets.push_back(join);
  assign(deref(p), num(5));
  targett after_write = assertion(eq(x, num(0)));
  end();
  run();

  EXPECT_FALSE(discharged(cast_of_unsigned));
  EXPECT_TRUE(discharged(unsigned_itself));
  EXPECT_FALSE(discharged(else_branch));
  EXPECT_FALSE(discharged(after_write));
}

TEST_F(PropagationTest, OtherStatements)
{
  assign(x, num(5));
  other(codet("cost"));
  other(codet("printf"));
  targett kept = assertion(eq(x, num(5)));
  end();
  run();
  EXPECT_TRUE(discharged(kept));

  program->clear();
  other(codet("array_set"));
  end();
  program->update();
  testing::internal::CaptureStderr();
  EXPECT_THROW(propagation(*program), std::string);
  testing::internal::GetCapturedStderr();
}

TEST_F(PropagationTest, ThreadsKeepNoFacts)
{
  // x = 5; if(!c) start a thread at T; assert(x == 5); assert(u >= 0);
  // ... T: x = 0;
  // The assertion is reached first without a thread, with x == 5, and
  // then with the thread running, which may have set x to 0.
  assign(x, num(5));
  targett branch = jump(bo);
  targett start = add(START_THREAD);
  targett in_thread = assertion(eq(x, num(5)));
  branch->targets.push_back(in_thread);
  targett by_type = assertion(ge(u, num(0)));
  targett leave = jump(true_exprt());
  targett thread = assign(x, num(0));
  start->targets.push_back(thread);
  add(END_THREAD);
  leave->targets.push_back(end());
  run();

  EXPECT_FALSE(discharged(in_thread));
  EXPECT_TRUE(discharged(by_type));
  EXPECT_TRUE(propagation[in_thread].invariant_set.threaded_flag);
}

TEST_F(PropagationTest, CallsClearRelationsAndTheirLeftHandSide)
{
  // int g() { x = 0; return 1; }   (the return value is not modelled)
  goto_programt &g = functions.function_map["g"].body;
  functions.function_map["g"].body_available = true;
  targett in_g = g.add_instruction(ASSIGN);
  in_g->code = code_assignt(x, num(0));
  g.add_instruction(END_FUNCTION);
  for(auto &i : g.instructions)
    i.function = "g";

  // y = z; x = 0; x = g(); assert(x <= 0); assert(y == z);
  assign(y, z);
  assign(x, num(0));
  call(x, "g");
  targett result = assertion(le(x, num(0)));
  targett relation = assertion(eq(y, z));
  end();

  functions.update();
  propagation(functions);
  propagation.simplify(functions);

  EXPECT_FALSE(discharged(result));
  EXPECT_FALSE(discharged(relation));
}

TEST_F(PropagationTest, TrackedObjects)
{
  // struct { int f; int a[10]; } sa; a function symbol; a local
  struct_typet with_array;
  with_array.components().push_back(struct_typet::componentt("f", int_t()));
  with_array.components().push_back(struct_typet::componentt("a", int_array));
  variable("sa", with_array);
  symbolt function;
  function.name = "fn";
  function.type = code_typet();
  function.static_lifetime = true;
  context.add(function);
  variable("loc", int_t(), false);

  targett t = add(SKIP);
  t->local_variables.insert("loc");
  end();
  run();

  std::ostringstream out;
  propagation.get_object_store().output(out);
  const std::string store = out.str();
  for(const char *key : {": sa.f\n", ": loc\n", ": s.g\n", ": un.b\n", ": p\n"})
    EXPECT_NE(store.find(key), std::string::npos) << key;
  for(const char *key : {": sa.a", ": fn", ": arr", ": fl\n", ": s\n"})
    EXPECT_EQ(store.find(key), std::string::npos) << key;

  program->clear();
  add(SKIP)->local_variables.insert("nosuch");
  end();
  program->update();
  try
  {
    propagation.clear();
    propagation(*program);
    FAIL() << "no exception";
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "identifier nosuch not found");
  }
}

TEST_F(PropagationTest, ARunAfterAnEditKeepsNoOldBounds)
{
  targett set_x = assign(x, num(5));
  targett checked = assertion(eq(x, num(5)));
  end();
  program->update();
  propagation(*program);

  // without the assignment nothing is known about x
  program->instructions.erase(set_x);
  run();
  EXPECT_FALSE(discharged(checked));
}

} // namespace
