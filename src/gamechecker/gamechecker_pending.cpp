// Members of the game checker whose work is not part of this library yet:
// expected-cost bounds, the choice of the refinement state with its
// queries, the game outputs and the closing statistics. Until they are,
// each reports that it is missing (the statistics write nothing), so that
// the checker links and its probability pass can be used.
#include <stdexcept>
#include <string>

#include "gamechecker.h"

namespace velmira
{

namespace
{

[[noreturn]] void missing(const char *what)
{
  throw std::logic_error(std::string("game checker: ") + what + " is not available");
}

}

void gamecheckert::solve_game_rewards(game *, boundt)
{
  missing("the expected-cost bound");
}

int gamecheckert::choose_refinement_state()
{
  missing("the choice of a refinable state");
}

unsigned gamecheckert::get_instruction()
{
  missing("the chosen state");
}

bool gamecheckert::get_refinable_state_value(const unsigned &)
{
  missing("the chosen state");
}

std::unique_ptr<qabstract_counterexamplet> gamecheckert::get_counterexample()
{
  missing("the abstract path to the chosen state");
}

game_variablest &gamecheckert::get_variables()
{
  missing("the variables of the game");
}

void gamecheckert::get_refinable_state(DdNode *&)
{
  missing("the chosen state");
}

unsigned gamecheckert::get_instruction(const unsigned &)
{
  missing("the location of a state");
}

bool gamecheckert::get_refinable_state_value(const unsigned &, const unsigned &)
{
  missing("the predicate values of a state");
}

void gamecheckert::output_dot(std::ostream &)
{
  missing("the game output");
}

void gamecheckert::output_lb_dot(std::ostream &)
{
  missing("the game output");
}

void gamecheckert::output_ub_dot(std::ostream &)
{
  missing("the game output");
}

void gamecheckert::print_statistics(std::ostream &)
{
}

int gamecheckert::export_tra_file(DdNode *, const char *)
{
  missing("the transition file");
}

}
