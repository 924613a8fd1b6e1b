/*
 * Checks the command line parser: how the option string is read, how values are attached to
 * options, and what counts as a plain argument. The tests go through a helper that adds the
 * program name and passes on the result of parse, which is true on failure. A parser can be
 * strict, which turns lookups that would quietly find nothing into exceptions.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include <util/cmdline.h>

namespace
{

// parses the arguments after a dummy program name
bool parse(cmdlinet &cmdline, std::vector<const char *> args, const char *spec)
{
  // The name starts with a dash, so a parser that looked at it would report an unknown option.
  args.insert(args.begin(), "-prog-name-is-never-read");
  return cmdline.parse(static_cast<int>(args.size()), args.data(), spec);
}

std::string unknown_option_text(cmdlinet &cmdline, std::vector<const char *> args, const char *spec)
{
  try
  {
    parse(cmdline, args, spec);
  }
  catch(const std::runtime_error &e)
  {
    return e.what();
  }
  return "no error";
}

} // namespace

TEST(cmdline, option_string_entries)
{
  cmdlinet c;
  // An entry is a letter or a name in brackets, and a colon after it asks for a value. The
  // unclosed last name runs to the end of the string.
  ASSERT_FALSE(parse(c, {}, "b:v(help)(bound):(tail"));
  ASSERT_EQ(c.options.size(), 5u);
  EXPECT_TRUE(c.options[0].has_value && !c.options[0].is_long);
  EXPECT_EQ(c.options[0].letter, 'b');
  EXPECT_FALSE(c.options[1].has_value);
  EXPECT_TRUE(c.options[2].is_long && !c.options[2].has_value);
  EXPECT_EQ(c.options[2].long_name, "help");
  EXPECT_EQ(c.options[2].letter, 0);
  EXPECT_TRUE(c.options[3].has_value);
  EXPECT_EQ(c.options[4].long_name, "tail");
  EXPECT_EQ(c.getoptnr("bound"), 3);
  EXPECT_EQ(c.getoptnr('v'), 1);
  EXPECT_EQ(c.getoptnr('x'), -1);
}

TEST(cmdline, values)
{
  const char *spec = "b:v(help)(bound):";
  struct caset
  {
    std::vector<const char *> args;
    std::vector<std::string> values;
  };
  // A value may be joined to its letter or follow as the next argument, and repeated options
  // collect values in order. In the last case b and bound are separate options, so b holds just 9.
  const caset cases[] = {
    {{"-b5"}, {"5"}},
    {{"-b", "5"}, {"5"}},
    {{"-b", "5", "-b", "7"}, {"5", "7"}},
    {{"--bound", "5", "-b9"}, {"9"}},
  };
  for(const caset &k : cases)
  {
    cmdlinet c;
    ASSERT_FALSE(parse(c, k.args, spec));
    ASSERT_TRUE(c.isset('b') || c.isset("bound"));
    if(c.isset('b'))
    {
      std::vector<std::string> got(c.get_values('b').begin(), c.get_values('b').end());
      EXPECT_EQ(got, k.values);
      // Of several values getval returns the first.
      EXPECT_STREQ(c.getval('b'), k.values.front().c_str());
    }
  }

  cmdlinet c;
  ASSERT_FALSE(parse(c, {"--bound", "5"}, spec));
  EXPECT_STREQ(c.getval("bound"), "5");
  // Null covers both an option that was not given and a flag that takes no value, so callers must
  // check before use.
  EXPECT_EQ(c.getval('b'), nullptr);
  EXPECT_EQ(c.getval("help"), nullptr);
}

TEST(cmdline, missing_values_fail)
{
  const char *spec = "b:(bound):";
  // The first case fails because -1 begins with a dash and is not taken as a value; the others
  // because the arguments end.
  for(const std::vector<const char *> &args :
      {std::vector<const char *>{"-b", "-1"}, std::vector<const char *>{"x", "-b"},
       std::vector<const char *>{"--bound"}})
  {
    cmdlinet c;
    EXPECT_TRUE(parse(c, args, spec));
    // the option is named as it was given
    EXPECT_EQ(c.missing_value, args[0][0] == 'x' ? "-b" : args[0]);
  }
  cmdlinet c;
  EXPECT_FALSE(parse(c, {"-b", "1"}, spec));
  EXPECT_EQ(c.missing_value, "");
}

TEST(cmdline, plain_arguments_and_flags)
{
  cmdlinet c;
  // A lone dash is a plain argument. The double dash is dropped and ends the options, so the later
  // -v and --help are plain too.
  ASSERT_FALSE(parse(c, {"a.c", "-vx", "b.c", "-", "--", "-v", "--help"}, "v(help)"));
  EXPECT_EQ(c.args, (std::vector<std::string>{"a.c", "b.c", "-", "-v", "--help"}));
  EXPECT_EQ(&c.arguments, &c.args);
  EXPECT_TRUE(c.isset('v'));
  EXPECT_FALSE(c.isset("help"));
  EXPECT_FALSE(c.isset("undeclared"));
  EXPECT_FALSE(c.isset('z'));

  cmdlinet copy = c;
  EXPECT_EQ(copy.arguments.size(), 5u);
  // arguments is another name for args, and a copy must refer to its own list, not to that of the
  // original.
  EXPECT_EQ(&copy.arguments, &copy.args);
}

TEST(cmdline, unknown_options)
{
  const char *spec = "b:v(help)(bound):";
  cmdlinet strict;
  strict.set_strict(true);
  // A value cannot be joined with an equals sign: the whole word is looked up as a name.
  EXPECT_EQ(unknown_option_text(strict, {"--bound=5"}, spec), "unknown option '--bound=5'");
  EXPECT_EQ(unknown_option_text(strict, {"-q"}, spec), "unknown option '-q'");

  cmdlinet loose;
  EXPECT_EQ(unknown_option_text(loose, {"--bound=5"}, spec), "unknown option '--bound=5'");

  // strict lookups of undeclared options and of missing values
  ASSERT_FALSE(parse(strict, {"-v"}, spec));
  EXPECT_TRUE(strict.isset('v'));
  EXPECT_THROW(strict.isset("nope"), std::runtime_error);
  try
  {
    strict.getval("help");
    // Reached only if getval returns instead of throwing.
    FAIL();
  }
  catch(const std::runtime_error &e)
  {
    EXPECT_STREQ(e.what(), "unable to retrieve value for option 'help'");
  }
}

TEST(cmdline, invalid_specification_aborts)
{
  cmdlinet c;
  // The second colon has no option to belong to.
  EXPECT_DEATH(parse(c, {}, "b::"), "cmdlinet::parse: Invalid option string");
}
