// The SMT decision procedure against outside solvers: Debian's boolector
// (through test/boolector, which passes "-m" for "-fm"), the test solver
// under the names z3, cvc3 and yices, and canned answers for the readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

#include <testing/fresh_directory.h>
#include <testing/recording_handler.h>

#include <util/tempfile.h>

#include <solvers/smt/smt_dec.h>

#include "smt_test_util.h"

using namespace smt_test;

namespace
{

// Runs the decision procedure from formula to model, with solvers found through PATH and with
// answers given as strings. An environment puts the test programs ahead of PATH before the first
// test starts, since the procedure calls its solver by name through the shell. Solver tests build
// a formula with set_to or convert, call dec_solve once and then read values with get or l_get;
// validity is shown by asserting the negation and expecting no model. Canned tests skip the solver
// and feed the readers directly, but still declare their symbols first, because values are stored
// only for declared ones.
bool exists(const std::string &file)
{
  return !file.empty() && access(file.c_str(), F_OK) == 0;
}

// Puts a folder with z3, cvc3 and yices (the test solver) and boolector
// (the wrapper) in front of PATH for the whole test program.
class solver_patht: public ::testing::Environment
{
public:
  void SetUp() override
  {
    // Sets the type sizes of a 32-bit platform before any test builds pointers or computes widths.
    config.ansi_c.set_32();
    directory.emplace();
    dir = directory->path;
    for(const char *name : {"z3", "cvc3", "yices"})
      link(SMT_TEST_SOLVER, name);
    link(SMT_TEST_DIR "/boolector", "boolector");
    const char *path = getenv("PATH");
    // The folder goes first so that its links win over installed solvers of the same name. When
    // PATH is not set, a plain default keeps the shell's own tools reachable.
    setenv("PATH", (dir + ":" + (path == nullptr ? "/usr/bin:/bin" : path)).c_str(), 1);
  }

  void TearDown() override { directory.reset(); }

private:
  // Optional so that the directory is made in SetUp and removed in TearDown, not while static
  // objects are built or destroyed.
  std::optional<fresh_directoryt> directory;
  std::string dir;
  std::vector<std::string> links;

  void link(const char *target, const char *name)
  {
    links.push_back(dir + "/" + name);
    // A failing ASSERT leaves only this helper; SetUp goes on with the remaining links, and the
    // failure is reported for the environment.
    ASSERT_EQ(symlink(target, links.back().c_str()), 0) << links.back();
  }
};

// Registration runs during static initialization, before the tests start. GoogleTest takes
// ownership of the object, so it must not be deleted here; the variable exists only to make the
// call happen.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new solver_patht);

exprt lt(const exprt &a, const exprt &b)
{
  return op("<", bool_typet(), {a, b});
}

exprt gt(const exprt &a, const exprt &b)
{
  return op(">", bool_typet(), {a, b});
}

// x<5 and x>7 has no model; x=5 (with the predicate of x>3) has one
void decides_small_formulas(smt_dect::solvert solver, unsigned width)
{
  const exprt x = sym("x", ubv(width));
  {
    // Each formula gets a procedure of its own, since one procedure solves once. The closing brace
    // also ends the life of its files.
    smt_dect dec(empty_ns(), "b", "s", "QF_AUFBV", solver);
    dec.set_to(op("and", bool_typet(), {lt(x, num(5, ubv(width))), gt(x, num(7, ubv(width)))}),
               true);
    EXPECT_EQ(dec.dec_solve(), decision_proceduret::D_UNSATISFIABLE);
  }

  // Declared outside the block so that the names are still known after the procedure and its files
  // are gone.
  std::string query, answer;
  {
    smt_dect dec(empty_ns(), "b", "s", "QF_AUFBV", solver);
    const exprt q = sym("q", bool_typet());
    dec.set_to(eq(x, num(5, ubv(width))), true);
    dec.set_to(q, true);
    // The literal has to be made before solving: only then is its predicate part of the benchmark
    // and can receive a value from the model.
    const literalt above3 = dec.convert(gt(x, num(3, ubv(width))));
    ASSERT_EQ(dec.dec_solve(), decision_proceduret::D_SATISFIABLE);
    // The expected constant is 5 in binary padded to the full width: for width 8, five zeros and
    // "101". The width must be at least 3, otherwise the subtraction wraps around.
    EXPECT_EQ(dec.get(x), constant_exprt(std::string(width - 3, '0') + "101", ubv(width)));
    EXPECT_TRUE(dec.get(q).is_true());
    EXPECT_TRUE(dec.prop.l_get(above3).is_true());

    query = dec.query_file();
    answer = dec.answer_file();
    const std::string pid = std::to_string(getpid());
    // rfind with position 0 can match only at the start, so this checks the prefix without
    // searching the rest of the name.
    EXPECT_EQ(query.rfind("smt_dec_out_" + pid, 0), 0u) << query;
    EXPECT_EQ(answer.rfind("smt_dec_result_" + pid, 0), 0u) << answer;
    // Solving does not remove the files; they stay for inspection until the procedure is
    // destroyed.
    EXPECT_TRUE(exists(query));
    EXPECT_TRUE(exists(answer));
  }
  EXPECT_FALSE(exists(query));
  EXPECT_FALSE(exists(answer));
}

bool have_boolector()
{
  // The link in the test folder exists even where the real program does not, so the installed
  // binary is looked up by its full path.
  return access("/usr/bin/boolector", X_OK) == 0;
}

} // namespace

