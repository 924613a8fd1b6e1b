/*******************************************************************\
 The target configuration.
\*******************************************************************/
#include "config.h"

// The shared settings object. Its members get their values from set and the width presets.
configt config;

// the widths that differ between the presets; the others are the same
// for all three
static void set_widths(configt::ansi_ct &a, unsigned int_width, unsigned long_int_width,
                       unsigned long_long_int_width, unsigned pointer_width, unsigned word_size)
{
  a.int_width = int_width;
  a.long_int_width = long_int_width;
  a.char_width = 8;
  a.short_int_width = 16;
  a.long_long_int_width = long_long_int_width;
  a.pointer_width = pointer_width;
  a.single_width = 32;
  a.double_width = 64;
  a.long_double_width = 64;
  // Pointer differences follow the pointer width, and long double is as wide as double in all
  // presets.
  a.pointer_diff_width = pointer_width;
  a.word_size = word_size;
  // Each preset resets this, so set must apply "unsigned-char" after choosing the widths.
  a.char_is_unsigned = false;
}

void configt::ansi_ct::set_16()
{
  // 32-bit pointers also for 16-bit int
  set_widths(*this, 16, 32, 64, 32, 16);
}

void configt::ansi_ct::set_32()
{
  set_widths(*this, 32, 32, 64, 32, 32);
}

void configt::ansi_ct::set_64()
{
  // long long int is 128 bits wide here
  set_widths(*this, 32, 64, 128, 64, 64);
}

// Defaults come first and options overwrite them, so where options compete the later test wins,
// not the order on the command line. In strict mode isset throws for an option the command line
// does not declare.
bool configt::set(const cmdlinet &cmdline)
{
  ansi_c.set_32();
  ansi_c.use_fixed_for_float = true;
  ansi_c.endianness = ansi_ct::NO_ENDIANESS;
  ansi_c.platform = ansi_ct::NO_OS;
  ansi_c.library = ansi_ct::LIB_NONE;
  ansi_c.rounding_mode = 0;

  // With several widths given, 64 beats 32 and 32 beats 16.
  if(cmdline.isset("16"))
    ansi_c.set_16();
  if(cmdline.isset("32"))
    ansi_c.set_32();
  if(cmdline.isset("64"))
    ansi_c.set_64();

  // The function name, the defines and the include paths have no default here, so a second call
  // without these options keeps the earlier ones.
  if(cmdline.isset("function"))
    main_function = cmdline.getval("function");

  if(cmdline.isset('D'))
    ansi_c.defines = cmdline.get_values('D');
  if(cmdline.isset('I'))
    ansi_c.include_paths = cmdline.get_values('I');

  if(cmdline.isset("floatbv"))
    ansi_c.use_fixed_for_float = false;
  if(cmdline.isset("fixedbv"))
    ansi_c.use_fixed_for_float = true;

  struct platform_rowt
  {
    const char *option;
    ansi_ct::ost platform;
    ansi_ct::endiannesst endianness;
  };
  static const platform_rowt platforms[] = {
    {"i386-linux", ansi_ct::I386_LINUX, ansi_ct::IS_LITTLE_ENDIAN},
    {"i386-win32", ansi_ct::I386_WIN32, ansi_ct::IS_LITTLE_ENDIAN},
    {"i386-macos", ansi_ct::I386_MACOS, ansi_ct::IS_LITTLE_ENDIAN},
    {"ppc-macos", ansi_ct::PPC_MACOS, ansi_ct::IS_BIG_ENDIAN},
  };

  // The loop runs on after a match, so the lowest matching row decides.
  for(const platform_rowt &row : platforms)
    if(cmdline.isset(row.option))
    {
      ansi_c.platform = row.platform;
      ansi_c.endianness = row.endianness;
      ansi_c.library = ansi_ct::LIB_FULL;
    }

  // "no-arch" overrides any platform row. Otherwise NO_OS still standing means that no row
  // matched, and 32-bit Linux is taken.
  if(cmdline.isset("no-arch"))
  {
    ansi_c.platform = ansi_ct::NO_OS;
    ansi_c.endianness = ansi_ct::NO_ENDIANESS;
    ansi_c.library = ansi_ct::LIB_NONE;
  }
  else if(ansi_c.platform == ansi_ct::NO_OS)
  {
    ansi_c.platform = ansi_ct::I386_LINUX;
    ansi_c.endianness = ansi_ct::IS_LITTLE_ENDIAN;
    ansi_c.library = ansi_ct::LIB_FULL;
  }

  ansi_c.string_abstraction = cmdline.isset("string-abstraction");

  // Placed after the platform choice, which sets the full library.
  if(cmdline.isset("no-library"))
    ansi_c.library = ansi_ct::LIB_NONE;

  // An explicit byte order replaces the platform's, also under "no-arch".
  if(cmdline.isset("little-endian"))
    ansi_c.endianness = ansi_ct::IS_LITTLE_ENDIAN;
  if(cmdline.isset("big-endian"))
    ansi_c.endianness = ansi_ct::IS_BIG_ENDIAN;
  // Both orders at once are an error, reported by true; the fields set so far keep their new
  // values.
  if(cmdline.isset("little-endian") && cmdline.isset("big-endian"))
    return true;

  if(cmdline.isset("unsigned-char"))
    ansi_c.char_is_unsigned = true;

  // Later tests win here too: "round-to-zero" beats the other modes, and 0 is also the default.
  if(cmdline.isset("round-to-even") || cmdline.isset("round-to-nearest"))
    ansi_c.rounding_mode = 0;
  if(cmdline.isset("round-to-plus-inf"))
    ansi_c.rounding_mode = 2;
  if(cmdline.isset("round-to-minus-inf"))
    ansi_c.rounding_mode = 3;
  if(cmdline.isset("round-to-zero"))
    ansi_c.rounding_mode = 1;

  return false;
}
