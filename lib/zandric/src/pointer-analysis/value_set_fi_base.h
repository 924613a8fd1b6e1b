/*******************************************************************\
 Flow-insensitive value sets: one value set for a whole program, in
 three kinds that share one design.

 - value_set_fit: every entry accumulates every object ever assigned
   to it.
 - value_set_fivrt: every points-to fact carries validity ranges, the
   locations at which it holds, and entries may share the objects of
   other entries through reference objects.
 - value_set_fivrnst: validity ranges without references between
   entries.

 The class template below holds the logic of all three; where the kinds
 differ, `if constexpr` on the kind selects, and members that only some
 kinds have are constrained to them. Objects are numbered per kind
 (object_numbering), so object maps store numbers; object maps are
 shared copy-on-write. A true result means that something changed.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SET_FI_BASE_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SET_FI_BASE_H

#include <iosfwd>
#include <list>
#include <map>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include <util/expr.h>
#include <util/namespace.h>
#include <util/numbering.h>
#include <util/reference_counting.h>

#include "value_set.h"

enum class fi_variantt
{
  plain,              // value_set_fit
  validity,           // value_set_fivrt
  validity_no_sharing // value_set_fivrnst
};

// The locations from..to (both inclusive, location numbers) of one
// function (its number in the kind's function_numbering).
struct fi_validity_ranget
{
  unsigned function;
  unsigned from;
  unsigned to;

  bool operator==(const fi_validity_ranget &other) const = default;
};

// Where the objects of an object map hold. The list of one object is
// sorted by function number and then by location: the ranges of one
// function stand together, ascending, disjoint and never adjacent
// (set_valid_at merges neighbours), so that a look-up is a binary
// search.
class fi_validity_rangest
{
public:
  typedef fi_validity_ranget validity_ranget;
  typedef std::vector<validity_ranget> range_listt;

  std::map<unsigned, range_listt> validity_ranges;

  // object n holds at location l of function f
  bool is_valid_at(unsigned n, unsigned f, unsigned l) const;

  // makes n hold at (f, l); false when it already did
  bool set_valid_at(unsigned n, unsigned f, unsigned l);

  // every location of the range; false when to < from or nothing was new
  bool set_valid_at(unsigned n, const validity_ranget &range);

  // the same on one object's list
  static bool holds(const range_listt &ranges, unsigned f, unsigned l);
  static bool add(range_listt &ranges, unsigned f, unsigned l);

  // holds at (f1, l1) but not yet at (f2, l2)
  static bool carries(const range_listt &ranges, unsigned f1, unsigned l1, unsigned f2,
                      unsigned l2);
};

struct fi_no_validity_rangest
{
};

// stands in for a member that a kind does not have
struct fi_nothingt
{
};

template<fi_variantt variant> class value_set_fi_baset
{
public:
  static constexpr bool has_ranges = variant != fi_variantt::plain;
  static constexpr bool has_references = variant != fi_variantt::validity_no_sharing;

  // "value_set_fit" and its siblings, for messages
  static const char *class_name();

  typedef value_sett::objectt objectt;
  typedef std::list<exprt> expr_listt;
  // entry names: the recursion set of evaluation and assignment, the
  // seen set of flattening
  typedef std::unordered_set<irep_idt, dstring_hash> recursion_sett;
  typedef std::unordered_set<exprt, irep_hash> expr_sett;

  // object number to offset information, in ascending number; with
  // validity ranges in the kinds that have them
  class object_map_dt
      : public std::map<unsigned, objectt>,
        public std::conditional_t<has_ranges, fi_validity_rangest, fi_no_validity_rangest>
  {
  public:
    // what an empty holder reads as
    static const object_map_dt empty;
  };

  typedef reference_counting<object_map_dt> object_mapt;

  static hash_numbering<exprt, irep_hash> object_numbering;
  static hash_numbering<irep_idt, dstring_hash> function_numbering;

  // how often an entry was flattened, for measurements
  static inline std::size_t flatten_calls = 0;

  // one tracked place: a variable or special name, and the access path
  // below it ("" the variable, ".m" a member, "[]" the elements)
  typedef value_set_entryt<object_mapt> entryt;

  typedef std::list<entryt> entriest;

  // keyed by identifier text followed by suffix; ordered by the order in
  // which the keys were first interned
  typedef std::map<irep_idt, entryt> valuest;

  // the step being processed: "from" is the instruction being
  // transformed, "to" its successor (function numbers and location
  // numbers); a query sets both to the queried location
  unsigned to_function = 0;
  unsigned from_function = 0;
  unsigned to_location = 0;
  unsigned from_location = 0;

  // a position at which the objects of a map are read: a function number
  // and a location number
  struct read_positiont
  {
    unsigned function, location;
  };

  read_positiont from_position() const { return {from_function, from_location}; }

  // The reference object that evaluation makes for the entry of that name.
  // With validity ranges it records the from position, where the value is
  // copied: the entry's objects valid there are the ones copied, whatever
  // the entry holds later (p = &a; q = p; p = &b; leaves q pointing to a).
  exprt reference_object(const irep_idt &entry_name, const typet &type) const;

  // where the entry that a reference object names is read: the recorded
  // position, or the from position for a reference without one
  read_positiont reference_position(const exprt &reference) const;

  valuest values;

  // fi: an insertion by assignment changed an entry in this step
  [[no_unique_address]] std::conditional_t<has_ranges, fi_nothingt, bool> changed{};

  // fivr, fivrns: the entries written by this step, moved into values by
  // handover
  [[no_unique_address]] std::conditional_t<has_ranges, valuest, fi_nothingt> pending_values;

  // ---- object maps

  bool insert(object_mapt &dest, unsigned n, const objectt &object) const requires(!has_ranges)
  {
    return value_sett::insert_object(dest.write(), n, object);
  }

  // a new object, or one whose known offset becomes unknown
  bool insert(object_mapt &dest, const exprt &src) const requires(!has_ranges)
  {
    return insert(dest, object_numbering.number(src), objectt());
  }

  // the offset rule of insert, and the object made valid at the to
  // (from) position
  bool insert_to(object_mapt &dest, unsigned n, const objectt &object) const requires(has_ranges)
  {
    return insert_valid(dest, n, object, to_function, to_location);
  }

  bool insert_from(object_mapt &dest, unsigned n, const objectt &object) const requires(has_ranges)
  {
    return insert_valid(dest, n, object, from_function, from_location);
  }

  // every object of src into dest (fi: insert; else insert_to)
  bool make_union(object_mapt &dest, const object_mapt &src) const;

  // merging a whole other table is not supported
  bool make_union(const valuest &new_values) requires(!has_ranges);

  // the objects of src that hold at the from position, by insert_to
  bool make_valid_union(object_mapt &dest, const object_mapt &src) const requires(has_ranges);

  // the objects of src that hold at the from position, their offset
  // information overwritten in dest, valid at the from position there
  void copy_objects(object_mapt &dest, const object_mapt &src) const requires(has_ranges);

  // ends a step: the facts of unwritten entries flow from the from to
  // the to position, written entries get their pending objects instead;
  // pending_values is empty afterwards
  bool handover() requires(has_ranges);

  // the entry of identifier and suffix, added empty when absent
  entryt &get_entry(const irep_idt &identifier, const std::string &suffix);

  // an empty entry for every listed one whose key is absent
  void add_vars(const entriest &vars);

  // ---- object expressions

  exprt to_expr(typename object_map_dt::const_iterator it) const
  {
    return value_sett::to_expr(object_numbering[it->first], it->second);
  }

  // ---- evaluation

  // the objects the value of expr may point to
  void get_value_set(const exprt &expr, object_mapt &dest, const namespacet &ns) const;
  void get_value_set(const exprt &expr, expr_listt &dest, const namespacet &ns) const;

  // the recursion set holds the entries whose references are being
  // expanded, so that entries that refer to each other end
  void get_value_set_rec(const exprt &expr, object_mapt &dest, const std::string &suffix,
                         const typet &original_type, const namespacet &ns,
                         recursion_sett &recursion_set) const;

  void get_value_set_rec(const exprt &expr, object_mapt &dest, const std::string &suffix,
                         const typet &original_type, const namespacet &ns) const
  {
    recursion_sett recursion_set;
    get_value_set_rec(expr, dest, suffix, original_type, ns, recursion_set);
  }

  // ---- reference sets

  // the objects the lvalue expr may designate, references resolved
  void get_reference_set(const exprt &expr, expr_sett &dest, const namespacet &ns) const;

  // the same with references left as they are
  void get_reference_set_sharing(const exprt &expr, expr_sett &dest, const namespacet &ns) const
    requires(has_references);

  void get_reference_set_sharing_rec(const exprt &expr, object_mapt &dest,
                                     const namespacet &ns) const requires(has_references)
  {
    recursion_sett expanding;
    reference_set_rec(expr, dest, ns, expanding);
  }

  void get_reference_set_rec(const exprt &expr, object_mapt &dest, const namespacet &ns) const
    requires(!has_references)
  {
    recursion_sett expanding;
    reference_set_rec(expr, dest, ns, expanding);
  }

  // the objects of an entry with its references replaced by the objects
  // they stand for; a cycle makes the offsets unknown
  void flatten(const entryt &e, object_mapt &dest) const requires(has_references)
  {
    flatten(e, dest, from_position());
  }

  // the same with e's objects read at `at`
  void flatten(const entryt &e, object_mapt &dest, const read_positiont &at) const
    requires(has_references);

  void flatten_rec(const entryt &e, object_mapt &dest, recursion_sett &seen,
                   const read_positiont &at) const requires(has_references);

  // ident is reachable from rhs, directly or through references
  bool recursive_find(const irep_idt &ident, const object_mapt &rhs,
                      recursion_sett &recursion_set) const
    requires(variant == fi_variantt::validity);

  // strips pointer type casts
  static void dereference_rec(const exprt &src, exprt &dest)
  {
    value_sett::dereference_rec(src, dest);
  }

  // ---- output

  // every entry in key order, with its (flattened) objects
  void output(const namespacet &ns, std::ostream &out) const;

  // one entry (fivrns)
  void output_entry(const entryt &e, const namespacet &ns, std::ostream &out) const
    requires(variant == fi_variantt::validity_no_sharing);

  // ---- transfer

  // the dynamic objects the pointer may point to, in every entry that
  // holds them, marked as possibly freed
  void do_free(const exprt &op, const namespacet &ns);

  // fi adds to the entries that lhs designates; the others replace
  // their objects from the to position on, keeping the objects of the
  // from position with keep_previous
  void assign(const exprt &lhs, const exprt &rhs, const namespacet &ns) requires(!has_ranges)
  {
    assign_flagged(lhs, rhs, ns, true);
  }

  void assign(const exprt &lhs, const exprt &rhs, const namespacet &ns,
              bool keep_previous) requires(has_ranges)
  {
    assign_flagged(lhs, rhs, ns, keep_previous);
  }

  // the walk down the left-hand side to the entries it writes
  void assign_rec(const exprt &lhs, const object_mapt &rhs_objects, const std::string &suffix,
                  const namespacet &ns, recursion_sett &recursion_set, bool keep_previous);

  // the effect of the statement of an OTHER, RETURN or ASSIGN
  void apply_code(const exprt &code, const namespacet &ns);

  // the edge from a call into the callee: arguments to argument entries,
  // these to the parameters
  void do_function_call(const irep_idt &function, const exprt::operandst &arguments,
                        const namespacet &ns);

  // the edge from the callee's end back to the call: the return value
  // to the left-hand side
  void do_end_function(const exprt &lhs, const namespacet &ns);

protected:
  void assign_flagged(const exprt &lhs, const exprt &rhs, const namespacet &ns, bool keep_previous);

  // the write of rhs_objects into the entry of name and suffix
  void assign_entry(const irep_idt &name, const std::string &suffix, const object_mapt &rhs_objects,
                    bool keep_previous);

  // the name of the return-value entry of the from function
  std::string return_value_name() const;

  bool insert_valid(object_mapt &dest, unsigned n, const objectt &object, unsigned f,
                    unsigned l) const requires(has_ranges);

  // the insertion of evaluation and reference sets: fi insert, the
  // others insert_from
  bool add(object_mapt &dest, unsigned n, const objectt &object) const;
  bool add(object_mapt &dest, const exprt &src, const objectt &object) const
  {
    return add(dest, object_numbering.number(src), object);
  }
  void add_unknown(object_mapt &dest, const typet &type) const
  {
    add(dest, exprt("unknown", type), objectt());
  }

  // the objects of a map that take part in a read: all of them in fi,
  // those valid at the from position (or at `at`) otherwise
  bool is_read(const object_map_dt &map, unsigned n) const
  {
    return is_read(map, n, from_position());
  }
  bool is_read(const object_map_dt &map, unsigned n, const read_positiont &at) const;

  void get_value_set_pointer_arithmetic(const exprt &expr, object_mapt &dest,
                                        const std::string &suffix, const namespacet &ns,
                                        recursion_sett &recursion_set) const;

  // Follows the reference to entry e: step(object, result) for every
  // object of e that is read at `at`, then the result into dest. An entry
  // already in expanding adds nothing, and a reference back into the
  // expansion makes the offsets that e contributes unknown, as flattening
  // does.
  template<typename stept>
  void expand_reference(const entryt &e, const read_positiont &at, object_mapt &dest,
                        recursion_sett &expanding, stept step) const;

  // the objects that the entry that a reference names stands for
  void get_value_set_reference(const exprt &expr, object_mapt &dest, const std::string &suffix,
                               const typet &original_type, const namespacet &ns,
                               recursion_sett &recursion_set) const;

  // the reference-set algorithm; expanding holds the entries whose
  // references are being followed
  void reference_set_rec(const exprt &expr, object_mapt &dest, const namespacet &ns,
                         recursion_sett &expanding) const;

  // the entry of a reference object flattened into dest, its offsets moved
  // by the reference's offset
  void add_flattened(const entryt &e, const exprt &reference, const objectt &offset,
                     object_mapt &dest) const requires(has_references);
};

#endif
