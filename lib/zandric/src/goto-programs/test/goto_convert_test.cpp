// The goto converter's control flow: the layouts of branches and loops,
// break and continue, switch, labels and gotos, blocks with their local
// variables and destructors, and the errors of misplaced jumps.
#include <set>
#include <unordered_set>

#include <goto-programs/destructor.h>
#include <goto-programs/goto_convert.h>

#include "convert_fixture.h"

namespace
{

std::vector<std::string> lines(const std::string &text)
{
  std::vector<std::string> result;
  std::istringstream in(text);
  for(std::string l; std::getline(in, l);)
    result.push_back(l);
  return result;
}

TEST_F(ConvertTest, LoopLayouts)
{
  const exprt p = boolean("p"), q = boolean("q");
  const codet set_x = assign(var("x"), num(1));
  const codet set_y = assign(var("y"), num(1));

  struct
  {
    codet loop;
    const char *listing;
  } cases[] = {
    // IF c GOTO s; GOTO z; s: SKIP; B; GOTO back; z: SKIP
    {loop("while", p, set_x), "IF p GOTO 2\nGOTO 5\nSKIP\nx := 1\nGOTO 0\nSKIP\n"},
    // if(c) break; is one guarded jump to the exit
    {loop("while", p, if_then(q, codet("break"))),
     "IF p GOTO 2\nGOTO 5\nSKIP\nIF q GOTO 5\nGOTO 0\nSKIP\n"},
    // a continue in the body of a for loop jumps to the iteration
    {for_loop(assign(var("x"), num(0)), p, assign(var("x"), op("+", var("x"), num(1))),
              block({if_then(q, codet("continue")), set_y})),
     "x := 0\nIF not(p) GOTO 6\nIF q GOTO 4\ny := 1\nx := +(x, 1)\nGOTO 1\nSKIP\n"},
    // without iteration it jumps to the SKIP in its place
    {for_loop(nil(), p, nil(), block({if_then(q, codet("continue")), set_y})),
     "IF not(p) GOTO 5\nIF q GOTO 3\ny := 1\nSKIP\nGOTO 0\nSKIP\n"},
    // the jump back repeats the side effects of the condition
    {for_loop(nil(), rel("<", call("f"), num(3)), nil(), set_x),
     "CALL goto_convertt::return_value_f$1 := f()\n"
     "IF not(<(goto_convertt::return_value_f$1, 3)) GOTO 5\nx := 1\nSKIP\nGOTO 0\nSKIP\n"},
    // do B while(c): a continue jumps to the test
    {loop("dowhile", q, block({if_then(p, codet("continue")), set_x})),
     "IF p GOTO 2\nx := 1\nIF q GOTO 0\nSKIP\n"},
  };

  for(const auto &c : cases)
    EXPECT_EQ(convert(c.loop), c.listing) << text(c.loop);
}

TEST_F(ConvertTest, ConditionalBranches)
{
  const exprt p = boolean("p"), q = boolean("q");
  const codet set_x = assign(var("x"), num(1));

  struct
  {
    codet statement;
    const char *listing;
  } cases[] = {
    {if_then_else(p, set_x, assign(var("x"), num(2))),
     "IF p GOTO 2\nGOTO 5\nSKIP\nx := 1\nGOTO 6\nx := 2\nSKIP\n"},
    {if_then(p, set_x), "IF p GOTO 2\nGOTO 4\nSKIP\nx := 1\nSKIP\n"},
    // each operand of && leaves to the false target when it fails
    {if_then(op("and", p, q, bool_typet()), set_x),
     "IF p GOTO 2\nGOTO 9\nSKIP\nIF q GOTO 5\nGOTO 9\nSKIP\nGOTO 7\nSKIP\nx := 1\nSKIP\n"},
    // each operand of || reaches the true target when it holds
    {if_then(op("or", p, q, bool_typet()), set_x),
     "IF p GOTO 7\nGOTO 2\nSKIP\nIF q GOTO 7\nGOTO 5\nSKIP\nGOTO 9\nSKIP\nx := 1\nSKIP\n"},
  };

  for(const auto &c : cases)
    EXPECT_EQ(convert(c.statement), c.listing) << text(c.statement);
}

// A condition of 50,000 left-nested && (or ||) is split into its operands
// with a stack of its own; each operand gets its three instructions, as
// p and q above.
TEST_F(ConvertTest, DeepConditions)
{
  const int operands = 50000;
  for(const char *id : {"and", "or"})
  {
    exprt condition = boolean("p");
    for(int i = 1; i < operands; i++)
      condition = op(id, condition, boolean("p"), bool_typet());
    goto_programt program;
    converter.convert(if_then(condition, assign(var("x"), num(1))), program);
    EXPECT_EQ(program.instructions.size(), std::size_t(3 * operands + 4)) << id;
  }
}

TEST_F(ConvertTest, BranchLocations)
{
  exprt p = boolean("p");
  p.location() = line(3);
  exprt disjunction = op("or", boolean("q"), boolean("r"), bool_typet());
  disjunction.location() = line(4);

  goto_programt program;
  converter.convert(at(loop("dowhile", p, assign(var("x"), num(1))), 1), program);
  // the test of a do-while loop is located at its condition
  EXPECT_EQ(std::next(program.instructions.begin())->location.get_line(), "3");

  program.clear();
  converter.convert(at(if_then(disjunction, assign(var("x"), num(1))), 5), program);
  // the last jump of || is located at the "or"
  EXPECT_EQ(std::next(program.instructions.begin(), 6)->location.get_line(), "4");
}

// for(;;) has no condition: the loop is left only by break
TEST_F(ConvertTest, ForWithoutCondition)
{
  EXPECT_EQ(convert_all(for_loop(nil(), nil(), nil(), if_then(boolean("p"), codet("break")))),
            "IF p GOTO 2\nGOTO 0\nSKIP\n");
}

TEST_F(ConvertTest, Switch)
{
  const codet A = assign(var("a"), num(1)), B = assign(var("b"), num(1)),
              C = assign(var("c"), num(1));

  // switch(x) { case 1: A; break; case 2: case 3: B; default: C; }
  std::vector<std::string> l = lines(
    convert(statement("switch",
                      {var("x"),
                       block({case_label({num(1)}, A), codet("break"),
                              case_label({num(2)}, case_label({num(3)}, B)), default_label(C)})})));

  ASSERT_EQ(l.size(), 8u);
  // the case jumps follow the identity order of their targets
  EXPECT_EQ((std::set<std::string>{l[0], l[1]}),
            (std::set<std::string>{"IF =(x, 1) GOTO 3", "IF or(=(x, 3), =(x, 2)) GOTO 5"}));
  EXPECT_EQ(l[2], "GOTO 6");
  EXPECT_EQ(l[3], "a := 1");
  EXPECT_EQ(l[4], "GOTO 7");
  EXPECT_EQ(l[5], "b := 1");
  EXPECT_EQ(l[6], "c := 1");
  EXPECT_EQ(l[7], "SKIP");
}

// without default the switch leaves to its end; a continue inside it
// continues the enclosing loop
TEST_F(ConvertTest, SwitchInLoop)
{
  EXPECT_EQ(convert(loop("while", boolean("p"),
                         statement("switch", {var("x"), case_label({num(1)}, codet("continue"))}))),
            "IF p GOTO 2\nGOTO 8\nSKIP\nIF =(x, 1) GOTO 5\nGOTO 6\nGOTO 7\nSKIP\nGOTO 0\nSKIP\n");

  // the switch restored the loop's targets: a break after it leaves the loop
  EXPECT_EQ(
    convert(loop("while", boolean("p"),
                 block({statement("switch", {var("x"), case_label({num(1)}, codet("break"))}),
                        codet("break")}))),
    "IF p GOTO 2\nGOTO 9\nSKIP\nIF =(x, 1) GOTO 5\nGOTO 6\nGOTO 6\nSKIP\nGOTO 9\nGOTO 0\nSKIP\n");
}

TEST_F(ConvertTest, JumpErrors)
{
  const codet set_x = assign(var("x"), num(1));

  struct
  {
    codet statement;
    const char *message;
  } cases[] = {
    {codet("break"), "break without target"},
    {codet("continue"), "continue without target"},
    // a loop restores the targets it found
    {block({loop("while", boolean("p"), set_x), codet("break")}), "break without target"},
    // a switch gives no continue target
    {statement("switch", {var("x"), case_label({num(1)}, codet("continue"))}),
     "continue without target"},
    {block({jump("L"), label("M", set_x)}), "goto label L not found"},
    {statement("while", {boolean("p")}), "while takes two operands"},
    {statement("switch", {var("x")}), "switch takes at least two operands"},
  };

  for(const auto &c : cases)
  {
    test_convertt fresh(context, options, handler);
    goto_programt program;
    try
    {
      fresh.goto_convert(c.statement, program);
      ADD_FAILURE() << "no error for " << text(c.statement);
    }
    catch(const char *e)
    {
      EXPECT_EQ(std::string(e), c.message);
    }
    catch(int)
    {
      EXPECT_EQ(fresh.text_stream.str(), c.message);
    }
  }
}

TEST_F(ConvertTest, EntryReportsErrors)
{
  goto_programt program;
  codet missing = at(jump("L"), 12);
  EXPECT_THROW(goto_convert(block({missing}), context, options, program, handler), int);
  ASSERT_EQ(handler.messages.size(), 1u);
  EXPECT_EQ(handler.messages[0].level, 1u);
  EXPECT_EQ(handler.messages[0].text, "goto label L not found");
  EXPECT_EQ(handler.messages[0].location.get_line(), "12");

  // a C-string error is reported too, and a good statement is not
  handler.messages.clear();
  EXPECT_THROW(goto_convert(codet("break"), context, options, program, handler), int);
  EXPECT_EQ(handler.count(1, "break without target"), 1u);

  program.clear();
  goto_convert(assign(var("x"), num(1)), context, options, program, handler);
  EXPECT_EQ(listing(program), "x := 1\n");
}

TEST_F(ConvertTest, ReturnErrors)
{
  const exprt void_call = call("v");

  struct
  {
    bool return_set, has_return_value;
    codet statement;
    const char *message;
  } cases[] = {
    {false, false, ret(), "return without target"},
    {true, true, ret(), "function must return value"},
    {true, false, ret(var("x")), "function must not return value"},
    {true, false, statement("return", {var("x"), var("y")}), "return takes none or one operand"},
    // a call of a void function may be returned
    {true, false, ret(void_call), nullptr},
    {true, true, ret(var("x")), nullptr},
  };

  for(const auto &c : cases)
  {
    converter.targets.return_set = c.return_set;
    converter.targets.has_return_value = c.has_return_value;
    std::string message = error_of(c.statement);
    EXPECT_EQ(message, c.message ? c.message : "no error") << text(c.statement);
  }

  goto_programt program;
  converter.convert(ret(op("+", var("x"), num(1))), program);
  EXPECT_EQ(listing(program), "RETURN +(x, 1)\n");
}

TEST_F(ConvertTest, Gotos)
{
  const codet set_x = assign(var("x"), num(1));
  const codet set_y = assign(var("y"), num(1));

  // a jump to a later label
  EXPECT_EQ(convert_all(block({jump("L"), set_x, label("L", set_y)})), "GOTO 2\nx := 1\ny := 1\n");

  codet choice("non-deterministic-goto");
  irept &destinations = choice.add("destinations");
  destinations.get_sub().push_back(irept("L1"));
  destinations.get_sub().push_back(irept("L2"));

  EXPECT_EQ(convert_all(block({choice, label("L1", set_x), label("L2", set_y)})),
            "GOTO 1, 2\nx := 1\ny := 1\n");

  // under an if the choice keeps its condition
  EXPECT_EQ(convert_all(block(
              {if_then(boolean("p"), choice), set_x, label("L1", set_x), label("L2", set_y)})),
            "IF p GOTO 2, 3\nx := 1\nx := 1\ny := 1\n");

  // the first of two equal labels is the one jumped to; both carry it
  test_convertt run(context, options, handler);
  goto_programt program;
  run.goto_convert(block({label("L", set_x), label("L", set_y), jump("L")}), program);
  EXPECT_EQ(listing(program), "x := 1\ny := 1\nGOTO 0\n");
  for(const auto &i : program.instructions)
  {
    if(!i.is_goto())
    {
      EXPECT_EQ(i.labels, goto_programt::labelst{"L"});
    }
  }
}

TEST_F(ConvertTest, ErrorLabel)
{
  options.set_option("error-label", "ERR");
  goto_programt program;
  converter.goto_convert(block({at(label("ERR", assign(var("x"), num(1))), 4), jump("ERR")}),
                         program);

  EXPECT_EQ(listing(program), "ASSERT false\nx := 1\nGOTO 0\n");
  const locationt &l = program.instructions.front().location;
  EXPECT_EQ(l.get_line(), "4");
  EXPECT_EQ(l.get_property(), "error label");
  EXPECT_EQ(l.get_comment(), "error label");
  EXPECT_EQ(l.get("user-provided"), "1");
  EXPECT_EQ(program.instructions.front().labels, goto_programt::labelst{"ERR"});

  // another label is an ordinary label
  EXPECT_EQ(convert(label("OK", assign(var("x"), num(1)))), "x := 1\n");
}

TEST_F(ConvertTest, ThreadLabel)
{
  goto_programt program;
  converter.convert(label("ZANDRIC_ASYNC_1", assign(var("x"), num(1))), program);
  EXPECT_EQ(listing(program), "START_THREAD GOTO 3\nx := 1\nEND_THREAD\nSKIP\n");
  EXPECT_EQ(program.instructions.front().labels, goto_programt::labelst{"ZANDRIC_ASYNC_1"});

  // a thread that starts at a label
  EXPECT_EQ(convert_all(block(
              {statement("start_thread", {jump("T")}), label("T", assign(var("y"), num(1)))})),
            "START_THREAD GOTO 1\ny := 1\n");
}

TEST_F(ConvertTest, BlockLocals)
{
  variable("l", int_type());
  variable("s", int_type(), true);

  goto_programt program;
  converter.convert(block({decl("l"), assign(var("l"), num(1)), decl("s"),
                           assign(var("y"), op("+", call("f"), num(1))), assign(var("z"), num(2))}),
                    program);

  EXPECT_EQ(listing(program),
            "decl(l)\nl := 1\nSKIP\nCALL goto_convertt::return_value_f$1 := f()\n"
            "y := +(goto_convertt::return_value_f$1, 1)\nz := 2\n");

  const goto_programt::local_variablest l = {"l"};
  const goto_programt::local_variablest l_tmp = {"l", "goto_convertt::return_value_f$1"};
  std::vector<goto_programt::local_variablest> expected = {l, l, l, l_tmp, l_tmp, l};
  std::size_t n = 0;
  for(const auto &i : program.instructions)
    EXPECT_EQ(i.local_variables, expected[n++]) << "instruction " << n - 1;

  // the block took the temporaries over
  EXPECT_TRUE(converter.tmp_symbols.empty());

  // an empty block yields one SKIP
  EXPECT_EQ(convert(block({})), "SKIP\n");
}

// A block of n declarations inside a block of n: each instruction lists
// the outer names and the inner ones declared up to it. The inner sets
// extend one another by a name each, and so do their unions with the
// outer names: a union made for each inner set on its own holds at least
// its k inner names in new nodes, n^2 / 2 = 45,000 nodes in all.
TEST_F(ConvertTest, NestedBlocksWithManyLocals)
{
  const int n = 300;
  std::vector<std::string> outer, inner;
  for(int i = 0; i < n; i++)
  {
    outer.push_back("o" + std::to_string(i));
    inner.push_back("i" + std::to_string(i));
    variable(outer.back(), int_type());
    variable(inner.back(), int_type());
  }
  std::vector<exprt> outer_block, inner_block;
  for(int i = 0; i < n; i++)
  {
    outer_block.push_back(decl(outer[i].c_str()));
    inner_block.push_back(decl(inner[i].c_str()));
  }
  outer_block.push_back(block(inner_block));

  goto_programt program;
  converter.convert(block(outer_block), program);
  ASSERT_EQ(program.instructions.size(), std::size_t(2 * n));

  goto_programt::local_variablest expected;
  std::unordered_set<const void *> nodes;
  int k = 0;
  for(const auto &i : program.instructions)
  {
    expected.insert(k < n ? outer[k] : inner[k - n]);
    ASSERT_EQ(i.local_variables, expected) << "instruction " << k;
    i.local_variables.collect_nodes(nodes);
    k++;
  }
  EXPECT_LT(nodes.size(), 20000u);
}

TEST_F(ConvertTest, Destructors)
{
  // struct s { void ~s(struct s *); }
  symbolt tag;
  tag.name = "tag-s";
  tag.is_type = true;
  struct_typet s;
  code_typet destructor;
  destructor.return_type() = typet("destructor");
  destructor.arguments().push_back(code_typet::argumentt(pointer_typet(symbol_typet("tag-s"))));
  s.components().push_back(struct_typet::componentt("s::~s", destructor));
  tag.type = s;
  context.add(tag);

  symbolt method;
  method.name = "s::~s";
  method.type = destructor;
  context.add(method);

  variable("o1", symbol_typet("tag-s"));
  variable("o2", symbol_typet("tag-s"));

  // destructors run in the reverse order of declaration
  EXPECT_EQ(convert(block({decl("o1", symbol_typet("tag-s")), decl("o2", symbol_typet("tag-s"))})),
            "decl(o1)\ndecl(o2)\nCALL s::~s(address_of(o2))\nCALL s::~s(address_of(o1))\n");

  // a destructor of another type is not taken
  destructor.arguments().front().type() = pointer_typet(int_type());
  EXPECT_TRUE(get_destructor(namespacet(context), struct_typet()).is_nil());
  s.components().front().type() = destructor;
  EXPECT_TRUE(get_destructor(namespacet(context), s).is_nil());
}

TEST_F(ConvertTest, Temporaries)
{
  variable("goto_convertt::tmp$1", int_type());
  const symbolt &t = converter.new_tmp_symbol(bool_typet());
  EXPECT_EQ(t.name, "goto_convertt::tmp$2");
  EXPECT_EQ(t.base_name, "tmp$2");
  EXPECT_TRUE(t.lvalue);
  EXPECT_EQ(t.type, bool_typet());
  EXPECT_EQ(context.symbols.count("goto_convertt::tmp$2"), 1u);
  EXPECT_EQ(converter.tmp_symbols, std::list<irep_idt>{"goto_convertt::tmp$2"});
  EXPECT_EQ(converter.new_tmp_symbol(int_type()).name, "goto_convertt::tmp$3");
}

TEST_F(ConvertTest, GuardProgram)
{
  goto_programt program;
  program.add_instruction(ASSIGN)->code = assign(var("x"), num(1));

  converter.guard_program(guardt(), program);
  EXPECT_EQ(listing(program), "x := 1\n");

  guardt guard;
  guard.add(boolean("a"));
  converter.guard_program(guard, program);
  EXPECT_EQ(listing(program), "IF not(a) GOTO 2\nx := 1\nSKIP\n");
}

TEST_F(ConvertTest, OtherStatements)
{
  // an unknown statement is kept in an OTHER instruction
  goto_programt program;
  converter.convert(at(statement("asm", {var("x")}), 8), program);
  EXPECT_EQ(listing(program), "asm(x)\n");
  EXPECT_EQ(program.instructions.front().location.get_line(), "8");

  // converting appends
  converter.convert(at(codet("skip"), 9), program);
  EXPECT_EQ(listing(program), "asm(x)\nSKIP\n");
  EXPECT_EQ(program.instructions.back().code.get_statement(), "skip");
}

} // namespace
