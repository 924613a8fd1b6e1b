// Value sets: inserting and merging objects, the text form, evaluation of
// expressions into value and reference sets, and the transfer functions.
#include <gtest/gtest.h>

#include <sstream>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/context.h>
#include <util/std_code.h>
#include <util/std_expr.h>

#include <ansi-c/ansi_c_language.h>
#include <ansi-c/c_types.h>
#include <langapi/mode.h>

#include <pointer-analysis/value_set.h>

#include "value_set_fixture.h"

namespace
{

TEST_F(ValueSetTest, InsertMergesOffsets)
{
  // one object inserted in turn with these offsets into one map
  struct stept
  {
    value_sett::objectt object;
    bool changed;
    bool offset_is_set;
  };
  const mp_integer four(4), eight(8);
  const stept steps[] = {
    {value_sett::objectt(four), true, true},   // absent: added
    {value_sett::objectt(four), false, true},  // same offset
    {value_sett::objectt(eight), true, false}, // different: unset
    {value_sett::objectt(eight), false, false}, {value_sett::objectt(), false, false},
  };
  value_sett::object_mapt map;
  for(const stept &s : steps)
  {
    EXPECT_EQ(vs.insert(map, var("a"), s.object), s.changed);
    ASSERT_EQ(map.read().size(), 1u);
    EXPECT_EQ(map.read().begin()->second.offset_is_set, s.offset_is_set);
  }

  // an unknown offset inserted over a known one makes it unknown
  value_sett::object_mapt other;
  EXPECT_TRUE(vs.insert(other, var("b"), mp_integer(0)));
  EXPECT_TRUE(vs.insert(other, var("b")));
  EXPECT_FALSE(other.read().begin()->second.offset_is_set);
}

TEST_F(ValueSetTest, MergingValueSets)
{
  value_sett source;
  source.assign(var("p", int_ptr), address_of(var("a")), ns, false);
  source.get_entry("value_set::dynamic_object7", "").object_map =
    source.get_entry("p", "").object_map;
  source.get_entry("value_set::return_value", "").object_map = source.get_entry("p", "").object_map;

  // into a set without entries: only the pseudo variables are taken over
  value_sett target;
  EXPECT_TRUE(target.make_union(source.values));
  EXPECT_EQ(keys(target),
            (std::vector<std::string>{"value_set::dynamic_object7", "value_set::return_value"}));

  // a program variable is merged where the target has its entry
  value_sett seeded;
  seeded.get_entry("p", "");
  EXPECT_TRUE(seeded.make_union(source.values));
  EXPECT_EQ(objects(seeded, var("p", int_ptr)), "a@0");
  EXPECT_FALSE(seeded.make_union(source.values));
  EXPECT_FALSE(seeded.make_union(value_sett::valuest()));

  // get_entry keeps an existing entry's objects
  EXPECT_EQ(seeded.get_entry("p", "").object_map.read().size(), 1u);
}

TEST_F(ValueSetTest, TextForm)
{
  // The objects are listed in the order of their numbers, which the
  // process gives as it first meets them: the objects here are met first
  // by this test, after the null object, which another test may have met
  // before.
  value_sett().assign(var("text_n", int_ptr), gen_null(int_ptr), ns, false);
  value_sett v;
  v.get_entry("text_q", "");
  v.assign(var("text_p", int_ptr), address_of(var("ta")), ns, false);
  v.assign(var("text_r", int_ptr),
           if_expr(address_of(var("ta")),
                   if_expr(address_of(var("tb")),
                           if_expr(address_of(var("tc")), address_of(var("td"))), "c2"),
                   "c3"),
           ns, false);
  v.assign(var("text_r", int_ptr), if_expr(address_of(var("te")), gen_null(int_ptr)), ns, true);
  v.assign(var("text_s", int_ptr), plus(var("text_p", int_ptr), var("n")), ns, false);

  std::ostringstream out;
  v.output(ns, out);
  // the null object's text is 21 characters, the others' 12: the third
  // object reaches 40, and from then on every object begins a line of its
  // own
  EXPECT_EQ(out.str(),
            "text_q = {  } \n"
            "text_p = { <ta, 0, int> } \n"
            "text_r = { <NULL-object, 0, int>, <ta, 0, int>, <tb, 0, int>, \n"
            "      <tc, 0, int>, \n"
            "      <td, 0, int>, \n"
            "      <te, 0, int> } \n"
            "text_s = { <ta, *, int> } \n");

  // the pseudo variables
  value_sett pseudo;
  pseudo.assign(symbol_exprt("value_set::return_value", int_ptr), address_of(var("a")), ns, false);
  pseudo.assign(member(symbol_exprt("value_set::dynamic_object4", struct_type), "f", int_ptr),
                exprt("unknown", int_ptr), ns, false);
  out.str("");
  pseudo.output(ns, out);
  EXPECT_EQ(out.str(),
            "RETURN_VALUE = { <a, 0, int> } \n"
            "value_set::dynamic_object4.f = { * } \n");
}

TEST_F(ValueSetTest, Evaluation)
{
  value_sett v;
  v.assign(var("p", int_ptr), address_of(var("a")), ns, false);
  v.get_entry("empty", "");
  const exprt p = var("p", int_ptr);
  v.assign(var("q", int_ptr), plus(p, num(1)), ns, false);

  exprt three_operands = plus(p, var("n"));
  three_operands.copy_to_operands(var("m"));

  struct caset
  {
    exprt expr;
    const char *objects;
  };
  const caset cases[] = {
    {plus(p, num(2)), "a@8"},
    {minus(p, num(2)), "a@-8"},
    {plus(p, var("n")), "a@*"},
    // q is a@4: a constant summand moves a known offset on
    {plus(var("q", int_ptr), num(2)), "a@12"},
    {three_operands, "a@*"},
    {address_of(index(var("arr", int_array), num(3))), "arr[0]@12"},
    {address_of(index(var("arr", int_array), var("n"))), "arr[0]@*"},
    {address_of(index(var("arr", int_array), num(0))), "arr[0]@0"},
    {gen_null(int_ptr), "NULL-object@0"},
    {num(5, int_ptr), "unknown"},
    {var("nowhere", int_ptr), "unknown"},
    {var("empty", int_ptr), ""},
    {if_expr(p, address_of(var("b"))), "a@0 b@0"},
    {dereference(var("pp", pointer_typet(int_ptr))), "unknown"},
    {typecast(p, pointer_typet(uint_type())), "a@0"},
  };
  for(const caset &c : cases)
    EXPECT_EQ(objects(v, c.expr), c.objects) << c.expr.pretty();

  // element sizes follow symbolic types, also those inside a struct:
  // struct T { struct S { int a; int c; } s; int c; } has 12 bytes
  auto tag = [&](const char *name, const char *first, const typet &first_type)
  {
    struct_typet st;
    st.components().push_back(struct_typet::componentt(first, first_type));
    st.components().push_back(struct_typet::componentt("c", int_type()));
    symbolt symbol;
    symbol.name = name;
    symbol.is_type = true;
    symbol.type = st;
    context.add(symbol);
  };
  tag("tag-S", "a", int_type());
  tag("tag-T", "s", symbol_typet("tag-S"));
  const pointer_typet t_ptr{symbol_typet("tag-T")};
  const exprt ts = var("ts", array_type(symbol_typet("tag-T"), 2));
  EXPECT_EQ(objects(v, address_of(index(ts, num(1)))), "ts[0]@12");
  v.assign(var("tp", t_ptr), address_of(index(ts, num(0))), ns, false);
  EXPECT_EQ(objects(v, plus(var("tp", t_ptr), num(1))), "ts[0]@12");

  // the unknown object is typed with the type of the whole expression
  value_sett::expr_listt list;
  v.get_value_set(var("nowhere", int_ptr), list, ns);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front(), exprt("unknown", int_ptr));

