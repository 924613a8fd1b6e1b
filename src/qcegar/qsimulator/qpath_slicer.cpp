#include "qpath_slicer.h"

#include <cassert>
#include <iterator>
#include <vector>

#include <util/std_types.h>

namespace
{

// path + suffix for every suffix
qpath_slicert::suffixest extended(const qpath_slicert::suffixest &suffixes, const std::string &by)
{
  qpath_slicert::suffixest result;
  for(const std::string &s : suffixes)
    result.insert(by + s);
  return result;
}

bool any_in(const qpath_slicert::pathst &paths, const qpath_slicert::pathst &set)
{
  for(const irep_idt &p : paths)
    if(set.count(p) != 0)
      return true;
  return false;
}

// an ASSIGN instruction, or an OTHER that assigns: its two operands
bool is_assignment(const goto_programt::instructiont &c)
{
  if(c.is_assign())
    return true;
  if(!c.is_other())
    return false;
  const irep_idt &statement = c.code.get_statement();
  return statement == "assign" || statement == "init";
}

} // namespace

void qpath_slicert::operator()(const qabstract_programt &program,
                               qabstract_counterexamplet &abstract_counterexample)
{
  assert(!abstract_counterexample.steps.empty());
  assert(abstract_counterexample.steps.back().has_pc);
  const goto_programt::instructiont &instruction =
    *abstract_counterexample.steps.back().pc->code.concrete_pc;
  assert(instruction.is_assert());

  pathst relevant_paths;
  get_symbols(instruction.guard, relevant_paths);

  for(auto step = abstract_counterexample.steps.rbegin();
      step != abstract_counterexample.steps.rend(); ++step)
    do_step(program, relevant_paths, *step);
}

void qpath_slicert::do_step(const qabstract_programt &program, pathst &relevant_paths,
                            qabstract_stept &step)
{
  if(!step.has_pc)
    return;

  const qabstract_programt::instructiont &a_instruction = *step.pc;
  const goto_programt::instructiont &c_instruction = *a_instruction.code.concrete_pc;

  switch(c_instruction.type)
  {
  case GOTO:
  {
    if(c_instruction.guard.is_constant())
      return;

    pathst guard_paths;
    get_symbols(c_instruction.guard, guard_paths);
    if(!any_in(guard_paths, relevant_paths))
    {
      assert(a_instruction.is_goto());
      assert(a_instruction.targets.size() == 1);
      const qabstract_programt::const_targett to = step.guard
        ? qabstract_programt::const_targett(a_instruction.targets.front())
        : std::next(qabstract_programt::const_targett(step.pc));
      if(all_merge_to(program, relevant_paths, step.pc, to))
      {
        step.relevant = false;
        return;
      }
    }
    relevant_paths.insert(guard_paths.begin(), guard_paths.end());
    return;
  }

  case ASSUME: get_symbols(c_instruction.guard, relevant_paths); return;

  case ASSIGN:
    assert(c_instruction.code.operands().size() == 2);
    if(depends_lhs(c_instruction.code.op0(), relevant_paths))
      get_symbols(c_instruction.code.op1(), relevant_paths);
    else
      step.relevant = false;
    return;

  case OTHER:
  {
    const irep_idt &statement = c_instruction.code.get_statement();
    if(statement == "init")
    {
      assert(c_instruction.code.operands().size() == 2);
      if(depends_lhs(c_instruction.code.op0(), relevant_paths))
        get_symbols(c_instruction.code.op1(), relevant_paths);
      else
        step.relevant = false;
    }
    else if(statement == "decl")
    {
      assert(c_instruction.code.operands().size() == 1);
      // the declared variable's paths leave the set
      if(!depends_lhs(c_instruction.code.op0(), relevant_paths))
        step.relevant = false;
    }
    else if(statement == "expression")
      step.relevant = false;
    else if(statement == "assign")
      assert(false); // assignments are ASSIGN instructions
    else
      throw "qpath_slicert: unknown statement: `" + statement.as_string() + "'";
    return;
  }

  case LOCATION:
  case END_FUNCTION: step.relevant = false; return;

  default: return;
  }
}

