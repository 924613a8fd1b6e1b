// The base of the refiners of the probabilistic loop. The abstraction does
// not track every predicate everywhere: each instruction of the abstract
// program carries a map from every predicate number to a flag, true where
// the predicate is local (tracked) there. This base owns the bookkeeping of
// those maps: it registers new predicates in the model's table (giving
// every instruction a false entry for them at once), makes them local at
// one location or at all, marks the instructions whose abstraction must be
// recomputed, and records whether the current iteration made progress.
// Flags only ever change from false to true.
//
// An expression found by refinement (or a seed predicate of the driver)
// reaches locations through the propagation operations: only the location
// itself, every location, backwards along an abstract counterexample, or
// backwards over the predecessors of the location, as -P and -R select.
//
// The facts of the concrete program that the refinement rules read (see
// refiner_facts.h) are found when the refiner is made; what the refiner
// remembers of its own answers lives in one cache (see refiner_cachet).
// Options are read from the driver's command line each time an operation
// needs one. Every call between the operations goes through the virtual
// table, so that a derived refiner that overrides one changes the others.
#ifndef VELMIRA_QCEGAR_QREFINER_QREFINER_H
#define VELMIRA_QCEGAR_QREFINER_QREFINER_H

#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <qcegar/qabstractor/qabstract_model.h>
#include <qcegar/qrefiner/counters.h>
#include <qcegar/qrefiner/refiner_facts.h>
#include <qcegar/qmodelchecker/qabstract_counterexample.h>
#include <qcegar/qsimulator/qsimulator.h>
#include <util/mp_arith.h>
#include <velmira/base/loop_component.h>

namespace velmira
{

class qresultst;

// abstract instructions ordered by their location numbers
struct lt_targett
{
  bool operator()(const qabstract_programt::targett &a, const qabstract_programt::targett &b) const
  {
    return a->location_number < b->location_number;
  }
};

class qrefinert: public qloop_componentt
{
public:
  typedef qabstract_programt::targett locationt;
  typedef qabstract_counterexamplet::stepst::iterator stept;

  qrefinert(const argst &_args, velmirat &_driver, qsimulatort &_simulator);
  ~qrefinert() override;

  // Fills the gaps of a model whose predicates came from the CEGAR mode: a
  // predicate local at two locations becomes local along every path
  // between them on which nothing can change it.
  virtual void postprocess_tembix_model(qabstract_modelt &model);

  // With the explicit abstraction (-A sat): the predicates local after a
  // non-deterministic assignment of a non-Boolean variable become local at
  // the assignment too, until nothing changes.
  virtual void postprocess_model(qabstract_modelt &model);

  virtual void do_refinement(qabstract_modelt &model, qresultst &results) = 0;

  // the predicates of e at every location
  virtual void global_propagation(qabstract_modelt &model, const exprt &e);
  // e from location as -P selects: "none" there only, "global" everywhere,
  // otherwise to the predecessors
  virtual void custom_propagation(qabstract_modelt &model, locationt location, const exprt &e);
  // the predicates of e at location only
  virtual void no_propagation(qabstract_modelt &model, locationt location, const exprt &e);

  // Carries e backwards along the counterexample from step towards its
  // start, adding its predicates at every step's location: under -R eager
  // (the default) conjoined with the branch conditions of the path and
  // through the weakest preconditions of its assignments, until the
  // conjunction is false; under another -R without conjoining, and
  // stopping where nothing new is added or a local predicate shares a
  // variable with it. flag is not read.
  virtual void trace_propagation(qabstract_modelt &model, qabstract_counterexamplet &counterexample,
                                 stept step, exprt e, bool flag);

  // Carries e backwards over the incoming edges of location, depth first
  // over every path, each location entered once, rewritten by the weakest
  // precondition of every assignment on the way.
  virtual void predecessor_propagation(qabstract_modelt &model, locationt location, const exprt &e);

  // Closes the gaps of the locations of the predicates with the numbers: a
  // predicate tracked at two locations becomes tracked at every location of
  // the paths from one to the other on which nothing changes it (those the
  // last game did not reach aside, unless --refine-unreachable). The walk
  // back from a spurious path's failure reaches the locations of that path
  // alone; a loop that keeps a predicate (the cells that a loop over other
  // cells reads) would otherwise get it one spurious path at a time.
  void fill_gaps(qabstract_modelt &model, const std::set<unsigned> &numbers);

