#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include <util/irep.h>

TEST(irep, empty_trees)
{
  irept a, b;
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), 0u);
  EXPECT_EQ(a.compare(b), 0);
  EXPECT_EQ(irept(""), a);
  EXPECT_EQ(a.id(), "");
}

TEST(irep, copy_on_write)
{
  irept t1("expr");
  t1.set("type", irept("int"));
  irept t2 = t1;
  t2.set("type", irept("bool"));
  t2.add("#location").set("line", 3);

  EXPECT_EQ(t1.find("type").id(), "int");
  EXPECT_TRUE(t1.find("#location").is_nil());
  EXPECT_EQ(t2.find("type").id(), "bool");
  EXPECT_NE(t1, t2);

  // writing into a grandchild leaves the shared original alone
  irept t3 = t1;
  t3.add("type").add("subtype").id("char");
  EXPECT_TRUE(t1.find("type").find("subtype").is_nil());
}

TEST(irep, comments_are_ignored_by_equality_and_hash)
{
  irept a("symbol");
  a.set("identifier", "x");
  irept b = a;
  b.add("#location").set("file", "f.c");

  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_FALSE(full_eq(a, b));
  EXPECT_NE(a.full_hash(), b.full_hash());
  EXPECT_EQ(a.compare(b), 0);
  EXPECT_TRUE(b.get_named_sub().find("#location") == b.get_named_sub().end());
  EXPECT_EQ(b.get_comments().size(), 1u);
}

TEST(irep, compare_texts)
{
  EXPECT_EQ(irept("ab").compare(irept("abc")), -1);
  EXPECT_EQ(irept("b").compare(irept("a")), 1);
  EXPECT_EQ(irept("a").compare(irept("abcd")), -3);

  irept x("x"), y("x");
  y.get_sub().push_back(irept("c"));
  EXPECT_EQ(x.compare(y), -1);
  EXPECT_TRUE(x < y);
  EXPECT_FALSE(y < x);
}

TEST(irep, absent_children)
{
  irept a("a");
  EXPECT_TRUE(a.find("nothing").is_nil());
  EXPECT_EQ(&a.find("nothing"), &get_nil_irep());
  EXPECT_EQ(a.get("nothing"), "");
  EXPECT_FALSE(a.get_bool("nothing"));
}

TEST(irep, numbers_and_flags)
{
  irept a;
  a.set("n", 4294967297L);
  EXPECT_EQ(a.get("n"), "1");
  a.set("n", -5);
  EXPECT_EQ(a.get("n"), "-5");

  const struct
  {
    const char *text;
    bool value;
  } flags[] = {{"true", false}, {"false", false}, {"1", true},
               {"42", true},    {"0", false},     {"", false}};
  for(const auto &f : flags)
  {
    a.set("flag", f.text);
    EXPECT_EQ(a.get_bool("flag"), f.value) << f.text;
  }
}

TEST(irep, number_keeps_children_of_the_child)
{
  irept a;
  a.add("n").set("inner", "x");
  a.set("n", 7);
  EXPECT_EQ(a.get("n"), "7");
  EXPECT_EQ(a.find("n").get("inner"), "x");
}

TEST(irep, moves)
{
  irept a("a"), t("t");
  a.move_to_sub(t);
  EXPECT_TRUE(t.is_nil());
  EXPECT_EQ(a.get_sub().back().id(), "t");

  irept u("u");
  a.move_to_named_sub("child", u);
  EXPECT_EQ(u.id(), "");
  EXPECT_FALSE(u.is_nil());
  EXPECT_EQ(a.find("child").id(), "u");

  irept v("v");
  a.move_to_named_sub("#c", v);
  EXPECT_EQ(a.get_comments().size(), 1u);
}

TEST(irep, pretty)
{
  irept s("symbol");
  s.set("identifier", "x");
  EXPECT_EQ(s.pretty(), "symbol\n  * identifier: x");

  irept e;
  e.get_sub().push_back(irept("x"));
  EXPECT_EQ(e.pretty(), "\n0: x");

  irept n("+");
  n.get_sub().push_back(irept("a"));
  n.set("#c", "y");
  EXPECT_EQ(n.pretty(), "+\n  * #c: y\n  0: a");
}

TEST(irep, assign_itself)
{
  // also when the tree is held only by itself, and when it is empty
  irept a("not");
  a.get_sub().push_back(irept("x"));
  irept &same = a;
  a = same;
  EXPECT_EQ(a.id(), "not");
  ASSERT_EQ(a.get_sub().size(), 1u);
  EXPECT_EQ(a.get_sub()[0].id(), "x");

  irept empty;
  irept &also = empty;
  empty = also;
  EXPECT_TRUE(empty.id().empty());
}

TEST(irep, assign_own_child)
{
  irept parent("not");
  parent.get_sub().push_back(irept("x"));
  parent = parent.get_sub()[0];
  EXPECT_EQ(parent.id(), "x");
  EXPECT_TRUE(parent.get_sub().empty());
}

