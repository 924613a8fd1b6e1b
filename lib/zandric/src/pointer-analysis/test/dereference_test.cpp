// Dereferencing of one pointer: the case split over its objects, the
// pointer checks reported to the user, failed symbols and invalid
// objects, type compatibility and the memory model.
#include <gtest/gtest.h>

#include <map>

#include <langapi/language_util.h>
#include <util/options.h>

#include <pointer-analysis/dereference.h>

#include "value_set_fixture.h"

namespace
{

// A user with fixed value sets that keeps every failure as
// "property: message [guard]".
class recording_callbackt: public dereference_callbackt
{
public:
  explicit recording_callbackt(const namespacet &_ns): ns(_ns) { }

  std::list<exprt> objects;
  std::vector<std::string> failures;
  std::vector<irep_idt> asked_valid;
  const symbolt *failed = nullptr;

  bool is_valid_object(const irep_idt &identifier) override
  {
    asked_valid.push_back(identifier);
    return true;
  }

  void dereference_failure(const std::string &property, const std::string &msg,
                           const guardt &guard) override
  {
    failures.push_back(property + ": " + msg + " [" +
                       from_expr(ns, "", guard.as_expr(guard.conjuncts.begin())) + "]");
  }

  void get_value_set(const exprt &, std::list<exprt> &dest) override
  {
    dest.insert(dest.end(), objects.begin(), objects.end());
  }

  bool has_failed_symbol(const exprt &, const symbolt *&symbol) override
  {
    symbol = failed;
    return failed != nullptr;
  }

private:
  const namespacet &ns;
};

exprt descriptor(const exprt &object, const exprt &offset)
{
  object_descriptor_exprt od;
  od.object() = object;
  od.offset() = offset;
  od.type() = object.type();
  return od;
}

exprt at(const exprt &object, long offset)
{
  return descriptor(object, num(offset));
}
exprt anywhere(const exprt &object)
{
  return descriptor(object, exprt("unknown"));
}

exprt dynamic_object(const typet &type, bool valid = true)
{
  dynamic_object_exprt d(type);
  d.instance() = from_integer(7, typet("natural"));
  if(valid)
    d.valid() = true_exprt();
  return d;
}

class DereferenceTest: public ValueSetTest
{
protected:
  contextt new_symbols;
  optionst options;
  recording_callbackt callback{ns};
  dereferencet dereferencer{ns, new_symbols, options, callback};
  guardt guard;

  void SetUp() override
  {
    ValueSetTest::SetUp();
    for(const char *name : {"a", "b", "x", "s", "buf", "d"})
    {
      symbolt symbol;
      symbol.name = name;
      symbol.base_name = name;
      symbol.lvalue = true;
      context.add(symbol);
    }
    options.set_option("pointer-check", true);
    options.set_option("bounds-check", true);
  }

  // dereferences a pointer of the given type to the listed objects
  std::string deref(const std::list<exprt> &objects, const typet &pointer_type,
                    dereferencet::modet mode = dereferencet::READ)
  {
    callback.objects = objects;
    callback.failures.clear();
    exprt value = var("p", pointer_type);
    try
    {
      dereferencer.dereference(value, guard, mode);
    }
    catch(const std::string &e)
    {
      last.make_nil();
      return "error: " + e;
    }
    last = value;
    return value.is_nil() ? "nil" : from_expr(ns, "", value);
  }

  std::string failures() const
  {
    std::string r;
    for(const std::string &f : callback.failures)
      r += f + "\n";
    return r;
  }

