// The format-string parser: tokens of directives and text, and the
// conversions it refuses.
#include <gtest/gtest.h>

#include <sstream>

#include <util/std_expr.h>

#include <goto-programs/format_strings.h>

namespace
{

exprt format(const std::string &text)
{
  exprt f("string-constant");
  f.set("value", text);
  return f;
}

// One word per token: T(text) for text, else k<kind> followed by the
// flags (blank written as _), w<width>, p<precision> and L<length>
// where they are set.
std::string render(const format_token_listt &tokens)
{
  std::ostringstream out;
  for(const format_tokent &t : tokens)
  {
    if(out.tellp() > 0)
      out << ' ';
    if(t.kind == KIND_TEXT)
    {
      out << "T(" << t.text << ')';
      continue;
    }
    out << 'k' << t.kind;
    if(!t.flags.empty())
    {
      out << 'f';
      for(format_flagt f : t.flags)
        out << "#0-_+*"[f];
    }
    if(t.field_width != 0)
      out << 'w' << t.field_width;
    if(t.precision != 0)
      out << 'p' << t.precision;
    if(t.length_modifier != LENGTH_NONE)
      out << 'L' << t.length_modifier;
  }
  return out.str();
}

std::string parse(const std::string &text)
{
  format_token_listt tokens;
  EXPECT_TRUE(parse_format_string(format(text), tokens)) << text;
  return render(tokens);
}

TEST(FormatStrings, Tokens)
{
  const struct
  {
    const char *text;
    const char *tokens;
  } cases[] = {
    {"", ""},
    {"abc", "T(abc)"},
    {"a%%b", "T(a) k13 T(b)"},
    {"100%% %s", "T(100) k13 T( ) k11"},
    {"%-08.3lf", "k7f-0w8p3L1"},
    {"%*.*s", "k11f**"},
    {"%-*.*d", "k2f-**"},
    {"%*5d", "k2f*w5"},
    {"%05d", "k2f0w5"},
    {"%#x%+i% d", "k5f# k2f+ k2f_"},
    {"%.d", "k2"},
    {"%.*d", "k2f*"},
    {"%.12e", "k6p12"},
    {"%hhd %hd", "k2L0 T( ) k2L0"},
    {"%lld%ld", "k2L1 k2L1"},
    {"%Lf%td%jd", "k7L2 k2L2 k2L3"},
    {"%i%o%u%X%E%F%g%A%c%p", "k2 k3 k4 k5 k6 k7 k8 k9 k10 k12"},
    // scansets keep KIND_UNKNOWN and skip their members
    {"%5[^]a-z]x", "k0w5 T(x)"},
    {"%[]x", "k0 T(x)"},
    {"%[abc", "k0"},
    {"%[^", "k0"},
  };
  for(const auto &c : cases)
    EXPECT_EQ(parse(c.text), c.tokens) << c.text;
}

TEST(FormatStrings, UnsupportedConversionsThrowAndKeepTheTokensSoFar)
{
  const struct
  {
    std::string text;
    std::string message;
    const char *tokens;
  } cases[] = {
    {"%zu", "unsupported format conversion specifier: `z'", "k0"},
    {"%qd", "unsupported format conversion specifier: `q'", "k0"},
    {"x%n", "unsupported format conversion specifier: `n'", "T(x) k0"},
    {"%S", "unsupported format conversion specifier: `S'", "k0"},
    // a '%' at the end reads the terminating NUL
    {"50%", std::string("unsupported format conversion specifier: `") + '\0' + "'", "T(50) k0"},
    {"%-5l", std::string("unsupported format conversion specifier: `") + '\0' + "'", "k0f-w5L1"},
  };
  for(const auto &c : cases)
  {
    format_token_listt tokens;
    try
    {
      parse_format_string(format(c.text), tokens);
      ADD_FAILURE() << c.text << " was accepted";
    }
    catch(const std::string &e)
    {
      EXPECT_EQ(e, c.message) << c.text;
    }
    EXPECT_EQ(render(tokens), c.tokens) << c.text;
  }
}

TEST(FormatStrings, OnlyStringConstantsAreParsed)
{
  format_token_listt tokens;
  ASSERT_TRUE(parse_format_string(format("%d%s"), tokens));
  ASSERT_EQ(tokens.size(), 2u);

  EXPECT_FALSE(parse_format_string(symbol_exprt("c::fmt"), tokens));
  EXPECT_TRUE(tokens.empty());
}

TEST(FormatStrings, NulBytesInsideTheTextAreCharacters)
{
  // the text is read by its length, not up to its first NUL
  EXPECT_EQ(parse(std::string("a\0b%d", 5)), std::string("T(a\0b) k2", 9));
}

} // namespace
