// Reading and writing goto binaries, with damaged and foreign input.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <sstream>

#include <util/ieee_float.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <util/symbol_serialization.h>

#include <goto-programs/goto_program_irep.h>
#include <goto-programs/read_goto_binary.h>
#include <goto-programs/write_goto_binary.h>

#include <testing/recording_handler.h>

namespace
{

// The bytes of a number as the format stores it, for versions and counts in files that the tests
// put together by hand.
std::string long_bytes(unsigned u)
{
  std::ostringstream out;
  write_long(out, u);
  return out.str();
}

// What a read leaves behind. The symbols and functions are kept after a failure too, so that a
// test can check what a refused file has added.
struct read_resultt
{
  bool failed;
  std::vector<recorded_messaget> messages;
  contextt context;
  goto_functionst functions;
};

// Reads the bytes as a file of the given name, which the messages quote. With the default, empty
// entry function the file need not have a body for any particular function. The messages are
// copied out because the handler ends with this call.
void read(const std::string &bytes, const std::string &name, read_resultt &r,
          const irep_idt &entry_function = irep_idt())
{
  std::istringstream in(bytes);
  recording_handlert handler;
  r.failed = read_bin_goto_object(in, name, r.context, r.functions, handler, entry_function);
  r.messages = handler.messages;
}

// a file whose header and symbol table (the int c::n and, when given, one
// more symbol) are fine and whose one function "f" has the given body tree
std::string file_with_body(const irept &body, const symbolt *extra = nullptr)
{
  std::ostringstream out;
  // The header is the mark GBF, version 1 and the number of symbols. The count has to agree with
  // the symbols written below, or the reader would take the function count for a symbol or the
  // other way round.
  out << "GBF" << long_bytes(1) << long_bytes(extra == nullptr ? 1 : 2);
  // both serialisers exist before either writes: each clears the table
  // of trees written that they share
  irep_serializationt::ireps_containert container;
  symbol_serializationt symbols(container);
  irep_serializationt s(container);
  symbolt n;
  n.name = "c::n";
  n.base_name = "n";
  n.type = signedbv_typet(32);
  symbols.convert(n, out);
  if(extra != nullptr)
    symbols.convert(*extra, out);
  // One function follows: its name, then its body as a tree. The body is the last thing in the
  // file, which the case of the unterminated tree relies on.
  out << long_bytes(1);
  write_string(out, "f");
  s.reference_convert(body, out);
  return out.str();
}

// An instruction with nothing but its type, which the format holds as decimal text. The tests use
// "1" for goto, "2" assume, "3" assert, "4" other, "10" END_FUNCTION, "13" return, "14" assign and
// "15" function call.
irept instruction_tree(const char *type)
{
  irept i;
  i.add("type").id(type);
  return i;
}

// a file that holds one symbol c::v and no function
std::string file_with_symbol(const typet &type, const exprt &value, const char *base_name = "v")
{
  // Goes through the real writer, unlike file_with_body(), so a tree that shares its parts is
  // written with references to them. The type and the value may be malformed: the writer is
  // expected to pass them on for the reader to refuse.
  contextt context;
  symbolt s;
  s.name = "c::v";
  s.base_name = base_name;
  s.type = type;
  s.value = value;
  context.add(s);
  goto_functionst functions;
  std::ostringstream out;
  write_goto_binary(out, context, functions);
  return out.str();
}

// Each case must fail with exactly one message of the given level and text, and must leave no
// usable body. An input should have a single flaw, or at least one that is found first, since the
// texts are compared in full.
TEST(GotoBinary, RejectedInput)
{
  struct caset
  {
    const char *what;
    std::string bytes;
    std::string name;
    // 1 for an error, 2 for the message about another version of the compiler.
    unsigned level;
    std::string message;
  };

  // 16 is one past the last type, FUNCTION_CALL with 15.
  irept bad_type("goto-program");
  bad_type.get_sub().push_back(instruction_tree("16"));
  irept word_type("goto-program");
  word_type.get_sub().push_back(instruction_tree("one"));
  // The goto names instruction 1, but the body has just instruction 0.
  irept unresolved("goto-program");
  unresolved.get_sub().push_back(instruction_tree("1"));
  unresolved.get_sub().back().add("targets").get_sub().push_back(irept("1"));

  std::string not_terminated = file_with_body(irept("goto-program"));
  // The last byte of the file ends the body's tree, so everything before it is still well-formed.
  not_terminated.pop_back();

  // Instructions of a known kind whose parts are not of that kind's form
  // (as one-byte changes of compiled binaries make them): the body of "f"
  // with that one instruction, its guard true unless given.
  auto lone_body = [](const char *type, const irept &code, const exprt &guard = true_exprt())
  {
    irept body("goto-program");
    body.get_sub().push_back(instruction_tree(type));
    body.get_sub().back().add("code") = code;
    body.get_sub().back().add("guard") = guard;
    return body;
  };
  auto lone = [&](const char *type, const irept &code, const exprt &guard)
  { return file_with_body(lone_body(type, code, guard)); };
  // The nil tree serves as code and as guard where an instruction is to have none.
  const exprt no_code = static_cast<const exprt &>(get_nil_irep());
  const exprt number = symbol_exprt("c::n", signedbv_typet(32));
  // Both operands are good Booleans, so their number is the one thing wrong with the negation.
  exprt two_way_not("not", bool_typet());
  two_way_not.copy_to_operands(true_exprt(), true_exprt());
  exprt and_of_number("and", bool_typet());
  and_of_number.copy_to_operands(true_exprt(), number);
  irept jump("goto-program");
  jump.get_sub().push_back(instruction_tree("1"));
  jump.get_sub().back().add("guard") = true_exprt();
  // Both targets exist, so the goto is refused for having two and not for where they lead.
  jump.get_sub().back().add("targets").get_sub() = {irept("0"), irept("0")};
  // The start of most messages below. The quotes are empty because these files are read without a
  // name.
  const std::string malformed = "`' is a malformed goto-binary: instruction 0 of `f' ";

  // Expressions that one-byte changes of compiled binaries make (a renamed
  // "operands", "identifier" or id, a type byte changed), each the value
  // assigned to c::n or asserted: the analyses read their parts by
  // position and kind.
  auto assigning = [&](const exprt &value)
  {
    // The value takes on the type of c::n, so that the assignment is not refused for differing
    // types before the value itself is looked at.
    exprt typed = value;
    typed.type() = number.type();
    return lone("14", code_assignt(number, typed), true_exprt());
  };
  // The type is valid, so the absent name is the flaw. The message calls it symbol 1, as symbols
  // are counted from 0 and c::n comes first.
  symbolt nameless;
  nameless.type = bool_typet();
  symbolt twice = nameless;
  // The same name as the symbol that file_with_body() writes before it.
  twice.name = "c::n";
  exprt bare_cast("typecast", number.type());
  exprt bare_array_of("array_of", array_typet(number.type(), number));
  exprt half_minus("-", number.type());
  half_minus.copy_to_operands(number);
  exprt four_way_if("if", number.type());
  // Three operands here and one more below make four, where an if has a condition and two values.
  four_way_if.copy_to_operands(true_exprt(), number, number);
  four_way_if.copy_to_operands(number);
  exprt member_of_number("member", number.type());
  member_of_number.set("component_name", "x");
  member_of_number.copy_to_operands(number);
  // A struct type with the single member x, declared in the file under a name. The access to y
  // below has an operand of this named type, so the reader must look the struct up before it can
  // tell that y does not exist.
  symbolt pair_type;
  pair_type.name = "c::pair";
  pair_type.is_type = true;
  struct_typet pair_struct;
  pair_struct.components().push_back(struct_typet::componentt("x", number.type()));
  pair_type.type = pair_struct;
  exprt member_y("member", number.type());
  member_y.set("component_name", "y");
  member_y.copy_to_operands(symbol_exprt("c::n", symbol_typet("c::pair")));
  exprt index_of_number("index", number.type());
  index_of_number.copy_to_operands(number, number);
  exprt deref_of_number("dereference", number.type());
  deref_of_number.copy_to_operands(number);
  // the replacement of dynamic allocation reads one pointer of these
  exprt two_way_valid("valid_object", bool_typet());
  two_way_valid.copy_to_operands(number, number);
  exprt size_of_number("dynamic_size", number.type());
  size_of_number.copy_to_operands(number);
  // A symbol is a leaf: its name and type are right, and the operand added to it is what must be
  // noticed.
  exprt symbol_of_number = symbol_exprt("c::n", number.type());
  symbol_of_number.copy_to_operands(number);
  // a coin whose bias is the double given; the location is the call's
  symbolt coin;
  coin.name = "c::b";
  coin.base_name = "b";
  coin.type = bool_typet();
  const exprt b = symbol_exprt("c::b", bool_typet());
  // The coin's result goes to the Boolean c::b, which the file has to declare as its extra symbol.
  // The location is put on the instruction, and the messages about a bias end with it.
  auto biased = [&](const exprt &bias)
  {
    side_effect_exprt flip("prob");
    flip.type() = bool_typet();
    flip.copy_to_operands(bias);
    irept body = lone_body("14", code_assignt(b, flip));
    locationt at;
    at.set_file("coin.c");
    at.set_line(3);
    body.get_sub().back().add("location") = at;
    return file_with_body(body, &coin);
  };
  auto real = [](double value)
  {
    ieee_floatt f(ieee_float_spect::double_precision());
    f.from_double(value);
    return f.to_expr();
  };
  exprt damaged_real = real(0.5);
  // One character of the bit string is no binary digit, so the constant has the right kind and
  // type but no value.
  damaged_real.set("value", "0011111111100000000000000000000000000000000000000000000000000x00");
  side_effect_exprt damaged_choice("nondeT");
  damaged_choice.type() = number.type();
  // A valid assumption with nothing after it: the body is refused for its end alone.
  irept unfinished("goto-program");
  unfinished.get_sub().push_back(instruction_tree("2"));
  unfinished.get_sub().back().add("guard") = true_exprt();
  // The last instruction is a proper end; the fault is the first one, which ends the function too
  // early.
  irept ended_twice("goto-program");
  ended_twice.get_sub().push_back(instruction_tree("10"));
  ended_twice.get_sub().push_back(instruction_tree("10"));
  const std::string at_coin = " (file coin.c line 3)";
  // 31 zeros and a 2 are 32 characters, the width of the type, so the digit is at fault and not
  // the length.
  const std::string two_digit = std::string(31, '0') + "2";
  exprt not_of_nothing("not", bool_typet());
  exprt renamed_list("not", bool_typet());
  renamed_list.copy_to_operands(true_exprt());
  // The list still holds its one operand, so counting operands would find nothing wrong; the
  // changed id of the list itself must be seen.
  renamed_list.add("operands").id("nil");

  // The ELF marks are written as two literals because a hexadecimal escape takes in all the hex
  // digits after it, and E is one. The bodies made by lone() have no END_FUNCTION either, so their
  // messages also fix an order: the instructions are checked before the end of the body.
  const caset cases[] = {
    {"empty", "", "", 1, "`' is not a goto-binary.\n"},
    {"text", "hello", "x.c", 1, "`x.c' is not a goto-binary.\n"},
    {"elf",
     "\x7f"
     "ELF\x02\x01",
     "a.out", 1, "Sorry, but I can't read ELF binary `a.out'"},
    {"elf unnamed",
     "\x7f"
     "ELF",
     "", 1, "Sorry, but I can't read ELF binaries"},
    {"version 2", "GBF" + long_bytes(2) + long_bytes(0) + long_bytes(0), "", 2,
     "The input was compiled with a different version of marlcc, please recompile"},
    {"no version", "GBF\0\0", "", 1, "`' is a malformed goto-binary: truncated version"},
    {"five symbols, then the end", "GBF" + long_bytes(1) + long_bytes(5), "", 1,
     "`' is a malformed goto-binary: irep reference truncated."},
    {"no function count", "GBF" + long_bytes(1) + long_bytes(0), "", 1,
     "`' is a malformed goto-binary: truncated function count"},
    {"huge function count", "GBF" + long_bytes(1) + long_bytes(0) + long_bytes(0xffffffff), "", 1,
     "`' is a malformed goto-binary: irep text not terminated."},
    {"not a program", file_with_body(irept("symbol")), "", 1,
     "`' is a malformed goto-binary: goto-program expected"},
    {"type 16", file_with_body(bad_type), "", 1,
     "`' is a malformed goto-binary: instruction type out of range"},
    {"type not a number", file_with_body(word_type), "", 1,
     "`' is a malformed goto-binary: instruction type out of range"},
    {"target past the end", file_with_body(unresolved), "", 1,
     "`' is a malformed goto-binary: damaged tree or jump target"},
    {"tree not terminated", not_terminated, "", 1,
     "`' is a malformed goto-binary: damaged tree or jump target"},
    {"goto without target", lone("1", no_code, true_exprt()), "", 1,
     malformed + "is a goto without exactly one target"},
    {"goto with two targets", file_with_body(jump), "", 1,
     malformed + "is a goto without exactly one target"},
    {"assignment that is an expression", lone("14", number, true_exprt()), "", 1,
     malformed + "is not a well-formed assign"},
    {"assignment of a Boolean to a number",
     lone("14", code_assignt(number, true_exprt()), true_exprt()), "", 1,
     malformed + "assigns a value of another type"},
    {"assignment of a damaged type",
     lone("14", code_assignt(symbol_exprt("c::n", typet("signedav")), exprt("nil")), true_exprt()),
     "", 1, malformed + "has an unknown type `signedav'"},
    {"call that is a skip", lone("15", codet("skip"), true_exprt()), "", 1,
     malformed + "is not a well-formed function_call"},
    {"return that is an assignment", lone("13", code_assignt(number, number), true_exprt()), "", 1,
     malformed + "is not a well-formed return"},
    {"other without statement", lone("4", no_code, true_exprt()), "", 1,
     malformed + "has no statement"},
    {"assertion of a number", lone("3", no_code, number), "", 1,
     malformed + "has a guard that is not Boolean"},
    {"assumption without guard", lone("2", no_code, no_code), "", 1,
     malformed + "has a guard that is not Boolean"},
    {"assumption of a not of two operands", lone("2", no_code, two_way_not), "", 1,
     malformed + "has an operator `not' with 2 operands"},
    {"assertion of a conjunction with a number", lone("3", no_code, and_of_number), "", 1,
     malformed + "has a guard that is not Boolean"},
    {"symbol without a name", file_with_body(irept("goto-program"), &nameless), "", 1,
     "`' is a malformed goto-binary: symbol 1 has no name"},
    {"symbol declared twice", file_with_body(irept("goto-program"), &twice), "", 1,
     "`' is a malformed goto-binary: symbol `c::n' is declared twice"},
    {"symbol expression without a name", assigning(symbol_exprt("", number.type())), "", 1,
     malformed + "has a symbol without a name"},
    {"symbol that is not declared", assigning(symbol_exprt("c::m", number.type())), "", 1,
     malformed + "has a symbol `c::m' that is not declared"},
    {"cast of nothing", assigning(bare_cast), "", 1,
     malformed + "has an operator `typecast' with 0 operands"},
    {"array of nothing", lone("2", no_code, bare_array_of), "", 1,
     malformed + "has an operator `array_of' with 0 operands"},
    {"subtraction of one operand", assigning(half_minus), "", 1,
     malformed + "has an operator `-' with 1 operands"},
    {"if of four operands", assigning(four_way_if), "", 1,
     malformed + "has an operator `if' with 4 operands"},
    {"negation of nothing", lone("3", no_code, not_of_nothing), "", 1,
     malformed + "has an operator `not' with 0 operands"},
    {"member of a number", assigning(member_of_number), "", 1,
     malformed + "has a member access to something that is not a struct or union"},
    {"member that the struct lacks",
     file_with_body(lone_body("14", code_assignt(number, member_y)), &pair_type), "", 1,
     malformed + "has a member access to a component that does not exist"},
    {"operand list renamed", lone("3", no_code, renamed_list), "", 1,
     malformed + "has a damaged operand list"},
    {"declaration of nothing", lone("4", codet("decl"), true_exprt()), "", 1,
     malformed + "is not a well-formed decl"},
    {"index into a number", assigning(index_of_number), "", 1,
     malformed + "has an index into something that is not an array"},
    {"dereference of a number", assigning(deref_of_number), "", 1,
     malformed + "has a dereference of something that is not a pointer"},
    {"valid object of two operands", lone("2", no_code, two_way_valid), "", 1,
     malformed + "has an operator `valid_object' with 2 operands"},
    {"dynamic size of a number", assigning(size_of_number), "", 1,
     malformed + "has a `dynamic_size' of something that is not a pointer"},
    {"symbol with an operand", assigning(symbol_of_number), "", 1,
     malformed + "has an operator `symbol' with 1 operands"},
    // ids that no operator has: the readers would take the value as
    // unknown, or as another
    {"id of no operator", assigning(exprt("coVstant")), "", 1,
     malformed + "has an unknown expression `coVstant'"},
    {"side effect of no kind", assigning(damaged_choice), "", 1,
     malformed + "has an unknown side effect `nondeT'"},
    // values that their readers would take as 0
    {"bit string with another digit", assigning(constant_exprt(two_digit, number.type())), "", 1,
     malformed + "has a constant of type `signedbv' with the value `" + two_digit + "'"},
    {"bit string of another width", assigning(constant_exprt("101", number.type())), "", 1,
     malformed + "has a constant of type `signedbv' with the value `101'"},
    {"Boolean that is neither", lone("2", no_code, constant_exprt("trUe", bool_typet())), "", 1,
     malformed + "has a Boolean constant `trUe'"},
    // biases that are no probability, with the call's location
    {"bias above 1", biased(real(1.5)), "", 1,
     malformed + "has a bias 1.5 that is not a probability in [0,1]" + at_coin},
    {"bias below 0", biased(real(-0.25)), "", 1,
     malformed + "has a bias -0.25 that is not a probability in [0,1]" + at_coin},
    {"bias NaN", biased(real(std::nan(""))), "", 1,
     malformed + "has a bias nan that is not a probability in [0,1]" + at_coin},
    {"bias of damaged bits", biased(damaged_real), "", 1,
     malformed + "has a bias that is not a numeric constant" + at_coin},
    {"bias that is a variable", biased(number), "", 1,
     malformed + "has a bias that is not a numeric constant" + at_coin},
    // the passes walk a body up to its END_FUNCTION
    {"body without its end", file_with_body(unfinished), "", 1,
     "`' is a malformed goto-binary: the body of `f' does not end with END_FUNCTION"},
    {"body that ends twice", file_with_body(ended_twice), "", 1,
     "`' is a malformed goto-binary: instruction 0 of `f' ends the function before its end"},
  };

  for(const caset &c : cases)
  {
    SCOPED_TRACE(c.what);
    read_resultt r;
    read(c.bytes, c.name, r);
    EXPECT_TRUE(r.failed);
    // Stops this test if there is no message, since the lines below read the first one.
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].level, c.level);
    EXPECT_EQ(r.messages[0].text, c.message);
    // A refused file may leave an entry for its function, but not one that claims to have a body.
    EXPECT_TRUE(r.functions.function_map.empty() ||
                !r.functions.function_map.begin()->second.body_available);
  }
}