  exprt last;
};

TEST_F(DereferenceTest, CaseSplitOverObjects)
{
  EXPECT_EQ(deref({at(var("a"), 0), at(var("b"), 0)}, int_ptr), "SAME-OBJECT(p, &b) ? b : a");
  EXPECT_EQ(failures(), "");
  EXPECT_EQ(callback.asked_valid, (std::vector<irep_idt>{"a", "b"}));

  EXPECT_EQ(deref({at(exprt("NULL-object", int_type()), 0), at(var("a"), 0)}, int_ptr), "a");
  EXPECT_EQ(failures(), "pointer dereference: NULL pointer [SAME-OBJECT(p, NULL)]\n");
}

TEST_F(DereferenceTest, NullObjectAndUnknownObjects)
{
  const exprt null_object("NULL-object", int_type());
  guard.add(var("g", bool_typet()));
  EXPECT_EQ(deref({at(null_object, 0), at(var("a"), 0)}, int_ptr), "a");
  EXPECT_EQ(failures(), "pointer dereference: NULL pointer [g && SAME-OBJECT(p, NULL)]\n");

  // neither gives a value: a fresh invalid object, numbered in the run
  dereferencet::invalid_counter = 0;
  EXPECT_EQ(deref({exprt("unknown", int_ptr)}, int_ptr), "invalid_object0");
  EXPECT_EQ(failures(), "pointer dereference: invalid pointer [g && INVALID-POINTER(p)]\n");
  EXPECT_EQ(last.get("identifier"), "symex::invalid_object0");
  EXPECT_TRUE(last.get_bool("#invalid_object"));
  EXPECT_EQ(new_symbols.symbols.at("symex::invalid_object0").type, int_type());

  // an empty value set: reported under the guard as it is
  EXPECT_EQ(deref({}, int_ptr), "invalid_object1");
  EXPECT_EQ(failures(), "pointer dereference: invalid pointer [g]\n");
  EXPECT_EQ(last.get("identifier"), "symex::invalid_object1");

  // with a failed symbol, that one
  symbolt failed;
  failed.name = "p$object";
  failed.base_name = "p$object";
  failed.type = int_type();
  callback.failed = &failed;
  EXPECT_EQ(deref({}, int_ptr), "p$object");
  EXPECT_TRUE(last.get_bool("#invalid_object"));
  EXPECT_EQ(new_symbols.symbols.size(), 2u);
}

TEST_F(DereferenceTest, TheHeapAlternativeIsGuardedByTheHeap)
{
  const exprt heap = at(dynamic_object(int_type()), 0);
  EXPECT_EQ(deref({at(var("x"), 0), heap}, int_ptr), "IS_DYNAMIC_OBJECT(p) ? *p : x");
  EXPECT_EQ(failures(), "");
  EXPECT_EQ(deref({heap, at(var("x"), 0)}, int_ptr), "SAME-OBJECT(p, &x) ? x : *p");
}

TEST_F(DereferenceTest, DynamicObjectChecks)
{
  EXPECT_EQ(deref({anywhere(dynamic_object(struct_type, false))}, int_ptr), "*p");
  EXPECT_EQ(failures(),
            "pointer dereference: invalidated dynamic object"
            " [IS_DYNAMIC_OBJECT(p) && !(VALID_OBJECT(p))]\n"
            "pointer dereference: dynamic object lower bound"
            " [IS_DYNAMIC_OBJECT(p) && POINTER_OFFSET(p) < 0]\n"
            "pointer dereference: dynamic object upper bound"
            " [IS_DYNAMIC_OBJECT(p) && DYNAMIC_SIZE(p) * 4 <= (unsigned int)(POINTER_OFFSET(p))]\n"
            "pointer dereference: wrong object type (got `struct', expected `int')"
            " [IS_DYNAMIC_OBJECT(p) && !(POINTER_OBJECT_HAS_TYPE(p, int))]\n");

  // the size of a symbolic element type is that of its definition
  symbolt tag;
  tag.name = "tag-pair";
  tag.is_type = true;
  tag.type = array_type(int_type(), 2);
  context.add(tag);
  const symbol_typet pair("tag-pair");
  deref({anywhere(dynamic_object(pair))}, pointer_typet(pair));
  EXPECT_NE(failures().find("DYNAMIC_SIZE(p) * 8 <= "), std::string::npos) << failures();

  // without pointer checks: the value and nothing else
  options.set_option("pointer-check", false);
  EXPECT_EQ(deref({anywhere(dynamic_object(struct_type, false))}, int_ptr), "*p");
  EXPECT_EQ(failures(), "");
}

TEST_F(DereferenceTest, ArrayElements)
{
  const exprt chars = var("buf", array_type(char_type(), 10));
  EXPECT_EQ(deref({at(index(chars, num(0)), 3)}, pointer_typet(char_type())), "buf[3]");
  EXPECT_EQ(failures(),
            "array bounds: array `buf' upper bound"
            " [SAME-OBJECT(p, &buf[0]) && 3 >= 10]\n");

  const exprt ints = var("a", int_array);
  EXPECT_EQ(deref({at(index(ints, num(0)), 12)}, int_ptr), "a[12 / 4]");
  EXPECT_EQ(failures(),
            "array bounds: array `a' lower bound"
            " [SAME-OBJECT(p, &a[0]) && 12 / 4 < 0]\n"
            "array bounds: array `a' upper bound"
            " [SAME-OBJECT(p, &a[0]) && 12 / 4 >= 10]\n");

  // an unknown offset is the pointer's offset within the object
  EXPECT_EQ(deref({anywhere(index(ints, num(0)))}, int_ptr),
            "a[(POINTER_OFFSET(p) - POINTER_OFFSET(&a[0])) / 4]");

  // read as another bit vector of the same width, the element at the
  // offset is converted: memset writes through an unsigned char pointer
  EXPECT_EQ(deref({anywhere(index(chars, num(0)))}, pointer_typet(unsignedbv_typet(8))),
            "(unsigned char)(buf[POINTER_OFFSET(p) - POINTER_OFFSET(&buf[0])])");
  EXPECT_EQ(deref({at(index(ints, num(0)), 8)}, pointer_typet(uint_type())),
            "(unsigned int)(a[8 / 4])");
}

TEST_F(DereferenceTest, ElementsOfNestedArrays)
{
  // char rows[2][4]: the offset designates the row and the column
  const exprt rows = var("buf", array_type(array_type(char_type(), 4), 2));
  const exprt corner = index(index(rows, num(0)), num(0));
  EXPECT_EQ(deref({at(corner, 7)}, pointer_typet(char_type())), "buf[7 / 4][7 % 4]");
  EXPECT_EQ(failures(),
            "array bounds: array `buf' lower bound [SAME-OBJECT(p, &buf[0][0]) && 7 / 4 < 0]\n"
            "array bounds: array `buf' upper bound [SAME-OBJECT(p, &buf[0][0]) && 7 / 4 >= 2]\n"
            "array bounds: array `buf'[] lower bound [SAME-OBJECT(p, &buf[0][0]) && 7 % 4 < 0]\n"
            "array bounds: array `buf'[] upper bound [SAME-OBJECT(p, &buf[0][0]) && 7 % 4 >= 4]\n");
  EXPECT_EQ(deref({anywhere(corner)}, pointer_typet(char_type())),
            "buf[(POINTER_OFFSET(p) - POINTER_OFFSET(&buf[0][0])) / 4]"
            "[(POINTER_OFFSET(p) - POINTER_OFFSET(&buf[0][0])) % 4]");

  // a member of an element: the offset selects the element
  struct_typet pair;
  for(const char *name : {"a", "b"})
  {
    pair.components().push_back(struct_typet::componentt(name, int_type()));
    pair.components().back().set("pretty_name", name);
  }
  const exprt pairs = var("s", array_type(pair, 2));
  const exprt a = member(index(pairs, num(0)), "a", int_type()),
              b = member(index(pairs, num(0)), "b", int_type());
  EXPECT_EQ(deref({at(a, 0), at(b, 8)}, int_ptr),
            "SAME-OBJECT(p, &s[0].b) && POINTER_OFFSET(p) == 12 ? s[8 / 8].b : s[0].a");
  EXPECT_EQ(failures().find("offset not zero"), std::string::npos);
  // read as another type of the same width: converted, at the element
  EXPECT_EQ(deref({at(b, 8)}, pointer_typet(uint_type())), "(unsigned int)s[8 / 8].b");
  // read by bytes: from the whole array, at the offset in it
  EXPECT_EQ(deref({at(b, 8)}, pointer_typet(char_type())), "byte_extract_little_endian(s, 12)");
  EXPECT_EQ(deref({anywhere(index(var("a", int_array), num(0)))}, pointer_typet(char_type())),
            "byte_extract_little_endian(a, POINTER_OFFSET(p) - POINTER_OFFSET(&a))");
  EXPECT_EQ(deref({at(a, 0), anywhere(b)}, int_ptr),
            "SAME-OBJECT(p, &s[0].b) && (POINTER_OFFSET(p) - POINTER_OFFSET(&s[0].b)) % 8 == 0"
            " && POINTER_OFFSET(p) - POINTER_OFFSET(&s[0]) >= 0"
            " && POINTER_OFFSET(p) - POINTER_OFFSET(&s[0]) < 16"
            " ? s[(POINTER_OFFSET(p) - POINTER_OFFSET(&s[0].b)) / 8].b : s[0].a");
}

TEST_F(DereferenceTest, MembersOfOneStruct)
{
  // struct { int a; int b; } s: both members are in the object of s, so
  // the pointer's offset tells them apart
  struct_typet pair;
  for(const char *name : {"a", "b"})
  {
    pair.components().push_back(struct_typet::componentt(name, int_type()));
    pair.components().back().set("pretty_name", name);
  }
  const exprt s = var("s", pair), a = member(s, "a", int_type()), b = member(s, "b", int_type());

  EXPECT_EQ(deref({at(b, 0), at(a, 0)}, int_ptr),
            "SAME-OBJECT(p, &s.a) && POINTER_OFFSET(p) == 0 ? s.a : s.b");
  EXPECT_EQ(failures(), "");
  EXPECT_EQ(deref({at(a, 0), at(b, 0)}, int_ptr),
            "SAME-OBJECT(p, &s.b) && POINTER_OFFSET(p) == 4 ? s.b : s.a");
  EXPECT_EQ(failures(), "");

  // at an unknown offset, the pointer points to the member's start
  EXPECT_EQ(deref({at(a, 0), anywhere(b)}, int_ptr),
            "SAME-OBJECT(p, &s.b) && POINTER_OFFSET(p) - POINTER_OFFSET(&s.b) == 0 ? s.b : s.a");

  // a whole variable needs no offset in its guard
  EXPECT_EQ(deref({at(b, 0), at(var("x"), 0)}, int_ptr), "SAME-OBJECT(p, &x) ? x : s.b");
}

TEST_F(DereferenceTest, ObjectAtAnOffset)
{
  EXPECT_EQ(deref({at(var("s", struct_type), 4)}, pointer_typet(struct_type)), "s");
  EXPECT_EQ(failures(), "pointer dereference: offset not zero (non-array-object) [!(4 == 0)]\n");
}

TEST_F(DereferenceTest, MemoryModel)
{
  struct_typet prefix;
  prefix.components().push_back(struct_typet::componentt("f", int_ptr));
  floatbv_typet float32;
  float32.set_width(32);
  float32.set_f(23);
  floatbv_typet float64;
  float64.set_width(64);
  float64.set_f(52);

  struct caset
  {
    exprt object;
    typet read_as;
    const char *value;
    const char *failures;
  };
  const caset cases[] = {
    {at(var("x"), 0), uint_type(), "(unsigned int)x",
     "word bounds: offset not zero"
     " [SAME-OBJECT(p, &x) && !(0 == 0)]\n"},
    {at(var("x"), 0), float32, "FLOAT_BITS", ""},
    {at(var("s", struct_type), 0), char_type(), "byte_extract_little_endian(s, 0)", ""},
    {at(var("s", struct_type), 2), char_type(), "byte_extract_little_endian(s, 2)",
     "word bounds: word offset upper bound [SAME-OBJECT(p, &s) && 2 >= WIDTH(s)]\n"
     "word bounds: word offset lower bound [SAME-OBJECT(p, &s) && 2 < 0]\n"},
    // the extraction counts chunks of the type read, the offset bytes
    {at(var("s", struct_type), 4), int_type(), "byte_extract_little_endian(s, 1)",
     "word bounds: word offset upper bound [SAME-OBJECT(p, &s) && 4 >= WIDTH(s)]\n"
     "word bounds: word offset lower bound [SAME-OBJECT(p, &s) && 4 < 0]\n"},
    {at(var("s", struct_type), 2), int_type(),
     "error: pointer dereference `p': memory model not applicable", "MEMORY"},
    {anywhere(var("s", struct_type)), int_type(),
     "byte_extract_little_endian(s, (POINTER_OFFSET(p) - POINTER_OFFSET(&s)) / 4)", "WORD"},
    {at(var("d", float64), 0), float32,
     "error: pointer dereference `p': memory model not applicable",
     "pointer dereference: memory model not applicable (got `double', expected `float')"
     " [SAME-OBJECT(p, &d)]\n"},
    {at(var("x"), 0), code_typet(), "error: pointer dereference `p': memory model not applicable",
     "MEMORY"},
    {at(var("s", struct_type), 0), prefix, "(struct)s", ""},
    {at(var("s", struct_type), 0), empty_typet(), "s", ""},
    // pointers have one width: a void * holding an int * is read as one
    {at(var("x", pointer_typet(empty_typet())), 0), int_ptr, "(int *)x", ""},
  };
  for(const caset &c : cases)
  {
    std::string value = deref({c.object}, pointer_typet(c.read_as));
    if(std::string(c.value) == "FLOAT_BITS")
    {
      // the bits are reinterpreted, not the number converted
      ASSERT_EQ(last.id(), "typecast");
      EXPECT_EQ(last.type(), c.read_as);
      EXPECT_EQ(last.op0().type(), bitvector_typet("bv", 32));
      EXPECT_EQ(last.op0().op0(), var("x"));
      continue;
    }
    // an object that no model reads takes no part in the case split; with
    // no other object, no stand-in takes its place: the run ends
    EXPECT_EQ(value.substr(0, std::string(c.value).size()), c.value) << c.read_as.pretty();
    if(std::string(c.failures) == "WORD")
    {
      EXPECT_NE(failures().find("word offset upper bound"), std::string::npos);
    }
    else if(std::string(c.failures) != "MEMORY")
    {
      EXPECT_EQ(failures(), c.failures) << c.read_as.pretty();
    }
    else
    {
      EXPECT_NE(failures().find("memory model not applicable"), std::string::npos);
    }
  }

  // a pointer that may also reach an object that no model reads as the
  // type ends the run as well: the case split over the objects read would
  // read one of them where the pointer points to that one (before, its
  // value was the int's bits)
  const std::string both =
    deref({at(var("x"), 0), at(var("d", float64), 0)}, pointer_typet(float32));
  EXPECT_EQ(both.substr(0, 59), "error: pointer dereference `p': memory model not applicable");

  // without a byte order only the same-width conversions apply
  config.ansi_c.endianness = configt::ansi_ct::NO_ENDIANESS;
  EXPECT_EQ(deref({at(var("s", struct_type), 0)}, pointer_typet(char_type())),
            "error: pointer dereference `p': memory model not applicable (got `struct', expected"
            " `signed char')");
  EXPECT_EQ(deref({at(var("x"), 0)}, pointer_typet(uint_type())), "(unsigned int)x");
}

TEST_F(DereferenceTest, FreeAndWriteChecks)
{
  EXPECT_EQ(deref({at(var("x"), 0)}, int_ptr, dereferencet::FREE), "x");
  EXPECT_EQ(failures(), "pointer dereference: free() of non-dynamic memory [SAME-OBJECT(p, &x)]\n");
  deref({at(exprt("NULL-object", int_type()), 0)}, int_ptr, dereferencet::FREE);
  EXPECT_EQ(failures(), "pointer dereference: NULL pointer [SAME-OBJECT(p, NULL)]\n");
  deref({at(dynamic_object(int_type()), 0)}, int_ptr, dereferencet::FREE);
  EXPECT_EQ(failures(), "");

  exprt text("string-constant", array_type(char_type(), 3));
  text.set("value", "ab");
  const exprt element = at(index(text, num(0)), 0);
  deref({element}, pointer_typet(char_type()), dereferencet::READ);
  EXPECT_EQ(failures().find("string constant"), std::string::npos);
  deref({element}, pointer_typet(char_type()), dereferencet::WRITE);
  EXPECT_EQ(failures(),
            "pointer dereference: write access to string constant"
            " [SAME-OBJECT(p, &\"ab\"[0])]\n"
            "array bounds: string upper bound [SAME-OBJECT(p, &\"ab\"[0]) && 0 >= 3]\n");
}

TEST_F(DereferenceTest, Errors)
{
  exprt not_a_pointer = var("n");
  try
  {
    dereferencer.dereference(not_a_pointer, guard, dereferencet::READ);
    FAIL();
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e.substr(0, 42), "dereference expected pointer type, but got");
  }

