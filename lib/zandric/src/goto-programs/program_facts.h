/*******************************************************************\
 The few values that the places of a program can have before each of
 its instructions: one flow-sensitive analysis, computed once on the
 program as preprocessing leaves it (and again where unrolling changes
 it), held in one object that the passes and the refiner query.

 A place is a variable or a cell of an array (a[3]), and a dereference
 of a pointer of known addresses reads the places they designate
 (*(&a[0] + 3) is a[3]). The places followed are the variables of
 integer, Boolean and pointer type and the one-dimensional arrays of
 integer or Boolean cells (of constant size) whose object has not its
 address taken (see written_objects.h): no write through a pointer
 reaches them. In a program where no dereference is left (every access
 through a pointer became the case split over the variables it points
 at) the variables whose address is taken are followed too, a write
 through a pointer (c ? x : y = e) setting the variable its condition
 names, or either where that is not known. A pointer's values are constant addresses (null, &a[2],
 &a[0] + 3, as simplified). A cell written at a position of several or
 unknown values may have been written, each cell it may reach keeping its
 values and gaining the new ones, so that the cells of an array written
 at a variable position share a summary; a read at a position of
 several or unknown values has the values of every cell it may reach.

 A value is a constant of the place's type (true and false for a
 Boolean). A place has a set of at most max_values of them before an
 instruction, which every execution that reaches the instruction
 respects; a place without one may have any value there. Assignments of
 constants, of expressions over places with values (evaluated over every
 combination of their operands' values, at most max_combinations, a
 Boolean not followed, such as a cell of an array whose cells are not,
 being either value) and of
 choices of two values give values; a branch or an assumption narrows
 the places its condition reads to the values under which it passes,
 and bounds a variable without values that it compares with constants
 (x >= 0 && x <= 3 after x = nondet_int() gives 0 .. 3, u < 3 an
 unsigned 0 .. 2), and a mask or a remainder by a constant takes apart
 what has no values (d = prob_uchar() & 7 gives 0 .. 7). An address in
 an expression names its variable (&c stays &c), and SAME-OBJECT of the
 addresses of two distinct variables is false. A
 state that has grown max_growths times at one instruction gives up the
 places that still grow there, so that loops over unbounded values end.

 Optionally the states are kept apart by the values of some variables
 (the counters of the refiner, see counters.h): one state for each
 combination of their values, so that a loop over a counter is followed
 round by round (x = 2 * x + b, five times over i with a coin b, has x
 in 0 .. 2^i - 1 for each value of i at the loop's head, and so in
 0 .. 31 there, where one state would give up x). The facts asked of an
 instruction join its states.

 The analysis runs on the generic engine of static_analysis.h over one
 program (the inlined main): a call that the program still makes gives
 up every place. Computing it costs one fixpoint over the program; the
 queries only read.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_PROGRAM_FACTS_H
#define ZANDRIC_GOTO_PROGRAMS_PROGRAM_FACTS_H

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <util/mp_arith.h>
#include <util/namespace.h>
#include <util/threeval.h>

#include "goto_program.h"
#include "static_analysis.h"

// The limits of the analysis of program facts. The defaults are those
// of the facts that the refiner asks; the unroller asks fewer values and
// combinations, and no cells (unroll_limitst::facts).
struct program_facts_limitst
{
  // the most values a place may have for the analysis to keep them
  unsigned max_values = 64;
  // the most combinations of values an expression is evaluated over
  unsigned max_combinations = 4096;
  // the times the state at an instruction may grow before the places
  // that still grow there are given up
  unsigned max_growths = 64;
  // with states kept apart by the values of variables, the most states at
  // one instruction; beyond, the analysis knows nothing anywhere
  unsigned max_states = 256;
  // whether the cells of arrays are followed (otherwise only variables)
  bool follow_cells = true;
};

// A variable that the states are kept apart by, with the range of the
// values that count (lower and upper included).
struct program_facts_splitt
{
  irep_idt variable;
  mp_integer lower, upper;
};

class program_facts_analysist;

// the operand x of a mask x & c (or c & x) or a remainder x % c by a
// constant, null for another expression
const exprt *masked_operand(const exprt &e);

// The values of a mask x & c or a remainder x % c by a positive constant
// c, whatever x is: the subsets of c's bits (x & 6 is 0, 2, 4 or 6), the
// remainder's range (x % 3 is 0 to 2, and -2 to 2 for a signed x); false
// for another expression and where they would be more than max_values.
bool mask_values(const exprt &e, const namespacet &ns, std::vector<exprt> &values,
                 unsigned max_values = program_facts_limitst().max_values);

// The facts before one instruction (or on one edge): the values of the
// places, for each combination of the values of the variables the states
// are kept apart by. A state that no execution reaches has no facts.
// Copyable, joined by program_factst::join.
class program_facts_statet: public abstract_domain_baset
{
public:
  // whether an execution reaches the instruction
  bool reached() const { return is_reached; }

  // a reached state in which no place has known values (the start of a
  // path whose facts are followed step by step)
  static program_facts_statet everything();

  // the domain's part of the engine (see static_analysis.h)
  void initialize(const namespacet &ns, locationt location) override;
  void transform(const namespacet &ns, locationt from, locationt to) override;
  bool merge(const program_facts_statet &from);

private:
  friend class program_factst;
  friend class program_facts_analysist;

  typedef std::set<exprt> valuest;
  // the cells of an array followed cell by cell
  struct arrayt
  {
    // the values of the cells not in cells (none: unknown), and of the
    // cells written at one position since (none: unknown)
    std::optional<valuest> rest;
    std::map<mp_integer, std::optional<valuest>> cells;
    bool operator==(const arrayt &other) const
    {
      return rest == other.rest && cells == other.cells;
    }
  };
  // the facts of one state: the values of the variables followed that
  // have few (by identifier), and the arrays followed cell by cell
  struct envt
  {
    std::map<irep_idt, valuest> values;
    std::map<irep_idt, arrayt> arrays;
    // the times this state grew at its instruction
    unsigned growths = 0;
  };

  bool is_reached = false;
  // by the values of the variables the states are kept apart by (nil
  // where one has none, many, or one outside its range)
  std::map<std::vector<exprt>, envt> states;
  // the analysis this state belongs to (its places and limits)
  const program_facts_analysist *analysis = nullptr;
};

class program_factst
{
public:
  typedef goto_programt::const_targett const_targett;
  typedef program_facts_statet statet;

  // Knows nothing: every place may have any value everywhere, and every
  // instruction is reached.
  program_factst();

  // The facts of the program (numbered, see number_locations) under the
  // limits; with split_by, one state for each combination of the values
  // of those variables within their ranges, in the order given (the
  // order of the states follows it, not the names' intern numbers).
  program_factst(const namespacet &ns, const goto_programt &program,
                 const program_facts_limitst &limits = program_facts_limitst(),
                 const std::vector<program_facts_splitt> &split_by = {});

  ~program_factst();
  program_factst(program_factst &&);
  program_factst &operator=(program_factst &&);

  const program_facts_limitst &limits() const;

  // -- per instruction (of the program the facts were computed for)

  // whether an execution reaches the instruction
  bool reached(const_targett instruction) const;

  // The values (constants of its type) that the variable can have just
  // before the instruction, its states joined; null where they are not
  // known to be few, or where no execution comes. (The pointers have
  // their addresses.)
  const std::set<exprt> *values(const_targett instruction, const irep_idt &variable) const;

  // The values of a place before the instruction: a variable, a cell at
  // a constant position, a cell at a variable position (the
  // values of every cell it may reach), or a dereference of a pointer of
  // known addresses (the values of the places they designate); nothing
  // where they are not known to be few.
  std::optional<std::set<exprt>> place_values(const_targett instruction, const exprt &place) const;

  // The values (constants) of the expression before the instruction,
  // evaluated over the combinations of the values of the places it reads
  // (a Boolean choice has both); nothing where some place has no known
  // values, the combinations are too many, or the values are too many.
  std::optional<std::set<exprt>> evaluate(const_targett instruction, const exprt &e) const;

  // whether the condition holds before the instruction in every
  // execution, in none, or it depends
  tvt decide(const_targett instruction, const exprt &condition) const;

  // the one constant address that the pointer variable holds before the
  // instruction, if it has one
  std::optional<exprt> address(const_targett instruction, const irep_idt &pointer) const;

  // The values a place has at every instruction of the program where it
  // has few known values, joined: the range of a variable over the whole
  // program (its least and greatest values), or of the cells of an array
  // (a[] for every cell: the place a with a nil position). Nothing where
  // the place has no known values anywhere or more than max_values.
  std::optional<std::set<exprt>> values_anywhere(const exprt &place) const;

  // -- on states (the unroller joins the edges into a loop's head, a
  // path is followed step by step)

  // the state before the instruction
  const statet &before(const_targett instruction) const;

  // the state that the instruction from hands to its successor to
  statet edge(const_targett from, const_targett to) const;

  // the state that s becomes along the edge from the instruction from to
  // its successor to (a branch's guard holds on its jump, its negation
  // on its fall-through): the step of a path, which may be unreached
  statet step(const statet &s, const_targett from, const_targett to) const;

  // joins from into into; true when into changed
  bool join(statet &into, const statet &from) const;

  // the values of the expression in the state, as above
  std::optional<std::set<exprt>> evaluate(const exprt &e, const statet &s) const;
  // the same as integers of the expression's type (a Boolean as 0 and
  // 1), ascending
  std::optional<std::vector<mp_integer>> integer_values(const exprt &e, const statet &s) const;
  tvt decide(const exprt &condition, const statet &s) const;
  std::optional<std::set<exprt>> place_values(const exprt &place, const statet &s) const;
  std::optional<exprt> address(const irep_idt &pointer, const statet &s) const;

  // s narrowed to the executions under which the condition holds;
  // unreached where it holds in none
  statet filter(const statet &s, const exprt &condition) const;

  // How put_in reads an expression: for the positions and pointers only
  // (the places that position an element or a dereference get their
  // values, pointers their addresses), or as a value (every place read).
  enum class readingt
  {
    POSITIONS,
    VALUE
  };

  // Puts the one value that s gives a variable, or the one constant
  // address it gives a pointer, in for its reads in e as `reading` says (an
  // address names its object, it does not read it; a[i] with i 3 is a[3],
  // *(p + i) with p &a[0] is *(&a[0] + 3)); true when it put one in. e is
  // not simplified.
  bool put_in(exprt &e, const statet &s, readingt reading) const;

  // -- what is followed

  // whether the analysis follows the values of the variable (an integer
  // or Boolean whose address is not taken)
  bool is_followed(const irep_idt &variable) const;
  // whether it follows the addresses of the pointer variable
  bool is_pointer(const irep_idt &variable) const;

  // Whether e is an address that no place's value changes: null, the
  // address of an object at constant positions, converted or moved by a
  // constant.
  static bool is_constant_address(const exprt &e);

private:
  std::unique_ptr<class program_facts_analysist> analysis;
};

#endif
