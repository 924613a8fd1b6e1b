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
#include <string>

#include <goto-programs/goto_program.h>

#include "qmessage_handler.h"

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

// the graph of a program; `full` draws every instruction
void write_plain_graph(std::ostream &out, const goto_programt &program, bool full);

// Render the dot file to a picture beside it (the extension replaced) with
// Graphviz dot, started through the shell with both names quoted; the
// status of dot is not examined.
void output_png(qmessage_handlert &handler, const std::string &dot_file);
void output_pdf(qmessage_handlert &handler, const std::string &dot_file);

}

#endif