TEST(smt_dec, boolector)
{
  if(!have_boolector())
    GTEST_SKIP() << "boolector is not installed (make deps)";
  decides_small_formulas(smt_dect::BOOLECTOR, 32);

  smt_dect dec(empty_ns(), "b", "s", "QF_AUFBV", smt_dect::BOOLECTOR);
  EXPECT_EQ(dec.decision_procedure_text(), "SMT QF_AUFBV using Boolector");
}

TEST(smt_dec, z3_and_cvc3)
{
  // The same two formulas as for Boolector, at width 8, go through the readers for Z3 and CVC3,
  // whose answer formats differ.
  decides_small_formulas(smt_dect::Z3, 8);
  decides_small_formulas(smt_dect::CVC3, 8);
}

// p - 1 points into the object of p: its object bits do not change
TEST(smt_dec, pointer_arithmetic_stays_in_its_object)
{
  if(!have_boolector())
    GTEST_SKIP() << "boolector is not installed (make deps)";

  const exprt p = sym("p", pointer(ubv(8))), x = sym("x", array(ubv(8), 4));
  {
    smt_dect dec(empty_ns(), "b", "s", "QF_AUFBV", smt_dect::BOOLECTOR);
    const exprt back = op("-", p.type(), {p, num(1, sbv(32))});
    // Asserts that p and p - 1 lie in different objects. No model means that they share their
    // object for every value of p.
    dec.set_to(op("same-object", bool_typet(), {p, back}), false);
    EXPECT_EQ(dec.dec_solve(), decision_proceduret::D_UNSATISFIABLE);
  }
  {
    // and a pointer read back names its object and offset
    smt_dect dec(empty_ns(), "b", "s", "QF_AUFBV", smt_dect::BOOLECTOR);
    const exprt first = address_of_exprt(index_exprt(x, num(0, sbv(32)), ubv(8)));
    // p is &x[0] + 2, and the value read back must be the address of x[2]: the same array symbol
    // with index 2.
    dec.set_to(eq(p, op("+", p.type(), {first, num(2, sbv(32))})), true);
    ASSERT_EQ(dec.dec_solve(), decision_proceduret::D_SATISFIABLE);
    const exprt value = dec.get(p);
    ASSERT_EQ(value.id(), "address_of") << value.pretty();
    ASSERT_EQ(value.op0().id(), "index") << value.pretty();
    EXPECT_EQ(value.op0().op0(), x);
    mp_integer offset;
    // to_integer returns true when it fails, hence the negative check before offset is used.
    ASSERT_FALSE(to_integer(value.op0().op1(), offset));
    EXPECT_EQ(offset, 2);
  }
}

