/*******************************************************************\
 Control-flow graphs in the dot language of Graphviz, and their
 rendering to pictures with the outside dot program.

 A node is "Node_" and the instruction's location number. Unless every
 instruction is drawn (--full), SKIP, LOCATION and END_FUNCTION
 instructions and gotos with the guard true are left out and edges
 pass through them.
\*******************************************************************/
#ifndef VELMIRA_VELMIRA_GRAPH_WRITER_H
#define VELMIRA_VELMIRA_GRAPH_WRITER_H

#include <iosfwd>
#include <list>
#include <map>
#include <string>
#include <vector>

#include <goto-programs/goto_program.h>
#include <qcegar/qabstractor/qabstract_model.h>
#include <util/namespace.h>

#include <velmira/base/qmessage_handler.h>

namespace velmira
{

typedef std::list<goto_programt::const_targett> successorst;

void write_graph_header(std::ostream &out);

// one edge line; a labelled edge that jumps back from a loop's goto is red
void write_edge(std::ostream &out, const goto_programt::instructiont &from,
                const goto_programt::instructiont &to, const std::string &label);

// whether an instruction is a node of a graph that does not draw every
// instruction
bool is_drawn(const goto_programt::instructiont &instruction);

// The drawn successors of `it`: those reached through its targets go to
// `taken`, those reached by falling through to `fall_through`, following
// the edges through instructions that are not drawn. A cycle of such
// instructions adds nothing.
void find_next(const goto_programt::instructionst &program, goto_programt::const_targett it,
               successorst &taken, successorst &fall_through);

// the graph of a program; `full` draws every instruction; expressions
// are printed over the program's namespace
void write_plain_graph(std::ostream &out, const goto_programt &program, bool full,
                       const namespacet &ns);

// What the annotated graph shows of each location, keyed by concrete
// instruction; a location missing from a map counts as 0 or false.
struct graph_annotationst
{
  typedef goto_programt::const_targett pct;
  typedef goto_programt::target_less lesst;

  // how far the bounds still differ there, 0 to 1
  std::map<pct, double, lesst> difference;
  // the number of abstract states there
  std::map<pct, unsigned, lesst> states;
  // the location chosen for refinement
  std::map<pct, bool, lesst> chosen;
  // one entry per predicate the last refinement added, where it was added
  std::vector<pct> refined;
  // no abstract state is reachable there
  std::map<pct, bool, lesst> unreachable;
};

// which predicates the annotated graph shows, and how (the options
// --cfg-preds to --cfg-preds4, and --full)
struct graph_predicate_optionst
{
  bool full = false;
  // a box of its own per location with the predicates' texts
  bool boxes = false;
  // the predicate numbers inside the node's label
  bool numbers = false;
  // one box per run of locations that track the same predicates
  bool shared_boxes = false;
  // one box per predicate, linked from every location that tracks it
  bool predicate_boxes = false;
};

// The control-flow graph annotated with the state of the abstraction:
// per drawn location its number of abstract states, where the last
// refinement added predicates, a fill colour from light green (bounds
// equal) to light red (bounds 0 and 1), blue for the location chosen for
// refinement, grey for an unreachable one, and the local predicates as
// the options ask. Predicates are printed with ns.
void write_annotated_graph(std::ostream &out, const goto_programt &program,
                           const qabstract_modelt &model, const graph_annotationst &annotations,
                           const graph_predicate_optionst &options, const namespacet &ns);

// the six hex digits of the fill colour of a reachable location
std::string fill_colour(double difference, bool chosen, bool refined);

// Renders the dot file into the picture file in the format (png, pdf)
// with Graphviz dot, started without a shell (the graph on its standard
// input, the picture on its standard output). The picture is written to a
// temporary file beside it, which replaces the picture only when dot
// succeeds and wrote something; a failure keeps an earlier picture. Empty
// when the picture was made; otherwise what went wrong, for the message
// that fails the run ("picture not made, the earlier one kept (g.png): dot
// exited with status 1").
std::string render_picture(const std::string &dot_file, const std::string &picture,
                           const std::string &format);

// Render the dot file to a picture beside it (the extension replaced),
// as render_picture does, and give its result.
std::string output_png(qmessage_handlert &handler, const std::string &dot_file);
std::string output_pdf(qmessage_handlert &handler, const std::string &dot_file);

}

#endif
