/*
 * Covers the option store and the target configuration derived from a command line. Options are
 * kept as text, with Boolean and integer values converted on the way in. The configuration tests
 * first check the width presets alone, then parse argument lists through a helper and look at what
 * the configuration took from them, including conflicting options and a rejected combination.
 */
#include <gtest/gtest.h>

#include <vector>

#include <util/config.h>
#include <util/options.h>

TEST(options, text_and_booleans)
{
  optionst o;
  EXPECT_EQ(o.get_option("absent"), "");
  EXPECT_FALSE(o.get_bool_option("absent"));
  // Text is true when the integer it starts with is non-zero: "12abc" counts as 12, while "abc"
  // and the empty text count as 0.
  const std::pair<const char *, bool> cases[] = {
    {"2", true}, {"0", false}, {"abc", false}, {"12abc", true}, {"", false},
  };
  for(const auto &c : cases)
  {
    o.set_option("x", c.first);
    EXPECT_EQ(o.get_bool_option("x"), c.second) << c.first;
  }
  o.set_option("b", true);
  EXPECT_EQ(o.get_option("b"), "1");
  o.set_option("b", false);
  EXPECT_EQ(o.get_option("b"), "0");
  o.set_option("n", -5);
  EXPECT_EQ(o.get_option("n"), "-5");
}

TEST(options, setters_go_through_the_string_setter)
{
  struct loggingt: public optionst
  {
    // Overriding one overload hides the others of the base class; without this line the bool and
    // int calls below would not compile.
    std::vector<std::string> seen;
    using optionst::set_option;
    void set_option(const std::string &option, const std::string &value) override
    {
      seen.push_back(option + "=" + value);
      optionst::set_option(option, value);
    }
  } o;
  o.set_option("a", true);
  o.set_option("b", 3);
  // A literal converts to bool by a standard conversion, which beats the conversion to
  // std::string. Seeing "t" rather than "1" shows that the bool setter is not picked.
  o.set_option("c", "t");
  EXPECT_EQ(o.seen, (std::vector<std::string>{"a=1", "b=3", "c=t"}));
}

TEST(config, presets)
{
  struct rowt
  {
    // A member pointer lets the loop run each preset on a fresh object; the numbers after it are
    // the widths that differ between presets.
    void (configt::ansi_ct::*preset)();
    unsigned i, l, ll, p, pd, w;
  };
  const rowt rows[] = {
    {&configt::ansi_ct::set_16, 16, 32, 64, 32, 32, 16},
    {&configt::ansi_ct::set_32, 32, 32, 64, 32, 32, 32},
    {&configt::ansi_ct::set_64, 32, 64, 128, 64, 64, 64},
  };
  // a configuration starts with no widths (the global one holds what the
  // last run set)
  EXPECT_EQ(configt().ansi_c.int_width, 0u);
  for(const rowt &r : rows)
  {
    configt::ansi_ct a;
    // Both fields start away from their defaults, so the checks can tell a field the preset resets
    // from one it leaves alone.
    a.char_is_unsigned = true;
    a.rounding_mode = 3;
    (a.*r.preset)();
    EXPECT_EQ(a.int_width, r.i);
    EXPECT_EQ(a.long_int_width, r.l);
    EXPECT_EQ(a.long_long_int_width, r.ll);
    EXPECT_EQ(a.pointer_width, r.p);
    EXPECT_EQ(a.pointer_diff_width, r.pd);
    EXPECT_EQ(a.word_size, r.w);
    EXPECT_EQ(a.char_width, 8u);
    EXPECT_EQ(a.short_int_width, 16u);
    EXPECT_EQ(a.single_width, 32u);
    EXPECT_EQ(a.double_width, 64u);
    EXPECT_EQ(a.long_double_width, 64u);
    EXPECT_FALSE(a.char_is_unsigned);
    EXPECT_EQ(a.rounding_mode, 3u); // not a preset field
  }
}

namespace
{

const char *config_spec =
  "D:I:(16)(32)(64)(function):(floatbv)(fixedbv)(i386-linux)(i386-win32)"
  "(i386-macos)(ppc-macos)(no-arch)(string-abstraction)(no-library)"
  "(little-endian)(big-endian)(unsigned-char)(round-to-even)(round-to-nearest)"
  "(round-to-plus-inf)(round-to-minus-inf)(round-to-zero)";

// Returns the result of set(), where true means failure. A parse error is reported as a test
// failure but does not stop the helper.
bool set_config(configt &c, std::vector<const char *> args)
{
  // The parser expects the program name in front, as in argv.
  args.insert(args.begin(), "prog");
  cmdlinet cmdline;
  cmdline.set_strict(true);
  EXPECT_FALSE(cmdline.parse(static_cast<int>(args.size()), args.data(), config_spec));
  return c.set(cmdline);
}

} // namespace

