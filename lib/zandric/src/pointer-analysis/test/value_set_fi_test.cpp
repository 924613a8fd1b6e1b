// The flow-insensitive value sets: validity ranges, insertion and the
// hand-over of a step, evaluation, reference sets, flattening and object
// expressions, in the three kinds.
#include <gtest/gtest.h>

#include <util/std_types.h>

#include <pointer-analysis/value_set_fi.h>
#include <pointer-analysis/value_set_fivr.h>
#include <pointer-analysis/value_set_fivrns.h>

#include "value_set_fixture.h"

namespace
{

typedef value_sett::objectt objectt;

// Offset zero is a known offset. A default-built objectt has its offset unset instead, which
// rendered shows as "@*".
const objectt at0{mp_integer(0)};

objectt at(long offset)
{
  return objectt(mp_integer(offset));
}

// the object that stands for the objects of the entry of that name
exprt reference(const char *entry, const typet &type)
{
  // The symbol's identifier is the entry's key and the subtype is the type of the objects.
  // Flattening falls back on that subtype when the entry does not exist.
  typet t("#REF#");
  t.subtype() = type;
  return symbol_exprt(entry, t);
}

// Each test works on its own set v, whose from and to positions start at function 0, location 0.
// The numbering of objects is static, so it is shared by the tests of one kind; tests ask for
// numbers and compare sorted text rather than rely on fixed numbers or on map order.
template<typename VS> class FiTest: public ValueSetTest
{
protected:
  VS v;

  // adds an object to the entry of name, holding at the from position
  void put(const char *name, const exprt &object, const objectt &info = at0)
  {
    // The key is the identifier followed by the suffix, so a name such as "s.a[].b" with an empty
    // suffix reaches the same entry as "s" with the suffix ".a[].b".
    typename VS::entryt &e = v.get_entry(name, "");
    add(e.object_map, object, info);
  }

  void add(typename VS::object_mapt &map, const exprt &object, const objectt &info)
  {
    const unsigned n = VS::object_numbering.number(object);
    // The kinds with ranges must also record where the object holds, here the from position. A
    // test that moves from_location between two calls of put therefore gives the objects different
    // positions.
    if constexpr(VS::has_ranges)
      v.insert_from(map, n, info);
    else
      v.insert(map, n, info);
  }

  // Renders the map as it stands, without a check of validity ranges. A test of positions must ask
  // is_valid_at or use a map that was already filtered.
  std::string rendered(const typename VS::object_mapt &map)
  {
    value_sett::expr_listt list;
    const auto &m = map.read();
    for(auto it = m.begin(); it != m.end(); it++)
      list.push_back(v.to_expr(it));
    return render(list);
  }

  std::string value_of(const exprt &expr)
  {
    value_sett::expr_listt list;
    v.get_value_set(expr, list, ns);
    return render(list);
  }

  // The set is copied into a list because render takes only lists; render sorts, so the set's own
  // order does not matter.
  std::string references_of(const exprt &expr)
  {
    typename VS::expr_sett set;
    v.get_reference_set(expr, set, ns);
    return render(value_sett::expr_listt(set.begin(), set.end()));
  }
};

typedef ::testing::Types<value_set_fit, value_set_fivrt, value_set_fivrnst> all_kinds;
TYPED_TEST_SUITE(FiTest, all_kinds);

// The alias gives the same fixture a second suite name, which can then have its own, shorter list
// of types.
template<typename VS> using SharingTest = FiTest<VS>;
typedef ::testing::Types<value_set_fit, value_set_fivrt> sharing_kinds;
TYPED_TEST_SUITE(SharingTest, sharing_kinds);

template<typename VS> using RangesTest = FiTest<VS>;
typedef ::testing::Types<value_set_fivrt, value_set_fivrnst> ranges_kinds;
TYPED_TEST_SUITE(RangesTest, ranges_kinds);

TEST(FiValidity, SetValidAtMergesAndOrdersRanges)
{
  typedef fi_validity_ranget r;
  typedef std::vector<r> rangest;
  const unsigned f = 1, g = 2;

  // l is the location to add, result tells whether it was new, and after holds the ranges expected
  // then. Both ends of a range are inclusive: 4 touches 1-3 and 5-9 and joins them to 1-9, 10
  // extends the second to 5-10, while 12 leaves 10 and 11 open and so gets a range of its own.
  struct caset
  {
    unsigned l;
    bool result;
    rangest after;
  };
  const caset cases[] = {
    {4, true, {{f, 1, 9}}},
    {10, true, {{f, 1, 3}, {f, 5, 10}}},
    {0, true, {{f, 0, 3}, {f, 5, 9}}},
    {7, false, {{f, 1, 3}, {f, 5, 9}}},
    {12, true, {{f, 1, 3}, {f, 5, 9}, {f, 12, 12}}},
  };
  for(const caset &c : cases)
  {
    // Every case starts from fresh ranges, since set_valid_at changes them in place.
    fi_validity_rangest v;
    v.validity_ranges[0] = {{f, 1, 3}, {f, 5, 9}};
    EXPECT_EQ(v.set_valid_at(0, f, c.l), c.result) << c.l;
    EXPECT_EQ(v.validity_ranges[0], c.after) << c.l;
  }

  // another function starts a run at the end; f stays in its own run
  fi_validity_rangest v;
  EXPECT_TRUE(v.set_valid_at(3, f, 5));
  EXPECT_TRUE(v.set_valid_at(3, g, 1));
  // Location 8 of f comes after g's range was added but must be placed before it, so that the
  // ranges of one function stay together and sorted.
  EXPECT_TRUE(v.set_valid_at(3, f, 8));
  EXPECT_TRUE(v.set_valid_at(3, f, 1));
  EXPECT_EQ(v.validity_ranges[3], (rangest{{f, 1, 1}, {f, 5, 5}, {f, 8, 8}, {g, 1, 1}}));
  EXPECT_TRUE(v.is_valid_at(3, g, 1));
  // Location 5 holds for f only; a range never counts for another function.
  EXPECT_FALSE(v.is_valid_at(3, g, 5));
  // Object 4 was given no ranges at all, which reads as not valid.
  EXPECT_FALSE(v.is_valid_at(4, f, 5));

  // whole ranges
  EXPECT_FALSE(v.set_valid_at(3, r{f, 9, 8}));
  // 2-7 touches 1 and 8 and covers 5, so the three ranges of f become 1-8. Adding 1-8 again then
  // reports no change.
  EXPECT_TRUE(v.set_valid_at(3, r{f, 2, 7}));
  EXPECT_FALSE(v.set_valid_at(3, r{f, 1, 8}));
  EXPECT_EQ(v.validity_ranges[3], (rangest{{f, 1, 8}, {g, 1, 1}}));
}

TYPED_TEST(FiTest, InsertionMergesOffsets)
{
  auto &v = this->v;
  typename TypeParam::object_mapt map;
  const unsigned x = TypeParam::object_numbering.number(var("x"));

  auto insert = [&](const objectt &o)
  {
    // The result is true when the insertion changed something. The kinds with ranges insert at the
    // to position, which stays the same throughout this test, so only the offsets decide the
    // result.
    if constexpr(TypeParam::has_ranges)
      return v.insert_to(map, x, o);
    else
      return v.insert(map, x, o);
  };
  EXPECT_TRUE(insert(at(4)));
  EXPECT_FALSE(insert(at(4)));
  // Offsets 4 and 8 for one object cannot both be kept, so the offset becomes unknown. That is a
  // change, but afterwards 4 and the unknown offset are both covered already and return false.
  EXPECT_TRUE(insert(at(8)));
  EXPECT_FALSE(map.read().at(x).offset_is_set);
  EXPECT_FALSE(insert(at(4)));
  EXPECT_FALSE(insert(objectt()));
}

TYPED_TEST(RangesTest, InsertToIsTrueWhenNewlyValidAtTo)
{
  auto &v = this->v;
  typename TypeParam::object_mapt map;
  const unsigned x = TypeParam::object_numbering.number(var("x"));

  v.from_location = 1;
  v.to_location = 2;
  EXPECT_TRUE(v.insert_from(map, x, at0));
  // The object is already in the map with the same offset; the result is true only because it did
  // not yet hold at location 2. The repeated call finds it valid there.
  EXPECT_TRUE(v.insert_to(map, x, at0));
  EXPECT_FALSE(v.insert_to(map, x, at0));
  EXPECT_TRUE(map.read().is_valid_at(x, 0, 1));
  EXPECT_TRUE(map.read().is_valid_at(x, 0, 2));
}

// The from position stays at location 1 throughout, and only the to position moves from 2 to 3.
// The return value tells whether the step made an object valid where it was not before.
TYPED_TEST(RangesTest, HandoverCarriesAndReplaces)
{
  auto &v = this->v;
  v.from_location = 1;
  v.to_location = 2;
  this->put("p", var("x"));
  this->put("q", var("x"));
  const unsigned x = TypeParam::object_numbering.number(var("x"));
  const unsigned y = TypeParam::object_numbering.number(var("y"));

  // unwritten entries flow on; nothing new the second time
  EXPECT_TRUE(v.handover());
  EXPECT_TRUE(v.get_entry("p", "").object_map.read().is_valid_at(x, 0, 2));
  EXPECT_FALSE(v.handover());

  // p written: y instead of x at the to position, x kept where it held;
  // a pending entry without an entry in values is dropped
  v.to_location = 3;
  // Writes go into pending_values, not into the entry itself, so that p can still be read at the
  // from position until handover.
  v.insert_to(v.pending_values["p"].object_map, y, at0);
  v.insert_to(v.pending_values["ghost"].object_map, y, at0);
  EXPECT_TRUE(v.handover());
  EXPECT_TRUE(v.pending_values.empty());
  EXPECT_EQ(v.values.count("ghost"), 0u);

  const auto &p = v.get_entry("p", "").object_map.read();
  // A pending entry replaces the old objects at the to position only. At location 3 p has y alone,
  // at location 1 it still has x, and q, which was not written, carries x on to 3.
  EXPECT_FALSE(p.is_valid_at(x, 0, 3));
  EXPECT_TRUE(p.is_valid_at(x, 0, 1));
  EXPECT_TRUE(p.is_valid_at(y, 0, 3));
  EXPECT_TRUE(v.get_entry("q", "").object_map.read().is_valid_at(x, 0, 3));
}

TYPED_TEST(FiTest, EntriesShareMapsAndKeepInterningOrder)
{
  auto &v = this->v;
  this->put("p", var("x"));
  // This reference is still used after the entry of q is created, so adding an entry must not move
  // existing ones.
  typename TypeParam::entryt &p = v.get_entry("p", "");
  typename TypeParam::entryt &q = v.get_entry("q", "");
  q.object_map = p.object_map;
  // Both entries share one map after the assignment. Writing to q must first give it a copy of its
  // own, or y would appear in p as well.
  this->add(q.object_map, var("y"), at0);
  EXPECT_EQ(this->rendered(p.object_map), "x@0");
  EXPECT_EQ(this->rendered(q.object_map), "x@0 y@0");

  // add_vars keeps an existing entry's objects
  v.add_vars({typename TypeParam::entryt("p", ""), typename TypeParam::entryt("r", ".m")});
  EXPECT_EQ(this->rendered(v.get_entry("p", "").object_map), "x@0");
  EXPECT_EQ(v.values.count("r.m"), 1u);

  TypeParam w;
  // zeta is interned before alpha, although alpha is inserted into the set first and sorts first
  // as text. The names must not be interned elsewhere in the other order, or the expected first
  // key changes.
  const irep_idt zeta("fi_order_zeta");
  w.get_entry("fi_order_alpha", "");
  w.get_entry(zeta, "");
  EXPECT_EQ(w.values.begin()->first, zeta);
}

TYPED_TEST(FiTest, EvaluationOfPointerArithmetic)
{
  exprt p = var("p", this->int_ptr);
  this->put("p", var("x"));
  this->put("u", var("x"), objectt());

  struct caset
  {
    exprt expr;
    const char *objects;
  };
  // The constant is added to the offset without scaling by the size of int: 0 + 2 gives 2 and 0 -
  // 3 gives -3. A variable operand or an unset offset gives an unknown offset, and a sum without a
  // pointer operand gives the unknown object.
  const caset cases[] = {
    {plus(p, num(2)), "x@2"},
    {binary("+", num(2), p, this->int_ptr), "x@2"},
    {minus(p, num(3)), "x@-3"},
    {plus(p, var("i")), "x@*"},
    {plus(var("u", this->int_ptr), num(2)), "x@*"},
    {binary("+", var("i"), num(2), int_type()), "unknown"},
  };
  for(const caset &c : cases)
    EXPECT_EQ(this->value_of(c.expr), c.objects) << c.expr.pretty();

  try
  {
    this->value_of(binary("+", p, p, this->int_ptr));
    ADD_FAILURE();
  }
  catch(const char *e)
  {
    EXPECT_STREQ(e, "more than one pointer operand in pointer arithmetic");
  }
}

// Adding to a pointer first yields a reference, and listing the values then combines both offsets:
// 3 in the entry plus 2 in the expression is 5. An unset offset stays unset.
TYPED_TEST(SharingTest, ListFormAddsTheReferencesOffset)
{
  // p + 2 is a reference to p's entry at offset 2
  this->put("p", var("x"), at(3));
  EXPECT_EQ(this->value_of(plus(var("p", this->int_ptr), num(2))), "x@5");
  this->put("q", var("y"), objectt());
  EXPECT_EQ(this->value_of(plus(var("q", this->int_ptr), num(2))), "y@*");
}

TYPED_TEST(FiTest, EvaluationOfFixedObjects)
{
  auto &v = this->v;

  value_sett::expr_listt null;
  v.get_value_set(gen_null(this->int_ptr), null, this->ns);
  ASSERT_EQ(null.size(), 1u);
  // The list holds an object descriptor, so the null object is its first operand. Its type is that
  // of the pointed-to object, int, not the pointer type.
  EXPECT_EQ(null.front().op0().id(), "NULL-object");
  EXPECT_EQ(null.front().op0().type(), int_type());
  EXPECT_EQ(this->value_of(num(5)), "unknown");

  // struct node { struct node *next; }, allocated at function 3, location 5
  struct_typet node;
  node.components().push_back(struct_typet::componentt("next", pointer_typet(int_type())));
  // The position must be set before the evaluation, because the number of the dynamic object is
  // made from it: 3 * 65536 + 5 = 196613.
  v.from_function = 3;
  v.from_location = 5;
  value_sett::expr_listt allocated;
  v.get_value_set(malloc_of(node), allocated, this->ns);
  ASSERT_EQ(allocated.size(), 1u);
  const exprt dynamic = allocated.front().op0();
  EXPECT_EQ(dynamic.op0().get("value"), "196613");
  // The second operand is the validity of the object, true for a new allocation.
  EXPECT_TRUE(dynamic.op1().is_true());

  this->put("value_set::dynamic_object196613.next", var("y"));
  EXPECT_EQ(this->value_of(member(dynamic, "next", this->int_ptr)), "y@0");

  // s.a[i].b reads the entry of s with the suffix ".a[].b"
  struct_typet inner;
  inner.components().push_back(struct_typet::componentt("b", this->int_ptr));
  struct_typet outer;
  outer.components().push_back(struct_typet::componentt("a", array_type(inner, 4)));
  exprt s = var("s", outer);
  // The index is dropped from the key, so the elements of the array share one entry and s.a[i].b
  // reads it whatever i is.
  this->put("s.a[].b", var("x"));
  EXPECT_EQ(this->value_of(
              member(index(member(s, "a", array_type(inner, 4)), var("i")), "b", this->int_ptr)),
            "x@0");

  // A variable without an entry evaluates to unknown rather than to an empty list, and so does a
  // side effect without a statement.
  EXPECT_EQ(this->value_of(var("untracked", this->int_ptr)), "unknown");
  EXPECT_EQ(this->value_of(exprt("sideeffect", this->int_ptr)), "unknown");

  struct errort
  {
    exprt expr;
    std::string text;
  };
  exprt two_operand_if("if", this->int_ptr);
  two_operand_if.copy_to_operands(var("c", bool_typet()), var("p", this->int_ptr));
  exprt with("with", this->int_ptr);
  const errort errors[] = {
    {two_operand_if, "if takes three operands"},
    {with, "unexpected value in get_value_set: with"},
  };
  for(const errort &e : errors)
  {
    // Stays empty when nothing is thrown, so a missing error fails the comparison below. Two
    // handlers are needed because an error may be thrown as a C string or as a std::string.
    std::string thrown;
    try
    {
      this->value_of(e.expr);
    }
    catch(const char *text)
    {
      thrown = text;
    }
    catch(const std::string &text)
    {
      thrown = text;
    }
    EXPECT_EQ(thrown, e.text);
  }
}

TYPED_TEST(FiTest, ObjectMapFormOfAVariable)
{
  auto &v = this->v;
  this->put("p", var("x"));
  v.from_location = 7;
  this->put("p", var("y"), at(4));
  // Back at location 0, where p points to x; y holds at location 7 only in the kinds with ranges.
  v.from_location = 0;

  typename TypeParam::object_mapt map;
  v.get_value_set(var("p", this->int_ptr), map, this->ns);

  // With references the map form does not list p's objects but holds a single reference to its
  // entry, at offset zero. Without them it holds the objects at the from position, so y is absent.
  if constexpr(TypeParam::has_references)
  {
    ASSERT_EQ(map.read().size(), 1u);
    const exprt &object = TypeParam::object_numbering[map.read().begin()->first];
    EXPECT_EQ(object.type().id(), "#REF#");
    EXPECT_EQ(object.get("identifier"), "p");
    EXPECT_TRUE(map.read().begin()->second.offset_is_zero());
  }
  else
    EXPECT_EQ(this->rendered(map), "x@0");

  if constexpr(TypeParam::has_ranges)
  {
    for(const auto &o : map.read())
      EXPECT_TRUE(map.read().is_valid_at(o.first, 0, 0));
  }
}

TYPED_TEST(FiTest, ReferenceSets)
{
  exprt a = var("a", this->int_array);
  typet matrix = array_type(this->int_array, 3);

  struct caset
  {
    exprt expr;
    const char *objects;
  };
  // An array element is represented by element 0 with the index as its offset: a[3] is a[0] at
  // offset 3, and a variable index gives an unknown offset. An if contributes the objects of both
  // branches.
  const caset cases[] = {
    {var("x"), "x@0"},
    {var("m", matrix), "m@*"},
    {index(a, num(0)), "a[0]@0"},
    {index(a, num(3)), "a[0]@3"},
    {index(a, var("i")), "a[0]@*"},
    {if_expr(var("x"), var("y")), "x@0 y@0"},
  };
  for(const caset &c : cases)
    EXPECT_EQ(this->references_of(c.expr), c.objects) << c.expr.pretty();

  // a[3] where the array is already at offset 2
  this->put("q", index(a, num(0)), at(2));
  // Offset 2 and index 3 are not added up to 5; the offset of the result is unknown. The inner
  // parentheses are a cast of a[0] to the array type.
  EXPECT_EQ(
    this->references_of(index(dereference(var("q", pointer_typet(this->int_array))), num(3))),
    "(a[0])[0]@*");

  // s.f over an unknown structure: unknown of the member's type
  typename TypeParam::expr_sett set;
  this->v.get_reference_set(member(exprt("unknown", this->struct_type), "f", this->int_ptr), set,
                            this->ns);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set.begin()->id(), "unknown");
  EXPECT_EQ(set.begin()->type(), this->int_ptr);

