// The value-set analysis: seeding of globals and live locals, calls with
// parameters, return values and function pointers, the update after
// instructions were inserted, failed symbols and the XML form.
#include <gtest/gtest.h>

#include <sstream>

#include <util/std_code.h>

#include <pointer-analysis/add_failed_symbols.h>
#include <pointer-analysis/value_set_analysis.h>

#include "value_set_fixture.h"

namespace
{

typedef goto_programt::targett targett;

class AnalysisTest: public ValueSetTest
{
protected:
  goto_functionst functions;
  value_set_analysist analysis{ns};

  void SetUp() override
  {
    ValueSetTest::SetUp();
    for(const char *g : {"a", "b", "n"})
      global(g, int_type());
    for(const char *g : {"p", "q", "r"})
      global(g, int_ptr);
  }

  static targett assign(goto_programt &p, const exprt &lhs, const exprt &rhs)
  {
    targett i = p.add_instruction(ASSIGN);
    i->code = code_assignt(lhs, rhs);
    return i;
  }

  static targett call(goto_programt &p, const exprt &lhs, const exprt &function,
                      const exprt::operandst &arguments)
  {
    code_function_callt c;
    c.lhs() = lhs;
    c.function() = function;
    c.arguments() = arguments;
    targett i = p.add_instruction(FUNCTION_CALL);
    i->code = c;
    return i;
  }

  // a function f(int *x) { r = x; return x; }
  void add_f()
  {
    symbol("f::x", int_ptr);
    code_typet type;
    type.return_type() = int_ptr;
    code_typet::argumentt x(int_ptr);
    x.set_identifier("f::x");
    type.arguments().push_back(x);
    symbolt &f = symbol("f", type);
    f.lvalue = false;

    goto_functionst::goto_functiont &function = functions.function_map["f"];
    function.type = type;
    function.body_available = true;
    goto_programt &body = function.body;
    assign(body, var("r", int_ptr), var("f::x", int_ptr))->local_variables.insert("f::x");
    code_returnt ret;
    ret.copy_to_operands(var("f::x", int_ptr));
    targett r = body.add_instruction(RETURN);
    r->code = ret;
    r->local_variables.insert("f::x");
  }

  goto_programt &main_body()
  {
    goto_functionst::goto_functiont &main = functions.function_map["main"];
    main.body_available = true;
    return main.body;
  }

  void finish()
  {
    for(auto &f : functions.function_map)
    {
      f.second.body.add_instruction(END_FUNCTION);
      for(auto &i : f.second.body.instructions)
        i.function = f.first;
      f.second.body.update();
    }
  }

  std::string values(goto_programt::const_targett l, const exprt &expr)
  {
    value_setst::valuest list;
    analysis.get_values(l, expr, list);
    return render(list);
  }
};

TEST_F(AnalysisTest, SeedingOfGlobalsAndLiveLocals)
{
  // int *g; struct { int x; int *f; } s[3]; and a local int *l
  struct_typet element;
  element.components().push_back(struct_typet::componentt("x", int_type()));
  element.components().push_back(struct_typet::componentt("f", int_ptr));
  global("s", array_type(element, 3));
  symbol("l", int_ptr);

  goto_programt &main = main_body();
  targett first = assign(main, var("p", int_ptr), address_of(var("a")));
  targett second = assign(main, var("l", int_ptr), var("p", int_ptr));
  second->local_variables.insert("l");
  finish();
  analysis(main);

  auto keys_at = [&](goto_programt::const_targett l)
  {
    std::vector<std::string> k = keys(analysis[l].value_set);
    std::sort(k.begin(), k.end());
    return k;
  };
  EXPECT_EQ(keys_at(first), (std::vector<std::string>{"p", "q", "r", "s[].f"}));
  EXPECT_EQ(keys_at(second), (std::vector<std::string>{"l", "p", "q", "r", "s[].f"}));
  EXPECT_EQ(values(second, var("p", int_ptr)), "a@0");
  // l is not tracked after its last live instruction
  EXPECT_EQ(values(std::next(second), var("l", int_ptr)), "unknown");
}

// Locals that enter, leave and enter again the sets of the instructions,
// among locals without a place (an int): each instruction is seeded with
// the pointers in its own set.
TEST_F(AnalysisTest, SeedingFollowsTheSetsOfTheInstructions)
{
  symbol("l", int_ptr);
  symbol("m", int_ptr);
  symbol("i", int_type());

  goto_programt &main = main_body();
  const std::vector<std::vector<const char *>> sets = {{"l", "i"}, {"l", "i", "m"}, {"i"}, {"m"},
                                                       {},         {"l", "m", "i"}};
  const std::vector<std::vector<std::string>> locals = {{"l"}, {"l", "m"}, {},
                                                        {"m"}, {},         {"l", "m"}};
  std::vector<targett> instructions;
  for(const auto &set : sets)
  {
    instructions.push_back(assign(main, var("a"), var("b")));
    for(const char *name : set)
      instructions.back()->local_variables.insert(name);
  }
  finish();
  analysis(main);

  for(std::size_t k = 0; k < sets.size(); k++)
  {
    std::vector<std::string> expected = {"p", "q", "r"};
    expected.insert(expected.end(), locals[k].begin(), locals[k].end());
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> got = keys(analysis[instructions[k]].value_set);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected) << "instruction " << k;
  }
}

