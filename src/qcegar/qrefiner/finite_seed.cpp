#include "finite_seed.h"

#include <algorithm>
#include <map>
#include <optional>

#include <goto-programs/program_facts.h>
#include <util/replace_expr.h>
#include <util/std_code.h>
#include <util/std_expr.h>

#include "counters.h"

namespace velmira
{

namespace
{

typedef std::set<irep_idt> idst;

// what one instruction reads and writes
struct accesst
{
  // the variables it reads, a variable it writes in part or maybe (a
  // cell of an array, one of the variables a pointer may point at) among
  // them: their other values stay
  idst reads;
  // the variable it sets whole
  idst kills;
  // every variable it may write
  idst writes;
  // it writes through a pointer that names no variable
  bool indirect = false;
};

class seedert
{
public:
  seedert(const goto_programt &_program, const namespacet &_ns): program(_program), ns(_ns)
  {
    for(auto i = program.instructions.begin(); i != program.instructions.end(); ++i)
    {
      index[&*i] = order.size();
      order.push_back(i);
    }
    for(const auto i : order)
    {
      accesses.push_back(access(*i));
      collect_views(*i);
    }
  }

  finite_seedt run(const value_queryt &values, std::size_t budget)
  {
    const idst cone = find_cone();
    const std::vector<idst> live = find_live(cone);
    finite_seedt seed;
    for(std::size_t k = 0; k < order.size(); k++)
    {
      std::vector<irep_idt> tracked(live[k].begin(), live[k].end());
      std::sort(tracked.begin(), tracked.end(),
                [&](const irep_idt &a, const irep_idt &b)
                { return first_use.at(a) < first_use.at(b); });
      std::vector<exprt> predicates;
      std::size_t states = 1;
      for(const irep_idt &id : tracked)
      {
        const exprt &variable = symbols.at(id);
        std::size_t count = 2;
        if(ns.follow(variable.type()).id() == "bool")
          predicates.push_back(variable);
        else if(const std::set<exprt> *found = values(order[k], id); found != nullptr)
        {
          // (no execution comes here: nothing to tell apart)
          if(found->empty())
          {
            predicates.clear();
            states = 0;
            break;
          }
          for(const exprt &value : *found)
            predicates.push_back(equality_exprt(variable, value));
          count = found->size();
        }
        else if(const std::vector<exprt> *seen = views_of(id); seen != nullptr && !seen->empty())
        {
          // a wide value that the program reads only as a few: the values
          // of its masks, the comparisons
          count = 1;
          for(const exprt &view : *seen)
          {
            std::vector<exprt> masked;
            if(mask_values(view, ns, masked))
            {
              for(const exprt &value : masked)
                predicates.push_back(equality_exprt(view, value));
              count *= masked.size();
            }
            else
            {
              predicates.push_back(view);
              count *= 2;
            }
            if(count > budget)
              return finite_seedt();
          }
        }
        else
        {
          open = true;
          return finite_seedt();
        }
        // (the product stops at the budget: it does not overflow)
        states *= count;
        if(states > budget)
          return finite_seedt();
      }
      seed.states = std::max(seed.states, states);
      if(!predicates.empty())
        seed.at.emplace_back(order[k], std::move(predicates));
    }
    return seed;
  }

  // some variable of the cone had no few values in the last run
  bool open = false;

