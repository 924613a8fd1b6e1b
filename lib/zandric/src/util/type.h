/*******************************************************************\
 Types: trees identified by their id and described by named children.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_TYPE_H
#define ZANDRIC_UTIL_TYPE_H

#include "irep.h"

// Adds only accessors and no data to irept; the casts from irept to typet below depend on that.
class typet: public irept
{
public:
  typedef std::vector<typet> subtypest;

  typet() { }
  explicit typet(const irep_idt &_id): irept(_id) { }

  // The non-const form goes through add and so may change the tree; use the const form just to
  // look.
  typet &subtype() { return static_cast<typet &>(add(ID_subtype())); }
  const typet &subtype() const { return static_cast<const typet &>(find(ID_subtype())); }

  // Views the vector of child ireps as a vector of types without copying, which needs both element
  // classes to have the same layout.
  subtypest &subtypes() { return reinterpret_cast<subtypest &>(add(ID_subtypes()).get_sub()); }

  const subtypest &subtypes() const
  {
    return reinterpret_cast<const subtypest &>(find(ID_subtypes()).get_sub());
  }

  void copy_to_subtypes(const typet &type) { subtypes().push_back(type); }

  void move_to_subtypes(typet &type)
  {
    // A nil placeholder is appended and then swapped with the argument, so the tree is not copied
    // and the caller's type ends up nil.
    subtypest &s = subtypes();
    s.push_back(static_cast<const typet &>(get_nil_irep()));
    s.back().swap(type);
  }

  static const irep_namet &ID_subtype()
  {
    static const irep_namet n("subtype");
    return n;
  }
  static const irep_namet &ID_subtypes()
  {
    static const irep_namet n("subtypes");
    return n;
  }
};

// the width of any type ("width"), 0 when absent
unsigned bv_width(const typet &type);
// 1 for "bv", 2 for "signedbv", 3 for "unsignedbv", 0 otherwise
int bv_sem(const typet &type);
bool is_number(const typet &type);
bool is_reference(const typet &type);

#endif
