// Symbolic transitions of probabilistic and non-deterministic
// assignments: the image as an MTBDD, completed by the predicates whose
// new values are known or unchanged.
#include <cassert>
#include <vector>

#include <dd/dd_basics.h>
#include <dd/dd_matrix.h>
#include <gamechecker/variables/expr2mtbdd.h>
#include <qpropdec/bdd_prop.h>
#include <velmira/base/velmira.h>

#include "mtbdd_imager.h"
#include "qabstractor.h"

namespace velmira
{

// Returns false once the relation holds a new symbolic transition, and true when the image was
// given up; the relation then still has the transition, type and method it came in with. The
// imager handles the nil values, and the make_symbolic functions multiply in those already known.
bool qabstractort::pred_abstract_assign_symbolic_quant(targett it, symex_target_equationt &equation,
                                                       const std::vector<exprt> &from,
                                                       const std::vector<exprt> &to,
                                                       const predicate_flagst &from_predicates,
                                                       const predicate_flagst &to_predicates,
                                                       bool bounded)
{
  qabstract_transition_relationt &relation = it->code.transition_relation;
  assert(relation.has_nondeterminism());
  const goto_programt::const_targett c = it->code.concrete_pc;
  assert(c->is_assign());
  assert(c->code.operands().size() == 2);
  const irep_idt &statement = c->code.op1().get("statement");
  assert(statement == "nondet" || statement == "prob");

  DdManager *dd = driver.dd_manager;
  mtbdd_imagert imager(args, driver);
  imager.set_verbosity(10);
  // The budget is the number of nodes that fit into an eighth of CUDD's memory limit: with 1 GiB
  // and nodes of 32 bytes, 1073741824 / 256 = 4194304 nodes. Outgrowing it ends in the catch
  // below.
  if(bounded)
    imager.set_node_budget(long(Cudd_ReadMaxMemory(dd) / (8 * sizeof(DdNode))));
  game_variablest vars(dd), vars_for_refinement(dd);
  mtbdd_imagert::namingt naming;

  double bias;
  compute_quant_bias(it, bias);
  const exprt reach = reach_of(relation);
  const bool optimise = !driver.options.no_opt5;
  const predicate_flagst &locals_to = next_local(it);

  transitiont *t;
  transition_typet type;
  try
  {
    if(statement == "nondet")
    {
      DdNode *image;
      imager.compute_nondet_predicate_image(equation, from, to, from_predicates, to_predicates,
                                            reach, image, vars, naming, optimise);
      type = qabstract_transition_relationt::NONDET_ASSIGN;
      t = make_symbolic_normal_or_nondet_transitions(type, image, vars, relation.values, locals_to);
    }
    else
    {
      DdNode *prob, *image;
      if(imager.compute_prob_predicate_image(equation, from, to, from_predicates, to_predicates,
                                             reach, bias, prob, image, vars, vars_for_refinement,
                                             naming, optimise))
        return true;
      type = qabstract_transition_relationt::PROB_ASSIGN;
      t = make_symbolic_prob_transitions(type, prob, image, vars, vars_for_refinement,
                                         relation.values, locals_to);
    }
  }
  catch(const mtbdd_budget_exceededt &)
  {
    print(9,
          "the decision diagrams of the choice at location " + std::to_string(it->location_number) +
            " outgrow their budget");
    return true;
  }

  // Stays behind the try block so that an abandoned image does not cost the relation its old
  // transition, which set_transition deletes. That deletion goes by the old object's own type and
  // method, so the relation's fields can follow later.
  relation.set_transition(t);
  number_mtbdd_abstractions++;
  number_mtbdd_quant_abstractions++;
  relation.transition_type = type;
  relation.method = qabstract_transition_relationt::SYMBOLIC;
  return false;
}

// Restricts dd to the new values already known and hands the product back through the reference.
// For a tracked predicate, no entry in values means that it keeps its old value, nil that the
// image has to constrain it and nothing is multiplied here, and any other expression gives an
// equation between its column variable and that expression over the row variables.
void qabstractort::do_values(DdNode *&dd, game_variablest &vars, const exprmapt &values,
                             const predicate_flagst &locals_to)
{
  DdManager *manager = driver.dd_manager;
  // The predicates the assignment leaves unchanged keep their values: one
  // product of their identities, built from the last predicate up (each
  // step adds a few nodes above the rest), multiplies the image once.
  // Multiplying the image by each identity in turn walked the image once
  // per predicate.
  std::vector<unsigned> unchanged;
  for(unsigned i = 0; i < abstract_model.predicates.size(); i++)
  {
    predicate_flagst::const_iterator locals_it = locals_to.find(i);
    assert(locals_it != locals_to.end());
    if(!locals_it->second)
      continue;

    exprmapt::const_iterator value = values.find(i);
    if(value == values.end())
      unchanged.push_back(i);
    else if(value->second.is_not_nil())
    {
      std::string text;
      DdNode *M = expr2mtbdd(manager, vars.predrvars, vars.num_predvars, value->second, text);
      // DD_Apply gives up its operands' references, so the column variable needs one more to stay
      // alive in vars. If the value of predicate 5 is the symbol of predicate 2, the equation
      // keeps the entries where column variable 5 equals row variable 2 and zeroes the others.
      Cudd_Ref(vars.predcvars[i]);
      dd =
        DD_Apply(manager, APPLY_TIMES, dd, DD_Apply(manager, APPLY_EQUALS, vars.predcvars[i], M));
    }
  }
  // The constant 1 leaves dd as it is when no predicate is unchanged. With 0, 3 and 7 unchanged,
  // the loop multiplies in 7, then 3, then 0.
  DdNode *keep = DD_Constant(manager, 1);
  for(auto i = unchanged.rbegin(); i != unchanged.rend(); ++i)
    keep = DD_Apply(manager, APPLY_TIMES,
                    DD_Identity(manager, vars.predcvars + *i, vars.predrvars + *i, 1), keep);
  dd = DD_Apply(manager, APPLY_TIMES, dd, keep);
}

symbolic_normal_and_nondet_transitiont *qabstractort::make_symbolic_normal_or_nondet_transitions(
  transition_typet type, DdNode *dd, game_variablest &vars, const exprmapt &values,
  const predicate_flagst &locals_to)
{
  assert(unsigned(vars.num_predvars) == abstract_model.predicates.size());
  symbolic_normal_and_nondet_transitiont *t =
    new symbolic_normal_and_nondet_transitiont(driver.dd_manager, type, values);
  // Has to run before dd is stored, since it replaces the pointer. Only this function's copy is
  // updated, so the caller must not use its own image pointer afterwards.
  do_values(dd, vars, values, locals_to);
  t->dd = dd;
  t->vars = vars;
  return t;
}

// Completes both diagrams with the same known values, each over its own variable set: dd receives
// prob over vars, and prob_dd receives relation over vars_for_refinement.
symbolic_prob_transitiont *qabstractort::make_symbolic_prob_transitions(
  transition_typet, DdNode *prob, DdNode *relation, game_variablest &vars,
  game_variablest &vars_for_refinement, const exprmapt &values, const predicate_flagst &locals_to)
{
  assert(unsigned(vars.num_predvars) == abstract_model.predicates.size());
  symbolic_prob_transitiont *t = new symbolic_prob_transitiont(driver.dd_manager, values);
  do_values(prob, vars, values, locals_to);
  t->dd = prob;
  t->vars = vars;
  do_values(relation, vars_for_refinement, values, locals_to);
  t->prob_dd = relation;
  t->prob_vars = vars_for_refinement;
  return t;
}

} // namespace velmira
