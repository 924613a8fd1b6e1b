/*******************************************************************\
 The analysis of program facts on the generic engine: the domain's
 transfer along an edge (the statement's effect, then the condition of
 the edge), its join with a budget of growths, and the queries.
\*******************************************************************/
#include "program_facts.h"

#include <algorithm>
#include <string>

#include <util/arith_tools.h>
#include <util/bv_arithmetic.h>
#include <util/replace_expr.h>
#include <util/rewrite_preorder.h>
#include <util/simplify_expr.h>
#include <util/std_code.h>
#include <util/std_expr.h>

#include "written_objects.h"

namespace
{

typedef std::set<exprt> valuest;

// A value kept: a constant, or an address that no place's value changes.
bool is_value(const exprt &e)
{
  return e.is_constant() || program_factst::is_constant_address(e);
}

// Joins from into into, giving up a place of more than max values; true
// when into changed.
bool join_values(std::optional<valuest> &into, const std::optional<valuest> &from,
                 unsigned max_values)
{
  // A place already unknown stays so whatever joins it, and that is no change. Otherwise losing
  // the values or gaining a new one is.
  if(!into)
    return false;
  if(!from)
  {
    into.reset();
    return true;
  }
  // Inserting can only enlarge the set, so its size tells whether something new came. With
  // max_values 2, {1, 2} joined with {2, 3} has three values and the place is given up.
  const std::size_t before = into->size();
  into->insert(from->begin(), from->end());
  if(into->size() > max_values)
  {
    into.reset();
    return true;
  }
  return into->size() != before;
}

// The variable a constant address points into (a for &a, &a[2] and
// &s.f + 1), null for another expression.
const exprt *address_root(const exprt &e)
{
  if(!program_factst::is_constant_address(e))
    return nullptr;
  const exprt *base = &e;
  // Goes down through casts and sums along the operand of pointer type: in &s.f + 1 it passes over
  // the 1 and goes on with &s.f. A pointer constant ends the walk without an address_of and has no
  // root.
  while(base->id() == "typecast" || base->id() == "+" || base->id() == "-")
  {
    const exprt *pointer = nullptr;
    for(const exprt &op : base->operands())
      if(op.type().id() == "pointer")
        pointer = &op;
    if(pointer == nullptr)
      return nullptr;
    base = pointer;
  }
  if(base->id() != "address_of")
    return nullptr;
  const exprt *root = &base->op0();
  // Below the address the first operand is the array of an index or the structure of a member, so
  // s.f[2] leads to s. An object that ends in something other than a symbol, such as a string
  // literal, has no root.
  while(root->id() != "symbol")
  {
    if(!root->has_operands())
      return nullptr;
    root = &root->op0();
  }
  return root;
}

// Decides SAME-OBJECT(&x, &y) over constant addresses into two variables
// (the case splits of a pointer with its values put in): distinct
// variables are distinct objects, which the simplifier leaves open.
void decide_same_objects(exprt &e)
{
  rewrite_preorder(e,
                   [](exprt &x)
                   {
                     if(x.id() != "same-object" || x.operands().size() != 2)
                       return rewrite_stept::DESCEND;
                     // Both roots have to be found, otherwise the question stays open in the
                     // expression. The roots are compared by identifier, so &a[1] and &a[3] count
                     // as the same object, and &x and &y do not.
                     const exprt *a = address_root(x.op0()), *b = address_root(x.op1());
                     if(a == nullptr || b == nullptr)
                       return rewrite_stept::DESCEND;
                     if(a->get("identifier") == b->get("identifier"))
                       x = true_exprt();
                     else
                       x = false_exprt();
                     return rewrite_stept::REWRITTEN;
                   });
}

} // namespace

const exprt *masked_operand(const exprt &e)
{
  if((e.id() != "bitand" && e.id() != "mod") || e.operands().size() != 2)
    return nullptr;
  // The constant may stand on either side of an and, but c % x does not have the values of x % c,
  // so a remainder needs it on the right. Two constants give null, as there is nothing left to
  // bound.
  const bool swapped = e.id() == "bitand" && e.op0().is_constant();
  const exprt &operand = swapped ? e.op1() : e.op0();
  return (swapped ? e.op0() : e.op1()).is_constant() && !operand.is_constant() ? &operand : nullptr;
}

bool mask_values(const exprt &e, const namespacet &ns, std::vector<exprt> &values,
                 unsigned max_values)
{
  const exprt *operand = masked_operand(e);
  const irep_idt &type = ns.follow(e.type()).id();
  mp_integer c;
  // to_integer returns true when it fails, so an operand that is no readable integer ends here
  // together with zero and negative ones. The enumeration below relies on c being positive.
  if(operand == nullptr || (type != "signedbv" && type != "unsignedbv") ||
     to_integer(operand == &e.op0() ? e.op1() : e.op0(), c) || c <= 0)
    return false;
  std::vector<mp_integer> numbers;
  if(e.id() == "bitand")
  {
    // every subset of the bits of c, the lowest bit first
    numbers.push_back(0);
    // Each set bit doubles the list. For c = 5 it goes from {0} to {0, 1} at bit 1, stays at bit 2
    // and becomes {0, 1, 4, 5} at bit 4. The size is tested before the doubling, so a mask with
    // many bits stops early.
    for(mp_integer bit = 1; bit <= c; bit *= 2)
      if((c / bit) % 2 == 1)
      {
        const std::size_t n = numbers.size();
        if(2 * n > max_values)
          return false;
        for(std::size_t k = 0; k < n; k++)
          numbers.push_back(numbers[k] + bit);
      }
  }
  else
  {
    // The remainder takes the sign of the dividend: x % 4 has the seven values -3 to 3 for a
    // signed x and the four values 0 to 3 for an unsigned one. That is why the type of the operand
    // is asked.
    const bool signed_operand = ns.follow(operand->type()).id() == "signedbv";
    if((signed_operand ? 2 * c - 1 : c) > mp_integer(max_values))
      return false;
    for(mp_integer v = signed_operand ? 1 - c : mp_integer(0); v < c; v += 1)
      numbers.push_back(v);
  }
  // The constants are built aside and moved into values at the end, so a caller's vector is left
  // as it was when one of them cannot be made.
  std::vector<exprt> result;
  for(const mp_integer &v : numbers)
  {
    result.push_back(from_integer(v, e.type()));
    if(result.back().is_nil())
      return false;
  }
  values = std::move(result);
  return true;
}

// The places followed, the limits, and the evaluation of expressions and
// conditions over the values of one state.
class program_facts_analysist: public static_analysist<program_facts_statet>
{
public:
  typedef program_facts_statet statet;
  typedef statet::envt envt;
  typedef statet::arrayt arrayt;

  program_facts_analysist(const namespacet &_ns, const goto_programt &_program,
                          const program_facts_limitst &_limits,
                          const std::vector<program_facts_splitt> &_split):
      static_analysist<program_facts_statet>(_ns),
      program(_program), limits(_limits), split(_split)
  {
    // The places to follow are settled once, before the fixpoint. A variable outside these sets
    // gets no entry in an environment, and assign and evaluate look it up here.
    find_followed();
  }

  const namespacet &names() const { return ns; }