  // an object with a known offset is described with an index-type offset
  list.clear();
  v.get_value_set(p, list, ns);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front().op1(), from_integer(0, index_type()));
  EXPECT_EQ(list.front().type(), int_type());

  for(const char *id : {"array_of", "array"})
  {
    exprt e(id, int_ptr);
    e.copy_to_operands(p, p, p);
    try
    {
      objects(v, e);
      FAIL() << id;
    }
    catch(const std::string &error)
    {
      EXPECT_EQ(error, std::string("unexpected value in get_value_set: ") + id);
    }
  }
  EXPECT_THROW(objects(v, plus(p, p)), const char *);
}

TEST_F(ValueSetTest, ReferenceSetsOfMembersKeepTheStructsOffset)
{
  value_sett v;
  exprt s = var("s", struct_type);
  exprt member("member", int_ptr);
  member.set("component_name", "f");
  member.copy_to_operands(s);
  EXPECT_EQ(objects(v, address_of(member)), "s.f@0");

  // of an unknown struct: the unknown object of the member's type
  exprt through_pointer("member", int_ptr);
  through_pointer.set("component_name", "f");
  through_pointer.copy_to_operands(dereference(var("sp", pointer_typet(struct_type))));
  value_sett::expr_listt list;
  v.get_reference_set(through_pointer, list, ns);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front(), exprt("unknown", int_ptr));
}

