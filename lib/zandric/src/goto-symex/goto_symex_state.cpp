/*******************************************************************\
 Renaming, constant propagation and assignment of the symbolic state.
\*******************************************************************/
#include "goto_symex_state.h"

#include <ostream>

#include <util/i2string.h>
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
  if(expr.has_operands())
    for(exprt &op : expr.operands())
      get_original_name(op);

  if(expr.id() == "symbol")
  {
    original_identifierst::const_iterator it = original_identifiers.find(expr.get("identifier"));
    if(it == original_identifiers.end())
      return;
    assert(it->second != "");
    expr.set("identifier", it->second);
  }
}

// Renaming reaches only parts that are there: a missing type, subtype
// or size is not added as an empty child, which would change the tree.
static bool has(const irept &tree, const char *name)
{
  return tree.find(name).is_not_nil();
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
  if(has(expr, "type"))
    rename(expr.type());

  const irep_idt &id = expr.id();

  if(id == "symbol")
  {
    const irep_idt identifier = expr.get("identifier");

    // already a level-1 name
    if(is_renamed(identifier))
      return;

    current_namest::const_iterator it = current_names.find(identifier);
    if(it != current_names.end())
      expr.set("identifier", name(identifier, it->second));
  }
  else if(id == "address_of" || id == "implicit_address_of" || id == "reference_to")
  {
    assert(expr.operands().size() == 1);
    rename(expr.op0());
  }
  else if(expr.has_operands())
  {
    for(exprt &op : expr.operands())
      rename(op);
  }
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
  if(has(expr, "type"))
    rename(expr.type());

  const irep_idt &id = expr.id();

  if(id == "symbol")
  {
    const irep_idt identifier = expr.get("identifier");

    // already an SSA name
    if(is_renamed(identifier))
      return;

    current_namest::const_iterator it = current_names.find(identifier);

    if(it == current_names.end())
    {
      // never assigned on this path: version 0
      const irep_idt new_identifier = name(identifier, 0);
      original_identifiers[new_identifier] = identifier;
      expr.set("identifier", new_identifier);
    }
    else if(it->second.constant.is_not_nil())
      expr = it->second.constant;
    else
      expr.set("identifier", name(identifier, it->second.count));
  }
  else if(id == "address_of" || id == "implicit_address_of" || id == "reference_to")
  {
    // what stands under an address keeps its level-1 name
  }
  else if(expr.has_operands())
  {
    for(exprt &op : expr.operands())
      rename(op);
  }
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
  if(has(expr, "type"))
    rename(expr.type(), ns);

  const irep_idt &id = expr.id();

  if(id == "symbol")
  {
    top().level1.rename(expr);
    level2.rename(expr);
  }
  else if(id == "address_of" || id == "implicit_address_of" || id == "reference_to")
  {
    assert(expr.operands().size() == 1);
    rename_address(expr.op0(), ns);
  }
  else if(expr.has_operands())
  {
    for(exprt &op : expr.operands())
      rename(op, ns);
  }
}

void goto_symex_statet::rename_address(exprt &expr, const namespacet &ns)
{
  if(has(expr, "type"))
    rename(expr.type(), ns);

  const irep_idt &id = expr.id();

  if(id == "symbol")
    top().level1.rename(expr);
  else if(id == "index")
  {
    assert(expr.operands().size() == 2);
    rename_address(expr.op0(), ns);
    rename(expr.op1(), ns);
  }
  else if(id == "if" && expr.operands().size() == 3)
  {
    // the address of one of two objects: which one is a value of now
    rename(expr.op0(), ns);
    rename_address(expr.op1(), ns);
    rename_address(expr.op2(), ns);
  }
  else if((id == "dereference" || id == "implicit_dereference") && expr.operands().size() == 1)
  {
    // the object a pointer points to: the pointer is a value of now
    rename(expr.op0(), ns);
  }
  else if(expr.has_operands())
  {
    for(exprt &op : expr.operands())
      rename_address(op, ns);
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
  const irep_idt &id = expr.id();

  if(id == "constant")
    return true;

  if(id == "address_of")
  {
    if(expr.operands().size() != 1)
      throw "address_of expects one operand";
    return constant_propagation_reference(expr.op0());
  }

  if(id == "typecast")
  {
    if(expr.operands().size() != 1)
      throw "typecast expects one operand";
    return constant_propagation(expr.op0());
  }

  if(id == "+" || id == "with" || id == "struct")
  {
    for(const exprt &op : expr.operands())
      if(!constant_propagation(op))
        return false;
    return true;
  }

  return false;
}

bool goto_symex_statet::constant_propagation_reference(const exprt &expr) const
{
  const irep_idt &id = expr.id();

  if(id == "symbol")
    return true;

  if(id == "index")
  {
    if(expr.operands().size() != 2)
      throw "index expects two operands";
    return constant_propagation_reference(expr.op0()) && constant_propagation(expr.op1());
  }

  if(id == "member")
  {
    if(expr.operands().size() != 1)
      throw "member expects one operand";
    return constant_propagation_reference(expr.op0());
  }

  return false;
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