  // The values of the live variables of the cone before each instruction
  // (none: unknown somewhere) as a walk over the states of facts finds
  // them, one combination of their values at a time; nothing where a
  // location has more than budget combinations or the walk more than
  // most in all.
  typedef std::map<irep_idt, std::optional<std::set<exprt>>> walked_valuest;
  std::optional<std::vector<walked_valuest>> walk(const program_factst &facts, std::size_t budget,
                                                  std::size_t most) const
  {
    const idst cone = find_cone();
    const std::vector<idst> live = find_live(cone);
    std::vector<walked_valuest> result(order.size());
    std::vector<std::set<std::vector<exprt>>> seen(order.size());
    std::vector<std::pair<std::size_t, program_factst::statet>> work;
    std::size_t met = 0;
    // splits s by the values of the variables live at order[k] and
    // queues the combinations not met there before
    const auto arrive = [&](std::size_t k, const program_factst::statet &s)
    {
      std::vector<program_factst::statet> parts{s};
      for(const irep_idt &id : live[k])
      {
        const exprt &variable = symbols.at(id);
        std::vector<program_factst::statet> split;
        for(const program_factst::statet &part : parts)
        {
          const std::optional<std::set<exprt>> found = facts.place_values(variable, part);
          if(!found || found->size() < 2)
          {
            split.push_back(part);
            continue;
          }
          for(const exprt &value : *found)
          {
            program_factst::statet one = facts.filter(part, equality_exprt(variable, value));
            if(one.reached())
              split.push_back(std::move(one));
          }
        }
        parts.swap(split);
      }
      for(program_factst::statet &part : parts)
      {
        std::vector<exprt> key;
        for(const irep_idt &id : live[k])
        {
          const std::optional<std::set<exprt>> found = facts.place_values(symbols.at(id), part);
          key.push_back(found && found->size() == 1 ? *found->begin() : exprt("unknown"));
        }
        if(!seen[k].insert(key).second)
          continue;
        if(seen[k].size() > budget || ++met > most)
          return false;
        std::size_t n = 0;
        for(const irep_idt &id : live[k])
        {
          const exprt &value = key[n++];
          auto entry = result[k].try_emplace(id, std::set<exprt>()).first;
          if(value.id() == "unknown")
            entry->second.reset();
          else if(entry->second)
            entry->second->insert(value);
        }
        work.emplace_back(k, std::move(part));
      }
      return true;
    };
    if(order.empty() || !arrive(0, facts.before(order.front())))
      return std::nullopt;
    while(!work.empty())
    {
      const auto [k, s] = std::move(work.back());
      work.pop_back();
      for(const std::size_t next : successors(k))
      {
        const program_factst::statet after = facts.step(s, order[k], order[next]);
        if(after.reached() && !arrive(next, after))
          return std::nullopt;
      }
    }
    return result;
  }

  // the instruction's position in the program
  std::size_t position(goto_programt::const_targett i) const { return index.at(&*i); }

private:
  const goto_programt &program;
  const namespacet &ns;
  std::vector<goto_programt::const_targett> order;
  std::map<const goto_programt::instructiont *, std::size_t> index;
  std::vector<accesst> accesses;
  // each variable's symbol, and the position of its first use in the
  // program, which orders the predicates
  std::map<irep_idt, exprt> symbols;
  std::map<irep_idt, std::size_t> first_use;

  // How the program reads each variable where it is not read whole: the
  // masks and remainders by constants of it (x & 7), and the comparisons
  // of it with constants that conditions make (k > 100); the variables
  // read whole; the copies of each variable into others (k = x), whose
  // views are its views too.
  std::map<irep_idt, std::vector<exprt>> own_views;
  idst read_whole;
  std::map<irep_idt, std::vector<std::pair<irep_idt, exprt>>> copies;
  std::map<irep_idt, std::optional<std::vector<exprt>>> views;

  // the variable that e reads whole, perhaps converted, or null
  static const exprt *converted_variable(const exprt &e)
  {
    const exprt *x = &e;
    while(x->id() == "typecast" && x->operands().size() == 1)
      x = &x->op0();
    return x->id() == "symbol" ? x : nullptr;
  }

  void add_view(const exprt &variable, const exprt &view)
  {
    std::vector<exprt> &seen = own_views[variable.get("identifier")];
    if(std::find(seen.begin(), seen.end(), view) == seen.end())
      seen.push_back(view);
  }

