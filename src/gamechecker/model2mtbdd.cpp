// The converter and the first stage of the conversion: what the game
// needs (locations, assertions, cost statements, choice bits), the
// allocation and naming of its variables, and readable predicate names.
#include "model2mtbdd.h"

#include <algorithm>
#include <cassert>
#include <sstream>

#include <dd/dd.h>
#include <qcegar/qabstractor/transitions.h>
#include <util/i2string.h>
#include <velmira/base/velmira.h>

namespace velmira
{

namespace
{

// the number of bits that give n different values: ceil(log2 n), 0 for
// n <= 1
unsigned bits_for(unsigned long n)
{
  unsigned bits = 0;
  // The bound on bits keeps the shift count below 64, so the loop ends for a huge n too. For n = 5
  // the powers 1, 2 and 4 are too small and 8 is enough, giving 3; n = 4 gives 2.
  while(bits < 64 && (1ul << bits) < n)
    bits++;
  return bits;
}

// the variable indices of the array, each followed by one blank
std::string index_list(DdNode **vars, int n)
{
  std::string s;
  for(int i = 0; i < n; i++)
    s += i2string(Cudd_Regular(vars[i])->index) + " ";
  return s;
}

}

unsigned count_p1_nondet(const qabstract_programt::instructiont &instruction)
{
  const qabstract_transition_relationt &rel = instruction.code.transition_relation;
  const unsigned type = rel.transition_type;
  const bool conditional = type == qabstract_transition_relationt::ASSUME_TRANSITION ||
    type == qabstract_transition_relationt::ASSERT_TRANSITION ||
    type == qabstract_transition_relationt::GOTO_TRANSITION;
  const bool quantified = type == qabstract_transition_relationt::PROB_ASSIGN ||
    type == qabstract_transition_relationt::NONDET_ASSIGN;

  // an assignment's choices share codes where their guards do not
  // overlap (p1_codes); a conditional numbers them one after the other
  unsigned total = 0;
  if(type == qabstract_transition_relationt::NORMAL_ASSIGN)
    total = p1_codes(rel.guards, rel.updates).count;
  else if(quantified)
    total = p1_codes(rel.guards, rel.quant_updates).count;
  else if(conditional)
  {
    // build_branch numbers on from the positive updates to the negative ones, so both parts are
    // added up: positive guards with 2 and 1 updates and a negative guard with 1 take codes 0 to
    // 3, total 4.
    for(std::size_t i = 0; i < rel.guards.size(); i++)
      total += i < rel.updates.size() ? unsigned(rel.updates[i].size()) : 0;
    for(std::size_t i = 0; i < rel.neg_guards.size(); i++)
      total += i < rel.neg_updates.size() ? unsigned(rel.neg_updates[i].size()) : 0;
  }
  // A relation of another type, such as a skip, arrives here with 0 and still needs code 0 for its
  // one command.
  return total <= 1 ? 1 : total;
}

unsigned count_p2_nondet(const qabstract_programt::instructiont &instruction)
{
  const qabstract_transition_relationt &rel = instruction.code.transition_relation;
  if(rel.transition_type != qabstract_transition_relationt::NONDET_ASSIGN)
    return 0;
  // Every choice numbers its alternatives from 0 again, so the largest count decides and not the
  // sum: choices with 2 and 3 alternatives give 3.
  std::size_t most = 0;
  for(std::size_t i = 0; i < rel.guards.size() && i < rel.quant_updates.size(); i++)
    for(const std::vector<exprmapt> &choice : rel.quant_updates[i])
      most = std::max(most, choice.size());
  return unsigned(most);
}

// The builders read both vars and num_predicates. initialise_game sets only num_predicates and
// returns the variables, so vars must be assigned from its result before a command is built.
model2mtbdd::model2mtbdd(const argst &args, velmirat &driver, gamecheckert *_gamechecker,
                         DdManager *_ddman):
    qloop_componentt(args, driver),
    gamechecker(_gamechecker), ddman(_ddman), num_predicates(0), vars(_ddman)
{
}

game_variablest model2mtbdd::initialise_game(qabstract_modelt &model, unsigned &last_pc,
                                             unsigned &num_asserts, std::vector<unsigned> &cost_pcs,
                                             std::vector<unsigned> &end_pcs, std::ostream &)
{
  const bool use_cache = !driver.options.no_opt2;
  unsigned bits1 = 1, bits2 = 0;

  for(const auto &instruction : model.goto_program.instructions)
  {
    const unsigned pc = instruction.location_number;
    last_pc = std::max(last_pc, pc);

    if(instruction.is_end_function())
      end_pcs.push_back(pc);
    else if(instruction.is_assert())
      num_asserts++;
    else if(instruction.is_other() && instruction.code.concrete_pc->code.get_statement() == "cost")
      cost_pcs.push_back(pc);

    const qabstract_transition_relationt &rel = instruction.code.transition_relation;
    // A cached command brings the widths stored beside it, an explicit relation its counted
    // choices, a symbolic transition the widths it reports. The game takes the maxima;
    // fix_leading_bits later pads the narrower commands.
    if(use_cache && rel.cache != nullptr)
    {
      bits1 = std::max(bits1, rel.cache->num_ndvars1);
      bits2 = std::max(bits2, rel.cache->num_ndvars2);
    }
    else if(rel.transition == nullptr)
    {
      // There is room for one code more than the choices: 1 choice gives bits_for(2) = 1 bit, 3
      // give bits_for(4) = 2 and 4 give bits_for(5) = 3. For player 2 a count of 0 gives
      // bits_for(1) = 0, so no bit is asked for.
      bits1 = std::max(bits1, bits_for(count_p1_nondet(instruction) + 1ul));
      bits2 = std::max(bits2, bits_for(count_p2_nondet(instruction) + 1ul));
    }
    else
    {
      bits1 = std::max(bits1, rel.transition->num_ndvars1_required());
      bits2 = std::max(bits2, rel.transition->num_ndvars2_required());
    }
  }

  // The values to encode are 0 .. last_pc and one failure location per assertion: last_pc = 5 with
  // 2 assertions makes 8 values, hence 3 bits.
  const unsigned pc_bits = bits_for(last_pc + num_asserts + 1ul);
  const unsigned pred_bits = unsigned(model.variables.size());
  num_predicates = pred_bits;

  // choice bits first, then row/column pairs of the location bits and of
  // the predicate bits
  std::vector<DdNode *> nd1(bits1), nd2(bits2), pcr(pc_bits), pcc(pc_bits), predr(pred_bits),
    predc(pred_bits);
  int index = 0;
  auto allocate = [&](const std::string &name)
  {
    DdNode *v = DD_Var(ddman, index++);
    mtbdd_names[v] = name;
    return v;
  };
  for(unsigned i = 0; i < bits1; i++)
    nd1[i] = allocate("N" + i2string(i));
  for(unsigned i = 0; i < bits2; i++)
    nd2[i] = allocate("M" + i2string(i));
  // Each row bit sits directly beside its column bit, which keeps a relation such as b' = b linear
  // in the number of bits. With all rows above all columns it would grow exponentially.
  for(unsigned j = 0; j < pc_bits; j++)
  {
    pcr[j] = allocate("pc" + i2string(j) + "[from]");
    pcc[j] = allocate("pc" + i2string(j) + "[to]");
  }
  for(unsigned i = 0; i < pred_bits; i++)
  {
    predr[i] = allocate("b" + i2string(i) + "[from]");
    predc[i] = allocate("b" + i2string(i) + "[to]");
  }

  std::vector<DdNode *> rvars(pcr), cvars(pcc), ndvars(nd1);
  rvars.insert(rvars.end(), predr.begin(), predr.end());
  cvars.insert(cvars.end(), predc.begin(), predc.end());
  ndvars.insert(ndvars.end(), nd2.begin(), nd2.end());

  game_variablest result(ddman, rvars.data(), cvars.data(), int(rvars.size()), pcr.data(),
                         pcc.data(), int(pc_bits), predr.data(), predc.data(), int(pred_bits),
                         nd1.data(), int(bits1), nd2.data(), int(bits2), ndvars.data(),
                         int(ndvars.size()));

  print(8, "mtbdd_num_rvars: " + i2string(result.num_rvars));
  print(8, "mtbdd_num_pcvars: " + i2string(pc_bits));
  print(8, "mtbdd_num_predvars: " + i2string(pred_bits));
  print(8, "mtbdd_num_ndvars: " + i2string(bits1 + bits2));
  print(8, "mtbdd_num_ndvars1: " + i2string(bits1));
  print(8, "mtbdd_num_ndvars2: " + i2string(bits2));
  print(8, "mtbdd_ndvars1: " + index_list(result.ndvars1, result.num_ndvars1));
  print(8, "mtbdd_ndvars2: " + index_list(result.ndvars2, result.num_ndvars2));
  print(8, "mtbdd_pcrvars: " + index_list(result.pcrvars, result.num_pcvars));
  print(8, "mtbdd_pccvars: " + index_list(result.pccvars, result.num_pcvars));
  print(8, "mtbdd_predrvars: " + index_list(result.predrvars, result.num_predvars));
  print(8, "mtbdd_predcvars: " + index_list(result.predcvars, result.num_predvars));

  // the set holds its own references
  for(DdNode *v : rvars)
    Cudd_RecursiveDeref(ddman, v);
  for(DdNode *v : cvars)
    Cudd_RecursiveDeref(ddman, v);
  // The three joined vectors cover every allocated variable exactly once, so the reference from
  // allocate is dropped once each; going over pcr or nd1 as well would drop it twice.
  for(DdNode *v : ndvars)
    Cudd_RecursiveDeref(ddman, v);
  return result;
}

bool model2mtbdd::is_variable_name(const std::string &s)
{
  if(s.empty())
    return false;
  // The cast is needed because isalnum is undefined for negative char values. A leading digit
  // passes, which does no harm in get_variable_names, where "b<i>_" goes in front.
  for(char c : s)
    if(!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
      return false;
  return true;
}

void model2mtbdd::get_variable_names(qabstract_modelt &model)
{
  // The replacements run in this order, so an operator must stand before any shorter one it
  // contains: with ">" before ">=", "x >= 1" would end up with a stray "=". As listed, "x >= 1"
  // turns into "x_>=_1" and then "x_ge_1", while "a[i]" keeps its brackets and is later rejected.
  static const std::pair<const char *, const char *> words[] = {
    {" ", "_"},      {"==", "eq"},  {"!=", "neq"},  {">=", "ge"},   {"<=", "le"},
    {">>", "shr"},   {"<<", "shl"}, {"<", "lt"},    {">", "gt"},    {"&&", "and"},
    {"&", "bitand"}, {"||", "or"},  {"|", "bitor"}, {"*", "deref_"}};

  variable_names.resize(model.variables.size());
  for(std::size_t i = 0; i < model.variables.size(); i++)
  {
    std::string text = model.variables[i].description;
    for(const auto &[from, to] : words)
    {
      const std::string f(from), t(to);
      for(std::string::size_type at = text.find(f); at != std::string::npos;
          at = text.find(f, at + t.size()))
        text.replace(at, f.size(), t);
    }
    // The index comes first so that two predicates with the same text still get different names.
    variable_names[i] = "b" + i2string(unsigned(i));
    if(is_variable_name(text))
      variable_names[i] += "_" + text;
  }
}

}