// Files whose trees refer to trees read before, so that a few bytes stand
// for far more: the reader counts what they come to when copied out in
// full and refuses them before any consumer walks them.
TEST(GotoBinary, SharingBeyondBounds)
{
  // a symbol whose value names its one child twice at every level
  auto dag = [](int levels)
  {
    // Starts as one leaf and doubles with each round: 3 levels come to 8 leaves when copied out, n
    // levels to 2^n, while the file gains one small node per level.
    exprt e = symbol_exprt("x", bool_typet());
    for(int i = 0; i < levels; i++)
    {
      exprt both("and", bool_typet());
      both.copy_to_operands(e, e);
      e.swap(both);
    }
    return e;
  };

  {
    // 2^20 operands are well within the bounds
    read_resultt r;
    read(file_with_symbol(bool_typet(), dag(20)), "small.gb", r);
    EXPECT_FALSE(r.failed);
    // The tree was not just tolerated: its symbol has reached the table.
    EXPECT_EQ(r.context.symbols.count("c::v"), 1u);
  }
  {
    const std::string bytes = file_with_symbol(bool_typet(), dag(200));
    // The size of the file gives no hint of its contents: under 8000 bytes stand for 2^200 leaves,
    // so the refusal must come from counting the references.
    EXPECT_LT(bytes.size(), 8000u);
    read_resultt r;
    read(bytes, "dag.gb", r);
    EXPECT_TRUE(r.failed);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].text,
              "`dag.gb' is a malformed goto-binary: the trees expand to more than 100000000 nodes");
  }

  // 1000 functions share one body of 100000 instructions: half a megabyte
  // that would be a hundred million instructions
  irept body("goto-program");
  // The instructions are gotos without a target, which would be refused one by one; the message
  // expected below shows that the total is checked before that.
  body.get_sub().resize(100000, instruction_tree("1"));
  std::ostringstream out;
  out << "GBF" << long_bytes(1) << long_bytes(0) << long_bytes(1000);
  irep_serializationt::ireps_containert container;
  irep_serializationt s(container);
  write_string(out, "f0");
  // The first time the body is written in full, and the serialiser remembers it.
  s.reference_convert(body, out);
  // the body written again is its number
  std::ostringstream again;
  s.reference_convert(body, again);
  // Starts at 1 because f0 is already written. 100 bodies of 100000 instructions make exactly
  // 10000000, so the sum passes the bound with the 101st function.
  for(int i = 1; i < 1000; i++)
  {
    write_string(out, "f" + std::to_string(i));
    out << again.str();
  }
  EXPECT_LT(out.str().size(), 600000u);
  read_resultt r;
  read(out.str(), "shared.gb", r);
  EXPECT_TRUE(r.failed);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].text,
            "`shared.gb' is a malformed goto-binary: the function bodies hold more than 10000000 "
            "instructions");
  // The bound is checked before any function is entered in the map.
  EXPECT_TRUE(r.functions.function_map.empty());
}

