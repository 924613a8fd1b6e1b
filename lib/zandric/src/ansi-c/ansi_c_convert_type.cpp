/*******************************************************************\
 Declaration specifiers into types.
\*******************************************************************/
#include "ansi_c_convert_type.h"

#include <cstdlib>
#include <cstring>

#include <util/config.h>
#include <util/std_types.h>

#include "c_types.h"

// read_rec only adds to the counts, flags and lists, so everything it can touch has to be reset
// here before the next type is read, or the words of two types would be summed up.
void ansi_c_convert_typet::clear()
{
  unsigned_cnt = signed_cnt = char_cnt = int_cnt = short_cnt = long_cnt = 0;
  double_cnt = float_cnt = bool_cnt = ptr32_cnt = ptr64_cnt = 0;
  for(auto &c : int_n_cnt)
    c = 0;
  c_storage_spec = c_storage_spect();
  c_qualifiers = c_qualifierst();
  other.clear();
  location.make_nil();
}

// Keeps the location of the outermost node only, since read_rec does not look at locations; fail
// later reports at that place. A write needs a read of its own before it, because write swaps a
// defined type out of the list other.
void ansi_c_convert_typet::read(const typet &type)
{
  clear();
  location = static_cast<const locationt &>(type.find("#location"));
  read_rec(type);
}

// the width of a word "int1" to "int64", 0 for any other word
static unsigned int_n_width(const irep_idt &id)
{
  // Plain "int" has three characters and ends here; "int8" has four and "int64" five.
  const std::string &s = id.as_string();
  if(s.size() < 4 || s.size() > 5 || s.compare(0, 3, "int") != 0)
    return 0;
  // The first digit may not be 0, so "int08" is no width word.
  if(s[3] < '1' || s[3] > '9')
    return 0;
  unsigned n = 0;
  for(std::size_t i = 3; i < s.size(); i++)
  {
    if(s[i] < '0' || s[i] > '9')
      return 0;
    n = n * 10 + static_cast<unsigned>(s[i] - '0');
  }
  // "int64" is read as 6, then 6 * 10 + 4 = 64. "int65" gives 0, and read_rec then files it under
  // other like any unknown word.
  return n >= 1 && n <= 64 ? n : 0;
}

// Flattens merged types, nested ones too, into counts, so the order of the words does not matter:
// "long unsigned int" and "unsigned int long" end in the same state. A node with an id not listed
// here, such as a struct, is kept whole in other.
void ansi_c_convert_typet::read_rec(const typet &type)
{
  const irep_idt &id = type.id();

  if(id == "merged_type")
  {
    if(type.find("subtypes").is_not_nil())
      for(const auto &sub : type.subtypes())
        read_rec(sub);
  }
  else if(id == "signed")
    signed_cnt++;
  else if(id == "unsigned")
    unsigned_cnt++;
  else if(id == "char")
    char_cnt++;
  else if(id == "int")
    int_cnt++;
  else if(id == "short")
    short_cnt++;
  else if(id == "long")
    long_cnt++;
  else if(id == "double")
    double_cnt++;
  else if(id == "float")
    float_cnt++;
  else if(id == "bool")
    bool_cnt++;
  else if(id == "ptr32")
    ptr32_cnt++;
  else if(id == "ptr64")
    ptr64_cnt++;
  else if(id == "const")
    c_qualifiers.is_constant = true;
  else if(id == "volatile")
    c_qualifiers.is_volatile = true;
  else if(id == "restricted")
    c_qualifiers.is_restricted = true;
  else if(id == "static")
    c_storage_spec.is_static = true;
  else if(id == "inline")
    c_storage_spec.is_inline = true;
  else if(id == "extern")
    c_storage_spec.is_extern = true;
  else if(id == "typedef")
    c_storage_spec.is_typedef = true;
  else if(id == "register")
    c_storage_spec.is_register = true;
  else if(id == "auto")
  {
    // no effect on the type
  }
  else if(unsigned n = int_n_width(id))
    int_n_cnt[n - 1]++;
  else
    other.push_back(type);
}