// Formulas that hold for every value: Boolector finds no model of their
// negation, so it reads every form the converter writes for them. It takes
// concat of exactly two operands, so the structures of three components,
// the update of a middle component and the concatenation of three operands
// show that longer concatenations are nested.
TEST(smt_dec, valid_formulas_through_boolector)
{
  if(!have_boolector())
    GTEST_SKIP() << "boolector is not installed (make deps)";

  const typet bt = bool_typet();
  const typet s_type = make_struct({{"a", ubv(8)}, {"b", ubv(8)}});
  // One byte for n and two for arr: n is byte 0, arr[0] byte 1 and arr[1] byte 2. The flat array
  // case relies on this layout when it compares arr[1] with the byte at offset 2.
  const typet t_type = make_struct({{"n", ubv(8)}, {"arr", array(ubv(8), 2)}});
  const exprt a = sym("a", array(ubv(8), 4)), i = sym("i", sbv(32)), v = sym("v", ubv(8));
  const exprt s = sym("s", s_type), t = sym("t", t_type), w = sym("w", ubv(32)),
              p = sym("p", pointer(ubv(8)));
  // A struct update names the component to replace through this expression, in the place where an
  // array update has its index.
  exprt b_name("component_name");
  b_name.set("component_name", "b");
  // Three components are needed so that y has a neighbour on both sides; with two, an update never
  // has to join three pieces.
  const typet s3_type = make_struct({{"x", ubv(8)}, {"y", ubv(8)}, {"z", ubv(8)}});
  const exprt s3 = sym("s3", s3_type);
  exprt y_name("component_name");
  y_name.set("component_name", "y");
  const exprt one = num(1, sbv(32));
  // Nothing but its name marks this symbol as a dynamic object, so the prefix is essential to the
  // dynamic object case.
  exprt heap = sym("symex_dynamic::1", ubv(8));

  const struct
  {
    const char *name;
    exprt formula;
  } cases[] = {
    {"select of store", eq(index_exprt(op("with", a.type(), {a, i, v}), i, ubv(8)), v)},
    {"array_of element",
     eq(index_exprt(op("array_of", a.type(), {num(7, ubv(8))}), one, ubv(8)), num(7, ubv(8)))},
    {"struct with", eq(member(op("with", s_type, {s, b_name, v}), "b", ubv(8)), v)},
    {"struct value",
     eq(member(op("struct", s_type, {v, num(2, ubv(8))}), "b", ubv(8)), num(2, ubv(8)))},
    {"struct of three",
     eq(member(op("struct", s3_type, {v, num(2, ubv(8)), num(3, ubv(8))}), "y", ubv(8)),
        num(2, ubv(8)))},
    // replacing y keeps x and z
    {"with in the middle",
     eq(op("with", s3_type, {s3, y_name, v}),
        op("struct", s3_type, {member(s3, "x", ubv(8)), v, member(s3, "z", ubv(8))}))},
    {"concatenation of three",
     eq(op("concatenation", ubv(24), {v, v, v}),
        op("concatenation", ubv(24), {op("concatenation", ubv(16), {v, v}), v}))},
    // element 1 of t.arr is byte 2 of t
    {"flat array element",
     eq(index_exprt(member(t, "arr", array(ubv(8), 2)), one, ubv(8)),
        op("byte_extract_little_endian", ubv(8), {t, num(2, sbv(32))}))},
    {"array in struct",
     eq(index_exprt(member(op("struct", t_type,
                              {v,
                               op("with", array(ubv(8), 2),
                                  {op("array_of", array(ubv(8), 2), {num(3, ubv(8))}), one, v})}),
                           "arr", array(ubv(8), 2)),
                    one, ubv(8)),
        v)},
    {"byte update and extract",
     eq(op("byte_extract_little_endian", ubv(8),
           {op("byte_update_little_endian", ubv(32), {w, one, v}), one}),
        v)},
    {"signed overflow", op("overflow-+", bt, {num(127, sbv(8)), num(1, sbv(8))})},
    {"pointer offset",
     eq(op("pointer_offset", sbv(32), {op("+", p.type(), {p, one})}),
        op("+", sbv(32), {op("pointer_offset", sbv(32), {p}), one}))},
    {"dynamic object",
     op("=>", bt, {eq(p, address_of_exprt(heap)), op("is_dynamic_object", bt, {p})})},
    {"bool element",
     op("=>", bt,
        {eq(sym("f", array(bt, 2)), op("array_of", array(bt, 2), {true_exprt()})),
         index_exprt(sym("f", array(bt, 2)), one, bt)})},
  };
  for(const auto &c : cases)
  {
    // One procedure per case, because each solves once and assumptions of one case would otherwise
    // constrain the next.
    smt_dect dec(empty_ns(), "b", "s", "QF_AUFBV", smt_dect::BOOLECTOR);
    // The negation is asserted. For the signed overflow case this claims that 127 + 1 fits into 8
    // signed bits, which has no model.
    dec.set_to(c.formula, false);
    EXPECT_EQ(dec.dec_solve(), decision_proceduret::D_UNSATISFIABLE) << c.name;
  }

  // and a struct read back
  smt_dect dec(empty_ns(), "b", "s", "QF_AUFBV", smt_dect::BOOLECTOR);
  // The model gives s as a single 16-bit value; get has to split it into the components again, in
  // the order of the type, giving 1 and then 2.
  dec.set_to(eq(s, op("struct", s_type, {num(1, ubv(8)), num(2, ubv(8))})), true);
  ASSERT_EQ(dec.dec_solve(), decision_proceduret::D_SATISFIABLE);
  const exprt value = dec.get(s);
  ASSERT_EQ(value.operands().size(), 2u);
  EXPECT_EQ(value.op0(), constant_exprt("00000001", ubv(8)));
  EXPECT_EQ(value.op1(), constant_exprt("00000010", ubv(8)));
}

