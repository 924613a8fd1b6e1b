// The string abstraction: records of buffers and string constants,
// abstract pointers, and the pass over goto programs.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include <ansi-c/c_types.h>
#include <ansi-c/string_constant.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/std_code.h>
#include <util/std_expr.h>

#include <goto-programs/string_abstraction.h>

#include "program_checks.h"

#include <testing/recording_handler.h>

namespace
{

// Checks how char buffers and char pointers are tracked through records of the form {is_zero,
// length, size} and abstract pointers to them. Some tests ask a string_abstractiont about single
// expressions; others fill a program, run the whole pass and compare the resulting instructions by
// position. The fixture enters the concrete symbols into a context, and its helpers build the
// expected expressions, which must match in structure and not only in meaning. The abstraction
// adds its own symbols to that same context, so a second run in one test sees what the first one
// left. A derived fixture adds callee symbols for the tests of function calls.
typedef goto_programt::targett targett;

// Every test gets a new context and an empty program. The last argument of add_symbol separates
// the static symbols (buf, names, s, n, i) from the local ones (lbuf, p, q). That decides where a
// buffer's record gets its first value: at the start of the program for a static buffer, after the
// declaration for a local one.
class StringAbstractionTest: public ::testing::Test
{
protected:
  contextt context;
  recording_handlert handler;
  goto_programt program;

  // record_ptr is the type of an abstract pointer, just as char_ptr is the type of the concrete
  // pointer it accompanies.
  typet char_ptr, record_type, record_ptr;
  exprt buf, lbuf, names, s, p, q, n, i;

  void SetUp() override
  {
    // Set before the types and constants below are built, so that they are all made under the same
    // 32-bit configuration.
    config.ansi_c.set_32();
    char_ptr = pointer_typet(char_type());
    buf = add_symbol("c::buf", "buf", array_typet(char_type(), from_integer(10, int_type())), true);
    lbuf = add_symbol("c::main::1::lbuf", "lbuf",
                      array_typet(char_type(), from_integer(10, int_type())), false);
    names = add_symbol("c::names", "names",
                       array_typet(array_typet(char_type(), from_integer(20, int_type())),
                                   from_integer(4, int_type())),
                       true);
    s = add_symbol("c::s", "s", char_ptr, true);
    p = add_symbol("c::main::1::p", "p", char_ptr, false);
    q = add_symbol("c::main::1::q", "q", char_ptr, false);
    n = add_symbol("c::n", "n", int_type(), true);
    i = add_symbol("c::i", "i", int_type(), true);

    // This instance only supplies the record type. The tests create their own instances on the
    // same context, and the expected expressions carry the type taken here, so it has to equal the
    // one those instances use.
    string_abstractiont abstraction(context, handler);
    record_type = abstraction.get_string_record_type();
    record_ptr = pointer_typet(record_type);
  }

  exprt add_symbol(const char *name, const char *base, const typet &type, bool is_static)
  {
    return add_variable(context, name, base, type, is_static);
  }

  static exprt number(int v, const typet &type = uint_type()) { return from_integer(v, type); }
  // Gives &"text"[0], a pointer to the first character, and not the array itself: build takes
  // pointers.
  static exprt literal(const char *text)
  {
    string_constantt c;
    c.set_value(text);
    return address_of_exprt(index_exprt(c, gen_zero(int_type()), char_type()));
  }
  // Takes the element type from the array, so it serves a plain buffer as well as one row of a
  // matrix.
  static exprt element0(const exprt &array)
  {
    return address_of_exprt(index_exprt(array, gen_zero(int_type()), array.type().subtype()));
  }
  static exprt macro(const char *id, const exprt &pointer)
  {
    exprt e(id, std::string(id) == "is_zero_string" ? typet("bool") : uint_type());
    e.copy_to_operands(pointer);
    return e;
  }

