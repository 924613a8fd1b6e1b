// The exact image of an instruction over its predicates.
#include "abstractor_satqe.h"

#include <cassert>

#include <cegar/abstractor/predicates/build_equation.h>
#include <satqe/satqe_satcheck.h>
#include <solvers/flattening/bv_pointers.h>
#include <util/expr_util.h>
#include <util/i2string.h>

#include "abstractor_wp.h"

void abstractor_satqet::pred_abstract_block(goto_programt::const_targett c_pc,
                                            const predicatest &predicates,
                                            abstract_transition_relationt &relation)
{
  symex_target_equationt equation(ns);
  std::vector<exprt> curr, next;
  if(abstract_values(ns, concrete_model, c_pc, predicates, relation, equation, curr, next))
  {
    const std::list<exprt> constraints;
    predicate_image_satqe(get_message_handler(), curr, next, constraints, equation, ns, relation);
  }
}

void predicate_image_satqe(message_handlert *message_handler, const std::vector<exprt> &curr,
                           const std::vector<exprt> &next, const std::list<exprt> &,
                           symex_target_equationt &equation, const namespacet &ns,
                           abstract_transition_relationt &relation)
{
  assert(relation.to_predicates.size() != 0);

  satqe_satcheckt satqe;
  bv_pointerst solver(satqe);
  solver.set_namespace(ns);
  solver.unbounded_array = boolbvt::UNBOUNDED_ALL;
  solver.set_message_handler(message_handler);
  equation.convert(solver);

  // position k of a cube: the from-predicates, then the to-predicates,
  // each in increasing number
  std::vector<exprt> leaves;
  auto mark = [&](const abstract_transition_relationt::predicate_sett &numbers,
                  const std::vector<exprt> &copies, bool next_state)
  {
    for(unsigned nr : numbers)
    {
      assert(nr < copies.size());
      const literalt l = make_pos(ns, solver, copies[nr]);
      assert(!l.sign());
      satqe.quantify(l);
      leaves.push_back(predicate_leaf(nr, next_state));
    }
  };
  mark(relation.from_predicates, curr, false);
  mark(relation.to_predicates, next, true);

  cube_sett cubes;
  satqe.cube_set = &cubes;
  if(solver.dec_solve() != decision_proceduret::D_UNSATISFIABLE)
    throw "unexpected result from satqe.solve()";

  if(message_handler != nullptr)
    message_handler->print(9, "Generated " + i2string(cubes.no_insertions()) + " cube(s)");

  // one disjunction of all cubes, not a chain of two-operand ones: an
  // image can have tens of thousands of cubes, and every later walk over a
  // chain that deep would recurse once per cube
  exprt constraint("or", typet("bool"));
  constraint.reserve_operands(cubes.no_insertions());
  for(const auto &group : cubes.star_map)
  {
    const cubest::bitvt &stars = group.first;
    for(const cubest::bitvt &bits : group.second)
    {
      exprt cube("and", typet("bool"));
      std::size_t i = 0, bit = 0;
      for(; i < leaves.size(); i++)
      {
        assert(i < stars.size());
        if(stars[i])
          continue;
        exprt literal = leaves[i];
        if(!bits[bit++])
          literal.make_not();
        cube.copy_to_operands(literal);
      }
      assert(i == stars.size());
      gen_and(cube);
      constraint.move_to_operands(cube);
    }
  }

  // no cube gives true, the absence of any constraint; one is the cube
  if(constraint.operands().empty())
    constraint = true_exprt();
  else
    gen_or(constraint);

  relation.constraints.push_back(constraint);
}