TEST(smt_dec, yices_answers_are_not_read)
{
  recording_handlert handler;
  smt_dect dec(empty_ns(), "b", "s", "QF_AUFBV", smt_dect::YICES);
  dec.set_message_handler(&handler);
  dec.set_to(eq(sym("x", ubv(8)), num(5, ubv(8))), true);
  // The formula has a model, yet the result is an error: the answer obtained under this name is
  // not accepted, and the message says so.
  EXPECT_EQ(dec.dec_solve(), decision_proceduret::D_ERROR);
  EXPECT_EQ(handler.count(1, "Unexpected result from SMT-Solver"), 1u);
  // Without an accepted answer x has no stored value, and get returns nil instead of a guess.
  EXPECT_TRUE(dec.get(sym("x", ubv(8))).is_nil());
}

TEST(smt_dec, procedures_have_files_of_their_own)
{
  std::string second_query;
  {
    smt_dect first(empty_ns(), "b", "s", "L", smt_dect::Z3);
    {
      smt_dect second(empty_ns(), "b", "s", "L", smt_dect::CVC3);
      // Both procedures live in the same process and so share the pid in their names; the added
      // number must keep them apart.
      EXPECT_NE(first.query_file(), second.query_file());
      second_query = second.query_file();
      EXPECT_EQ(second.decision_procedure_text(), "SMT L using CVC3");
    }
    // Destroying the inner procedure removes its own files only, while those of the outer one have
    // to stay.
    EXPECT_FALSE(exists(second_query));
    ASSERT_TRUE(exists(first.query_file()));

    // the benchmark ends as the solver reads it
    first.set_to(eq(sym("y", ubv(4)), num(3, ubv(4))), true);
    EXPECT_EQ(first.dec_solve(), decision_proceduret::D_SATISFIABLE);
    std::ifstream in(first.query_file());
    std::stringstream text;
    text << in.rdbuf();
    // The procedure is still alive here, so the closing line must have been written by the time
    // dec_solve returns, not left for destruction. The constraints are all assumptions, which is
    // why the formula itself is just true.
    EXPECT_EQ(text.str(),
              "(benchmark b\n:source { s }\n:status unknown\n:logic L\n\n"
              ":extrafuns((y BitVec[4]))\n:assumption ; set_to true\n"
              " (= y bv3[4])\n:formula true\n) ; benchmark\n");
  }

  // The enum has a fixed underlying type, so 7 is a valid value although no enumerator has it, and
  // the text must cope with it.
  smt_dect unknown(empty_ns(), "b", "s", "L", static_cast<smt_dect::solvert>(7));
  EXPECT_EQ(unknown.decision_procedure_text(), "SMT L using (unknown)");
}

namespace
{

// The readers, fed with canned answers.
class cannedt: public smt_dect
{
public:
  explicit cannedt(solvert solver): smt_dect(empty_ns(), "b", "s", "QF_AUFBV", solver)
  {
    // Messages go to the member below, so tests can check the wording of an error as well as the
    // result.
    set_message_handler(&handler);
  }

  recording_handlert handler;

  resultt read(const std::string &answer)
  {
    // The string stands in for the answer file; no solver runs, and the same procedure may
    // therefore read several answers in a row.
    std::istringstream in(answer);
    switch(solver)
    {
    case BOOLECTOR: return read_result_boolector(in);
    case CVC3: return read_result_cvc3(in);
    case Z3: return read_result_z3(in);
    default: return read_result_yices(in);
    }
  }