// Bit-vector types that their readers could not take (the float and
// fixed-point arithmetic asserts on them, huge widths and exponents make
// constant folding hang) are refused as the file is read.
TEST(GotoBinary, MalformedBitVectorTypes)
{
  // A type with a width and, if a name is given, one more attribute. Values are passed as text so
  // that absurd ones can be written.
  auto type = [](const char *id, const char *width, const char *name = "", const char *value = "")
  {
    typet t(id);
    t.set("width", width);
    if(*name != 0)
      t.set(name, value);
    return t;
  };
  // The rows lie close to the limits: 31 fraction bits of 32 leave one bit for the sign and none
  // for the exponent, and 16777217 is 2^24 + 1. A float without the attribute shows an empty
  // count, hence the two blanks in its message.
  const struct
  {
    typet type;
    const char *error;
  } cases[] = {
    {type("floatbv", "32", "f", "40"), "type `floatbv' of width 32 has 40 fraction bits"},
    {type("floatbv", "32", "f", "31"), "type `floatbv' of width 32 has 31 fraction bits"},
    {type("floatbv", "32"), "type `floatbv' of width 32 has  fraction bits"},
    {type("floatbv", "1000", "f", "900"), "type `floatbv' of width 1000 has 900 fraction bits"},
    {type("fixedbv", "32", "integer_bits", "33"), "type `fixedbv' of width 32 has 33 integer bits"},
    {type("signedbv", "0"), "type `signedbv' has width `0'"},
    {type("unsignedbv", "-8"), "type `unsignedbv' has width `-8'"},
    {type("bv", "99999999999"), "type `bv' has width `99999999999'"},
    {type("unsignedbv", "16777217"), "type `unsignedbv' has width `16777217'"},
  };
  for(const auto &c : cases)
  {
    // the type is that of a constant inside the value
    exprt value("+", bool_typet());
    // The symbol's own type is a plain Boolean, so the bad type is found only if the check goes
    // down into the operands of the value.
    value.copy_to_operands(exprt("constant", c.type));
    read_resultt r;
    read(file_with_symbol(bool_typet(), value), "types.gb", r);
    EXPECT_TRUE(r.failed) << c.error;
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].text, std::string("`types.gb' is a malformed goto-binary: ") + c.error);
  }

  // the formats of C, and names that are spelt like types
  for(const typet &t :
      {type("floatbv", "128", "f", "112"), type("floatbv", "16", "f", "10"),
       type("fixedbv", "64", "integer_bits", "64"), type("unsignedbv", "1"), typet("bv")})
  {
    // Accepted limits, next to the refused ones above: a fixed-point type may have as many integer
    // bits as its width, 64 of 64, where 33 of 32 is too many.
    read_resultt r;
    read(file_with_symbol(t, exprt("nil"), "bv"), "good.gb", r);
    EXPECT_FALSE(r.failed) << t.pretty();
    EXPECT_TRUE(r.messages.empty());
  }
}

