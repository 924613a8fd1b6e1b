#include "float_choices.h"

#include <vector>

#include <util/i2string.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <util/symbol.h>

namespace
{

bool is_float(const typet &type)
{
  return type.id() == "floatbv";
}

// an expression whose value the decision procedure leaves free
bool is_free_float(const exprt &e)
{
  const irep_idt &id = e.id();
  if(id == "typecast" && e.operands().size() == 1)
    return (is_float(e.type()) || is_float(e.op0().type())) && e.type().id() != e.op0().type().id();
  if(!is_float(e.type()))
    return false;
  return id == "+" || id == "-" || id == "*" || id == "/" || id == "unary-" || id == "mod";
}

// whether e holds such a value (read only, so that trees the program
// shares stay shared where there is none)
bool has_free_float(const exprt &root)
{
  std::vector<const exprt *> todo{&root};
  while(!todo.empty())
  {
    const exprt &e = *todo.back();
    todo.pop_back();
    if(is_free_float(e))
      return true;
    for(const exprt &op : e.operands())
      todo.push_back(&op);
  }
  return false;
}

class float_choicest
{
public:
  explicit float_choicest(contextt &_context): context(_context) { }

  unsigned chosen = 0;

  // replaces the free values of e, outermost first, by new variables,
  // whose choices it appends to `choices`; with a stack of its own, as
  // expressions can nest deeper than the machine stack allows
  void replace(exprt &root, std::vector<exprt> &choices)
  {
    std::vector<exprt *> todo{&root};
    while(!todo.empty())
    {
      exprt &e = *todo.back();
      todo.pop_back();
      if(is_free_float(e))
      {
        symbolt symbol;
        symbol.base_name = "float_value$" + i2string(chosen++);
        symbol.name = "c::" + symbol.base_name.as_string();
        symbol.type = e.type();
        symbol.lvalue = true;
        symbol.mode = "C";
        context.add(symbol);
        const symbol_exprt variable(symbol.name, symbol.type);
        choices.push_back(variable);
        e = variable;
      }
      // (asking a leaf for its operands would give it an empty list)
      else if(e.has_operands())
        for(exprt &op : e.operands())
          todo.push_back(&op);
    }
  }

private:
  contextt &context;
};

} // namespace

unsigned choose_float_results(contextt &context, goto_programt &program)
{
  float_choicest choices(context);
  for(goto_programt::targett it = program.instructions.begin(); it != program.instructions.end();
      ++it)
  {
    if(!it->is_assign() && !it->is_goto() && !it->is_assume() && !it->is_assert())
      continue;
    std::vector<exprt> chosen;
    if(it->is_assign() && it->code.operands().size() == 2 && has_free_float(it->code.op1()))
      choices.replace(it->code.op1(), chosen);
    if(has_free_float(it->guard))
      choices.replace(it->guard, chosen);
    if(chosen.empty())
      continue;
    // the instruction moves behind its choices; jumps to it reach the
    // first choice, which takes its place
    goto_programt::instructiont instruction = *it;
    instruction.labels.clear();
    instruction.incoming_edges.clear();
    goto_programt::targett last = it;
    for(std::size_t k = 1; k < chosen.size(); k++)
      last = program.instructions.insert(std::next(last), instruction);
    last = program.instructions.insert(std::next(last), instruction);
    goto_programt::targett choice = it;
    for(const exprt &variable : chosen)
    {
      exprt nondet("sideeffect", variable.type());
      nondet.set("statement", "nondet");
      choice->type = ASSIGN;
      choice->code = code_assignt(variable, nondet);
      choice->guard = true_exprt();
      choice->targets.clear();
      ++choice;
    }
    it = last;
  }
  if(choices.chosen != 0)
    program.update();
  return choices.chosen;
}
