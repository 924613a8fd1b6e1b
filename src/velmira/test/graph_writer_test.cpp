// Control-flow graphs in dot form: edges, the successors drawn through
// the instructions left out, whole graphs, and rendering with dot.
#include <gtest/gtest.h>

#include <sstream>

#include <testing/c_language.h>
#include <ansi-c/c_types.h>
#include <langapi/mode.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/std_code.h>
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
  c_language_registrationt c_language;
  goto_programt program;
  std::vector<goto_programt::targett> at;

  void SetUp() override { config.ansi_c.set_32(); }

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
    contextt context;
    const namespacet ns(context);
    velmira::write_plain_graph(out, program, full, ns);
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

namespace
{

// The concrete program mirrored by an abstract one; locals gives the
// predicates tracked at each location, a string of 0 and 1 per predicate.
class AnnotatedGraphTest: public GraphTest
{
protected:
  qabstract_modelt model;
  velmira::graph_annotationst annotations;
  velmira::graph_predicate_optionst options;
  contextt context;
  namespacet ns{context};

  void abstract(const std::vector<std::string> &predicates, const std::vector<std::string> &locals)
  {
    // assignments x = 0, x = 1, ... in order
    int n = 0;
    for(goto_programt::instructiont &i : program.instructions)
      if(i.is_assign())
        i.code = code_assignt(symbol_exprt("x", int_type()), from_integer(n++, int_type()));
      else if(i.is_return())
        i.code = codet("return");
    for(const std::string &p : predicates)
      model.predicates.lookup(symbol_exprt(p, bool_typet()));
    unsigned l = 0;
    for(auto c = program.instructions.cbegin(); c != program.instructions.cend(); ++c, ++l)
    {
      qabstract_programt::targett a = model.goto_program.add_instruction(c->type);
      a->location_number = c->location_number;
      a->code.concrete_pc = c;
      for(unsigned k = 0; k < predicates.size(); k++)
        a->code.transition_relation.local_predicates[k] = l < locals.size() && locals[l][k] == '1';
    }
  }

  std::string graph()
  {
    std::ostringstream out;
    velmira::write_annotated_graph(out, program, model, annotations, options, ns);
    return out.str();
  }

  // the lines of the graph that begin with the prefix
  std::string lines(const std::string &prefix)
  {
    std::istringstream in(graph());
    std::string line, r;
    while(std::getline(in, line))
      if(line.compare(0, prefix.size(), prefix) == 0)
        r += line + "\n";
    return r;
  }
};

}

TEST_F(AnnotatedGraphTest, FillColoursFollowTheBoundsAndTheRefinement)
{
  EXPECT_EQ(velmira::fill_colour(0.5, false, false), "DFDFBF");
  EXPECT_EQ(velmira::fill_colour(0, false, false), "BFFFBF");
  EXPECT_EQ(velmira::fill_colour(1, false, true), "FFBFFF");
  EXPECT_EQ(velmira::fill_colour(0.5, true, true), "0000FF");

  // 0: x = 0; 1: x = 1; 2: x = 2; 3: RETURN; 4: END_FUNCTION
  build({ASSIGN, ASSIGN, ASSIGN, RETURN, END_FUNCTION});
  abstract({"p"}, {"1", "0", "0", "0"});
  annotations.difference[at[0]] = 0.5;
  annotations.states[at[0]] = 2;
  annotations.chosen[at[1]] = true;
  annotations.unreachable[at[2]] = true;
  annotations.refined = {at[1], at[0], at[1]};

  EXPECT_EQ(
    lines("Node_"),
    "Node_0 [shape=Mrecord,fontsize=22,label=\"0|  x = 0;| 2| 1\",style=\"filled,setlinewidth("
    "1)\", fillcolor=\"#DFDFFF\"];\n"
    "Node_0 -> Node_1 ;\n"
    "Node_1 [shape=Mrecord,fontsize=22,label=\"1|  x = 1;| 0| 0,2\",style=\"filled,setlinewidth("
    "1)\", fillcolor=\"#0000FF\",fontcolor=\"#FFFFFF\"];\n"
    "Node_1 -> Node_2 ;\n"
    "Node_2 [shape=Mrecord,fontsize=22,label=\"2|  x = 2;| 0\",color=\"#BCBCBC\",fontcolor=\""
    "#BCBCBC\"];\n"
    "Node_2 -> Node_3 ;\n"
    "Node_3 [shape=Mrecord,fontsize=22,label=\"3|  return;| 0\",style=\"filled,setlinewidth("
    "1)\", fillcolor=\"#BFFFBF\"];\n");
}

TEST_F(AnnotatedGraphTest, PredicateBoxesNumbersAndSharedBoxes)
{
  model.goto_program.instructions.clear();
  EXPECT_EQ(graph(), std::string(header) + "Node__0 [shape=Mrecord,fontsize=22,label=\"?\"];\n}\n");

  build({ASSIGN, ASSIGN, ASSIGN, END_FUNCTION});
  abstract({"p", "q"}, {"11", "11", "00"});

  // numbers in the label
  options.numbers = true;
  EXPECT_EQ(lines("Node_0 ["),
            "Node_0 [shape=Mrecord,fontsize=22,label=\"0|  x = 0;| 0,1| 0\",style="
            "\"filled,setlinewidth(1)\", fillcolor=\"#BFFFBF\"];\n");
  EXPECT_NE(lines("Node_2 [").find("|  \\<none\\> | 0\""), std::string::npos);

  // one box per run of equal predicates, the later ones linking back
  options.numbers = false;
  options.shared_boxes = true;
  EXPECT_EQ(lines("Preds_"),
            "Preds_0 [shape=box,fontsize=22,labeljust=l,label=\"p\\nq\"];\n"
            "Preds_2 [shape=box,fontsize=22,labeljust=l,label=\" \\<none\\> \"];\n");
  const char *dashed = "[style=\"dashed,setlinewidth(10)\",arrowhead=tee,color=gray,constraint="
                       "false];\n";
  EXPECT_EQ(lines("Node_1 -> "), "Node_1 -> Node_0" + std::string(dashed) + "Node_1 -> Node_2 ;\n");
  EXPECT_EQ(lines("{ rank"), "{ rank= same; Node_0; Preds_0 }\n{ rank= same; Node_2; Preds_2 }\n");

  // one box per predicate
  options.shared_boxes = false;
  options.predicate_boxes = true;
  EXPECT_EQ(lines("Pred_"),
            "Pred_0 [shape=box,fontsize=22,rank=source,label=\"p (0)\"];\n"
            "Pred_1 [shape=box,fontsize=22,rank=source,label=\"q (1)\"];\n");
  EXPECT_EQ(lines("Node_0 -> Pred"),
            "Node_0 -> Pred_0 " + std::string(dashed) + "Node_0 -> Pred_1 " + dashed);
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