// Types that later stages read on trust: a known kind, element types of
// pointers and arrays, named and typed members, typed arguments, and
// names of declared types.
TEST(GotoBinary, MalformedTypes)
{
  auto with = [](typet t, const char *name, const irept &part)
  {
    // The type is taken by value, so calls can be nested to add several parts: an array gets its
    // element type from the inner call and its size from the outer one.
    t.add(name) = part;
    return t;
  };
  auto record = [](const char *kind, const char *member, const typet &type)
  {
    typet t(kind);
    exprt component("component", type);
    // An empty member name is left out altogether, which gives the member without a name.
    if(*member != 0)
      component.set("name", member);
    t.add("components").get_sub().push_back(component);
    return t;
  };
  typet argument_list("code");
  // The argument is there but has no type.
  argument_list.add("arguments").get_sub().push_back(exprt("argument"));
  typet named("symbol");
  named.set("identifier", "c::tag-T");
  // c::v is declared, being the symbol whose type this is, but as a variable and not as a type, so
  // naming it here is refused as well.
  typet variable("symbol");
  variable.set("identifier", "c::v");
  const typet int_type = signedbv_typet(32);

  // The texts are the ends of the messages; the part that names c::v is put in front of them
  // below.
  const struct
  {
    typet type;
    const char *error;
  } cases[] = {
    {typet("signedav"), "an unknown type `signedav'"},
    {typet("pointer"), "a type `pointer' without an element type"},
    {with(typet("incomplete_array"), "subtype", typet("nil")),
     "a type `incomplete_array' without an element type"},
    {with(typet("array"), "subtype", int_type), "an array type without a size"},
    {with(typet("pointer"), "subtype", typet("unsignedav")), "an unknown type `unsignedav'"},
    {record("struct", "", int_type), "a member of a struct without a name"},
    {record("union", "m", typet("nil")), "a member `m' without a type"},
    {record("struct", "m", with(typet("pointer"), "subtype", typet("floatbvx"))),
     "an unknown type `floatbvx'"},
    {argument_list, "an argument without a type"},
    {named, "a type `c::tag-T' that is not declared"},
    {variable, "a type `c::v' that is not declared"},
  };
  for(const auto &c : cases)
  {
    read_resultt r;
    read(file_with_symbol(c.type, exprt("nil")), "types.gb", r);
    EXPECT_TRUE(r.failed) << c.error;
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].text,
              std::string("`types.gb' is a malformed goto-binary: the type of `c::v' has ") +
                c.error);
  }

  // well-formed kinds of each
  exprt four("constant", int_type);
  // 29 zeros and "100" make the 32 digits that the type asks for, with the value 4.
  four.set("value", std::string(29, '0') + "100");
  for(const typet &t :
      {with(typet("pointer"), "subtype", int_type), record("struct", "m", int_type),
       with(with(typet("array"), "subtype", int_type), "size", four), typet("code")})
  {
    read_resultt good;
    read(file_with_symbol(t, exprt("nil")), "good.gb", good);
    EXPECT_FALSE(good.failed) << t.pretty();
  }
}