  // The operand order is_zero, length, size is the component order of the record and must stay in
  // step with it. Both branches of the choice are converted to exprt because true_exprt and
  // false_exprt are different classes.
  exprt record(bool is_zero, const exprt &length, const exprt &size) const
  {
    exprt r("struct", record_type);
    r.copy_to_operands(is_zero ? exprt(true_exprt()) : exprt(false_exprt()), length, size);
    return r;
  }
  exprt record_symbol(const char *name) const { return symbol_exprt(name, record_type); }
  exprt pointer_symbol(const char *name) const { return symbol_exprt(name, record_ptr); }
  exprt address(const exprt &record) const
  {
    exprt a("address_of", record_ptr);
    a.copy_to_operands(record);
    return a;
  }
  // the field through an abstract pointer; length and size from the
  // concrete pointer's position
  exprt field(const exprt &abstract, const char *name, const exprt &concrete) const
  {
    exprt d("dereference", record_type);
    d.copy_to_operands(abstract);
    exprt m("member", std::string(name) == "is_zero" ? typet("bool") : uint_type());
    m.copy_to_operands(d);
    m.set("component_name", name);
    if(std::string(name) == "is_zero")
      return m;
    // The record counts from the start of the buffer, the program from where its pointer stands.
    // For a pointer to element 3 of a buffer of size 10 this gives 10 - 3 = 7. The flag is_zero
    // returned above does not depend on the position and needs no such correction.
    exprt offset("pointer_offset", uint_type());
    offset.copy_to_operands(concrete);
    return gen_binary("-", uint_type(), m, offset);
  }
  // A field of a record that is named directly, with no dereference and no offset. Zero writes to
  // a known buffer update their record in this form, while field() describes the access through an
  // abstract pointer.
  static exprt member(const exprt &record, const char *name)
  {
    exprt m("member", std::string(name) == "is_zero" ? typet("bool") : uint_type());
    m.copy_to_operands(record);
    m.set("component_name", name);
    return m;
  }

  static locationt line(int n)
  {
    locationt l;
    l.set_file("main.c");
    l.set_line(n);
    return l;
  }

  targett add(goto_program_instruction_typet type, const codet &code = codet())
  {
    targett it = program.add_instruction(type);
    it->code = code;
    it->location = line(int(program.instructions.size()));
    it->local_variables.insert("c::main::1::k");
    return it;
  }
  targett add_assign(const exprt &lhs, const exprt &rhs)
  {
    return add(ASSIGN, code_assignt(lhs, rhs));
  }

  // Call this after the pass: it lists the iterators as they are at that moment, so an index from
  // before the pass would not account for inserted instructions.
  std::vector<targett> instructions()
  {
    std::vector<targett> r;
    for(targett it = program.instructions.begin(); it != program.instructions.end(); it++)
      r.push_back(it);
    return r;
  }

