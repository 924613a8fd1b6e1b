// Predicate expressions to 0/1 MTBDDs: the accepted kinds, the text, and the
// errors, with every reference given back.
#include <testing/c_language.h>
#include <dd/dd.h>
#include <testing/dd_fixture.h>
#include <gamechecker/variables/expr2mtbdd.h>
#include <langapi/language_util.h>
#include <langapi/mode.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace
{
// Builds predicate expressions by hand so that each test can compare a converted diagram with a
// truth table, a known node or an expected error.
class expr2mtbdd_testt: public dd_testt
{
protected:
  // Registered for the lifetime of each test, because printing an expression with from_expr needs
  // a language.
  c_language_registrationt c_language;

  // The predicate number is stored as decimal text, so p(3) carries the identifier "3".
  static exprt p(unsigned i)
  {
    exprt e("predicate_symbol", bool_typet());
    e.set("identifier", std::to_string(i));
    return e;
  }

  // The number of operands is not checked, which lets the tests below build malformed connectives,
  // even ones with no operand.
  static exprt op(const char *id, std::vector<exprt> operands)
  {
    exprt e(id, bool_typet());
    for(const exprt &o : operands)
      e.copy_to_operands(o);
    return e;
  }
};

TEST_F(expr2mtbdd_testt, ConnectivesAsTruthTables)
{
  auto x = vars({0, 1, 2});
  struct caset
  {
    const char *name;
    exprt expr;
    std::function<bool(bool, bool, bool)> truth;
  };
  // Three-operand equivalence is a left fold, not "all equal": for 0 0 0 it gives (0 = 0) = 0,
  // which is false. Likewise notequal of 1 1 1 is (1 != 1) != 1, which is true.
  const caset cases[] = {
    {"p0 and not p1", op("and", {p(0), op("not", {p(1)})}),
     [](bool a, bool b, bool) { return a && !b; }},
    {"or of three", op("or", {p(0), p(1), p(2)}),
     [](bool a, bool b, bool c) { return a || b || c; }},
    {"= of three", op("=", {p(0), p(1), p(2)}),
     [](bool a, bool b, bool c) { return (a == b) == c; }},
    {"notequal of three", op("notequal", {p(0), p(1), p(2)}),
     [](bool a, bool b, bool c) { return (a != b) != c; }},
    {"true", true_exprt(), [](bool, bool, bool) { return true; }},
    {"false", false_exprt(), [](bool, bool, bool) { return false; }},
  };
  for(const caset &c : cases)
  {
    std::string text;
    DdNode *f = expr2mtbdd(dd, x.data(), 3, c.expr, text);
    EXPECT_EQ(text, from_expr(c.expr)) << c.name;
    for(int i = 0; i < 8; i++)
    {
      // Predicate 0 is the most significant bit of the element number, so element 5 means a = 1, b
      // = 0, c = 1.
      bool a = i & 4, b = i & 2, cc = i & 1;
      EXPECT_EQ(at(f, x, i), c.truth(a, b, cc) ? 1 : 0) << c.name << " at " << i;
    }
    release(f);
  }

  // The single minterm 1 0 over the first two predicates: element 2.
  std::vector<DdNode *> x01{x[0], x[1]};
  std::string text;
  DdNode *f = expr2mtbdd(dd, x01.data(), 2, cases[0].expr, text);
  // The count is taken over two variables; over three, the free one would double it to 2.
  EXPECT_EQ(DD_GetNumMinterms(dd, f, 2), 1);
  EXPECT_EQ(at(f, x01, 2), 1);
  release(f);
  // Constants involve no variable.
  f = expr2mtbdd(dd, nullptr, 0, true_exprt(), text);
  EXPECT_EQ(f, Cudd_ReadOne(dd));
  release(f);
}

TEST_F(expr2mtbdd_testt, PredicateSymbolTextNamesTheBit)
{
  auto x = vars({0, 1, 2, 3});
  std::string text;
  DdNode *f = expr2mtbdd(dd, x.data(), 4, p(3), text);
  EXPECT_EQ(text, "b3");
  // A predicate symbol yields the variable's own node, not a copy, but with a reference for the
  // caller, which the release gives back.
  EXPECT_EQ(f, x[3]);
  release(f);
  // Nested symbols leave the text of the whole expression.
  exprt e = op("not", {p(3)});
  f = expr2mtbdd(dd, x.data(), 4, e, text);
  EXPECT_EQ(text, from_expr(e));
  release(f);
}

TEST_F(expr2mtbdd_testt, UnconvertibleExpressionsThrowWithoutLeaking)
{
  auto x = vars({0, 1});
  // These are integer symbols rather than predicates, so neither they nor a comparison of them has
  // a diagram.
  exprt a("symbol", signedbv_typet(32)), b("symbol", signedbv_typet(32));
  a.set("identifier", "a");
  b.set("identifier", "b");
  exprt int_constant("constant", signedbv_typet(32));
  int_constant.set("value", "00000000000000000000000000000001");

  const exprt cannot[] = {
    op("=", {a, b}),
    int_constant,
    // Convertible operands before the one that is not: released.
    op("and", {p(0), op("or", {p(1), a})}),
    // Predicate numbers without a variable.
    p(2),
  };
  for(const exprt &e : cannot)
  {
    std::string text;
    try
    {
      expr2mtbdd(dd, x.data(), 2, e, text);
      ADD_FAILURE() << "no error for " << e.pretty();
    }
    catch(const char *message)
    {
      // The two kinds of failure differ in the type thrown. A std::string would pass this handler
      // by and fail the test.
      EXPECT_STREQ(message, "error: could not construct mtbdd");
    }
  }

  // Wrong operand counts are errors, never a missing diagram.
  const exprt malformed[] = {op("and", {p(0)}), op("=", {}), op("not", {p(0), p(1)}),
                             op("or", {op("not", {}), p(1)})};
  // The last entry hides the malformed node inside a well-formed "or", so the error must also come
  // through from a nested operand.
  for(const exprt &e : malformed)
  {
    std::string text;
    try
    {
      expr2mtbdd(dd, x.data(), 2, e, text);
      ADD_FAILURE() << "no error for " << e.pretty();
    }
    catch(const std::string &message)
    {
      // Searching backwards from position 0 can match only at the start, so this tests the prefix
      // and leaves the named connective open.
      EXPECT_EQ(message.rfind("error: could not construct mtbdd: \"", 0), 0u) << message;
    }
  }
  // CUDD counts the nodes that still hold references, so a partial result leaked by any failed
  // conversion above would raise the number.
  EXPECT_EQ(Cudd_CheckZeroRef(dd), 2); // the fixture's two variables
}

TEST_F(expr2mtbdd_testt, ConverterPartsReportMissingResults)
{
  auto x = vars({0});
  expr2mtbddt converter(dd, x.data(), 1);
  std::string text = "unchanged";
  exprt one_operand = op("and", {p(0)});
  // Called directly, the part reports a wrong operand count by returning null; the exceptions
  // tested above come from conversion as a whole.
  EXPECT_EQ(converter.convert_binary(one_operand, text, "&"), nullptr);
  EXPECT_EQ(text, one_operand.to_string());
  // Reset so that the check after the next call can show that an unknown operation leaves the text
  // alone, unlike a missing operand.
  text = "unchanged";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(converter.convert_binary(op("and", {p(0), p(0)}), text, "?"), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: unknown op symbol ?\n");
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(converter.convert_norep(p(0), text), nullptr);
  EXPECT_EQ(text, p(0).to_string());
}
} // namespace

// A disjunction of cubes as the abstractor writes an initial state, each
// chain nested to the left: the same diagram as built literal by literal,
// and chains far deeper than the machine stack would allow to recurse on.
TEST_F(expr2mtbdd_testt, LongChainsOfAndAndOr)
{
  const unsigned n = 40;
  std::vector<DdNode *> v;
  for(unsigned i = 0; i < n; i++)
    v.push_back(var(int(i)));
  // "exactly predicate j" for j < n, and "none"
  exprt disjunction;
  DdNode *expected = constant(0);
  // The round j = n matches no i, so all its literals are negated: this is the "none" cube. With n
  // = 40 that makes 41 cubes.
  for(unsigned j = 0; j <= n; j++)
  {
    exprt cube;
    DdNode *c = constant(1);
    for(unsigned i = 0; i < n; i++)
    {
      exprt literal = i == j ? p(i) : op("not", {p(i)});
      cube = i == 0 ? literal : op("and", {cube, literal});
      // The operations consume their arguments, so ref supplies an extra reference and the fixture
      // keeps its own on v[i].
      c = DD_And(dd, c, i == j ? ref(v[i]) : DD_Not(dd, ref(v[i])));
    }
    disjunction = j == 0 ? cube : op("or", {disjunction, cube});
    expected = DD_Or(dd, expected, c);
  }
  std::string text;
  DdNode *f = expr2mtbdd(dd, v.data(), int(n), disjunction, text);
  // Diagrams are canonical within one manager, so equal functions are the same node and comparing
  // pointers is enough.
  EXPECT_EQ(f, expected);
  release(f);
  release(expected);

  exprt deep = p(0);
  // Predicates repeat after 40, so the 50000 operands still mean no more than the conjunction of
  // all 40 variables.
  for(unsigned i = 1; i < 50000; i++)
    deep = op("and", {deep, p(i % n)});
  expr2mtbddt converter(dd, v.data(), int(n));
  // convert is used directly because it leaves the text of a connective alone, whereas expr2mtbdd
  // would also print the deep tree.
  DdNode *all = converter.convert(deep, text);
  DdNode *conjunction = constant(1);
  for(unsigned i = 0; i < n; i++)
    conjunction = DD_And(dd, conjunction, ref(v[i]));
  EXPECT_EQ(all, conjunction);
  release(all);
  release(conjunction);
}