// Absence is no damage: a file without symbols or functions, and a function without instructions,
// are read with no failure.
TEST(GotoBinary, EmptyTablesAndBodies)
{
  read_resultt r;
  read("GBF" + long_bytes(1) + long_bytes(0) + long_bytes(0), "", r);
  EXPECT_FALSE(r.failed);
  EXPECT_TRUE(r.messages.empty());
  EXPECT_TRUE(r.context.symbols.empty());
  EXPECT_TRUE(r.functions.function_map.empty());

  // a body without instructions is not available
  read_resultt e;
  read(file_with_body(irept("goto-program")), "", e);
  EXPECT_FALSE(e.failed);
  // The function keeps its entry in the map although it has no body.
  ASSERT_EQ(e.functions.function_map.count("f"), 1u);
  EXPECT_FALSE(e.functions.function_map["f"].body_available);
}

// A program to verify has a body for its entry function; a file whose
// entry body was renamed or lost is refused when an entry is named.
TEST(GotoBinary, EntryFunctionWithoutBody)
{
  irept body("goto-program");
  // A lone END_FUNCTION is the smallest body that counts as one.
  body.get_sub().push_back(instruction_tree("10"));
  const std::string bytes = file_with_body(body);
  // An empty name asks for no entry check, f has a body, and main does not occur in the file, so
  // the last one alone must fail.
  for(const char *entry : {"", "f", "main"})
  {
    SCOPED_TRACE(entry);
    read_resultt r;
    read(bytes, "p.gb", r, entry);
    EXPECT_EQ(r.failed, std::string(entry) == "main");
    if(r.failed)
    {
      ASSERT_EQ(r.messages.size(), 1u);
      EXPECT_EQ(r.messages[0].text,
                "`p.gb' is a malformed goto-binary: no body for the entry function `main'");
    }
  }
}