TEST(irep, make_nil_and_nil_storage)
{
  irept a("a");
  a.make_nil();
  EXPECT_TRUE(a.is_nil());
  EXPECT_NE(&a.read(), &get_nil_irep().read());
  EXPECT_EQ(get_nil_irep().id(), "nil");
}

TEST(irep, remove)
{
  irept a("a");
  a.set("x", "1");
  a.set("#y", "2");
  a.remove("x");
  a.remove("#y");
  a.remove("absent");
  EXPECT_TRUE(a.get_named_sub().empty());
  EXPECT_TRUE(a.get_comments().empty());
}

// A left-nested sum of 100000 operands must not exhaust the call stack.
TEST(irep, deep_trees)
{
  const int depth = 100000;
  irept t("x");
  for(int i = 0; i < depth; i++)
  {
    irept plus("+");
    irept &ops = plus.add("operands");
    ops.get_sub().push_back(t);
    ops.get_sub().push_back(irept("y"));
    t.swap(plus);
  }

  irept copy = t;
  EXPECT_EQ(copy, t);
  EXPECT_EQ(copy.compare(t), 0);

  // an unshared structural copy forces the walks to descend
  irept other("x");
  for(int i = 0; i < depth; i++)
  {
    irept plus("+");
    irept &ops = plus.add("operands");
    ops.get_sub().push_back(other);
    ops.get_sub().push_back(irept("y"));
    other.swap(plus);
  }
  EXPECT_TRUE(other == t);
  EXPECT_TRUE(full_eq(other, t));
  EXPECT_EQ(other.compare(t), 0);
  EXPECT_EQ(other.hash(), t.hash());
  EXPECT_EQ(other.full_hash(), t.full_hash());

  // the text forms: the S-expression in full, the indented form down to
  // its depth limit and the S-expression below
  std::string expected;
  for(int i = 0; i < depth; i++)
    expected += "(\"+\" \"operands\" (\"\" \"\" ";
  expected += "(\"x\")";
  for(int i = 0; i < depth; i++)
    expected += " \"\" (\"y\")))";
  EXPECT_EQ(t.to_string(), expected);

  const irept *deep = &t;
  for(int level = 0; level < 1000; level += 2)
    deep = &deep->find("operands").get_sub()[0];
  const std::string pretty = t.pretty();
  EXPECT_EQ(pretty.rfind("+\n  * operands: \n    0: +\n", 0), 0u);
  EXPECT_NE(pretty.find("* operands: " + deep->find("operands").to_string()), std::string::npos);
  // the indented part grows with the square of the limit only
  EXPECT_LT(pretty.size(), expected.size() + 2500000);

  t.clear();
  copy.clear();
  other.clear();
}

// Named children keep their place while others are added and removed, and
// iterate in the order of the names' numbers.
TEST(irep, named_children_stay_put)
{
  irept a("a");
  irept &type = a.add("type");
  type.id("int");
  for(const char *n : {"zz_named_1", "value", "operands", "aa_named_2"})
    a.add(n).id(n);
  a.remove("value");
  EXPECT_EQ(&type, &a.add("type"));
  EXPECT_EQ(type.id(), "int");

  irep_namet previous;
  bool first = true;
  for(const auto &entry : a.get_named_sub())
  {
    if(!first)
    {
      EXPECT_TRUE(previous < entry.first);
    }
    previous = entry.first;
    first = false;
  }
  EXPECT_EQ(a.get_named_sub().size(), 4u);
}

// A tree released when the heap is exhausted (as while the error of an
// exhausted heap unwinds the run, destroying trees on its way) is freed
// without throwing: a throw from the destructor would end the process by
// std::terminate. The child process caps its address space just above
// what it holds, fills the heap, and then lets go of a tree whose release
// needs a work list longer than any before.
TEST(irep, release_with_the_heap_exhausted)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs address space of its own";
#else
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if(pid == 0)
  {
    // a wide tree: a root with many children of one child each
    irept root("root");
    irept::subt &children = root.get_sub();
    const int width = 400000;
    children.reserve(width);
    for(int i = 0; i < width; i++)
    {
      irept child("c");
      child.get_sub().push_back(irept("leaf"));
      children.push_back(child);
    }

    // the address space in use now, and a cap a little above it
    unsigned long pages = 0;
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if(statm == nullptr || std::fscanf(statm, "%lu", &pages) != 1)
      _exit(2);
    std::fclose(statm);
    const rlim_t cap = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(16) << 20);
    const struct rlimit limit = {cap, cap};
    if(setrlimit(RLIMIT_AS, &limit) != 0)
      _exit(3);
    // every block the heap still gives, down to the smallest
    static void *held[1 << 16];
    std::size_t count = 0;
    for(std::size_t size = std::size_t(1) << 24; size >= 8 && count < std::size(held);)
    {
      void *p = std::malloc(size);
      if(p == nullptr)
        size /= 2;
      else
        held[count++] = p;
    }
    if(std::malloc(8) != nullptr)
      _exit(4);

    root = irept();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}
