// Explicit games: reading .tra lists (also broken ones), merging equal
// choices and the counters, the printed form, and the dot picture of a game
// with both strategies, rendered by dot.
#include <gtest/gtest.h>

#include <testing/c_language.h>
#include <ansi-c/c_types.h>
#include <explicit/explicit.h>
#include <langapi/mode.h>
#include <testing/capture.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/std_expr.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <testing/temp_directory.h>

namespace
{
// Keeps the path of each file a test writes, so that TearDown can delete them all, also after a
// failed assertion has ended the test early. The dot tests below build on it for the same
// clean-up.
class explicit_testt: public ::testing::Test
{
public:
  // a .tra file of the test with this text
  std::string tra(const std::string &text, const std::string &suffix = "")
  {
    // One test may write several lists, and the suffix keeps them apart. Calling again with the
    // same suffix overwrites the former text.
    std::string path = base() + suffix + ".tra";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before an import opens it.
    std::ofstream(path) << text;
    files.push_back(path);
    return path;
  }

  // Asks gtest for the running test, so it may be called only from within one, SetUp and TearDown
  // included.
  std::string base()
  {
    return test_temp_directory() + "/explicit-" +
      ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  void TearDown() override
  {
    // Removing a path that is already gone returns false and does not throw, so a path listed
    // twice or a picture that was never written does no harm here.
    for(const std::string &f : files)
      std::filesystem::remove(f);
  }

  std::vector<std::string> files;
};

TEST_F(explicit_testt, MergedChoicesAndCounters)
{
  explicit_gamet g;
  // the same distribution under player-2 choices 0 and 1, and a second
  // player-1 choice with the same set of distributions; white space of
  // any kind between fields; a repeated line
  ASSERT_FALSE(explicit_gamet::import_tra_file(g,
                                               tra("0 0 0 1 0.5\n0 0 0 2 0.5\n"
                                                   "0 0 1 1 0.5\n0 0 1 2 0.5\n"
                                                   "0\t1 0 1 0.5 0 1 0\n2\n0.5\n"
                                                   "0 0 0 1 0.5\n"
                                                   "1 0 0 1 1\n")));
  // Counted before merging: two pairs for each of the choices 0/0, 0/1 and 1/0 of state 0, and one
  // for state 1. The repeated line adds nothing, because a distribution is a set.
  EXPECT_EQ(g.num_mtbdd_minterms(), 7);
  EXPECT_EQ(g.num_states(), 3);
  // Both player-1 choices of state 0 come down to the same set holding one distribution, so state
  // 0 counts one and state 1 counts one.
  EXPECT_EQ(g.num_p1_transitions(), 2);
  EXPECT_EQ(g.num_transitions(), 2);
  // Two pairs in the one distribution left at state 0, plus one at state 1.
  EXPECT_EQ(g.num_minterms(), 3);

  // two lines that differ only in player 2
  explicit_gamet h;
  ASSERT_FALSE(explicit_gamet::import_tra_file(h, tra("3 0 0 4 1\n3 0 1 4 1\n", ".p2")));
  EXPECT_EQ(h.num_transitions(), 1);
  EXPECT_EQ(h.num_minterms(), 1);
  // Merging does not touch this count: both lines still count, although one distribution remains.
  EXPECT_EQ(h.num_mtbdd_minterms(), 2);

  // a second import keeps the states of the first and replaces the game
  ASSERT_FALSE(explicit_gamet::import_tra_file(h, tra("7 0 0 8 1\n", ".second")));
  EXPECT_EQ(h.states, (std::set<std::int64_t>{3, 4, 7, 8}));
  EXPECT_EQ(h.game.size(), 1u);
  EXPECT_EQ(h.game.count(7), 1u);
  EXPECT_EQ(h.num_mtbdd_minterms(), 1);

  explicit_gamet empty;
  ASSERT_FALSE(explicit_gamet::import_tra_file(empty, tra("", ".empty")));
  // None of these counts can be negative, so a zero sum means that each is zero. An empty list is
  // a good import, unlike an unreadable one.
  EXPECT_EQ(empty.num_states() + empty.num_p1_transitions() + empty.num_transitions() +
              empty.num_minterms() + empty.num_mtbdd_minterms(),
            0);
}

TEST_F(explicit_testt, BrokenListsFail)
{
  struct caset
  {
    const char *text;
  } cases[] = {
    {"0 0 0 1 x\n"},            // not a number
    {"0 0 0 1 1\n0 0 0 1\n"},   // a group cut short
    {"0 0 0 1 1\n- 0 0 1 1\n"}, // a sign alone
  };
  int n = 0;
  for(const caset &c : cases)
  {
    explicit_gamet g;
    // Each round starts from a good import, so there is a game that the failing one could damage.
    ASSERT_FALSE(explicit_gamet::import_tra_file(g, tra("5 0 0 5 1\n", ".ok")));
    EXPECT_TRUE(explicit_gamet::import_tra_file(g, tra(c.text, std::to_string(n++)))) << c.text;
    // the game of the last good import stays
    EXPECT_EQ(g.game.count(5), 1u) << c.text;
    // The second and third lists begin with a whole group from 0 to 1, so states 0 and 1 would
    // turn up here if a failed import passed on what it had read.
    EXPECT_EQ(g.states, (std::set<std::int64_t>{5})) << c.text;
  }
  explicit_gamet g;
  EXPECT_TRUE(explicit_gamet::import_tra_file(g, base() + ".missing.tra"));
  // Where a directory can be opened like a file, it yields no data. That must not pass for an
  // empty list, which succeeds.
  EXPECT_TRUE(explicit_gamet::import_tra_file(g, test_temp_directory()));
}

TEST_F(explicit_testt, PrintedForm)
{
  explicit_gamet g;
  ASSERT_FALSE(explicit_gamet::import_tra_file(
    g, tra("3 0 0 4 0.5\n3 0 0 5 0.5\n6 0 0 6 1\n6 0 1 7 1\n6 1 0 3 1\n")));
  std::string out = capture_stdout([&] { g.print(); });
  // The order is that of the sets, not of the choice numbers: {1:3} was choice 1 of state 6 but
  // comes first, as target 3 is less than 6.
  EXPECT_EQ(out,
            "3 --> {{0.5:4 + 0.5:5}}\n"
            "6 --> {{1:3}, {1:6 | 1:7}}\n");
}

// A program of two locations: 0 (SKIP) tracks predicates 0 and 2 of three,
// 1 (GOTO) none; state 3 is a failure state without a location.
class dot_testt: public explicit_testt
{
public:
  c_language_registrationt c_language;
  // The abstract instructions hold targets into this program, so it has to live as long as the
  // model and cannot be local to SetUp.
  goto_programt concrete;
  qabstract_modelt model;
  explicit_gamet::indexed_gamet game, lb, ub;
  explicit_gamet::pc_of_statet pc_of_state;
  explicit_gamet::preds_of_statet preds_of_state;
  explicit_gamet::bound_of_statet lb_of_state, ub_of_state;

