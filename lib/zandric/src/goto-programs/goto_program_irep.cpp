#include "goto_program_irep.h"

#include <iostream>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <util/i2string.h>

namespace
{

// a decimal number of at most max; false for anything else
bool parse_decimal(const std::string &text, unsigned max, unsigned &result)
{
  if(text.empty() || text.size() > 10)
    return false;
  unsigned long long value = 0;
  for(char c : text)
  {
    if(c < '0' || c > '9')
      return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if(value > max)
    return false;
  result = static_cast<unsigned>(value);
  return true;
}

// The trees of the local-variable lists of one program. An instruction
// lists every variable declared before it in its blocks, so the lists of
// a program hold about instructions * locals names together: each name
// is one tree shared by every list that holds it, and an instruction
// whose list equals the one before it (the instructions of one statement)
// shares that list's tree, which the writer then hashes and finds once.
// A list of more than `flat_most` names that differs from one of the last
// lists written in fewer names than it holds (the next statement of a
// block) is written as that instruction's position and the names it adds,
// under the id "extends", with the names it drops in its named child
// "less", so that a block of n declarations takes about n names in the
// file rather than n^2.
class variable_treest
{
public:
  const irept &list(const goto_programt::local_variablest &variables, unsigned position)
  {
    if(previous == nullptr || *previous != variables)
    {
      previous_tree = irept();
      const recentt *base = nullptr;
      std::vector<irep_idt> added, dropped;
      if(variables.size() > flat_most)
        for(const recentt &r : recent)
        {
          std::vector<irep_idt> more = variables.difference(r.variables);
          std::vector<irep_idt> less = r.variables.difference(variables);
          const std::size_t changes = more.size() + less.size();
          if(changes < variables.size() &&
             (base == nullptr || changes < added.size() + dropped.size()))
          {
            base = &r;
            added.swap(more);
            dropped.swap(less);
          }
        }

      irept::subt &sub = previous_tree.get_sub();
      if(base != nullptr)
      {
        previous_tree.id("extends");
        sub.reserve(added.size() + 1);
        sub.push_back(irept(i2string(base->position)));
        for(const irep_idt &v : added)
          sub.push_back(name_tree(v));
        if(!dropped.empty())
        {
          irept::subt &less = previous_tree.add("less").get_sub();
          for(const irep_idt &v : dropped)
            less.push_back(name_tree(v));
        }
      }
      else
      {
        sub.reserve(variables.size());
        for(const irep_idt &v : variables)
          sub.push_back(name_tree(v));
      }

      if(recent.size() == recent_kept)
        recent.pop_back();
      recent.push_front(recentt{variables, position});
    }
    previous = &variables;
    return previous_tree;
  }

private:
  static constexpr std::size_t flat_most = 64;
  static constexpr std::size_t recent_kept = 2;

  struct recentt
  {
    goto_programt::local_variablest variables;
    unsigned position;
  };

  std::unordered_map<irep_idt, irept, dstring_hash> names;
  const goto_programt::local_variablest *previous = nullptr;
  irept previous_tree;
  std::list<recentt> recent;

  const irept &name_tree(const irep_idt &name)
  {
    auto found = names.find(name);
    if(found == names.end())
      found = names.emplace(name, irept(name)).first;
    return found->second;
  }
};

void convert_instruction(const goto_programt::instructiont &instruction, irept &irep,
                         variable_treest &variable_trees, unsigned position)
{
  irep.add("code") = instruction.code;

  if(!instruction.function.empty())
    irep.add("function").id(instruction.function);

  if(instruction.location.is_not_nil())
    irep.add("location") = instruction.location;

  irep.add("type").id(i2string(static_cast<unsigned>(instruction.type)));

  irep.add("guard") = instruction.guard;

  if(!instruction.event.empty())
    irep.add("event").id(instruction.event);

  if(!instruction.targets.empty())
  {
    irept &targets = irep.add("targets");
    for(const goto_programt::targett &t : instruction.targets)
      targets.get_sub().push_back(irept(i2string(t->location_number)));
  }

  if(!instruction.labels.empty())
  {
    irept &labels = irep.add("labels");
    for(const irep_idt &l : instruction.labels)
      labels.get_sub().push_back(irept(l));
  }

  if(!instruction.local_variables.empty())
    irep.add("variables") = variable_trees.list(instruction.local_variables, position);
}

} // namespace

void convert(const goto_programt::instructiont &instruction, irept &irep)
{
  variable_treest variable_trees;
  convert_instruction(instruction, irep, variable_trees, 0);
}

void convert(const goto_programt &program, irept &irep)
{
  irep.id("goto-program");
  variable_treest variable_trees;
  unsigned position = 0;
  for(const goto_programt::instructiont &i : program.instructions)
  {
    irep.get_sub().push_back(irept());
    convert_instruction(i, irep.get_sub().back(), variable_trees, position++);
  }
}

namespace
{

// The sets of the local-variable lists read from one program. The writer
// shares one list among the instructions of a statement, so a list node
// read before gives its set again. A new flat list is most often a recent
// one plus a name or two, and is then built from that set, sharing its
// nodes, rather than from nothing; a list that "extends" an earlier
// instruction's is that instruction's set less the names it drops, plus
// the names it adds.
class variable_setst
{
public:
  // the sets of the instructions read so far, by position
  std::vector<goto_programt::local_variablest> by_position;