TEST(config, set_defaults)
{
  configt c;
  ASSERT_FALSE(set_config(c, {}));
  EXPECT_EQ(c.ansi_c.int_width, 32u);
  EXPECT_TRUE(c.ansi_c.use_fixed_for_float);
  EXPECT_EQ(c.ansi_c.platform, configt::ansi_ct::I386_LINUX);
  EXPECT_EQ(c.ansi_c.endianness, configt::ansi_ct::IS_LITTLE_ENDIAN);
  EXPECT_EQ(c.ansi_c.library, configt::ansi_ct::LIB_FULL);
  EXPECT_FALSE(c.ansi_c.string_abstraction);
  EXPECT_FALSE(c.ansi_c.char_is_unsigned);
  EXPECT_EQ(c.ansi_c.rounding_mode, 0u);
  EXPECT_TRUE(c.main_function.empty());
}

TEST(config, set_from_options)
{
  configt c;
  // With both --16 and --64 given, the 64-bit preset prevails: long long is 128 bits wide, not 64.
  // Defines are accepted joined to -D or as the next argument, and keep their order.
  ASSERT_FALSE(
    set_config(c,
               {"--16", "--64", "--function", "go", "-DA=1", "-D", "B", "-I/x", "--floatbv",
                "--unsigned-char", "--round-to-plus-inf", "--round-to-zero"}));
  EXPECT_EQ(c.ansi_c.long_long_int_width, 128u);
  EXPECT_EQ(c.main_function, "go");
  EXPECT_EQ(c.ansi_c.defines, (std::list<std::string>{"A=1", "B"}));
  EXPECT_EQ(c.ansi_c.include_paths, (std::list<std::string>{"/x"}));
  EXPECT_FALSE(c.ansi_c.use_fixed_for_float);
  EXPECT_TRUE(c.ansi_c.char_is_unsigned);
  EXPECT_EQ(c.ansi_c.rounding_mode, 1u);

  configt m;
  ASSERT_FALSE(set_config(m, {"--ppc-macos", "--little-endian", "--no-library"}));
  EXPECT_EQ(m.ansi_c.platform, configt::ansi_ct::PPC_MACOS);
  EXPECT_EQ(m.ansi_c.endianness, configt::ansi_ct::IS_LITTLE_ENDIAN);
  EXPECT_EQ(m.ansi_c.library, configt::ansi_ct::LIB_NONE);

  // --no-arch outweighs the platform option next to it, and also switches off the byte order and
  // the library although --no-library is not given.
  configt n;
  ASSERT_FALSE(set_config(n, {"--no-arch", "--i386-win32", "--string-abstraction"}));
  EXPECT_EQ(n.ansi_c.platform, configt::ansi_ct::NO_OS);
  EXPECT_EQ(n.ansi_c.endianness, configt::ansi_ct::NO_ENDIANESS);
  EXPECT_EQ(n.ansi_c.library, configt::ansi_ct::LIB_NONE);
  EXPECT_TRUE(n.ansi_c.string_abstraction);
}

TEST(config, contradicting_byte_orders)
{
  configt c;
  // The conflict makes set() return true before the character and rounding options are applied, so
  // a configuration is incomplete after a failure.
  EXPECT_TRUE(
    set_config(c, {"--little-endian", "--big-endian", "--unsigned-char", "--round-to-zero"}));
  EXPECT_FALSE(c.ansi_c.char_is_unsigned);
  EXPECT_EQ(c.ansi_c.rounding_mode, 0u);
}

TEST(config, strict_command_line_must_declare_what_set_reads)
{
  const char *args[] = {"prog"};
  cmdlinet cmdline;
  cmdline.set_strict(true);
  // Parsing succeeds because nothing undeclared was passed; the exception comes later, when set()
  // asks for an option missing from the specification.
  ASSERT_FALSE(cmdline.parse(1, args, "(16)"));
  configt c;
  EXPECT_THROW(c.set(cmdline), std::runtime_error);
}
