// Claim selection and listing.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include <util/context.h>
#include <util/std_expr.h>

#include <goto-programs/set_claims.h>
#include <goto-programs/show_claims.h>

#include <testing/stub_language.h>

namespace
{

typedef goto_programt::targett targett;

// Appends an assertion whose guard is a symbol named by condition. An empty function leaves the
// location without one, and such a claim is named by its number alone. The returned iterator lets
// a test fill in more of the location.
targett add_claim(goto_programt &p, const char *function, const char *condition)
{
  targett t = p.add_instruction(ASSERT);
  t->guard = symbol_exprt(condition, bool_typet());
  t->location.id("");
  if(*function)
    t->location.set_function(function);
  return t;
}

// One letter per instruction, in order, so a deselected claim shows as S in its old place.
std::string types(const goto_programt &p)
{
  std::string r;
  for(const auto &i : p.instructions)
    r += i.is_assert() ? "A" : i.is_skip() ? "S" : "?";
  return r;
}

TEST(SetClaims, NamesAndSelection)
{
  goto_programt p;
  add_claim(p, "", "a");
  add_claim(p, "", "b");
  add_claim(p, "", "c");
  // Numbers start at 1, and the claims not named become skips, so the body keeps its length.
  set_claims(p, {"2"});
  EXPECT_EQ(types(p), "SAS");

  // functions are counted separately
  goto_programt q;
  add_claim(q, "c::f", "a");
  add_claim(q, "c::g", "b");
  add_claim(q, "c::f", "c");
  // The claim of c::g does not advance the counter of c::f, so c::f.2 is the third instruction.
  // Naming c::g.1 twice changes nothing.
  set_claims(q, {"c::f.2", "c::g.1", "c::g.1"});
  EXPECT_EQ(types(q), "SAA");

  goto_programt all;
  add_claim(all, "", "a");
  // An empty selection keeps no claim at all.
  set_claims(all, {});
  EXPECT_EQ(types(all), "S");
}

TEST(SetClaims, UnknownClaim)
{
  goto_programt p;
  add_claim(p, "", "a");
  add_claim(p, "", "b");
  add_claim(p, "", "c");
  try
  {
    set_claims(p, {"7"});
    FAIL();
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "claim 7 not found");
  }
  // The error comes after the body has been changed: by then all three claims are skips.
  EXPECT_EQ(types(p), "SSS");
}

TEST(SetClaims, TableSkipsInlinedFunctions)
{
  goto_functionst functions;
  add_claim(functions.function_map["c::f"].body, "c::f", "a");
  // The name follows the function in the claim's location, not the body that holds it.
  add_claim(functions.function_map["c::h"].body, "c::f", "b");
  add_claim(functions.function_map["c::i"].body, "c::f", "c");
  // A body marked as inlined is passed over: its claim stays an assertion though it was not
  // selected.
  functions.function_map["c::i"].type.set("#inlined", true);
  // one counter across the bodies: the claim of c::h is c::f.2
  set_claims(functions, {"c::f.2"});
  EXPECT_EQ(types(functions.function_map["c::f"].body), "S");
  EXPECT_EQ(types(functions.function_map["c::h"].body), "A");
  EXPECT_EQ(types(functions.function_map["c::i"].body), "A");
  EXPECT_THROW(set_claims(functions, {"c::f.3"}), std::string);
}

// Collects what f writes to std::cout. f has to return normally, because the old buffer is put
// back only after it.
std::string captured(const std::function<void()> &f)
{
  std::ostringstream out;
  std::streambuf *old = std::cout.rdbuf(out.rdbuf());
  f();
  std::cout.rdbuf(old);
  return out.str();
}

TEST(ShowClaims, PlainAndXml)
{
  const stub_language_registrationt stub_language;
  contextt context;
  namespacet ns(context);

  goto_programt p;
  targett a = add_claim(p, "c::f", "a");
  a->location.set_file("m.c");
  a->location.set_line(3u);
  a->location.set_comment("x < y & z");
  a->location.set_property("array bounds");
  // With neither comment nor property, this claim is described as "assertion" and its location
  // line stays blank. The skip after it gives no entry.
  add_claim(p, "", "b");
  p.add_instruction(SKIP);

  EXPECT_EQ(captured([&] { show_claims(ns, ui_message_handlert::UI_PLAIN, p); }),
            "Claim c::f.1:\n  file m.c line 3 function c::f\n  x < y & z\n  a\n\n"
            "Claim 1:\n  \n  assertion\n  b\n\n");

  // Only fragments are compared, so layout is free, but < and & in the comment must come out
  // escaped.
  std::string xml = captured([&] { show_claims(ns, ui_message_handlert::UI_XML, p); });
  for(const char *part :
      {"<number>c::f.1</number>", "<name>c::f.1</name>", "<line>3</line>", "<file>m.c</file>",
       "<function>c::f</function>", "<description>x &lt; y &amp; z</description>",
       "<property>array bounds</property>", "<expression>a</expression>",
       "<description>assertion</description>"})
    EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
}

} // namespace
