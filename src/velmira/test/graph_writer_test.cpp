// Control-flow graphs in dot form: edges, the successors drawn through
// the instructions left out, whole graphs, and rendering with dot.
#include <gtest/gtest.h>

#include <sstream>

#include <ansi-c/ansi_c_language.h>
#include <ansi-c/c_types.h>
#include <langapi/mode.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/std_expr.h>
#include <velmira/graph_writer.h>

#include "temp_dir.h"

namespace
{

const char *const header =
  "digraph G {\ncolor=black;\norientation=portrait;\nfontsize=20;\ndpi=32;\n";

// A program given as instruction kinds; gotos get their targets and
// guards afterwards. Location numbers follow the order.
class GraphTest: public ::testing::Test
{
protected:
  goto_programt program;
  std::vector<goto_programt::targett> at;

  void SetUp() override
  {
    static bool registered = false;
    if(!registered)
      register_language(new_ansi_c_language);
    registered = true;
    config.ansi_c.set_32();
  }

  void build(std::initializer_list<goto_program_instruction_typet> types)
  {
    for(goto_program_instruction_typet t : types)
      at.push_back(program.add_instruction(t));
    program.number_locations();
  }

  static exprt condition(const char *name) { return symbol_exprt(name, bool_typet()); }

  void jump(unsigned from, unsigned to, const exprt &guard)
  {
    at[from]->targets.push_back(at[to]);
    at[from]->guard = guard;
  }

  // the successors of instruction i as "taken | fall-through" numbers
  std::string successors(unsigned i)
  {
    velmira::successorst taken, fall_through;
    velmira::find_next(program.instructions, at[i], taken, fall_through);
    std::string s;
    for(const auto &t : taken)
      s += std::to_string(t->location_number) + " ";
    s += "|";
    for(const auto &t : fall_through)
      s += " " + std::to_string(t->location_number);
    return s;
  }

  std::string graph(bool full)
  {
    std::ostringstream out;
    velmira::write_plain_graph(out, program, full);
    return out.str();
  }
};

}

TEST_F(GraphTest, Edges)
{
  // 0: x; 1: IF c GOTO 0; 2: IF d GOTO 3; 3: x
  build({ASSIGN, GOTO, GOTO, ASSIGN});
  jump(1, 0, condition("c"));
  jump(2, 3, condition("d"));

  struct caset
  {
    unsigned from, to;
    const char *label, *line;
  } cases[] = {
    {1, 0, "true", "Node_1 -> Node_0 [fontsize=20,label=\"true\",color=red];\n"},
    // the fall-through edge of a backward goto is not red
    {1, 2, "false", "Node_1 -> Node_2 [fontsize=20,label=\"false\"];\n"},
    // an unlabelled edge is never red
    {1, 0, "", "Node_1 -> Node_0 ;\n"},
    {2, 3, "true", "Node_2 -> Node_3 [fontsize=20,label=\"true\"];\n"},
    // an edge back from an instruction that is no backward goto
    {3, 0, "back", "Node_3 -> Node_0 [fontsize=20,label=\"back\"];\n"},
  };
  for(const caset &c : cases)
  {
    std::ostringstream out;
    velmira::write_edge(out, *at[c.from], *at[c.to], c.label);
    EXPECT_EQ(out.str(), c.line);
  }
}

TEST_F(GraphTest, SuccessorsThroughUndrawnInstructions)
{
  // 0: IF c GOTO 3; 1: SKIP; 2: x; 3: LOCATION; 4: GOTO 6; 5: x;
  // 6: y; 7: GOTO 8; 8: GOTO 7; 9: x; 10: END_FUNCTION
  build({GOTO, SKIP, ASSIGN, LOCATION, GOTO, ASSIGN, ASSIGN, GOTO, GOTO, ASSIGN, END_FUNCTION});
  jump(0, 3, condition("c"));
  jump(4, 6, true_exprt());
  jump(7, 8, true_exprt());
  jump(8, 7, true_exprt());

  // taken through LOCATION and GOTO(true) to 6, falling through SKIP to 2
  EXPECT_EQ(successors(0), "6 | 2");
  // falling into a jump: its target
  EXPECT_EQ(successors(2), "| 6");
  // a cycle of two jumps adds no successor, and the search ends
  EXPECT_EQ(successors(6), "|");
  // through END_FUNCTION: nothing
  EXPECT_EQ(successors(9), "|");

  // a goto to itself with the guard true
  goto_programt::targett self = at[8];
  self->targets.clear();
  self->targets.push_back(self);
  EXPECT_EQ(successors(6), "|");
}

