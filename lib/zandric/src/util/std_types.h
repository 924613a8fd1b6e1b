/*******************************************************************\
 Typed views of the standard types.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_STD_TYPES_H
#define ZANDRIC_UTIL_STD_TYPES_H

#include <cassert>
#include <cstdlib>

#include "expr.h"

// A forward declaration is enough here, since range_typet only declares functions that take or
// return the type.
class BigInt;

// reads a child's id as a decimal number, 0 when absent
inline unsigned get_unsigned_child(const irept &irep, const char *name)
{
  // strtol stops at the first character that does not fit a number, so "32x" would read as 32.
  return static_cast<unsigned>(std::strtol(irep.get(name).c_str(), nullptr, 10));
}

class bool_typet: public typet
{
public:
  bool_typet(): typet("bool") { }
};

class empty_typet: public typet
{
public:
  empty_typet(): typet("empty") { }
};

// Common base of the types that have a width in bits. The width is stored under "width" in the
// node, not in a data member.
class bitvector_typet: public typet
{
public:
  bitvector_typet() { }
  explicit bitvector_typet(const irep_idt &_id): typet(_id) { }
  bitvector_typet(const irep_idt &_id, unsigned width): typet(_id) { set_width(width); }

  // Gives 0 when no width has been set, so callers cannot tell an unset width from a zero one.
  unsigned get_width() const { return get_unsigned_child(*this, "width"); }
  void set_width(unsigned width) { set("width", width); }
};

// No id is asserted, because several ids share this view: unsignedbv, signedbv, floatbv and
// fixedbv among them. The caller has to know that the type has a width.
inline const bitvector_typet &to_bitvector_type(const typet &type)
{
  return static_cast<const bitvector_typet &>(type);
}

inline bitvector_typet &to_bitvector_type(typet &type)
{
  return static_cast<bitvector_typet &>(type);
}

// Signedness is carried by the id alone, with the width stored as in signedbv_typet; string2array
// compares this id to decide how to read characters.
class unsignedbv_typet: public bitvector_typet
{
public:
  unsignedbv_typet(): bitvector_typet("unsignedbv") { }
  explicit unsignedbv_typet(unsigned width): bitvector_typet("unsignedbv", width) { }
};

class signedbv_typet: public bitvector_typet
{
public:
  signedbv_typet(): bitvector_typet("signedbv") { }
  explicit signedbv_typet(unsigned width): bitvector_typet("signedbv", width) { }
};

class floatbv_typet: public bitvector_typet
{
public:
  // Sets neither width nor f; both have to be set before the getters give useful results.
  floatbv_typet(): bitvector_typet("floatbv") { }

  unsigned get_f() const
  {
    const irep_idt &f = get("f");
    // An empty text means that f was never set. Without this check strtol would turn it into a
    // plausible 0.
    assert(f != "");
    return static_cast<unsigned>(std::strtol(f.c_str(), nullptr, 10));
  }

  void set_f(unsigned f) { set("f", f); }
};

inline const floatbv_typet &to_floatbv_type(const typet &type)
{
  assert(type.id() == "floatbv");
  return static_cast<const floatbv_typet &>(type);
}

// The width covers both parts, and only the integer part is stored beside it.
class fixedbv_typet: public bitvector_typet
{
public:
  fixedbv_typet(): bitvector_typet("fixedbv") { }

  unsigned get_integer_bits() const
  {
    const irep_idt &integer_bits = get("integer_bits");
    assert(integer_bits != "");
    return static_cast<unsigned>(std::strtol(integer_bits.c_str(), nullptr, 10));
  }

  // With a width of 32 and 16 integer bits this gives 16. The subtraction is unsigned, so the
  // integer bits must not exceed the width or the result wraps to a huge number.
  unsigned get_fraction_bits() const { return get_width() - get_integer_bits(); }

  void set_integer_bits(unsigned b) { set("integer_bits", b); }
};

inline const fixedbv_typet &to_fixedbv_type(const typet &type)
{
  assert(type.id() == "fixedbv");
  return static_cast<const fixedbv_typet &>(type);
}

class pointer_typet: public typet
{
public:
  pointer_typet(): typet("pointer") { }
  // Copies the pointed-to type into the subtype, where address_of_exprt puts it as well.
  explicit pointer_typet(const typet &_subtype): typet("pointer") { subtype() = _subtype; }
};

// Common view of types with named components. The components form an ordered list under
// "components", and that order decides component_number and is_prefix_of.
class struct_union_typet: public typet
{
public:
  struct_union_typet() { }
  explicit struct_union_typet(const irep_idt &_id): typet(_id) { }

  // A component is a node with a type and a name. It must not gain data members, because
  // components() views the stored child nodes in place as a vector of this class.
  class componentt: public exprt
  {
  public:
    componentt() { }
    componentt(const irep_idt &_name, const typet &_type)
    {
      set_name(_name);
      type() = _type;
    }

    const irep_idt &get_name() const { return get("name"); }
    void set_name(const irep_idt &name) { set("name", name); }
    const irep_idt &get_pretty_name() const { return get("pretty_name"); }
    void set_pretty_name(const irep_idt &name) { set("pretty_name", name); }
  };

  typedef std::vector<componentt> componentst;

  // Gives the stored list itself, so pushing to or erasing from it changes the type directly.
  componentst &components() { return reinterpret_cast<componentst &>(add("components").get_sub()); }

  const componentst &components() const
  {
    // Uses find instead of add, so that reading does not alter a const type.
    return reinterpret_cast<const componentst &>(find("components").get_sub());
  }

  bool has_component(const irep_idt &name) const { return get_component(name).is_not_nil(); }
  // Returns the nil node for an unknown name, so test is_not_nil() before using the result;
  // component_type and component_number assert instead.
  const componentt &get_component(const irep_idt &name) const;
  typet component_type(const irep_idt &name) const;
  unsigned component_number(const irep_idt &name) const;
};

// The id "class" is accepted beside "struct" and "union", since all three keep their components
// the same way.
inline const struct_union_typet &to_struct_union_type(const typet &type)
{
  assert(type.id() == "struct" || type.id() == "union" || type.id() == "class");
  return static_cast<const struct_union_typet &>(type);
}

inline struct_union_typet &to_struct_union_type(typet &type)
{
  assert(type.id() == "struct" || type.id() == "union" || type.id() == "class");
  return static_cast<struct_union_typet &>(type);
}

class struct_typet: public struct_union_typet
{
public:
  struct_typet(): struct_union_typet("struct") { }

  bool is_prefix_of(const struct_typet &other) const;
};

// Passes for "union" and "class" too, so a successful cast does not prove that the id is "struct".
inline const struct_typet &to_struct_type(const typet &type)
{
  assert(type.id() == "struct" || type.id() == "union" || type.id() == "class");
  return static_cast<const struct_typet &>(type);
}

inline struct_typet &to_struct_type(typet &type)
{
  assert(type.id() == "struct" || type.id() == "union" || type.id() == "class");
  return static_cast<struct_typet &>(type);
}

class union_typet: public struct_union_typet
{
public:
  union_typet(): struct_union_typet("union") { }
};

// Stricter than to_struct_type: nothing but the id "union" passes.
inline const union_typet &to_union_type(const typet &type)
{
  assert(type.id() == "union");
  return static_cast<const union_typet &>(type);
}

// A function type: the parameters are a list under "arguments" and the result type is under
// "return_type".
class code_typet: public typet
{
public:
  code_typet(): typet("code") { }

  // As with componentt, no data members may be added, because arguments() views the child nodes as
  // a vector of this class.
  class argumentt: public exprt
  {
  public:
    argumentt(): exprt("argument") { }
    explicit argumentt(const typet &_type): exprt("argument", _type) { }

    const irep_idt &get_identifier() const { return get("#identifier"); }
    void set_identifier(const irep_idt &identifier) { set("#identifier", identifier); }
    const irep_idt &get_base_name() const { return get("#base_name"); }
    void set_base_name(const irep_idt &name) { set("#base_name", name); }
  };

  typedef std::vector<argumentt> argumentst;

  argumentst &arguments() { return reinterpret_cast<argumentst &>(add("arguments").get_sub()); }

  const argumentst &arguments() const
  {
    return reinterpret_cast<const argumentst &>(find("arguments").get_sub());
  }

  // The flag sits on the "arguments" node itself, beside the list. Replacing that whole node drops
  // the flag, while editing the list through arguments() keeps it.
  bool has_ellipsis() const { return find("arguments").get_bool("ellipsis"); }
  void make_ellipsis() { add("arguments").set("ellipsis", true); }

  typet &return_type() { return static_cast<typet &>(add("return_type")); }
  const typet &return_type() const { return static_cast<const typet &>(find("return_type")); }
};

inline const code_typet &to_code_type(const typet &type)
{
  assert(type.id() == "code");
  return static_cast<const code_typet &>(type);
}

inline code_typet &to_code_type(typet &type)
{
  assert(type.id() == "code");
  return static_cast<code_typet &>(type);
}

// The size is an expression, not a number, so code that needs a count has to evaluate it;
// string2array supplies a constant there.
class array_typet: public typet
{
public:
  array_typet(): typet("array") { }
  array_typet(const typet &_subtype, const exprt &_size): typet("array")
  {
    subtype() = _subtype;
    size() = _size;
  }

  exprt &size() { return static_cast<exprt &>(add("size")); }
  const exprt &size() const { return static_cast<const exprt &>(find("size")); }
};

inline const array_typet &to_array_type(const typet &type)
{
  assert(type.id() == "array");
  return static_cast<const array_typet &>(type);
}

inline array_typet &to_array_type(typet &type)
{
  assert(type.id() == "array");
  return static_cast<array_typet &>(type);
}

// Refers to a type by name. The casts above check the id of the node itself, so such a reference
// has to be resolved before to_struct_type or to_array_type will accept it.
class symbol_typet: public typet
{
public:
  symbol_typet(): typet("symbol") { }
  explicit symbol_typet(const irep_idt &identifier): typet("symbol") { set_identifier(identifier); }

  const irep_idt &get_identifier() const { return get("identifier"); }
  void set_identifier(const irep_idt &identifier) { set("identifier", identifier); }
};

inline const symbol_typet &to_symbol_type(const typet &type)
{
  assert(type.id() == "symbol");
  return static_cast<const symbol_typet &>(type);
}

// Integer ranges; the bounds are decimal texts under "from" and "to".
class range_typet: public typet
{
public:
  range_typet(): typet("range") { }

  BigInt get_from() const;
  BigInt get_to() const;
  void set_from(const BigInt &from);
  void set_to(const BigInt &to);
};

// Does not check the id, so the caller has to make sure that the type is a range.
inline const range_typet &to_range_type(const typet &type)
{
  return static_cast<const range_typet &>(type);
}

inline range_typet &to_range_type(typet &type)
{
  return static_cast<range_typet &>(type);
}

#endif
