// Function inlining: expansion, recursion, functions without body,
// parameters and their conversions, returns, hidden callees, partial mode.
#include <gtest/gtest.h>

#include <util/context.h>
#include <util/std_expr.h>

#include <goto-programs/goto_inline.h>

#include <testing/recording_handler.h>
#include <testing/stub_language.h>

namespace
{

typedef goto_programt::targett targett;

// The 32-bit type of the default variables and parameters; tests pass an 8-bit signedbv where a
// typecast has to appear.
const signedbv_typet int_type(32);

// Gives each test a function table to fill by hand through function() and call(), an inliner run
// over it, and two ways to look at the result: text() and count() for the instructions, handler
// for the messages. ns is built from context, so context must stay declared before it.
class InlineTest: public ::testing::Test
{
protected:
  contextt context;
  namespacet ns{context};
  goto_functionst functions;
  recording_handlert handler;
  stub_language_registrationt stub_language;

  void SetUp() override
  {
    variable("c::x", int_type);
    variable("c::y", int_type);
    variable("c::f::p", int_type);
  }

  void variable(const char *name, const typet &type)
  {
    symbolt s;
    s.name = name;
    s.base_name = name;
    s.type = type;
    context.add(s);
  }

  // a function with one parameter per given type, named <f>::p, <f>::q
  goto_programt &function(const char *name, std::vector<typet> parameters = {})
  {
    // The entry is created on first use and reused afterwards, so a second call with the same name
    // appends its parameters and instructions to the first, unless the table was cleared in
    // between.
    goto_functionst::goto_functiont &f = functions.function_map[name];
    // Two names are available, so a test may pass at most two parameter types.
    const char *names[] = {"p", "q"};
    for(std::size_t k = 0; k < parameters.size(); k++)
    {
      code_typet::argumentt a(parameters[k]);
      std::string id = std::string(name) + "::" + names[k];
      a.set_identifier(id);
      // SetUp has already registered c::f::p, and a test may build the same function again after
      // clearing the table, so a symbol is added just when it is missing.
      if(!context.symbols.count(id))
        variable(id.c_str(), parameters[k]);
      f.type.arguments().push_back(a);
    }
    // Set although the body is still empty: the caller fills it through the returned reference. An
    // entry made by naming it in function_map alone does not get this flag, which is how the tests
    // get a function without body.
    f.body_available = true;
    return f.body;
  }

  // Appends a call and returns its instruction, so that a test can still change it. A nil lhs
  // stands for a result that is not used.
  static targett call(goto_programt &p, const exprt &lhs, const char *callee,
                      std::vector<exprt> arguments = {})
  {
    code_function_callt c;
    c.lhs() = lhs;
    c.function() = symbol_exprt(callee, code_typet());
    // The line is set on the function expression, not on the instruction; the test of a callee
    // that is not in the table expects it in the error's location.
    c.function().location().set_line(99u);
    c.arguments() = arguments;
    targett t = p.add_instruction(FUNCTION_CALL);
    t->code = c;
    return t;
  }

  static exprt nil() { return static_cast<const exprt &>(get_nil_irep()); }
  static exprt var(const char *name, const typet &type = int_type)
  {
    return symbol_exprt(name, type);
  }
  static exprt one() { return constant_exprt("1", int_type); }

  static unsigned count(const goto_programt &p, goto_program_instruction_typet type)
  {
    unsigned n = 0;
    for(const auto &i : p.instructions)
      if(i.type == type)
        n++;
    return n;
  }