  // The comparison with its sides swapped (3 >= x is x <= 3), and its
  // negation; another relation stays as it is.
  static irep_idt mirrored(const irep_idt &relation)
  {
    return relation == "<" ? ">"
      : relation == ">"    ? "<"
      : relation == "<="   ? ">="
      : relation == ">="   ? "<="
                           : relation;
  }

  static irep_idt negated(const irep_idt &relation)
  {
    return relation == "<"     ? ">="
      : relation == ">="       ? "<"
      : relation == ">"        ? "<="
      : relation == "<="       ? ">"
      : relation == "="        ? "notequal"
      : relation == "notequal" ? "="
                               : relation;
  }

  // the fixpoint; false when an instruction got too many states
  bool run()
  {
    if(program.instructions.empty())
      return true;
    // a call the program still makes (of no function inlined) reaches an
    // empty body, on whose edge every place is given up
    for(const auto &instruction : program.instructions)
      if(instruction.is_function_call())
      {
        // A call through an expression names no function for which an empty body could be entered,
        // so the whole analysis is given up.
        const exprt &function = to_code_function_call(to_code(instruction.code)).function();
        if(function.id() != "symbol")
          return false;
        // Calls of one function share its entry in the map: the first call fills the body and
        // later ones find it filled.
        auto &callee = callees.function_map[function.get("identifier")];
        if(callee.body.instructions.empty())
        {
          callee.body.add_instruction(END_FUNCTION);
          callee.body_available = true;
          callee.body.number_locations();
        }
      }
    initialize(program);
    // The fixpoint is given the callees as well, so their instructions need states before it
    // starts.
    for(const auto &[name, callee] : callees.function_map)
      generate_states(callee.body);
    // The first instruction starts as reached with one empty environment, which means that nothing
    // is known of any variable. The states of the other instructions come from this one through
    // transform and merge.
    statet &first = (*this)[program.instructions.begin()];
    first.is_reached = true;
    first.states.clear();
    first.states.emplace(key(envt()), envt());
    fixedpoint(program, callees);
    return !failed;
  }

  const goto_programt &program;
  const program_facts_limitst limits;
  const std::vector<program_facts_splitt> split;
  // the integer and Boolean variables followed, the pointers, and the
  // arrays followed cell by cell (with their sizes)
  std::set<irep_idt> tracked, pointers;
  std::map<irep_idt, mp_integer> arrays;
  // an instruction got more than max_states states
  mutable bool failed = false;
  // the states of each instruction joined, where there are several
  std::map<const goto_programt::instructiont *, envt> joined;

  // the state's envs joined into one
  envt join_all(const statet &s) const
  {
    // The first environment is copied rather than joined: a place missing from an environment is
    // unknown, so a join into the empty one would drop everything.
    envt all;
    bool first = true;
    for(const auto &[k, env] : s.states)
    {
      if(first)
        all = env;
      else
        join_env(all, env, nullptr);
      first = false;
    }
    all.growths = 0;
    return all;
  }

  std::vector<exprt> key(const envt &env) const
  {
    // The key has one entry for each split, in their order: the variable's value where it has
    // exactly one within the bounds, otherwise nil. With a split of x over 0 to 3, x = 2 and x = 3
    // stay apart, while x = 7 and x in {1, 2} share the nil entry. Without splits the key is
    // empty, so an instruction has at most one state.
    std::vector<exprt> result;
    for(const program_facts_splitt &s : split)
    {
      const auto found = env.values.find(s.variable);
      mp_integer v;
      if(found != env.values.end() && found->second.size() == 1 &&
         !to_integer(*found->second.begin(), v) && v >= s.lower && v <= s.upper)
        result.push_back(*found->second.begin());
      else
        result.push_back(static_cast<const exprt &>(get_nil_irep()));
    }
    return result;
  }

  // Joins from into into; true when into changed. With growths, a state
  // that has grown max_growths times gives up the places that still grow.
  bool join_env(envt &into, const envt &from, const unsigned *growths) const
  {
    // Once the budget is used up, a place that would still change is dropped instead of enlarged.
    // A counter that gains a value in each round thus becomes unknown after max_growths changes,
    // and the fixpoint ends. Joins that pass null are bound by max_values alone.
    const bool give_up = growths != nullptr && *growths >= limits.max_growths;
    const bool values_changed = join_entries(into.values, from.values,
                                             [&](valuest &values, const valuest &other, bool &keep)
                                             {
                                               // An unchanged set returns before keep is touched,
                                               // so stable places survive even in a state that has
                                               // used up its growths.
                                               valuest both = values;
                                               both.insert(other.begin(), other.end());
                                               if(both.size() == values.size())
                                                 return false;
                                               keep = !give_up && both.size() <= limits.max_values;
                                               values.swap(both);
                                               return true;
                                             });
    const bool arrays_changed =
      join_entries(into.arrays, from.arrays,
                   [&](arrayt &array, const arrayt &other, bool &keep)
                   {
                     // A cell listed on one side only meets the rest of the other side. The rests
                     // are joined last, because until then joined.rest still holds the values of
                     // the cells that into does not list. With cell 0 = {1} and rest {0}, joining
                     // an array of rest {5} gives cell 0 = {1, 5} and rest {0, 5}.
                     arrayt joined = array;
                     for(auto &[k, cell] : joined.cells)
                     {
                       const auto there = other.cells.find(k);
                       join_values(cell, there == other.cells.end() ? other.rest : there->second,
                                   limits.max_values);
                     }
                     for(const auto &[k, cell] : other.cells)
                       if(joined.cells.count(k) == 0)
                       {
                         std::optional<valuest> c = joined.rest;
                         join_values(c, cell, limits.max_values);
                         joined.cells.emplace(k, std::move(c));
                       }
                     join_values(joined.rest, other.rest, limits.max_values);
                     if(joined == array)
                       return false;
                     keep = !give_up && known_somewhere(joined);
                     array = std::move(joined);
                     return true;
                   });
    return values_changed || arrays_changed;
  }

  // Joins the entries of from into those of into by join(entry, other,
  // keep), which says whether the entry changed and clears keep where it
  // goes; an entry that from lacks goes. True when into changed.
  template<typename mapt, typename joint>
  static bool join_entries(mapt &into, const mapt &from, joint join)
  {
    // A missing entry means unknown, so a place stays only where both sides have it. For the same
    // reason the entries that only from has are not copied over. Where from lacks the place, join
    // is not called and the loss counts as a change.
    bool changed = false;
    for(auto it = into.begin(); it != into.end();)
    {
      const auto found = from.find(it->first);
      bool keep = found != from.end();
      if(!keep || join(it->second, found->second, keep))
        changed = true;
      if(keep)
        ++it;
      else
        it = into.erase(it);
    }
    return changed;
  }

  static bool known_somewhere(const arrayt &array)
  {
    // An array with neither a rest nor a known cell says no more than no entry at all. Callers
    // test this to drop such arrays, so that a missing entry stands for all of them.
    return array.rest ||
      std::any_of(array.cells.begin(), array.cells.end(),
                  [](const auto &c) { return c.second.has_value(); });
  }

  // the values of the array's cell k (none: unknown)
  static std::optional<valuest> cell(const arrayt &array, const mp_integer &k)
  {
    const auto found = array.cells.find(k);
    return found == array.cells.end() ? array.rest : found->second;
  }

