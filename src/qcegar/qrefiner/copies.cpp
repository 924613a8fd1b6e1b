// The predicates that the copies of an unrolled loop share.
#include "qrefiner.h"

#include <map>

#include <goto-programs/unroll_loops.h>
#include <goto-programs/written_objects.h>
#include <util/std_expr.h>
#include <util/symbol_finders.h>
#include <velmira/base/velmira.h>

namespace velmira
{

void qrefinert::find_copies_once(const qabstract_modelt &model) const
{
  if(cache.copies_of == &model.goto_program)
    return;
  cache.copies_of = &model.goto_program;
  cache.copies.clear();
  cache.copies_differ_in.clear();
  cache.copies_write.clear();
  cache.copies_write_through_pointers = false;
  cache.copies_share.clear();

  std::map<irep_idt, std::vector<locationt>> by_origin;
  // the model's program is not changed here; its iterators are kept for
  // the additions later
  qabstract_programt &program = const_cast<qabstract_programt &>(model.goto_program);
  for(locationt l = program.instructions.begin(); l != program.instructions.end(); ++l)
  {
    const goto_programt::instructiont &c = *l->code.concrete_pc;
    const irep_idt &origin = unrolled_origin(c);
    if(origin.empty())
      continue;
    by_origin[origin].push_back(l);
    std::set<irep_idt> written;
    written_objects(c, written, cache.copies_write_through_pointers);
    cache.copies_write.insert(written.begin(), written.end());
  }

  for(auto &[origin, locations] : by_origin)
  {
    if(locations.size() < 2)
      continue;
    // copies that do not all read and write alike (the counter's values,
    // the cells they chose) treat what they touch differently
    const goto_programt::instructiont &first = *locations.front()->code.concrete_pc;
    bool alike = true;
    for(const locationt &l : locations)
    {
      const goto_programt::instructiont &c = *l->code.concrete_pc;
      alike = alike && c.type == first.type && c.guard == first.guard && c.code == first.code;
    }
    if(!alike)
      for(const locationt &l : locations)
      {
        find_any_nonconst_symbols(l->code.concrete_pc->guard, cache.copies_differ_in);
        find_any_nonconst_symbols(l->code.concrete_pc->code, cache.copies_differ_in);
      }
    cache.copies.push_back(std::move(locations));
  }
}

bool qrefinert::shared_by_copies(const exprt &predicate) const
{
  bool shared = true;
  visit_all(predicate,
            [&](const exprt &x)
            {
              if(!shared || x.id() != "symbol")
                return;
              const irep_idt &identifier = x.get("identifier");
              if(cache.copies_differ_in.count(identifier) != 0)
                shared = false;
              else if(ns.follow(x.type()).id() != "bool")
                shared =
                  !cache.copies_write_through_pointers && cache.copies_write.count(identifier) == 0;
            });
  return shared;
}

void qrefinert::share_among_copies(qabstract_modelt &model)
{
  find_copies_once(model);
  // as for the walks: a location the last game found unreachable gets
  // nothing (until it is reached, when the next refinement shares)
  const bool all = driver.options.refine_unreachable;
  // whether the copies share each predicate, asked once per number
  if(cache.copies_share.size() > model.predicates.size())
    cache.copies_share.clear();
  for(unsigned nr = unsigned(cache.copies_share.size()); nr < model.predicates.size(); nr++)
    cache.copies_share.push_back(shared_by_copies(model.predicates[nr]));
  for(const std::vector<locationt> &group : cache.copies)
  {
    std::set<unsigned> shared;
    for(const locationt &l : group)
      for(const auto &[nr, local] : l->code.transition_relation.local_predicates)
        if(local && nr < cache.copies_share.size() && cache.copies_share[nr])
          shared.insert(nr);
    for(const locationt &l : group)
      if(all || l->code.transition_relation.reach != false_exprt())
        for(unsigned nr : shared)
          add_predicate_locally(model, l, nr);
  }
}

}
