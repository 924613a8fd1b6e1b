#include "graph_writer.h"

#include <ostream>
#include <set>

#include <util/shell_command.h>
#include <util/string_helpers.h>

namespace velmira
{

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

  if(!label.empty())
  {
    out << "[fontsize=20,label=\"" << label << "\"";

    bool jumps_back = false;
    if(from.is_goto())
      for(const goto_programt::targett &t : from.targets)
        if(t->location_number <= from.location_number)
          jumps_back = true;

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
    if((it->is_goto() && it->guard.is_true()) || next == program.end())
      break;

    if(next->is_skip() || next->is_location() || next->is_end_function())
    {
      it = next;
      continue;
    }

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

  for(const goto_programt::instructiont *i : entered)
    path.erase(i);
}

void write_node(std::ostream &out, goto_programt::const_targett it)
{
  out << "Node_" << it->location_number << " [shape=Mrecord,fontsize=22,label=\""
      << it->location_number << "|" << pc_string(it) << "\"";
  if(it->is_assert())
    out << ",style=\"filled\", fillcolor=\"#FF9EA3\"";
  else if(it->is_goto() && !it->guard.is_true())
    out << ",style=\"filled\", fillcolor=\"#DDFFBB\"";
  out << "];\n";
}

void write_edges(std::ostream &out, const goto_programt &program, goto_programt::const_targett it,
                 bool full)
{
  if(it->is_return() || it->is_end_thread())
    return;

  goto_programt::const_targett next = it;
  ++next;
  bool has_next = next != program.instructions.end();

  if(full)
  {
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

  bool labelled = !taken.empty() && !fall_through.empty();
  for(const goto_programt::const_targett &t : taken)
    write_edge(out, *it, *t, labelled ? "true" : "");
  for(const goto_programt::const_targett &t : fall_through)
    write_edge(out, *it, *t, labelled ? "false" : "");
}

void render(qmessage_handlert &handler, const std::string &dot_file, const std::string &format)
{
  std::string picture = change_extension(dot_file, format);
  handler.print(6, "\"writing " + format + " (" + picture + ")\"");
  run_shell_command("dot -T" + format + " " + shell_quote(dot_file) + " -o " +
                    shell_quote(picture));
}

}

void find_next(const goto_programt::instructionst &program, goto_programt::const_targett it,
               successorst &taken, successorst &fall_through)
{
  patht path;
  find_next_rec(program, it, taken, fall_through, path);
}

void write_plain_graph(std::ostream &out, const goto_programt &program, bool full)
{
  write_graph_header(out);

  if(program.instructions.empty())
  {
    out << "Node_"
        << "_0 "
        << "[shape=Mrecord,fontsize=22,label=\"?\"];\n";
    out << "}\n";
    return;
  }

  out << "Init [style=invis];\n";
  out << "Init -> Node_0 ;\n";

  for(goto_programt::const_targett it = program.instructions.begin();
      it != program.instructions.end(); ++it)
  {
    if(!full && !is_drawn(*it))
      continue;
    write_node(out, it);
    write_edges(out, program, it, full);
  }

  out << "}\n";
}

void output_png(qmessage_handlert &handler, const std::string &dot_file)
{
  render(handler, dot_file, "png");
}

void output_pdf(qmessage_handlert &handler, const std::string &dot_file)
{
  render(handler, dot_file, "pdf");
}

}
