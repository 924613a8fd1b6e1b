/*******************************************************************\
 The storage class collected from C declaration specifiers.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_C_STORAGE_SPEC_H
#define ZANDRIC_ANSI_C_C_STORAGE_SPEC_H

// Holds one independent flag per specifier, all false at first; merging with |= keeps a flag set
// once either side has it, so the order of merging does not matter and conflicting flags can stand
// together.
class c_storage_spect
{
public:
  bool is_typedef = false;
  bool is_extern = false;
  bool is_static = false;
  bool is_register = false;
  bool is_inline = false;

  // flag by flag
  c_storage_spect &operator|=(const c_storage_spect &other)
  {
    is_typedef |= other.is_typedef;
    is_extern |= other.is_extern;
    is_static |= other.is_static;
    is_register |= other.is_register;
    is_inline |= other.is_inline;
    return *this;
  }
};

#endif
