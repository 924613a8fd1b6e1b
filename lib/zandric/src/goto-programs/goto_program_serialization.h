/*******************************************************************\
 Goto programs and functions in the binary tree form of goto
 binaries. The serialisers of one file share one table of trees and
 strings, so that a tree written once is referred to by number.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_GOTO_PROGRAM_SERIALIZATION_H
#define ZANDRIC_GOTO_PROGRAMS_GOTO_PROGRAM_SERIALIZATION_H

#include <iosfwd>
#include <list>

#include <util/irep_serialization.h>

#include "goto_functions.h"

class goto_program_serializationt
{
public:
  explicit goto_program_serializationt(irep_serializationt::ireps_containert &ireps_container):
      irepconverter(ireps_container)
  {
  }

  // reads one tree reference; turn it into a program with convert
  void convert(std::istream &in, irept &program_irep);

  // the program must have been numbered (targets are location numbers)
  void convert(const goto_programt &program, std::ostream &out);

  // a plain escaped string outside the shared numbering
  irep_idt read_string(std::istream &in) { return irepconverter.read_string(in); }

protected:
  irep_serializationt irepconverter;
  // the written program trees, kept alive so that later equal trees
  // are written as references
  std::list<irept> kept_trees;
};

class goto_function_serializationt
{
public:
  explicit goto_function_serializationt(irep_serializationt::ireps_containert &ireps_container):
      program_serializer(ireps_container)
  {
  }

  void convert(std::istream &in, irept &body_irep) { program_serializer.convert(in, body_irep); }

  // writes the body tree when the body is available, nothing otherwise
  void convert(const goto_functionst::goto_functiont &function, std::ostream &out)
  {
    if(function.body_available)
      program_serializer.convert(function.body, out);
  }

  irep_idt read_string(std::istream &in) { return program_serializer.read_string(in); }

protected:
  goto_program_serializationt program_serializer;
};

#endif
