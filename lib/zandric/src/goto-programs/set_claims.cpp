/*
 * Switches off the assertions that the caller did not name. Each assertion gets its name from a
 * running count, a match strikes that name from the set, and any other assertion turns into a
 * SKIP. Names still in the set at the end matched nothing and raise the error.
 */
#include "set_claims.h"

#include <util/i2string.h>

std::string claim_name(claim_numberst &claim_numbers, const locationt &location)
{
  const irep_idt &function = location.get_function();
  // A function not seen before starts at 0 in the map, so its first claim gets 1, as in "main.1".
  unsigned number = ++claim_numbers[function];

  if(function.empty())
    return i2string(number);
  return function.as_string() + "." + i2string(number);
}

void set_claims(goto_programt &goto_program, claim_numberst &claim_numbers,
                std::unordered_set<std::string> &claim_names)
{
  for(goto_programt::instructiont &i : goto_program.instructions)
  {
    if(!i.is_assert())
      continue;

    std::unordered_set<std::string>::iterator c =
      claim_names.find(claim_name(claim_numbers, i.location));

    if(c != claim_names.end())
      claim_names.erase(c);
    else
      i.type = SKIP;
  }
}

namespace
{

void check_all_found(const std::unordered_set<std::string> &claim_names)
{
  if(!claim_names.empty())
    throw "claim " + *claim_names.begin() + " not found";
}

} // namespace

void set_claims(goto_programt &goto_program, const std::list<std::string> &claims)
{
  std::unordered_set<std::string> claim_names(claims.begin(), claims.end());
  claim_numberst claim_numbers;

  set_claims(goto_program, claim_numbers, claim_names);
  check_all_found(claim_names);
}

void set_claims(goto_functionst &goto_functions, const std::list<std::string> &claims)
{
  std::unordered_set<std::string> claim_names(claims.begin(), claims.end());
  // One count serves all bodies, because numbers follow the function in the location, not the body
  // that holds the claim.
  claim_numberst claim_numbers;

  for(auto &f : goto_functions.function_map)
    if(!f.second.type.get_bool("#inlined"))
      set_claims(f.second.body, claim_numbers, claim_names);

  check_all_found(claim_names);
}
