/*******************************************************************\
 The C printer, types.
\*******************************************************************/
#include <util/config.h>
#include <util/mp_arith.h>
#include <util/std_types.h>

#include "expr2c_class.h"

// Plans the C text of a type as pieces in dest, choosing the form by the type's id. The qualifiers
// passed in are first merged with the type's own, and their text goes in front of the name.
// Element, pointed-to and return types and array sizes are only queued as pieces, so nested types
// are converted later by the loop that prints the layout. Numeric types are named by comparing
// their width with the configured target, so one type can print differently under another
// configuration. Ids without a C form here fall back to norep_text.
void expr2ct::convert_rec(layoutt &dest, const typet &src, const c_qualifierst &qualifiers)
{
  c_qualifierst new_qualifiers(qualifiers);
  new_qualifiers.read(src);
  const std::string q = new_qualifiers.as_string();

  const irep_idt &id = src.id();

  if(id == "bool")
    dest.text(q + "_Bool");
  else if(id == "integer" || id == "rational")
    dest.text(q + id.as_string());
  else if(id == "empty")
    dest.text(q + "void");
  else if(id == "signedbv" || id == "unsignedbv")
  {
    const bool is_signed = id == "signedbv";
    const std::string sign = is_signed ? "signed " : "unsigned ";
    // Only char spells out "signed", since in C plain char may be either; a signed type of int's
    // width prints as just "int".
    const std::string sign_unless_signed = is_signed ? "" : sign;
    const mp_integer width = string2integer(src.get_string("width"));
    const configt::ansi_ct &c = config.ansi_c;

    // The order settles ties: where int and long are both 32 bits wide, the type prints as "int".
    // A width that matches none is appended, so 24 bits give "int24".
    if(width == mp_integer(c.int_width))
      dest.text(q + sign_unless_signed + "int");
    else if(width == mp_integer(c.long_int_width))
      dest.text(q + sign_unless_signed + "long int");
    else if(width == mp_integer(c.char_width))
      dest.text(q + sign + "char");
    else if(width == mp_integer(c.short_int_width))
      dest.text(q + sign_unless_signed + "short int");
    else if(width == mp_integer(c.long_long_int_width))
      dest.text(q + sign_unless_signed + "long long int");
    else
      dest.text(q + sign_unless_signed + "int" + integer2string(width));
  }
  else if(id == "floatbv" || id == "fixedbv")
  {
    const mp_integer width = string2integer(src.get_string("width"));

    if(width == mp_integer(config.ansi_c.single_width))
      dest.text(q + "float");
    else if(width == mp_integer(config.ansi_c.double_width))
      dest.text(q + "double");
    else
      dest.text(norep_text(src));
  }
  else if(id == "struct" || id == "incomplete_struct" || id == "union")
  {
    std::string text = q + (id == "union" ? "union" : "struct");
    const std::string &tag = src.get_string("tag");
    if(!tag.empty())
      text += " " + tag;
    dest.text(text);
  }
  else if(id == "c_enum" || id == "incomplete_c_enum")
  {
    std::string text = q + "enum";
    if(!src.get("name").empty())
      text += " " + src.get_string("tag");
    dest.text(text);
  }
  else if(id == "pointer")
  {
    const typet &subtype = src.subtype();

    // A function pointer is taken apart here because " (*)" has to stand between the return type
    // and the arguments.
    if(subtype.id() == "code")
    {
      dest.text(q);
      dest.type(to_code_type(subtype).return_type());
      dest.text(" (*)(");
      convert_argument_types(dest, subtype);
      dest.text(")");
    }
    else if(q.empty())
    {
      dest.type(subtype);
      dest.text(" *");
    }
    else
    {
      // The parentheses show that the qualifiers belong to the pointer: a constant pointer to int
      // prints as "const (int *)", a pointer to constant int as "const int *".
      dest.text(q + " (");
      dest.type(subtype);
      dest.text(" *)");
    }
  }
  else if(id == "array")
  {
    dest.type(src.subtype());
    dest.text(" [");
    // The piece keeps the address of the size, which is a reference into the type itself.
    dest.expr(static_cast<const exprt &>(src.find("size")));
    dest.text("]");
  }
  else if(id == "incomplete_array")
  {
    dest.type(src.subtype());
    dest.text(" []");
  }
  else if(id == "symbol")
  {
    // an enumeration holds the integer type of its values; it is named
    const symbolt *symbol;
    // lookup returns false when the symbol is found, and only then may symbol be read.
    if(!name_space.lookup(src.get("identifier"), symbol) && symbol->type.get_bool("#c_enum"))
      dest.text(q +
                (symbol->base_name.as_string().starts_with("#anon")
                   ? std::string("enum")
                   : symbol->pretty_name.as_string()));
    else
      dest.type(name_space.follow(src), new_qualifiers);
  }
  else if(id == "code")
  {
    dest.type(to_code_type(src).return_type());
    dest.text(" (");
    convert_argument_types(dest, src);
    dest.text(")");
  }
  else
    dest.text(norep_text(src));
}