  // (over an explicit stack: sums of thousands of terms are read too)
  void collect_views(const exprt &top, bool condition)
  {
    static const std::set<irep_idt> relations = {"<", "<=", ">", ">=", "=", "notequal"};
    std::vector<const exprt *> stack{&top};
    while(!stack.empty())
    {
      const exprt &e = *stack.back();
      stack.pop_back();
      if(e.id() == "address_of")
        continue;
      if(const exprt *operand = masked_operand(e))
        if(const exprt *x = converted_variable(*operand))
        {
          std::vector<exprt> values;
          if(mask_values(e, ns, values))
          {
            add_view(*x, e);
            continue;
          }
        }
      if(condition && relations.count(e.id()) != 0 && e.operands().size() == 2 &&
         (e.op0().is_constant() || e.op1().is_constant()))
        if(const exprt *x = converted_variable(e.op0().is_constant() ? e.op1() : e.op0()))
          if(ns.follow(x->type()).id() != "bool")
          {
            add_view(*x, e);
            continue;
          }
      if(e.id() == "symbol")
      {
        read_whole.insert(e.get("identifier"));
        continue;
      }
      for(const exprt &op : e.operands())
        stack.push_back(&op);
    }
  }

  void collect_views(const goto_programt::instructiont &i)
  {
    if(i.is_goto() || i.is_assume() || i.is_assert())
      collect_views(i.guard, true);
    if(!i.is_assign() && !i.is_other())
      return;
    const codet &code = to_code(i.code);
    const bool decl = i.is_other() && code.get_statement() == "decl";
    if(decl && code.operands().size() == 1)
      return;
    if(code.operands().size() != 2 || (i.is_other() && !decl))
    {
      collect_views(code, false);
      return;
    }
    const exprt &lhs = code.op0(), &rhs = code.op1();
    if(lhs.id() != "symbol")
      collect_views(lhs, false);
    const exprt *x = converted_variable(rhs);
    if(lhs.id() == "symbol" && x != nullptr && ns.follow(x->type()).id() != "bool")
      copies[x->get("identifier")].emplace_back(lhs.get("identifier"), rhs);
    else
      collect_views(rhs, false);
  }

  // The views of the variable (its own and those of its copies, over it),
  // null where the program reads it whole somewhere.
  const std::vector<exprt> *views_of(const irep_idt &id)
  {
    auto found = views.find(id);
    if(found != views.end())
      return found->second ? &*found->second : nullptr;
    // (a copy back into the variable adds nothing while it is being found)
    views[id] = std::vector<exprt>();
    std::optional<std::vector<exprt>> result;
    if(read_whole.count(id) == 0)
    {
      result = own_views[id];
      for(const auto &[copy, rhs] : copies[id])
      {
        const std::vector<exprt> *of_copy = views_of(copy);
        if(of_copy == nullptr)
        {
          result.reset();
          break;
        }
        replace_mapt over_variable{{symbols.at(copy), rhs}};
        for(exprt view : *of_copy)
        {
          replace_expr(over_variable, view);
          if(std::find(result->begin(), result->end(), view) == result->end())
            result->push_back(view);
        }
      }
    }
    views[id] = result;
    return result ? &*views[id] : nullptr;
  }

  void note(const exprt &symbol)
  {
    const irep_idt &id = symbol.get("identifier");
    if(symbols.emplace(id, symbol).second)
      first_use.emplace(id, first_use.size());
  }

  void add_reads(const exprt &e, idst &reads)
  {
    visit_reads(e,
                [&](const exprt &x)
                {
                  if(x.id() == "symbol")
                  {
                    note(x);
                    reads.insert(x.get("identifier"));
                  }
                  return true;
                });
  }

  // The variables the left-hand side may write: a variable, either of a
  // case split over the variables a pointer points at, the variable a cell
  // or a member is part of. Everything it reads besides is read, and so is
  // every variable it may write but does not set whole.
  void add_writes(const exprt &lhs, accesst &result, bool whole)
  {
    if(lhs.id() == "symbol")
    {
      note(lhs);
      result.writes.insert(lhs.get("identifier"));
      (whole ? result.kills : result.reads).insert(lhs.get("identifier"));
      return;
    }
    if(lhs.id() == "if" && lhs.operands().size() == 3)
    {
      add_reads(lhs.op0(), result.reads);
      add_writes(lhs.op1(), result, false);
      add_writes(lhs.op2(), result, false);
      return;
    }
    if(lhs.id() == "dereference")
      result.indirect = true;
    // a cell or a member: the rest of the variable stays, and the positions
    // are read
    add_reads(lhs, result.reads);
    const exprt *root = &lhs;
    while(root->has_operands() && root->id() != "dereference")
      root = &root->op0();
    if(root->id() == "symbol")
      result.writes.insert(root->get("identifier"));
    else
      result.indirect = true;
  }

