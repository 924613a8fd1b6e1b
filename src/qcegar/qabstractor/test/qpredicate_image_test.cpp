// The SAT image of an instruction and the weakening of a condition over
// predicates: the cubes they enumerate, what they print, and the reach
// that restricts them.
#include <list>
#include <random>
#include <stdexcept>

#include <cegar/abstractor/predicates/build_equation.h>
#include <qcegar/qabstractor/qpredicate_image.h>
#include <satqe/satqe_satcheck.h>
#include <testing/capture.h>
#include <testing/small_stack.h>

#include "abstractor_fixture.h"

using namespace abstractor_test;

namespace
{

std::string text(const cubest &cubes)
{
  std::ostringstream out;
  out << cubes;
  return out.str();
}

typedef std::map<unsigned int, bool> flagst;

class ImageTest: public AbstractorTest
{
protected:
  // weakening of expression over the predicates, all enumerated
  std::string weaken(const std::vector<exprt> &predicates, const exprt &reach,
                     const exprt &expression, cube_sett &cubes)
  {
    flagst all;
    for(unsigned i = 0; i < predicates.size(); i++)
      all[i] = true;
    capture_stdiot io;
    qpredicate_weaken_satqe(&handler, predicates, all, reach, expression, ns, cubes);
    return io.out.str();
  }
};

TEST_F(ImageTest, WeakeningPrintsItsCubes)
{
  cube_sett cubes;
  const std::string out =
    weaken({gt(x, num(0)), gt(x, num(5))}, true_exprt(), gt(x, num(0)), cubes);
  // 10 and 11 arrive in some order and merge
  EXPECT_EQ(out, "expression=x > 0\nreach=TRUE\n..\nCUBES (2) \n1*\n\n");
  EXPECT_EQ(text(cubes), "1*\n");
}

TEST_F(ImageTest, FalseReachOrExpressionGivesNothing)
{
  const exprt p = gt(x, num(0));
  for(const auto &[reach, expression] :
      {std::pair<exprt, exprt>{false_exprt(), p}, {true_exprt(), false_exprt()}})
  {
    cube_sett cubes;
    EXPECT_EQ(weaken({p}, reach, expression, cubes), "");
    EXPECT_EQ(cubes.no_insertions(), 0u);
  }

  // unsatisfiable but not the constant: enumerated, no cube
  cube_sett cubes;
  weaken({p}, true_exprt(), b("and", {gt(y, num(7)), lt(y, num(3))}), cubes);
  EXPECT_EQ(cubes.no_insertions(), 0u);
}

TEST_F(ImageTest, ReachFixesPredicates)
{
  // predicate 2 false and predicate 0 true; predicate 1 free
  cube_sett cubes;
  const exprt reach = b("and", {lnot(ps(2)), ps(0)});
  weaken({gt(x, num(0)), gt(y, num(0)), gt(sym("i"), num(0))}, reach, true_exprt(), cubes);
  EXPECT_EQ(text(cubes), "1*0\n");
}

TEST_F(ImageTest, ReachConversionCachesConnectivesOnly)
{
  satqe_satcheckt satcheck;
  bv_pointerst solver(satcheck);
  const std::vector<exprt> predicates{gt(x, num(0)), gt(y, num(0))};
  std::map<exprt, literalt> cache;
  const exprt reach = b("or", {b("and", {lnot(ps(1)), ps(0)}), lnot(ps(1))});
  convert_curr_reach(solver, reach, predicates, cache);
  // the or, the and and the shared not; neither symbols nor constants
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_TRUE(convert_curr_reach(solver, true_exprt(), predicates, cache).is_true());
  EXPECT_TRUE(convert_curr_reach(solver, false_exprt(), predicates, cache).is_false());
  EXPECT_EQ(cache.size(), 3u);

  for(const exprt &bad : {b("xor", {ps(0), ps(1)}), gt(x, num(0))})
  {
    try
    {
      convert_curr_reach(solver, b("and", {ps(0), bad}), predicates, cache);
      ADD_FAILURE() << "no exception";
    }
    catch(const std::runtime_error &e)
    {
      EXPECT_STREQ(e.what(), "unexpected expression");
    }
  }
}

// A reach nested 5,000 deep, as a long chain of the game's connectives can
// be: converted on a stack of 64 KiB, which a conversion recursing once per
// level would overflow. Each level is a "not", an "and" with true or an "or"
// with false over the level below, in an irregular order (where two keys
// agree level by level, the cache compares them all the way down), so the result is
// the literal of predicate 0 or its negation; a foreign node at the bottom
// is still refused.
TEST_F(ImageTest, DeepReachIsConverted)
{
  satqe_satcheckt satcheck;
  bv_pointerst solver(satcheck);
  const std::vector<exprt> predicates{gt(x, num(0))};
  bool negated = false;
  auto chain = [&](const exprt &bottom, unsigned seed)
  {
    std::minstd_rand random(seed);
    negated = false;
    exprt r = bottom;
    for(unsigned k = 0; k < 5000; k++)
    {
      const unsigned kind = random() % 3;
      r = kind == 0 ? lnot(r)
        : kind == 1 ? b("and", {r, true_exprt()})
                    : b("or", {r, false_exprt()});
      negated = negated != (kind == 0);
    }
    return r;
  };
  const exprt reach = chain(ps(0), 7);
  const bool reach_negated = negated;
  const exprt bad = chain(gt(x, num(0)), 8);
  EXPECT_TRUE(run_on_small_stack(64 * 1024,
                                 [&]
                                 {
                                   std::map<exprt, literalt> cache;
                                   const literalt p = solver.convert(predicates[0]);
                                   // the connectives with a constant fold away
                                   EXPECT_EQ(convert_curr_reach(solver, reach, predicates, cache),
                                             reach_negated ? !p : p);
                                   EXPECT_EQ(cache.size(), 5000u);
                                   try
                                   {
                                     convert_curr_reach(solver, bad, predicates, cache);
                                     ADD_FAILURE() << "no exception";
                                   }
                                   catch(const std::runtime_error &e)
                                   {
                                     EXPECT_STREQ(e.what(), "unexpected expression");
                                   }
                                 }));
}

TEST_F(ImageTest, ImageOfABooleanAssignment)
{
  const exprt u = variable("u", bool_typet()), v = variable("v", bool_typet());
  goto_programt::targett t = add_assign(u, v);
  add(END_FUNCTION);
  main_body().update();

  predicatest predicates;
  predicates.lookup(v);
  predicates.lookup(u);
  std::list<exprt> constraints;
  std::vector<exprt> from, to, wp;
  qbuild_equation(ns, predicates, model, t, constraints, equation, from, to, wp);

  cube_sett cubes;
  capture_stdiot io;
  // v before (position 0), u after (position 1)
  qpredicate_image_satqe(&handler, from, to, {{0, true}, {1, false}}, {{0, false}, {1, true}},
                         true_exprt(), equation, ns, cubes);
  EXPECT_EQ(text(cubes), "00\n11\n");
  const std::string out = io.out.str();
  EXPECT_EQ(out.rfind("variables: ", 0), 0u) << out;
  EXPECT_NE(out.find("\nclauses: "), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 3), "..\n");