  exprt one_operand_index("index", int_type());
  one_operand_index.copy_to_operands(a);
  try
  {
    this->references_of(one_operand_index);
    ADD_FAILURE();
  }
  catch(const char *e)
  {
    EXPECT_STREQ(e, "index expected to have two operands");
  }

  exprt stripped;
  // Both nested casts must be removed, down to the variable itself.
  TypeParam::dereference_rec(
    typecast(typecast(var("p", this->int_ptr), pointer_typet(char_type())), this->int_ptr),
    stripped);
  EXPECT_EQ(stripped, var("p", this->int_ptr));
}

TYPED_TEST(SharingTest, Flattening)
{
  auto &v = this->v;
  auto flat = [&](const char *name)
  {
    // Each call starts with an empty map, so objects of an earlier flattening cannot mix with the
    // new ones.
    typename TypeParam::object_mapt map;
    v.flatten(v.get_entry(name, ""), map);
    return this->rendered(map);
  };

  // a self-reference is skipped and generalises
  this->put("self", reference("self", this->int_ptr));
  this->put("self", var("x"));
  // x was stored at offset 0, but each pass round the cycle could move it, so its offset becomes
  // unknown.
  EXPECT_EQ(flat("self"), "x@*");

  // p -> q -> p: q's objects come unknown, p's keep their offsets
  this->put("p", reference("q", this->int_ptr));
  this->put("p", var("x"), at(4));
  this->put("q", reference("p", this->int_ptr));
  this->put("q", var("y"));
  EXPECT_EQ(flat("p"), "x@4 y@*");

  // a reference to a missing entry is a plain symbol of the subtype
  this->put("r", reference("missing", this->int_ptr));
  typename TypeParam::object_mapt map;
  v.flatten(v.get_entry("r", ""), map);
  ASSERT_EQ(map.read().size(), 1u);
  const exprt &missing = TypeParam::object_numbering[map.read().begin()->first];
  // The reference type must be gone from the result; otherwise the symbol would still count as a
  // reference to an entry.
  EXPECT_EQ(missing, symbol_exprt("missing", this->int_ptr));
  EXPECT_TRUE(map.read().begin()->second.offset_is_zero());
}

