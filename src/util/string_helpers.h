/*******************************************************************\
 Text helpers shared by the driver, the abstraction and the game
 checker: file names with another extension or with the iteration
 number, labels and colours for dot graphs, statistics lines, and the
 one-line text of a program location.
\*******************************************************************/
#ifndef VELMIRA_UTIL_STRING_HELPERS_H
#define VELMIRA_UTIL_STRING_HELPERS_H

#include <string>

#include <goto-programs/goto_program.h>

// Changes s in place for use inside a Graphviz record label and returns
// it: a line break becomes backslash-n, and a backslash goes before each
// of " | \ > < { }.
std::string &escape(std::string &s);

// name up to its last ".", then "." and the extension; a name without
// "." keeps all of it
std::string change_extension(const std::string &name, const std::string &extension);

// the iteration number inserted before the last ".": game.dot with 3 is
// game.3.dot; a name without "." gets ".3" appended
std::string insert_iteration(const std::string &name, unsigned n);

// the upper-case hex digit of 0..15; throws "unknown color" otherwise
std::string get_hex(unsigned char d);

// two hex digits of the low byte of v*255 truncated toward zero: 1.0 is
// FF, 0.75 BF, 0.0 00; values out of 0..1 wrap
std::string double_to_hex(double v);

// s followed by the number in the default stream form
std::string concat(std::string s, int n);
std::string concat_dbl(std::string s, double x);

// The one-line text of an instruction for graph labels: GOTO(guard),
// ASSUME(guard), TARGET(negated guard) for an assertion, the statement
// for the others, fixed words for the rest; expressions are printed as
// C and escaped. The namespace is the program's: the types of its
// expressions name the program's symbols (a struct by its tag).
std::string pc_string(const goto_programt::const_targett &it, const namespacet &ns);

#endif