  // under reach false: nothing at all
  cube_sett none;
  capture_stdiot quiet;
  qpredicate_image_satqe(&handler, from, to, {{0, true}}, {{1, true}}, false_exprt(), equation, ns,
                         none);
  EXPECT_EQ(none.no_insertions(), 0u);
  EXPECT_EQ(quiet.out.str(), "");

  // no enumerated predicate: one empty cube for a satisfiable equation
  cube_sett empty;
  qpredicate_image_satqe(&handler, from, to, {}, {}, true_exprt(), equation, ns, empty);
  EXPECT_EQ(empty.no_insertions(), 1u);
  EXPECT_TRUE(empty.all_stars);
}

// every valuation the cubes cover, as text of 0 and 1, position 0 first
std::set<std::string> valuations(const cubest &cubes)
{
  std::set<std::string> result;
  for(const auto &[mask, set] : cubes.star_map)
    for(const cubest::bitvt &bits : set)
    {
      std::vector<std::string> partial{""};
      std::size_t bit = 0;
      for(std::size_t i = 0; i < mask.size(); i++)
      {
        std::vector<std::string> longer;
        for(const std::string &p : partial)
          if(mask[i])
          {
            longer.push_back(p + "0");
            longer.push_back(p + "1");
          }
          else
            longer.push_back(p + (bits[bit] ? "1" : "0"));
        if(!mask[i])
          bit++;
        partial = longer;
      }
      result.insert(partial.begin(), partial.end());
    }
  return result;
}

