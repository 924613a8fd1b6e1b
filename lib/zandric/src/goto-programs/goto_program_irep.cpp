#include "goto_program_irep.h"

#include <iostream>
#include <unordered_map>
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
class variable_treest
{
public:
  const irept &list(const goto_programt::local_variablest &variables)
  {
    if(previous == nullptr || *previous != variables)
    {
      previous_tree = irept();
      irept::subt &sub = previous_tree.get_sub();
      sub.reserve(variables.size());
      for(const irep_idt &v : variables)
        sub.push_back(name_tree(v));
    }
    previous = &variables;
    return previous_tree;
  }

private:
  std::unordered_map<irep_idt, irept, dstring_hash> names;
  const goto_programt::local_variablest *previous = nullptr;
  irept previous_tree;

  const irept &name_tree(const irep_idt &name)
  {
    auto found = names.find(name);
    if(found == names.end())
      found = names.emplace(name, irept(name)).first;
    return found->second;
  }
};

void convert_instruction(const goto_programt::instructiont &instruction, irept &irep,
                         variable_treest &variable_trees)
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
    irep.add("variables") = variable_trees.list(instruction.local_variables);
}

} // namespace

void convert(const goto_programt::instructiont &instruction, irept &irep)
{
  variable_treest variable_trees;
  convert_instruction(instruction, irep, variable_trees);
}

void convert(const goto_programt &program, irept &irep)
{
  irep.id("goto-program");
  variable_treest variable_trees;
  for(const goto_programt::instructiont &i : program.instructions)
  {
    irep.get_sub().push_back(irept());
    convert_instruction(i, irep.get_sub().back(), variable_trees);
  }
}

void convert(const irept &irep, goto_programt::instructiont &instruction)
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

  for(const irept &v : irep.find("variables").get_sub())
    instruction.local_variables.insert(v.id());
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

  for(const irept &child : irep.get_sub())
  {
    goto_programt::targett it = program.add_instruction();
    convert(child, *it);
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
