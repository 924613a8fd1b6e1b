#include "constrain_choices.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include <util/arith_tools.h>
#include <util/find_symbols.h>
#include <util/replace_expr.h>
#include <util/replace_symbol.h>
#include <util/simplify_expr.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace
{
typedef goto_programt::targett targett;

bool is_choice(const exprt &rhs)
{
  return rhs.id() == "sideeffect" && rhs.get("statement") == "nondet";
}

bool has_side_effect(const exprt &e)
{
  return has_subexpr(e, [](const exprt &x) { return x.id() == "sideeffect"; });
}

// the constant n of a chosen variable's type (a Boolean: n != 0)
exprt constant_of(const typet &type, int n)
{
  if(type.id() == "bool")
    return n != 0 ? exprt(true_exprt()) : exprt(false_exprt());
  return from_integer(n, type);
}

bool is_scalar(const namespacet &ns, const typet &type)
{
  const irep_idt &id = ns.follow(type).id();
  return id == "signedbv" || id == "unsignedbv" || id == "bool";
}

bool is_skip_like(const goto_programt::instructiont &i)
{
  return i.is_skip() || i.is_location();
}

bool is_declaration(const goto_programt::instructiont &i)
{
  return i.is_other() && i.code.get("statement") == "decl";
}

find_symbols_sett symbols_of(const exprt &e)
{
  find_symbols_sett found;
  find_symbols(e, found);
  return found;
}

// A variable, or a cell or member of one (a[2], s.a[i]): what a choice
// sets. Where the block does not set what its indices read, it names the
// same object at the assumption.
bool is_designator(const exprt &e)
{
  if(e.id() == "symbol")
    return true;
  if(e.id() == "member" && e.operands().size() == 1)
    return is_designator(e.op0());
  return e.id() == "index" && e.operands().size() == 2 && !has_side_effect(e.op1()) &&
    is_designator(e.op0());
}

// the variable below a designator
irep_idt variable_of(const exprt &designator)
{
  const exprt *e = &designator;
  while(e->id() != "symbol")
    e = &e->op0();
  return e->get("identifier");
}

// the variables that the indices of a designator read
find_symbols_sett index_symbols(const exprt &designator)
{
  find_symbols_sett read;
  for(const exprt *e = &designator; e->id() != "symbol"; e = &e->op0())
    if(e->id() == "index")
      find_symbols(e->op1(), read);
  return read;
}

struct candidatet
{
  // the chosen variables the candidate sets, with their values
  std::vector<std::pair<exprt, exprt>> values;
  bool operator==(const candidatet &other) const { return values == other.values; }
};

exprt moved(const exprt &e, int by)
{
  if(by == 0)
    return e;
  exprt sum(by > 0 ? "+" : "-", e.type());
  sum.copy_to_operands(e, from_integer(1, e.type()));
  return sum;
}

// the relation that holds where the comparison fails
irep_idt negated(const irep_idt &relation)
{
  if(relation == "=")
    return "notequal";
  if(relation == "notequal")
    return "=";
  if(relation == "<")
    return ">=";
  if(relation == "<=")
    return ">";
  if(relation == ">")
    return "<=";
  if(relation == ">=")
    return "<";
  return relation;
}

// The values that make a comparison of a chosen variable with `e` hold:
// `n == e` and `n <= e` name e, `n < e` names e - 1, `n != e` e + 1 and
// e - 1, and so on, read with the comparison's polarity.
std::vector<int> offsets(irep_idt relation, bool positive)
{
  if(!positive)
    relation = negated(relation);
  if(relation == "=" || relation == "<=" || relation == ">=")
    return {0};
  if(relation == "<")
    return {-1};
  if(relation == ">")
    return {1};
  return {1, -1};
}

irep_idt mirrored(const irep_idt &relation)
{
  if(relation == "<")
    return ">";
  if(relation == "<=")
    return ">=";
  if(relation == ">")
    return "<";
  if(relation == ">=")
    return "<=";
  return relation;
}

class candidate_findert
{
public:
  candidate_findert(const std::vector<exprt> &_chosen): chosen(_chosen) { }

  std::vector<candidatet> candidates;

  void find(const exprt &e, bool positive)
  {
    const irep_idt &id = e.id();
    if(id == "not" && e.operands().size() == 1)
      find(e.op0(), !positive);
    else if(id == "and" || id == "or")
      for(const exprt &op : e.operands())
        find(op, positive);
    else if(e.operands().size() == 2 &&
            (id == "=" || id == "notequal" || id == "<" || id == "<=" || id == ">" || id == ">="))
    {
      compared(e.op0(), id, e.op1(), positive);
      compared(e.op1(), mirrored(id), e.op0(), positive);
    }
  }

private:
  const std::vector<exprt> &chosen;

  void compared(const exprt &side, const irep_idt &relation, const exprt &other, bool positive)
  {
    const exprt *s = &side;
    while(s->id() == "typecast" && s->operands().size() == 1)
      s = &s->op0();
    const exprt *variable = nullptr;
    for(const exprt &c : chosen)
      if(c == *s)
        variable = &c;
    if(variable == nullptr || symbols_of(other).count(variable_of(*variable)) != 0)
      return;
    const bool boolean = other.type().id() == "bool";
    if(boolean && relation != "=" && relation != "notequal")
      return;
    for(int by : offsets(relation, positive))
    {
      exprt value;
      if(boolean)
      {
        value = other;
        if(by != 0)
          value.make_not();
      }
      else
        value = moved(other, by);
      if(value.type() != variable->type())
        value.make_typecast(variable->type());
      add({{{*variable, value}}});
    }
  }

public:
  void add(const candidatet &c)
  {
    for(const candidatet &known : candidates)
      if(known == c)
        return;
    candidates.push_back(c);
  }
};

// The least and the greatest value that the comparisons of a chosen
// variable with constants in the condition's conjunction admit (0 <= y &&
// y < 4 gives 0 and 3); false where one of them is missing.
class interval_findert
{
public:
  interval_findert(const exprt &_chosen): chosen(_chosen) { }

  std::optional<mp_integer> lower, upper;

  void find(const exprt &e, bool positive)
  {
    const irep_idt &id = e.id();
    if(id == "not" && e.operands().size() == 1)
      find(e.op0(), !positive);
    else if((id == "and" && positive) || (id == "or" && !positive))
      for(const exprt &op : e.operands())
        find(op, positive);
    else if(e.operands().size() == 2 &&
            (id == "=" || id == "<" || id == "<=" || id == ">" || id == ">=" ||
             (id == "notequal" && !positive)))
    {
      compared(e.op0(), id, e.op1(), positive);
      compared(e.op1(), mirrored(id), e.op0(), positive);
    }
  }

private:
  const exprt &chosen;

  void compared(const exprt &side, const irep_idt &relation, const exprt &other, bool positive)
  {
    const exprt *s = &side;
    while(s->id() == "typecast" && s->operands().size() == 1)
      s = &s->op0();
    exprt constant = other;
    while(constant.id() == "typecast" && constant.operands().size() == 1)
    {
      exprt op = constant.op0();
      constant = op;
    }
    mp_integer value;
    if(*s != chosen || !constant.is_constant() || to_integer(constant, value))
      return;
    for(int by : offsets(relation, positive))
    {
      // offsets names the values next to the constant that hold; which
      // side they bound follows from the relation read with its polarity
      const irep_idt r = positive ? relation : negated(relation);
      if(r == "=" || r == "<" || r == "<=")
        upper = upper ? std::min(*upper, value + by) : value + by;
      if(r == "=" || r == ">" || r == ">=")
        lower = lower ? std::max(*lower, value + by) : value + by;
    }
  }
};

// The block of choices that ends right before `first`: the chosen
// variables and the copies after its first choice; false where there is
// none the pass can take.
bool block_before(const namespacet &ns, goto_programt &program, targett first,
                  const std::set<const goto_programt::instructiont *> &jump_targets,
                  std::vector<exprt> &chosen, std::vector<targett> &copies)
{
  std::vector<targett> block;
  for(targett it = first; it != program.instructions.begin();)
  {
    --it;
    const bool assignment = it->is_assign() && it->code.operands().size() == 2;
    if(!assignment && !is_declaration(*it) && !is_skip_like(*it))
      break;
    block.push_back(it);
    if(jump_targets.count(&*it) != 0)
      break;
  }
  // from the earliest choice on, in program order
  std::size_t earliest = block.size();
  for(std::size_t k = 0; k < block.size(); ++k)
    if(block[k]->is_assign() && is_choice(block[k]->code.op1()))
      earliest = k;
  if(earliest == block.size())
    return false;

  // the variables set at or after each instruction of the block
  std::vector<targett> order;
  for(std::size_t k = earliest + 1; k-- > 0;)
    order.push_back(block[k]);
  find_symbols_sett set_later;
  std::vector<find_symbols_sett> set_from(order.size());
  for(std::size_t k = order.size(); k-- > 0;)
  {
    if(order[k]->is_assign())
    {
      // a copy sets a variable, a choice a variable or a cell of one
      const exprt &lhs = order[k]->code.op0();
      if(lhs.id() != "symbol" && !(is_choice(order[k]->code.op1()) && is_designator(lhs)))
        return false;
      set_later.insert(variable_of(lhs));
    }
    set_from[k] = set_later;
  }
  for(std::size_t k = 0; k < order.size(); ++k)
  {
    const targett i = order[k];
    if(!i->is_assign())
      continue;
    const exprt &lhs = i->code.op0();
    const exprt &rhs = i->code.op1();
    if(is_choice(rhs))
    {
      if(!is_scalar(ns, lhs.type()))
        return false;
      // the indices read what holds from the choice to the assumption
      for(const irep_idt &read : index_symbols(lhs))
        if(read == variable_of(lhs) || set_from[k].count(read) != 0)
          return false;
      chosen.push_back(lhs);
      continue;
    }
    // a copy is done again after a candidate: it may read only what the
    // block set before it
    if(has_side_effect(rhs))
      return false;
    for(const irep_idt &read : symbols_of(rhs))
      if(set_from[k].count(read) != 0)
        return false;
    copies.push_back(i);
  }
  return true;
}

// Where the condition reads nothing but the choices, values of them for
// which it holds in every state: small numbers tried in turn (the first
// 256 and a few negative ones for one choice, fewer for each of more).
bool constant_witness(const namespacet &ns, const exprt &condition,
                      const std::vector<exprt> &choices, candidatet &witness)
{
  if(choices.size() > 3)
    return false;
  const int low = choices.size() == 1 ? -16 : -2;
  const int high = choices.size() == 1 ? 255 : choices.size() == 2 ? 15 : 5;
  std::vector<int> values(choices.size(), low);
  for(;;)
  {
    candidatet tried;
    replace_mapt put;
    for(std::size_t k = 0; k < choices.size(); ++k)
    {
      tried.values.emplace_back(choices[k], constant_of(choices[k].type(), values[k]));
      put[choices[k]] = tried.values.back().second;
    }
    exprt instance = condition;
    replace_expr(put, instance);
    simplify(instance, ns);
    if(instance.is_true())
    {
      witness = tried;
      return true;
    }
    std::size_t k = 0;
    while(k < values.size() && values[k] == high)
      values[k++] = low;
    if(k == values.size())
      return false;
    values[k]++;
  }
}

} // namespace

