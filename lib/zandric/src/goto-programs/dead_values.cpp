/*******************************************************************\
 Values that no run reads again, set to 0 where they become dead.
\*******************************************************************/
#include "dead_values.h"

#include "read_only_objects.h"
#include "remove_skip.h"

#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <util/expr_util.h>
#include <util/find_symbols.h>
#include <util/replace_symbol.h>
#include <util/simplify_expr.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace
{

// the literals of the conditions, numbered: a conjunction is a set of
// their numbers
typedef std::set<unsigned> conjunctiont;
// the live variables at an instruction (by number), each with the
// conjunction under which it is live
typedef std::map<unsigned, conjunctiont> livet;

bool scalar_type(const typet &type)
{
  const irep_idt &id = type.id();
  return id == "bool" || id == "signedbv" || id == "unsignedbv" || id == "c_enum" ||
    id == "floatbv" || id == "fixedbv" || id == "c_bool";
}

// the variable at the root of an object expression (x of x.a[2])
const exprt *root_object(const exprt *e)
{
  while((e->id() == "member" || e->id() == "index") && !e->operands().empty())
    e = &e->op0();
  return e->id() == "symbol" ? e : nullptr;
}

class dead_valuest
{
public:
  explicit dead_valuest(goto_programt &_program): program(_program) { }

  unsigned run();

private:
  goto_programt &program;
  std::vector<goto_programt::targett> at;
  std::map<const void *, unsigned> index_of;

  // the candidates: their symbols and numbers
  std::vector<exprt> variables;
  std::map<irep_idt, unsigned> number_of;
  std::set<irep_idt> excluded;

  // the literals: each with the number of its negation and the
  // candidates it mentions
  std::vector<exprt> literals;
  std::vector<unsigned> negation;
  std::vector<std::set<unsigned>> mentions;
  std::map<exprt, unsigned> literal_number;

  // per instruction: the candidates it reads (or all), the one it
  // assigns as a whole, the literal of its assumption
  std::vector<std::set<unsigned>> reads;
  std::vector<bool> reads_all;
  std::vector<int> assigns;
  std::vector<std::set<unsigned>> changes;                       // what else it may write
  std::vector<std::vector<std::pair<unsigned, int>>> successors; // with the edge's literal
  std::vector<std::vector<unsigned>> predecessors;
  // whether the branches' conditions count, and the live variables
  bool conditions = false;
  std::vector<livet> live;

  void collect(const exprt &expr);
  void read_in(const exprt &expr, std::set<unsigned> &dest) const;
  bool stable(const exprt &expr) const;
  int literal(const exprt &condition);
  void analyse_instruction(unsigned k);
  bool add_literal(conjunctiont &c, int l) const;
  bool through(unsigned k, unsigned v, conjunctiont &c) const;
  livet transfer(unsigned k) const;
  void solve();
};

// (with a stack of its own: sums and chains of conditions nest deeply)
void dead_valuest::collect(const exprt &expr)
{
  std::vector<const exprt *> stack{&expr};
  while(!stack.empty())
  {
    const exprt &e = *stack.back();
    stack.pop_back();
    // the variables that hold the sizes of a variable-length array (the
    // type checker marks them) are read wherever the array is used, which
    // no instruction shows
    if(e.id() == "symbol" && e.get_bool("#vla_size"))
      excluded.insert(to_symbol_expr(e).get_identifier());
    if(e.id() == "address_of" && !e.operands().empty())
    {
      if(const exprt *root = root_object(&e.op0()))
        excluded.insert(to_symbol_expr(*root).get_identifier());
    }
    else if(e.id() == "symbol" && scalar_type(e.type()))
    {
      const irep_idt &identifier = to_symbol_expr(e).get_identifier();
      if(number_of.emplace(identifier, unsigned(variables.size())).second)
        variables.push_back(symbol_exprt(identifier, e.type()));
    }
    for(const exprt &op : e.operands())
      stack.push_back(&op);
  }
}

void dead_valuest::read_in(const exprt &expr, std::set<unsigned> &dest) const
{
  find_symbols_sett symbols;
  find_symbols(expr, symbols);
  for(const irep_idt &s : symbols)
  {
    auto n = number_of.find(s);
    if(n != number_of.end())
      dest.insert(n->second);
  }
}

// whether dropping an assignment of expr drops nothing but the value:
// a coin or a choice nobody reads may go, a call or a read through a
// pointer stays
bool only_a_value(const exprt &expr)
{
  std::vector<const exprt *> stack{&expr};
  while(!stack.empty())
  {
    const exprt &e = *stack.back();
    stack.pop_back();
    if((e.id() == "side_effect" && e.get("statement") != "nondet") ||
       e.id() == "function_application" || e.id() == "dereference")
      return false;
    for(const exprt &op : e.operands())
      stack.push_back(&op);
  }
  return true;
}

// whether a condition keeps its value until an assignment of one of
// its variables: it reads only candidates (no cell, member or pointer
// target that other writes may change) and makes no choice
bool dead_valuest::stable(const exprt &expr) const
{
  std::vector<const exprt *> stack{&expr};
  while(!stack.empty())
  {
    const exprt &e = *stack.back();
    stack.pop_back();
    const std::string &id = e.id_string();
    if(e.id() == "symbol")
    {
      auto n = number_of.find(to_symbol_expr(e).get_identifier());
      if(n == number_of.end() || excluded.count(n->first) != 0)
        return false;
    }
    else if(id.find("nondet") != std::string::npos || id.find("prob") != std::string::npos ||
            id.find("side") != std::string::npos || id == "dereference" || id == "index" ||
            id == "member" || id == "address_of" || id == "with" || id == "function_application")
      return false;
    for(const exprt &op : e.operands())
      stack.push_back(&op);
  }
  return true;
}

int dead_valuest::literal(const exprt &condition)
{
  if(condition.is_true() || !stable(condition))
    return -1;
  exprt c = condition;
  simplify(c);
  if(c.is_true() || c.is_false())
    return -1;
  auto found = literal_number.find(c);
  if(found != literal_number.end())
    return int(found->second);
  exprt n = gen_not(c);
  simplify(n);
  const unsigned a = unsigned(literals.size());
  literal_number[c] = a;
  literals.push_back(c);
  negation.push_back(a + 1);
  mentions.emplace_back();
  read_in(c, mentions.back());
  if(!literal_number.emplace(n, a + 1).second)
  {
    // not(c) folded to c or to a known literal: no negation to match
    negation.back() = unsigned(-1);
    return int(a);
  }
  literals.push_back(n);
  negation.push_back(a);
  mentions.push_back(mentions.back());
  return int(a);
}

void dead_valuest::analyse_instruction(unsigned k)
{
  goto_programt::instructiont &i = *at[k];
  auto next = [&](int l)
  {
    if(k + 1 < at.size())
      successors[k].push_back({k + 1, l});
  };
  switch(i.type)
  {
  case GOTO:
  {
    read_in(i.guard, reads[k]);
    const int taken = literal(i.guard);
    for(goto_programt::targett t : i.targets)
      successors[k].push_back({index_of.at(&*t), taken});
    if(!i.guard.is_true())
      next(taken < 0 ? -1 : int(negation[unsigned(taken)]));
    return;
  }
  case ASSUME:
    read_in(i.guard, reads[k]);
    next(literal(i.guard));
    return;
  case ASSERT: read_in(i.guard, reads[k]); break;
  case ASSIGN:
  {
    const code_assignt &assign = to_code_assign(i.code);
    read_in(assign.rhs(), reads[k]);
    auto n = number_of.find(
      assign.lhs().id() == "symbol" ? to_symbol_expr(assign.lhs()).get_identifier() : irep_idt());
    if(assign.lhs().id() == "symbol" && n != number_of.end())
      assigns[k] = int(n->second);
    else
      read_in(assign.lhs(), reads[k]);
    break;
  }
  case OTHER:
  {
    const irep_idt &statement = i.code.get("statement");
    if(statement != "decl" && statement != "dead")
      read_in(i.code, reads[k]);
    read_in(i.code, changes[k]);
    break;
  }
  case END_FUNCTION:
  case END_THREAD: return;
  case FUNCTION_CALL:
  case RETURN:
  case START_THREAD:
  case SYNC:
  case ATOMIC_BEGIN:
  case ATOMIC_END:
  case NO_INSTRUCTION_TYPE: reads_all[k] = true; break;
  case SKIP:
  case LOCATION: break;
  }
  if(i.type == RETURN)
  {
    successors[k].push_back({unsigned(at.size() - 1), -1});
    return;
  }
  if(i.type == START_THREAD)
    for(goto_programt::targett t : i.targets)
      successors[k].push_back({index_of.at(&*t), -1});
  next(-1);
}

// adds a literal to a conjunction; false where it contradicts it
bool dead_valuest::add_literal(conjunctiont &c, int l) const
{
  if(l < 0)
    return true;
  const unsigned n = negation[unsigned(l)];
  if(n != unsigned(-1) && c.count(n) != 0)
    return false;
  c.insert(unsigned(l));
  return true;
}

// the conjunction under which v is live before instruction k, given the
// one after it; false where v is dead before k
bool dead_valuest::through(unsigned k, unsigned v, conjunctiont &c) const
{
  if(assigns[k] == int(v))
    return false;
  for(unsigned w : changes[k])
    for(auto l = c.begin(); l != c.end();)
      l = mentions[*l].count(w) != 0 ? c.erase(l) : std::next(l);
  if(assigns[k] < 0)
    return true;
  const unsigned w = unsigned(assigns[k]);
  const exprt &rhs = to_code_assign(at[k]->code).rhs();
  for(auto l = c.begin(); l != c.end();)
  {
    if(mentions[*l].count(w) == 0)
    {
      ++l;
      continue;
    }
    if(rhs.is_constant())
    {
      exprt after = literals[*l];
      replace_symbolt replace;
      replace.expr_map[variables[w].get("identifier")] = rhs;
      replace.replace(after);
      simplify(after);
      if(after.is_false())
        return false;
    }
    l = c.erase(l);
  }
  return true;
}

livet dead_valuest::transfer(unsigned k) const
{
  livet out;
  bool first = true;
  for(const auto &[s, l] : successors[k])
  {
    livet edge;
    for(const auto &[v, c] : live[s])
    {
      conjunctiont d = c;
      if(add_literal(d, conditions ? l : -1))
        edge.emplace(v, std::move(d));
    }
    if(first)
      out = std::move(edge);
    else
    {
      // either path: what both paths require
      for(auto &[v, c] : edge)
      {
        auto o = out.find(v);
        if(o == out.end())
          out.emplace(v, std::move(c));
        else
        {
          conjunctiont common;
          for(unsigned x : c)
            if(o->second.count(x) != 0)
              common.insert(x);
          o->second = std::move(common);
        }
      }
    }
    first = false;
  }
  livet in;
  for(auto &[v, c] : out)
    if(through(k, v, c))
      in.emplace(v, std::move(c));
  if(reads_all[k])
    for(unsigned v = 0; v < variables.size(); ++v)
      in[v].clear();
  for(unsigned v : reads[k])
    in[v].clear();
  return in;
}

// least fixed point, backwards: live sets only grow, and the
// conjunctions of a live variable only lose literals
void dead_valuest::solve()
{
  const unsigned size = unsigned(at.size());
  live.assign(size, livet());
  std::set<unsigned> work;
  for(unsigned k = 0; k < size; ++k)
    work.insert(k);
  while(!work.empty())
  {
    const unsigned k = *work.rbegin();
    work.erase(std::prev(work.end()));
    livet in = transfer(k);
    livet &old = live[k];
    bool changed = false;
    for(auto &[v, c] : in)
    {
      auto o = old.find(v);
      if(o == old.end())
      {
        old.emplace(v, std::move(c));
        changed = true;
        continue;
      }
      for(auto x = o->second.begin(); x != o->second.end();)
        if(c.count(*x) == 0)
        {
          x = o->second.erase(x);
          changed = true;
        }
        else
          ++x;
    }
    if(changed)
      for(unsigned p : predecessors[k])
        work.insert(p);
  }
}

unsigned dead_valuest::run()
{
  // the liveness follows the paths of one thread: once a thread is
  // started, another one may read a value where this one never does
  for(const goto_programt::instructiont &i : program.instructions)
    if(i.is_start_thread())
      return 0;
  for(goto_programt::targett it = program.instructions.begin(); it != program.instructions.end();
      ++it)
  {
    index_of[&*it] = unsigned(at.size());
    at.push_back(it);
    collect(it->code);
    collect(it->guard);
  }
  // the framework's own variables may be read where no instruction
  // shows it (the rounding mode by floating-point arithmetic)
  for(const exprt &v : variables)
  {
    const std::string name = v.get_string("identifier");
    if(name.find("__ZANDRIC_") != std::string::npos)
      excluded.insert(v.get("identifier"));
  }
  // a variable that the program sets once at its start and then only
  // reads is a constant to the later passes: a reset would hide that
  for(const auto &object : read_only_objects(program))
    excluded.insert(object.first);
  bool any = false;
  for(const exprt &v : variables)
    any = any || excluded.count(v.get("identifier")) == 0;
  if(!any)
    return 0;

  const unsigned size = unsigned(at.size());
  reads.resize(size);
  reads_all.assign(size, false);
  assigns.assign(size, -1);
  changes.resize(size);
  successors.resize(size);
  for(unsigned k = 0; k < size; ++k)
    analyse_instruction(k);

  predecessors.resize(size);
  for(unsigned k = 0; k < size; ++k)
    for(const auto &edge : successors[k])
      predecessors[edge.first].push_back(k);

  // where the program's paths alone read a variable, and where the
  // paths whose conditions can hold do: the first is where predicates
  // over it may reach, the second where its value still matters
  solve();
  const std::vector<livet> on_paths = std::move(live);
  conditions = true;
  solve();

  // an assignment whose value no path reads is dropped: a loop's counter
  // that its unrolled copies no longer read, a flag nothing tests
  std::vector<unsigned> unread;
  for(unsigned k = 0; k < size; ++k)
  {
    if(assigns[k] < 0 || successors[k].empty() ||
       excluded.count(variables[unsigned(assigns[k])].get("identifier")) != 0 ||
       !only_a_value(to_code_assign(at[k]->code).rhs()))
      continue;
    bool read = false;
    for(const auto &edge : successors[k])
      read = read || on_paths[edge.first].count(unsigned(assigns[k])) != 0;
    if(!read)
      unread.push_back(k);
  }

  // where each variable dies: dead at an instruction, live at one
  // before it, and yet read on a path of the program from there (where
  // no path reads it, no predicate over it reaches either)
  std::vector<std::set<unsigned>> dying(size);
  std::set<unsigned> dies;
  for(unsigned k = 0; k < size; ++k)
    for(unsigned p : predecessors[k])
      for(const auto &entry : live[p])
      {
        const unsigned v = entry.first;
        if(live[k].count(v) == 0 && on_paths[k].count(v) != 0 &&
           excluded.count(variables[v].get("identifier")) == 0)
        {
          dying[k].insert(v);
          dies.insert(v);
        }
      }

  // A declaration without a value gives the variable whatever it held:
  // where no run reads that before writing it (a cell drawn and read only
  // while a flag is set), it dies at the declaration, and the runs agree
  // on it from there on as they do where it dies later.
  for(unsigned k = 0; k + 1 < size; ++k)
  {
    const goto_programt::instructiont &i = *at[k];
    if(!i.is_other() || i.code.get("statement") != "decl" || i.code.operands().size() != 1 ||
       i.code.op0().id() != "symbol")
      continue;
    auto n = number_of.find(to_symbol_expr(i.code.op0()).get_identifier());
    if(n == number_of.end() || excluded.count(n->first) != 0)
      continue;
    const unsigned v = n->second;
    if(live[k + 1].count(v) == 0 && on_paths[k + 1].count(v) != 0)
    {
      dying[k + 1].insert(v);
      dies.insert(v);
    }
  }

  // a variable that every path from an instruction overwrites needs no
  // reset there: its old value is gone anyway (a path to the end of the
  // program keeps it: a reset on the way still lets states agree)
  for(unsigned v : dies)
  {
    std::vector<bool> overwritten(size, false);
    for(bool changed = true; changed;)
    {
      changed = false;
      for(unsigned k = size; k-- > 0;)
      {
        if(overwritten[k])
          continue;
        bool all = assigns[k] == int(v);
        if(!all && !successors[k].empty())
        {
          all = true;
          for(const auto &edge : successors[k])
            all = all && overwritten[edge.first];
        }
        if(all)
          overwritten[k] = changed = true;
      }
    }
    for(unsigned k = 0; k < size; ++k)
      if(overwritten[k])
        dying[k].erase(v);
  }

  // a reset in front of each instruction where a variable dies
  unsigned added = 0;
  for(unsigned k = 0; k < size; ++k)
  {
    for(unsigned v : dying[k])
    {
      goto_programt::targett it = at[k];
      goto_programt::targett moved = program.insert(std::next(it));
      std::swap(*it, *moved);
      it->type = ASSIGN;
      it->code = code_assignt(variables[v], gen_zero(variables[v].type()));
      it->location = moved->location;
      it->function = moved->function;
      it->local_variables = moved->local_variables;
      at[k] = moved;
      ++added;
    }
  }

  // jumps to a dropped instruction go to the first instruction after it
  // that stays; a branch that then jumps to the next instruction does
  // nothing and goes too
  std::set<goto_programt::const_targett, goto_programt::target_less> dropped;
  for(unsigned k : unread)
    dropped.insert(at[k]);
  while(!dropped.empty())
  {
    const std::vector<goto_programt::targett> touched = erase_instructions(
      program, [&](goto_programt::const_targett i) { return dropped.count(i) != 0; });
    dropped.clear();
    for(goto_programt::targett i : touched)
      if(i->is_goto() && i->targets.size() == 1 && i->targets.front() == std::next(i) &&
         only_a_value(i->guard))
        dropped.insert(i);
  }
  if(!unread.empty())
    program.compute_incoming_edges();
  return added;
}

}

unsigned forget_dead_values(goto_programt &program)
{
  return dead_valuest(program).run();
}
