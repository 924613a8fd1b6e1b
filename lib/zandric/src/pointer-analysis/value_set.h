/*******************************************************************\
 Value sets: at one program point, for every tracked variable and
 field path below it, the objects it may point to, each with its byte
 offset when that is known. A may-analysis: sets only grow by merging,
 and what cannot be resolved is an explicit "unknown" object.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SET_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SET_H

#include <cassert>
#include <iosfwd>
#include <list>
#include <map>
#include <string>

#include <util/expr.h>
#include <util/mp_arith.h>
#include <util/namespace.h>
#include <util/numbering.h>
#include <util/reference_counting.h>
#include <util/std_code.h>

// One tracked path of a value set: a variable (or pseudo variable) and
// the access path below it ("" the variable, ".m" a member, "[]" the
// elements), with the objects it may point to.
template<typename object_mapT> struct value_set_entryt
{
  object_mapT object_map;
  irep_idt identifier;
  std::string suffix;

  value_set_entryt() { }
  value_set_entryt(const irep_idt &_identifier, const std::string &_suffix):
      identifier(_identifier), suffix(_suffix)
  {
  }
};

// The entry of identifier and suffix in a table keyed by their text,
// added empty when absent.
template<typename valuesT>
typename valuesT::mapped_type &value_set_entry(valuesT &values, const irep_idt &identifier,
                                               const std::string &suffix)
{
  const irep_idt key(identifier.as_string() + suffix);
  typename valuesT::iterator it = values.find(key);
  if(it == values.end())
    it = values.emplace(key, typename valuesT::mapped_type(identifier, suffix)).first;
  return it->second;
}

// The statements whose points-to effect every kind of value set takes
// alike: a block (each part through apply), "assign" and "init", "decl"
// (the variable becomes invalid), "free" and "return" with a value;
// malformed ones throw. A call is no statement here (it arrives as an
// edge). False for every other statement.
template<typename applyT, typename assignT, typename freeT, typename returnT>
bool value_set_statement(const exprt &code, applyT apply, assignT assign, freeT free, returnT ret)
{
  const irep_idt &statement = code.get("statement");

  if(statement == "block")
  {
    if(code.has_operands())
      for(const exprt &op : code.operands())
        apply(op);
  }
  else if(statement == "function_call")
  {
    assert(false);
  }
  else if(statement == "assign" || statement == "init")
  {
    if(code.operands().size() != 2)
      throw "assignment expected to have two operands";
    assign(code.op0(), code.op1());
  }
  else if(statement == "decl")
  {
    if(code.operands().size() != 1)
      throw "decl expected to have one operand";
    const exprt &lhs = code.op0();
    if(lhs.id() != "symbol")
      throw "decl expected to have symbol on lhs";
    assign(lhs, exprt("invalid", lhs.type()));
  }
  else if(statement == "free")
  {
    if(code.operands().size() != 1)
      throw "free expected to have one operand";
    free(code.op0());
  }
  else if(statement == "return")
  {
    if(code.operands().size() == 1)
      ret(code.op0());
  }
  else
    return false;

  return true;
}

class value_sett
{
public:
  value_sett(): location_number(0) { }

  typedef std::list<exprt> expr_listt;

  // what one value set knows about one object
  class objectt
  {
  public:
    objectt(): offset(0), offset_is_set(false) { }
    explicit objectt(const mp_integer &_offset): offset(_offset), offset_is_set(true) { }

    mp_integer offset;
    // false: the pointer may point at any offset in the object
    bool offset_is_set;

    bool offset_is_zero() const { return offset_is_set && offset.is_zero(); }
  };

  // object number to what is known about that object
  class object_map_dt: public std::map<unsigned, objectt>
  {
  public:
    // stands for every absent map
    static const object_map_dt empty;
  };

  typedef reference_counting<object_map_dt> object_mapt;

  // one numbering of objects for every value set of the run
  static hash_numbering<exprt, irep_hash> object_numbering;

  // the expression that describes an object to users: an
  // "object_descriptor" (object and offset), or the bare "unknown" or
  // "invalid" object
  exprt to_expr(object_map_dt::const_iterator it) const
  {
    return to_expr(object_numbering[it->first], it->second);
  }

  // the same for an object given by its expression (every kind of value
  // set describes its objects this way)
  static exprt to_expr(const exprt &object, const objectt &info);

  // merges what is known of object n into a map of objects: a new object
  // is added, a known offset that differs becomes unknown, and an unknown
  // offset stays unknown; true when the map changed (the rule of every
  // kind of value set)
  static bool insert_object(std::map<unsigned, objectt> &map, unsigned n, const objectt &object);

  // The one operand of pointer type of a pointer sum; throws when there
  // is none or more than one.
  static const exprt &pointer_operand(const exprt &expr);

  // The entries of an object (a symbol or a dynamic object) that a read or
  // a write of `type` through a pointer at `object`'s known offset reaches
  // whole, as a suffix (".a1", "[].next"); empty where the access is of the
  // object itself or of no one member. Through a pointer cast to a
  // member's type (a va_arg slot of a struct of arguments, the first
  // member of a struct) the member's own values are the ones accessed.
  static std::string member_suffix(const exprt &object, const objectt &offset, const typet &type,
                                   const namespacet &ns);

  // The object of the reference set of an element: the array object
  // indexed by zero, read as an array of the indexed type when convert.
  static exprt index_object(const exprt &object, const exprt &index_expr, bool convert);

  // The offset of that element: unchanged for index 0; for a constant
  // index i on an object at offset 0, i times element_size; else unknown.
  static objectt index_offset(const objectt &array_offset, const exprt &index,
                              const mp_integer &element_size);

  // The object of the reference set of a member: the structure object
  // with the member's name, converted to the structure operand's type
  // when convert.
  static exprt member_object(const exprt &object, const exprt &member_expr, bool convert);

  typedef value_set_entryt<object_mapt> entryt;

  typedef std::list<entryt> entriest;

  // keyed by identifier followed by suffix, in the order of interning
  typedef std::map<irep_idt, entryt> valuest;

  unsigned location_number;
  valuest values;

  // merges one object into a map; true when the map changed
  bool insert(object_mapt &dest, unsigned n, const objectt &object) const;

  bool insert(object_mapt &dest, const exprt &src) const
  {
    return insert(dest, object_numbering.number(src), objectt());
  }

  bool insert(object_mapt &dest, const exprt &src, const mp_integer &offset) const
  {
    return insert(dest, object_numbering.number(src), objectt(offset));
  }

  bool insert(object_mapt &dest, const exprt &src, const objectt &object) const
  {
    return insert(dest, object_numbering.number(src), object);
  }

  // inserts every object of src into dest; true when dest changed
  bool make_union(object_mapt &dest, const object_mapt &src) const;

  // merges another value set's entries into this one: entries of keys
  // this set lacks are taken over only for dynamic objects and the
  // return value; true when this set changed
  bool make_union(const valuest &new_values);

  entryt &get_entry(const irep_idt &identifier, const std::string &suffix);

  // makes sure an entry exists for each listed identifier and suffix
  void add_vars(const entriest &vars);

  void clear() { values.clear(); }

  void output(const namespacet &ns, std::ostream &out) const;

  // evaluation
  void get_value_set(const exprt &expr, object_mapt &dest, const namespacet &ns) const;
  void get_value_set(const exprt &expr, expr_listt &dest, const namespacet &ns) const;
  void get_reference_set(const exprt &expr, expr_listt &dest, const namespacet &ns) const;

  // the member's value taken out of a struct-valued expression
  exprt make_member(const exprt &src, const irep_idt &component_name, const namespacet &ns);

  // transfer
  void assign(const exprt &lhs, const exprt &rhs, const namespacet &ns, bool add_to_sets);
  // the assignment to the left-hand side alone, not to the other members
  // of a union it is a member of
  void assign_value(const exprt &lhs, const exprt &rhs, const namespacet &ns, bool add_to_sets);
  void apply_code(const codet &code, const namespacet &ns);
  void do_function_call(const irep_idt &function, const exprt::operandst &arguments,
                        const namespacet &ns);
  void do_end_function(const exprt &lhs, const namespacet &ns);
  void do_free(const exprt &op, const namespacet &ns);

  // strips pointer type casts
  static void dereference_rec(const exprt &src, exprt &dest);

protected:
  void get_value_set_rec(const exprt &expr, object_mapt &dest, const std::string &suffix,
                         const typet &original_type, const namespacet &ns) const;

  void get_reference_set_rec(const exprt &expr, object_mapt &dest, const namespacet &ns) const;

  void get_value_set_pointer_arithmetic(const exprt &expr, object_mapt &dest,
                                        const namespacet &ns) const;

  void assign_rec(const exprt &lhs, const object_mapt &values_rhs, const std::string &suffix,
                  const namespacet &ns, bool add_to_sets);

  // the "unknown" object of a type, with the offset not set
  void insert_unknown(object_mapt &dest, const typet &type) const;

  // every object of the entry of key, or the "unknown" object when the
  // key has no entry
  void insert_entry(object_mapt &dest, const std::string &key, const typet &type) const;
};

#endif