// One weakener answers a sequence of questions that share predicates as
// a fresh solver answers each, and the same question gets the same cubes
// wherever it comes in the sequence (the blocking clauses of one call do
// not reach the next, and the solver's history does not show).
TEST_F(ImageTest, OneWeakenerAnswersEveryCallAsAFreshSolver)
{
  // array elements too: the constraints of arrays come with every solve
  const exprt z = sym("i"), a = sym("a", array_of(int_type(), 4));
  const std::vector<exprt> predicates{
    gt(x, num(0)), gt(x, num(5)),           lt(plus(x, y), num(3)),      gt(y, num(0)),
    gt(z, num(0)), gt(index(a, z), num(0)), lt(index(a, num(1)), num(2))};
  struct questiont
  {
    flagst enumerated;
    exprt reach, expression;
  };
  const flagst first_three{{0, true}, {1, true}, {2, true}, {3, false}, {4, false}};
  const flagst all{{0, true}, {1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {6, true}};
  const flagst elements{{4, true}, {5, true}, {6, true}};
  const std::vector<questiont> questions{
    {first_three, true_exprt(), gt(x, num(0))},
    {all, true_exprt(), true_exprt()},
    // the same as the first, after another enumeration over the same
    // predicates
    {first_three, true_exprt(), gt(x, num(0))},
    // the reach reads a predicate that is not enumerated
    {first_three, b("and", {lnot(ps(3)), ps(0)}), lt(x, num(10))},
    {all, true_exprt(), b("and", {gt(y, num(7)), lt(y, num(3))})},
    {{{1, false}, {4, true}}, ps(1), gt(z, num(2))},
    {all, true_exprt(), false_exprt()},
    {{}, lnot(ps(0)), gt(x, num(3))},
    {all, true_exprt(), lt(z, num(-4))},
    {elements, true_exprt(), eq(z, num(1))},
    {elements, lnot(ps(6)), gt(index(a, num(1)), num(0))},
    {first_three, true_exprt(), gt(x, num(0))}};

  qpredicate_weakenert weakener(&handler, ns);
  std::string first;
  for(std::size_t k = 0; k < questions.size(); k++)
  {
    const questiont &q = questions[k];
    cube_sett fresh, reused;
    {
      capture_stdiot quiet;
      qpredicate_weaken_satqe(&handler, predicates, q.enumerated, q.reach, q.expression, ns, fresh);
      weakener.weaken(predicates, q.enumerated, q.reach, q.expression, reused);
    }
    EXPECT_EQ(valuations(reused), valuations(fresh)) << "question " << k;
    EXPECT_EQ(reused.no_insertions(), fresh.no_insertions()) << "question " << k;
    if(k == 0)
      first = text(reused);
    else if(q.expression == questions[0].expression && q.enumerated == questions[0].enumerated)
    {
      EXPECT_EQ(text(reused), first) << "question " << k;
    }
  }
}

// One image question: at an instruction, the predicates that exist at
// this pass (the first `known`), those enumerated before and after it,
// and the reach.
struct image_questiont
{
  goto_programt::targett instruction;
  unsigned known;
  flagst from, to;
  exprt reach;
};

// One imager (kept however small the equations) answers the questions in
// sequence as a fresh solver answers each, every pass building the
// equation anew; a question repeated from the first gets its cubes.
void expect_imager_as_fresh(const namespacet &ns, message_handlert &handler, concrete_modelt &model,
                            const predicatest &predicates,
                            const std::vector<image_questiont> &questions)
{
  qpredicate_imagert imager(&handler, ns, 0);
  std::string first;
  for(std::size_t k = 0; k < questions.size(); k++)
  {
    const image_questiont &q = questions[k];
    predicatest known;
    for(unsigned i = 0; i < q.known; i++)
      known.lookup(predicates[i]);
    cube_sett fresh, reused;
    {
      capture_stdiot quiet;
      for(cube_sett *cubes : {&fresh, &reused})
      {
        symex_target_equationt pass(ns);
        std::list<exprt> constraints;
        std::vector<exprt> from, to, wp;
        qbuild_equation(ns, known, model, q.instruction, constraints, pass, from, to, wp);
        if(cubes == &fresh)
          qpredicate_image_satqe(&handler, from, to, q.from, q.to, q.reach, pass, ns, *cubes);
        else
          imager.image(from, to, q.from, q.to, q.reach, pass, *cubes);
      }
    }
    EXPECT_EQ(valuations(reused), valuations(fresh)) << "question " << k;
    EXPECT_EQ(reused.no_insertions(), fresh.no_insertions()) << "question " << k;
    const image_questiont &q0 = questions[0];
    if(k == 0)
      first = text(reused);
    else if(q.instruction == q0.instruction && q.from == q0.from && q.to == q0.to &&
            q.reach == q0.reach)
    {
      EXPECT_EQ(text(reused), first) << "question " << k;
    }
  }
}

// Passes that rebuild the same equation with more predicates, reaches
// over predicates the image does not enumerate, a false and an
// unsatisfiable reach, another instruction's equation in between (a new
// solver) and a return to the first.
TEST_F(ImageTest, OneImagerAnswersEveryImageAsAFreshSolver)
{
  // x = x + y (wrapping 32-bit words), then x = y
  goto_programt::targett sum = add_assign(x, plus(x, y));
  goto_programt::targett copy = add_assign(x, y);
  add(END_FUNCTION);
  main_body().update();

  predicatest predicates;
  for(const exprt &p :
      {gt(x, num(0)), gt(y, num(0)), lt(x, num(5)), eq(plus(x, y), num(3)), gt(y, num(2))})
    predicates.lookup(p);
  const flagst none;
  expect_imager_as_fresh(
    ns, handler, model, predicates,
    {{sum, 3, {{0, true}, {1, true}}, {{0, true}, {2, true}}, true_exprt()},
     {sum, 3, {{0, true}, {1, true}, {2, true}}, {{0, true}, {2, true}}, ps(1)},
     // the first again, after an enumeration over more predicates
     {sum, 3, {{0, true}, {1, true}}, {{0, true}, {2, true}}, true_exprt()},
     {sum,
      5,
      {{1, true}, {3, true}, {4, true}},
      {{0, true}, {2, true}, {3, true}},
      b("and", {lnot(ps(0)), ps(4)})},
     {sum, 5, {{1, true}}, {{0, true}}, false_exprt()},
     // no state both positive and below 1: empty
     {sum, 5, {{0, true}}, {{2, true}}, b("and", {ps(0), lnot(ps(0))})},
     {copy, 5, {{1, true}, {4, true}}, {{0, true}, {2, true}}, ps(4)},
     {copy, 5, none, none, true_exprt()},
     {sum, 5, {{0, true}, {1, true}}, {{0, true}, {2, true}}, true_exprt()}});
}

// The same for instructions that read and write arrays, one of a size
// that is not a constant (left to the array theory, whose constraints a
// later solve adds only for what is new: the reads of new predicates at
// new positions) and one of four cells (flattened). A refinement adds
// predicates that read the arrays at positions no earlier image read.
TEST_F(ImageTest, OneImagerAnswersArrayImagesAsAFreshSolver)
{
  const exprt i = sym("i"), n = sym("n");
  const exprt a = variable("a", array_typet(int_type(), n)),
              c = variable("c", array_of(int_type(), 4));
  // a[i] = x, then c[i] = a[y]
  goto_programt::targett store = add_assign(index(a, i), x);
  goto_programt::targett load = add_assign(index(c, i), index(a, y));
  add(END_FUNCTION);
  main_body().update();

  predicatest predicates;
  for(const exprt &p :
      {gt(index(a, y), num(0)), eq(i, y), gt(x, num(0)), gt(index(a, i), num(0)),
       gt(index(c, y), num(0)), lt(index(a, plus(y, num(1))), num(3)), eq(i, plus(y, num(1)))})
    predicates.lookup(p);
  expect_imager_as_fresh(
    ns, handler, model, predicates,
    {{store, 3, {{0, true}, {1, true}, {2, true}}, {{0, true}}, true_exprt()},
     {load, 3, {{0, true}, {1, true}}, {{0, true}}, ps(1)},
     {store, 3, {{0, true}, {1, true}, {2, true}}, {{0, true}}, true_exprt()},
     // the refinement: reads at i and y + 1, a reach over one of them
     {store,
      7,
      {{0, true}, {1, true}, {2, true}, {5, true}, {6, true}},
      {{0, true}, {3, true}, {5, true}},
      b("and", {lnot(ps(3)), lnot(ps(6))})},
     {store, 7, {{2, true}, {6, true}}, {{5, true}}, b("and", {ps(6), lnot(ps(2))})},
     {load, 7, {{0, true}, {3, true}, {6, true}}, {{4, true}, {5, true}}, lnot(ps(1))},
     {load, 7, {{5, true}, {6, true}}, {{4, true}}, ps(0)},
     {store, 7, {{0, true}, {1, true}, {2, true}}, {{0, true}}, true_exprt()}});
}

// What the weakener prints matches the fresh solver's output.
TEST_F(ImageTest, WeakenerPrintsAsTheFreshSolver)
{
  qpredicate_weakenert weakener(&handler, ns);
  flagst all{{0, true}, {1, true}};
  cube_sett cubes;
  capture_stdiot io;
  weakener.weaken({gt(x, num(0)), gt(x, num(5))}, all, true_exprt(), gt(x, num(0)), cubes);
  EXPECT_EQ(io.out.str(), "expression=x > 0\nreach=TRUE\n..\nCUBES (2) \n1*\n\n");
}

} // namespace