TEST_F(ValueSetTest, ReadsAndWritesThroughACastReachTheMemberAtTheirOffset)
{
  // struct { int *a0; int *a1; } args, as va_arg reads it: *(int **)((char *)&args + 4)
  struct_typet two;
  two.components().push_back(struct_typet::componentt("a0", int_ptr));
  two.components().push_back(struct_typet::componentt("a1", int_ptr));
  const exprt args = var("args", two);
  const typet int_ptr_ptr = pointer_typet(int_ptr);
  const auto slot = [&](long offset)
  {
    const exprt bytes = typecast(address_of(args), pointer_typet(char_type()));
    return dereference(typecast(offset == 0 ? bytes : plus(bytes, num(offset)), int_ptr_ptr));
  };
  value_sett v;
  v.assign(member(args, "a0", int_ptr), address_of(var("x")), ns, false);
  v.assign(member(args, "a1", int_ptr), address_of(var("y")), ns, false);
  EXPECT_EQ(objects(v, slot(0)), "x@0");
  EXPECT_EQ(objects(v, slot(4)), "y@0");

  // a write of the member's type at its offset is the member's (strong)
  v.assign(slot(4), address_of(var("z")), ns, false);
  EXPECT_EQ(objects(v, member(args, "a1", int_ptr)), "z@0");
  EXPECT_EQ(objects(v, member(args, "a0", int_ptr)), "x@0");

  // within no member of the type read: the object as before
  value_sett::expr_listt list;
  v.get_value_set(slot(2), list, ns);
  EXPECT_EQ(list, value_sett::expr_listt{exprt("unknown", int_ptr)});
}

TEST_F(ValueSetTest, ElementOfAnObjectOfAnotherArrayType)
{
  // int (*q)[4] = (int (*)[4])&buf; with char buf[16]: &(*q)[2]
  const typet row = array_type(int_type(), 4);
  const exprt buf = var("buf", array_type(char_type(), 16));
  const exprt q = var("q", pointer_typet(row));
  value_sett v;
  v.assign(q, typecast(address_of(buf), pointer_typet(row)), ns, false);
  EXPECT_EQ(objects(v, address_of(index(dereference(q), num(2)))), "(buf)[0]@8");

  // the object stays an element of the type read, over buf read as a row
  value_sett::expr_listt list;
  v.get_value_set(address_of(index(dereference(q), num(2))), list, ns);
  const exprt &element = list.front().op0();
  EXPECT_EQ(element.id(), "index");
  EXPECT_EQ(element.type(), int_type());
  EXPECT_EQ(element.op0(), typecast(buf, row));
}

TEST_F(ValueSetTest, AllocationAndItsContents)
{
  value_sett v;
  v.location_number = 7;
  v.assign(var("p", int_ptr), malloc_of(int_type()), ns, false);

  value_sett::expr_listt list;
  v.get_value_set(var("p", int_ptr), list, ns);
  ASSERT_EQ(list.size(), 1u);
  const exprt &object = list.front().op0();
  ASSERT_EQ(object.id(), "dynamic_object");
  EXPECT_EQ(object.op0(), from_integer(7, typet("natural")));
  EXPECT_TRUE(object.op1().is_true());

  // stores into the object always add
  v.assign(dereference(var("p", int_ptr)), address_of(var("a")), ns, false);
  v.assign(dereference(var("p", int_ptr)), address_of(var("b")), ns, false);
  EXPECT_EQ(objects(v, symbol_exprt("value_set::dynamic_object7", int_ptr)), "a@0 b@0");
}