  // The values of a read of a followed array at a position of the
  // values given (none: unknown): the cells it may reach joined.
  std::optional<valuest> cells_read(const irep_idt &array, const envt &env,
                                    const std::optional<valuest> &positions) const
  {
    const auto found = env.arrays.find(array);
    if(found == env.arrays.end())
      return std::nullopt;
    const mp_integer size = arrays.at(array);
    std::vector<mp_integer> reached;
    if(positions)
    {
      for(const exprt &p : *positions)
      {
        mp_integer k;
        // One position that is no integer or lies outside makes the whole read unknown, since
        // nothing is known of what is read there. With size 4 the positions {3, 4} give no values,
        // even if cell 3 has some.
        if(to_integer(p, k) || k < 0 || k >= size)
          return std::nullopt;
        reached.push_back(k);
      }
    }
    else
    {
      // An unknown position may be any cell, so the read has the values of all of them together.
      // Arrays with more than max_values cells are not searched for this.
      if(size > limits.max_values)
        return std::nullopt;
      for(mp_integer k = 0; k < size; k += 1)
        reached.push_back(k);
    }
    // The join starts from an empty set and not from an empty optional, which join_values would
    // take as unknown and leave so.
    std::optional<valuest> result = valuest();
    for(const mp_integer &k : reached)
    {
      join_values(result, cell(found->second, k), limits.max_values);
      if(!result)
        return std::nullopt;
    }
    return result;
  }

  // whether e reads a followed array at some position (a[i])
  bool reads_array(const exprt &e) const
  {
    return e.id() == "index" && e.operands().size() == 2 && e.op0().id() == "symbol" &&
      arrays.count(e.op0().get("identifier")) != 0;
  }

  // What an expression reads, with its values.
  struct leaft
  {
    exprt expr;
    std::vector<exprt> values;
  };

  // Calls each(value, leaves, combination) for the value of e under every
  // combination of the values of what it reads; false when its values
  // are not known: it reads a place without values, its value under a
  // combination is no value, or it reads too many combinations.
  template<typename F> bool evaluate(const exprt &e, const envt &env, F each) const
  {
    // Works in two passes. The rewrite of the copy collects the places read as leaves, with fresh
    // symbols standing for choices and masked parts; then each combination of their values is put
    // into the copy and simplified. Different leaves vary independently, so a[i] - i may also give
    // values that no run has.
    exprt copy = e;
    std::vector<leaft> leaves;
    bool known = true;
    const auto add = [&](const exprt &x, std::vector<exprt> values)
    {
      // A place read twice is one leaf and has the same value in both spots: with x in {1, 2}, x -
      // x gives 0 alone, where two leaves would also give -1 and 1.
      for(const leaft &leaf : leaves)
        if(leaf.expr == x)
          return;
      leaves.push_back({x, std::move(values)});
    };
    const std::vector<exprt> booleans{false_exprt(), true_exprt()};
    rewrite_preorder(
      copy,
      [&](exprt &x)
      {
        if(!known || x.is_constant() || program_factst::is_constant_address(x))
          return rewrite_stept::SKIP;
        // a mask or a remainder of what has no values here
        // has the few of its constant (see bounded_values)
        std::vector<exprt> bounded;
        // This is asked before the walk descends, because x & 3 with x unknown would otherwise end
        // at x and make the whole expression unknown.
        if(bounded_values(x, env, bounded))
        {
          // The number of leaves so far makes the name unique within the evaluation, since a leaf
          // is added along with each such symbol. Two occurrences of the same mask therefore
          // become two leaves that vary independently.
          x = symbol_exprt("program_facts::choice" + std::to_string(leaves.size()), x.type());
          leaves.push_back({x, std::move(bounded)});
          return rewrite_stept::REWRITTEN;
        }
        const bool boolean = ns.follow(x.type()).id() == "bool";
        if(x.id() == "symbol")
        {
          const irep_idt &identifier = x.get("identifier");
          const auto found = env.values.find(identifier);
          if(found != env.values.end() && followed(identifier))
            add(x, std::vector<exprt>(found->second.begin(), found->second.end()));
          else if(boolean)
            add(x, booleans);
          else
            known = false;
          return rewrite_stept::SKIP;
        }
        if(reads_array(x))
        {
          std::optional<valuest> positions;
          // An unknown position does not end the evaluation: cells_read then takes all the cells,
          // where the array is small enough.
          if(!evaluate_values(x.op1(), env, positions))
            positions.reset();
          const std::optional<valuest> values =
            cells_read(x.op0().get("identifier"), env, positions);
          if(values)
            add(x, std::vector<exprt>(values->begin(), values->end()));
          else if(boolean)
            add(x, booleans);
          else
            known = false;
          return rewrite_stept::SKIP;
        }
        // a Boolean that is not followed (a cell of an array whose cells
        // are not, a member) is either value
        if(boolean && (x.id() == "index" || x.id() == "member" || x.id() == "dereference"))
        {
          add(x, booleans);
          return rewrite_stept::SKIP;
        }
        if(x.id() == "sideeffect")
        {
          // A Boolean prob or nondet can come out either way, whatever its bias. For other side
          // effects there is no list of values to try.
          const irep_idt &statement = x.get("statement");
          if(!boolean || (statement != "prob" && statement != "nondet"))
          {
            known = false;
            return rewrite_stept::SKIP;
          }
          // each choice is one of its own
          x = symbol_exprt("program_facts::choice" + std::to_string(leaves.size()), bool_typet());
          leaves.push_back({x, booleans});
          return rewrite_stept::REWRITTEN;
        }
        // An expression without operands that no case above took has no known values, and going on
        // to its parts could not find any.
        if(!x.has_operands())
        {
          known = false;
          return rewrite_stept::SKIP;
        }
        return rewrite_stept::DESCEND;
      });
    if(!known)
      return false;
    // The product is tested after each factor, so it stops at the first excess. Without leaves it
    // stays 1 and the expression is simplified once.
    std::size_t combinations = 1;
    for(const leaft &leaf : leaves)
    {
      combinations *= leaf.values.size();
      if(combinations > limits.max_combinations)
        return false;
    }
    // A leaf without values leaves no combination to try, and the indexing below relies on each
    // leaf having at least one.
    if(combinations == 0)
      return false;

    // The combinations are counted like the digits of a number, the first leaf fastest: with two
    // and three values the indices run 00, 10, 01, 11, 02, 12. When the last leaf wraps too, k
    // reaches the end and all have been visited.
    std::vector<std::size_t> combination(leaves.size(), 0);
    while(true)
    {
      replace_mapt values;
      for(std::size_t k = 0; k < leaves.size(); k++)
        values[leaves[k].expr] = leaves[k].values[combination[k]];
      exprt value = copy;
      // (an address names its variable: &c stays, where c is a leaf)
      replace_expr(values, value, {"address_of"});
      // This has to come before simplify, which leaves the question open for distinct variables.
      // The result would then be no value and the evaluation would fail.
      decide_same_objects(value);
      simplify(value, ns);
      if(!is_value(value))
        return false;
      // A callback that returns false ends the run early, and the answer is still true. The caller
      // has to tell from its own variables why it stopped.
      if(!each(value, leaves, combination))
        return true;
      std::size_t k = 0;
      for(; k < leaves.size(); k++)
      {
        if(++combination[k] < leaves[k].values.size())
          break;
        combination[k] = 0;
      }
      if(k == leaves.size())
        return true;
    }
  }

