/*
 * Exercises the SMV front end through its language interface: identification, printing, parsing,
 * type checking and the operations it declines. The central test parses a two-module file, type
 * checks each module into one context and then looks at the flattened symbols and the transition
 * relation printed back as text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <smvlang/expr2smv.h>
#include <util/namespace.h>
#include <util/std_expr.h>

#include "smv_test_util.h"

namespace
{

TEST(smv_language, interface)
{
  // new_smv_language and new_language return plain pointers that the caller owns, hence the
  // unique_ptr around both.
  std::unique_ptr<languaget> language(new_smv_language());
  EXPECT_EQ(language->id(), "SMV");
  EXPECT_EQ(language->description(), "SMV");
  EXPECT_EQ(language->extensions(), std::set<std::string>{"smv"});

  std::unique_ptr<languaget> other(language->new_language());
  EXPECT_EQ(other->id(), "SMV");

  contextt context;
  namespacet ns(context);

  typet range("range");
  range.set("from", "0");
  range.set("to", "7");
  std::string code;
  EXPECT_FALSE(language->from_type(range, code, ns));
  EXPECT_EQ(code, "0..7");

  // Only the leading smv:: is dropped in printing; the main::var:: part stays.
  exprt negation("not", typet("bool"));
  negation.copy_to_operands(symbol_exprt("smv::main::var::x", typet("bool")));
  code.clear();
  EXPECT_FALSE(language->from_expr(negation, code, ns));
  EXPECT_EQ(code, "!main::var::x");

  // reading expressions is not offered, however valid the text
  recording_handlert handler;
  // The marker id shows that a refused to_expr leaves the caller's expression alone. The refusal
  // is a true return plus one message at level 1.
  exprt expr("untouched");
  EXPECT_TRUE(language->to_expr("x & y", "smv::main", expr, handler, ns));
  EXPECT_EQ(expr.id(), "untouched");
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].level, 1u);
  EXPECT_EQ(handler.messages[0].text, "not yet implemented");
}

TEST(smv_language, whole_file)
{
  // b0 has carry-in 1, so it flips at every step, and b1 flips only when b0 is 1. From 0 the pair
  // b1 b0 runs 00, 01, 10, 11, and b1.carry_out holds at 11, which the SPEC asks to recur forever.
  smv_runt run;
  ASSERT_FALSE(run.parse("-- a counter of two bits\n"
                         "MODULE bit(carry_in)\n"
                         "VAR value : boolean;\n"
                         "ASSIGN\n"
                         "  init(value) := 0;\n"
                         "  next(value) := value XOR carry_in;\n"
                         "DEFINE carry_out := value & carry_in;\n"
                         "\n"
                         "MODULE main\n"
                         "VAR b0 : bit(1); b1 : bit(b0.carry_out);\n"
                         "SPEC AG AF b1.carry_out\n"));

  std::set<std::string> provided;
  run.language.modules_provided(provided);
  EXPECT_EQ(provided, (std::set<std::string>{"smv::bit", "smv::main"}));

  ASSERT_FALSE(run.typecheck("smv::bit")) << run.errors();
  ASSERT_FALSE(run.typecheck("smv::main")) << run.errors();

  // Checking main copies the contents of bit once per instance, so each variable and definition
  // appears under the instance's name, as in b0.value. The single SPEC becomes spec1.
  for(const char *name : {"smv::main::var::b0.value", "smv::main::var::b1.value",
                          "smv::main::var::b0.carry_out", "smv::main::spec1"})
    EXPECT_EQ(run.context.symbols.count(name), 1u) << name;

  // The module's own symbol holds the transition system; its trans part carries the next-state
  // equations of both instances.
  const transt &trans = to_trans(run.symbol("smv::main").value);
  std::string text;
  EXPECT_FALSE(expr2smv(trans.trans(), text));
  EXPECT_NE(text.find("next(main::var::b1.value) = "), std::string::npos) << text;
  // b1's carry input is b0's carry output
  EXPECT_NE(text.find("main::var::b0.carry_out"), std::string::npos) << text;
}

TEST(smv_language, merging_is_not_supported)
{
  smv_languaget language;
  contextt a, b;
  recording_handlert handler;
  // The refusal is thrown as a string literal, so the handler must catch const char *; FAIL covers
  // a call that returns normally.
  try
  {
    language.merge_context(a, b, handler, "smv::main");
    FAIL();
  }
  catch(const char *message)
  {
    EXPECT_STREQ(message, "Language front-end does not support context merging");
  }
}

} // namespace
