/*******************************************************************\
 The C type checker: declared types. Array sizes and bit-field widths
 are checked, typeof and typedef names resolved, parameter lists
 normalised, flexible array members sized, and anonymous members
 (anonymous structs and unions, unnamed bit-fields) given names.
\*******************************************************************/
#include "c_typecheck_base.h"

#include <algorithm>
#include <vector>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/pointer_offset_size.h>
#include <util/i2string.h>
#include <util/simplify_expr.h>
#include <util/std_types.h>

#include "c_qualifiers.h"
#include "c_sizeof.h"
#include "c_types.h"

void c_typecheck_baset::adjust_function_argument(typet &type) const
{
  if(type.id() == "array" || type.id() == "incomplete_array")
  {
    type.id("pointer");
    type.remove("size");
    type.remove("#constant");
  }
}

void c_typecheck_baset::check_array_size(const array_typet &type, const exprt &element_size)
{
  // checked before the length is converted to the type of array sizes,
  // which would wrap it (char a[4294967296] would have no elements)
  exprt size = type.size();
  simplify(size);
  mp_integer count;
  if(!size.is_constant() || to_integer(size, count) || count <= 0)
    return;

  const unsigned width = config.ansi_c.int_width;
  const mp_integer max_count =
    size.type().id() == "unsignedbv" ? power(2, width) - 1 : power(2, width - 1) - 1;
  mp_integer element;
  if(count > max_count ||
     (!element_size.is_nil() && !to_integer(element_size, element) &&
      count * element >= power(2, config.ansi_c.pointer_width)))
  {
    if(type.size().find("#location").is_not_nil())
      error_at(type.size(), "array too large");
    error_at(type, "array too large");
  }
}

static bool is_array_or_pointer(const typet &type)
{
  return type.id() == "array" || type.id() == "incomplete_array" || type.id() == "pointer";
}

// the rest of the check of an array type whose size and element type are
// checked: the length is converted to the type of array sizes
void c_typecheck_baset::typecheck_array_size(array_typet &array_type, const exprt &element_size)
{
  exprt &size = array_type.size();
  check_array_size(array_type, element_size);

  // folding -1 makes a new constant; it keeps the written size's location
  // for the messages below
  const locationt location = size.find_location();
  implicit_typecast(size, size.type().id() == "unsignedbv" ? uint_type() : int_type());
  simplify(size);
  if(size.find_location().is_nil())
    size.location() = location;

  if(size.is_constant())
  {
    mp_integer value;
    if(to_integer(size, value))
      error_at(size, "failed to convert constant: " + size.pretty());
    if(value < 0)
      error_at(size, "array size must not be negative, but got " + integer2string(value));
  }
}

