/*
 * Prints goto programs as dot text and runs dot to turn such a file into a picture. Both graph
 * writers follow one scheme: a header that opens the braces, an invisible start node, then for
 * each drawn instruction its node and its outgoing edges, and the closing brace. Nodes are named
 * by location number, so those numbers must be unique and current before a writer is called.
 * Unless the full graph is wanted, edge ends come from a search that passes over undrawn
 * instructions. Rendering is a separate step on a dot file already on disk.
 */
#include "graph_writer.h"

#include <ostream>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <langapi/language_util.h>
#include <util/i2string.h>
#include <util/safe_output.h>
#include <util/shell_command.h>
#include <util/string_helpers.h>

namespace velmira
{

// Leaves the brace of the digraph open: the caller has to write the closing one after its last
// statement.
void write_graph_header(std::ostream &out)
{
  out << "digraph G {\n"
      << "color=black;\n"
      << "orientation=portrait;\n"
      << "fontsize=20;\n"
      << "dpi=32;\n";
}

void write_edge(std::ostream &out, const goto_programt::instructiont &from,
                const goto_programt::instructiont &to, const std::string &label)
{
  out << "Node_" << from.location_number << " -> "
      << "Node_" << to.location_number << " ";

  // An edge without a label gets no attributes at all, so a backward edge without one is not red
  // either.
  if(!label.empty())
  {
    out << "[fontsize=20,label=\"" << label << "\"";

    bool jumps_back = false;
    if(from.is_goto())
      for(const goto_programt::targett &t : from.targets)
        if(t->location_number <= from.location_number)
          jumps_back = true;

    // With a goto at 7 that targets 3, the edge 7 to 3 is red, while its edge on to 8 is not
    // because 8 lies ahead. The comparison is strict, so an edge from a location to itself keeps
    // the default colour.
    if(jumps_back && to.location_number < from.location_number)
      out << ",color=red";
    out << "]";
  }

  out << ";\n";
}

bool is_drawn(const goto_programt::instructiont &instruction)
{
  return !(instruction.is_skip() || instruction.is_location() || instruction.is_end_function() ||
           (instruction.is_goto() && instruction.guard.is_true()));
}

namespace
{

// Addresses are kept, so membership means the very same instruction and not one with equal
// content.
typedef std::set<const goto_programt::instructiont *> patht;

// One step of the search from `it`, with the instructions of the current
// path in `path` so that a cycle of undrawn instructions ends. A run of
// undrawn instructions one after another is followed in a loop, not by
// recursion.
void find_next_rec(const goto_programt::instructionst &program, goto_programt::const_targett it,
                   successorst &taken, successorst &fall_through, patht &path)
{
  std::vector<const goto_programt::instructiont *> entered;

  while(path.insert(&*it).second)
  {
    entered.push_back(&*it);

    // Only the instruction a call starts from can be a goto here, since the loop moves on over
    // skips, locations and function ends alone. Whatever lies behind a target still belongs to the
    // taken branch, so the nested call gets `taken` for both of its lists.
    if(it->is_goto())
      for(const goto_programt::targett &t : it->targets)
      {
        if(is_drawn(*t))
          taken.push_back(t);
        else
          find_next_rec(program, t, taken, taken, path);
      }

    goto_programt::const_targett next = it;
    ++next;
    // A goto with the guard true never falls through, and the last instruction has nothing after
    // it; `next` must not be dereferenced in that case.
    if((it->is_goto() && it->guard.is_true()) || next == program.end())
      break;

    if(next->is_skip() || next->is_location() || next->is_end_function())
    {
      it = next;
      continue;
    }

    // Falling into an unconditional goto means going on at its targets, so these count as
    // fall-through successors although they are reached by a jump.
    if(next->is_goto() && next->guard.is_true())
    {
      for(const goto_programt::targett &t : next->targets)
      {
        if(is_drawn(*t))
          fall_through.push_back(t);
        else
          find_next_rec(program, t, fall_through, fall_through, path);
      }
    }
    else
      fall_through.push_back(next);
    break;
  }

  // Only what this call entered is removed, so the caller's part of the path stays. Another branch
  // may then pass through the same instructions again, and a successor reached in two ways is
  // listed twice.
  for(const goto_programt::instructiont *i : entered)
    path.erase(i);
}

void write_node(std::ostream &out, goto_programt::const_targett it, const namespacet &ns)
{
  out << "Node_" << it->location_number << " [shape=Mrecord,fontsize=22,label=\""
      << it->location_number << "|" << pc_string(it, ns) << "\"";
  if(it->is_assert())
    out << ",style=\"filled\", fillcolor=\"#FF9EA3\"";
  else if(it->is_goto() && !it->guard.is_true())
    out << ",style=\"filled\", fillcolor=\"#DDFFBB\"";
  out << "];\n";
}

void write_edges(std::ostream &out, const goto_programt &program, goto_programt::const_targett it,
                 bool full)
{
  // Control does not go on to the next instruction from these two, so they get no edge even in the
  // full graph.
  if(it->is_return() || it->is_end_thread())
    return;

  goto_programt::const_targett next = it;
  ++next;
  bool has_next = next != program.instructions.end();

  if(full)
  {
    // Constant guards drop the edge that cannot be followed: guard true leaves only the "true"
    // edge, guard false only the "false" one. Just the first target is drawn in this mode.
    if(it->is_goto())
    {
      if(!it->guard.is_true() && has_next)
        write_edge(out, *it, *next, "false");
      if(!it->guard.is_false() && !it->targets.empty())
        write_edge(out, *it, *it->targets.front(), "true");
    }
    else if(!it->is_end_function() && has_next)
      write_edge(out, *it, *next, "");
    return;
  }

  successorst taken, fall_through;
  find_next(program.instructions, it, taken, fall_through);

  // Labels are written only when there are two sides to tell apart. If one side leads to no drawn
  // instruction, the edges of the other stay unlabelled.
  bool labelled = !taken.empty() && !fall_through.empty();
  for(const goto_programt::const_targett &t : taken)
    write_edge(out, *it, *t, labelled ? "true" : "");
  for(const goto_programt::const_targett &t : fall_through)
    write_edge(out, *it, *t, labelled ? "false" : "");
}

// the one node of the graph of an empty program, and the end
void write_empty_graph_end(std::ostream &out)
{
  out << "Node_"
      << "_0 "
      << "[shape=Mrecord,fontsize=22,label=\"?\"];\n";
  out << "}\n";
}

std::string render(qmessage_handlert &handler, const std::string &dot_file,
                   const std::string &format)
{
  // The picture's name comes from the dot file's, so g.dot with the format png gives g.png.
  std::string picture = change_extension(dot_file, format);
  handler.print(6, "\"writing " + format + " (" + picture + ")\"");
  return render_picture(dot_file, picture, format);
}

}

std::string render_picture(const std::string &dot_file, const std::string &picture,
                           const std::string &format)
{
  const std::string failed = "picture not made, the earlier one kept (" + picture + "): ";
  safe_output_targett target(picture);
  if(!target.ok())
    return "cannot open output file (" + picture + ")";
  // dot reads the graph on its standard input and writes the picture on
  // its standard output, the temporary file's own descriptor: neither
  // name reaches it, so none is taken for an option or opened again
  const int graph = open(dot_file.c_str(), O_RDONLY | O_CLOEXEC);
  if(graph < 0)
    return failed + "cannot read " + dot_file;
  const int out = target.direct()
    ? open(target.path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)
    : target.take_descriptor();
  if(out < 0)
  {
    // The early return has to release the graph's descriptor itself, as the close after the run is
    // not reached.
    close(graph);
    return "cannot open output file (" + picture + ")";
  }
  const program_resultt result = run_program({"dot", "-T" + format}, graph, out);
  close(graph);
  struct stat st;
  // The size must be read while the descriptor is still open. Only a regular file is judged by it,
  // because a size of 0 says nothing about a pipe or a device.
  const bool empty = fstat(out, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
  // The result is kept because close can report a write error that did not show before. It is
  // looked at only after dot's own failure and the empty output, which name the cause more
  // closely.
  const bool closed = close(out) == 0;
  if(!result.succeeded())
    return failed + "dot " + result.failure();
  if(empty)
    return failed + "dot wrote nothing";
  // The commit comes last and runs only if all the checks before it passed, since it is what puts
  // the new picture in place.
  if(!closed || !target.commit())
    return "failed to write " + picture;
  return "";
}

void find_next(const goto_programt::instructionst &program, goto_programt::const_targett it,
               successorst &taken, successorst &fall_through)
{
  patht path;
  find_next_rec(program, it, taken, fall_through, path);
}

void write_plain_graph(std::ostream &out, const goto_programt &program, bool full,
                       const namespacet &ns)
{
  write_graph_header(out);

  if(program.instructions.empty())
  {
    write_empty_graph_end(out);
    return;
  }

  out << "Init [style=invis];\n";
  // The arrow names Node_0 outright, so it marks the entry only if the first instruction has
  // location number 0.
  out << "Init -> Node_0 ;\n";

  for(goto_programt::const_targett it = program.instructions.begin();
      it != program.instructions.end(); ++it)
  {
    if(!full && !is_drawn(*it))
      continue;
    write_node(out, it, ns);
    write_edges(out, program, it, full);
  }

  out << "}\n";
}

std::string fill_colour(double difference, bool chosen, bool refined)
{
  // The chosen location is plain blue whatever its difference and refinement are.
  if(chosen)
    return double_to_hex(0) + double_to_hex(0) + double_to_hex(1.0);
  // For a difference from 0 to 1 red and green stay between 0.75 and 1 and always add up to 1.75.
  // Difference 0 gives red 0.75 and green 1, difference 1 the reverse, and 0.5 gives 0.875 for
  // both. Blue rises from 0.75 to 1 where a predicate was added.
  return double_to_hex(difference * 0.25 + 0.75) + double_to_hex((1 - difference) * 0.25 + 0.75) +
    double_to_hex(refined ? 1.0 : 0.75);
}

namespace
{

template<typename V>
V annotation(const std::map<goto_programt::const_targett, V, goto_programt::target_less> &map,
             goto_programt::const_targett pc)
{
  // A lookup with find leaves the map as it is, and a missing location yields the zero value of
  // the type.
  auto entry = map.find(pc);
  return entry == map.end() ? V() : entry->second;
}

// The text ends the statement, so it is written last. constraint=false keeps these links from
// influencing the ranks of the control flow.
const char *const dashed_edge =
  "[style=\"dashed,setlinewidth(10)\",arrowhead=tee,color=gray,constraint=false];\n";

}

void write_annotated_graph(std::ostream &out, const goto_programt &program,
                           const qabstract_modelt &model, const graph_annotationst &annotations,
                           const graph_predicate_optionst &options, const namespacet &ns)
{
  write_graph_header(out);

  const qabstract_programt &abstract = model.goto_program;
  if(abstract.instructions.empty())
  {
    write_empty_graph_end(out);
    return;
  }

  const unsigned predicates = unsigned(model.predicates.size());

  if(options.predicate_boxes)
    for(unsigned k = 0; k < predicates; k++)
    {
      std::string text = from_expr(ns, "", model.predicates[k]);
      out << "Pred_" << k << " [shape=box,fontsize=22,rank=source,label=\"" << escape(text) << " ("
          << k << ")\"];\n";
    }

  out << "Init [style=invis];\n";
  out << "Init -> Node_0 ;\n";

  bool drawn_before = false;
  qabstract_transition_relationt::local_predicatest previous;

  for(const qabstract_programt::instructiont &a : abstract.instructions)
  {
    // This must point into `program`, because the edges are found by stepping from it to that
    // program's end.
    const goto_programt::const_targett c = a.code.concrete_pc;
    if(!options.full && !is_drawn(*c))
      continue;
    const unsigned L = c->location_number;
    const qabstract_transition_relationt::local_predicatest &local =
      a.code.transition_relation.local_predicates;

    // whether this location tracks the predicates of the one drawn before
    bool same = drawn_before && predicates > 0;
    for(unsigned k = 0; same && k < predicates; k++)
    {
      auto here = local.find(k);
      auto there = previous.find(k);
      // A predicate without an entry counts the same as one with the entry false, so only the
      // tracked sets are compared. The first drawn location, or a model without predicates, never
      // counts as the same.
      same = (here != local.end() && here->second) == (there != previous.end() && there->second);
    }
    previous = local;
    drawn_before = true;

    const bool own_box = options.boxes || (options.shared_boxes && !same);
    const std::string box =
      options.shared_boxes && same ? "Node_" + i2string(L - 1) : "Preds_" + i2string(L);

    // The links to the boxes do not constrain ranks, so this group is what puts the box level with
    // its location.
    if(own_box)
      out << "{ rank= same; Node_" << L << "; Preds_" << L << " }\n";

    std::string predicate_text;
    std::vector<unsigned> tracked;
    for(const auto &[k, is_local] : local)
    {
      if(!is_local)
        continue;
      // The number is added before the text, so a size above 1 means a separator is due. Entries 0
      // true, 1 false and 3 true give "0,3" when numbers are shown.
      tracked.push_back(k);
      if(own_box)
      {
        std::string text = from_expr(ns, "", model.predicates[k]);
        predicate_text += (tracked.size() > 1 ? "\\n" : "") + escape(text);
      }
      else if(options.numbers)
        predicate_text += (tracked.size() > 1 ? "," : "") + i2string(k);
    }

    std::string refinement_text;
    // The numbers shown are positions in the list of the last refinement: if entries 0 and 2 name
    // this location, the text is "0,2".
    for(std::size_t i = 0; i < annotations.refined.size(); i++)
      if(annotations.refined[i] == c)
        refinement_text += (refinement_text.empty() ? "" : ",") + i2string(unsigned(i));
    const bool refined = !refinement_text.empty();
    const bool chosen = annotation(annotations.chosen, c);

    out << "Node_" << L << " [shape=Mrecord,fontsize=22,label=\"" << L << "|" << pc_string(c, ns);
    // The angle brackets are escaped because dot reads bare ones in a record label as a port name.
    if(options.numbers)
      out << "| " << (tracked.empty() ? " \\<none\\> " : predicate_text);
    out << "| " << annotation(annotations.states, c);
    if(refined)
      out << "| " << refinement_text;
    out << "\"";
    // A location missing from the map counts as reachable. An unreachable one is greyed and gets
    // no fill, even if it is the chosen one.
    if(!annotation(annotations.unreachable, c))
    {
      out << ",style=\"filled"
          << ",setlinewidth(1)"
          << "\""
          << ", fillcolor=\"#"
          << fill_colour(annotation(annotations.difference, c), chosen, refined)
          << (chosen ? "\",fontcolor=\"#FFFFFF\"" : "\"");
    }
    else
      out << ",color=\"#BCBCBC\",fontcolor=\"#BCBCBC\"";
    out << "];\n";

    if(own_box)
      out << "Preds_" << L << " [shape=box,fontsize=22,labeljust=l,label=\""
          << (tracked.empty() ? " \\<none\\> " : predicate_text) << "\"];\n";

    if(options.boxes || options.shared_boxes)
      out << "Node_" << L << " -> " << box << dashed_edge;

    if(options.predicate_boxes)
      for(unsigned k : tracked)
        out << "Node_" << L << " -> "
            << "Pred_" << k << " " << dashed_edge;

    write_edges(out, program, c, options.full);
  }

  out << "}\n";
}

std::string output_png(qmessage_handlert &handler, const std::string &dot_file)
{
  return render(handler, dot_file, "png");
}

std::string output_pdf(qmessage_handlert &handler, const std::string &dot_file)
{
  return render(handler, dot_file, "pdf");
}

}