TEST_F(ValueSetTest, Assignments)
{
  const exprt p = var("p", int_ptr), q = var("q", int_ptr), r = var("r", int_ptr);
  value_sett v;
  v.assign(q, address_of(var("a")), ns, false);
  v.assign(r, address_of(var("b")), ns, false);

  v.assign(p, if_expr(q, r), ns, false);
  EXPECT_EQ(objects(v, p), "a@0 b@0");
  v.assign(p, q, ns, false);
  EXPECT_EQ(objects(v, p), "a@0");

  // through a pointer to one variable: strong
  const exprt pp = var("pp", pointer_typet(int_ptr));
  v.assign(pp, address_of(p), ns, false);
  v.assign(dereference(pp), r, ns, false);
  EXPECT_EQ(objects(v, p), "b@0");

  // through a pointer to two: weak for both
  v.assign(pp, if_expr(address_of(p), address_of(q)), ns, false);
  v.assign(dereference(pp), address_of(var("c")), ns, false);
  EXPECT_EQ(objects(v, p), "b@0 c@0");
  EXPECT_EQ(objects(v, q), "a@0 c@0");

  // array elements share one entry and only grow
  const exprt ptrs = var("ptrs", array_type(int_ptr, 4));
  v.assign(index(ptrs, var("i")), q, ns, false);
  v.assign(index(ptrs, num(2)), r, ns, false);
  EXPECT_EQ(objects(v, index(ptrs, num(0))), "a@0 b@0 c@0");

  // a declaration forgets the objects: the unknown object of the type
  codet decl("decl");
  decl.copy_to_operands(p);
  v.apply_code(decl, ns);
  value_sett::expr_listt list;
  v.get_value_set(p, list, ns);
  EXPECT_EQ(list, value_sett::expr_listt{exprt("unknown", int_ptr)});

  // statements that do not touch pointers, and one that is not known
  for(const char *statement : {"cost", "printf", "asm", "nondet", "expression"})
    v.apply_code(codet(statement), ns);
  EXPECT_EQ(objects(v, q), "a@0 c@0");
  testing::internal::CaptureStderr();
  try
  {
    v.apply_code(codet("while"), ns);
    FAIL();
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "value_sett: unexpected statement: while");
  }
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ValueSetTest, StructAssignmentSkipsCodeMembers)
{
  value_sett v;
  exprt t = var("t", struct_type);
  exprt member("member", int_ptr);
  member.set("component_name", "f");
  member.copy_to_operands(t);
  v.assign(member, address_of(var("a")), ns, false);

  v.assign(var("s", struct_type), t, ns, false);
  exprt s_f("member", int_ptr);
  s_f.set("component_name", "f");
  s_f.copy_to_operands(var("s", struct_type));
  EXPECT_EQ(objects(v, s_f), "a@0");
  EXPECT_EQ(keys(v), (std::vector<std::string>{"s.f", "t.f"}));
}

// The members of a union share their bits: a pointer member read after a
// write to another member is the written pointer where the bits are the
// same (another pointer type, an integer as wide as a pointer), and points
// anywhere where they are not.
// A pointer read out of an update of a struct (symbolic execution puts one
// into the pointer of a read after a write into the heap): the member
// written holds the new value, another member the old one; an element of
// an array updated at another index than the one read may be either.
TEST_F(ValueSetTest, PointersReadOutOfUpdates)
{
  struct_typet pair;
  pair.components().push_back(struct_typet::componentt("p", int_ptr));
  pair.components().push_back(struct_typet::componentt("q", int_ptr));
  const auto member_of = [&](const exprt &s, const char *name)
  {
    exprt m("member", int_ptr);
    m.set("component_name", name);
    m.copy_to_operands(s);
    return m;
  };
  value_sett v;
  const exprt old_pair = var("old", pair);
  v.assign(member_of(old_pair, "p"), address_of(var("a")), ns, false);
  v.assign(member_of(old_pair, "q"), address_of(var("b")), ns, false);

  exprt designator("member_name");
  designator.set("component_name", "p");
  exprt update("with", pair);
  update.copy_to_operands(old_pair, designator, address_of(var("c")));
  EXPECT_EQ(objects(v, member_of(update, "p")), "c@0");
  EXPECT_EQ(objects(v, member_of(update, "q")), "b@0");

  const typet pointers = array_type(int_ptr, 2);
  const exprt arr = var("arr", pointers);
  v.assign(index(arr, num(0)), address_of(var("a")), ns, false);
  exprt element_update("with", pointers);
  element_update.copy_to_operands(arr, var("m"), address_of(var("c")));
  EXPECT_EQ(objects(v, index(element_update, var("n"))), "a@0 c@0");
}