  // The values of x & c and x % c where x, a variable or a choice perhaps
  // converted, has no values known (see mask_values); x with values the
  // evaluation takes whole.
  bool bounded_values(const exprt &x, const envt &env, std::vector<exprt> &values) const
  {
    // The search for the operand goes through conversions, so (int)c & 3 is bounded like c & 3.
    // evaluate is then asked about the operand and not about x, which keeps the two methods from
    // calling each other on the same expression.
    const exprt *operand = masked_operand(x);
    const exprt *read = operand;
    while(read != nullptr && read->id() == "typecast" && read->operands().size() == 1)
      read = &read->op0();
    return read != nullptr && (read->id() == "symbol" || read->id() == "sideeffect") &&
      !evaluate(*operand, env,
                [](const exprt &, const std::vector<leaft> &, const std::vector<std::size_t> &)
                { return true; }) &&
      mask_values(x, ns, values, limits.max_values);
  }

  // the values of e in env, as constants of its type; false when they
  // are not known or too many
  bool evaluate_values(const exprt &e, const envt &env, std::optional<valuest> &result) const
  {
    valuest values;
    const bool known =
      evaluate(e, env,
               [&](exprt value, const std::vector<leaft> &, const std::vector<std::size_t> &)
               {
                 if(value.type() != e.type())
                 {
                   value = typecast_exprt(value, e.type());
                   simplify(value, ns);
                 }
                 values.insert(value);
                 return values.size() <= limits.max_values;
               });
    // The callback stops one value past the limit, and evaluate returns true in that case, so the
    // size is asked again. The conversion to the type of e may also leave something that is not a
    // constant, hence the test of all values.
    if(!known || values.size() > limits.max_values ||
       !std::all_of(values.begin(), values.end(), is_value))
      return false;
    result = std::move(values);
    return true;
  }

  bool followed(const irep_idt &identifier) const
  {
    return tracked.count(identifier) != 0 || pointers.count(identifier) != 0;
  }

  // The effect of an assignment of rhs to lhs on env.
  void assign(envt &env, const exprt &lhs, const exprt &rhs) const
  {
    if(lhs.id() == "if" && lhs.operands().size() == 3)
    {
      // A write through a pointer that points at a few variables (c ? x
      // : y = e): to the one its condition names, and where that is not
      // known, to either, each way under the condition as it takes it (p
      // is &x where SAME-OBJECT(p, &x) holds); a variable that one of the
      // two ways wrote has the values of both.
      envt first = env, second = env;
      const bool to_first = restrict(lhs.op0(), true, first),
                 to_second = restrict(lhs.op0(), false, second);
      if(to_first)
        assign(first, lhs.op1(), rhs);
      if(to_second)
        assign(second, lhs.op2(), rhs);
      if(to_first && to_second)
        join_env(first, second, nullptr);
      // Where both ways are possible, first already holds their join. Where neither is, env stays
      // as it was.
      if(to_first)
        env = std::move(first);
      else if(to_second)
        env = std::move(second);
      return;
    }
    if(lhs.id() == "symbol" && followed(lhs.get("identifier")))
    {
      const irep_idt &identifier = lhs.get("identifier");
      std::optional<valuest> values;
      exprt value = rhs;
      if(value.type() != lhs.type())
        value = typecast_exprt(value, lhs.type());
      // The right-hand side is evaluated in env before the entry is replaced, so x = x + 1 takes
      // {1, 2} to {2, 3}. An unknown result erases the entry, because the old values no longer
      // hold after the write.
      if(evaluate_values(value, env, values))
        env.values[identifier] = std::move(*values);
      else
        env.values.erase(identifier);
      return;
    }
    if(lhs.id() == "symbol" && arrays.count(lhs.get("identifier")) != 0)
    {
      const irep_idt &identifier = lhs.get("identifier");
      // The old contents go first, as none of them outlives an assignment to the whole array. A
      // right-hand side that fits no case below leaves the array without an entry.
      env.arrays.erase(identifier);
      arrayt array;
      if(rhs.id() == "array_of" && rhs.operands().size() == 1)
      {
        std::optional<valuest> values;
        if(evaluate_values(rhs.op0(), env, values))
          array.rest = std::move(values);
      }
      else if((rhs.id() == "array" || (rhs.id() == "constant" && rhs.has_operands())) &&
              mp_integer(rhs.operands().size()) == arrays.at(identifier))
      {
        // The operands are the cells in order and there are exactly as many as the array has, so
        // rest stays unset. A cell without values is listed as unknown and the others keep theirs.
        for(std::size_t k = 0; k < rhs.operands().size(); k++)
        {
          std::optional<valuest> values;
          if(evaluate_values(rhs.operands()[k], env, values))
            array.cells[k] = std::move(values);
          else
            array.cells[k] = std::nullopt;
        }
      }
      else if(rhs.id() == "symbol" && env.arrays.count(rhs.get("identifier")) != 0)
        array = env.arrays.at(rhs.get("identifier"));
      if(known_somewhere(array))
        env.arrays[identifier] = std::move(array);
      return;
    }
    if(reads_array(lhs))
    {
      const irep_idt &identifier = lhs.op0().get("identifier");
      // The value and the position are both evaluated before a cell changes, so a[i] = a[i] + 1
      // reads the old cell.
      std::optional<valuest> values, positions;
      if(!evaluate_values(rhs, env, values))
        values.reset();
      if(!evaluate_values(lhs.op1(), env, positions))
        positions.reset();
      const mp_integer size = arrays.at(identifier);
      std::vector<mp_integer> reached;
      // One position that is no integer or lies outside clears inside for the whole write. What is
      // collected in reached is used only where inside holds.
      bool inside = positions.has_value();
      if(positions)
        for(const exprt &p : *positions)
        {
          mp_integer k;
          inside = inside && !to_integer(p, k) && k >= 0 && k < size;
          reached.push_back(k);
        }
      auto found = env.arrays.find(identifier);
      if(inside && reached.size() == 1)
      {
        // one cell, written
        if(found == env.arrays.end())
        {
          // With nothing known of the array and nothing learned from the write, no entry is made.
          if(!values)
            return;
          found = env.arrays.emplace(identifier, arrayt()).first;
        }
        // The write certainly reaches this cell, so its old values are replaced and not joined.
        // Where values is empty the cell is listed as unknown, which keeps the rest from speaking
        // for it.
        found->second.cells[reached.front()] = values;
      }
      else if(found != env.arrays.end())
      {
        // each cell the position may reach may have been written
        arrayt &array = found->second;
        // The position is unknown or may lie outside, so each listed cell and the rest keep their
        // values and take on the written ones. An array without an entry needs nothing here, as it
        // is unknown already.
        if(!inside)
        {
          for(auto &[k, c] : array.cells)
            join_values(c, values, limits.max_values);
          join_values(array.rest, values, limits.max_values);
        }
        else
          for(const mp_integer &k : reached)
          {
            // cell gives the rest for a cell not yet listed; listing the joined copy leaves the
            // rest to the other cells. With rest {0}, a[i] = 1 for i in {1, 2} makes cells 1 and 2
            // {0, 1} and the rest stays {0}.
            std::optional<valuest> c = cell(array, k);
            join_values(c, values, limits.max_values);
            array.cells[k] = std::move(c);
          }
      }
      if(found != env.arrays.end() && !known_somewhere(found->second))
        env.arrays.erase(found);
      return;
    }
    forget(env, lhs);
  }

