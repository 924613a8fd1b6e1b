// The names a run may write: one name or a family of names numbered by the
// iteration, and whether two of them may name one file.
#include <gtest/gtest.h>

#include <stdexcept>

#include <util/string_helpers.h>
#include <velmira/base/output_names.h>

#include "temp_dir.h"

namespace
{

using velmira::output_name;
using velmira::output_namet;

output_namet fixed(const std::string &name, const std::string &owner = "a")
{
  return output_name([name](unsigned) { return name; }, owner, name);
}

output_namet numbered(const std::string &name, const std::string &owner = "b")
{
  return output_name([name](unsigned n) { return insert_iteration(name, n); }, owner,
                     name + " numbered");
}

TEST(OutputNames, FamiliesAreFoundFromTwoNames)
{
  temp_dirt dir;
  const output_namet family = numbered(dir / "g.dot");
  EXPECT_TRUE(family.numbered);
  EXPECT_EQ(family.suffix, ".dot");
  EXPECT_EQ(family.prefix.substr(family.prefix.size() - 2), "g.");
  // a picture of every numbered file
  const output_namet pictures = output_name(
    [&dir](unsigned n) { return change_extension(insert_iteration(dir / "g.dot", n), "png"); }, "b",
    "pictures");
  EXPECT_EQ(pictures.suffix, ".png");
  // the picture of a numbered name without an extension is one name
  EXPECT_FALSE(output_name([](unsigned n)
                           { return change_extension(insert_iteration("g", n), "png"); },
                           "b", "picture")
                 .numbered);
}

TEST(OutputNames, NamesThatMayBeOneFile)
{
  temp_dirt dir;
  const std::string d = dir.path + "/";
  const struct
  {
    output_namet a, b;
    bool one;
  } cases[] = {
    {fixed(d + "x.dot"), fixed(d + "x.dot"), true},
    // one folder by two spellings
    {fixed(d + "x.dot"), fixed(d + "./x.dot"), true},
    {fixed(d + "x.dot"), fixed(d + "y.dot"), false},
    {fixed(d + "g.3.dot"), numbered(d + "g.dot"), true},
    // no number 0, no leading zero, no empty number
    {fixed(d + "g.0.dot"), numbered(d + "g.dot"), false},
    {fixed(d + "g.03.dot"), numbered(d + "g.dot"), false},
    {fixed(d + "g..dot"), numbered(d + "g.dot"), false},
    {fixed(d + "g.x.dot"), numbered(d + "g.dot"), false},
    {numbered(d + "g.dot"), numbered(d + "g.dot"), true},
    // g.11.dot is the 11th of one and the 1st of the other
    {numbered(d + "g.dot"), numbered(d + "g.1.dot"), false},
    {numbered(d + "g.dot"),
     output_name([&d](unsigned n) { return d + "g.1" + std::to_string(n) + ".dot"; }, "c", "c"),
     true},
    // g.15.dot against g.<n>5.dot
    {numbered(d + "g.dot"),
     output_name([&d](unsigned n) { return d + "g." + std::to_string(n) + "5.dot"; }, "c", "c"),
     true},
    {output_name([&d](unsigned n) { return d + "p.gb." + std::to_string(n) + ".tra"; }, "t", "t"),
     output_name([&d](unsigned n) { return d + "p.gb." + std::to_string(n) + ".lb.tra"; }, "u",
                 "u"),
     false},
  };
  for(const auto &c : cases)
  {
    EXPECT_EQ(velmira::may_name_one_file(c.a, c.b), c.one) << c.a.role << " / " << c.b.role;
    EXPECT_EQ(velmira::may_name_one_file(c.b, c.a), c.one) << c.b.role << " / " << c.a.role;
  }
}

TEST(OutputNames, TheFirstClashOfTwoOwnersIsRefused)
{
  temp_dirt dir;
  // names of one owner may be one file (the final file and its numbered
  // ones never are, but one output writes its own file once)
  EXPECT_NO_THROW(velmira::check_distinct_outputs(
    {fixed(dir / "x.dot", "a"), fixed(dir / "x.dot", "a"), fixed(dir / "y.dot", "b")}));
  try
  {
    velmira::check_distinct_outputs(
      {fixed(dir / "y.dot", "a"), numbered(dir / "x.dot", "b"), fixed(dir / "x.7.dot", "c")});
    ADD_FAILURE() << "no clash found";
  }
  catch(const std::runtime_error &e)
  {
    EXPECT_EQ(std::string(e.what()),
              (dir / "x.dot") + " numbered and " + (dir / "x.7.dot") + " name one file");
  }
}

}