TEST_F(ValueSetTest, UnionMembersShareTheirObjects)
{
  const typet char_ptr = pointer_typet(signedbv_typet(8));
  union_typet ut;
  ut.components().push_back(union_typet::componentt("p", int_ptr));
  ut.components().push_back(union_typet::componentt("cp", char_ptr));
  ut.components().push_back(union_typet::componentt("n", uint_type()));
  const exprt w = var("w", ut);
  const auto member_of = [&](const exprt &u, const char *name, const typet &type)
  {
    exprt m("member", type);
    m.set("component_name", name);
    m.copy_to_operands(u);
    return m;
  };

  value_sett v;
  v.assign(member_of(w, "p", int_ptr), address_of(var("a")), ns, false);
  EXPECT_EQ(objects(v, member_of(w, "cp", char_ptr)), "a@0");
  EXPECT_EQ(objects(v, member_of(w, "n", uint_type())), "a@0");

  // an integer written: no pointer member keeps its object, unless the
  // integer holds an address
  v.assign(member_of(w, "n", uint_type()), num(4, uint_type()), ns, false);
  EXPECT_EQ(objects(v, member_of(w, "p", int_ptr)), "unknown");
  v.assign(member_of(w, "n", uint_type()), typecast_exprt(address_of(var("b")), uint_type()), ns,
           false);
  EXPECT_EQ(objects(v, member_of(w, "p", int_ptr)), "b@0");

  // the whole union from an update of one member, as symbolic execution
  // writes it
  exprt designator("member_name");
  designator.set("component_name", "cp");
  exprt update("with", ut);
  update.copy_to_operands(var("t", ut), designator, address_of(var("b", signedbv_typet(8))));
  v.assign(w, update, ns, false);
  EXPECT_EQ(objects(v, member_of(w, "p", int_ptr)), "b@0");
  EXPECT_EQ(objects(v, member_of(w, "cp", char_ptr)), "b@0");
  designator.set("component_name", "n");
  update.op1() = designator;
  update.op2() = num(4, uint_type());
  v.assign(w, update, ns, false);
  EXPECT_EQ(objects(v, member_of(w, "p", int_ptr)), "unknown");
}

TEST_F(ValueSetTest, FreeMakesDynamicObjectsPossiblyInvalid)
{
  value_sett v;
  v.location_number = 3;
  v.assign(var("p", int_ptr), malloc_of(int_type()), ns, false);
  v.assign(var("q", int_ptr), if_expr(var("p", int_ptr), address_of(var("a"))), ns, false);

  codet free_code("free");
  free_code.copy_to_operands(var("p", int_ptr));
  v.apply_code(free_code, ns);

  // every entry that held the object now holds the freed one
  for(const char *name : {"p", "q"})
  {
    value_sett::expr_listt list;
    v.get_value_set(var(name, int_ptr), list, ns);
    bool found = false;
    for(const exprt &o : list)
      if(o.op0().id() == "dynamic_object")
      {
        found = true;
        EXPECT_EQ(o.op0().op1(), exprt("unknown")) << name;
      }
    EXPECT_TRUE(found) << name;
  }

  codet free_int("free");
  free_int.copy_to_operands(var("n"));
  EXPECT_THROW(v.apply_code(free_int, ns), const char *);
}

} // namespace