  // a write to lhs of unknown value
  void forget(envt &env, const exprt &lhs) const
  {
    std::set<irep_idt> written;
    // The flag is not asked afterwards. find_followed follows a variable whose address is taken
    // only in a program without a dereference, and such an array not at all, so a write through a
    // pointer of unknown target has no followed place to drop.
    bool unknown = false;
    designated_objects(lhs, written, unknown);
    forget(env, written);
  }

  static void forget(envt &env, const std::set<irep_idt> &written)
  {
    for(const irep_idt &w : written)
    {
      env.values.erase(w);
      env.arrays.erase(w);
    }
  }

  // the effect of the instruction's statement on env
  void apply(const goto_programt::instructiont &instruction, envt &env) const
  {
    const exprt &code = instruction.code;
    // Assignments and declarations with an initial value can teach new values and go through
    // assign. Apart from calls, other statements merely drop the places they write.
    if(instruction.is_assign() && code.operands().size() == 2)
    {
      assign(env, code.op0(), code.op1());
      return;
    }
    if(instruction.is_other() && code.get("statement") == "decl" && code.operands().size() == 2)
    {
      assign(env, code.op0(), code.op1());
      return;
    }
    if(instruction.is_function_call())
    {
      // (the empty body of what the program calls)
      env.values.clear();
      env.arrays.clear();
      return;
    }
    std::set<irep_idt> written;
    bool unknown = false;
    written_objects(instruction, written, unknown);
    forget(env, written);
  }

  // The comparisons of integer variables with constants that must hold
  // where the condition has the value wanted (each conjunct of x >= 0 &&
  // x <= 3 where it holds, each disjunct's negation where it fails),
  // narrowing the range of each variable from that of its type.
  void ranges(const exprt &condition, bool wanted,
              std::map<exprt, std::pair<mp_integer, mp_integer>> &result) const
  {
    const irep_idt &id = condition.id();
    if(id == "not" && condition.operands().size() == 1)
      return ranges(condition.op0(), !wanted, result);
    if((id == "and" && wanted) || (id == "or" && !wanted))
    {
      for(const exprt &op : condition.operands())
        ranges(op, wanted, result);
      return;
    }
    if(condition.operands().size() != 2)
      return;
    // the variable on the left: 3 >= x is x <= 3
    const bool swapped = condition.op1().id() == "symbol";
    const exprt &x = swapped ? condition.op1() : condition.op0();
    const exprt &c = swapped ? condition.op0() : condition.op1();
    const irep_idt &type = ns.follow(x.type()).id();
    mp_integer v;
    if(x.id() != "symbol" || (type != "signedbv" && type != "unsignedbv") ||
       tracked.count(x.get("identifier")) == 0 || c.type() != x.type() || to_integer(c, v))
      return;
    // The sides are swapped before the relation is negated. Where 3 >= x fails, it becomes x <= 3
    // and then x > 3, which makes the lower bound 4.
    irep_idt relation = id;
    if(swapped)
      relation = mirrored(relation);
    if(!wanted)
      relation = negated(relation);
    if(relation != "<" && relation != "<=" && relation != ">" && relation != ">=" &&
       relation != "=")
      return;
    // emplace leaves an existing range alone, so a second comparison of the same variable narrows
    // what the first one left. For x >= 0 && x < 4 the range of the type first loses its negative
    // part and then ends at 3.
    const bv_spect width(ns.follow(x.type()));
    auto range = result.emplace(x, std::make_pair(width.min_value(), width.max_value())).first;
    mp_integer &lower = range->second.first, &upper = range->second.second;
    if(relation == "<" || relation == "<=" || relation == "=")
      upper = std::min(upper, relation == "<" ? v - 1 : v);
    if(relation == ">" || relation == ">=" || relation == "=")
      lower = std::max(lower, relation == ">" ? v + 1 : v);
  }

  // env with the places the condition reads restricted to the values
  // under which it has the value wanted; false when it has it under none.
  // A variable without values that the condition bounds to few (x >= 0 &&
  // x <= 3 after x = nondet_int()) gets the values in its bounds first.
  bool restrict(const exprt &condition, bool wanted, envt &env) const
  {
    if(condition.is_true() || condition.is_false())
      return condition.is_true() == wanted;
    std::map<exprt, std::pair<mp_integer, mp_integer>> bounds;
    ranges(condition, wanted, bounds);
    for(const auto &[x, range] : bounds)
    {
      const auto &[lower, upper] = range;
      const irep_idt &identifier = x.get("identifier");
      // A variable that has values keeps them, and they are sorted out below. The difference of
      // the bounds is one less than the number of values, so 0 to 3 fits a max_values of 4.
      // Contradictory bounds are passed over here.
      if(env.values.count(identifier) != 0 || lower > upper ||
         upper - lower >= mp_integer(limits.max_values))
        continue;
      valuest values;
      for(mp_integer v = lower; v <= upper; v += 1)
        values.insert(from_integer(v, x.type()));
      env.values[identifier] = std::move(values);
    }
    std::vector<valuest> kept;
    std::vector<exprt> read;
    bool some = false, open = false;
    // Set k of kept gathers the values leaf k has in combinations that give the wanted result:
    // with x in {0, 1, 2}, wanting x < 2 keeps {0, 1}. The sets are separate, so a relation
    // between two variables is lost: x = y over {0, 1} keeps both values of each.
    const bool known = evaluate(condition, env,
                                [&](const exprt &value, const std::vector<leaft> &leaves,
                                    const std::vector<std::size_t> &combination)
                                {
                                  if(!value.is_true() && !value.is_false())
                                  {
                                    open = true;
                                    return false;
                                  }
                                  if(read.empty() && !leaves.empty())
                                  {
                                    kept.resize(leaves.size());
                                    for(const leaft &leaf : leaves)
                                      read.push_back(leaf.expr);
                                  }
                                  if(value.is_true() != wanted)
                                    return true;
                                  some = true;
                                  for(std::size_t k = 0; k < leaves.size(); k++)
                                    kept[k].insert(leaves[k].values[combination[k]]);
                                  return true;
                                });
    // A condition that cannot be decided may hold, so the answer is true and no values are sorted
    // out. Values entered from the bounds above stay, as they hold wherever the condition does.
    if(!known || open)
      return true;
    if(!some)
      return false;
    // Leaves that are array cells, choices or variables not followed have no entry in env.values,
    // so only followed variables are narrowed.
    for(std::size_t k = 0; k < read.size(); k++)
      if(read[k].id() == "symbol" && followed(read[k].get("identifier")))
        env.values[read[k].get("identifier")] = kept[k];
    return true;
  }