  // Looks up the predicate B<n> by its number, without sign.
  tvt value(unsigned variable) { return prop.l_get(literalt(variable, false)); }
};

} // namespace

TEST(smt_dec, canned_boolector_answers)
{
  {
    cannedt dec(smt_dect::BOOLECTOR);
    EXPECT_EQ(dec.read("foo\n"), decision_proceduret::D_ERROR);
    EXPECT_EQ(dec.handler.last(), "Unexpected result from SMT-Solver: foo");
    // An empty answer has no first line to quote, so the message ends after the colon and the
    // blank.
    EXPECT_EQ(dec.read(""), decision_proceduret::D_ERROR);
    EXPECT_EQ(dec.handler.last(), "Unexpected result from SMT-Solver: ");
  }
  {
    cannedt dec(smt_dect::BOOLECTOR);
    // The variables must exist before an answer is read, as the value table gets one entry for
    // each: B0, B1 and B2.
    for(int i = 0; i < 3; i++)
      dec.prop.new_variable();
    EXPECT_EQ(dec.read("unsat\n"), decision_proceduret::D_UNSATISFIABLE);
    EXPECT_TRUE(dec.value(0).is_unknown());
    // The line without a blank is skipped, and B7 names no existing variable, so it must not reach
    // the table, which has three entries. B2 is not mentioned and stays unknown.
    EXPECT_EQ(dec.read("sat\nB0 1\nno-blank\nB1 0\nB7 1\n"), decision_proceduret::D_SATISFIABLE);
    EXPECT_TRUE(dec.value(0).is_true());
    EXPECT_TRUE(dec.value(1).is_false());
    EXPECT_TRUE(dec.value(2).is_unknown());
  }
  {
    // a union {8-bit a, 32-bit b}: each member from the least significant end
    cannedt dec(smt_dect::BOOLECTOR);
    const exprt u = sym("u", make_union({{"a", ubv(8)}, {"b", ubv(32)}}));
    // A trivial equation, there only to have u declared; a symbol that was never declared would
    // not get its value from the answer.
    dec.set_to(eq(u, u), true);
    const std::string b_bits = "01000000000000000000000011110001";
    // The text has 33 bits, one more than the widest member. Counting from the right, b takes 32
    // bits and a the last 8, 11110001; the leading 1 belongs to neither. The missing line break at
    // the end must not lose the value.
    EXPECT_EQ(dec.read("sat\nu 1" + b_bits), decision_proceduret::D_SATISFIABLE);
    const exprt value = dec.get(u);
    ASSERT_EQ(value.operands().size(), 2u);
    EXPECT_EQ(value.op0(), constant_exprt("11110001", ubv(8)));
    EXPECT_EQ(value.op1(), constant_exprt(b_bits, ubv(32)));
  }
}

TEST(smt_dec, canned_cvc3_answers)
{
  cannedt dec(smt_dect::CVC3);
  const exprt x = sym("x", ubv(8)), y = sym("y", ubv(8)), q = sym("q", bool_typet());
  const exprt a = sym("a", array(ubv(8), 2));
  const exprt zeros = op("array_of", array(ubv(8), 2), {num(0, ubv(8))});
  // Declares x, y, a and q, and also gives the constant array a name, array_of'0, which the answer
  // below uses as the value of a.
  dec.set_to(op("and", bool_typet(), {eq(x, y), eq(a, zeros), q}), true);
  for(int i = 0; i < 3; i++)
    dec.prop.new_variable();

  // When several verdicts appear, the last one counts.
  EXPECT_EQ(dec.read("sat\nunsat\n"), decision_proceduret::D_UNSATISFIABLE);

  // Equations carry the value first and the symbol second, so "(= bv5[8] x)" gives x the value 5.
  // The lines for y offer an internal name, y itself, a cut-off constant and an equation without
  // the :assumption mark, and none of them may count.
  const char *answer = "Current scope level is 1.\n"
                       "sat\n"
                       "Variable Assignment:\n"
                       "  :assumption (= bv5[8] x)\n"
                       "  :assumption (= cvc3_7 y)\n"
                       "  :assumption (= y y)\n"
                       "  :assumption (= array_of'0 a)\n"
                       "  :assumption (not q)\n"
                       "  :assumption (not B2)\n"
                       "  :assumption (B1)\n"
                       // malformed lines are skipped
                       "  :assumption (=\n"
                       "  :assumption (= x)\n"
                       "  :assumption (not)\n"
                       "  :assumption (B0 B1)\n"
                       "  :assumption (= y bv9[\n"
                       "  :assumption\n"
                       "(= y bv3[8])\n";
  EXPECT_EQ(dec.read(answer), decision_proceduret::D_SATISFIABLE);
  EXPECT_EQ(dec.get(x), constant_exprt("00000101", ubv(8)));
  EXPECT_TRUE(dec.get(y).is_nil());
  // The name array_of'0 is translated back into the expression it was made for, an array of zeros.
  EXPECT_EQ(dec.get(a), zeros);
  EXPECT_TRUE(dec.get(q).is_false());
  // B0 occurs only in the malformed "(B0 B1)", so it keeps the unknown value from the reset.
  EXPECT_TRUE(dec.value(0).is_unknown());
  EXPECT_TRUE(dec.value(1).is_true());
  EXPECT_TRUE(dec.value(2).is_false());

  // no verdict: an error, and the values of an earlier answer are gone
  EXPECT_EQ(dec.read(""), decision_proceduret::D_ERROR);
  EXPECT_TRUE(dec.get(x).is_nil());
}