  const symbolt &symbol(const char *name) const { return context.symbols.at(name); }
};

// The record of a constant depends on its length alone, so "ab" and "cd" lead to the same symbol,
// whose name ends in that length.
TEST_F(StringAbstractionTest, StringConstantsOfOneLengthShareOneRecord)
{
  string_abstractiont abstraction(context, handler);
  const exprt ab = abstraction.build(literal("ab"), false);
  const exprt cd = abstraction.build(literal("cd"), false);
  const exprt empty = abstraction.build(literal(""), false);

  const exprt two = record_symbol("string_abstraction::string_constant_str_2");
  EXPECT_EQ(ab, address(two));
  EXPECT_EQ(cd, address(two));
  EXPECT_EQ(empty, address(record_symbol("string_abstraction::string_constant_str_0")));

  // the initial records, once per length, in the order first met
  const std::vector<targett> init = [&]
  {
    std::vector<targett> r;
    goto_programt &g = abstraction.get_init_program();
    for(targett it = g.instructions.begin(); it != g.instructions.end(); it++)
      r.push_back(it);
    return r;
  }();
  ASSERT_EQ(init.size(), 2u);
  // "ab" has two characters before its terminating zero, so length is 2 and size, which counts the
  // zero, is 3. The empty string below likewise gives 0 and 1.
  expect_assign(*init[0], two, record(true, number(2), number(3)));
  expect_assign(*init[1], record_symbol("string_abstraction::string_constant_str_0"),
                record(true, number(0), number(1)));
  EXPECT_TRUE(init[0]->location.is_nil());

  const symbolt &constant = symbol("string_abstraction::string_constant_str_2");
  EXPECT_EQ(constant.base_name, "string_constant_str_2");
  EXPECT_EQ(constant.mode, "C");
  EXPECT_TRUE(constant.static_lifetime && constant.is_statevar && constant.lvalue);
  // Unlike the record of a buffer, whose symbol also holds its initial value, a constant's record
  // gets its contents only from the assignment in the initial program.
  EXPECT_TRUE(constant.value.is_nil());
}

TEST_F(StringAbstractionTest, BufferRecordsOfStaticAndLocalArrays)
{
  string_abstractiont abstraction(context, handler);
  // The array size is an int constant while the fields are unsigned, and the cast is kept as it
  // is. A plain unsigned 10 would have the same value but would not compare equal.
  const exprt ten = typecast_exprt(from_integer(10, int_type()), uint_type());

  // a static buffer: named after it, {false, 10, 10}, one initial record
  EXPECT_EQ(abstraction.build_symbol_buffer(buf), record_symbol("c::buf#str"));
  // Asking again returns the same symbol and adds no second initial assignment; the size of 1
  // checked below covers both calls.
  EXPECT_EQ(abstraction.build_symbol_buffer(buf), record_symbol("c::buf#str"));
  const symbolt &record_of_buf = symbol("c::buf#str");
  EXPECT_EQ(record_of_buf.value, record(false, ten, ten));
  EXPECT_EQ(record_of_buf.base_name, "buf#str");
  EXPECT_EQ(record_of_buf.pretty_name, "buf#str");
  EXPECT_EQ(record_of_buf.module, "main");
  EXPECT_TRUE(record_of_buf.static_lifetime && record_of_buf.is_statevar && record_of_buf.lvalue);
  ASSERT_EQ(abstraction.get_init_program().instructions.size(), 1u);
  expect_assign(abstraction.get_init_program().instructions.front(), record_symbol("c::buf#str"),
                record(false, ten, ten));
  EXPECT_TRUE(abstraction.get_abstract_locals().empty());

  // a local one: no initial record here, an entry among the locals
  EXPECT_EQ(abstraction.build_symbol_buffer(lbuf), record_symbol("c::main::1::lbuf#str"));
  EXPECT_FALSE(symbol("c::main::1::lbuf#str").static_lifetime);
  EXPECT_EQ(abstraction.get_init_program().instructions.size(), 1u);
  // The key is the concrete variable and the set holds the abstract symbols that belong to it.
  // This is what ties a record to the declaration of its buffer.
  EXPECT_EQ(
    abstraction.get_abstract_locals(),
    (string_abstractiont::abstract_localst{{"c::main::1::lbuf", {"c::main::1::lbuf#str"}}}));

  // an array without size has a record without length and size
  typet open_type("array");
  open_type.subtype() = char_type();
  abstraction.build_symbol_buffer(add_symbol("c::open", "open", open_type, true));
  const exprt &open_record = symbol("c::open#str").value;
  ASSERT_EQ(open_record.operands().size(), 3u);
  // The record keeps its three operands even when the size is unknown; length and size are nil
  // instead of being left out, so the positions of the fields do not shift.
  EXPECT_TRUE(open_record.op1().is_nil() && open_record.op2().is_nil());

  // not an array: no record
  EXPECT_TRUE(abstraction.build_symbol_buffer(n).is_nil());
}

// A matrix of 4 rows of 20 characters gets one array of 4 records. The row index is reused
// unchanged, so the record of names[i] is element i of that array, also when i is not a constant.
TEST_F(StringAbstractionTest, RowsOfACharMatrixShareAnArrayOfRecords)
{
  string_abstractiont abstraction(context, handler);
  const exprt row = index_exprt(names, i, names.type().subtype());

  const array_typet records(record_type, from_integer(4, int_type()));
  exprt expected("index", record_type);
  expected.copy_to_operands(symbol_exprt("c::names#str_array", records), i);
  EXPECT_EQ(abstraction.build_symbol_buffer(row), expected);

  const exprt twenty = typecast_exprt(from_integer(20, int_type()), uint_type());
  const symbolt &array = symbol("c::names#str_array");
  EXPECT_EQ(array.type, records);
  // Each row starts as {false, 20, 20}. One array_of value covers all the rows, which is why a
  // single initial assignment is enough for the matrix.
  EXPECT_EQ(array.value, array_of_exprt(record(false, twenty, twenty), records));
  EXPECT_EQ(abstraction.get_init_program().instructions.size(), 1u);

  // a pointer to the start of a row points to that row's record
  EXPECT_EQ(abstraction.build(element0(row), false), address(expected));
}

TEST_F(StringAbstractionTest, AbstractPointersOfPointerExpressions)
{
  string_abstractiont abstraction(context, handler);
  const exprt s_str = pointer_symbol("c::s#str");
  const exprt buf_record = address(record_symbol("c::buf#str"));
  // The two results for a pointer that cannot be resolved. Reading gives a null abstract pointer,
  // writing gives a NULL-object that can stand as the target of an assignment.
  exprt null("constant", record_ptr);
  null.set("value", "NULL");
  const exprt sink("NULL-object", record_ptr);

  const exprt buf3 = address_of_exprt(index_exprt(buf, from_integer(3, int_type()), char_type()));
  exprt through_pointer("dereference", char_ptr);
  through_pointer.copy_to_operands(symbol_exprt("c::pp", pointer_typet(char_ptr)));
  const exprt from_int = typecast_exprt(n, char_ptr);

  // The write member is passed as build's second argument. It matters in the unresolved rows,
  // where the same pointer yields null for false and the sink for true. Positions such as +1 or
  // element 3 leave no trace in the abstract pointer, because it refers to the record of the whole
  // buffer.
  struct
  {
    exprt pointer;
    bool write;
    exprt abstract;
  } cases[] = {
    {s, false, s_str},
    {gen_binary("+", char_ptr, s, from_integer(1, int_type())), false, s_str},
    // the address of element 3 and the sum of the start and 3
    {buf3, false, buf_record},
    {gen_binary("+", char_ptr, element0(buf), from_integer(3, int_type())), false, buf_record},
    // a cast from another pointer is looked through
    {typecast_exprt(s, char_ptr), false, s_str},
    // what cannot be resolved: null when read, a sink when written
    {from_int, false, null},
    {from_int, true, sink},
    {through_pointer, false, null},
    {through_pointer, true, sink},
    {address_of_exprt(n), false, null},
  };
  for(const auto &c : cases)
    EXPECT_EQ(abstraction.build(c.pointer, c.write), c.abstract) << c.pointer.pretty();

  // a condition chooses between the abstract pointers of its branches
  exprt choice("if", char_ptr);
  // The condition is carried over as it is and only the branches are replaced, so the abstract
  // pointer follows the same choice as the concrete one.
  choice.copy_to_operands(symbol_exprt("c::b", bool_typet()), s, buf3);
  exprt expected("if", record_ptr);
  expected.copy_to_operands(symbol_exprt("c::b", bool_typet()), s_str, buf_record);
  EXPECT_EQ(abstraction.build(choice, false), expected);

  // the fields seen through a pointer count from its position
  EXPECT_EQ(abstraction.zero_string_length(buf3, false, line(1)),
            field(buf_record, "length", buf3));
  EXPECT_EQ(abstraction.buffer_size(buf3, line(1)), field(buf_record, "size", buf3));
  EXPECT_EQ(abstraction.is_zero_string(s, false, line(1)), field(s_str, "is_zero", s));
  // Operand 0 of the member expression is the dereference of the abstract pointer; that is where
  // the location passed in has to end up.
  EXPECT_EQ(abstraction.is_zero_string(s, false, line(1)).op0().location(), line(1));
  // a cast from an integer has an unknown field
  EXPECT_EQ(abstraction.is_zero_string(from_int, false, line(1)), false_exprt());
  // Three answers for one unresolved pointer: is_zero reads as false, the size reads as a
  // nondeterministic value, and a length that is to be written becomes a NULL-object of the
  // field's type, here unsigned.
  EXPECT_EQ(abstraction.buffer_size(from_int, line(1)).get("statement"), "nondet");
  EXPECT_EQ(abstraction.zero_string_length(from_int, true, line(1)),
            exprt("NULL-object", uint_type()));

  // the abstract pointer of a pointer member is named by the member path
  struct_typet inner;
  inner.components().push_back(struct_typet::componentt("p", char_ptr));
  struct_typet outer;
  outer.components().push_back(struct_typet::componentt("a", inner));
  const exprt st = add_symbol("c::st", "st", outer, true);
  // For st.a.p each step of the path is joined with '#', so the abstract pointer is c::st#a#p#str
  // and pointer members of one struct variable stay apart.
  EXPECT_EQ(abstraction.build(member_exprt(member_exprt(st, "a", inner), "p", char_ptr), false),
            pointer_symbol("c::st#a#p#str"));
  EXPECT_EQ(symbol("c::st#a#p#str").base_name, "st#a#p#str");
  // pointers get no initial assignment: only buf's record has one
  EXPECT_EQ(abstraction.get_init_program().instructions.size(), 1u);
}

// Of the three writes only buf[i] := 0 brings updates. The write of 'a' and the zero written
// through s stay as they were, which makes six instructions: one initial record, three writes and
// two updates.
TEST_F(StringAbstractionTest, ZeroWritesUpdateTheBuffersRecord)
{
  const exprt zero = from_integer(0, char_type());
  add_assign(index_exprt(buf, i, char_type()), zero);
  add_assign(index_exprt(buf, i, char_type()), from_integer('a', char_type()));
  exprt through("dereference", char_type());
  through.copy_to_operands(s);
  add_assign(through, zero);
  string_abstraction(context, handler, program);

  std::vector<targett> it = instructions();
  // the initial record of buf, then the three writes and two updates
  ASSERT_EQ(it.size(), 6u);
  const exprt record = record_symbol("c::buf#str");
  const exprt length = member(record, "length");
  const exprt index = typecast_exprt(i, uint_type());
  expect_assign(*it[2], member(record, "is_zero"), true_exprt());
  exprt shorter("if", uint_type());
  // The new length is the smaller of the index and the old length, so it stays at the lowest zero
  // written so far. The record of buf starts with length 10: a zero at index 4 lowers it to 4, and
  // a later zero at index 7 leaves it at 4.
  shorter.copy_to_operands(predicate_exprt("<", index, length), index, length);
  expect_assign(*it[3], length, shorter);
  for(targett update : {it[2], it[3]})
  {
    EXPECT_EQ(update->location, it[1]->location);
    EXPECT_EQ(update->code.location(), it[1]->location);
    EXPECT_EQ(update->local_variables, it[1]->local_variables);
    EXPECT_TRUE(update->function.empty());
  }
  // Lines were given out before the pass ran, so 2 and 3 identify the second and third original
  // writes behind the inserted updates.
  EXPECT_EQ(it[4]->location, line(2));
  EXPECT_EQ(it[5]->location, line(3));
}

// Macros in a guard, on either side of an assignment or in a RETURN are replaced in place. No
// instruction is added: the count stays at four, since the pointer s gets no initial assignment.
TEST_F(StringAbstractionTest, MacrosBecomeRecordFields)
{
  // ASSERT is_zero_string(s)
  targett assertion = add(ASSERT);
  assertion->guard = macro("is_zero_string", s);
  // zero_string_length(s) := n, and n := buffer_size(s) in a RETURN
  add_assign(macro("zero_string_length", s), n);
  codet ret("return");
  ret.copy_to_operands(macro("buffer_size", s));
  add(RETURN, ret);
  // an OTHER keeps its macro
  codet expression("expression");
  expression.copy_to_operands(macro("is_zero_string", s));
  add(OTHER, expression);
  string_abstraction(context, handler, program);

  const exprt s_str = pointer_symbol("c::s#str");
  std::vector<targett> it = instructions();
  ASSERT_EQ(it.size(), 4u);
  EXPECT_EQ(it[0]->guard, field(s_str, "is_zero", s));

  // the length field itself is assigned, the offset moved to the right
  const exprt length = field(s_str, "length", s);
  // The length seen through s is the field minus the offset of s, and a difference cannot be
  // assigned to. op0 is therefore the field itself and op1 the offset, which is added to the
  // value. With s at offset 3 and n equal to 2, the record's length becomes 5.
  exprt offset = length.op1();
  expect_assign(*it[1], length.op0(), gen_binary("+", uint_type(), n, offset));
  EXPECT_EQ(it[2]->code.op0(), field(s_str, "size", s));
  EXPECT_EQ(it[3]->code.op0(), macro("is_zero_string", s));
}

// The assignment p := q + 1 is followed by a copy of q's abstract pointer without the + 1, since
// the position is always read from the concrete pointer. The int pointer and the value cast from a
// void pointer bring no copy, so three instructions become four.
TEST_F(StringAbstractionTest, CharPointerAssignmentsCopyAbstractPointers)
{
  const typet int_ptr = pointer_typet(int_type());
  const exprt ip = add_symbol("c::ip", "ip", int_ptr, true);
  const exprt vp = add_symbol("c::vp", "vp", pointer_typet(empty_typet()), true);
  add_assign(p, gen_binary("+", char_ptr, q, from_integer(1, int_type())));
  add_assign(ip, ip);
  add_assign(p, typecast_exprt(vp, char_ptr));
  string_abstraction(context, handler, program);

  std::vector<targett> it = instructions();
  ASSERT_EQ(it.size(), 4u);
  expect_assign(*it[1], pointer_symbol("c::main::1::p#str"), pointer_symbol("c::main::1::q#str"));
  EXPECT_EQ(it[1]->location, it[0]->location);
  EXPECT_TRUE(it[2]->is_assign() && it[3]->is_assign());
  EXPECT_EQ(to_code_assign(it[3]->code).lhs(), p);
  // the abstract pointers are among the locals of every instruction
  for(targett i : it)
    EXPECT_EQ(i->local_variables.count("c::main::1::p#str"), 1u);
}

// Records of local buffers are declared and set directly behind the declaration of their buffer.
// Each array is also written to later, so the pass meets a use of every record that is expected
// here.
TEST_F(StringAbstractionTest, LocalBuffersDeclareAndInitialiseTheirRecords)
{
  // a local struct with two char arrays: both records are declared
  const typet array = array_typet(char_type(), from_integer(8, int_type()));
  struct_typet pair;
  pair.components().push_back(struct_typet::componentt("a", array));
  pair.components().push_back(struct_typet::componentt("b", array));
  const exprt local = add_symbol("c::main::1::pair", "pair", pair, false);

  add(OTHER, code_declt(lbuf));
  add(OTHER, code_declt(local));
  const exprt zero = from_integer(0, char_type());
  add_assign(index_exprt(lbuf, i, char_type()), zero);
  add_assign(index_exprt(member_exprt(local, "a", array), i, char_type()), zero);
  add_assign(index_exprt(member_exprt(local, "b", array), i, char_type()), zero);
  // an abstract pointer has no value and is not declared
  add(OTHER, code_declt(p));
  add_assign(p, q);
  string_abstraction(context, handler, program);

  std::vector<goto_program_instruction_typet> types;
  for(const auto &i : program.instructions)
    types.push_back(i.type);
  // The seven original instructions become twenty: 3 for lbuf, 5 for pair with its two records, 9
  // for the three writes with two updates each, 1 for the declaration of p and 2 for p := q.
  EXPECT_EQ(types,
            (std::vector<goto_program_instruction_typet>{
              OTHER,  OTHER,  ASSIGN,                 // lbuf and its record
              OTHER,  OTHER,  ASSIGN, OTHER,  ASSIGN, // pair, pair#a#str, pair#b#str
              ASSIGN, ASSIGN, ASSIGN,                 // the three writes, each with two updates
              ASSIGN, ASSIGN, ASSIGN, ASSIGN, ASSIGN,
              ASSIGN, OTHER,  ASSIGN, ASSIGN})); // p, p := q, p#str := q#str

  std::vector<targett> it = instructions();
  const exprt ten = typecast_exprt(from_integer(10, int_type()), uint_type());
  EXPECT_EQ(it[1]->code, code_declt(record_symbol("c::main::1::lbuf#str")));
  expect_assign(*it[2], record_symbol("c::main::1::lbuf#str"), record(false, ten, ten));
  EXPECT_EQ(it[2]->location, it[0]->location);
  EXPECT_EQ(it[4]->code, code_declt(record_symbol("c::main::1::pair#a#str")));
  EXPECT_EQ(it[6]->code, code_declt(record_symbol("c::main::1::pair#b#str")));
  const exprt eight = typecast_exprt(from_integer(8, int_type()), uint_type());
  expect_assign(*it[7], record_symbol("c::main::1::pair#b#str"), record(false, eight, eight));
  // The abstract names are added to the locals already there: k, which add() put in, must still be
  // present. The abstract pointer q#str is listed as well, although q has no declaration in this
  // program.
  for(const char *name :
      {"c::main::1::lbuf#str", "c::main::1::pair#a#str", "c::main::1::pair#b#str",
       "c::main::1::p#str", "c::main::1::q#str", "c::main::1::k"})
    EXPECT_EQ(it[0]->local_variables.count(name), 1u) << name;
  // nothing static, so nothing at the start
  EXPECT_TRUE(it[0]->code == code_declt(lbuf));
}

// Adds callees to the fixture. The pass looks up the parameters of a function in the type of its
// symbol, so a test must call add_function before it runs the pass on a call to that function.
class StringAbstractionCallTest: public StringAbstractionTest
{
protected:
  code_function_callt call(const char *function, const std::vector<exprt> &arguments)
  {
    code_function_callt c;
    c.function() = symbol_exprt(function, code_typet());
    c.arguments() = arguments;
    return c;
  }