// Fields that an instruction's tree lacks are read as nil, and the instruction as having no type.
// The jump after it shows that such an instruction can still be a target.
TEST(GotoBinary, AbsentFieldsOfAnInstruction)
{
  irept body("goto-program");
  body.get_sub().push_back(irept()); // nothing at all
  irept jump = instruction_tree("1");
  jump.add("guard") = true_exprt();
  // Targets are written as positions in the body, counted from 0, so this one leads back to the
  // empty instruction.
  jump.add("targets").get_sub().push_back(irept("0"));
  body.get_sub().push_back(jump);
  body.get_sub().push_back(instruction_tree("10"));

  read_resultt r;
  read(file_with_body(body), "", r);
  ASSERT_FALSE(r.failed);
  const goto_programt &p = r.functions.function_map["f"].body;
  ASSERT_EQ(p.instructions.size(), 3u);
  const goto_programt::instructiont &first = p.instructions.front();
  EXPECT_EQ(first.type, NO_INSTRUCTION_TYPE);
  EXPECT_TRUE(first.guard.is_nil());
  EXPECT_EQ(first.event, "nil");
  EXPECT_EQ(first.function, "nil");
  // The position has been turned into an iterator to the instruction itself.
  EXPECT_EQ(std::next(p.instructions.begin())->targets.front(), p.instructions.begin());
  EXPECT_EQ(first.target_number, 1u);
}

