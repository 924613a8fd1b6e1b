/*******************************************************************\
 Renaming, constant propagation and assignment of the symbolic state.
\*******************************************************************/
#include "goto_symex_state.h"

#include <ostream>
#include <utility>
#include <vector>

#include <util/i2string.h>
#include <util/rewrite_preorder.h>
#include <util/std_expr.h>

goto_symex_statet::goto_symex_statet(): depth(0), use_value_set(true)
{
  call_stack.push_back(framet());
}

irep_idt goto_symex_statet::renaming_levelt::get_original_name(const irep_idt &identifier) const
{
  original_identifierst::const_iterator it = original_identifiers.find(identifier);
  return it == original_identifiers.end() ? identifier : it->second;
}

void goto_symex_statet::renaming_levelt::get_original_name(exprt &expr) const
{
  visit_postorder(expr,
                  [&](exprt &e)
                  {
                    if(e.id() != "symbol")
                      return;
                    original_identifierst::const_iterator it =
                      original_identifiers.find(e.get("identifier"));
                    if(it == original_identifiers.end())
                      return;
                    assert(it->second != "");
                    e.set("identifier", it->second);
                  });
}

// Renaming reaches only parts that are there: a missing type, subtype
// or size is not added as an empty child, which would change the tree.
static bool has(const irept &tree, const char *name)
{
  return tree.find(name).is_not_nil();
}

// The operands of expr on the stack, first operand on top, so that the
// walks below visit them in order, as deep as the expression goes
// without taking the call stack.
static void push_operands(exprt &expr, std::vector<exprt *> &stack)
{
  exprt::operandst &ops = expr.operands();
  for(std::size_t i = ops.size(); i > 0; i--)
    stack.push_back(&ops[i - 1]);
}

// The walk of a renaming level over expr, first part first: the type of
// every part, every symbol by rename_symbol, and what stands under an
// address only with enter_addresses.
template<typename levelt, typename renamet>
static void rename_level(levelt &level, exprt &expr, bool enter_addresses, renamet rename_symbol)
{
  std::vector<exprt *> stack{&expr};
  while(!stack.empty())
  {
    exprt &e = *stack.back();
    stack.pop_back();

    if(has(e, "type"))
      level.rename(e.type());

    const irep_idt &id = e.id();

    if(id == "symbol")
      rename_symbol(e);
    else if(id == "address_of" || id == "implicit_address_of" || id == "reference_to")
    {
      if(enter_addresses)
      {
        assert(e.operands().size() == 1);
        stack.push_back(&e.op0());
      }
    }
    else if(e.has_operands())
      push_operands(e, stack);
  }
}

void goto_symex_statet::renaming_levelt::rename(typet &type)
{
  if(type.id() == "array")
  {
    if(has(type, "subtype"))
      rename(type.subtype());
    if(has(type, "size"))
      rename(static_cast<exprt &>(type.add("size")));
  }
  else if(type.id() == "pointer" && has(type, "subtype"))
    rename(type.subtype());
}

std::string goto_symex_statet::level1t::name(const irep_idt &identifier, unsigned count) const
{
  return identifier.as_string() + "@" + i2string(count);
}

std::string goto_symex_statet::level1t::operator()(const irep_idt &identifier) const
{
  current_namest::const_iterator it = current_names.find(identifier);
  return it == current_names.end() ? identifier.as_string() : name(identifier, it->second);
}

void goto_symex_statet::level1t::rename(exprt &expr)
{
  rename_level(*this, expr, true,
               [&](exprt &symbol)
               {
                 const irep_idt identifier = symbol.get("identifier");

                 // already a level-1 name
                 if(is_renamed(identifier))
                   return;

                 current_namest::const_iterator it = current_names.find(identifier);
                 if(it != current_names.end())
                   symbol.set("identifier", name(identifier, it->second));
               });
}

void goto_symex_statet::level1t::print(std::ostream &out) const
{
  for(const auto &entry : current_names)
    out << entry.first << " --> " << name(entry.first, entry.second) << '\n';
}

std::string goto_symex_statet::level2t::name(const irep_idt &identifier, unsigned count) const
{
  return identifier.as_string() + "#" + i2string(count);
}

