/*******************************************************************\
 The bias of a Boolean probabilistic choice: the constant operand of
 its "prob" side effect, the probability that the choice is true.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_PROB_BIAS_H
#define ZANDRIC_GOTO_PROGRAMS_PROB_BIAS_H

#include <string>

#include <util/expr.h>
#include <util/namespace.h>

// The value of a bias operand, read from the constant's bits and never
// from its printed text: a floating-point constant exactly as a double
// holds it (a float constant converted to double is the float's exact
// value), an integer constant as its number. False when the operand is
// no floating-point or integer constant, or its value is no bit string
// of its type's width.
bool bias_value(const exprt &operand, double &bias);

// A bias operand with its signs folded: a constant under unary minus or
// plus (and conversions), as C writes -0.5 or -1, becomes the constant it
// denotes, and a negative zero the zero it equals (the probability 0).
// Any other operand is returned as it is.
exprt folded_bias(const exprt &operand, const namespacet &ns);

// The probability that a choice of the bias is false: 1 - bias, rounded
// to nearest, but below 1 for every bias above 0 (1 - 1e-17 rounds to 1,
// which would make the choice's probabilities add up to more than 1 and
// its false side certain).
double complement_bias(double bias);

// whether a bias is a probability: within [0,1] (NaN is not)
bool is_probability(double bias);

// the shortest text that reads back as the bias, for messages
std::string bias_text(double bias);

#endif