typedef FiTest<value_set_fivrt> FivrTest;

TEST_F(FivrTest, FlatteningReadsTheFromPosition)
{
  put("p", var("x"));
  v.from_location = 5;
  put("p", var("y"));
  value_set_fivrt::object_mapt map;
  v.flatten(v.get_entry("p", ""), map);
  // x holds at location 0 only, so flattening at location 5 leaves it out and marks y as valid at
  // that position.
  EXPECT_EQ(rendered(map), "y@0");
  EXPECT_TRUE(map.read().is_valid_at(value_set_fivrt::object_numbering.number(var("y")), 0, 5));
}

TEST_F(FivrTest, RecursiveFindStopsAtAReferenceInTheSet)
{
  value_set_fivrt::object_mapt rhs;
  put("rf_via", var("rf_deep"));
  add(rhs, reference("rf_via", int_ptr), at0);
  add(rhs, var("rf_target"), at0);

  // The set of visited references is shared by the calls below. The first two must leave it
  // without rf_via, or the next search would stop there.
  value_set_fivrt::recursion_sett set;
  EXPECT_TRUE(v.recursive_find("rf_target", rhs, set));
  EXPECT_TRUE(v.recursive_find("rf_deep", rhs, set));
  EXPECT_FALSE(v.recursive_find("rf_other", rhs, set));
  set.insert("rf_via");
  // rf_target is itself in rhs, yet the result is false: the reference is met first, and finding
  // it in the set ends the whole search.
  EXPECT_FALSE(v.recursive_find("rf_target", rhs, set));
}

