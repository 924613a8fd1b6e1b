// Dereferencing of goto programs: rewritten instructions, the assertions
// in front of them with their guards, locations and jumps, the checks-only
// pass, the one-expression form, and the whole pipeline with the value-set
// analysis.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <vector>

#include <langapi/language_util.h>
#include <util/options.h>
#include <util/std_code.h>

#include <pointer-analysis/add_failed_symbols.h>
#include <pointer-analysis/goto_program_dereference.h>
#include <pointer-analysis/value_set_analysis.h>

#include "value_set_fixture.h"

namespace
{

typedef goto_programt::targett targett;

class GotoDereferenceTest: public ValueSetTest
{
protected:
  optionst options;
  fixed_value_setst value_sets;
  goto_programt program;

  void SetUp() override
  {
    ValueSetTest::SetUp();
    for(const char *name : {"a", "b", "x", "local"})
      variable(name, int_type());
    for(const char *name : {"p", "q"})
      variable(name, int_ptr);
    variable("c", bool_typet());
    options.set_option("pointer-check", true);
    // the assertions as made, without the simplifier's rewriting
    options.set_option("simplify", false);
    value_sets.objects["p"] = {at_zero(var("a")), at_zero(var("b"))};
    value_sets.objects["q"] = {at_zero(exprt("NULL-object", int_type())), at_zero(var("a"))};
  }

  void variable(const char *name, const typet &type)
  {
    symbolt s;
    s.name = name;
    s.base_name = name;
    s.type = type;
    s.lvalue = true;
    s.static_lifetime = std::string(name) != "local";
    context.add(s);
  }

  targett assign(const exprt &lhs, const exprt &rhs)
  {
    targett i = program.add_instruction(ASSIGN);
    i->code = code_assignt(lhs, rhs);
    return i;
  }

  // the program as "TYPE text // comment" lines
  std::string listing()
  {
    std::string r;
    for(const auto &i : program.instructions)
    {
      if(i.is_assert())
        r += "ASSERT " + from_expr(ns, "", i.guard) + " // " + i.location.get_comment().as_string();
      else if(i.is_goto())
        r += "GOTO";
      else
      {
        std::string code = from_expr(ns, "", i.code);
        r += code.substr(code.find_first_not_of(' '));
      }
      r += "\n";
    }
    return r;
  }

