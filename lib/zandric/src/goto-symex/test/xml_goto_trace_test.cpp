// The XML form of goto traces.
#include <map>

#include <util/xml_irep.h>

#include <goto-symex/xml_goto_trace.h>

#include "trace_fixture.h"

using namespace symex_test;

namespace
{

// Builds traces step by step, converts them to XML and compares the element tree with what each
// kind of step should give. The steps point at instructions of the fixture's program, whose
// locations decide whether an element has a location child. Conversion goes through
// convert_trace(), and the static helpers read names, data and serialised locations out of the
// result. Child order is part of what is checked.
class XmlTraceTest: public TraceTest
{
protected:
  xmlt convert_trace(const goto_tracet &trace)
  {
    // The target starts with a wrong name and a child, so a conversion that added to it instead of
    // replacing it would show up in the name and the child list.
    xmlt xml("stale");
    xml.new_element("old");
    convert(ns, trace, xml);
    return xml;
  }

  // the names of the children, in order
  static std::vector<std::string> children(const xmlt &xml)
  {
    std::vector<std::string> names;
    for(const xmlt &e : xml.elements)
      names.push_back(e.name);
    return names;
  }

  static std::string data(const xmlt &xml, const std::string &child)
  {
    auto it = xml.find(child);
    // EXPECT_TRUE does not stop the test, so the next line must still avoid dereferencing end().
    EXPECT_TRUE(it != xml.elements.end()) << child;
    return it == xml.elements.end() ? "" : it->data;
  }

  static std::string location_of(const xmlt &step)
  {
    auto it = step.find("location");
    if(it == step.elements.end())
      return "";
    std::ostringstream out;
    it->output(out);
    return out.str();
  }