symbolt make_symbol(const char *name, const typet &type)
{
  symbolt s;
  s.name = name;
  s.base_name = name;
  s.mode = "C";
  s.type = type;
  return s;
}

// Writes a program that uses each type of instruction and field, reads it into empty tables and
// compares the two part by part.
TEST(GotoBinary, RoundTrip)
{
  contextt context;
  code_typet main_type;
  main_type.return_type() = signedbv_typet(32);
  code_typet::argumentt arg(signedbv_typet(32));
  arg.set_identifier("c::main::argc");
  main_type.arguments().push_back(arg);
  context.add(make_symbol("c::main", main_type));
  context.add(make_symbol("c::g", code_typet()));
  symbolt x = make_symbol("c::x", signedbv_typet(32));
  x.static_lifetime = true;
  x.value = constant_exprt("00000000000000000000000000000101", signedbv_typet(32));
  context.add(x);
  // A type symbol that has a code type: it must come back as a symbol but must not be taken for a
  // function.
  symbolt t = make_symbol("c::tag-s", code_typet());
  t.is_type = true;
  context.add(t);

  goto_functionst functions;
  goto_programt &body = functions.function_map["c::main"].body;
  functions.function_map["c::main"].body_available = true;
  functions.function_map["c::main"].type = main_type;
  // one instruction of every type, by type, END_FUNCTION last
  std::vector<goto_programt::targett> its(FUNCTION_CALL + 1);
  for(unsigned n = 0; n <= FUNCTION_CALL; n++)
  {
    // Moves END_FUNCTION, type 10, to the end, where the reader demands it. Types up to 9 keep
    // their place, n = 10 gives 11, n = 14 gives 15, and the last round, n = 15, gives 10.
    const unsigned k = n == FUNCTION_CALL ? END_FUNCTION : n < END_FUNCTION ? n : n + 1;
    goto_programt::targett i = body.add_instruction(static_cast<goto_program_instruction_typet>(k));
    i->function = "c::main";
    i->event = "e" + std::to_string(k);
    i->location.id("");
    // The backslash has to survive the escaping of strings in the file.
    i->location.set_file("a\\b.c");
    i->location.set_line(k + 1);
    i->guard = symbol_exprt("c::x", bool_typet());
    its[k] = i;
  }
  // The reader checks the form of these kinds, so each needs code that fits it, and the goto needs
  // its one target; without them the file would be refused.
  its[ASSIGN]->code = code_assignt(symbol_exprt("c::x", signedbv_typet(32)), x.value);
  code_function_callt call;
  call.function() = symbol_exprt("c::g", code_typet());
  its[FUNCTION_CALL]->code = call;
  its[OTHER]->code = codet("skip");
  its[RETURN]->code = code_returnt();
  its[GOTO]->targets.push_back(its[END_FUNCTION]);
  // Two targets are allowed here, unlike for a goto, and their order is compared below.
  its[START_THREAD]->targets.push_back(its[ATOMIC_END]);
  its[START_THREAD]->targets.push_back(its[0]);
  // Deliberately out of alphabetical order: labels are compared as a sequence.
  its[SKIP]->labels.push_back("l2");
  its[SKIP]->labels.push_back("l1");
  its[ASSERT]->local_variables.insert("c::main::1::y");
  its[ASSERT]->local_variables.insert("c::main::1::a");
  // a function without body is not written
  functions.function_map["c::g"].type = code_typet();
  // a name with a backslash survives the escaping
  goto_programt &odd = functions.function_map["c::we\\ird"].body;
  odd.add_instruction(END_FUNCTION)->function = "c::we\\ird";
  functions.function_map["c::we\\ird"].body_available = true;

  std::ostringstream out;
  // Like the reader, the writer returns false when it succeeds.
  EXPECT_FALSE(write_goto_binary(out, context, functions));

  read_resultt r;
  read(out.str(), "", r);
  ASSERT_FALSE(r.failed) << (r.messages.empty() ? "" : r.messages[0].text);
  ASSERT_TRUE(r.messages.empty());

  ASSERT_EQ(r.context.symbols.size(), context.symbols.size());
  for(const auto &s : context.symbols)
  {
    // Symbols are compared as trees, which covers all the fields that are written, and with
    // full_eq, which also looks at the parts that a plain comparison ignores.
    irept a, b;
    s.second.to_irep(a);
    ASSERT_EQ(r.context.symbols.count(s.first), 1u);
    r.context.symbols.at(s.first).to_irep(b);
    EXPECT_TRUE(full_eq(a, b)) << s.first;
  }

  // code-typed symbols create entries; the type symbol does not
  EXPECT_EQ(r.functions.function_map.size(), 3u);
  EXPECT_FALSE(r.functions.function_map["c::g"].body_available);
  EXPECT_TRUE(r.functions.function_map["c::we\\ird"].body_available);
  EXPECT_TRUE(full_eq(r.functions.function_map["c::main"].type, main_type));

  const goto_programt &back = r.functions.function_map["c::main"].body;
  // The loop below steps through both lists together, so their lengths must agree before it
  // starts.
  ASSERT_EQ(back.instructions.size(), body.instructions.size());
  goto_programt::const_targett b = back.instructions.begin();
  for(const goto_programt::instructiont &a : body.instructions)
  {
    SCOPED_TRACE(a.type);
    EXPECT_TRUE(full_eq(a.code, b->code));
    EXPECT_EQ(a.function, b->function);
    EXPECT_TRUE(full_eq(a.location, b->location));
    EXPECT_EQ(a.type, b->type);
    EXPECT_TRUE(full_eq(a.guard, b->guard));
    EXPECT_EQ(a.event, b->event);
    EXPECT_EQ(a.labels, b->labels);
    EXPECT_EQ(a.local_variables, b->local_variables);
    ASSERT_EQ(a.targets.size(), b->targets.size());
    auto bt = b->targets.begin();
    for(const auto &at : a.targets)
      EXPECT_EQ(at->location_number, (*bt++)->location_number);
    EXPECT_EQ(a.location_number, b->location_number);
    b++;
  }
  // The edges are worked out after reading: the first instruction is a target of START_THREAD and
  // so must have one coming in.
  EXPECT_FALSE(back.instructions.begin()->incoming_edges.empty());

  // reading again adds nothing new: present names keep their symbols
  std::istringstream in(out.str());
  recording_handlert handler;
  EXPECT_FALSE(read_goto_binary(in, r.context, r.functions, handler));
  EXPECT_EQ(r.context.symbols.size(), context.symbols.size());
}