  // env along the edge from the instruction from to its successor to;
  // false when no execution takes it
  bool edge(envt &env, locationt from, locationt to) const
  {
    apply(*from, env);
    if(from->is_assume())
      return restrict(from->guard, true, env);
    if(!from->is_goto() || from->guard.is_true())
      return true;
    // The successor alone does not tell whether the guard held. A jump whose target is also the
    // next instruction goes there either way, so nothing is learned from its guard. Otherwise the
    // next instruction means that the guard failed, and another one that it held.
    const bool taken =
      std::find(from->targets.begin(), from->targets.end(), to) != from->targets.end();
    const bool falls = std::next(from) == to;
    if(!falls)
      return restrict(from->guard, true, env);
    if(!taken)
      return restrict(from->guard, false, env);
    return true;
  }

  void transform(statet &s, locationt from, locationt to) const
  {
    if(!s.is_reached)
      return;
    // The keys are computed after the edge, because the statement may change a variable that the
    // states are split by: after x = 0 the states of x = 1 and x = 2 have the same key and are
    // joined. States that cannot take the edge disappear, and with none left the edge counts as
    // not taken.
    std::map<std::vector<exprt>, envt> result;
    for(auto &[k, env] : s.states)
    {
      envt out = env;
      // growths counts the changes of a state at one instruction, so it does not go along to the
      // next.
      out.growths = 0;
      if(!edge(out, from, to))
        continue;
      auto [entry, inserted] = result.emplace(key(out), out);
      if(!inserted)
        join_env(entry->second, out, nullptr);
    }
    s.states.swap(result);
    s.is_reached = !s.states.empty();
  }

  bool merge(statet &into, const statet &from) const
  {
    if(!from.is_reached)
      return false;
    if(!into.is_reached)
    {
      // The first arrival is copied as it is and counts as no growth, so the budget is spent by
      // later joins alone.
      into.is_reached = true;
      into.states = from.states;
      for(auto &[k, env] : into.states)
        env.growths = 0;
      // The excess is merely noted here and the fixpoint goes on; run looks at the flag at the end
      // and reports the failure.
      if(into.states.size() > limits.max_states)
        failed = true;
      return true;
    }
    bool changed = false;
    for(const auto &[k, env] : from.states)
    {
      auto found = into.states.find(k);
      if(found == into.states.end())
      {
        into.states.emplace(k, env).first->second.growths = 0;
        changed = true;
        if(into.states.size() > limits.max_states)
          failed = true;
        continue;
      }
      // join_env compares the count from before this join with the limit, and the count rises only
      // if the join changed something. States that have settled thus use up none of their budget.
      if(join_env(found->second, env, &found->second.growths))
      {
        found->second.growths++;
        changed = true;
      }
    }
    return changed;
  }

protected:
  void generate_state(locationt l) override
  {
    // The state's own transform and merge go through this pointer to reach the limits and the
    // followed places. It is set for each location, and initialize leaves it alone.
    statet &s = location_states[l];
    s.analysis = this;
    s.initialize(ns, l);
  }

private:
  goto_functionst callees;

  void find_followed()
  {
    // A variable whose address is taken is followed only in a program
    // where every read and write through a pointer became the case split
    // over the variables it points at (no dereference is left), which
    // names the variable it writes; an array so never.
    const std::set<irep_idt> address_taken = address_taken_objects(program);
    // The whole program is searched for a dereference before a variable is chosen, because a
    // single one, wherever it stands, excludes all the variables whose address is taken.
    bool dereferences = false;
    for(const auto &instruction : program.instructions)
      for(const exprt *e : {static_cast<const exprt *>(&instruction.guard),
                            static_cast<const exprt *>(&instruction.code)})
        dereferences =
          dereferences || has_subexpr(*e, [](const exprt &x) { return x.id() == "dereference"; });
    for(const auto &instruction : program.instructions)
      for(const exprt *e : {static_cast<const exprt *>(&instruction.guard),
                            static_cast<const exprt *>(&instruction.code)})
        visit_all(*e,
                  [&](const exprt &x)
                  {
                    if(x.id() != "symbol")
                      return;
                    const irep_idt &identifier = x.get("identifier");
                    const typet &type = ns.follow(x.type());
                    if(address_taken.count(identifier) != 0 &&
                       (dereferences || type.id() == "array"))
                      return;
                    if(type.id() == "signedbv" || type.id() == "unsignedbv" || type.id() == "bool")
                      tracked.insert(identifier);
                    else if(type.id() == "pointer")
                      pointers.insert(identifier);
                    else if(type.id() == "array" && limits.follow_cells)
                    {
                      // Only arrays of integers or Booleans with a constant size above 0 are
                      // followed, since the size is needed to tell whether a position lies inside.
                      const irep_idt &cells = ns.follow(type.subtype()).id();
                      mp_integer size;
                      if((cells == "signedbv" || cells == "unsignedbv" || cells == "bool") &&
                         !to_integer(to_array_type(type).size(), size) && size > 0)
                        arrays.emplace(identifier, size);
                    }
                  });
  }
};

// ---------------------------------------------------------------- the state

program_facts_statet program_facts_statet::everything()
{
  // Knowing nothing is one reached state with an empty environment, unlike an unreached state,
  // which has no environments at all. No analysis is set here; step and join set it before they
  // use the state.
  program_facts_statet s;
  s.is_reached = true;
  s.states.emplace(std::vector<exprt>(), envt());
  return s;
}

void program_facts_statet::initialize(const namespacet &, locationt)
{
  is_reached = false;
  states.clear();
}

void program_facts_statet::transform(const namespacet &, locationt from, locationt to)
{
  analysis->transform(*this, from, to);
}

bool program_facts_statet::merge(const program_facts_statet &from)
{
  return analysis->merge(*this, from);
}

// ---------------------------------------------------------------- the facts

program_factst::program_factst() = default;
// The class behind the analysis pointer is complete only in this file, so the members that may
// destroy it are defined here.
program_factst::~program_factst() = default;
// Moving hands over the pointer and leaves the analysis where it is, so the pointers that its
// states hold to it stay valid.
program_factst::program_factst(program_factst &&) = default;
program_factst &program_factst::operator=(program_factst &&) = default;

program_factst::program_factst(const namespacet &ns, const goto_programt &program,
                               const program_facts_limitst &limits,
                               const std::vector<program_facts_splitt> &split_by):
    analysis(std::make_unique<program_facts_analysist>(ns, program, limits, split_by))
{
  if(!analysis->run())
  {
    // knows nothing, as without analysis
    analysis.reset();
    return;
  }
  // values returns a pointer, so the join of several states has to be stored and cannot be built
  // during the call. Unreached instructions get no entry, which values answers with null.
  if(!split_by.empty())
    for(auto it = program.instructions.begin(); it != program.instructions.end(); ++it)
    {
      const statet &s = (*analysis)[it];
      if(s.is_reached)
        analysis->joined.emplace(&*it, analysis->join_all(s));
    }
}

const program_facts_limitst &program_factst::limits() const
{
  static const program_facts_limitst defaults;
  return analysis ? analysis->limits : defaults;
}

namespace
{
// the one state of everything, for the facts that know nothing
const program_facts_statet &everything_state()
{
  static const program_facts_statet s = program_facts_statet::everything();
  return s;
}
} // namespace

