/*******************************************************************\
 The C printer, types.
\*******************************************************************/
#include <util/config.h>
#include <util/mp_arith.h>
#include <util/std_types.h>

#include "expr2c_class.h"

std::string expr2ct::convert_rec(const typet &src, const c_qualifierst &qualifiers)
{
  c_qualifierst new_qualifiers(qualifiers);
  new_qualifiers.read(src);
  const std::string q=new_qualifiers.as_string();

  const irep_idt &id=src.id();

  if(id=="bool")
    return q+"_Bool";
  else if(id=="integer" || id=="rational")
    return q+id.as_string();
  else if(id=="empty")
    return q+"void";
  else if(id=="signedbv" || id=="unsignedbv")
  {
    const bool is_signed=id=="signedbv";
    const std::string sign=is_signed?"signed ":"unsigned ";
    const std::string sign_unless_signed=is_signed?"":sign;
    const mp_integer width=string2integer(src.get_string("width"));
    const configt::ansi_ct &c=config.ansi_c;

    if(width==mp_integer(c.int_width))
      return q+sign_unless_signed+"int";
    else if(width==mp_integer(c.long_int_width))
      return q+sign_unless_signed+"long int";
    else if(width==mp_integer(c.char_width))
      return q+sign+"char";
    else if(width==mp_integer(c.short_int_width))
      return q+sign_unless_signed+"short int";
    else if(width==mp_integer(c.long_long_int_width))
      return q+sign_unless_signed+"long long int";
    else
      return q+sign_unless_signed+"int"+integer2string(width);
  }
  else if(id=="floatbv" || id=="fixedbv")
  {
    const mp_integer width=string2integer(src.get_string("width"));

    if(width==mp_integer(config.ansi_c.single_width))
      return q+"float";
    else if(width==mp_integer(config.ansi_c.double_width))
      return q+"double";
    else
      return norep_text(src);
  }
  else if(id=="struct" || id=="incomplete_struct" || id=="union")
  {
    std::string dest=q+(id=="union"?"union":"struct");
    const std::string &tag=src.get_string("tag");
    if(!tag.empty())
      dest+=" "+tag;
    return dest;
  }
  else if(id=="c_enum" || id=="incomplete_c_enum")
  {
    std::string dest=q+"enum";
    if(!src.get("name").empty())
      dest+=" "+src.get_string("tag");
    return dest;
  }
  else if(id=="pointer")
  {
    const typet &subtype=src.subtype();

    if(subtype.id()=="code")
    {
      return q+convert(to_code_type(subtype).return_type())+" (*)("+
        convert_argument_types(subtype)+")";
    }

    std::string pointee=convert(subtype);
    if(q.empty())
      return pointee+" *";
    return q+" ("+pointee+" *)";
  }
  else if(id=="array")
  {
    const exprt &size=static_cast<const exprt &>(src.find("size"));
    return convert(src.subtype())+" ["+convert(size)+"]";
  }
  else if(id=="incomplete_array")
    return convert(src.subtype())+" []";
  else if(id=="symbol")
    return convert_rec(name_space.follow(src), new_qualifiers);
  else if(id=="code")
    return convert(to_code_type(src).return_type())+" ("+convert_argument_types(src)+")";

  return norep_text(src);
}