bool ansi_c_convert_typet::any_int_n() const
{
  for(unsigned c : int_n_cnt)
    if(c != 0)
      return true;
  return false;
}

// The location is set for this one message and taken back before the throw, so that later messages
// do not carry it.
void ansi_c_convert_typet::fail(const std::string &message)
{
  error_location = location;
  error(message);
  error_location.make_nil();
  throw 0;
}

// The groups are tried from the most special to the integers, which take whatever is left, and
// each group rejects the words of the others.
void ansi_c_convert_typet::write(typet &type)
{
  type.clear();

  const bool int_n = any_int_n();

  // Storage classes and qualifiers are not counted as modifiers, so "static const" in front of a
  // defined type passes this test.
  if(!other.empty())
  {
    if(signed_cnt || unsigned_cnt || char_cnt || int_cnt || short_cnt || long_cnt || double_cnt ||
       float_cnt || bool_cnt || ptr32_cnt || ptr64_cnt || int_n)
      fail("illegal type modifier for defined type");

    if(other.size() != 1)
      fail("illegal combination of defined types");

    type.swap(other.front());
  }
  else if(double_cnt || float_cnt)
  {
    if(signed_cnt || unsigned_cnt || int_cnt || bool_cnt || short_cnt || char_cnt || int_n ||
       ptr32_cnt || ptr64_cnt)
      fail("cannot conbine integer type with float");

    if(double_cnt && float_cnt)
      fail("conflicting type modifiers");

    if(long_cnt == 0)
      type = float_cnt ? float_type() : double_type();
    else if(long_cnt <= 2)
    {
      if(float_cnt)
        fail("conflicting type modifiers");
      type = long_double_type();
    }
    else
      fail("illegal type modifier for float");
  }
  else if(bool_cnt)
  {
    if(signed_cnt || unsigned_cnt || int_cnt || short_cnt || char_cnt || long_cnt || int_n ||
       ptr32_cnt || ptr64_cnt)
      fail("illegal type modifier for boolean type");

    type.id("bool");
  }
  else if(ptr32_cnt || ptr64_cnt)
  {
    type.id("pointer");
    type.subtype() = empty_typet();
  }
  else
  {
    // an integer type
    bool is_signed;
    // Only char takes its default sign from the configuration; "signed" or "unsigned" overrides
    // it. With no type word at all, as in "static x", every count is 0 and the result is a signed
    // integer of int_width.
    if(signed_cnt && unsigned_cnt)
      fail("conflicting type modifiers");
    else if(signed_cnt)
      is_signed = true;
    else if(unsigned_cnt)
      is_signed = false;
    else if(char_cnt)
      is_signed = !config.ansi_c.char_is_unsigned;
    else
      is_signed = true;

    unsigned width;
    // int_cnt is not looked at for the width, so "short" and "short int" are the same. For
    // "unsigned long long int", unsigned_cnt is 1 and long_cnt is 2, which gives an "unsignedbv"
    // of long_long_int_width.
    if(int_n)
    {
      if(long_cnt || char_cnt || short_cnt)
        fail("conflicting type modifiers");
      width = 0;
      for(unsigned n = 1; n <= 64; n++)
        if(int_n_cnt[n - 1])
        {
          width = n;
          break;
        }
    }
    else if(short_cnt)
    {
      if(long_cnt || char_cnt)
        fail("conflicting type modifiers");
      width = config.ansi_c.short_int_width;
    }
    else if(char_cnt)
    {
      if(long_cnt)
        fail("illegal type modifier for char type");
      width = config.ansi_c.char_width;
    }
    else if(long_cnt == 0)
      width = config.ansi_c.int_width;
    else if(long_cnt == 1)
      width = config.ansi_c.long_int_width;
    else if(long_cnt == 2)
      width = config.ansi_c.long_long_int_width;
    else
      fail("illegal type modifier for integer type");

    type.id(is_signed ? "signedbv" : "unsignedbv");
    type.set("width", width);
  }

  // Qualifiers go on last because the branches above replace the whole type.
  c_qualifiers.write(type);
}