void c_typecheck_baset::typecheck_type(typet &type)
{
  // Arrays and pointers nest as deep as their declarators (int a[1][1]...):
  // their chain is walked with a list of its own, in the order of a walk
  // down and back up: an array's size is checked on the way down, before
  // its element type, and converted on the way back, where the size of its
  // element, known from the level below, is checked against the target.
  if(is_array_or_pointer(type))
  {
    std::vector<typet *> chain;
    typet *element = &type;
    for(; is_array_or_pointer(*element); element = &element->subtype())
    {
      chain.push_back(element);
      if(element->id() == "array")
        typecheck_expr(to_array_type(*element).size());
    }

    typecheck_type(*element);

    bool has_array = false;
    for(const typet *level : chain)
      has_array = has_array || level->id() == "array";
    if(!has_array)
      return;

    // the size of each level's element, carried up the chain
    c_sizeoft sizes(*this);
    exprt element_size = sizes.sizeof_rec(*element);
    for(auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
      if((*it)->id() == "array")
      {
        array_typet &array_type = to_array_type(**it);
        typecheck_array_size(array_type, element_size);
        element_size = sizes.array_size(array_type, element_size);
      }
      else
      {
        // the steps of such a pointer have no constant size, which the
        // memory model of the verifier needs
        const typet &target = (*it)->subtype();
        if(target.id() == "array" && !to_array_type(target).size().is_constant())
          error_at(**it, "pointer to a variable-length array is not supported");
        element_size = sizes.sizeof_rec(**it);
      }
    }
    return;
  }

  const irep_idt id = type.id();

  if(id == "code")
  {
    code_typet &code_type = to_code_type(type);
    code_typet::argumentst &arguments = code_type.arguments();

    if(arguments.empty())
    {
      // an empty parameter list leaves the arguments unspecified
      code_type.make_ellipsis();
    }
    else if(arguments.size() == 1 && arguments.front().type().id() == "empty")
      arguments.clear();
    else
    {
      for(auto &argument : arguments)
      {
        if(argument.type().id() == "KnR")
        {
          // the type comes from the K&R declaration of the parameter
          irept identifier("symbol");
          identifier.set("identifier", argument.get_identifier());
          if(argument.get_identifier().empty())
          {
            err_location(argument);
            throw "failed to find identifier for K&R function argument";
          }
          replace_symbol(identifier);

          contextt::symbolst::iterator it = context.symbols.find(identifier.get("identifier"));
          if(it == context.symbols.end())
          {
            err_location(argument);
            throw "failed to find K&R function argument symbol";
          }
          if(it->second.type.id() == "KnR")
          {
            err_location(argument);
            throw "failed to get a type for K&R function argument";
          }

          adjust_function_argument(it->second.type);
          argument.type() = it->second.type;
        }
        else
        {
          // adjusted first: the size of an array parameter may name a
          // parameter of a prototype, which has no symbol
          adjust_function_argument(argument.type());
          typecheck_type(argument.type());
        }
      }
    }

    typecheck_type(code_type.return_type());
  }
  else if(id == "struct" || id == "union")
  {
    struct_union_typet::componentst &components = to_struct_union_type(type).components();

    // an unnamed bit-field of width 0 is no member: it only makes the next
    // bit-field start a new byte (the unit of the packed layout), which
    // the layout of a struct below keeps
    std::vector<bool> new_unit(components.size()), bit_field(components.size());
    for(std::size_t i = 0; i < components.size(); i++)
    {
      new_unit[i] = is_zero_width_padding(components[i]);
      // (a struct checked again has its bit-fields marked)
      bit_field[i] =
        components[i].type().id() == "c_bitfield" || components[i].type().get_bool("#bit_field");
    }

    for(std::size_t i = 0; i < components.size(); i++)
    {
      if(new_unit[i])
        continue;
      auto &component = components[i];
      typecheck_type(component.type());

      // a flexible array member counts no elements
      if(component.type().id() == "incomplete_array")
      {
        component.type().id("array");
        to_array_type(component.type()).size() = gen_zero(int_type());
      }
    }

    if(id == "struct")
      lay_out_bit_fields(components, new_unit, bit_field);
    else
    {
      struct_union_typet::componentst members;
      for(std::size_t i = 0; i < components.size(); i++)
        if(!new_unit[i])
          members.push_back(components[i]);
      components.swap(members);
    }

    // the members' sizes, each within the target's address space, may add
    // up beyond it; the sizes of the struct and of arrays of it would wrap
    if(id == "struct")
    {
      c_sizeoft sizes(*this);
      mp_integer total = 0, size;
      for(const auto &component : components)
        if(component.type().id() != "code" && !to_integer(sizes.sizeof_rec(component.type()), size))
          total += size;
      if(total >= power(2, config.ansi_c.pointer_width))
        error_at(type, "struct too large");
    }

    // an anonymous struct or union stays one member of its own, as C lays
    // it out; its members are reached through it (member_path)
    unsigned anon_counter = 0;
    for(auto &component : components)
      if(component.get_name().empty())
        component.set_name(anonymous_member_prefix + i2string(anon_counter++));
  }
  else if(id == "c_bitfield")
  {
    typecheck_type(type.subtype());

    exprt &size = static_cast<exprt &>(type.add("size"));
    typecheck_expr(size);
    make_constant_index(size);

    mp_integer width;
    if(to_integer(size, width))
    {
      err_location(size);
      throw "failed to convert bit field width";
    }

    const typet subtype = follow(type.subtype());
    const irep_idt &sub_id = subtype.id();
    if(sub_id != "signedbv" && sub_id != "unsignedbv" && sub_id != "c_enum" && sub_id != "bool")
      error_at(type, "Bit-field with non-integer type: " + to_string(subtype));

    // a _Bool holds one bit
    if(width > (sub_id == "bool" ? 1 : bv_width(subtype)))
    {
      err_location(size);
      throw "bit field size too large";
    }
    if(width < 1)
    {
      err_location(size);
      throw "bit field size too small";
    }

    // a _Bool bit-field keeps the type, and the conversion to it, of a
    // _Bool; the mark gives it one bit in the layout
    typet result = subtype;
    result.set("#bit_field", true);
    if(sub_id != "bool")
      result.set("width", integer2string(width));
    type.swap(result);
  }
  else if(id == "type_of")
  {
    if(type.get_bool("#is_expression"))
    {
      exprt expr = static_cast<const exprt &>(static_cast<const irept &>(type.subtype()));
      typecheck_expr(expr);
      typet result = expr.type();
      type.swap(result);
    }
    else
    {
      typet result = type.subtype();
      typecheck_type(result);
      type.swap(result);
    }
  }
  else if(id == "symbol")
  {
    replace_symbol(type);
    const irep_idt identifier = type.get("identifier");

    const symbolt *symbol;
    if(lookup(identifier, symbol))
      error_at(type, "type symbol `" + identifier.as_string() + "' not found");

    if(!symbol->is_type)
    {
      err_location(type);
      throw "expected type symbol";
    }

    // typedef names stand for their types; tags stay symbolic so that
    // recursive types remain finite
    if(symbol->is_macro)
    {
      // the qualifiers written with the name stay
      c_qualifierst qualifiers;
      qualifiers.read(type);
      qualifiers.read(symbol->type);
      typet result = symbol->type;
      qualifiers.write(result);
      type.swap(result);
    }
  }
}