TYPED_TEST(SharingTest, EntriesReferringToEachOtherEnd)
{
  // p = {reference to q, x}, q = {reference to p, y}
  this->put("p", reference("q", this->int_ptr));
  this->put("p", var("x"));
  this->put("q", reference("p", this->int_ptr));
  this->put("q", var("y"));

  typename TypeParam::object_mapt refs;
  this->v.get_reference_set_sharing_rec(reference("p", this->int_ptr), refs, this->ns);
  // x comes from p directly and keeps offset 0, while y is reached through the cycle and loses its
  // offset.
  EXPECT_EQ(this->rendered(refs), "x@0 y@*");

  // evaluation ends too; x and y have no entries of their own
  typename TypeParam::object_mapt values;
  // Evaluation reads what the objects of p contain, not p's objects themselves. Neither x nor y
  // has an entry, so a single unknown remains.
  this->v.get_value_set_rec(reference("p", this->int_ptr), values, "", this->int_ptr, this->ns);
  EXPECT_EQ(this->rendered(values), "unknown");
}

TYPED_TEST(FiTest, ObjectExpressions)
{
  auto &v = this->v;
  typename TypeParam::object_mapt map;
  this->add(map, exprt("unknown", this->int_ptr), objectt());
  this->add(map, exprt("invalid", this->int_ptr), objectt());
  this->add(map, var("x"), at(4));
  this->add(map, var("y"), objectt());

  for(auto it = map.read().begin(); it != map.read().end(); it++)
  {
    const exprt e = v.to_expr(it);
    const exprt &object = TypeParam::object_numbering[it->first];
    // Unknown and invalid objects are returned bare, without a descriptor and so without an
    // offset.
    if(object.id() == "unknown" || object.id() == "invalid")
    {
      EXPECT_EQ(e, object);
      continue;
    }
    // Checked with an assertion because the operands read next exist only in a descriptor: the
    // object first, then its offset, which is a constant of the index type or an unknown
    // expression.
    ASSERT_EQ(e.id(), "object_descriptor");
    EXPECT_EQ(e.op0(), object);
    EXPECT_EQ(e.type(), object.type());
    if(object == var("x"))
      EXPECT_EQ(e.op1(), from_integer(4, index_type()));
    else
      EXPECT_EQ(e.op1().id(), "unknown");
  }
}

} // namespace
