/*******************************************************************\
 Dereferencing: a dereference of a pointer becomes a case split over
 the objects the pointer may point to, a chain of "if" expressions,
 while the pointer checks are reported to the user as failure
 conditions.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_DEREFERENCE_H
#define ZANDRIC_POINTER_ANALYSIS_DEREFERENCE_H

#include <util/context.h>
#include <util/guard.h>
#include <util/namespace.h>
#include <util/options.h>

#include "dereference_callback.h"

class dereferencet
{
public:
  dereferencet(const namespacet &_ns, contextt &_new_context, const optionst &_options,
               dereference_callbackt &_callback):
      ns(_ns),
      new_context(_new_context), options(_options), callback(_callback)
  {
  }

  virtual ~dereferencet() { }

  typedef enum
  {
    READ = 0,
    WRITE = 1,
    FREE = 2
  } modet;

  // replaces the pointer expression dest by the value of what it points to
  virtual void dereference(exprt &dest, const guardt &guard, const modet mode);

  // raises the checks of dereference without building a value
  virtual void add_checks(const exprt &dest, const guardt &guard, const modet mode);

  // the expression contains a dereference (also p[i] with a pointer p)
  bool has_dereference(const exprt &expr) const;

  // A member of a structure that a pointer into an array of bit vectors
  // designates, as the dereference of a pointer of the member's type at
  // its offset (into pointer): false where the pointer points into no
  // such array, or the expression is no member of a dereference (or
  // element of an array member of one).
  bool member_in_bytes(const exprt &expr, exprt &pointer);

  // the innermost operand under member and index expressions
  static const exprt &get_symbol(const exprt &object);

  // the number of invalid-object symbols made so far in the run
  static unsigned invalid_counter;

  // the byte-extraction id of the configured byte order
  static irep_idt byte_extract_id();

  // a write through a pointer to type can change an object of
  // object_type, or a part of it: dereferencing gives such an object, or
  // one of its components or elements, a value of the type
  bool can_reach(const typet &object_type, const typet &type) const;

private:
  const namespacet &ns;
  contextt &new_context;
  const optionst &options;
  dereference_callbackt &callback;

  // why the last object of a dereference that no model reads as the
  // type was left out of its case split (empty when none was)
  std::string unmodelled;

  // the objects of the pointer and the check of an empty value set
  void get_objects(const exprt &pointer, const guardt &guard, std::list<exprt> &objects);

  // value and pointer guard of one object, with its checks
  void build_reference_to(const exprt &what, const modet mode, const exprt &pointer_expr,
                          const typet &type, exprt &value, exprt &pointer_guard,
                          const guardt &guard);

  void build_dynamic_object_reference(const exprt &root, const exprt &offset, const modet mode,
                                      const exprt &pointer_expr, const typet &type,
                                      const exprt &object, exprt &value, exprt &pointer_guard,
                                      const guardt &guard);

  void build_object_reference(const exprt &object, const exprt &object_offset, const modet mode,
                              const exprt &pointer_expr, const typet &type, exprt &value,
                              exprt &pointer_guard, const guardt &guard);

  void valid_check(const exprt &object, const exprt &pointer_expr, const guardt &guard,
                   const modet mode);
  void bounds_check(const exprt &expr, const guardt &guard);

  // reports the failure when the option is set
  void failure(const char *option, const std::string &property, const std::string &msg,
               const guardt &guard, const exprt &condition);

  // type compatibility and the memory model
  bool dereference_type_compare(exprt &object, const typet &dereference_type) const;
  bool memory_model(exprt &value, const typet &to_type, const guardt &guard, const exprt &offset);
  bool member_at_offset(exprt &value, const typet &type, const exprt &offset,
                        const exprt *fallback) const;
  bool holds_pointers(const typet &type) const;
  bool memory_model_conversion(exprt &value, const typet &to_type, const guardt &guard,
                               const exprt &offset);
  bool memory_model_bytes(exprt &value, const typet &to_type, const guardt &guard,
                          const exprt &offset);
};

// a bit-vector type: "unsignedbv", "signedbv", "bv", "fixedbv", "floatbv"
bool is_a_bv_type(const typet &type);

// the sum of two byte offsets, an unknown or zero operand folded
exprt pointer_offset_sum(const exprt &a, const exprt &b);

#endif