bool qpath_slicert::all_merge_to(const qabstract_programt &program, const pathst &relevant_paths,
                                 qabstract_programt::const_targett from,
                                 qabstract_programt::const_targett to)
{
  typedef qabstract_programt::const_targett targett;
  const targett end = program.instructions.end();

  std::set<targett, qabstract_programt::target_less> seen{to};
  std::vector<targett> worklist{from};

  while(!worklist.empty())
  {
    const targett i = worklist.back();
    worklist.pop_back();

    const goto_programt::instructiont &c_instruction = *i->code.concrete_pc;
    if(is_assignment(c_instruction))
    {
      assert(c_instruction.code.operands().size() == 2);
      pathst copy = relevant_paths;
      if(depends_lhs(c_instruction.code.op0(), copy))
        return false;
    }

    std::vector<targett> successors;
    switch(i->type)
    {
    case GOTO:
      successors.assign(i->targets.begin(), i->targets.end());
      if(!i->guard.is_true())
        successors.push_back(std::next(i));
      break;

    case START_THREAD:
      successors.assign(i->targets.begin(), i->targets.end());
      successors.push_back(std::next(i));
      break;

    case END_THREAD: return false;

    case RETURN: successors.push_back(std::prev(end)); break;

    default: successors.push_back(std::next(i));
    }

    if(successors.empty())
      return false;

    for(const targett &s : successors)
    {
      // the search ran past the last instruction
      if(s == end)
        return false;
      if(seen.insert(s).second)
        worklist.push_back(s);
    }
  }

  return true;
}

bool qpath_slicert::depends_lhs(const exprt &lhs, pathst &relevant_paths)
{
  suffixest suffixes;
  get_suffixes("", lhs.type(), suffixes);

  pathst new_symbols;
  const bool result = depends_lhs_rec(lhs, suffixes, suffixes, relevant_paths, new_symbols);
  if(result)
    relevant_paths.insert(new_symbols.begin(), new_symbols.end());
  return result;
}

bool qpath_slicert::depends_lhs_rec(const exprt &expr, const suffixest &test, const suffixest &kill,
                                    pathst &relevant_paths, pathst &new_symbols)
{
  if(expr.id() == "symbol")
  {
    assert(!expr.has_operands());
    const std::string id = expr.get_string("identifier");
    for(const std::string &t : test)
      if(relevant_paths.count(id + t) != 0)
      {
        for(const std::string &k : kill)
          relevant_paths.erase(id + k);
        return true;
      }
    return false;
  }

  if(expr.id() == "index")
  {
    assert(expr.operands().size() == 2);
    get_symbols(expr.op0(), new_symbols);
    get_symbols(expr.op1(), new_symbols);
    // writing one element overwrites no location as a whole
    suffixest element_test = test;
    const suffixest elements = extended(test, "[]");
    element_test.insert(elements.begin(), elements.end());
    return depends_lhs_rec(expr.op0(), element_test, suffixest(), relevant_paths, new_symbols);
  }

  if(expr.id() == "member")
  {
    assert(expr.operands().size() == 1);
    const std::string m = "." + expr.get_string("component_name");
    suffixest member_test = test;
    const suffixest members = extended(test, m);
    member_test.insert(members.begin(), members.end());
    return depends_lhs_rec(expr.op0(), member_test, extended(kill, m), relevant_paths, new_symbols);
  }

  // a dereference, for one: it may write anything, and overwrites nothing
  // for sure
  return true;
}

void qpath_slicert::get_suffixes(const std::string &prefix, const typet &type, suffixest &suffixes)
{
  const typet &followed = ns.follow(type);
  suffixes.insert(prefix);

  if(followed.id() == "struct" || followed.id() == "union")
  {
    for(const auto &c : to_struct_union_type(followed).components())
      get_suffixes(prefix + "." + c.get_name().as_string(), c.type(), suffixes);
  }
  else if(followed.id() == "array")
    get_suffixes(prefix + "[]", followed.subtype(), suffixes);
}

void qpath_slicert::get_symbols(const exprt &expr, pathst &symbols)
{
  if(expr.id() == "symbol")
  {
    assert(!expr.has_operands());
    symbols.insert(expr.get("identifier"));
  }
  else if(expr.id() == "index")
  {
    assert(expr.operands().size() == 2);
    get_symbols(expr.op1(), symbols);
    pathst array_paths;
    get_symbols(expr.op0(), array_paths);
    for(const irep_idt &p : array_paths)
      symbols.insert(p.as_string() + "[]");
  }
  else if(expr.id() == "member")
  {
    assert(expr.operands().size() == 1);
    pathst struct_paths;
    get_symbols(expr.op0(), struct_paths);
    const std::string m = "." + expr.get_string("component_name");
    for(const irep_idt &p : struct_paths)
      symbols.insert(p.as_string() + m);
  }
  else
    for(const exprt &op : expr.operands())
      get_symbols(op, symbols);
}

void qpath_slicer(const namespacet &ns, const qabstract_programt &program,
                  qabstract_counterexamplet &abstract_counterexample)
{
  qpath_slicert slicer(ns);
  slicer(program, abstract_counterexample);
}