  // Prints one line per instruction, with the code of OTHER and ASSIGN alone. A jump shows the
  // location number of its first target, so the numbers must be up to date before the call: "GOTO
  // ->3" leads to the line at index 3, counted from 0.
  static std::string text(const goto_programt &p)
  {
    std::string r;
    for(const auto &i : p.instructions)
    {
      std::ostringstream t;
      t << i.type;
      r += t.str();
      if(i.is_other() || i.is_assign())
        r += " " + stub_languaget::text(i.code);
      if(i.is_goto())
        r += " ->" + std::to_string(i.targets.front()->location_number);
      r += "\n";
    }
    return r;
  }
};

TEST_F(InlineTest, MainWithBodyRecursionAndMissingBodies)
{
  goto_programt &f = function("c::f", {int_type});
  targett ret = f.add_instruction(RETURN);
  ret->code = code_returnt();
  ret->code.copy_to_operands(var("c::f::p"));
  f.add_instruction(END_FUNCTION);

  goto_programt &r = function("c::r");
  call(r, nil(), "c::r");
  r.add_instruction(END_FUNCTION);

  functions.function_map["c::g"]; // no body

  goto_programt &m = function("main");
  call(m, var("c::x"), "c::f", {one()});
  call(m, nil(), "c::r");
  call(m, var("c::y"), "c::g", {var("c::x")});
  call(m, nil(), "c::g", {constant_exprt("2", int_type)});
  m.add_instruction(END_FUNCTION);

  goto_programt dest;
  goto_inline(functions, ns, dest, handler);

  EXPECT_EQ(count(dest, FUNCTION_CALL), 0u);
  // c::g is called twice but reported once. Warnings arrive at level 2, the errors that end in an
  // exception at level 1.
  EXPECT_EQ(handler.count(2, "no body for function `c::g'"), 1u);
  EXPECT_EQ(handler.count(2, "recursion is ignored"), 1u);
  EXPECT_EQ(handler.messages.size(), 2u);

  // Each expansion opens with a LOCATION, and the callee's END_FUNCTION becomes another. Calls of
  // c::g leave their argument as an expression statement; the first also assigns a
  // non-deterministic value to c::y, while the second has no left-hand side and so no assignment.
  EXPECT_EQ(text(dest),
            "LOCATION\n"
            "OTHER decl(c::f::p)\n"
            "ASSIGN assign(c::f::p, 1)\n"
            "ASSIGN assign(c::x, c::f::p)\n" // its jump to the next was removed
            "LOCATION\n"
            "LOCATION\n" // the call of r
            "LOCATION\n" // r's inner call was dropped; its end remains
            "LOCATION\n"
            "OTHER expression(c::x)\n"
            "ASSIGN assign(c::y, sideeffect())\n"
            "LOCATION\n"
            "OTHER expression(2)\n"
            "END_FUNCTION\n");

  // the non-deterministic result has the type of the left-hand side
  for(const auto &i : dest.instructions)
    if(i.is_assign() && i.code.op1().id() == "sideeffect")
    {
      EXPECT_EQ(i.code.op1().get("statement"), "nondet");
      EXPECT_EQ(i.code.op1().type(), int_type);
    }
  // the expansion is numbered
  unsigned n = 0;
  for(const auto &i : dest.instructions)
    EXPECT_EQ(i.location_number, n++);
}

TEST_F(InlineTest, ParameterErrors)
{
  struct caset
  {
    const char *what;
    std::vector<exprt> arguments;
    std::string error;
  };
  const caset cases[] = {
    {"too few", {}, "function call: not enough arguments"},
    {"float for int",
     {constant_exprt("0", floatbv_typet())},
     "function call: argument `c::f::p' type mismatch: got floatbv, expected signedbv"},
  };

  for(const caset &c : cases)
  {
    SCOPED_TRACE(c.what);
    // All cases share one fixture, so the table and the messages are reset for each; the symbols
    // in context stay.
    functions.clear();
    handler.messages.clear();
    goto_programt &f = function("c::f", {int_type});
    f.add_instruction(END_FUNCTION);
    goto_programt &m = function("main");
    call(m, nil(), "c::f", c.arguments);
    m.add_instruction(END_FUNCTION);

    goto_programt dest;
    EXPECT_THROW(goto_inline(functions, ns, dest, handler), int);
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_EQ(handler.messages[0].level, 1u);
    EXPECT_EQ(handler.messages[0].text, c.error);
    // the call that failed is left as it was
    EXPECT_EQ(count(dest, FUNCTION_CALL), 1u);
  }

  // a callee that is not in the table
  functions.clear();
  handler.messages.clear();
  goto_programt &m = function("main");
  // c::h has no table entry at all, which is an error, whereas an entry without body, as c::g
  // above, gives just a warning.
  call(m, nil(), "c::h");
  m.add_instruction(END_FUNCTION);
  goto_programt dest;
  EXPECT_THROW(goto_inline(functions, ns, dest, handler), int);
  EXPECT_EQ(handler.count(1, "failed to find function `c::h'"), 1u);
  EXPECT_EQ(handler.messages[0].location.get_line(), "99");
}

TEST_F(InlineTest, ConversionsAndExtraArguments)
{
  const pointer_typet int_ptr(int_type);
  const pointer_typet char_ptr(signedbv_typet(8));
  goto_programt &f = function("c::f", {int_type, int_ptr});
  f.add_instruction(END_FUNCTION);
  goto_programt &m = function("main");
  // Both char to int and char pointer to int pointer are converted by a typecast. The third
  // argument has no parameter to go to and leaves no trace in the expansion.
  call(m, nil(), "c::f", {var("c::c", signedbv_typet(8)), var("c::s", char_ptr), one()});
  // A nil argument declares its parameter but assigns nothing to it.
  call(m, nil(), "c::f", {nil(), nil()});
  m.add_instruction(END_FUNCTION);

  goto_programt dest;
  goto_inline(functions, ns, dest, handler);
  EXPECT_EQ(text(dest),
            "LOCATION\n"
            "OTHER decl(c::f::p)\n"
            "ASSIGN assign(c::f::p, typecast(c::c))\n"
            "OTHER decl(c::f::q)\n"
            "ASSIGN assign(c::f::q, typecast(c::s))\n"
            "LOCATION\n"
            "LOCATION\n"
            "OTHER decl(c::f::p)\n"
            "OTHER decl(c::f::q)\n"
            "LOCATION\n"
            "END_FUNCTION\n");
  // a parameter's code sees the parameters declared before it
  auto it = std::next(dest.instructions.begin(), 3);
  // Instruction 3 is the declaration of c::f::q: it lists p, but not yet q itself.
  EXPECT_EQ(it->local_variables, goto_programt::local_variablest{"c::f::p"});
}

TEST_F(InlineTest, ReturnsBecomeAssignmentsAndJumps)
{
  goto_programt &f = function("c::f");
  targett jump = f.add_instruction(GOTO);
  jump->guard = var("c::c", bool_typet());
  f.add_instruction(ASSIGN)->code = code_assignt(var("c::y"), one());
  targett ret = f.add_instruction(RETURN);
  ret->code = code_returnt();
  // An 8-bit value returned into the 32-bit c::x, so the assignment needs a typecast.
  ret->code.copy_to_operands(var("c::b", signedbv_typet(8)));
  ret->labels.push_back("out");
  // The conditional jump aims at the return itself; after the expansion it must reach the
  // assignment that replaces it, at index 3, and not the jump behind that.
  jump->targets.push_back(ret);
  targett bare = f.add_instruction(RETURN); // no value although one is used
  bare->code = code_returnt();
  f.add_instruction(END_FUNCTION);

  goto_programt &m = function("main");
  call(m, var("c::x"), "c::f");
  targett mret = m.add_instruction(RETURN);
  mret->code = code_returnt();
  mret->code.copy_to_operands(one());
  m.add_instruction(END_FUNCTION);

  goto_programt dest;
  goto_inline(functions, ns, dest, handler);
  EXPECT_EQ(handler.count(2, "return expects one operand!\n"), 1u);
  // the returns of main are rewritten after the numbering
  dest.number_locations();
  // The return with a value becomes the assignment at 3 and a jump to the callee's end at 6.
  // Main's own return keeps its value as an expression at 7 and jumps to END_FUNCTION at 9.
  EXPECT_EQ(text(dest),
            "LOCATION\n"
            "GOTO ->3\n"
            "ASSIGN assign(c::y, 1)\n"
            "ASSIGN assign(c::x, typecast(c::b))\n"
            "GOTO ->6\n"
            "GOTO ->9\n" // the bare return, turned into a jump by main's pass
            "LOCATION\n"
            "OTHER expression(1)\n"
            "GOTO ->9\n"
            "END_FUNCTION\n");
  // the assignment took over the label of the return
  EXPECT_EQ(std::next(dest.instructions.begin(), 3)->labels, goto_programt::labelst{"out"});
}

TEST_F(InlineTest, HiddenCalleeAndMissingMain)
{
  goto_programt &f = function("c::f");
  targett a = f.add_instruction(ASSERT);
  a->location.id("");
  a->location.set_file("lib.c");
  a->location.set_line(5u);
  a->location.set_comment("c");
  a->location.set_property("p");
  f.add_instruction(END_FUNCTION);
  functions.function_map["c::f"].type.set("#hide", true);

  goto_programt &m = function("main");
  targett c = call(m, nil(), "c::f");
  locationt site;
  site.set_file("main.c");
  site.set_line(9u);
  site.set_function("main");
  // Replaces the location that call() put on the function expression, since this is where the call
  // site is read from.
  to_code_function_call(c->code).function().location() = site;
  m.add_instruction(END_FUNCTION);

  goto_programt dest;
  goto_inline(functions, ns, dest, handler);
  const locationt &l = std::next(dest.instructions.begin())->location;
  EXPECT_EQ(l.get_file(), "main.c");
  EXPECT_EQ(l.get_line(), "9");
  EXPECT_EQ(l.get_function(), "main");
  EXPECT_EQ(l.get_comment(), "c");
  EXPECT_EQ(l.get_property(), "p");

  // dest still holds the first expansion, so the check also shows that a run without main empties
  // it.
  functions.function_map.erase("main");
  goto_inline(functions, ns, dest, handler);
  EXPECT_TRUE(dest.instructions.empty());
}

TEST_F(InlineTest, PartialModeAndTableEntry)
{
  goto_programt &small = function("c::small");
  small.add_instruction(SKIP)->code.set("explicit", true);
  small.add_instruction(END_FUNCTION);
  goto_programt &marked = function("c::marked");
  marked.add_instruction(SKIP)->code.set("explicit", true);
  marked.add_instruction(END_FUNCTION);
  functions.function_map["c::marked"].type.set("#inlined", true);
  goto_programt &rec = function("c::rec");
  call(rec, nil(), "c::rec");
  rec.add_instruction(END_FUNCTION);
  functions.function_map["c::nobody"];

  goto_programt &m = function("main");
  call(m, nil(), "c::small");
  call(m, nil(), "c::marked");
  call(m, nil(), "c::nobody");
  m.add_instruction(END_FUNCTION);

  // With a limit of 0 just the callee marked "#inlined" is expanded. The calls of c::small and
  // c::nobody stay, hence two calls and one SKIP in main, and the missing body is not reported.
  goto_partial_inline(functions, ns, handler, 0);
  EXPECT_TRUE(handler.messages.empty());
  const goto_programt &pm = functions.function_map["main"].body;
  EXPECT_EQ(count(pm, FUNCTION_CALL), 2u);
  EXPECT_EQ(count(pm, SKIP), 1u);
  EXPECT_EQ(count(functions.function_map["c::rec"].body, FUNCTION_CALL), 1u);

  // the table entry inlines into main and empties the others
  goto_inline(functions, ns, handler);
  // This run starts from the table the partial one changed: the SKIP of c::marked is already in
  // main, that of c::small is the second, and the call of c::nobody goes too.
  EXPECT_EQ(count(functions.function_map["main"].body, FUNCTION_CALL), 0u);
  EXPECT_EQ(count(functions.function_map["main"].body, SKIP), 2u);
  EXPECT_FALSE(functions.function_map["c::small"].body_available);
  EXPECT_TRUE(functions.function_map["c::small"].body.instructions.empty());
}

TEST_F(InlineTest, MalformedInputIsRefused)
{
  // a body read from a file without END_FUNCTION, and a call statement
  // of the wrong shape
  goto_programt &f = function("c::f");
  f.add_instruction(SKIP);
  goto_programt &m = function("main");
  call(m, nil(), "c::f");
  m.add_instruction(END_FUNCTION);
  goto_programt dest;
  EXPECT_THROW(goto_inline(functions, ns, dest, handler), int);
  EXPECT_EQ(handler.count(1, "body of function `c::f' does not end with END_FUNCTION"), 1u);

  handler.messages.clear();
  // Only the code is exchanged; the instruction keeps its type FUNCTION_CALL, so the inliner still
  // takes it for a call and has to notice the wrong statement.
  m.instructions.front().code = codet("assign");
  EXPECT_THROW(goto_inline(functions, ns, dest, handler), int);
  EXPECT_EQ(handler.count(1, "function call expected"), 1u);
}

} // namespace