  void SetUp() override
  {
    // Must come before the first int_type(), which takes its width from this configuration.
    config.ansi_c.set_32();

    goto_programt::targett skip = concrete.add_instruction(SKIP);
    goto_programt::targett jump = concrete.add_instruction(GOTO);
    jump->guard = true_exprt();
    qabstract_programt &p = model.goto_program;
    qabstract_programt::targett a0 = p.add_instruction(SKIP), a1 = p.add_instruction(GOTO);
    // Needs both instructions in place; the numbers given here are the 0 and 1 in the cluster
    // names and "pc=" labels.
    p.number_locations();
    a0->code.concrete_pc = skip;
    a1->code.concrete_pc = jump;
    // The keys are predicate indices, in the order of the lookups below. Only those marked true
    // are shown, renumbered from 0: predicate 2, y > 2, appears as "1:=".
    a0->code.transition_relation.local_predicates = {{0, true}, {1, false}, {2, true}};

    symbol_exprt x("c::x", int_type()), y("c::y", int_type());
    exprt less("<", bool_typet()), equal("=", bool_typet()), greater(">", bool_typet());
    less.copy_to_operands(x, from_integer(5, int_type()));
    equal.copy_to_operands(x, y);
    greater.copy_to_operands(y, from_integer(2, int_type()));
    model.predicates.lookup(less);
    model.predicates.lookup(equal);
    model.predicates.lookup(greater);

    game[0][0][0] = {{1, 0.5}, {2, 0.5}};
    game[0][1][0] = {{2, 1}};
    game[0][1][1] = {{1, 1}};
    game[1][0][0] = {{1, 1}};
    game[2][0][0] = {{3, 1}};
    game[3][0][0] = {{3, 1}};
    // The strategies overlap in choice 0/0 of state 0 only, giving magenta there, blue for 1/1 of
    // state 0, red for state 1 and black elsewhere.
    lb[0][0][0] = game[0][0][0];
    lb[0][1][1] = game[0][1][1];
    ub[0][0][0] = game[0][0][0];
    ub[1][0][0] = game[1][0][0];
    // State 3 is left out on purpose, which makes it the "fail" state drawn after the clusters.
    pc_of_state = {{0, a0}, {1, a0}, {2, a1}};
    preds_of_state = {{0, {{0, true}, {2, false}}}, {1, {{0, false}, {2, true}}}, {2, {}}};
    // State 2 has no lower bound here; the picture shows it as 0, hence "[ 0,1]" and full red.
    lb_of_state = {{0, 0.25}, {1, 1}, {3, 1}};
    ub_of_state = {{0, 0.75}, {1, 1}, {2, 1}, {3, 1}};
  }