unsigned constrain_choices(const namespacet &ns, goto_programt &program, unsigned max_candidates)
{
  std::set<const goto_programt::instructiont *> jump_targets;
  for(const auto &i : program.instructions)
    for(goto_programt::const_targett t : i.targets)
      jump_targets.insert(&*t);

  unsigned constrained = 0;
  for(targett it = program.instructions.begin(); it != program.instructions.end(); ++it)
  {
    if(!it->is_assume())
      continue;
    // the run of assumptions from here, and what they assume together
    const targett first = it;
    std::vector<exprt> assumed{it->guard};
    targett last = it;
    for(targett next = std::next(it); next != program.instructions.end(); ++next)
    {
      if(jump_targets.count(&*next) != 0 || (!next->is_assume() && !is_skip_like(*next)))
        break;
      if(next->is_assume())
      {
        assumed.push_back(next->guard);
        last = next;
      }
    }
    it = last;

    std::vector<exprt> chosen;
    std::vector<targett> copies;
    if(!block_before(ns, program, first, jump_targets, chosen, copies))
      continue;
    exprt condition = assumed.front();
    if(assumed.size() > 1)
    {
      condition = exprt("and", typet("bool"));
      condition.operands() = assumed;
    }
    // the condition over the choices and the state before the block
    exprt over_choices = condition;
    for(auto c = copies.rbegin(); c != copies.rend(); ++c)
    {
      replace_symbolt copy;
      copy.expr_map[(*c)->code.op0().get("identifier")] = (*c)->code.op1();
      copy.replace(over_choices);
    }
    std::vector<exprt> constrained_choices;
    for(const exprt &c : chosen)
      if(has_subexpr(over_choices, [&](const exprt &x) { return x == c; }) &&
         std::find(constrained_choices.begin(), constrained_choices.end(), c) ==
           constrained_choices.end())
        constrained_choices.push_back(c);
    if(constrained_choices.empty())
      continue;

    candidate_findert finder(constrained_choices);
    // a condition over the choices alone has one value that holds it in
    // every state, and needs no other
    replace_mapt marked;
    for(const exprt &c : constrained_choices)
      marked[c] = constant_of(c.type(), 0);
    exprt others = over_choices;
    replace_expr(marked, others);
    const bool choices_only = symbols_of(others).empty();
    candidatet witness;
    if(choices_only && constant_witness(ns, over_choices, constrained_choices, witness))
      finder.add(witness);
    else
    {
      // a choice that the condition bounds to few values has them all as
      // candidates, before the others: where the condition holds for one
      // of them in a state, a candidate holds it (a choice of the process
      // that holds a token, i >= 0 && i < 4 && t[i], is one of 0 to 3)
      for(const exprt &c : constrained_choices)
      {
        interval_findert interval(c);
        interval.find(over_choices, true);
        if(!interval.lower || !interval.upper || *interval.upper < *interval.lower ||
           *interval.upper - *interval.lower >= max_candidates)
          continue;
        for(mp_integer v = *interval.lower; v <= *interval.upper; v += 1)
        {
          const exprt value = from_integer(v, c.type());
          if(value.is_not_nil())
            finder.add({{{c, value}}});
        }
      }
      finder.find(over_choices, true);
      // 0 for every constrained choice at once, then each single candidate
      // again from there (a comparison of two choices names a value of one
      // in terms of the other)
      const std::vector<candidatet> single = finder.candidates;
      candidatet zeros;
      for(const exprt &c : constrained_choices)
        zeros.values.emplace_back(c, constant_of(c.type(), 0));
      finder.add(zeros);
      if(constrained_choices.size() > 1)
        for(const candidatet &c : single)
          finder.candidates.push_back(c);
    }
    if(finder.candidates.size() > max_candidates)
      finder.candidates.resize(max_candidates);

    // IF condition THEN GOTO (the next candidate or the assumption);
    // the candidate's values; the copies again
    goto_programt::instructiont templ = *first;
    templ.targets.clear();
    templ.labels.clear();
    templ.incoming_edges.clear();
    templ.code.make_nil();
    const auto insert =
      [&](goto_program_instruction_typet type, const exprt &guard, const codet *code)
    {
      goto_programt::instructiont i = templ;
      i.type = type;
      i.guard = guard;
      if(code != nullptr)
        i.code = *code;
      return program.instructions.insert(first, i);
    };
    std::vector<targett> tests;
    for(const candidatet &c : finder.candidates)
    {
      tests.push_back(insert(GOTO, condition, nullptr));
      for(const auto &[variable, value] : c.values)
      {
        const code_assignt set(variable, value);
        insert(ASSIGN, true_exprt(), &set);
      }
      for(const targett &copy : copies)
        insert(ASSIGN, true_exprt(), &copy->code);
    }
    for(std::size_t k = 0; k < tests.size(); ++k)
      tests[k]->targets.push_back(k + 1 < tests.size() ? tests[k + 1] : first);
    constrained++;
  }
  if(constrained != 0)
    program.update();
  return constrained;
}