TEST_F(AnalysisTest, AddressesHeldByIntegers)
{
  // u = (unsigned)&a; v = u; p = (int *)v; c = (unsigned char)&b; q = (int *)c;
  const typet word = unsignedbv_typet(32), byte = unsignedbv_typet(8);
  for(const char *g : {"u", "v"})
    global(g, word);
  global("c", byte);
  goto_programt &main = main_body();
  assign(main, var("u", word), typecast_exprt(address_of(var("a")), word));
  assign(main, var("v", word), var("u", word));
  assign(main, var("p", int_ptr), typecast_exprt(var("v", word), int_ptr));
  assign(main, var("c", byte), typecast_exprt(address_of(var("b")), byte));
  targett last = assign(main, var("q", int_ptr), typecast_exprt(var("c", byte), int_ptr));
  finish();
  analysis(main);

  // the integers wide enough for an address carry it, copies included; a
  // narrower one keeps part of it only, and the pointer made of it points
  // anywhere; an integer that never holds an address is not tracked
  EXPECT_EQ(analysis.address_integers, (std::set<irep_idt>{"u", "v"}));
  EXPECT_EQ(values(last, var("p", int_ptr)), "a@0");
  EXPECT_EQ(values(std::next(last), var("q", int_ptr)), "unknown");
  EXPECT_EQ(keys(analysis[last].value_set).size(), 5u);
}

TEST_F(AnalysisTest, CallsPassArgumentsAndReturnValues)
{
  add_f();
  goto_programt &main = main_body();
  call(main, var("q", int_ptr), var("f", functions.function_map["f"].type), {address_of(var("a"))});
  // through a function pointer: fp = &f; p = (*fp)(&b);
  typet fp_type = pointer_typet(functions.function_map["f"].type);
  global("fp", fp_type);
  assign(main, var("fp", fp_type), address_of(var("f", functions.function_map["f"].type)));
  targett indirect =
    call(main, var("p", int_ptr), dereference(var("fp", fp_type)), {address_of(var("b"))});
  finish();
  targett after = std::next(indirect);

  analysis(functions);
  EXPECT_EQ(values(indirect, var("q", int_ptr)), "a@0");
  EXPECT_EQ(values(after, var("p", int_ptr)), "a@0 b@0");
  EXPECT_EQ(values(after, var("r", int_ptr)), "a@0 b@0");
}