  std::string dot()
  {
    std::ostringstream out;
    contextt context;
    const namespacet ns(context);
    explicit_gamet::output_dot(model, game, lb, ub, pc_of_state, preds_of_state, lb_of_state,
                               ub_of_state, out, ns);
    return out.str();
  }
};

TEST_F(dot_testt, PictureOfGameAndStrategies)
{
  const std::string p2 = ",shape=rectangle,height=0.12,width=0.12,label=\"\",fixedsize=true];\n";
  const std::string pr = ",shape=circle,height=0.12,width=0.12,label=\"\",fixedsize=true];\n";
  auto p1 = [](const std::string &name, const std::string &label, const std::string &fill)
  {
    return name + " [shape=Mrecord,fontsize=22,label=\"" + label +
      "\",style=\"filled,setlinewidth(1)\",fillcolor=\"#" + fill + "\"];\n";
  };
  // The whole text is compared, so order counts. Edges to target states come last because Graphviz
  // would otherwise pull a target into the cluster naming it. Fill runs from BFFFBF at gap 0 to
  // FFBFBF at gap 1: state 0 has 0.75 - 0.25 = 0.5, halfway, so red and green are both DF.
  std::string expected = "digraph G {\ncolor=black;\norientation=portrait;\nfontsize=20;\ndpi=72;\n"
                         "subgraph cluster_pc_0 {\n"
                         "label=\"pc=0\\nSKIP\\n0:= x \\< 5\\n1:= y \\> 2\\n\";\n" +
    p1("P1_state_0", "0|10| [ 0.25,0.75]", "DFDFBF") +
    "P2_state_0_0 [style=\"filled\",color=magenta" + p2 +
    "P1_state_0 -> P2_state_0_0[taillabel=\"0\",color=magenta,arrowhead=none]; \n"
    "Probstate_0_0_0 [style=\"filled\",color=magenta" +
    pr +
    "P2_state_0_0 -> Probstate_0_0_0[taillabel=\"0\",color=magenta,arrowhead=none]; \n"
    "P2_state_0_1 [style=\"filled\",color=blue" +
    p2 +
    "P1_state_0 -> P2_state_0_1[taillabel=\"1\",color=blue,arrowhead=none]; \n"
    "Probstate_0_1_0 [style=\"filled\",color=black" +
    pr +
    "P2_state_0_1 -> Probstate_0_1_0[taillabel=\"0\",color=black,arrowhead=none]; \n"
    "Probstate_0_1_1 [style=\"filled\",color=blue" +
    pr + "P2_state_0_1 -> Probstate_0_1_1[taillabel=\"1\",color=blue,arrowhead=none]; \n" +
    p1("P1_state_1", "0|01| [ 1,1]", "BFFFBF") + "P2_state_1_0 [style=\"filled\",color=red" + p2 +
    "P1_state_1 -> P2_state_1_0[taillabel=\"0\",color=red,arrowhead=none]; \n"
    "Probstate_1_0_0 [style=\"filled\",color=red" +
    pr +
    "P2_state_1_0 -> Probstate_1_0_0[taillabel=\"0\",color=red,arrowhead=none]; \n"
    "} \n"
    "subgraph cluster_pc_1 {\n"
    "label=\"pc=1\\nGOTO(true)\\n\";\n" +
    p1("P1_state_2", "1|<empty>| [ 0,1]", "FFBFBF") + "P2_state_2_0 [style=\"filled\",color=black" +
    p2 +
    "P1_state_2 -> P2_state_2_0[taillabel=\"0\",color=black,arrowhead=none]; \n"
    "Probstate_2_0_0 [style=\"filled\",color=black" +
    pr +
    "P2_state_2_0 -> Probstate_2_0_0[taillabel=\"0\",color=black,arrowhead=none]; \n"
    "} \n" +
    p1("P1_state_3", "fail|<empty>| [ 1,1]", "BFFFBF") +
    "P2_state_3_0 [style=\"filled\",color=black" + p2 +
    "P1_state_3 -> P2_state_3_0[taillabel=\"0\",color=black,arrowhead=none]; \n"
    "Probstate_3_0_0 [style=\"filled\",color=black" +
    pr +
    "P2_state_3_0 -> Probstate_3_0_0[taillabel=\"0\",color=black,arrowhead=none]; \n"
    "Probstate_0_0_0 -> P1_state_1 [taillabel=\"0.5\",color=magenta]; \n"
    "Probstate_0_0_0 -> P1_state_2 [taillabel=\"0.5\",color=magenta]; \n"
    "Probstate_0_1_0 -> P1_state_2 [taillabel=\"1\",color=black]; \n"
    "Probstate_0_1_1 -> P1_state_1 [taillabel=\"1\",color=blue]; \n"
    "Probstate_1_0_0 -> P1_state_1 [taillabel=\"1\",color=red]; \n"
    "Probstate_2_0_0 -> P1_state_3 [taillabel=\"1\",color=black]; \n"
    "Probstate_3_0_0 -> P1_state_3 [taillabel=\"1\",color=black]; \n"
    "}\n";
  EXPECT_EQ(dot(), expected);
}

TEST_F(dot_testt, CostGapsShadeWithinRange)
{
  // a gap above 1 is as red as 1; two infinite bounds are no gap
  lb_of_state = {{0, 0}, {1, INFINITY}};
  ub_of_state = {{0, 7}, {1, INFINITY}};
  std::string text = dot();
  // Label and fill are searched as one string, which ties the colour to state 0.
  EXPECT_NE(text.find("label=\"0|10| [ 0,7]\",style=\"filled,setlinewidth(1)\","
                      "fillcolor=\"#FFBFBF\""),
            std::string::npos);
  // Infinity minus infinity is NaN, so equal infinite bounds cannot get their shade from the plain
  // difference.
  EXPECT_NE(text.find("label=\"0|01| [ inf,inf]\",style=\"filled,setlinewidth(1)\","
                      "fillcolor=\"#BFFFBF\""),
            std::string::npos);
}

TEST_F(dot_testt, DotRendersThePicture)
{
  std::string dot_file = base() + ".dot", png = base() + ".png";
  std::ofstream(dot_file) << dot();
  // Listed before the assertion on dot, which leaves the test at once on failure.
  files.push_back(dot_file);
  files.push_back(png);
  std::string command = "dot -Tpng -o '" + png + "' '" + dot_file + "' 2>/dev/null";
  // Needs a POSIX shell and an installed dot; a missing program also gives a nonzero status.
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(png, std::ios::binary);
  char magic[4] = {};
  in.read(magic, 4);
  // A PNG file has these letters at bytes 1 to 3, after one non-text byte. If the file is missing
  // or short, the zeros in the array make the comparison fail.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}
}
