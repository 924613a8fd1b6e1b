/*
 * Feeds short SMV texts to the parser and type checker and compares the resulting symbols, types
 * and expressions, or the last message, with what is expected. checkt does both steps in its
 * constructor, so a test builds one, asserts that it did not fail and then reads the context or
 * the transition system. Tests that need a parse failure, another module name or a file name drive
 * smv_runt by hand. A module that instantiates another must come after it in the list of modules.
 * Runs own their context and message handler, so no result leaks from one to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <smvlang/expr2smv.h>
#include <smvlang/smv_typecheck.h>
#include <util/std_expr.h>

#include "smv_test_util.h"

namespace
{

// parses the text and type-checks the modules in the order given
struct checkt: public smv_runt
{
  // Tells of type checking only; a parse failure is reported through the expectation in the
  // constructor and leaves this false.
  bool failed = false;

  // Stops at the first module that fails, so that the last message in the handler belongs to that
  // module and error() returns it.
  explicit checkt(const std::string &text, const std::vector<std::string> &modules = {"smv::main"})
  {
    EXPECT_FALSE(parse(text)) << errors();
    for(const std::string &m : modules)
      if(!failed)
        failed = typecheck(m);
  }

  // The transition system is the value of the module's own symbol, so the module must have been
  // type-checked first.
  const transt &trans(const std::string &module = "smv::main") const
  {
    return to_trans(symbol(module).value);
  }

  // Takes the last message whatever its level, unlike errors(), which gathers those of level 1.
  // Without messages the result is empty.
  std::string error() const { return handler.messages.empty() ? "" : handler.messages.back().text; }
};

TEST(smv_typecheck, variables_and_module_symbol)
{
  checkt run("MODULE main VAR x : boolean; y : boolean; INIT x");
  ASSERT_FALSE(run.failed) << run.error();

  const symbolt &x = run.symbol("smv::main::var::x");
  EXPECT_EQ(x.type.id(), "bool");
  EXPECT_EQ(x.base_name, "x");
  EXPECT_EQ(x.mode, "SMV");
  // The use of x in INIT makes it a state variable, while y, which no formula mentions, is an
  // input.
  EXPECT_TRUE(x.is_statevar);
  EXPECT_FALSE(x.is_input);
  EXPECT_TRUE(run.symbol("smv::main::var::y").is_input);

  const symbolt &m = run.symbol("smv::main");
  EXPECT_EQ(m.type.id(), "module");
  EXPECT_TRUE(m.type.find("ports").get_sub().empty());
  const transt &trans = run.trans();
  // Sections that the text leaves out become true, so INIT alone contributes a formula here.
  EXPECT_TRUE(trans.invar().is_true());
  EXPECT_EQ(trans.init().get("identifier"), "smv::main::var::x");
  EXPECT_TRUE(trans.trans().is_true());
}

TEST(smv_typecheck, types_of_formulas)
{
  // The constant adapts to the variable: 1 fits a boolean and turns into true, without a cast on
  // x.
  checkt bool_eq("MODULE main VAR x : boolean; INIT x = 1");
  ASSERT_FALSE(bool_eq.failed);
  EXPECT_TRUE(bool_eq.trans().init().op1().is_true());

  // 2 does not fit a boolean, so this time the variable is cast to a range that reaches up to 2.
  checkt wider("MODULE main VAR x : boolean; INIT x = 2");
  ASSERT_FALSE(wider.failed);
  const exprt &eq = wider.trans().init();
  EXPECT_EQ(eq.op0().id(), "typecast");
  EXPECT_EQ(eq.op0().type().get("to"), "2");
  EXPECT_EQ(eq.op1().get("value"), "2");

  // A range of exactly 0..1 is accepted where a boolean is needed, through a cast; the errors test
  // shows 0..2 being refused.
  checkt cast("MODULE main VAR x : 0..1; INIT x");
  ASSERT_FALSE(cast.failed);
  EXPECT_EQ(cast.trans().init().id(), "typecast");
  EXPECT_EQ(cast.trans().init().type().id(), "bool");

  // Two operands of 0..1 add up to 0..2, and the comparison with 3 widens the sum to an upper
  // bound of 3. The widening reaches the operands too, hence the cast on y.
  checkt sum("MODULE main VAR y : 0..1; z : 0..1; INIT y + z < 3");
  ASSERT_FALSE(sum.failed) << sum.error();
  const exprt &plus = sum.trans().init().op0();
  EXPECT_EQ(plus.type().get("to"), "3");
  EXPECT_EQ(plus.op0().id(), "typecast");

  // The bounds cross over in a subtraction: the lowest value is 0 - 2 = -2 and the highest 3 - 1 =
  // 2.
  checkt difference("MODULE main VAR a : 0..3; b : 1..2; DEFINE d := a - b;");
  ASSERT_FALSE(difference.failed) << difference.error();
  const typet &d = difference.symbol("smv::main::var::d").type;
  EXPECT_EQ(d.get("from"), "-2");
  EXPECT_EQ(d.get("to"), "2");

  // The type of a case expression spans its branches, here 1 and 2, and leaves the conditions out.
  checkt cases("MODULE main VAR c : boolean; DEFINE d := case c : 1; 1 : 2; esac;");
  ASSERT_FALSE(cases.failed) << cases.error();
  EXPECT_EQ(cases.symbol("smv::main::var::d").type.get("from"), "1");
  EXPECT_EQ(cases.symbol("smv::main::var::d").type.get("to"), "2");
  // definitions hold in every state, with full names
  const exprt &definition = cases.trans().invar();
  EXPECT_EQ(definition.id(), "=");
  EXPECT_EQ(definition.op0().get("identifier"), "smv::main::var::d");
  EXPECT_EQ(definition.op1().id(), "cond");
  // Conditions and values lie flat in one operand list, so two branches give four operands.
  EXPECT_EQ(definition.op1().operands().size(), 4u);
  // The defining equation is kept in the invariant alone; the symbol carries a type but no value.
  EXPECT_TRUE(cases.symbol("smv::main::var::d").value.is_nil());

  checkt names("MODULE main VAR x : boolean; INIT TRUE & !FALSE");
  ASSERT_FALSE(names.failed);
  EXPECT_TRUE(names.trans().init().op0().is_true());
  EXPECT_TRUE(names.trans().init().op1().op0().is_false());
}

TEST(smv_typecheck, choices_and_next)
{
  checkt run("MODULE main VAR x : 1..3; y : boolean; z : boolean;\n"
             "ASSIGN next(x) := {1, 2, 3}; next(y) := {0, 1};\n"
             "TRANS next(y) = (z & x = 1)");
  ASSERT_FALSE(run.failed) << run.error();

  const exprt &trans = run.trans().trans();
  ASSERT_EQ(trans.id(), "and");
  // The operands are a fresh nondeterministic symbol followed by the alternatives, so three
  // choices give four operands.
  const exprt &choice = trans.op0().op1();
  EXPECT_EQ(choice.id(), "constraint_select_one");
  EXPECT_EQ(choice.type().get("from"), "1");
  EXPECT_EQ(choice.type().get("to"), "3");
  ASSERT_EQ(choice.operands().size(), 4u);
  EXPECT_EQ(choice.op0().id(), "nondet_symbol");
  // The fresh symbols are numbered from 1 within the module: the choice for x gets 1 and the one
  // for y gets 2.
  EXPECT_EQ(choice.op0().get("identifier"), "smv::main::var::1");
  EXPECT_EQ(trans.op1().op1().op0().get("identifier"), "smv::main::var::2");
  EXPECT_EQ(trans.op0().op0().id(), "next_symbol");

  // read under next() in TRANS: state variables; read plainly: input
  EXPECT_TRUE(run.symbol("smv::main::var::x").is_statevar);
  EXPECT_TRUE(run.symbol("smv::main::var::y").is_statevar);
  EXPECT_TRUE(run.symbol("smv::main::var::z").is_input);

  // next() is pushed down to the variables: next(x & y) becomes the conjunction of next(x) and
  // next(y).
  checkt both("MODULE main VAR x : boolean; y : boolean; TRANS next(x & y)");
  ASSERT_FALSE(both.failed);
  EXPECT_EQ(both.trans().trans().op0().id(), "next_symbol");
  EXPECT_EQ(both.trans().trans().op1().id(), "next_symbol");
}

TEST(smv_typecheck, specifications)
{
  checkt run("MODULE main VAR x : boolean; SPEC AG x SPEC AF x SPEC AX !x");
  ASSERT_FALSE(run.failed) << run.error();
  for(const char *name : {"smv::main::spec1", "smv::main::spec2", "smv::main::spec3"})
  {
    const symbolt &spec = run.symbol(name);
    EXPECT_TRUE(spec.theorem);
    EXPECT_EQ(spec.type.id(), "bool");
    EXPECT_EQ(spec.module, "smv::main");
  }
  EXPECT_EQ(run.symbol("smv::main::spec3").value.id(), "AX");
  // Numbering starts at 1 and three specifications were given, so a fourth name would mean that
  // one was entered twice.
  EXPECT_EQ(run.context.symbols.count("smv::main::spec4"), 0u);

  // With false as the last argument the check still succeeds but enters no specification symbols.
  smv_runt no_spec;
  ASSERT_FALSE(no_spec.parse("MODULE main VAR x : boolean; SPEC AG x"));
  EXPECT_FALSE(smv_typecheck(no_spec.language.parse_tree, no_spec.context, "smv::main",
                             no_spec.handler, false));
  EXPECT_EQ(no_spec.context.symbols.count("smv::main::spec1"), 0u);
}

TEST(smv_typecheck, errors)
{
  struct caset
  {
    const char *text;
    // Only a prefix is compared. The word "syntax" is a marker of this test, not a message: it
    // says that the parser must refuse the text.
    const char *message; // the beginning of the message
  };

  // In the first case y + 1 has the type 1..6, which already contains 3, so y would have to be
  // cast to 1..6; its range 0..5 includes 0 and does not fit. For the circular definitions the
  // prefix stops before the variable name, so either of the two may be reported. In "x = 5 & 2"
  // the 2 is an operand of the conjunction and must be a truth value.
  const std::vector<caset> cases = {
    {"VAR y : 0..5; INIT y + 1 < 3",
     "Expected expression of type `1..6', but got expression `main::var::y', which is of type "
     "`0..5'"},
    {"VAR x : 0..2; INIT x",
     "Expected expression of type `boolean', but got expression `main::var::x', which is of type "
     "`0..2'"},
    {"VAR y : boolean; INIT y < 1", "Expected number type for "},
    {"DEFINE a := b; b := a;", "definition of `smv::main::var::"},
    {"VAR x : boolean; TRANS next(next(x))", "next(next(...)) encountered"},
    {"VAR x : boolean; INIT z", "variable `smv::main::var::z' not found"},
    {"VAR x : boolean; INIT x = {}", "syntax"},
    {"VAR x : boolean; INIT case esac", "Expected at least one operand for smv_cases expression"},
    {"VAR c : {red, green}; INIT c = red", "No type checking for "},
    {"VAR x : boolean; INIT -x", "No type checking for "},
    {"VAR x : 0..3; INIT x = 5 & 2", "expected 0 or 1 here, but got 2"},
    {"VAR x : array 0..3 of boolean; INIT x", "Unexpected type: `array 0..3 of boolean'"},
  };

  for(const caset &c : cases)
  {
    smv_runt run;
    // parse returns true on failure, so this branch handles refused texts; a case that expects a
    // checker message but lands here fails the comparison below.
    if(run.parse(std::string("MODULE main ") + c.text))
    {
      EXPECT_EQ(std::string(c.message), "syntax") << c.text;
      continue;
    }
    EXPECT_TRUE(run.typecheck()) << c.text;
    // Must be fatal, since the next lines call back() on the list.
    ASSERT_FALSE(run.handler.messages.empty()) << c.text;
    EXPECT_EQ(run.handler.messages.back().level, 1u);
    // rfind with position 0 can match only at the start, which makes this a test for a prefix.
    EXPECT_EQ(run.handler.messages.back().text.rfind(c.message, 0), 0u)
      << c.text << ": " << run.handler.messages.back().text;
  }

  // A name that the parsed text does not contain is an error of its own.
  smv_runt run;
  ASSERT_FALSE(run.parse("MODULE main VAR x : boolean; INIT x"));
  EXPECT_TRUE(run.typecheck("smv::other"));
  EXPECT_EQ(run.handler.messages.back().text, "failed to find module smv::other");
}

TEST(smv_typecheck, error_locations)
{
  smv_runt run;
  ASSERT_FALSE(run.parse("MODULE main\nVAR x : boolean;\nINIT\n  z\n", "m.smv"));
  EXPECT_TRUE(run.typecheck());
  const locationt &location = run.handler.messages.back().location;
  EXPECT_EQ(location.get_file().as_string(), "m.smv");
  EXPECT_EQ(location.get_line().as_string(), "4");
}

// Module c reads its parameter a in the next state of y, and main passes z for it.
const char *const counter_modules = "MODULE c(a) VAR y : boolean; ASSIGN next(y) := a;\n"
                                    "MODULE main VAR z : boolean; i : c(z);\n";

TEST(smv_typecheck, instances)
{
  // c goes first because checking main needs the finished symbol of c; instance_errors shows the
  // failure without it.
  checkt run(counter_modules, {"smv::c", "smv::main"});
  ASSERT_FALSE(run.failed) << run.error();

  std::set<std::string> dependencies;
  run.language.dependencies("smv::main", dependencies);
  EXPECT_EQ(dependencies, std::set<std::string>{"smv::c"});

  // A variable of an instance is entered anew under the instance's name, and belongs to the module
  // that holds the instance.
  const symbolt &y = run.symbol("smv::main::var::i.y");
  EXPECT_EQ(y.module, "smv::main");
  EXPECT_TRUE(y.is_statevar);

  const exprt &trans = run.trans().trans();
  ASSERT_EQ(trans.id(), "=");
  EXPECT_EQ(trans.op0().id(), "next_symbol");
  EXPECT_EQ(trans.op0().get("identifier"), "smv::main::var::i.y");
  EXPECT_EQ(trans.op1().id(), "symbol");
  // The parameter a has been replaced by the argument z.
  EXPECT_EQ(trans.op1().get("identifier"), "smv::main::var::z");

  // The instance leaves c itself unchanged: its port still names c's own a.
  const irept::subt &ports = run.symbol("smv::c").type.find("ports").get_sub();
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(ports[0].get("identifier"), "smv::c::var::a");
}

// Both d and c have a variable y and c is instantiated twice, so a name that lost part of its
// instance path would collide with another.
TEST(smv_typecheck, nested_instances_keep_their_variables_apart)
{
  checkt run("MODULE d VAR y : boolean; ASSIGN next(y) := !y;\n"
             "MODULE c VAR y : boolean; j : d; ASSIGN next(y) := j.y;\n"
             "MODULE main VAR i : c; k : c;\n",
             {"smv::d", "smv::c", "smv::main"});
  ASSERT_FALSE(run.failed) << run.error();

  for(const char *name : {"smv::main::var::i.y", "smv::main::var::i.j.y", "smv::main::var::k.y",
                          "smv::main::var::k.j.y"})
    EXPECT_EQ(run.context.symbols.count(name), 1u) << name;

  // c's transition reads its own j.y, not its y
  std::string text;
  expr2smv(run.trans("smv::c").trans(), text);
  EXPECT_EQ(text, "next(c::var::y) = c::var::j.y & next(c::var::j.y) = (!c::var::j.y)");

  std::string main_text;
  expr2smv(run.trans().trans(), main_text);
  // Looks for one equation instead of the whole text, to see that the inner path j.y gained the
  // prefix i.
  EXPECT_NE(main_text.find("next(main::var::i.y) = main::var::i.j.y"), std::string::npos)
    << main_text;
}

TEST(smv_typecheck, instance_errors)
{
  struct caset
  {
    const char *text;
    std::vector<std::string> modules;
    const char *message;
  };

  // The second case parses c but leaves it out of the checked modules, so main cannot find it. In
  // the third, c applies next() to its parameter, which needs a symbol as the argument, and !z is
  // not one.
  const std::vector<caset> cases = {
    {"MODULE c(a) VAR y : boolean;\nMODULE main VAR i : c;",
     {"smv::c", "smv::main"},
     "submodule `smv::c' has wrong number of arguments"},
    {"MODULE c(a) VAR y : boolean;\nMODULE main VAR i : c(y);",
     {"smv::main"},
     "submodule `smv::c' not found"},
    {"MODULE c(a) VAR y : boolean; ASSIGN next(y) := next(a);\n"
     "MODULE main VAR z : boolean; i : c(!z);",
     {"smv::c", "smv::main"},
     "expected symbol expression here, but got !main::var::z"},
  };

  for(const caset &c : cases)
  {
    checkt run(c.text, c.modules);
    EXPECT_TRUE(run.failed) << c.text;
    // The whole message is compared here, not a prefix.
    EXPECT_EQ(run.error(), c.message) << c.text;
  }
}

// Nesting past the checker's limit must end in an error message and not in an exhausted stack.
TEST(smv_typecheck, deep_formulas_give_an_error)
{
  // within the parser's limit, beyond the checker's
  checkt negations("MODULE main VAR a : boolean; INIT " + std::string(150000, '!') + "a");
  EXPECT_TRUE(negations.failed);
  EXPECT_EQ(negations.error().rfind("formula nested too deeply", 0), 0u) << negations.error();

  // a chain of definitions recurses as deeply as the definitions met
  // first (in the order of a hash table) are far from its end
  std::string chain = "MODULE main VAR x : boolean; DEFINE\n";
  // Each definition refers to the next, d0 to d1 and so on up to d5000, which reads x.
  for(unsigned i = 0; i < 5000; i++)
    chain += "d" + std::to_string(i) + " := d" + std::to_string(i + 1) + ";\n";
  chain += "d5000 := x;\n";
  checkt definitions(chain);
  // Both outcomes are accepted, as the depth reached depends on where the checker enters the
  // chain; only the message of a failure is fixed.
  if(definitions.failed)
  {
    EXPECT_EQ(definitions.error().rfind("formula nested too deeply", 0), 0u) << definitions.error();
  }

  // below the bound, deep formulas are fine
  checkt shallow("MODULE main VAR a : boolean; INIT " +
                 std::string(smv_typecheckt::max_nesting - 10, '!') + "a");
  EXPECT_FALSE(shallow.failed) << shallow.error();
}

} // namespace
