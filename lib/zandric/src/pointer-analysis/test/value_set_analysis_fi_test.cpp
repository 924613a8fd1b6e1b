// The flow-insensitive value sets at work: assignment, statements,
// freeing, calls and returns, the printed form, the tracking modes, and
// the three analyses over hand-built programs.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>

#include <testing/capture.h>
#include <util/std_code.h>
#include <util/std_types.h>

#include <pointer-analysis/value_set_analysis_fi.h>
#include <pointer-analysis/value_set_analysis_fivr.h>
#include <pointer-analysis/value_set_analysis_fivrns.h>

#include "value_set_fixture.h"

namespace
{

typedef goto_programt::targett targett;

// Builds a statement from its name and copied operands, with no check that they fit, so a test can
// also form a bad one such as an assign with a single operand.
exprt code(const char *statement, const exprt::operandst &operands = {})
{
  codet c(statement);
  for(const exprt &op : operands)
    c.copy_to_operands(op);
  return c;
}

// the value set of a kind, with steps between locations of one function
template<typename VS> class FiSetTest: public ValueSetTest
{
protected:
  // One value set serves a whole test, so what a step writes is there for the later ones. The
  // positions in it are state too: step and at both overwrite them.
  VS v;

  // one step from location l to l + 1: fi runs the effect, the others
  // also hand over
  void step(unsigned l, const std::function<void()> &effect)
  {
    v.from_location = l;
    v.to_location = l + 1;
    // The flag is cleared first, so that after the step it tells whether this one effect added
    // anything.
    if constexpr(!VS::has_ranges)
      v.changed = false;
    effect();
    // The handover has to follow the effect, while from and to still name this step. Queries at l
    // + 1 rely on it having run.
    if constexpr(VS::has_ranges)
      v.handover();
  }

  // The plain kind has no keep_previous parameter, so the flag is dropped there without notice;
  // pass true only in tests of the kinds with ranges.
  void assign(const exprt &lhs, const exprt &rhs, bool keep_previous = false)
  {
    if constexpr(VS::has_ranges)
      v.assign(lhs, rhs, ns, keep_previous);
    else
      v.assign(lhs, rhs, ns);
  }

  // the objects of expr at location l
  std::string at(unsigned l, const exprt &expr)
  {
    // Both positions move to l and stay there after the query. Code that writes to v directly must
    // set from_location again; step does so itself.
    v.from_location = v.to_location = l;
    value_sett::expr_listt list;
    v.get_value_set(expr, list, ns);
    // The text names each object with its offset, as in "a@0 b@0" for two objects at offset 0.
    return render(list);
  }

  std::string printed()
  {
    std::ostringstream out;
    v.output(ns, out);
    return out.str();
  }
};

typedef ::testing::Types<value_set_fit, value_set_fivrt, value_set_fivrnst> all_kinds;
TYPED_TEST_SUITE(FiSetTest, all_kinds);

// The alias gives the same fixture a second suite name, so that tests of replacement and ranges
// run for two kinds while the FiSetTest ones run for all three.
template<typename VS> using FiRangesTest = FiSetTest<VS>;
typedef ::testing::Types<value_set_fivrt, value_set_fivrnst> ranges_kinds;
TYPED_TEST_SUITE(FiRangesTest, ranges_kinds);

// TEST_F builds class names from its first argument, which therefore has to be a plain identifier
// and not a template with arguments. These names serve the tests of a single kind.
typedef FiSetTest<value_set_fit> FiPlainTest;
typedef FiSetTest<value_set_fivrt> FivrSetTest;
typedef FiSetTest<value_set_fivrnst> FivrnsSetTest;

TEST_F(FiPlainTest, AssignmentAccumulates)
{
  exprt p = var("p", int_ptr);
  // Makes p a tracked variable. Without an entry the assignments below would be dropped, as the
  // untracked variable at the end shows.
  v.get_entry("p", "");

  const struct
  {
    const char *object;
    // True only when the object is new to the set: a and b each count once, and their second
    // assignment leaves { a, b } as it was.
    bool changed;
  } steps[] = {{"a", true}, {"b", true}, {"a", false}, {"b", false}};
  for(const auto &s : steps)
  {
    step(0, [&] { assign(p, address_of(var(s.object))); });
    EXPECT_EQ(v.changed, s.changed) << s.object;
  }
  // Each step led from 0 to 1, yet the query at 0 sees both objects: an assignment neither
  // replaces older objects nor is tied to a location.
  EXPECT_EQ(at(0, p), "a@0 b@0");

  // an untracked variable is not written and sets nothing
  step(0, [&] { assign(var("untracked", int_ptr), address_of(var("c"))); });
  EXPECT_FALSE(v.changed);
  // Looks into the map itself, because get_entry would create the entry whose absence is checked.
  EXPECT_EQ(v.values.count("untracked"), 0u);
}

TYPED_TEST(FiRangesTest, AssignmentReplacesAtTheSuccessor)
{
  // The fixture is a template base class of a typed test, so its members are found only through
  // this->.
  exprt p = var("p", this->int_ptr);
  this->v.get_entry("p", "");

  // The effect of a step from l shows at l + 1: a written from 1 is read at 2, and b written from
  // 2 replaces it at 3.
  this->step(1, [&] { this->assign(p, address_of(var("a"))); });
  this->step(2, [&] { this->assign(p, address_of(var("b"))); });
  EXPECT_EQ(this->at(2, p), "a@0");
  EXPECT_EQ(this->at(3, p), "b@0");

  // keep_previous keeps what held at the from position
  this->step(3, [&] { this->assign(p, address_of(var("c")), true); });
  EXPECT_EQ(this->at(4, p), "b@0 c@0");

  // the false case of a condition is assigned with keep_previous
  this->step(4, [&] { this->assign(p, if_expr(address_of(var("a")), address_of(var("d")))); });
  // At 4 the set was { b, c }. The true case brings a; the false case adds d and, by
  // keep_previous, b and c as well, so a conditional assignment does not drop the old objects.
  EXPECT_EQ(this->at(5, p), "a@0 b@0 c@0 d@0");
  // Later steps leave the sets of earlier locations as they were.
  EXPECT_EQ(this->at(3, p), "b@0");
}

TYPED_TEST(FiRangesTest, AValueThatRefersToTheVariable)
{
  // p holds x; q holds the variable p itself
  exprt p = var("p", this->int_ptr), q = var("q", this->int_ptr);
  auto &v = this->v;
  // insert_from files an object under the current from position, so this must be set before the
  // two inserts; the step below then starts from the same location 1.
  v.from_location = 1;
  v.insert_from(v.get_entry("p", "").object_map, TypeParam::object_numbering.number(var("x")),
                value_sett::objectt(mp_integer(0)));
  v.insert_from(v.get_entry("q", "").object_map, TypeParam::object_numbering.number(var("p")),
                value_sett::objectt(mp_integer(0)));

  this->step(1, [&] { this->assign(p, q); });

  // fivr keeps the previous objects, fivrns replaces them
  const bool keeps = std::is_same_v<TypeParam, value_set_fivrt>;
  // The old set of p is { x } and the assigned one is { p }, since q holds p. Keeping gives both,
  // replacing gives p alone.
  EXPECT_EQ(this->at(2, p), keeps ? "p@0 x@0" : "p@0");
}

TYPED_TEST(FiSetTest, StructsAndArraysAreSplit)
{
  // struct { int *m1; void method(); int *m2; }
  struct_typet st;
  st.components().push_back(struct_typet::componentt("m1", this->int_ptr));
  // A code component between the two pointers: it gets no entry, and the copy must pass over it
  // without shifting m2.
  st.components().push_back(struct_typet::componentt("method", code_typet()));
  st.components().push_back(struct_typet::componentt("m2", this->int_ptr));
  exprt s = var("s", st), t = var("t", st);
  // The key is cut after its first letter: "s.m1" becomes the identifier "s" and the suffix ".m1".
  for(const char *key : {"s.m1", "s.m2", "t.m1", "t.m2"})
    this->v.get_entry(std::string(key, 1), key + 1);

  this->step(1,
             [&]
             {
               this->assign(member(t, "m1", this->int_ptr), address_of(var("a")));
               this->assign(member(t, "m2", this->int_ptr), address_of(var("b")));
             });
  // A whole-struct assignment must reach the entry of each pointer member: t.m1 goes to s.m1 and
  // t.m2 to s.m2.
  this->step(2, [&] { this->assign(s, t); });
  EXPECT_EQ(this->at(3, member(s, "m1", this->int_ptr)), "a@0");
  EXPECT_EQ(this->at(3, member(s, "m2", this->int_ptr)), "b@0");

  // the code component keeps its operand position in a struct value
  exprt value("struct", st);
  // The nil operand stands in the place of method. Were it left out, the address of d would be
  // operand 1 and no longer line up with m2.
  value.copy_to_operands(address_of(var("c")), exprt("nil"), address_of(var("d")));
  this->step(3, [&] { this->assign(s, value); });
  // With ranges d replaces the b copied from t; the plain kind still holds b from the step before.
  EXPECT_EQ(this->at(4, member(s, "m2", this->int_ptr)), TypeParam::has_ranges ? "d@0" : "b@0 d@0");

  // a declared structure's pointer members may point anywhere
  this->step(4, [&] { this->v.apply_code(code("decl", {s}), this->ns); });
  // Only the presence of "unknown" is checked, because the plain kind also lists the objects
  // assigned earlier.
  EXPECT_NE(this->at(5, member(s, "m1", this->int_ptr)).find("unknown"), std::string::npos);

  // arrays of pointers share one element entry
  typet pointers = array_type(this->int_ptr, 4);
  exprt a = var("arr_a", pointers), b = var("arr_b", pointers);
  // The suffix "[]" stands for all elements, so the write through arr_b[i] below is read back from
  // arr_a[0] after the copy, whatever i is.
  this->v.get_entry("arr_a", "[]");
  this->v.get_entry("arr_b", "[]");
  // Location 4 is used a second time. That does no harm, as this step touches only arr_b, which
  // the declaration of s did not write.
  this->step(4, [&] { this->assign(index(b, var("i")), address_of(var("x"))); });
  this->step(5, [&] { this->assign(a, b); });
  EXPECT_EQ(this->at(6, index(a, num(0))), "x@0");
}

TYPED_TEST(FiSetTest, StatementErrors)
{
  auto &v = this->v;
  const typet &int_ptr = this->int_ptr;
  exprt p = var("p", int_ptr);
  v.get_entry("p", "");

  // Each row is a statement that must be refused, with the exact text thrown: a left side that
  // cannot be assigned, a missing operand, a declaration of an array element, and a free of an
  // integer.
  const struct
  {
    exprt code;
    std::string text;
  } cases[] = {
    {code("assign", {exprt("plus", int_ptr), p}), "assign NYI: `plus'"},
    {code("assign", {p}), "assignment expected to have two operands"},
    {code("decl", {index(var("arr", array_type(int_ptr, 2)), num(0))}),
     "decl expected to have symbol on lhs"},
    {code("free", {var("i")}), "free expected to have pointer-type operand"},
  };
  // thrown gives back the text of the exception, or an empty string when there is none; the loop
  // over harmless statements below relies on the latter.
  for(const auto &c : cases)
    EXPECT_EQ(thrown([&] { v.apply_code(c.code, this->ns); }), c.text);

  EXPECT_EQ(thrown([&] { v.do_function_call("c::h", {}, this->ns); }), "identifier c::h not found");

  // statements without a points-to effect
  for(const char *statement : {"cost", "expression", "printf", "lock", "nondet", "return"})
    EXPECT_EQ(thrown([&] { v.apply_code(code(statement), this->ns); }), "");

  // The capture has to start before the call, since the refused statement is also printed to
  // stderr, which is checked afterwards.
  capture_stdiot io;
  EXPECT_EQ(thrown([&] { v.apply_code(code("asm"), this->ns); }),
            std::string(TypeParam::class_name()) + ": unexpected statement: asm");
  EXPECT_NE(io.err.str().find("asm"), std::string::npos);
}

TEST_F(FiPlainTest, PrintedForm)
{
  const exprt p1 = var("po1"), p2 = var("po2"), p3 = var("po3");
  // A reference into v.values: it dangles once the map is cleared, so the second half of the test
  // fetches a new one.
  auto &x = v.get_entry("x", "").object_map;
  v.insert(x, v.object_numbering.number(p1), value_sett::objectt(mp_integer(0)));
  v.insert(x, v.object_numbering.number(p2), value_sett::objectt(mp_integer(4)));
  // Inserted without an offset, the object is printed with * in the offset's place.
  v.insert(x, p3);
  EXPECT_EQ(printed(), "x = { <po1, 0, int>, <po2, 4, int>, <po3, *, int> } \n");

  // a break after every separator once the texts pass 39 characters
  v.values.clear();
  auto &y = v.get_entry("y", "").object_map;
  for(const char *name : {"long_object_name_one", "long_object_name_two", "long_object_name_3"})
    v.insert(y, v.object_numbering.number(var(name)), value_sett::objectt(mp_integer(0)));
  // Each text is 30 characters long. After the first the line goes on; two make 60, so the break
  // comes after the second separator.
  EXPECT_EQ(printed(),
            "y = { <long_object_name_one, 0, int>, <long_object_name_two, 0, int>, "
            "\n      <long_object_name_3, 0, int> } \n");

  v.values.clear();
  EXPECT_EQ(printed(), "");
}

TEST_F(FivrSetTest, PrintedForm)
{
  const exprt p1 = var("pr1"), p2 = var("pr2"), p3 = var("pr3");
  auto &x = v.get_entry("x", "").object_map;
  v.insert_from(x, v.object_numbering.number(p1), value_sett::objectt(mp_integer(0)));
  v.insert_from(x, v.object_numbering.number(p2), value_sett::objectt(mp_integer(4)));
  v.insert_from(x, v.object_numbering.number(p3), value_sett::objectt());
  // Unlike the plain form, each object stands on a line of its own, with an empty line between
  // neighbours.
  EXPECT_EQ(printed(),
            "x = { \n"
            "      <pr1, 0, int>\n"
            "\n"
            "      <pr2, 4, int>\n"
            "\n"
            "      <pr3, *, int>\n"
            " } \n");

  v.values.clear();
  auto &u = v.get_entry("u", "").object_map;
  v.insert_from(u, v.object_numbering.number(exprt("unknown", int_ptr)), value_sett::objectt());
  // An unknown object prints * both for its name and for its offset; only its type is still shown.
  EXPECT_EQ(printed(), "u = { \n      <*, *, int *>\n } \n");
}

TEST_F(FivrnsSetTest, PrintedFormShowsTheFromPosition)
{
  // pn0 is numbered before pn1, so it is printed first
  const unsigned pn0 = v.object_numbering.number(var("pn0"));
  auto &z = v.get_entry("z", "").object_map;
  // pn1 is entered at location 9 and the set is printed at 0, where pn1 does not hold; hence the
  // empty braces.
  v.from_location = 9;
  v.insert_from(z, v.object_numbering.number(var("pn1")), value_sett::objectt(mp_integer(0)));
  v.from_location = 0;
  EXPECT_EQ(printed(), "z = { \n       } \n");

  // an object that does not hold here still breaks the line
  v.insert_from(z, pn0, value_sett::objectt(mp_integer(0)));
  // pn0 was entered at 0 and is shown. The separator after it is written because pn1 follows in
  // the set, although pn1 itself is left out.
  EXPECT_EQ(printed(), "z = { \n      <pn0, 0, int>\n\n       } \n");
}

// ---- the analyses over hand-built programs

template<typename A> class FiAnalysisTest: public ValueSetTest
{
protected:
  goto_functionst functions;
  // Built before SetUp adds the globals. This works because the analysis looks at the symbols
  // through ns when it runs.
  A analysis{ns};

  void SetUp() override
  {
    ValueSetTest::SetUp();
    for(const char *g : {"a", "b"})
      global(g, int_type());
    for(const char *g : {"p", "q"})
      global(g, int_ptr);
  }

  static targett add(goto_programt &p, goto_program_instruction_typet type, const exprt &c)
  {
    targett i = p.add_instruction(type);
    i->code = to_code(c);
    return i;
  }

  static targett assign(goto_programt &p, const exprt &lhs, const exprt &rhs)
  {
    return add(p, ASSIGN, code_assignt(lhs, rhs));
  }

  // A nil lhs makes a call whose result is dropped. The callee carries an empty code type,
  // whatever type the function was declared with.
  static targett call(goto_programt &p, const exprt &lhs, const char *function,
                      const exprt::operandst &arguments)
  {
    code_function_callt c;
    c.lhs() = lhs;
    c.function() = symbol_exprt(function, code_typet());
    c.arguments() = arguments;
    return add(p, FUNCTION_CALL, c);
  }

  // Enters the function both as a symbol and in the function map, and marks the body available.
  // The symbol is no lvalue, so it is not taken for a variable.
  goto_programt &body(const char *name, const code_typet &type = code_typet())
  {
    symbolt &f = symbol(name, type);
    f.lvalue = false;
    goto_functionst::goto_functiont &function = functions.function_map[name];
    function.type = type;
    function.body_available = true;
    return function.body;
  }

  // Call it once, after all bodies are built: every call appends another END_FUNCTION to each
  // body.
  void run()
  {
    for(auto &f : functions.function_map)
    {
      f.second.body.add_instruction(END_FUNCTION);
      for(auto &i : f.second.body.instructions)
        i.function = f.first;
      // Comes after the last instruction is added, so that the update covers END_FUNCTION too.
      f.second.body.update();
    }
    analysis(functions);
  }

  std::string values(goto_programt::const_targett l, const exprt &expr)
  {
    value_setst::valuest list;
    analysis.get_values(l, expr, list);
    return render(list);
  }

  // Reads the single state of the analysis, so the names are those tracked anywhere in the
  // program, not at one instruction.
  std::set<std::string> keys()
  {
    std::set<std::string> r;
    for(const auto &v : analysis.get_state().value_set.values)
      r.insert(v.first.as_string());
    return r;
  }
};

typedef ::testing::Types<value_set_analysis_fit, value_set_analysis_fivrt,
                         value_set_analysis_fivrnst>
  all_analyses;
TYPED_TEST_SUITE(FiAnalysisTest, all_analyses);

TYPED_TEST(FiAnalysisTest, TrackingModes)
{
  // void (*f)(void), void (**g)(void), int x, struct { int x; int *m; } s[3],
  // and a static pointer that is no lvalue
  const typet function_pointer = pointer_typet(code_typet());
  this->global("tf", function_pointer);
  this->global("tg", pointer_typet(function_pointer));
  this->global("tx", int_type());
  struct_typet st;
  st.components().push_back(struct_typet::componentt("x", int_type()));
  st.components().push_back(struct_typet::componentt("m", this->int_ptr));
  this->global("ts", array_type(st, 3));
  this->global("tn", this->int_ptr);
  this->context.symbols.find("tn")->second.lvalue = false;

  const struct
  {
    int mode;
    // Identifier and suffix joined. Mode 0 takes all pointers, with an array of structs reduced to
    // "ts[].m"; mode 1 takes function pointers and pointers to them; mode 2 takes nothing. tx
    // holds no pointer and tn is no lvalue, so neither appears.
    std::set<std::string> keys;
  } cases[] = {
    {0, {"p", "q", "tf", "tg", "ts[].m"}},
    {1, {"tf", "tg"}},
    {2, {}},
  };
  for(const auto &c : cases)
  {
    TypeParam analysis(this->ns, c.mode);
    typename TypeParam::entriest globals;
    // The globals are collected directly, without running the analysis over a program.
    analysis.get_globals(globals);
    std::set<std::string> keys;
    for(const auto &e : globals)
      keys.insert(e.identifier.as_string() + e.suffix);
    EXPECT_EQ(keys, c.keys) << c.mode;
  }
}

// The one value set holds the pointers of every instruction's set: one
// that only a later instruction lists, after a set without it, too.
TYPED_TEST(FiAnalysisTest, LocalsOfEveryInstruction)
{
  this->symbol("fl", this->int_ptr);
  this->symbol("fm", this->int_ptr);
  this->symbol("fi", int_type());
  goto_programt &main = this->body("fa_main");
  // fm appears only in the last set, after an empty one, and fi is an integer that must not be
  // tracked.
  const std::vector<std::vector<const char *>> sets = {{"fl", "fi"}, {"fi"}, {}, {"fi", "fm"}};
  for(const auto &set : sets)
  {
    targett t = this->assign(main, var("a"), var("b"));
    for(const char *name : set)
      t->local_variables.insert(name);
  }
  this->run();
  EXPECT_EQ(this->keys(), (std::set<std::string>{"p", "q", "fl", "fm"}));
}

TYPED_TEST(FiAnalysisTest, AssignmentsAlongAProgram)
{
  exprt p = var("p", this->int_ptr);
  goto_programt &main = this->body("fa_main");
  targett first = this->assign(main, p, address_of(var("a")));
  targett second = this->assign(main, p, address_of(var("b")));
  targett ret = this->add(main, RETURN, code_returnt());
  this->run();

  if constexpr(std::is_same_v<TypeParam, value_set_analysis_fit>)
  {
    // Already at the first assignment both objects show, since the one set gathers the effects of
    // the whole program.
    EXPECT_EQ(this->values(first, p), "a@0 b@0");
    std::ostringstream out;
    this->analysis.output(this->functions, out);
    const std::string text = out.str();
    const std::size_t line = text.find("p = { ");
    ASSERT_NE(line, std::string::npos);
    // Cuts out the line of p alone, so that a and b printed for another variable could not satisfy
    // the checks.
    const std::string p_line = text.substr(line, text.find('\n', line) - line);
    EXPECT_NE(p_line.find("<a, 0, int>"), std::string::npos) << text;
    EXPECT_NE(p_line.find("<b, 0, int>"), std::string::npos) << text;
    EXPECT_EQ(text.find("////\n//// Function: fa_main\n////\n\n"), 0u);
  }
  else
  {
    // A query gives the values before the instruction takes effect: at the second assignment p
    // still points to a, and b is seen at the return.
    EXPECT_EQ(this->values(second, p), "a@0");
    EXPECT_EQ(this->values(ret, p), "b@0");
  }
}

TYPED_TEST(FiAnalysisTest, ArgumentsAndResults)
{
  // void f(int *fq) { } and int *g(void) { return &b; }
  this->symbol("fq", this->int_ptr);
  code_typet f_type;
  code_typet::argumentt parameter(this->int_ptr);
  // Ties the parameter to the symbol fq; this is how the argument of the call reaches the variable
  // queried below.
  parameter.set_identifier("fq");
  f_type.arguments().push_back(parameter);
  targett f_first = this->body("fa_f", f_type).add_instruction(SKIP);
  // Lists fq among the locals of the instruction, from which the analysis learns that it has to
  // track it.
  f_first->local_variables.insert("fq");

  code_typet g_type;
  g_type.return_type() = this->int_ptr;
  code_returnt ret;
  ret.copy_to_operands(address_of(var("b")));
  this->add(this->body("fa_g", g_type), RETURN, ret);

  exprt p = var("p", this->int_ptr);
  goto_programt &main = this->body("fa_caller");
  this->call(main, exprt("nil"), "fa_f", {address_of(var("a"))});
  this->call(main, p, "fa_g", {});
  targett after = main.add_instruction(SKIP);
  this->run();

  EXPECT_EQ(this->values(f_first, var("fq", this->int_ptr)), "a@0");
  EXPECT_EQ(this->values(after, p), "b@0");
}

TYPED_TEST(FiAnalysisTest, FreeingAndTheHeap)
{
  // struct node { struct node *next; }
  symbolt &tag = this->symbol("tag-fa_node", typet());
  tag.is_type = true;
  tag.lvalue = false;
  const symbol_typet node_symbol("tag-fa_node");
  struct_typet node;
  node.components().push_back(struct_typet::componentt("next", pointer_typet(node_symbol)));
  tag.type = node;
  const typet node_ptr = pointer_typet(node_symbol);
  this->global("n", node_ptr);

  exprt p = var("p", this->int_ptr), n = var("n", node_ptr);
  goto_programt &main = this->body("fa_heap");
  this->assign(main, p, malloc_of(int_type()));
  this->add(main, OTHER, code("free", {p}));
  // The query at this second free shows what the first one did, and the SKIP after it shows what
  // the second one did.
  targett freed = this->add(main, OTHER, code("free", {p}));
  targett again = main.add_instruction(SKIP);

  // n = malloc(sizeof(struct node)); n->next = n;
  this->assign(main, n, malloc_of(node_symbol));
  this->assign(main, member(dereference(n), "next", node_ptr), n);
  targett linked = main.add_instruction(SKIP);
  this->run();

  // after the first free the dynamic object may be freed; the second
  // free changes nothing
  for(targett l : {freed, again})
  {
    value_setst::valuest list;
    this->analysis.get_values(l, p, list);
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list.front().id(), "object_descriptor");
    const exprt &object = list.front().op0();
    ASSERT_EQ(object.id(), "dynamic_object");
    // The second operand tells whether the object is still valid: "unknown" once it may have been
    // freed, true while it has not been.
    EXPECT_EQ(object.op1().id(), "unknown");
  }

  // the pointer stored into the heap object is kept
  value_setst::valuest next;
  this->analysis.get_values(linked, member(dereference(n), "next", node_ptr), next);
  ASSERT_EQ(next.size(), 1u);
  ASSERT_EQ(next.front().id(), "object_descriptor");
  EXPECT_EQ(next.front().op0().id(), "dynamic_object");
  // The node was not freed, so it stays valid although the object of p was freed earlier in the
  // same program.
  EXPECT_TRUE(next.front().op0().op1().is_true());
}

} // namespace