  // while set, the numbers of the predicates made local somewhere go here
  std::set<unsigned> *recorded = nullptr;

  // ends the iteration: no progress, no refined locations; flags stay
  virtual void clean_up();

  virtual void add_predicate_globally(qabstract_modelt &model, unsigned i);
  virtual void add_predicate_locally(qabstract_modelt &model, locationt location, unsigned i);
  // an entry false for predicate i at every instruction
  virtual void update_local_predicates(qabstract_modelt &model, unsigned i);

  // Some predicate local at location has a non-constant symbol in common
  // with e. flag is not read.
  bool local_predicate_influence(const qabstract_modelt &model, locationt location, const exprt &e,
                                 bool flag) const;

  // Atoms over few-valued cells stand for the cells' values (see
  // counters.h), a guess that a cell read before the program sets it does
  // not keep to. After a refinement that found nothing to add, the atoms
  // are taken whole from then on: returns whether that changes anything.
  bool take_atoms_whole();

  // Where the program's own state is small (see finite_seed.h), makes the
  // predicates that track it local at every location, the states of each
  // location within budget; returns whether it did.
  bool seed_finite_state(qabstract_modelt &model, std::size_t budget);

  // The copies of an unrolled loop's instruction (see unroll_loops.h)
  // share the predicates that mean the same in every copy: over Boolean
  // variables and over variables that no copy writes, none of which the
  // copies read or write differently. What one copy needs there, the
  // others need at the same place, as the loop had it at one location; a
  // predicate found along a path through one copy (the rounds a spurious
  // path took) is then not found again, one refinement at a time, for
  // each of the others. Predicates over the counter, over cells that the
  // copies choose by it, and over what the rounds compute (a sum so far,
  // the node a pointer is at) stay where they were found. A copy that
  // the last game did not reach gets them once it is reached (unless
  // --refine-unreachable).
  void share_among_copies(qabstract_modelt &model);

  // a predicate became local somewhere since the last clean_up
  bool progress;
  // one entry per predicate made local since the last clean_up, in order
  std::vector<locationt> refined_locations;
  // what a refinement that added nothing tried (the refinable state and
  // its location), empty otherwise; cleared by clean_up
  std::string no_progress_detail;
  qsimulatort &simulator;

protected:
  // the walk of trace_propagation; guard_mode says that e is the condition
  // of a branch that the walk fell back on
  void trace_propagation(qabstract_modelt &model, qabstract_counterexamplet &counterexample,
                         stept step, exprt e, bool guard_mode, bool flag);

  typedef std::set<locationt, lt_targett> visitedt;
  void add_predicates_locally_backward_rec(qabstract_modelt &model, locationt l, visitedt &visited,
                                           const exprt &e, bool flag);

  // The locations a walk of predecessor_propagation enters and adds
  // predicates at, in order, each with its expression and the entry it
  // was reached from (the first entry from itself).
  struct walk_entryt
  {
    locationt location;
    exprt e;
    std::size_t from;
    // the predicates it adds there, where they are not all of e's
    std::vector<exprt> atoms;
  };
  typedef std::vector<walk_entryt> walkt;
  // The walk; with walk given it changes nothing and records the entries.
  // With atoms, e is a conjunction_of_atoms, each atom carried on its own.
  void add_predicates_locally_backward_rec(qabstract_modelt &model, locationt l, visitedt &visited,
                                           const exprt &e, bool flag, walkt *walk, std::size_t from,
                                           bool atoms);
  // the origins of the copies of unrolled loops' instructions that the
  // current walk of predecessor_propagation has entered, each with the
  // size of the largest atom at the copy entered first
  std::map<irep_idt, std::size_t> walked_origins;
  // the atoms the current walk has put at each location (by number)
  std::set<std::pair<unsigned, exprt>> walked_atoms;
  // the conjunction of the preconditions over the assignment at d of each
  // atom of a conjunction, without those that it decides
  exprt preconditions_of_atoms(locationt d, const exprt &atoms) const;
  // whether no_propagation would make a predicate of e local at l
  bool adds_predicates(const qabstract_modelt &model, locationt l, const exprt &e) const;
  // enters the new predicates of a recorded walk into the table, each
  // atom followed by those of its preconditions
  void number_along_walk(qabstract_modelt &model, const walkt &walk);

