/*
 * Exercises statements held as expressions: wrapping one in a block, finding the first and last
 * statement inside blocks and labels, and the operand layout and checked casts of particular
 * statement kinds.
 */
#include <gtest/gtest.h>

#include <util/std_code.h>
#include <util/std_expr.h>

static code_assignt assign(const char *lhs)
{
  return code_assignt(symbol_exprt(lhs), exprt("constant"));
}

TEST(code, make_block)
{
  codet block("block");
  codet b2 = block;
  // A block is returned as it is, not wrapped in a second one.
  EXPECT_EQ(&b2.make_block(), &b2);
  EXPECT_TRUE(b2.operands().empty());

  codet a = assign("x");
  a.location().set_line(4);
  a.make_block();
  EXPECT_EQ(a.get_statement(), "block");
  ASSERT_EQ(a.operands().size(), 1u);
  EXPECT_EQ(to_code(a.op0()).get_statement(), "assign");
  EXPECT_EQ(a.op0().location().get_line(), "4");
  // The location moved into op0 together with the assignment; the new block has none.
  EXPECT_TRUE(static_cast<const codet &>(a).location().is_nil());
}

TEST(code, first_and_last_statement)
{
  codet block("block");
  block.copy_to_operands(assign("a"), assign("b"), assign("c"));
  EXPECT_EQ(to_code_assign(block.first_statement()).lhs().get("identifier"), "a");
  EXPECT_EQ(to_code_assign(block.last_statement()).lhs().get("identifier"), "c");

  code_labelt label;
  label.copy_to_operands(block);
  EXPECT_EQ(to_code_assign(label.first_statement()).lhs().get("identifier"), "a");

  codet empty("block");
  EXPECT_EQ(&empty.first_statement(), &empty);
  // Gives the block an empty operand list, so a block without a list and one with an empty list
  // are both seen to yield themselves.
  empty.operands();
  EXPECT_EQ(&empty.last_statement(), &empty);

  // the writable form unshares the path before the caller writes
  codet copy = block;
  copy.first_statement().set("statement", "skip");
  EXPECT_EQ(to_code(block.op0()).get_statement(), "assign");
}

TEST(code, constructors_and_casts)
{
  code_function_callt call;
  ASSERT_EQ(call.operands().size(), 3u);
  // A missing left-hand side is nil, whereas the function slot is an expression with an empty id.
  EXPECT_TRUE(call.lhs().is_nil());
  EXPECT_FALSE(call.function().is_nil());
  EXPECT_EQ(call.function().id(), "");
  EXPECT_EQ(call.op2().id(), "arguments");
  EXPECT_TRUE(call.arguments().empty());

  codet bare("assign");
  // Passes without operands, so the cast does not vouch for the operand count.
  to_code_assign(bare);
  EXPECT_DEATH(to_code_return(bare), "return");
  EXPECT_DEATH(to_code(exprt("x")), "code");
}
