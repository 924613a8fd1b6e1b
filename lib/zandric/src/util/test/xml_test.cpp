/*
 * Checks how XML elements are built, written, escaped and read back, and how trees are converted
 * to elements and back. The layout tests compare the whole text, so indentation, attribute order
 * and line ends all count. The round trip goes through the elements in memory, not through parsed
 * text.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <util/xml.h>
#include <util/xml_irep.h>

TEST(xml, output_layout)
{
  // Attributes appear by name, "b" before "k", although "k" was set first; the data gives way to
  // the children.
  xmlt a("a");
  a.set_attribute("k", 1u);
  a.set_attribute("b", "'q'");
  a.data = "ignored when there are children";
  a.new_element("b").data = "x";
  a.new_element("empty");
  std::ostringstream out;
  a.output(out, 0);
  EXPECT_EQ(out.str(),
            "<a b=\"q\" k=\"1\">\n"
            "  <b>x</b>\n"
            "  <empty></empty>\n"
            "</a>\n");
}

TEST(xml, set_attribute_quotes)
{
  xmlt x;
  x.set_attribute("a", "\"x\"");
  x.set_attribute("b", "x");
  // Quotes that do not match are kept, while a lone quote is both first and last character and so
  // leaves an empty value.
  x.set_attribute("c", "\"x'");
  x.set_attribute("d", "\"");
  x.set_attribute("e", "''");
  EXPECT_EQ(x.attributes["a"], "x");
  EXPECT_EQ(x.attributes["b"], "x");
  EXPECT_EQ(x.attributes["c"], "\"x'");
  EXPECT_EQ(x.attributes["d"], "");
  EXPECT_EQ(x.attributes["e"], "");
}

TEST(xml, escaping)
{
  EXPECT_EQ(xmlt::escape("\t"), "&#9;");
  EXPECT_EQ(xmlt::escape("\xe9"), "&#233;");
  EXPECT_EQ(xmlt::escape("\"<&>"), "\"&lt;&amp;&gt;");
  EXPECT_EQ(xmlt::escape_attribute("\n\"<\xe9"), "\n&quot;&lt;\xe9");
}

TEST(xml, unescape)
{
  EXPECT_EQ(xmlt::unescape("&#65;&#66;"), "AB");
  // Only the low eight bits count: 300 - 256 = 44, the code of a comma.
  EXPECT_EQ(xmlt::unescape("&#300;"), ",");
  EXPECT_EQ(xmlt::unescape("a&amp;b&lt;"), "a&b<");
  // At the end of the text the semicolon may be absent.
  EXPECT_EQ(xmlt::unescape("x&gt"), "x>");
  EXPECT_EQ(xmlt::unescape("&#;"), std::string(1, '\0'));
  for(const char *bad : {"&quot;", "&;", "&#x41;", "&apos;"})
  {
    SCOPED_TRACE(bad);
    EXPECT_THROW(xmlt::unescape(bad), const char *);
  }
}

TEST(xml, find_and_swap)
{
  xmlt x("r");
  x.new_element("a").data = "1";
  x.new_element("a").data = "2";
  EXPECT_EQ(x.find("a")->data, "1");
  EXPECT_TRUE(x.find("z") == x.elements.end());
  xmlt y("s");
  x.swap(y);
  EXPECT_EQ(x.name, "s");
  EXPECT_EQ(y.elements.size(), 2u);
  y.clear();
  EXPECT_TRUE(y.name.empty() && y.elements.empty());
}

TEST(xml_irep, tree_form_and_round_trip)
{
  irept t("symbol");
  t.set("identifier", irept("x"));
  t.set("#type", irept("bool"));
  t.get_sub().push_back(irept("a<b"));

  xmlt x("t");
  convert(t, x);
  std::ostringstream out;
  x.output(out);
  EXPECT_EQ(out.str(),
            "<t>\n"
            "  <id>symbol</id>\n"
            "  <sub>\n"
            "    <id>a&lt;b</id>\n"
            "  </sub>\n"
            "  <named_sub name=\"identifier\">\n"
            "    <id>x</id>\n"
            "  </named_sub>\n"
            "  <comment name=\"#type\">\n"
            "    <id>bool</id>\n"
            "  </comment>\n"
            "</t>\n");

  irept back;
  convert(x, back);
  EXPECT_TRUE(full_eq(back, t));

  // Nil becomes an element without children, and such an element turns back into nil, replacing
  // the id held before.
  irept nil;
  nil.make_nil();
  xmlt xn("n");
  convert(nil, xn);
  EXPECT_TRUE(xn.elements.empty());
  irept nil_back("something");
  convert(xn, nil_back);
  EXPECT_TRUE(nil_back.is_nil());
}