  const goto_programt::local_variablest &set(const irept &list)
  {
    auto known = by_node.find(&list.read());
    if(known != by_node.end())
      return known->second;

    const irept::subt &sub = list.get_sub();
    goto_programt::local_variablest result;
    if(list.id() == "extends")
    {
      unsigned base;
      if(!parse_decimal(sub.front().id_string(), ~0u, base) || base >= by_position.size())
        throw "a variable list that extends no earlier instruction";
      result = by_position[base];
      for(const irept &v : list.find("less").get_sub())
        result.erase(v.id());
      for(auto v = sub.begin() + 1; v != sub.end(); ++v)
        result.insert(v->id());
    }
    else
    {
      std::unordered_set<irep_idt, dstring_hash> names;
      for(const irept &v : sub)
        names.insert(v.id());

      for(const goto_programt::local_variablest &candidate : recent)
      {
        std::size_t held = 0;
        for(const irep_idt &name : names)
          held += candidate.count(name);
        if(held == candidate.size())
        {
          result = candidate;
          break;
        }
      }
      for(const irep_idt &name : names)
        result.insert(name);
    }

    if(recent.size() == recent_kept)
      recent.pop_back();
    recent.push_front(result);
    return by_node.emplace(&list.read(), result).first->second;
  }

private:
  static constexpr std::size_t recent_kept = 2;
  std::unordered_map<const irept::dt *, goto_programt::local_variablest> by_node;
  std::list<goto_programt::local_variablest> recent;
};

void convert_instruction(const irept &irep, goto_programt::instructiont &instruction,
                         variable_setst &variable_sets)
{
  instruction.code = static_cast<const codet &>(irep.find("code"));
  instruction.function = irep.find("function").id();
  instruction.location = static_cast<const locationt &>(irep.find("location"));

  // an absent type is the unset type; anything else must be one of the
  // sixteen instruction types
  const irept &type = irep.find("type");
  unsigned t = NO_INSTRUCTION_TYPE;
  if(type.is_not_nil() && !parse_decimal(type.id_string(), FUNCTION_CALL, t))
    throw "instruction type out of range";
  instruction.type = static_cast<goto_program_instruction_typet>(t);

  instruction.guard = static_cast<const exprt &>(irep.find("guard"));
  instruction.event = irep.find("event").id();

  for(const irept &l : irep.find("labels").get_sub())
    instruction.labels.push_back(l.id());

  const irept &variables = irep.find("variables");
  if(!variables.get_sub().empty())
    instruction.local_variables.insert(variable_sets.set(variables));
  variable_sets.by_position.push_back(instruction.local_variables);
}

} // namespace

void convert(const irept &irep, goto_programt::instructiont &instruction)
{
  variable_setst variable_sets;
  convert_instruction(irep, instruction, variable_sets);
}

void convert(const irept &irep, goto_programt &program)
{
  if(irep.id() != "goto-program")
    throw "goto-program expected";

  program.instructions.clear();

  // the instructions by position, which is what a target names
  std::vector<goto_programt::targett> by_number;
  std::list<std::list<unsigned>> numbers;
  const unsigned unresolvable = ~0u;

  variable_setst variable_sets;
  for(const irept &child : irep.get_sub())
  {
    goto_programt::targett it = program.add_instruction();
    convert_instruction(child, *it, variable_sets);
    by_number.push_back(it);

    numbers.push_back(std::list<unsigned>());
    for(const irept &t : child.find("targets").get_sub())
    {
      unsigned n;
      if(!parse_decimal(t.id_string(), unresolvable - 1, n))
        n = unresolvable;
      numbers.back().push_back(n);
    }
  }

  program.number_locations();

  std::list<std::list<unsigned>>::const_iterator n_it = numbers.begin();
  for(goto_programt::instructiont &i : program.instructions)
  {
    for(unsigned n : *n_it)
    {
      if(n >= by_number.size())
      {
        std::cout << "Warning: could not resolve target link "
                  << "during irep->goto_program translation." << std::endl;
        throw 0;
      }
      i.targets.push_back(by_number[n]);
    }
    n_it++;
  }

  program.compute_incoming_edges();
  program.number_targets();
  program.number_locations();
}
