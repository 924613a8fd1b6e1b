/*
 * Maps the model checker option to one of three back-end classes, with a mode constant to tell
 * apart the names that share a class, and then switches on loop detection if the options ask for
 * it.
 */
#include "select_modelchecker.h"

#include <memory>
#include <string>

#include <cegar/modelchecker/modelchecker_boolean_program.h>
#include <cegar/modelchecker/modelchecker_smv.h>
#include <cegar/modelchecker/modelchecker_spin.h>

modelcheckert *select_modelchecker(const cegar_optionst &options,
                                   const loop_componentt::argst &args)
{
  const std::string &name = options.modelchecker;

  // Stays empty only on the path that throws for an unknown name, so the loop detection call below
  // has an object to work on.
  std::unique_ptr<modelcheckert> result;
  if(name == "fenzo")
    result.reset(new modelchecker_boolean_programt(args, modelchecker_boolean_programt::FENZO));
  else if(name == "cmu-smv")
    result.reset(new modelchecker_smvt(args, modelchecker_smvt::CMU_SMV));
  else if(name == "cadence-smv")
    result.reset(new modelchecker_smvt(args, modelchecker_smvt::CADENCE_SMV));
  else if(name == "nusmv")
    result.reset(new modelchecker_smvt(args, modelchecker_smvt::NUSMV));
  else if(name == "quilp")
    result.reset(new modelchecker_smvt(args, modelchecker_smvt::QUILP));
  else if(name == "spin")
    result.reset(new modelchecker_spint(args));
  else if(name == "drel")
    result.reset(new modelchecker_boolean_programt(args, modelchecker_boolean_programt::DREL));
  else
    throw "unknown modelchecker: " + name;

  // throws for a back end that cannot report loops; the half-made back
  // end goes with the exception
  if(options.loop_detection)
    result->enable_loop_detection();

  // Gives up ownership, since the back end would otherwise be destroyed on return.
  return result.release();
}
