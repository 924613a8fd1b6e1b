// The three flow-insensitive value-set analyses over C programs compiled by
// marlcc: the whole function table, with the entry function's zero
// initialisation of the globals, calls with parameters and results, the
// heap of the C library's malloc and free.
#include <testing/marlcc_program.h>

#include <memory>
#include <stdexcept>
#include <type_traits>

#include <pointer-analysis/value_set_analysis_fi.h>
#include <pointer-analysis/value_set_analysis_fivr.h>
#include <pointer-analysis/value_set_analysis_fivrns.h>

#include "value_set_fixture.h"

namespace
{

typedef goto_programt::const_targett locationt;

template<typename analysisT> class FiCProgramTest: public ::testing::Test
{
protected:
  marlcc_programt program;
  std::unique_ptr<namespacet> ns;
  std::unique_ptr<analysisT> analysis;

  // compiles the program and analyses all of its functions
  void analyse(const std::string &text)
  {
    ASSERT_TRUE(program.compile(text)) << program.errors;
    ns = std::make_unique<namespacet>(program.context);
    analysis = std::make_unique<analysisT>(*ns);
    (*analysis)(program.functions);
  }

  // the first instruction of the function whose printed form holds text;
  // the test fails with an exception when there is none
  locationt at(const std::string &function, const std::string &text)
  {
    return at_from(program.body(function).instructions.begin(), text);
  }

  // the same from instruction from on
  locationt at_from(locationt from, const std::string &text)
  {
    const std::string function = from->function.as_string();
    const goto_programt &body = program.body(function);
    for(locationt l = from; l != body.instructions.end(); ++l)
    {
      std::ostringstream out;
      body.output_instruction(*ns, function, out, l);
      if(out.str().find(text) != std::string::npos)
        return l;
    }
    throw std::runtime_error("no instruction " + text + " in\n" + program.text(function));
  }

  value_setst::valuest values(locationt l, const exprt &expr)
  {
    value_setst::valuest list;
    analysis->get_values(l, expr, list);
    return list;
  }

  std::string rendered(locationt l, const exprt &expr) { return render(values(l, expr)); }

  // the dynamic object among the objects expr may point to at l
  exprt dynamic_object(locationt l, const exprt &expr)
  {
    const value_setst::valuest list = values(l, expr);
    for(const exprt &e : list)
      if(e.id() == "object_descriptor" && e.op0().id() == "dynamic_object")
        return e.op0();
    ADD_FAILURE() << "no dynamic object in " << render(list);
    return exprt("nil");
  }
};

typedef ::testing::Types<value_set_analysis_fit, value_set_analysis_fivrt,
                         value_set_analysis_fivrnst>
  all_analyses;
TYPED_TEST_SUITE(FiCProgramTest, all_analyses);

const typet int_ptr = pointer_typet(int_type());

TYPED_TEST(FiCProgramTest, OverwrittenPointer)
{
  VELMIRA_REQUIRE_MARLCC();
  this->analyse("int a, b; int *p; int main(){ p = &a; p = &b; return 0; }");
  const exprt p = symbol_exprt("c::p", int_ptr);
  const locationt first = this->at("c::main", "p = &a;");
  const locationt second = this->at("c::main", "p = &b;");
  const locationt ret = this->at("c::main", "return 0;");

  if constexpr(std::is_same_v<TypeParam, value_set_analysis_fit>)
  {
    // one state: every object p ever points to, everywhere, with the null
    // object of the zero initialisation
    for(locationt l : {first, second, ret})
      EXPECT_EQ(this->rendered(l, p), "NULL-object@0 c::a@0 c::b@0");

    std::ostringstream out;
    this->analysis->output(this->program.functions, out);
    const std::string text = out.str();
    const std::size_t line = text.find("\nc::p = { ");
    ASSERT_NE(line, std::string::npos) << text;
    const std::string p_line = text.substr(line + 1, text.find('\n', line + 1) - line - 1);
    for(const char *object : {"<NULL-object, 0, int>", "<a, 0, int>", "<b, 0, int>"})
      EXPECT_NE(p_line.find(object), std::string::npos) << object << " in " << p_line;
  }
  else
  {
    // the zero initialisation holds on entry to main, each address until
    // the next assignment
    EXPECT_EQ(this->rendered(first, p), "NULL-object@0");
    EXPECT_EQ(this->rendered(second, p), "c::a@0");
    EXPECT_EQ(this->rendered(ret, p), "c::b@0");
  }
}

// A copy of a pointer points to what the pointer pointed to where it was
// copied, not to what it points to later; also through a second copy made
// after the first pointer changed.
TYPED_TEST(FiCProgramTest, CopyKeepsTheObjectsOfItsPosition)
{
  VELMIRA_REQUIRE_MARLCC();
  this->analyse("int a, b; int *p, *q, *r; int main(){ p = &a; q = p; p = &b; r = q; return 0; }");
  const locationt ret = this->at("c::main", "return 0;");
  const exprt p = symbol_exprt("c::p", int_ptr), q = symbol_exprt("c::q", int_ptr),
              r = symbol_exprt("c::r", int_ptr);

  if constexpr(std::is_same_v<TypeParam, value_set_analysis_fit>)
  {
    // one state for the whole program
    for(const exprt &x : {p, q, r})
      EXPECT_EQ(this->rendered(ret, x), "NULL-object@0 c::a@0 c::b@0");
  }
  else
  {
    EXPECT_EQ(this->rendered(ret, p), "c::b@0");
    EXPECT_EQ(this->rendered(ret, q), "c::a@0");
    EXPECT_EQ(this->rendered(ret, r), "c::a@0");
    EXPECT_EQ(this->rendered(this->at("c::main", "p = &b;"), q), "c::a@0");
  }
}

TYPED_TEST(FiCProgramTest, CallsAndTheHeap)
{
  VELMIRA_REQUIRE_MARLCC();
  this->analyse("void *malloc(unsigned long); void free(void *);\n"
                "struct node { struct node *next; };\n"
                "int a, b; int *p; struct node *n;\n"
                "void f(int *q) { }\n"
                "int *g(void) { return &b; }\n"
                "int main() {\n"
                "  f(&a);\n"
                "  p = g();\n"
                "  p = malloc(4);\n"
                "  free(p);\n"
                "  free(p);\n"
                "  n = malloc(sizeof(struct node));\n"
                "  n->next = n;\n"
                "  return 0;\n"
                "}\n");
  const exprt p = symbol_exprt("c::p", int_ptr);

  // the argument reaches the parameter, the result the left-hand side
  const goto_functionst::goto_functiont &f = this->program.functions.function_map["c::f"];
  ASSERT_FALSE(f.body.instructions.empty());
  ASSERT_EQ(f.type.arguments().size(), 1u);
  const exprt q = symbol_exprt(f.type.arguments()[0].get_identifier(), int_ptr);
  const std::string q_values = this->rendered(f.body.instructions.begin(), q);
  EXPECT_NE(q_values.find("c::a@0"), std::string::npos) << q_values;
  const locationt after_g = std::next(this->at("c::main", "p=g()"));
  EXPECT_NE(this->rendered(after_g, p).find("c::b@0"), std::string::npos)
    << this->rendered(after_g, p);

  // freeing makes p's dynamic object of unknown validity, from the first
  // free on (where the second starts); the second changes nothing (p is
  // not written after it)
  const locationt second_free = std::next(this->at("c::main", "FREE"));
  ASSERT_NE(second_free, this->program.body("c::main").instructions.end());
  const locationt at_second_free = this->at_from(second_free, "FREE");
  const locationt ret = this->at("c::main", "return 0;");
  for(locationt l : {at_second_free, ret})
  {
    const value_setst::valuest list = this->values(l, p);
    std::size_t dynamic = 0;
    for(const exprt &e : list)
      if(e.id() == "object_descriptor" && e.op0().id() == "dynamic_object")
      {
        ++dynamic;
        EXPECT_EQ(e.op0().op1().id(), "unknown") << render(list);
      }
    EXPECT_EQ(dynamic, 1u) << render(list);
  }
  if constexpr(!std::is_same_v<TypeParam, value_set_analysis_fit>)
  {
    EXPECT_EQ(this->rendered(at_second_free, p), this->rendered(ret, p));
  }

  // the pointer stored into the heap object is kept
  const typet &node_ptr = this->ns->lookup("c::n").type;
  const exprt n = symbol_exprt("c::n", node_ptr);
  const exprt next = member(dereference(n), "next", node_ptr);
  const exprt object = this->dynamic_object(ret, n);
  bool found = false;
  for(const exprt &e : this->values(ret, next))
    found |= e.id() == "object_descriptor" && e.op0() == object;
  EXPECT_TRUE(found) << this->rendered(ret, next);
}

} // namespace
