/*
 * Checks the byte format in which trees are written and read back. A number takes four bytes,
 * highest first; a text ends with a zero byte and escapes zero bytes and backslashes; a tree is a
 * number, followed by its body on first use. Repeated trees and strings therefore shrink to a
 * number. Some helpers build such bytes by hand, while read_tree() and write_tree() use a new
 * container for each call, so nothing carries over. Damaged, truncated and very deep inputs are
 * covered too.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include <util/irep_serialization.h>
#include <util/symbol_serialization.h>

namespace
{

std::string number(unsigned u)
{
  std::ostringstream out;
  write_long(out, u);
  return out.str();
}

std::string text(const std::string &s)
{
  std::ostringstream out;
  write_string(out, s);
  return out.str();
}

// a body: string reference (with the text on first use) and entries
std::string string_ref(unsigned n, const std::string &t, bool first = true)
{
  return number(n) + (first ? text(t) : std::string());
}

// reads one tree reference from the bytes; returns the failure text,
// or "" on success
std::string read_tree(const std::string &bytes, irept &dest)
{
  irep_serializationt::ireps_containert container;
  irep_serializationt reader(container);
  std::istringstream in(bytes);
  // Without a buffer std::cerr drops what the reader reports, which keeps the many expected
  // failures out of the test output.
  std::streambuf *old_err = std::cerr.rdbuf(nullptr);
  std::string result;
  try
  {
    reader.reference_convert(in, dest);
  }
  catch(const char *e)
  {
    result = e;
  }
  catch(int)
  {
    result = "int";
  }
  // Both thrown types are caught above, so this line is reached after them too. Setting a buffer
  // also clears the error state that the null buffer caused.
  std::cerr.rdbuf(old_err);
  return result;
}

irept sample_tree()
{
  irept t("plus");
  irept leaf("symbol");
  leaf.set("identifier", irept("x"));
  leaf.set("#type", irept("signedbv"));
  // The same leaf goes in twice to give the writer something to share.
  t.get_sub().push_back(leaf);
  t.get_sub().push_back(leaf);
  t.set("type", irept("signedbv"));
  t.add("type").set("width", 32);
  t.set("#location", irept(""));
  t.add("#location").set("file", irep_idt("a\\b"));
  // The length of 10 is needed because a plain literal would end at the NUL within it.
  t.set("text", irept(std::string("nul\0inside", 10)));
  return t;
}

std::string write_tree(const irept &t)
{
  irep_serializationt::ireps_containert container;
  irep_serializationt writer(container);
  std::ostringstream out;
  writer.reference_convert(t, out);
  return out.str();
}

} // namespace

TEST(irep_serialization, numbers_and_texts)
{
  EXPECT_EQ(number(0x01020304), std::string("\x01\x02\x03\x04", 4));
  EXPECT_EQ(text(""), std::string(1, '\0'));
  // Four bytes become seven: the NUL and the backslash each get a backslash in front, and a zero
  // byte ends the text.
  EXPECT_EQ(text(std::string("a\0\\b", 4)), std::string("a\\\0\\\\b\0", 7));

  std::istringstream in(std::string("\x12\x34\x56\x78\xab", 5));
  // This read takes four of the five bytes. The next one finds a single byte and hits the end,
  // which leaves the stream failed for the third.
  EXPECT_EQ(irep_serializationt::read_long(in), 0x12345678u);
  // the end of input within a number gives all ones, a failed stream 0
  EXPECT_EQ(irep_serializationt::read_long(in), 0xffffffffu);
  EXPECT_EQ(irep_serializationt::read_long(in), 0u);
}

TEST(irep_serialization, exact_bytes_of_a_leaf)
{
  irept x("x");
  unsigned s = irep_idt("x").get_no();

  irep_serializationt::ireps_containert container;
  irep_serializationt writer(container);
  std::ostringstream out;
  writer.reference_convert(x, out);
  // Eleven bytes: four for tree number 0, four for the string number, then "x" with its end mark,
  // and a zero byte that closes the body.
  EXPECT_EQ(out.str(), number(0) + number(s) + std::string("x\0\0", 3));
  EXPECT_EQ(out.str().size(), 11u);

  // This is another object with equal content, so just the four bytes of its reference are added,
  // 11 + 4 = 15.
  writer.reference_convert(irept("x"), out);
  EXPECT_EQ(out.str().size(), 15u);
  EXPECT_EQ(out.str().substr(11), number(0));

  // a new serialiser over the same container starts afresh
  irep_serializationt again(container);
  std::ostringstream out2;
  again.reference_convert(x, out2);
  EXPECT_EQ(out2.str().size(), 11u);
}

TEST(irep_serialization, sharing_on_both_sides)
{
  irept t = sample_tree();
  std::string bytes = write_tree(t);

  // the leaf is spelled out once, "signedbv" once
  EXPECT_EQ(bytes.find("identifier"), bytes.rfind("identifier"));
  EXPECT_EQ(bytes.find("signedbv"), bytes.rfind("signedbv"));

  irept back;
  ASSERT_EQ(read_tree(bytes, back), "");
  // the escaped NUL reads back as it was written
  EXPECT_EQ(back.get("text").as_string(), std::string("nul\0inside", 10));
  EXPECT_TRUE(full_eq(back, t));
  EXPECT_EQ(back.find("#location").get("file"), "a\\b");

  // a tree referred to twice is one node
  EXPECT_EQ(&back.get_sub()[0].read(), &back.get_sub()[1].read());
  // Changing one of the shared nodes must detach it first, so its sibling keeps x.
  back.get_sub()[0].set("identifier", irept("y"));
  EXPECT_EQ(back.get_sub()[1].find("identifier").id(), "x");

  // a tree that differs from an earlier one only in a comment is new
  irept a("e"), b("e");
  b.set("#c", irept("1"));
  irep_serializationt::ireps_containert container;
  irep_serializationt writer(container);
  std::ostringstream out;
  writer.reference_convert(a, out);
  std::size_t after_a = out.str().size();
  writer.reference_convert(b, out);
  // b gets the new number 1 instead of a reference to 0, and its body follows.
  EXPECT_EQ(out.str().substr(after_a, 4), number(1));
  EXPECT_GT(out.str().size(), after_a + 4);
}

TEST(irep_serialization, reader_places_entries_by_name)
{
  // tree 0 with id "t", a named entry "#note" given with the N marker
  std::string bytes = number(0) + string_ref(1, "t") + "N" + string_ref(2, "#note") + number(1) +
    string_ref(3, "v") + std::string(2, '\0');
  irept t;
  ASSERT_EQ(read_tree(bytes, t), "");
  EXPECT_EQ(t.id(), "t");
  EXPECT_TRUE(t.get_named_sub().empty());
  // The "#" in the name decides the place, not the marker, so the entry lands among the comments.
  EXPECT_EQ(t.get_comments().at("#note").id(), "v");
}

TEST(irep_serialization, damaged_inputs_fail)
{
  const std::string leaf1 = number(1) + string_ref(2, "c") + std::string(1, '\0');
  struct caset
  {
    const char *what;
    std::string bytes;
    std::string failure;
  };
  // Faults in the order or the end of a body are thrown as an int, the others as a text. In the
  // third row the child claims number 0 while tree 0 itself is still being read.
  const caset cases[] = {
    {"S after N",
     number(0) + string_ref(1, "p") + "N" + string_ref(3, "n") + leaf1 + "S" + number(1) +
       std::string(1, '\0'),
     "int"},
    {"no terminator", number(0) + string_ref(1, "p"), "int"},
    {"tree number defined twice",
     number(0) + string_ref(1, "p") + "S" + number(0) + string_ref(2, "c") + std::string(2, '\0'),
     "irep id read twice."},
    {"huge tree number", number(0xffffffff) + string_ref(1, "p") + std::string(1, '\0'),
     "irep reference number out of range."},
    {"huge string number", number(0) + number(0xfffffff0) + std::string(2, '\0'),
     "irep reference number out of range."},
    {"text without end", number(0) + number(1) + "abc", "irep text not terminated."},
    {"escape at the end", number(0) + number(1) + "ab\\", "irep text not terminated."},
    {"empty", "", "irep reference truncated."},
  };
  for(const caset &c : cases)
  {
    SCOPED_TRACE(c.what);
    irept t;
    EXPECT_EQ(read_tree(c.bytes, t), c.failure);
  }

  // the terminator failure is reported on standard error
  std::ostringstream err;
  std::streambuf *old_err = std::cerr.rdbuf(err.rdbuf());
  irep_serializationt::ireps_containert container;
  irep_serializationt reader(container);
  std::istringstream in(cases[0].bytes);
  irept t;
  EXPECT_THROW(reader.reference_convert(in, t), int);
  std::cerr.rdbuf(old_err);
  EXPECT_EQ(err.str(), "irep not terminated. \n");
  // A failed read leaves what it had read so far in the destination, here the id.
  EXPECT_EQ(t.id(), "p");

  // every truncation of a valid file fails cleanly
  std::string bytes = write_tree(sample_tree());
  // n stops short of the full size, so even the longest prefix lacks the last end mark.
  for(std::size_t n = 0; n < bytes.size(); n++)
  {
    irept partial;
    EXPECT_NE(read_tree(bytes.substr(0, n), partial), "") << n;
  }
}

TEST(irep_serialization, deep_nesting)
{
  // 200000 nested bodies, read without recursion
  const unsigned depth = 200000;
  std::string bytes;
  for(unsigned i = 0; i < depth; i++)
    bytes += number(i) + string_ref(0, "", i == 0) + "S";
  // The leaf and each of its 200000 parents need an end mark, hence depth + 1 zero bytes.
  bytes += number(depth) + number(1) + text("leaf") + std::string(depth + 1, '\0');

  irept t;
  ASSERT_EQ(read_tree(bytes, t), "");
  const irept *p = &t;
  unsigned levels = 0;
  // The walk down is a loop as well, so the check itself needs no deep call stack.
  while(!p->get_sub().empty())
  {
    p = &p->get_sub()[0];
    levels++;
  }
  EXPECT_EQ(levels, depth);
  EXPECT_EQ(p->id(), "leaf");

  // and a deep tree is written without recursion
  irept chain("end");
  for(unsigned i = 0; i < 100000; i++)
  {
    irept parent("n");
    // Each round wraps the chain made so far, so "end" finally lies 100000 levels below the root.
    parent.get_sub().push_back(chain);
    parent.set("k", irept(i % 2 ? "a" : "b"));
    chain = parent;
  }
  irept back;
  ASSERT_EQ(read_tree(write_tree(chain), back), "");
  EXPECT_TRUE(full_eq(back, chain));
}

TEST(symbol_serialization, round_trip)
{
  symbolt s;
  s.name = "c::main";
  s.base_name = "main";
  s.mode = "C";
  s.type = typet("code");
  s.is_extern = true;

  irep_serializationt::ireps_containert container;
  std::ostringstream out;
  {
    symbol_serializationt writer(container);
    writer.convert(s, out);
    // The second record of the same symbol can refer back to the first, which is why both reads
    // below must yield one shared node.
    writer.convert(s, out);
  }

  symbol_serializationt reader(container);
  std::istringstream in(out.str());
  irept t1, t2;
  reader.convert(in, t1);
  reader.convert(in, t2);
  EXPECT_EQ(&t1.read(), &t2.read());
  symbolt back;
  back.from_irep(t1);
  EXPECT_EQ(back.name, "c::main");
  EXPECT_EQ(back.mode, "C");
  EXPECT_TRUE(back.is_extern);
  EXPECT_EQ(back.type.id(), "code");
}