  accesst access(const goto_programt::instructiont &i)
  {
    accesst result;
    if(i.is_goto() || i.is_assume() || i.is_assert())
      add_reads(i.guard, result.reads);
    if(!i.is_assign() && !i.is_other())
      return result;
    const codet &code = to_code(i.code);
    const bool decl = i.is_other() && code.get_statement() == "decl";
    if((i.is_assign() || decl) && code.operands().size() >= 1)
    {
      if(code.operands().size() == 2)
        add_reads(code.op1(), result.reads);
      add_writes(code.op0(), result, true);
    }
    else
      add_reads(code, result.reads);
    return result;
  }

  // The variables the properties depend on: those the assertions and the
  // conditions of the branches and assumptions read, and those each
  // instruction that may write one of them reads (the values it computes
  // and the positions it writes at).
  idst find_cone() const
  {
    idst cone;
    for(std::size_t k = 0; k < order.size(); k++)
      if(order[k]->is_goto() || order[k]->is_assume() || order[k]->is_assert())
        cone.insert(accesses[k].reads.begin(), accesses[k].reads.end());
    for(bool changed = true; changed;)
    {
      changed = false;
      for(const accesst &a : accesses)
      {
        const bool relevant = a.indirect ||
          std::any_of(a.writes.begin(), a.writes.end(),
                      [&](const irep_idt &id) { return cone.count(id) != 0; });
        if(!relevant)
          continue;
        for(const irep_idt &id : a.reads)
          changed |= cone.insert(id).second;
      }
    }
    return cone;
  }

  // the instructions that may come after order[k]
  std::vector<std::size_t> successors(std::size_t k) const
  {
    const goto_programt::instructiont &i = *order[k];
    std::vector<std::size_t> result;
    if(i.is_end_function())
      return result;
    if(i.is_goto())
      for(const auto &target : i.targets)
        result.push_back(index.at(&*target));
    if(!(i.is_goto() && i.guard.is_true()) && !(i.is_assume() && i.guard.is_false()) &&
       k + 1 < order.size())
      result.push_back(k + 1);
    return result;
  }

  // The variables of the cone that each instruction's state holds for a
  // later read: read on some way from there before they are set whole.
  std::vector<idst> find_live(const idst &cone) const
  {
    std::vector<idst> live(order.size());
    std::vector<std::vector<std::size_t>> next(order.size());
    for(std::size_t k = 0; k < order.size(); k++)
      next[k] = successors(k);
    for(bool changed = true; changed;)
    {
      changed = false;
      for(std::size_t k = order.size(); k-- > 0;)
      {
        idst in;
        for(std::size_t s : next[k])
          for(const irep_idt &id : live[s])
            if(accesses[k].kills.count(id) == 0)
              in.insert(id);
        for(const irep_idt &id : accesses[k].reads)
          if(cone.count(id) != 0)
            in.insert(id);
        if(in.size() != live[k].size())
        {
          live[k] = std::move(in);
          changed = true;
        }
      }
    }
    return live;
  }
};

} // namespace

finite_seedt finite_seed(const goto_programt &program, const namespacet &ns,
                         const value_queryt &values, std::size_t budget,
                         const program_factst *facts, std::size_t walk_states)
{
  seedert seeder(program, ns);
  finite_seedt seed = seeder.run(values, budget);
  if(!seed.at.empty() || !seeder.open || facts == nullptr)
    return seed;
  const std::optional<std::vector<seedert::walked_valuest>> walked =
    seeder.walk(*facts, budget, walk_states);
  if(!walked)
    return seed;
  static const std::set<exprt> none;
  seed = seeder.run(
    [&](goto_programt::const_targett i, const irep_idt &id) -> const std::set<exprt> *
    {
      const seedert::walked_valuest &here = (*walked)[seeder.position(i)];
      // (no combination comes here: the walk never reached it)
      if(here.empty())
        return &none;
      auto found = here.find(id);
      return found == here.end() || !found->second ? nullptr : &*found->second;
    },
    budget);
  seed.walked = !seed.at.empty();
  return seed;
}

}