  // Whether fill_gaps closes the gaps of the predicate: one over Boolean
  // variables and cells, or a value of a counter, of a position of
  // Boolean cells (which cell a loop is at), of a few-valued cell (see
  // counters.h) or of a variable of few values everywhere (see
  // few_everywhere). Those are decided by what the program does step by step;
  // predicates over integers computed from other values (sums of cells)
  // spread their preconditions wherever they are tracked, and tracked
  // along whole loops they make the refinement take other ways.
  bool fills_gaps(const exprt &predicate) const;

  // Whether the variable has at most the limit term_values values wherever its
  // values are known, somewhere at least, and positions no cells of
  // integers: a value of it is decided by the few values it is computed
  // from (max = id[0], id[0] = 2 * b1 + b2), whose preconditions are values
  // again or coins.
  bool few_everywhere(const irep_idt &id) const;

  // the instruction at l leaves the predicate's value as it is
  bool keeps(locationt l, const exprt &predicate) const;

  // the number of the predicate, a new one entered with its entries
  unsigned register_predicate(qabstract_modelt &model, const exprt &predicate);

  // Registers the predicates of e (each simplified and canonicalised; a new
  // one gets its entries first) and hands each number to add.
  template<typename F> void register_predicates(qabstract_modelt &model, const exprt &e, F add);

  // the weakest precondition of e over the concrete instruction, an
  // assignment (simplified unless asked not to)
  exprt wp(goto_programt::const_targett instruction, const exprt &e, bool simplified = true) const;
  // predicates_of(e, ns), remembered for the run: the propagations ask for
  // the atoms and the preconditions of the same expressions at every
  // location they walk through, in every pass
  const std::vector<exprt> &atoms_of(const exprt &e) const;
  // predicates_of(e, ns), from the atoms that discovery finds in each
  // operand of e's Boolean connectives and the predicates of each atom,
  // both remembered: the conjunctions of a walk back along a path share
  // most of their operands with those of the steps before
  std::vector<exprt> remembered_predicates_of(const exprt &e) const;
  // the atom as read at the location: its reads through pointers that
  // point only into variables there become the case splits over them
  exprt resolved_at(locationt location, const exprt &atom) const;
  // the atoms of e (atoms_of) as predicates at the location: each atom
  // resolved there, and the resolved ones taken apart again
  const std::vector<exprt> &located_atoms(locationt location, const exprt &e) const;
  // the predicates of one atom of located_atoms at the location: its
  // resolved case splits, its pointer instances and its values, in turn
  const std::vector<exprt> &located_atom(locationt location, const exprt &atom) const;
  // located_atom, found anew
  std::vector<exprt> atom_at(locationt location, const exprt &atom) const;
  // Whether e reads through a pointer that, just before target, points
  // only outside the objects it may name: at a constant offset before an
  // object's start or past its end (the cell a wide choice's value names
  // as an index, which a later range test keeps the program from reading).
  bool reads_out_of_bounds(goto_programt::const_targett target, const exprt &e) const;
  // the size in bytes of an object a value set names (a variable or an
  // allocation), -1 where it is not known
  mp_integer object_size(const exprt &object) const;
  // whether the variable positions cells of an array: it is split into
  // its values, which split the atoms over the cells at its positions
  bool positions(const exprt &variable) const;
  // the groups of copies of one instruction of the model's program and
  // what they touch, found once for the program (see share_among_copies)
  void find_copies_once(const qabstract_modelt &model) const;
  // whether the copies share the predicate (see share_among_copies)
  bool shared_by_copies(const exprt &predicate) const;
  // the few-valued cells whose atoms stand for their values: none once the
  // atoms are taken whole
  const few_valuedt &few_valued() const;

  // the facts of the concrete program, found when the refiner is made
  const refiner_factst facts;
  // after take_atoms_whole: atoms over few-valued cells stay as they are
  bool atoms_whole = false;

  // the caches keyed by an instruction and an expression: the expressions
  // of a walk back are long conjunctions, which a hash tells apart in one
  // pass where an ordered map compares them again at every level
  struct located_hasht
  {
    std::size_t operator()(const std::pair<const void *, exprt> &key) const
    {
      return std::hash<const void *>()(key.first) * 31 + key.second.hash();
    }
  };
  template<typename T>
  using located_mapt = std::unordered_map<std::pair<const void *, exprt>, T, located_hasht>;
  typedef std::unordered_map<exprt, std::vector<exprt>, irep_hash> atom_mapt;

