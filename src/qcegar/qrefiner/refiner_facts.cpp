/*
 * Gathers, in one constructor run, what the refiner later asks about the concrete program. A scan
 * over every function records allocations and their constant sizes; main alone is then searched
 * for few-valued cells, counters and positioning variables, and the counters' ranges split the
 * program facts. The object keeps pointers to main's body and to those facts, so both must outlive
 * it.
 */
#include "refiner_facts.h"

#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/simplify_expr.h>

namespace velmira
{

namespace
{

bool allocates(const exprt &e)
{
  return e.id() == "sideeffect" &&
    (e.get("statement") == "malloc" || e.get("statement") == "cpp_new" ||
     e.get("statement") == "cpp_new[]");
}

} // namespace

refiner_factst::refiner_factst(concrete_modelt &model, const limitst &limits):
    most_values(limits.few_values)
{
  const goto_functionst &functions = model.goto_functions;
  const namespacet &ns = model.ns;
  for(const auto &[name, function] : functions.function_map)
    for(const auto &instruction : function.body.instructions)
    {
      // An allocation nested anywhere sets the flag, but only one assigned directly, with a single
      // operand, can get a size below.
      if(has_subexpr(instruction.code, allocates) || has_subexpr(instruction.guard, allocates))
        allocating = true;
      // the argument of malloc is the size in bytes
      const exprt &code = instruction.code;
      if(!instruction.is_assign() || code.operands().size() != 2 || !allocates(code.op1()) ||
         code.op1().operands().size() != 1)
        continue;
      exprt bytes = code.op1().op0();
      simplify(bytes, ns);
      mp_integer n;
      // Symbolic and negative sizes are not stored, so the -1 of allocation_size never clashes
      // with a stored one; malloc(2 * 4) stores 8.
      if(!to_integer(bytes, n) && n >= 0)
        allocation_sizes[instruction.location_number] = n;
    }

  auto main = functions.function_map.find("main");
  // Without main the allocation data stays filled, while program_facts stays null and reached
  // answers true.
  if(main == functions.function_map.end())
    return;
  const goto_programt &body = main->second.body;
  main_body = &body;
  // The few-valued cells come first because find_counters takes them as input.
  few_valued_found = find_few_valued(body, ns, limits);
  counters_found = find_counters(body, ns, few_valued_found, limits);
  boolean_positions = cell_positions(body, ns, true);
  integer_positions = cell_positions(body, ns, false);
  std::vector<program_facts_splitt> split_by;
  for(const auto &[id, range] : counters_found)
    split_by.push_back({id, range.lower, range.upper});
  program_facts_limitst facts_limits;
  facts_limits.max_values = limits.few_values;
  facts_limits.max_states = unsigned(limits.few_value_states);
  facts_limits.max_combinations = unsigned(limits.few_value_evaluations);
  program_facts = &model.program_facts(split_by, facts_limits);
}

mp_integer refiner_factst::allocation_size(const mp_integer &location_number) const
{
  auto found = allocation_sizes.find(location_number);
  return found == allocation_sizes.end() ? mp_integer(-1) : found->second;
}

}