  callback.objects = {var("a")};
  exprt p = var("p", int_ptr);
  try
  {
    dereferencer.add_checks(p, guard, dereferencet::READ);
    FAIL();
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "unknown points-to: symbol");
  }
}

TEST_F(DereferenceTest, HasDereference)
{
  const exprt p = var("p", int_ptr);
  EXPECT_TRUE(dereferencer.has_dereference(plus(dereference(p), num(1))));
  EXPECT_TRUE(dereferencer.has_dereference(binary("index", p, num(1), int_type())));
  EXPECT_FALSE(dereferencer.has_dereference(index(var("a", int_array), num(1))));
  EXPECT_FALSE(dereferencer.has_dereference(p));
}

TEST(PointerOffsetSum, FoldsUnknownAndZeroOperands)
{
  config.ansi_c.set_32();
  const exprt unknown("unknown"), zero = num(0), four = num(4), eight = num(8, uint_type());
  EXPECT_EQ(pointer_offset_sum(unknown, four), unknown);
  EXPECT_EQ(pointer_offset_sum(four, unknown), unknown);
  EXPECT_EQ(pointer_offset_sum(zero, four), four);
  EXPECT_EQ(pointer_offset_sum(four, zero), four);
  const exprt sum = pointer_offset_sum(four, eight);
  EXPECT_EQ(sum.id(), "+");
  EXPECT_EQ(sum.op1(), typecast(eight, index_type()));
}

} // namespace
