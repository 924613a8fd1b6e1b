/*******************************************************************\
 The tree form of instructions and programs, as stored in goto
 binaries: a program is a tree "goto-program" with one child per
 instruction; targets are positions in the same program.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_GOTO_PROGRAM_IREP_H
#define ZANDRIC_GOTO_PROGRAMS_GOTO_PROGRAM_IREP_H

#include "goto_program.h"

// targets are written as the location numbers of the target
// instructions, so the program must have been numbered
void convert(const goto_programt::instructiont &instruction, irept &irep);
void convert(const goto_programt &program, irept &irep);

// all fields but the targets; throws the C string "instruction type out
// of range" for a type that is not a number from 0 to 15
void convert(const irept &irep, goto_programt::instructiont &instruction);

// the whole program with its targets; a tree that is not a
// "goto-program" throws the C string "goto-program expected"; a target
// that names no instruction prints a warning and throws the integer 0
void convert(const irept &irep, goto_programt &program);

#endif
