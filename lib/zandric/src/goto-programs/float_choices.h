/*******************************************************************\
 Floating-point results as choices of the environment. The decision
 procedure leaves floating-point arithmetic and every conversion into or
 out of a floating-point type unconstrained: i = i * 0.5 on an int can
 give any int. Left inside the instruction, such a value is a freedom of
 the abstraction that no refinement removes, and a bound that depends on
 it never converges. This pass makes it a choice of the program's
 environment instead, taken right before the instruction that computes
 it, so that a maximum is the largest over the values it could have and
 a minimum the smallest: both still hold for every value.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_FLOAT_CHOICES_H
#define ZANDRIC_GOTO_PROGRAMS_FLOAT_CHOICES_H

#include <util/context.h>

#include "goto_program.h"

// Replaces each outermost floating-point sum, difference, product,
// quotient, negation or conversion into or out of a floating-point type
// in the program's assignments, conditions, assumptions and assertions by
// a new variable (added to `context`) that an assignment "v = NONDET"
// sets before the instruction. Returns the number of values so chosen.
unsigned choose_float_results(contextt &context, goto_programt &program);

#endif