  // What the refiner remembers of its own answers during the run: each
  // entry is a function of its key, the facts, the options and (for the
  // copies) the model's program, so that it is found once where the
  // walks ask for it at every location and in every pass. take_atoms_whole
  // drops the entries that read the few-valued cells.
  struct cachet
  {
    // atoms_of; what remembered_predicates_of found in each operand and
    // each atom's predicates; few_value_atoms and counter_values of each
    // atom that atoms_of met
    atom_mapt atoms, atom_predicates, value_parts, counter_values;
    std::unordered_map<exprt, std::set<exprt>, irep_hash> discovered;
    // some atom stood for the values of few-valued cells
    bool atoms_split = false;
    // few_everywhere of each variable asked for
    std::map<irep_idt, bool> few_everywhere;
    located_mapt<exprt> wp;
    // located_atoms and located_atom
    located_mapt<std::vector<exprt>> located, located_atom;

    // The copies of the model's program: the groups of copies of one
    // instruction (each of two or more) and the variables that some
    // group's copies read or write differently; the variables the copies
    // may write, and whether one writes through a pointer; whether the
    // copies share each predicate number.
    const void *copies_of = nullptr;
    std::vector<std::vector<locationt>> copies;
    find_symbols_sett copies_differ_in;
    std::set<irep_idt> copies_write;
    bool copies_write_through_pointers = false;
    std::vector<bool> copies_share;
  };
  mutable cachet cache;

  // The atom as predicates at the location: where every variable it reads
  // is a Boolean or an integer with few values there (one at least), the
  // Booleans and the equalities of the integers with each of their values,
  // at most the limit few_values of them; otherwise the atom. The atom
  // is a function of those predicates there, and their preconditions over
  // any assignment are atoms over the variables again, so a loop over them
  // closes where the atom's own preconditions grow with every round (the
  // remainders of 2 * x + 1, 2 * (2 * x + 1), ..., which wrap-around keeps
  // apart, or the sums x + 1 < n, x + 2 < n, ... of a loop over x). The
  // values of a position of integer cells are no such predicates: as with
  // counters, they would carry the sums of cells around a loop over them,
  // one combination per value, and the atom stays as it is.
  std::vector<exprt> value_atoms(locationt location, const exprt &atom) const;
  // An atom that reads a cell through pointers that hold few fixed
  // addresses at the location (p in &a[0] .. &a[0] + 4 over a loop that
  // walks the array) as the pointers' equalities with those addresses
  // and the atom's instances over them (a[1] + s == 2); empty where
  // there are none such.
  std::vector<exprt> pointer_instances(locationt location, const exprt &atom) const;
  // The same, simplified; over a probabilistic or non-deterministic choice
  // of a Boolean the preconditions over its two values (one when they are
  // equal), so that the predicates of e that read the chosen value become
  // predicates over the state before the choice.
  std::vector<exprt> wp_per_choice(goto_programt::const_targett instruction, const exprt &e) const;

  // what the walks of the current trace_propagation reached: a step and
  // the expression it was reached with
  std::set<std::pair<const qabstract_stept *, exprt>> *walked = nullptr;

  // -R is set to something other than "eager"
  bool not_eager() const;
};

// a and b have a non-constant symbol in common (model is not read)
bool guard_influence(const qabstract_modelt &model, const exprt &a, const exprt &b);

// the number of predicates local in the map
unsigned count_locals(const qabstract_transition_relationt::local_predicatest &locals);

// the atomic predicates of e, each simplified and canonicalised, in the
// order of the set they were collected into; those that become constants
// are left out
std::vector<exprt> predicates_of(const exprt &e, const namespacet &ns,
                                 const limitst &limits = limitst());

// The successors of an abstract instruction (not the last one of the
// program unless it is its END_FUNCTION): a goto's next instruction and its
// target, an assumption's next instruction and itself, without those that
// a constant guard rules out; an assertion's next unless its guard is
// false; the next one of an assignment, OTHER, SKIP, LOCATION or the
// bounds of an atomic section; none of END_FUNCTION. first_succ gives the first; next_succ the one
// after s. Both return false when there is none.
bool first_succ(qabstract_programt::targett n, qabstract_programt::targett &s);
bool next_succ(qabstract_programt::targett n, qabstract_programt::targett &s);

}

#endif