  // the location element that a location of prog.c at the line gives
  static std::string expected_location(unsigned line)
  {
    xmlt xml("location");
    convert(prog_location(line), xml);
    std::ostringstream out;
    xml.output(out);
    return out.str();
  }
};

TEST_F(XmlTraceTest, empty_trace_has_only_the_mode)
{
  goto_tracet trace;
  trace.mode = "C<";
  xmlt xml = convert_trace(trace);
  EXPECT_EQ(xml.name, "goto_trace");
  EXPECT_EQ(children(xml), std::vector<std::string>{"mode"});
  EXPECT_EQ(xml.elements.front().data, "C<"); // not escaped
  EXPECT_TRUE(xml.attributes.empty());
}

TEST_F(XmlTraceTest, location_element_is_the_generic_form_of_the_location)
{
  auto pc = instruction(LOCATION, 12);
  goto_tracet trace;
  add_step(trace, goto_trace_stept::LOCATION, pc, 1);
  xmlt xml = convert_trace(trace);
  ASSERT_EQ(children(xml), (std::vector<std::string>{"mode", "location-only"}));

  const xmlt &location = *xml.elements.back().find("location");
  EXPECT_EQ(location.elements.front().name, "id");
  std::map<std::string, std::string> named;
  for(const xmlt &e : location.elements)
    if(e.name == "named_sub")
    {
      // Each named part holds one id child with its value, and collecting them in a map makes
      // their order irrelevant.
      ASSERT_EQ(e.elements.size(), 1u);
      named[e.attributes.at("name")] = data(e, "id");
    }
  EXPECT_EQ(
    named,
    (std::map<std::string, std::string>{{"file", "prog.c"}, {"line", "12"}, {"function", "main"}}));
}

TEST_F(XmlTraceTest, failures_outputs_and_escaping)
{
  auto assertion = instruction(ASSERT, 14);
  auto printing = program.add_instruction(OTHER); // no location

  goto_tracet trace;
  // An assertion that holds gives no element, which is why three steps yield only an output and a
  // failure.
  add_step(trace, goto_trace_stept::ASSERT, assertion, 1).cond_value = true;
  goto_trace_stept &output = add_step(trace, goto_trace_stept::OUTPUT, printing, 2);
  output.format_string = "%d<\n";
  output.output_args.push_back(num(7));
  output.thread_nr = 3;
  add_step(trace, goto_trace_stept::ASSERT, assertion, 3).comment = "a<b & c\n\xc3\xa9";

  xmlt xml = convert_trace(trace);
  ASSERT_EQ(children(xml), (std::vector<std::string>{"mode", "output", "failure"}));

  const xmlt &out = *std::next(xml.elements.begin());
  // The printing instruction has no location, so the element has no location child. The text is
  // the format filled in with 7 and then escaped, the line end included.
  EXPECT_EQ(children(out), (std::vector<std::string>{"step_nr", "thread", "text"}));
  EXPECT_EQ(data(out, "step_nr"), "2");
  EXPECT_EQ(data(out, "thread"), "3");
  EXPECT_EQ(data(out, "text"), "7&lt;&#10;");

  const xmlt &failure = xml.elements.back();
  EXPECT_EQ(children(failure), (std::vector<std::string>{"reason", "thread", "location"}));
  // Bytes above ASCII are escaped one by one: the two bytes 0xC3 and 0xA9 become the numbers 195
  // and 169, not one code point.
  EXPECT_EQ(data(failure, "reason"), "a&lt;b &amp; c&#10;&#195;&#169;");
  EXPECT_EQ(location_of(failure), expected_location(14));
}

TEST_F(XmlTraceTest, assignments)
{
  symbolt named;
  named.name = "c::main::1::count";
  named.base_name = "count";
  named.pretty_name = "count";
  named.mode = "C";
  named.type = int_type();
  context.add(named);

  auto pc = instruction(ASSIGN, 20);
  auto no_location = program.add_instruction(ASSIGN);

  goto_tracet trace;
  add_assignment(trace, pc, 1, "x", num(5));                                 // no pretty name
  add_assignment(trace, pc, 2, "c::main::1::count", num(1));                 // pretty name, mode
  add_assignment(trace, no_location, 3, "c::unknown", num(2)).thread_nr = 4; // not in the table
  goto_trace_stept &nil_value =
    add_assignment(trace, pc, 4, "x", static_cast<const exprt &>(get_nil_irep()));
  // The helper typed the left side after the nil value, so it is replaced by a properly typed x.
  nil_value.original_lhs = sym("x");
  goto_trace_stept &from_lhs = add_assignment(trace, pc, 5, "y", num(3));
  // With original_lhs nil the identifier comes from lhs, which is given the plain name so that y
  // is found in the symbol table.
  from_lhs.original_lhs.make_nil();
  from_lhs.lhs = sym("y");

  xmlt xml = convert_trace(trace);
  ASSERT_EQ(xml.elements.size(), 6u);
  auto it = std::next(xml.elements.begin());

  const std::vector<std::string> fields = {"thread", "identifier", "base_name", "display_name",
                                           "value",  "type",       "step_nr"};
  // location and mode come first when present; the seven fields follow in this order for every
  // assignment, even when their data is empty.
  auto with = [&](std::vector<std::string> front)
  {
    front.insert(front.end(), fields.begin(), fields.end());
    return front;
  };
  const std::string int_text = from_type(ns, "x", int_type());

  // The fourth assignment has no value, so that text is empty and its type comes from the symbol
  // table. c::unknown is not in the table, so it has no mode and empty names but keeps the type of
  // its value.
  struct
  {
    std::vector<std::string> children;
    std::vector<std::string> data; // the data of the fields
  } expected[] = {
    {with({"location", "mode"}), {"0", "x", "x", "x", "5", int_text, "1"}},
    {with({"location", "mode"}), {"0", "c::main::1::count", "count", "count", "1", int_text, "2"}},
    {with({}), {"4", "c::unknown", "", "", "2", int_text, "3"}},
    {with({"location", "mode"}), {"0", "x", "x", "x", "", int_text, "4"}},
    {with({"location", "mode"}), {"0", "y", "y", "y", "3", int_text, "5"}},
  };

  for(const auto &e : expected)
  {
    const xmlt &a = *it++;
    EXPECT_EQ(a.name, "assignment");
    EXPECT_EQ(children(a), e.children) << e.data[1];
    for(unsigned i = 0; i < fields.size(); i++)
      EXPECT_EQ(data(a, fields[i]), e.data[i]) << e.data[1] << " " << fields[i];
  }

  it = std::next(xml.elements.begin());
  EXPECT_EQ(location_of(*it), expected_location(20));
  EXPECT_EQ(data(*std::next(it), "mode"), "C");
}

TEST_F(XmlTraceTest, location_only_steps)
{
  auto assign = instruction(ASSIGN, 20);
  auto at21 = instruction(OTHER, 21);
  auto no_file = program.add_instruction(LOCATION);
  no_file->location.set_line(99);

  goto_tracet trace;
  add_assignment(trace, assign, 1, "x", num(5));
  add_step(trace, goto_trace_stept::LOCATION, assign, 2); // where the assignment was
  add_step(trace, goto_trace_stept::ASSUME, at21, 3);
  add_step(trace, goto_trace_stept::LOCATION, at21, 4);    // same place again
  add_step(trace, goto_trace_stept::LOCATION, no_file, 5); // keeps the previous location
  add_step(trace, goto_trace_stept::LOCATION, at21, 6);
  add_step(trace, goto_trace_stept::LOCATION, assign, 7);

  xmlt xml = convert_trace(trace);
  ASSERT_EQ(children(xml),
            (std::vector<std::string>{"mode", "assignment", "location-only", "location-only"}));
  const xmlt &first = *std::next(xml.elements.begin(), 2);
  EXPECT_EQ(children(first), (std::vector<std::string>{"step_nr", "thread", "location"}));
  EXPECT_EQ(data(first, "step_nr"), "3");
  EXPECT_EQ(location_of(first), expected_location(21));
  EXPECT_EQ(data(xml.elements.back(), "step_nr"), "7");
}

} // namespace
