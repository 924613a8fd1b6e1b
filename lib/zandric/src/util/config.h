/*******************************************************************\
 The target configuration: widths of the C types, signedness of
 char, byte order, platform, preprocessor settings and the entry
 function. There is one, the global object config; its numbers stay
 0 until a preset or set(cmdline) fills them.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_CONFIG_H
#define ZANDRIC_UTIL_CONFIG_H

#include <list>
#include <string>

#include "cmdline.h"
#include "options.h"

class configt
{
public:
  struct ansi_ct
  {
    unsigned int_width = 0;
    unsigned long_int_width = 0;
    unsigned char_width = 0;
    unsigned short_int_width = 0;
    unsigned long_long_int_width = 0;
    unsigned pointer_width = 0;
    unsigned single_width = 0;
    unsigned double_width = 0;
    unsigned long_double_width = 0;
    unsigned pointer_diff_width = 0;
    unsigned word_size = 0;
    bool char_is_unsigned = false;
    bool use_fixed_for_float = false;

    // 0 to nearest even, 1 toward zero, 2 toward plus infinity,
    // 3 toward minus infinity
    unsigned rounding_mode = 0;

    typedef enum
    {
      NO_ENDIANESS = 0,
      IS_LITTLE_ENDIAN = 1,
      IS_BIG_ENDIAN = 2
    } endiannesst;
    endiannesst endianness = NO_ENDIANESS;

    typedef enum
    {
      NO_OS = 0,
      I386_LINUX = 1,
      I386_MACOS = 2,
      PPC_MACOS = 3,
      I386_WIN32 = 4
    } ost;
    ost platform = NO_OS;

    std::list<std::string> defines;
    std::list<std::string> include_paths;

    typedef enum
    {
      LIB_NONE = 0,
      LIB_FULL = 1
    } libt;
    libt library = LIB_NONE;

    bool string_abstraction = false;

    // the presets set the widths, the word size and char_is_unsigned
    void set_16();
    void set_32();
    void set_64();
  } ansi_c;

  std::string main_function;

  optionst extra_options;

  // fills the configuration from a command line; true when the
  // options contradict each other
  bool set(const cmdlinet &cmdline);
};

extern configt config;

#endif
