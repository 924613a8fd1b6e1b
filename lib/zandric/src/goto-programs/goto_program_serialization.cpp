/*
 * Moves program trees through the shared converter; a program to be written is first built as a
 * tree inside kept_trees.
 */
#include "goto_program_serialization.h"

#include "goto_program_irep.h"

void goto_program_serializationt::convert(std::istream &in, irept &program_irep)
{
  irepconverter.reference_convert(in, program_irep);
}

void goto_program_serializationt::convert(const goto_programt &program, std::ostream &out)
{
  kept_trees.push_back(irept());
  ::convert(program, kept_trees.back());
  irepconverter.reference_convert(kept_trees.back(), out);
}