TEST(smt_dec, canned_z3_answers)
{
  cannedt dec(smt_dect::Z3);
  const exprt x = sym("x", ubv(8)), q = sym("q", bool_typet()), n = sym("n", ubv(3));
  const exprt arr = sym("arr", array(ubv(8), 4)), cut = sym("cut", array(ubv(8), 4));
  const exprt s = sym("s", make_struct({{"a", ubv(8)}, {"b", ubv(8)}}));
  // Every symbol the answer names must occur in the formula, or its value would have no entry to
  // go to. That includes cut, whose value is broken on purpose.
  dec.set_to(op("and", bool_typet(), {eq(x, x), q, eq(n, n), eq(arr, cut), eq(s, s)}), true);
  dec.prop.new_variable();

  const char *answer = "sat\n"
                       "x -> bv5[8]\n"
                       "q -> false\n"
                       "B0 -> true\n"
                       "n -> 101\n"
                       "s -> bv258[16]\n"
                       "arr -> (store (const bv0[8]) bv1[32] bv7[8])\n"
                       "cut -> (store (const bv0[8]) bv1[32]\n"
                       "no arrow here\n";
  // A value that cannot be read and a line without an arrow do not change the verdict; they only
  // leave no value behind.
  EXPECT_EQ(dec.read(answer), decision_proceduret::D_SATISFIABLE);
  EXPECT_EQ(dec.get(x), constant_exprt("00000101", ubv(8)));
  EXPECT_TRUE(dec.get(q).is_false());
  EXPECT_TRUE(dec.value(0).is_true());
  EXPECT_EQ(dec.get(n), constant_exprt("101", ubv(3))); // handed over as binary text
  // The first component sits at the least significant end: 258 is 1 * 256 + 2, so a is 2 and b is
  // 1.
  EXPECT_EQ(dec.get(s).op0(), constant_exprt("00000010", ubv(8)));
  // The text for cut lacks the stored value and a closing parenthesis, so it yields nil and not a
  // partly built array.
  EXPECT_TRUE(dec.get(cut).is_nil());

  const exprt value = dec.get(arr);
  // A store becomes an array update: the base is an array_of with 0 for all elements, the index is
  // 1 and the new element is 7.
  ASSERT_EQ(value.id(), "with") << value.pretty();
  ASSERT_EQ(value.operands().size(), 3u);
  EXPECT_EQ(value.op0().id(), "array_of");
  EXPECT_EQ(value.op0().op0(), constant_exprt("00000000", ubv(8)));
  // The index bv1[32] comes back as a signed 32-bit constant, matching the type the tests use for
  // indices.
  EXPECT_EQ(value.op1(), constant_exprt(std::string(31, '0') + "1", sbv(32)));
  EXPECT_EQ(value.op2(), constant_exprt("00000111", ubv(8)));

  // no verdict: an error, though the model lines are read
  EXPECT_EQ(dec.read("x -> bv6[8]\n"), decision_proceduret::D_ERROR);
  EXPECT_EQ(dec.get(x), constant_exprt("00000110", ubv(8)));
}