  std::string remove()
  {
    remove_pointers(program, context, options, value_sets);
    return listing();
  }
};

TEST_F(GotoDereferenceTest, ReadAndWrite)
{
  assign(var("x"), dereference(var("p", int_ptr)));
  EXPECT_EQ(remove(), "x = SAME-OBJECT(p, &b) ? b : a;\n");

  program.clear();
  locationt where;
  where.set_file("t.c");
  where.set_line("7");
  exprt store = dereference(var("q", int_ptr));
  store.location() = where;
  targett i = assign(store, num(1, int_type()));
  i->local_variables.insert("local");
  EXPECT_EQ(remove(),
            "ASSERT !(SAME-OBJECT(q, NULL)) // dereference failure: NULL pointer\n"
            "a = 1;\n");
  const goto_programt::instructiont &assertion = program.instructions.front();
  EXPECT_EQ(assertion.location.get_property(), "pointer dereference");
  EXPECT_EQ(assertion.location.get_line(), "7");
  EXPECT_EQ(assertion.local_variables, goto_programt::local_variablest{"local"});
  EXPECT_TRUE(assertion.function.empty());
}

TEST_F(GotoDereferenceTest, SimplifiedChecksThatCannotFailAreDropped)
{
  // an int read as unsigned at offset 0: "offset not zero" cannot fail
  value_sets.objects["u"] = {at_zero(var("a"))};
  variable("u", pointer_typet(uint_type()));
  assign(var("x"), dereference(var("u", pointer_typet(uint_type()))));
  options.set_option("simplify", true);
  EXPECT_EQ(remove(), "x = (unsigned int)a;\n");

  program.clear();
  assign(var("x"), dereference(var("u", pointer_typet(uint_type()))));
  options.set_option("simplify", false);
  EXPECT_EQ(remove(),
            "ASSERT !(SAME-OBJECT(u, &a) && !(0 == 0)) // dereference failure: offset not zero\n"
            "x = (unsigned int)a;\n");
}

TEST_F(GotoDereferenceTest, JumpsAndLabelsLeadToTheFirstAssertion)
{
  targett store = assign(dereference(var("q", int_ptr)), num(1, int_type()));
  store->labels.push_back("again");
  targett jump = program.add_instruction(GOTO);
  jump->targets.push_back(store);
  remove();
  EXPECT_TRUE(store->is_assert());
  EXPECT_EQ(store->labels, goto_programt::labelst{"again"});
  EXPECT_EQ(jump->targets.front(), store);
  EXPECT_TRUE(std::next(store)->is_assign());
}

TEST_F(GotoDereferenceTest, GuardsOfConditionalDereferences)
{
  const exprt q = var("q", int_ptr);
  // q != NULL && *q > 0: the check holds only where q is not NULL
  exprt test("and", bool_typet());
  test.copy_to_operands(binary("notequal", q, gen_null(int_ptr), bool_typet()),
                        binary(">", dereference(q), num(0, int_type()), bool_typet()));
  targett branch = program.add_instruction(GOTO);
  branch->guard = test;
  branch->targets.push_back(branch);

  // c ? *q : *r, with r possibly NULL too
  variable("r", int_ptr);
  value_sets.objects["r"] = value_sets.objects["q"];
  assign(var("x"), if_expr(dereference(q), dereference(var("r", int_ptr))));

  // *q + *q: one assertion for the one guard
  assign(var("x"), plus(dereference(q), dereference(q)));

  EXPECT_EQ(remove(),
            "ASSERT !(q != NULL && SAME-OBJECT(q, NULL)) // dereference failure: NULL pointer\n"
            "GOTO\n"
            "ASSERT !(c && SAME-OBJECT(q, NULL)) // dereference failure: NULL pointer\n"
            "ASSERT !(!c && SAME-OBJECT(r, NULL)) // dereference failure: NULL pointer\n"
            "x = c ? a : a;\n"
            "ASSERT !(SAME-OBJECT(q, NULL)) // dereference failure: NULL pointer\n"
            "x = a + a;\n");
}

TEST_F(GotoDereferenceTest, AddressesIndexesAndFree)
{
  // &*p is p; p[1] is *(p + 1); a[1] of an array stays
  variable("arr", int_array);
  assign(var("q", int_ptr), address_of(dereference(var("p", int_ptr))));
  assign(var("x"), binary("index", var("p", int_ptr), num(1), int_type()));
  assign(var("x"), index(var("arr", int_array), num(1)));

  // free(p) with p pointing to a local: checked, left as it is
  value_sets.objects["f"] = {at_zero(var("local"))};
  variable("f", int_ptr);
  codet free_code("free");
  free_code.copy_to_operands(var("f", int_ptr));
  program.add_instruction(OTHER)->code = free_code;

  EXPECT_EQ(
    remove(),
    "q = p;\n"
    "x = SAME-OBJECT(p + 1, &b) ? b : a;\n"
    "x = arr[1];\n"
    "ASSERT !(SAME-OBJECT(f, &local)) // dereference failure: free() of non-dynamic memory\n"
    "FREE(f);\n");
}

TEST_F(GotoDereferenceTest, APointerThatMayPointAnywhereReachesWhatItCanPointTo)
{
  options.set_option("pointer-check", false);
  value_sets.objects["u"] = {exprt("unknown", int_type())};
  variable("u", int_ptr);
  symbolt function;
  function.name = "fn";
  function.base_name = "fn";
  function.type = code_typet();
  context.add(function);
  variable("arr", array_type(int_type(), 2));

  // a, local and arr have their address taken, x not; fn is code; local
  // is not live at the first write and live at the second. The pointer
  // the value sets cannot follow points into one of them or the heap.
  assign(var("q", int_ptr), address_of(var("a")));
  assign(var("q", int_ptr), address_of(var("local")));
  assign(var("q", int_ptr), address_of(index(var("arr", array_type(int_type(), 2)), num(1))));
  assign(var("f", pointer_typet(code_typet())), address_of(var("fn", code_typet())));
  assign(dereference(var("u", int_ptr)), num(1, int_type()));
  assign(var("x"), dereference(var("u", int_ptr)));
  assign(dereference(var("u", int_ptr)), num(2, int_type()))->local_variables.insert("local");

  std::istringstream lines(remove());
  std::vector<std::string> listed;
  for(std::string line; std::getline(lines, line);)
    listed.push_back(line);
  ASSERT_EQ(listed.size(), 7u);
  const std::string others = "SAME-OBJECT(u, &arr[0]) ? arr[(POINTER_OFFSET(u) - "
                             "POINTER_OFFSET(&arr[0])) / 4] : SAME-OBJECT(u, &a) ? a : *u";
  EXPECT_EQ(listed[4], others + " = 1;");
  EXPECT_EQ(listed[5], "x = " + others + ";");
  // where local is live it is one more alternative
  EXPECT_NE(listed[6].find("SAME-OBJECT(u, &local) ? local : "), std::string::npos) << listed[6];
  EXPECT_EQ(listed[6].size(),
            listed[4].size() + std::string("SAME-OBJECT(u, &local) ? local : ").size())
    << listed[6];

  // the checks alone change nothing
  program.clear();
  assign(var("q", int_ptr), address_of(var("a")));
  assign(dereference(var("u", int_ptr)), num(1, int_type()));
  pointer_checks(program, ns, options, value_sets);
  EXPECT_EQ(program.instructions.size(), 2u);
}

TEST_F(GotoDereferenceTest, ChecksOnlyAndOneExpression)
{
  assign(var("x"), dereference(var("q", int_ptr)));
  pointer_checks(program, ns, options, value_sets);
  EXPECT_EQ(listing(),
            "ASSERT !(SAME-OBJECT(q, NULL)) // dereference failure: NULL pointer\n"
            "x = *q;\n");

  // no objects: the invalid object is made, but not kept in the table
  assign(var("x"), dereference(var("nowhere", int_ptr)));
  variable("nowhere", int_ptr);
  const std::size_t symbols = context.symbols.size();
  pointer_checks(program, ns, options, value_sets);
  EXPECT_EQ(context.symbols.size(), symbols);

  // one expression: the failed symbol, marked, and no assertion
  add_failed_symbols(context);
  exprt e = dereference(var("nowhere", int_ptr));
  const std::size_t instructions = program.instructions.size();
  dereference(program.instructions.begin(), e, ns, value_sets);
  EXPECT_EQ(e, var("nowhere$object"));
  EXPECT_TRUE(e.get_bool("#invalid_object"));
  EXPECT_EQ(program.instructions.size(), instructions);
}

TEST_F(GotoDereferenceTest, Errors)
{
  struct caset
  {
    goto_program_instruction_typet type;
    codet code;
    const char *error;
  };
  codet decl("decl"), free_code("free"), expression("expression"), assignment("assign");
  assignment.copy_to_operands(var("x"));
  const caset cases[] = {
    {ASSIGN, assignment, "assignment expects two operands"},
    {OTHER, decl, "decl expects one operand"},
    {OTHER, free_code, "free expects one operand"},
    {OTHER, expression, "expression expects one operand"},
  };
  for(const caset &c : cases)
  {
    program.clear();
    targett i = program.add_instruction(c.type);
    i->code = c.code;
    try
    {
      remove();
      FAIL() << c.error;
    }
    catch(const char *e)
    {
      EXPECT_STREQ(e, c.error);
    }
  }

  program.clear();
  exprt bad_and("and", int_type());
  bad_and.copy_to_operands(dereference(var("p", int_ptr)));
  assign(var("x"), bad_and);
  EXPECT_THROW(remove(), std::string);
}

// The pipeline: the value-set analysis, then the removal of pointers.
class PipelineTest: public GotoDereferenceTest
{
};

TEST_F(PipelineTest, TheHeapAlternativeIsTakenWhenThePointerPointsIntoTheHeap)
{
  // p = c ? &x : malloc(sizeof(int)); *p = 1; x = *p;
  assign(var("p", int_ptr), if_expr(address_of(var("x")), malloc_of(int_type())));
  targett store = assign(dereference(var("p", int_ptr)), num(1, int_type()));
  assign(var("x"), dereference(var("p", int_ptr)));
  program.add_instruction(END_FUNCTION);
  program.update();

  value_set_analysist analysis(ns);
  analysis(program);
  options.set_option("pointer-check", false);
  remove_pointers(program, context, options, analysis);

  // the alternatives come in the order of the objects' numbers, which the
  // process gives as it first meets them: either order takes *p exactly
  // where p points into the heap
  const std::set<std::string> either = {"IS_DYNAMIC_OBJECT(p) ? *p : x",
                                        "SAME-OBJECT(p, &x) ? x : *p"};
  const std::string stored = from_expr(ns, "", store->code.op0());
  EXPECT_EQ(either.count(stored), 1u) << stored;
  EXPECT_EQ(from_expr(ns, "", std::next(store)->code.op1()), stored);
}

} // namespace
