// Skip removal, the loop listing and basic blocks.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include <util/std_expr.h>

#include <goto-programs/basic_blocks.h>
#include <goto-programs/loop_numbers.h>
#include <goto-programs/remove_skip.h>

namespace
{

// Small goto programs built by hand, instruction by instruction, are passed to the skip test, skip
// removal, the loop listing and the merging into basic blocks. The tests hold on to the targets of
// instructions that stay and compare them afterwards, as a pass that deletes other instructions
// leaves these targets valid. A target of a deleted instruction must not be used again.
typedef goto_programt::targett targett;

// Calls with the same name give equal codes, so a test can compare an operand of a block with a
// fresh one.
codet assignment(const char *name)
{
  return code_assignt(symbol_exprt(name, bool_typet()), true_exprt());
}

targett add_assign(goto_programt &p, const char *name)
{
  targett i = p.add_instruction(ASSIGN);
  i->code = assignment(name);
  return i;
}

TEST(RemoveSkip, IsSkip)
{
  goto_programt p;
  targett skip = p.add_instruction(SKIP);
  targett explicit_skip = p.add_instruction(SKIP);
  explicit_skip->code.set("explicit", true);
  targett false_goto = p.add_instruction(GOTO);
  false_goto->guard.make_false();
  false_goto->targets.push_back(skip);
  targett to_next = p.add_instruction(GOTO);
  targett two_targets = p.add_instruction(GOTO);
  targett nil_other = p.add_instruction(OTHER);
  nil_other->code.make_nil();
  targett skip_other = p.add_instruction(OTHER);
  skip_other->code = codet("skip");
  targett other = p.add_instruction(OTHER);
  other->code = codet("expression");
  // to_next leads to the instruction right behind it, so it changes nothing whether it is taken or
  // not. two_targets also has its successor as first target, but its second one leads elsewhere,
  // so it is no skip.
  to_next->targets.push_back(two_targets);
  two_targets->targets.push_back(nil_other);
  two_targets->targets.push_back(skip);

  EXPECT_TRUE(is_skip(skip));
  EXPECT_FALSE(is_skip(explicit_skip));
  EXPECT_TRUE(is_skip(false_goto));
  EXPECT_TRUE(is_skip(to_next));
  EXPECT_FALSE(is_skip(two_targets));
  EXPECT_TRUE(is_skip(nil_other));
  EXPECT_TRUE(is_skip(skip_other));
  EXPECT_FALSE(is_skip(other));
  EXPECT_FALSE(is_skip(p.add_instruction(LOCATION)));
}

TEST(RemoveSkip, RedirectsJumpsAndMovesLabels)
{
  goto_programt p;
  targett a = add_assign(p, "a");
  targett s1 = p.add_instruction(SKIP);
  s1->labels.push_back("l1");
  targett g = p.add_instruction(GOTO); // guard false: removed
  g->guard.make_false();
  g->targets.push_back(a);
  g->labels.push_back("l2");
  targett keep = p.add_instruction(SKIP);
  keep->code.set("explicit", true);
  keep->labels.push_back("own");
  targett back = p.add_instruction(GOTO);
  back->guard = symbol_exprt("c", bool_typet());
  back->targets.push_back(s1);
  targett back2 = p.add_instruction(GOTO);
  back2->guard = symbol_exprt("d", bool_typet());
  back2->targets.push_back(g);
  p.add_instruction(END_FUNCTION);
  p.number_locations();

  remove_skip(p);

  // Of the seven instructions s1 and g go. Their labels move to keep, the next one that stays, in
  // front of its own label and in program order.
  ASSERT_EQ(p.instructions.size(), 5u);
  EXPECT_EQ(std::next(a), keep);
  EXPECT_EQ(keep->labels, (goto_programt::labelst{"l1", "l2", "own"}));
  EXPECT_EQ(back->targets.front(), keep);
  EXPECT_EQ(back2->targets.front(), keep);
  // The three edges are the fall-through from a and the redirected jumps back and back2.
  EXPECT_EQ(keep->incoming_edges.size(), 3u);
  // numbers are left as they were
  EXPECT_EQ(keep->location_number, 3u);
}

TEST(RemoveSkip, TrailingSkips)
{
  // skips at the end collapse into the last one, which goes as well
  // when nothing leads to it
  goto_programt p;
  targett j = p.add_instruction(GOTO);
  add_assign(p, "x");
  targett s1 = p.add_instruction(SKIP);
  s1->labels.push_back("a");
  targett s2 = p.add_instruction(SKIP);
  s2->labels.push_back("b");
  j->targets.push_back(s1);
  j->guard = symbol_exprt("c", bool_typet());

  goto_programt q;
  q.add_instruction(END_THREAD);
  q.add_instruction(SKIP)->labels.push_back("a");
  q.add_instruction(SKIP);

  remove_skip(p);
  ASSERT_EQ(p.instructions.size(), 3u);
  // s2 has no successor that could take over its label and the jump, so it stays and takes both
  // from s1.
  EXPECT_EQ(j->targets.front(), s2);
  EXPECT_EQ(s2->labels, (goto_programt::labelst{"a", "b"}));

  // Control does not run on past END_THREAD and no jump leads to the skips, so here the last one
  // goes too, and label a with it.
  remove_skip(q);
  ASSERT_EQ(q.instructions.size(), 1u);
  EXPECT_TRUE(q.instructions.front().is_end_thread());

  goto_programt empty;
  remove_skip(empty);
  EXPECT_TRUE(empty.instructions.empty());
}

TEST(LoopNumbers, BackwardJumpsOnly)
{
  goto_programt p;
  targett a = add_assign(p, "a");
  targett self = p.add_instruction(GOTO);
  // A jump to itself counts as backward.
  self->targets.push_back(self);
  self->loop_number = 4;
  self->location.id("");
  self->location.set_line(7u);
  targett both = p.add_instruction(GOTO);
  targett fwd = p.add_instruction(GOTO);
  targett end = p.add_instruction(END_FUNCTION);
  both->targets.push_back(end);
  both->targets.push_back(a);
  // Two of the three targets lead back, yet the loop is to be listed once.
  both->targets.push_back(a);
  both->loop_number = 5;
  fwd->targets.push_back(end);
  p.number_locations();

  std::ostringstream out;
  // The listing goes to std::cout, so its buffer is swapped for the time of the two calls. It must
  // be put back before out is destroyed, or std::cout would be left with a dangling buffer; hence
  // no ASSERT, which could return early, stands in between.
  std::streambuf *old = std::cout.rdbuf(out.rdbuf());
  show_loop_numbers(ui_message_handlert::UI_PLAIN, p);
  std::string plain = out.str();
  // Empties the buffer, so that the XML text is checked without the plain one.
  out.str("");
  show_loop_numbers(ui_message_handlert::UI_XML, p);
  std::cout.rdbuf(old);

  EXPECT_EQ(plain, "Loop 4:\n  line 7\n\nLoop 5:\n  \n\n");
  std::string xml = out.str();
  EXPECT_NE(xml.find("<loop-id>4</loop-id>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<loop-id>5</loop-id>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<location>"), std::string::npos) << xml;
}

TEST(BasicBlocks, MergesStraightLineRuns)
{
  goto_programt p;
  add_assign(p, "a");
  targett b = add_assign(p, "b");
  b->labels.push_back("kept");
  targett nil_other = p.add_instruction(OTHER);
  nil_other->code.make_nil();
  targett c = add_assign(p, "c"); // a jump target: starts a new block
  add_assign(p, "d");
  targett j = p.add_instruction(GOTO);
  j->targets.push_back(c);
  p.add_instruction(END_FUNCTION);

  basic_blocks(p);
  // Seven instructions become four: the block of a and b, the block of c and d, the jump and
  // END_FUNCTION. The nil OTHER adds no operand to the first block.
  ASSERT_EQ(p.instructions.size(), 4u);
  const codet &first = p.instructions.front().code;
  EXPECT_EQ(first.get_statement(), "block");
  ASSERT_EQ(first.operands().size(), 2u);
  EXPECT_EQ(first.op0(), assignment("a"));
  EXPECT_EQ(first.op1(), assignment("b"));
  EXPECT_EQ(c->code.get_statement(), "block");
  EXPECT_EQ(c->code.operands().size(), 2u);
  // The block of c and d is built in the instruction of c itself, so the jump to it still has a
  // valid target.
  EXPECT_EQ(std::next(c), j);

  // with the limit 1 nothing is deleted, every statement becomes a block
  goto_programt q;
  add_assign(q, "a");
  add_assign(q, "b");
  // Without the limit, a and b would share a block as they do in p.
  basic_blocks(q, 1);
  ASSERT_EQ(q.instructions.size(), 2u);
  for(const auto &i : q.instructions)
  {
    EXPECT_EQ(i.code.get_statement(), "block");
    EXPECT_EQ(i.code.operands().size(), 1u);
  }
}

} // namespace