  void add_function(const char *name, const std::vector<std::pair<const char *, typet>> &parameters)
  {
    code_typet type;
    for(const auto &parameter : parameters)
    {
      code_typet::argumentt argument(parameter.second);
      // The identifier links a parameter to its symbol, and the name of its abstract pointer is
      // derived from it: c::f::s leads to c::f::s#str. A parameter with an empty name gets no
      // symbol below, but it keeps its place in the list so that later arguments still line up.
      argument.set("#identifier", parameter.first);
      type.arguments().push_back(argument);
      if(*parameter.first != 0)
        add_symbol(parameter.first, parameter.first, parameter.second, false);
    }
    add_symbol(name, name, type, true);
  }
};

TEST_F(StringAbstractionCallTest, CharPointerArgumentsAreAssignedBeforeTheCall)
{
  add_function(
    "c::f",
    {{"c::f::s", char_ptr}, {"c::f::n", int_type()}, {"", char_ptr}, {"c::f::t", char_ptr}});

  // a jump to the call, and the call
  targett jump = add(GOTO);
  // Five arguments meet four parameters. The first and the fourth are char pointers with a named
  // parameter and are assigned; n is an int, the third parameter has no name, and the surplus
  // fifth argument is accepted and ignored.
  targett target = add(FUNCTION_CALL, call("c::f", {element0(buf), n, s, literal("xy"), n}));
  jump->targets.push_back(target);
  add(SKIP);
  string_abstraction(context, handler, program);

  std::vector<targett> it = instructions();
  // the initial records of buf and the constant, the jump, two
  // assignments, the call and the skip
  ASSERT_EQ(it.size(), 7u);
  EXPECT_TRUE(it[2]->is_goto());
  expect_assign(*it[3], pointer_symbol("c::f::s#str"), address(record_symbol("c::buf#str")));
  // the parameter without identifier is passed over, the next one paired
  expect_assign(*it[4], pointer_symbol("c::f::t#str"),
                address(record_symbol("string_abstraction::string_constant_str_2")));
  EXPECT_TRUE(it[5]->is_function_call());
  // The inserted assignments carry the name of the callee as their function, although they stand
  // in front of the call, and share the location of the call, which was the second instruction
  // added.
  for(targett a : {it[3], it[4]})
  {
    EXPECT_EQ(a->function, "c::f");
    EXPECT_EQ(a->location, line(2));
  }
  // the jump now reaches the first assignment
  EXPECT_TRUE(jump->targets.front() == it[3]);
  EXPECT_TRUE(it[6]->is_skip());
}

TEST_F(StringAbstractionCallTest, BadCallsThrow)
{
  add_function("c::f", {{"c::f::s", char_ptr}, {"c::f::n", int_type()}});

  add(FUNCTION_CALL, call("c::f", {s}));
  // An instance is used here, not the free function, because the error location has to be read
  // from it after the exception.
  string_abstractiont abstraction(context, handler);
  try
  {
    abstraction(program);
    ADD_FAILURE() << "too few arguments accepted";
  }
  catch(const char *e)
  {
    EXPECT_STREQ(e, "function call: not enough arguments");
  }
  EXPECT_EQ(abstraction.get_error_location(), line(1));

  // Two callees without a usable type: a symbol that is not in the context and an expression that
  // is not a symbol at all. Both end in the same error.
  for(const exprt &function :
      {exprt(symbol_exprt("c::g", code_typet())), exprt("dereference", code_typet())})
  {
    goto_programt other;
    code_function_callt c = call("c::f", {});
    c.function() = function;
    targett it = other.add_instruction(FUNCTION_CALL);
    it->code = c;
    try
    {
      string_abstraction(context, handler, other);
      ADD_FAILURE() << "unknown callee accepted";
    }
    catch(const char *e)
    {
      EXPECT_STREQ(e, "invalid function call");
    }
  }
}

// The records come from buffers used in c::f and c::g, yet their initial values belong in front of
// main. Three instructions per body, the write and its two updates, show that nothing was placed
// there when the table has no main.
TEST_F(StringAbstractionCallTest, InitialRecordsGoToMain)
{
  add_function("c::f", {});
  const contextt fresh = context;
  goto_functions_templatet<goto_programt> functions;
  const exprt zero = from_integer(0, char_type());

  for(const char *name : {"c::f", "c::g"})
  {
    goto_programt &body = functions.function_map[name].body;
    targett it = body.add_instruction(ASSIGN);
    it->code = code_assignt(index_exprt(buf, i, char_type()), zero);
  }
  string_abstraction(context, handler, functions);
  // every body is abstracted, and no initial record placed without main
  for(const char *name : {"c::f", "c::g"})
    EXPECT_EQ(functions.function_map[name].body.instructions.size(), 3u) << name;

  // in a table with main, before main's first instruction
  context = fresh;
  targett m = functions.function_map["main"].body.add_instruction(FUNCTION_CALL);
  m->code = call("c::f", {});
  string_abstraction(context, handler, functions);
  const goto_programt &main = functions.function_map["main"].body;
  // The call and the one record of buf in front of it: c::f has no parameters, so the call adds no
  // assignments of its own.
  ASSERT_EQ(main.instructions.size(), 2u);
  expect_assign(main.instructions.front(), record_symbol("c::buf#str"), symbol("c::buf#str").value);
}

} // namespace