// An event or function name that was empty when written comes back as "nil", not as an empty
// string, whereas the guard an instruction starts with is still true.
TEST(GotoBinary, EmptyFieldsReadBackAsNil)
{
  goto_functionst functions;
  functions.function_map["f"].body.add_instruction(END_FUNCTION);
  functions.function_map["f"].body_available = true;
  contextt context;
  std::ostringstream out;
  write_goto_binary(out, context, functions);

  read_resultt r;
  read(out.str(), "", r);
  ASSERT_FALSE(r.failed);
  const auto &i = r.functions.function_map["f"].body.instructions.front();
  EXPECT_EQ(i.event, "nil");
  EXPECT_EQ(i.function, "nil");
  EXPECT_TRUE(i.guard.is_true());
}

} // namespace

// Long variable lists are written as the changes to a recent list and read
// back as the same sets; short ones stay written in full.
TEST(GotoBinary, LongVariableListsAsChanges)
{
  // The numbered variables of the block, named alike so that the lists grow by one predictable
  // name at a time.
  auto name = [](int i) { return irep_idt("c::main::1::v" + std::to_string(i)); };
  goto_programt program;
  goto_programt::local_variablest scope;
  std::vector<goto_programt::local_variablest> expected;
  // a block of 100 declarations, each statement with a temporary of its own
  for(int i = 0; i < 100; i++)
  {
    scope.insert(name(i));
    // A copy, so that the temporary does not stay in scope. Round i adds two lists: number 2i with
    // i + 2 names, and number 2i + 1 with the i + 1 declared so far.
    goto_programt::local_variablest with_temporary = scope;
    with_temporary.insert(irep_idt("c::main::$tmp::t" + std::to_string(i)));
    expected.push_back(with_temporary);
    expected.push_back(scope);
  }
  // the block ends: an unrelated short list, then a long one again
  expected.push_back({name(0), "c::main::1::w"});
  expected.push_back(scope);
  for(const goto_programt::local_variablest &s : expected)
    program.add_instruction(SKIP)->local_variables = s;

  irept tree;
  // Converts the program directly rather than through a file, so that the form of the lists can be
  // inspected. The whole-file checks do not apply, and the program needs no END_FUNCTION.
  convert(program, tree);
  const irept::subt &instructions = tree.get_sub();
  EXPECT_EQ(instructions[10].find("variables").id(), ""); // 7 names
  // Instruction 150 opens round 75. Compared with the list before it, it gains v75 and the
  // temporary t75, so two names and a position are enough for 77 variables.
  EXPECT_EQ(instructions[150].find("variables").id(), "extends");
  EXPECT_EQ(instructions[150].find("variables").get_sub().size(), 3u); // position and 2 names
  // The statement's temporary goes out of scope again, so its one name is listed as taken away.
  EXPECT_EQ(instructions[151].find("variables").find("less").get_sub().size(), 1u);
  // The two names of the unrelated block are short enough to be written in full.
  EXPECT_EQ(instructions[200].find("variables").id(), "");
  // the last list equals the one two before it
  EXPECT_EQ(instructions[201].find("variables").id(), "extends");
  ASSERT_EQ(instructions[201].find("variables").get_sub().size(), 1u);
  // Instruction 199 closed the last round with all 100 variables in scope. Nothing is added to it,
  // so the position is the sole entry.
  EXPECT_EQ(instructions[201].find("variables").get_sub()[0].id(), "199");

  goto_programt back;
  convert(tree, back);
  std::size_t n = 0;
  for(const goto_programt::instructiont &i : back.instructions)
  {
    EXPECT_EQ(i.local_variables, expected[n]) << "instruction " << n;
    n++;
  }
  // The loop compares what was read; the count makes sure that no instruction was lost at the end.
  EXPECT_EQ(n, expected.size());

  // a list can only extend an earlier instruction's
  irept bad = tree;
  irept &first = bad.get_sub()[0].add("variables");
  first.id("extends");
  // Instruction 0 now claims to extend the list of instruction 0, its own, which is not known yet
  // when it is read.
  first.get_sub()[0].id("0");
  goto_programt ignored;
  EXPECT_THROW(convert(bad, ignored), const char *);
}