unsigned goto_symex_statet::level2t::current_number(const irep_idt &identifier) const
{
  current_namest::const_iterator it = current_names.find(identifier);
  return it == current_names.end() ? 0 : it->second.count;
}

std::string goto_symex_statet::level2t::operator()(const irep_idt &identifier) const
{
  return name(identifier, current_number(identifier));
}

void goto_symex_statet::level2t::rename(exprt &expr)
{
  // what stands under an address keeps its level-1 name
  rename_level(*this, expr, false,
               [&](exprt &symbol)
               {
                 const irep_idt identifier = symbol.get("identifier");

                 // already an SSA name
                 if(is_renamed(identifier))
                   return;

                 current_namest::const_iterator it = current_names.find(identifier);

                 if(it == current_names.end())
                 {
                   // never assigned on this path: version 0
                   const irep_idt new_identifier = name(identifier, 0);
                   original_identifiers[new_identifier] = identifier;
                   symbol.set("identifier", new_identifier);
                 }
                 else if(it->second.constant.is_not_nil())
                   symbol = it->second.constant;
                 else
                   symbol.set("identifier", name(identifier, it->second.count));
               });
}

void goto_symex_statet::level2t::print(std::ostream &out) const
{
  for(const auto &entry : current_names)
    out << entry.first << " --> " << name(entry.first, entry.second.count) << '\n';
}

void goto_symex_statet::initialize(const goto_functionst &goto_functions)
{
  goto_functionst::function_mapt::const_iterator it = goto_functions.function_map.find("main");

  if(it == goto_functions.function_map.end())
    throw "main symbol not found; please set an entry point";

  const goto_programt &body = it->second.body;
  assert(!body.instructions.empty());

  source.pc = body.instructions.begin();
  source.is_set = true;

  goto_programt::const_targett last = --body.instructions.end();
  top().end_of_function = last;
  top().calling_location = symex_targett::sourcet(last);
}

void goto_symex_statet::rename(exprt &expr, const namespacet &ns)
{
  rename_parts(expr, ns, false);
}

void goto_symex_statet::rename_address(exprt &expr, const namespacet &ns)
{
  rename_parts(expr, ns, true);
}

// A value is renamed to level 2; the object of an address keeps its
// level-1 name, while the values in it (an index, the condition of a
// choice between objects, a pointer dereferenced) are values of now.
void goto_symex_statet::rename_parts(exprt &expr, const namespacet &ns, bool address)
{
  // each part with whether it stands for an object whose address is taken
  std::vector<std::pair<exprt *, bool>> stack{{&expr, address}};
  std::vector<exprt *> operands;

  while(!stack.empty())
  {
    exprt &e = *stack.back().first;
    const bool is_address = stack.back().second;
    stack.pop_back();

    if(has(e, "type"))
      rename(e.type(), ns);

    const irep_idt &id = e.id();

    // the parts to rename next, first part on top
    auto push = [&](exprt &part, bool part_address) { stack.emplace_back(&part, part_address); };
    auto push_all = [&](bool part_address)
    {
      operands.clear();
      push_operands(e, operands);
      for(exprt *op : operands)
        push(*op, part_address);
    };

    if(!is_address)
    {
      if(id == "symbol")
      {
        top().level1.rename(e);
        level2.rename(e);
      }
      else if(id == "address_of" || id == "implicit_address_of" || id == "reference_to")
      {
        assert(e.operands().size() == 1);
        push(e.op0(), true);
      }
      else if(e.has_operands())
        push_all(false);
    }
    else if(id == "symbol")
      top().level1.rename(e);
    else if(id == "index")
    {
      assert(e.operands().size() == 2);
      push(e.op1(), false);
      push(e.op0(), true);
    }
    else if(id == "if" && e.operands().size() == 3)
    {
      push(e.op2(), true);
      push(e.op1(), true);
      push(e.op0(), false);
    }
    else if((id == "dereference" || id == "implicit_dereference") && e.operands().size() == 1)
      push(e.op0(), false);
    else if(e.has_operands())
      push_all(true);
  }
}