TEST_F(GraphTest, EmptyProgram)
{
  EXPECT_EQ(graph(false),
            std::string(header) + "Node__0 [shape=Mrecord,fontsize=22,label=\"?\"];\n}\n");
  EXPECT_EQ(graph(true), graph(false));
}

TEST_F(GraphTest, DrawnInstructionsAndLabels)
{
  // 0: IF c GOTO 0 (a loop); 1: SKIP; 2: ASSERT d; 3: IF FALSE GOTO 5;
  // 4: RETURN; 5: END_THREAD; 6: END_FUNCTION
  build({GOTO, SKIP, ASSERT, GOTO, RETURN, END_THREAD, END_FUNCTION});
  jump(0, 0, condition("c"));
  at[2]->guard = condition("d");
  jump(3, 5, false_exprt());
  at[4]->code = codet("return");

  EXPECT_EQ(graph(false),
            std::string(header) +
              "Init [style=invis];\n"
              "Init -> Node_0 ;\n"
              "Node_0 [shape=Mrecord,fontsize=22,label=\"0|GOTO(c)\",style=\"filled\", "
              "fillcolor=\"#DDFFBB\"];\n"
              "Node_0 -> Node_0 [fontsize=20,label=\"true\"];\n"
              "Node_0 -> Node_2 [fontsize=20,label=\"false\"];\n"
              "Node_2 [shape=Mrecord,fontsize=22,label=\"2|TARGET(!d)\",style="
              "\"filled\", fillcolor=\"#FF9EA3\"];\n"
              "Node_2 -> Node_3 ;\n"
              "Node_3 [shape=Mrecord,fontsize=22,label=\"3|GOTO(FALSE)\",style="
              "\"filled\", fillcolor=\"#DDFFBB\"];\n"
              "Node_3 -> Node_5 [fontsize=20,label=\"true\"];\n"
              "Node_3 -> Node_4 [fontsize=20,label=\"false\"];\n"
              "Node_4 [shape=Mrecord,fontsize=22,label=\"4|  return;\"];\n"
              "Node_5 [shape=Mrecord,fontsize=22,label=\"5|End of Thread\"];\n"
              "}\n");

  // every instruction drawn; a goto guarded by false has only its false
  // edge
  std::string full = graph(true);
  EXPECT_NE(full.find("Node_1 [shape=Mrecord,fontsize=22,label=\"1|SKIP\"];\nNode_1 -> Node_2 ;\n"),
            std::string::npos);
  EXPECT_NE(full.find("Node_3 -> Node_4 [fontsize=20,label=\"false\"];\nNode_4"),
            std::string::npos);
  EXPECT_EQ(full.find("Node_3 -> Node_5"), std::string::npos);
  EXPECT_NE(full.find("Node_6 [shape=Mrecord,fontsize=22,label=\"6|END\"];\n}\n"),
            std::string::npos);
}

TEST(OutputPicture, NamesReachDotAsOneArgumentEach)
{
  temp_dirt dir;
  const std::string dot_file = dir / "a b;c.dot";
  {
    std::ofstream out(dot_file);
    out << "digraph G { a -> b; }\n";
  }

  std::ostringstream messages;
  unsigned iteration = 0;
  velmira::qmessage_handlert handler(messages, &iteration);
  velmira::output_png(handler, dot_file);
  velmira::output_pdf(handler, dot_file);

  EXPECT_EQ(messages.str(),
            "[0] \"writing png (" + (dir / "a b;c.png") + ")\"\n[0] \"writing pdf (" +
              (dir / "a b;c.pdf") + ")\"\n");
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"a b;c.dot", "a b;c.pdf", "a b;c.png"}));
  EXPECT_EQ(read_file(dir / "a b;c.png").substr(1, 3), "PNG");
}