const program_factst::statet &program_factst::before(const_targett instruction) const
{
  // (an instruction added since knows nothing)
  if(!analysis || !analysis->has_location(instruction))
    return everything_state();
  return (*analysis)[instruction];
}

bool program_factst::reached(const_targett instruction) const
{
  return before(instruction).reached();
}

const std::set<exprt> *program_factst::values(const_targett instruction,
                                              const irep_idt &variable) const
{
  if(!analysis)
    return nullptr;
  // Without splits an instruction has a single state and its environment serves directly,
  // otherwise the stored join does. The pointer returned leads into the analysis and lasts no
  // longer than it.
  const program_facts_statet::envt *env = nullptr;
  if(analysis->split.empty())
  {
    const statet &s = before(instruction);
    if(!s.is_reached || s.states.empty())
      return nullptr;
    env = &s.states.begin()->second;
  }
  else
  {
    const auto found = analysis->joined.find(&*instruction);
    if(found == analysis->joined.end())
      return nullptr;
    env = &found->second;
  }
  const auto found = env->values.find(variable);
  return found == env->values.end() ? nullptr : &found->second;
}

std::optional<std::set<exprt>> program_factst::place_values(const_targett instruction,
                                                            const exprt &place) const
{
  return place_values(place, before(instruction));
}

std::optional<std::set<exprt>> program_factst::evaluate(const_targett instruction,
                                                        const exprt &e) const
{
  return evaluate(e, before(instruction));
}

tvt program_factst::decide(const_targett instruction, const exprt &condition) const
{
  return decide(condition, before(instruction));
}

std::optional<exprt> program_factst::address(const_targett instruction,
                                             const irep_idt &pointer) const
{
  return address(pointer, before(instruction));
}

std::optional<std::set<exprt>> program_factst::values_anywhere(const exprt &place) const
{
  if(!analysis)
    return std::nullopt;
  // The result stays empty until a reached instruction knows the place. Instructions where it is
  // unknown add nothing, so the set speaks for the points that have values and not for the others.
  std::optional<std::set<exprt>> result;
  for(auto it = analysis->program.instructions.begin(); it != analysis->program.instructions.end();
      ++it)
  {
    if(!reached(it))
      continue;
    std::optional<std::set<exprt>> here;
    if(place.id() == "index" && place.operands().size() == 2 && place.op1().is_nil() &&
       place.op0().id() == "symbol")
    {
      // every cell of the array
      const statet &s = before(it);
      // The states of one instruction have to agree that the cells are known: one that lacks them
      // discards what the earlier ones gave for this instruction.
      for(const auto &[k, env] : s.states)
      {
        const std::optional<std::set<exprt>> cells =
          analysis->arrays.count(place.op0().get("identifier")) == 0
          ? std::nullopt
          : analysis->cells_read(place.op0().get("identifier"), env, std::nullopt);
        if(!cells)
        {
          here.reset();
          break;
        }
        if(!here)
          here = std::set<exprt>();
        here->insert(cells->begin(), cells->end());
      }
    }
    else
      here = place_values(place, before(it));
    if(!here)
      continue;
    if(!result)
      result = std::set<exprt>();
    result->insert(here->begin(), here->end());
    if(result->size() > analysis->limits.max_values)
      return std::nullopt;
  }
  return result;
}

program_factst::statet program_factst::edge(const_targett from, const_targett to) const
{
  return step(before(from), from, to);
}

program_factst::statet program_factst::step(const statet &s, const_targett from,
                                            const_targett to) const
{
  // The step works on a copy, so the state passed in is not changed. Without analysis the copy is
  // returned as it is, even for an edge whose guard is false.
  statet result = s;
  if(!analysis)
    return result;
  result.analysis = analysis.get();
  analysis->transform(result, from, to);
  return result;
}

bool program_factst::join(statet &into, const statet &from) const
{
  if(!analysis)
  {
    // Without analysis a join can only turn an unreached state into a reached one. It reports that
    // change once and none afterwards, which lets a caller that repeats until nothing changes come
    // to an end.
    const bool changed = !into.is_reached && from.is_reached;
    if(changed)
      into = everything_state();
    return changed;
  }
  into.analysis = analysis.get();
  return analysis->merge(into, from);
}

std::optional<std::set<exprt>> program_factst::evaluate(const exprt &e, const statet &s) const
{
  // An unreached state gives the same answer as unknown values, so callers that need the
  // difference have to ask for reached themselves.
  if(!s.is_reached)
    return std::nullopt;
  if(!analysis)
  {
    if(!is_value(e))
      return std::nullopt;
    return std::set<exprt>{e};
  }
  std::set<exprt> result;
  // The values of all states are put together. One state that does not know the expression makes
  // the whole answer unknown, because the run may be in that state.
  for(const auto &[k, env] : s.states)
  {
    std::optional<std::set<exprt>> values;
    if(!analysis->evaluate_values(e, env, values))
      return std::nullopt;
    result.insert(values->begin(), values->end());
    if(result.size() > analysis->limits.max_values)
      return std::nullopt;
  }
  return result;
}

std::optional<std::vector<mp_integer>> program_factst::integer_values(const exprt &e,
                                                                      const statet &s) const
{
  const std::optional<std::set<exprt>> values = evaluate(e, s);
  if(!values)
    return std::nullopt;
  std::vector<mp_integer> result;
  for(const exprt &v : *values)
  {
    mp_integer i;
    if(v.is_true())
      i = 1;
    else if(v.is_false())
      i = 0;
    else if(to_integer(v, i))
      return std::nullopt;
    result.push_back(i);
  }
  // The set is ordered by expressions and not by numbers, so the integers are sorted here, which
  // also brings equal ones together for unique.
  std::sort(result.begin(), result.end());
  result.erase(std::unique(result.begin(), result.end()), result.end());
  return result;
}

tvt program_factst::decide(const exprt &condition, const statet &s) const
{
  if(condition.is_true() || condition.is_false())
    return tvt(condition.is_true());
  if(!s.is_reached || !analysis)
    return tvt(tvt::TV_UNKNOWN);
  // The two flags run on over all states, so x < 3 that is true for x = 2 in one state and false
  // for x = 5 in another is unknown. The callback stops as soon as both have been seen.
  bool some_true = false, some_false = false;
  for(const auto &[k, env] : s.states)
  {
    bool open = false;
    const bool known =
      analysis->evaluate(condition, env,
                         [&](const exprt &x, const std::vector<program_facts_analysist::leaft> &,
                             const std::vector<std::size_t> &)
                         {
                           some_true |= x.is_true();
                           some_false |= x.is_false();
                           open = !x.is_true() && !x.is_false();
                           return !open && !(some_true && some_false);
                         });
    if(!known || open || (some_true && some_false))
      return tvt(tvt::TV_UNKNOWN);
  }
  // Both flags set has returned already, so equality here means that no state gave an answer.
  if(some_true == some_false)
    return tvt(tvt::TV_UNKNOWN);
  return tvt(some_true);
}