void goto_symex_statet::rename(typet &type, const namespacet &ns)
{
  const irep_idt &id = type.id();

  if(id == "array")
  {
    if(has(type, "subtype"))
      rename(type.subtype(), ns);
    if(has(type, "size"))
      rename(static_cast<exprt &>(type.add("size")), ns);
  }
  else if(id == "symbol")
  {
    const irep_idt identifier = type.get("identifier");
    const symbolt *symbol;
    if(ns.lookup(identifier, symbol))
      throw "identifier " + identifier.as_string() + " not found";

    type = symbol->type;
    rename(type, ns);
  }
}

bool goto_symex_statet::constant_propagation(const exprt &expr) const
{
  return constant_parts(expr, false);
}

bool goto_symex_statet::constant_propagation_reference(const exprt &expr) const
{
  return constant_parts(expr, true);
}

// Every part must be constant: a value, or the address of an object
// whose indexes are constant. The parts are checked first operand first,
// as far as the first that is not, with an explicit stack for deep sums.
bool goto_symex_statet::constant_parts(const exprt &expr, bool reference)
{
  // each part with whether it stands for an object whose address is taken
  std::vector<std::pair<const exprt *, bool>> stack{{&expr, reference}};

  while(!stack.empty())
  {
    const exprt &e = *stack.back().first;
    const bool is_reference = stack.back().second;
    stack.pop_back();

    const irep_idt &id = e.id();
    const exprt::operandst &ops = e.operands();

    if(!is_reference)
    {
      if(id == "constant")
        continue;
      if(id == "address_of")
      {
        if(ops.size() != 1)
          throw "address_of expects one operand";
        stack.emplace_back(&ops[0], true);
      }
      else if(id == "typecast")
      {
        if(ops.size() != 1)
          throw "typecast expects one operand";
        stack.emplace_back(&ops[0], false);
      }
      else if(id == "+" || id == "with" || id == "struct")
      {
        for(std::size_t i = ops.size(); i > 0; i--)
          stack.emplace_back(&ops[i - 1], false);
      }
      else
        return false;
    }
    else if(id == "symbol")
      continue;
    else if(id == "index")
    {
      if(ops.size() != 2)
        throw "index expects two operands";
      stack.emplace_back(&ops[1], false);
      stack.emplace_back(&ops[0], true);
    }
    else if(id == "member")
    {
      if(ops.size() != 1)
        throw "member expects one operand";
      stack.emplace_back(&ops[0], true);
    }
    else
      return false;
  }

  return true;
}

void goto_symex_statet::assignment(exprt &lhs, const exprt &rhs, const namespacet &ns, bool record)
{
  assert(lhs.id() == "symbol");

  rename(lhs.type(), ns);

  const irep_idt l1_identifier = top().level1(lhs.get("identifier"));

  // the first assignment of a name gives version 1
  level2t::valuet &entry = level2.current_names[l1_identifier];
  entry.count++;

  const irep_idt new_name = level2.name(l1_identifier, entry.count);
  level2.original_identifiers[new_name] = l1_identifier;
  lhs.set("identifier", new_name);

  if(record && constant_propagation(rhs))
    entry.constant = rhs;
  else
    entry.constant.make_nil();

  if(use_value_set)
  {
    // the points-to sets are kept over level-1 names
    exprt l1_rhs(rhs);
    level2.get_original_name(l1_rhs);
    value_set.assign(symbol_exprt(l1_identifier, lhs.type()), l1_rhs, ns, false);
  }

  if(rhs.id() == "prob_symbol")
    prob_lhs_set.insert(lhs);
  else if(rhs.id() == "nondet_symbol")
    nondet_lhs_set.insert(lhs);
}

irep_idt goto_symex_statet::get_original_name(const irep_idt &identifier) const
{
  return top().level1.get_original_name(level2.get_original_name(identifier));
}

void goto_symex_statet::get_original_name(exprt &expr) const
{
  if(expr.has_operands())
    for(exprt &op : expr.operands())
      get_original_name(op);

  if(expr.id() == "symbol")
    expr.set("identifier", get_original_name(expr.get("identifier")));
}
