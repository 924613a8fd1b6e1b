/*******************************************************************\
 The varex model writer: the current abstraction of the probabilistic
 loop as a Markov decision process in the varex modelling language,
 one module "program" with a bounded program counter pc, one Boolean
 variable per predicate and guarded commands per abstract instruction,
 a reward structure that counts the cost statements, and the initial
 states. The file is for the outside varex model checker; velmira never
 reads it back.

 Predicates are named "b" and their number, followed by "_" and their
 text where the text, with its operators spelled out in words, consists
 of letters, digits and underscores only (x < 5 as predicate 0 is
 b0_x_lt_5). Predicates that are not tracked after a step are reset to
 the don't-care value DC. END_PC, the largest location number (at least
 1), is the location after termination; CLAIM_PC, one more, the
 location of a failed assertion.
\*******************************************************************/
#ifndef VELMIRA_VAREX_MODEL2VAREX_H
#define VELMIRA_VAREX_MODEL2VAREX_H

#include <ostream>
#include <string>
#include <vector>

#include <qcegar/qabstractor/qabstract_model.h>
#include <velmira/base/loop_component.h>

class model2varex: public velmira::qloop_componentt
{
public:
  typedef qabstract_programt::const_targett instructiont;
  typedef qabstract_transition_relationt::local_predicatest local_predicatest;

  model2varex(const argst &args, velmira::velmirat &driver): qloop_componentt(args, driver) { }

  // Writes the whole file; the stream is not opened, flushed or closed.
  // An expression without a varex form throws the C string "error: could
  // not construct varex expression", with the lines written so far left
  // in the stream.
  void build_varex_file(qabstract_modelt &model, std::ostream &out);

  // one name per predicate, by number
  void get_variable_names(const qabstract_modelt &model);
  // predicate symbols become symbols named after their predicate (next
  // values with an apostrophe)
  void instantiate_expression(exprt &expr) const;
  // one line without leading blanks, "<none>" if nothing is left
  static void make_commentable(std::string &text);
  // non-empty, letters, digits and underscores only
  static bool is_variable_name(const std::string &text);

  // Guard lines. With a guard map: "(pc = L & b.. & !b..)", with "[] "
  // before it and " -> " after it when arrow is set.
  void output_guard(std::ostream &out, instructiont it, const exprmapt &guard, bool arrow);
  // the guard map and the branch constraint (unless true), arrowed
  void output_guard(std::ostream &out, instructiont it, const exprt &constraint,
                    const exprmapt &guard);
  // the branch constraint alone (unless true), arrowed
  void output_guard(std::ostream &out, instructiont it, const exprt &constraint);

  // The updates after a command's program-counter update: the update map
  // without the constants that only repeat the guard, then a reset to DC
  // of every predicate local here and not at the successor.
  void output_update(std::ostream &out, instructiont it, const local_predicatest &successor,
                     const exprmapt &guard, const exprmapt &update);

  void output_assignment(std::ostream &out, instructiont it);
  void output_normal_command(std::ostream &out, instructiont it, const exprmapt &guard,
                             const exprmapt &update);
  void output_prob_command(std::ostream &out, instructiont it, const exprmapt &guard,
                           const std::vector<exprmapt> &alternatives);
  void output_nondet_command(std::ostream &out, instructiont it, const exprmapt &guard,
                             const std::vector<exprmapt> &alternatives);
  void output_goto(std::ostream &out, instructiont it);
  void output_assume(std::ostream &out, instructiont it);
  void output_assert(std::ostream &out, instructiont it);
  // a cost step and a skip to the next location (written by nothing)
  void output_cost(std::ostream &out, instructiont it);
  void output_skip(std::ostream &out, instructiont it);

  std::vector<std::string> names;

protected:
  // set by build_varex_file for the writers of its instructions
  const qabstract_modelt *model = nullptr;
  instructiont end;
  unsigned end_pc = 1;

  // the location number of the next instruction (END_PC after the last)
  unsigned next_pc(instructiont it) const;
  // the instantiated copy of expr in varex syntax
  std::string text_of(const exprt &expr) const;
  void output_instruction(std::ostream &out, instructiont it);
  // The commands of one branch of a condition: per guard map and update
  // map, the guard line with the constraint, the jump to target (a
  // number or CLAIM_PC) and the updates; with separate, a blank line
  // before every command but the first written (written tells whether
  // there was one).
  void output_branch(std::ostream &out, instructiont it, const exprt &constraint,
                     const std::vector<exprmapt> &guards,
                     const qabstract_transition_relationt::updatest &updates,
                     const std::string &target, const local_predicatest &successor, bool separate,
                     bool &written);
  void output_branch_comments(std::ostream &out, const qabstract_transition_relationt &relation,
                              const char *never_true, const char *never_false);
};

// the location number of an abstract instruction
unsigned next_pc(qabstract_programt::const_targett it);

#endif
