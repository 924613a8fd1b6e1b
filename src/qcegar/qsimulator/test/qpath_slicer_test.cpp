// The path slicer: one backward step per kind of instruction with the
// relevant access paths before and after, the merge test of branches, and a
// whole path ending at an assertion.
#include <algorithm>

#include <testing/thrown.h>
#include <util/std_types.h>

#include <qcegar/qsimulator/qpath_slicer.h>

#include "abstract_fixture.h"

using namespace abstract_test;

namespace
{

class SlicerTest: public AbstractTest
{
protected:
  exprt s, a, p, t, xs;

  // 0: s.a[i] = y + 1; 1: xs = t; 2: xs.f = y; 3: a[i] = 0; 4: *p = y;
  // 5: n = 1; 6: foo; 7: decl y; 8: expression; 9: location;
  // 10: if(c) goto 12; 11: n = 2; 12: if(i > 0) goto 15; 13: y = 3;
  // 14: if(true) goto 15; 15: assert(y > 0); 16: end
  void SetUp() override
  {
    AbstractTest::SetUp();
    struct_typet with_array;
    with_array.components().push_back(
      struct_typet::componentt("a", array_typet(int_type(), num(4))));
    struct_typet pair;
    pair.components().push_back(struct_typet::componentt("f", int_type()));
    pair.components().push_back(struct_typet::componentt("g", array_typet(int_type(), num(2))));
    s = variable("s", with_array);
    a = variable("a", array_typet(int_type(), num(4)));
    p = variable("p", pointer_typet(int_type()));
    xs = variable("xs", pair);
    t = variable("t", pair);

    exprt s_a("member", array_typet(int_type(), num(4)));
    s_a.set("component_name", "a");
    s_a.copy_to_operands(s);
    exprt xs_f("member", int_type());
    xs_f.set("component_name", "f");
    xs_f.copy_to_operands(xs);
    exprt deref("dereference", int_type());
    deref.copy_to_operands(p);

    assign(index_exprt(s_a, i, int_type()), plus(y, num(1)));
    assign(xs, t);
    assign(xs_f, y);
    assign(index_exprt(a, i, int_type()), num(0));
    assign(deref, y);
    assign(n, num(1));
    other("foo");
    other("decl", {y});
    other("expression", {y});
    add(LOCATION);
    jump(c, 12);
    assign(n, num(2));
    jump(gt(i, num(0)), 15);
    assign(y, num(3));
    jump(true_exprt(), 15);
    add(ASSERT, gt(y, num(0)));
    finish(false);
  }

  static std::vector<std::string> sorted(const qpath_slicert::pathst &paths)
  {
    std::vector<std::string> result;
    for(const irep_idt &path : paths)
      result.push_back(path.as_string());
    std::sort(result.begin(), result.end());
    return result;
  }
};

TEST_F(SlicerTest, OneStepBackwards)
{
  struct caset
  {
    unsigned pc;
    bool jumps;
    std::vector<std::string> before, after;
    bool relevant;
  };
  const caset cases[] = {
    // an element of a component: the array and the index are read too
    {0, true, {"s.a[]"}, {"i", "s.a", "s.a[]", "y"}, true},
    // the whole structure overwrites all of it
    {1, true, {"n", "xs", "xs.f", "xs.g[]"}, {"n", "t"}, true},
    // a component overwrites itself, not the structure
    {2, true, {"xs", "xs.f"}, {"xs", "y"}, true},
    // one element overwrites nothing
    {3, true, {"a[]"}, {"a", "a[]", "i"}, true},
    // through a pointer: always relevant, nothing overwritten
    {4, true, {"n"}, {"n", "y"}, true},
    {5, true, {"y"}, {"y"}, false},
    // a declaration of a relevant variable ends it; of another, nothing
    {7, true, {"n", "y"}, {"n"}, true},
    {7, true, {"n"}, {"n"}, false},
    {8, true, {"y"}, {"y"}, false},
    {9, true, {"y"}, {"y"}, false},
    // a branch whose other direction assigns nothing relevant merges
    {10, true, {"y"}, {"y"}, false},
    // ... but not when it assigns something relevant
    {10, true, {"n"}, {"c", "n"}, true},
    // a branch that reads a relevant variable
    {12, true, {"i"}, {"i"}, true},
    // the other direction runs past the last instruction
    {12, false, {"y"}, {"i", "y"}, true},
    // a constant condition
    {14, true, {"y"}, {"y"}, true},
  };

  qpath_slicert slicer(ns);
  for(const caset &c : cases)
  {
    qabstract_stept step;
    step.pc = at(c.pc);
    step.has_pc = true;
    step.guard = c.jumps;
    qpath_slicert::pathst relevant(c.before.begin(), c.before.end());
    slicer.do_step(model.goto_program, relevant, step);
    EXPECT_EQ(sorted(relevant), c.after) << "instruction " << c.pc;
    EXPECT_EQ(step.relevant, c.relevant) << "instruction " << c.pc;
  }

  qabstract_stept unknown;
  unknown.pc = at(6);
  unknown.has_pc = true;
  qpath_slicert::pathst none;
  EXPECT_EQ(thrown([&] { slicer.do_step(model.goto_program, none, unknown); }),
            "qpath_slicert: unknown statement: `foo'");
}

TEST_F(SlicerTest, WholePathFromTheAssertion)
{
  // y = 3 just before the assertion is relevant and overwrites y, so the
  // earlier y = 3 and n = 1 are not
  qabstract_counterexamplet cex = path({13, 5, 13, 15});
  qpath_slicer(ns, model.goto_program, cex);
  std::vector<bool> relevant;
  for(const qabstract_stept &step : cex.steps)
    relevant.push_back(step.relevant);
  EXPECT_EQ(relevant, (std::vector<bool>{false, false, true, true}));
}

} // namespace