std::optional<std::set<exprt>> program_factst::place_values(const exprt &place,
                                                            const statet &s) const
{
  if(!analysis || !s.is_reached)
    return std::nullopt;
  if(place.id() == "dereference" && place.operands().size() == 1)
  {
    // the places the pointer's addresses designate
    const std::optional<std::set<exprt>> addresses = evaluate(place.op0(), s);
    if(!addresses)
      return std::nullopt;
    std::set<exprt> result;
    // With p in {&x, &y}, *p is read as *&x and *&y, which simplify to x and y, and the values of
    // both are put together. What remains a dereference names no place; stopping there also keeps
    // the recursion from coming back with the same expression.
    for(const exprt &a : *addresses)
    {
      exprt designated("dereference", place.type());
      designated.copy_to_operands(a);
      simplify(designated, analysis->names());
      if(designated.id() == "dereference")
        return std::nullopt;
      const std::optional<std::set<exprt>> values = place_values(designated, s);
      if(!values)
        return std::nullopt;
      result.insert(values->begin(), values->end());
    }
    return result;
  }
  // Evaluating would succeed for constants and sums too, so what is neither a variable nor a cell
  // of a followed array is turned away first.
  if(place.id() != "symbol" && !analysis->reads_array(place))
    return std::nullopt;
  if(place.id() == "symbol" && !analysis->followed(place.get("identifier")))
    return std::nullopt;
  return evaluate(place, s);
}

std::optional<exprt> program_factst::address(const irep_idt &pointer, const statet &s) const
{
  if(!analysis || !s.is_reached || analysis->pointers.count(pointer) == 0)
    return std::nullopt;
  std::optional<exprt> result;
  for(const auto &[k, env] : s.states)
  {
    // Each state must have exactly one value for the pointer, a constant address, and the same one
    // as the states before it.
    const auto found = env.values.find(pointer);
    if(found == env.values.end() || found->second.size() != 1 ||
       !is_constant_address(*found->second.begin()) ||
       (result && *result != *found->second.begin()))
      return std::nullopt;
    result = *found->second.begin();
  }
  return result;
}

program_factst::statet program_factst::filter(const statet &s, const exprt &condition) const
{
  statet result = s;
  if(!analysis || !s.is_reached)
    return result;
  // restrict may enter values before it finds that the condition cannot hold, so it gets a copy.
  // The states keep their old keys even where the condition leaves a split variable one value; the
  // next transform computes them anew.
  std::map<std::vector<exprt>, program_facts_statet::envt> kept;
  for(auto &[k, env] : result.states)
  {
    program_facts_statet::envt out = env;
    if(analysis->restrict(condition, true, out))
      kept.emplace(k, std::move(out));
  }
  result.states.swap(kept);
  result.is_reached = !result.states.empty();
  return result;
}

bool program_factst::put_in(exprt &e, const statet &s, readingt reading) const
{
  if(!analysis || !s.is_reached)
    return false;
  // how a walk reads an expression: also as an object below an address
  // (only its positions are read)
  enum class howt
  {
    // Integer and Boolean variables stay in this way of reading, while an index or a dereferenced
    // pointer below it is read as a value.
    POSITIONS,
    VALUE,
    // The variable itself stays, because &x is about its place and not about what it holds.
    OBJECT
  };
  // Several states are joined first, so a variable is put in only if it has the same single value
  // in all of them.
  const program_facts_statet::envt env =
    s.states.size() == 1 ? s.states.begin()->second : analysis->join_all(s);
  const namespacet &ns = analysis->names();
  bool put = false;
  // The stack holds pointers into e while parts of it are replaced. Only symbols are replaced, and
  // their operands are not pushed, so no pending pointer leads into a replaced part.
  std::vector<std::pair<exprt *, howt>> stack{
    {&e, reading == readingt::VALUE ? howt::VALUE : howt::POSITIONS}};
  while(!stack.empty())
  {
    auto [x, how] = stack.back();
    stack.pop_back();
    if(x->id() == "symbol")
    {
      if(how == howt::OBJECT)
        continue;
      const irep_idt &identifier = x->get("identifier");
      const auto found = env.values.find(identifier);
      if(found == env.values.end() || found->second.size() != 1)
        continue;
      const exprt &value = *found->second.begin();
      if(analysis->pointers.count(identifier) != 0)
      {
        if(is_constant_address(value))
        {
          *x = value;
          put = true;
        }
        continue;
      }
      // A variable that is merely named, as the target of a write is, must not turn into its
      // value.
      if(how != howt::VALUE || analysis->tracked.count(identifier) == 0)
        continue;
      mp_integer v;
      // The constant is rebuilt in the type the variable has in this expression, with true and
      // false as 1 and 0. A value that is no integer leaves it nil and the variable stays.
      exprt constant;
      if(value.is_true() || value.is_false())
        constant = from_integer(value.is_true() ? 1 : 0, ns.follow(x->type()));
      else if(!to_integer(value, v))
        constant = from_integer(v, ns.follow(x->type()));
      if(constant.is_not_nil())
      {
        *x = constant;
        put = true;
      }
      continue;
    }
    if(!x->has_operands())
      continue;
    exprt::operandst &operands = x->operands();
    if(x->id() == "address_of" && how != howt::POSITIONS && operands.size() == 1)
      stack.emplace_back(&operands[0], howt::OBJECT);
    else if(x->id() == "dereference" && operands.size() == 1)
      stack.emplace_back(&operands[0], howt::VALUE);
    else if(x->id() == "index" && how != howt::VALUE && operands.size() == 2)
    {
      // The array keeps the way of reading of the whole and the position is read as a value: with
      // i = 2, a[i] becomes a[2] and a stays.
      stack.emplace_back(&operands[0], how);
      stack.emplace_back(&operands[1], howt::VALUE);
    }
    else
      for(exprt &op : operands)
        stack.emplace_back(&op, how);
  }
  return put;
}

bool program_factst::is_followed(const irep_idt &variable) const
{
  return analysis && analysis->tracked.count(variable) != 0;
}

bool program_factst::is_pointer(const irep_idt &variable) const
{
  return analysis && analysis->pointers.count(variable) != 0;
}

bool program_factst::is_constant_address(const exprt &e)
{
  if(e.type().id() != "pointer")
    return false;
  if(e.is_constant())
    return true;
  if(e.id() == "typecast" && e.operands().size() == 1)
    return is_constant_address(e.op0());
  // The constant may stand on either side: both &a[0] + 2 and 2 + &a[0] pass, and &a[0] + i does
  // not.
  if(e.id() == "+" && e.operands().size() == 2)
    return (is_constant_address(e.op0()) && e.op1().is_constant()) ||
      (e.op0().is_constant() && is_constant_address(e.op1()));
  if(e.id() == "-" && e.operands().size() == 2)
    return is_constant_address(e.op0()) && e.op1().is_constant();
  if(e.id() != "address_of" || e.operands().size() != 1)
    return false;
  // Goes down from the object to the variable it lies in: &a[2].f passes the member and the
  // constant index and ends at a. &a[i] fails at its index and &p->f at the dereference, since
  // both change with the value of a variable.
  for(const exprt *object = &e.op0();; object = &object->op0())
  {
    if(object->id() == "symbol" || object->id() == "string-constant")
      return true;
    if(object->id() == "index" && object->operands().size() == 2)
    {
      if(!object->op1().is_constant())
        return false;
    }
    else if(object->id() != "member" || object->operands().size() != 1)
      return false;
  }
}
