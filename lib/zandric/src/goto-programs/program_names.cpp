#include "program_names.h"

#include <unordered_set>

#include <util/expr.h>

namespace
{

class collectort
{
public:
  std::vector<irep_idt> names;

  // Pre-order through the operands; an expression shared by several
  // places is walked once (its names are then known already), so shared
  // trees cost once.
  void walk(const exprt &root)
  {
    static const irep_namet identifier_name("identifier");
    std::vector<const exprt *> work{&root};
    while(!work.empty())
    {
      const exprt &e = *work.back();
      work.pop_back();
      if(!walked.insert(&e.read()).second)
        continue;
      const irep_idt &identifier = e.get(identifier_name);
      if(!identifier.empty() && seen.insert(identifier).second)
        names.push_back(identifier);
      const exprt::operandst &operands = e.operands();
      for(auto o = operands.rbegin(); o != operands.rend(); ++o)
        work.push_back(&*o);
    }
  }

private:
  std::unordered_set<const void *> walked;
  std::unordered_set<irep_idt, dstring_hash> seen;
};

} // namespace

std::vector<irep_idt> names_in_program_order(const goto_programt &program)
{
  collectort collector;
  for(const auto &instruction : program.instructions)
  {
    collector.walk(static_cast<const exprt &>(instruction.code));
    collector.walk(instruction.guard);
  }
  return collector.names;
}