void c_typecheck_baset::lay_out_bit_fields(struct_union_typet::componentst &components,
                                           const std::vector<bool> &new_unit,
                                           const std::vector<bool> &bit_field)
{
  // gcc's packed layout: bit-fields follow each other bit by bit, from
  // the least significant bit of a byte up; any other member, a
  // zero-width bit-field and the end of the struct start a new byte. The
  // bits skipped become unnamed bit-fields, so that the bits of the
  // struct (its value in the solver, its bytes read through a union) and
  // its size in memory are gcc's layout.
  struct_union_typet::componentst laid_out;
  unsigned used = 0; // bits of the current byte taken
  auto to_next_byte = [&]()
  {
    if(used == 0)
      return;
    unsignedbv_typet rest(8 - used);
    rest.set("#bit_field", true);
    laid_out.push_back(struct_union_typet::componentt(irep_idt(), rest));
    used = 0;
  };

  for(std::size_t i = 0; i < components.size(); i++)
  {
    if(new_unit[i])
    {
      to_next_byte();
      continue;
    }
    if(!bit_field[i])
      to_next_byte();
    laid_out.push_back(components[i]);
    if(bit_field[i])
    {
      const mp_integer end = member_bits(components[i].type()) + mp_integer(used);
      used = unsigned((end % 8).to_long());
    }
    else if(components[i].type().id() == "bool" &&
            (i + 1 == components.size() || !components[i + 1].type().get_bool("#bool_padding")))
    {
      // a _Bool member is one bit of the struct's value but a byte in
      // memory: 7 bits that memory does not count fill its byte
      unsignedbv_typet rest(7);
      rest.set("#bool_padding", true);
      laid_out.push_back(struct_union_typet::componentt(irep_idt(), rest));
    }
  }
  to_next_byte();
  components.swap(laid_out);
}

bool c_typecheck_baset::is_zero_width_padding(const struct_union_typet::componentt &component)
{
  if(!component.get_name().empty() || component.type().id() != "c_bitfield")
    return false;
  exprt size = static_cast<const exprt &>(component.type().find("size"));
  typecheck_expr(size);
  make_constant_index(size);
  mp_integer width;
  return !to_integer(size, width) && width == 0;
}

bool is_anonymous_member(const struct_union_typet::componentt &component, const namespacet &ns)
{
  if(component.get_name().as_string().rfind(anonymous_member_prefix, 0) != 0)
    return false;
  const irep_idt &id = ns.follow(component.type()).id();
  return id == "struct" || id == "union";
}

std::vector<std::size_t> member_path(const typet &type, const irep_idt &name, const namespacet &ns)
{
  const typet &full_type = ns.follow(type);
  if(full_type.id() != "struct" && full_type.id() != "union")
    return {};

  const struct_union_typet::componentst &components = to_struct_union_type(full_type).components();
  for(std::size_t i = 0; i < components.size(); i++)
    if(components[i].get_name() == name)
      return {i};

  // the members of an anonymous struct or union count as members here
  for(std::size_t i = 0; i < components.size(); i++)
  {
    if(!is_anonymous_member(components[i], ns))
      continue;
    std::vector<std::size_t> inner = member_path(components[i].type(), name, ns);
    if(!inner.empty())
    {
      inner.insert(inner.begin(), i);
      return inner;
    }
  }
  return {};
}
