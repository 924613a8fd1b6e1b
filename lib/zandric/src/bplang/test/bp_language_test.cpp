/*
 * Checks the boolean-program module through its language interface, and the entry point it adds to
 * a checked program. The calls return true on failure and false on success. The entry point test
 * runs parse, typecheck and final in this order on one context, since final builds its call from
 * the function symbols that type checking has entered there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <util/namespace.h>
#include <util/std_expr.h>

#include "bp_test_util.h"

namespace
{

TEST(bp_language, interface)
{
  std::unique_ptr<languaget> language(new_bp_language());
  EXPECT_EQ(language->id(), "BP");
  EXPECT_EQ(language->description(), "Boolean Programs");
  EXPECT_EQ(language->extensions(), std::set<std::string>{"bp"});
  // new_language hands out a separate object, which the caller owns.
  std::unique_ptr<languaget> other(language->new_language());
  EXPECT_EQ(other->id(), "BP");

  contextt context;
  namespacet ns(context);
  std::string code;
  exprt negation("not", typet("bool"));
  negation.copy_to_operands(symbol_exprt("bp::var::x", typet("bool")));
  EXPECT_FALSE(language->from_expr(negation, code, ns));
  EXPECT_EQ(code, "!x");
  typet vector("bool-vector");
  vector.set("width", "2");
  EXPECT_FALSE(language->from_type(vector, code, ns));
  EXPECT_EQ(code, "bool<2>");

  recording_handlert handler;
  exprt expr("untouched");
  // Parsing a lone expression is refused with one error message, and the output expression must
  // stay as it was.
  EXPECT_TRUE(language->to_expr("x & y", "", expr, handler, ns));
  EXPECT_EQ(expr.id(), "untouched");
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].level, 1u);
  EXPECT_EQ(handler.messages[0].text, "not yet implemented");

  // A module that has parsed nothing must still answer these queries, with empty results.
  bp_languaget empty;
  std::ostringstream out;
  empty.show_parse(out);
  EXPECT_EQ(out.str(), "");
  std::set<std::string> modules;
  empty.modules_provided(modules);
  EXPECT_TRUE(modules.empty());
}

TEST(bp_language, entry_point)
{
  bp_runt run;
  ASSERT_FALSE(run.parse("decl g; void main(a, b) begin g := a & b end"));
  ASSERT_FALSE(run.typecheck()) << run.errors();
  ASSERT_FALSE(run.language.final(run.context, run.handler));

  const symbolt &main = run.symbol("main");
  EXPECT_EQ(main.type.id(), "code");
  EXPECT_EQ(main.type.find("return_type").id(), "empty");
  EXPECT_TRUE(main.type.find("arguments").is_nil());
  EXPECT_TRUE(main.mode.empty());
  // The entry symbol main has a call of bp::fkt::main as its value.
  const code_function_callt &call = to_code_function_call(to_code(main.value));
  EXPECT_TRUE(call.lhs().is_nil());
  EXPECT_EQ(call.function().get("identifier"), "bp::fkt::main");
  EXPECT_EQ(call.function().type(), run.symbol("bp::fkt::main").type);
  // One nil argument stands for each of the parameters a and b, as the entry point has no values
  // to pass.
  ASSERT_EQ(call.arguments().size(), 2u);
  EXPECT_TRUE(call.arguments()[0].is_nil());

  // a second main, from another language module, is refused
  EXPECT_TRUE(run.language.final(run.context, run.handler));
  EXPECT_EQ(run.last(), "main already defined by another language module");
  // The refused attempt must leave the first entry in place.
  EXPECT_EQ(to_code_function_call(to_code(run.symbol("main").value)).arguments().size(), 2u);

  // without a function main nothing is added
  bp_runt no_main;
  ASSERT_FALSE(no_main.parse("void f() begin skip end"));
  ASSERT_FALSE(no_main.typecheck());
  // Counted after type checking, which enters symbols of its own, so a difference could come only
  // from final.
  const std::size_t symbols = no_main.context.symbols.size();
  EXPECT_FALSE(no_main.language.final(no_main.context, no_main.handler));
  EXPECT_EQ(no_main.context.symbols.size(), symbols);
}

} // namespace