TEST_F(AnalysisTest, InsertedInstructionKeepsThePointsToSetsOfItsPredecessor)
{
  // p = c ? &a : &b; *p = 1;
  goto_programt &main = main_body();
  assign(main, var("p", int_ptr), if_expr(address_of(var("a")), address_of(var("b"))));
  targett store = assign(main, dereference(var("p", int_ptr)), num(1, int_type()));
  finish();
  analysis(main);

  // a SKIP goes in front of the store; the store moves to a new node
  goto_programt skip;
  skip.add_instruction(SKIP);
  main.insert_swap(store, skip);
  targett moved = std::next(store);
  ASSERT_TRUE(moved->is_assign());
  ASSERT_FALSE(analysis.has_location(moved));

  analysis.update(main);
  EXPECT_EQ(values(moved, var("p", int_ptr)), "a@0 b@0");
  EXPECT_EQ(values(store, var("p", int_ptr)), "a@0 b@0");
}

TEST_F(AnalysisTest, QueriesOutsideTheAnalysedProgramThrow)
{
  goto_programt other;
  targett stranger = other.add_instruction(SKIP);
  value_setst::valuest list;
  try
  {
    analysis.get_values(stranger, var("p", int_ptr), list);
    FAIL();
  }
  catch(const char *e)
  {
    EXPECT_STREQ(e, "failed to find state");
  }

  // a live local the namespace does not know
  goto_programt &main = main_body();
  main.add_instruction(SKIP)->local_variables.insert("ghost");
  finish();
  try
  {
    analysis(main);
    FAIL();
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "identifier ghost not found");
  }
}

TEST_F(AnalysisTest, FailedSymbols)
{
  symbolt &pp = symbol("pp", pointer_typet(int_ptr));
  pp.base_name = "pp";
  pp.module = "m";
  symbolt &constant = symbol("cp", int_ptr);
  constant.lvalue = false;

  add_failed_symbols(context);

  const symbolt &object = ns.lookup("pp$object");
  const symbolt &object_object = ns.lookup("pp$object$object");
  EXPECT_EQ(object.type, int_ptr);
  EXPECT_EQ(object_object.type, int_type());
  EXPECT_EQ(object.base_name, "pp$object");
  EXPECT_EQ(object.module, "m");
  EXPECT_TRUE(object.lvalue);
  EXPECT_FALSE(object.static_lifetime);
  EXPECT_EQ(ns.lookup("pp").type.get("#failed_symbol"), "pp$object");
  EXPECT_EQ(object.type.get("#failed_symbol"), "pp$object$object");
  EXPECT_EQ(context.symbols.count("cp$object"), 0u);
  EXPECT_EQ(context.symbols.count("a$object"), 0u);

  // p, q, r and pp gain objects; a second run adds nothing
  const std::size_t size = context.symbols.size();
  add_failed_symbols(context);
  EXPECT_EQ(context.symbols.size(), size);
}

TEST_F(AnalysisTest, XmlForm)
{
  locationt in_file;
  in_file.set_file("t.c");
  goto_programt &f = functions.function_map["f<1>"].body;
  assign(f, var("p", int_ptr), address_of(var("a")))->location = in_file;
  f.add_instruction(SKIP);
  goto_programt &main = main_body();
  main.add_instruction(SKIP)->location = in_file;
  finish();
  analysis(functions);

  xmlt xml;
  convert(functions, analysis, xml);
  std::ostringstream out;
  xml.output(out, 0);
  const std::string text = out.str();
  EXPECT_NE(text.find("<identifier>f&lt;1&gt;</identifier>"), std::string::npos) << text;
  EXPECT_NE(text.find("<identifier>main</identifier>"), std::string::npos);
  // two instructions with a file, each listing the three pointer variables
  std::size_t instructions = 0, variables = 0;
  for(std::size_t at = text.find("<instruction>"); at != std::string::npos;
      at = text.find("<instruction>", at + 1))
    instructions++;
  for(std::size_t at = text.find("<variable>"); at != std::string::npos;
      at = text.find("<variable>", at + 1))
    variables++;
  EXPECT_EQ(instructions, 2u);
  EXPECT_EQ(variables, 6u);

  testing::internal::CaptureStdout();
  show_value_sets(ui_message_handlert::UI_GUI, functions, analysis);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace
