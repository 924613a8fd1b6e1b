// The SAT image of an instruction and the weakening of a condition over
// predicates: the cubes they enumerate, what they print, and the reach
// that restricts them.
#include <list>
#include <stdexcept>

#include <cegar/abstractor/predicates/build_equation.h>
#include <qcegar/qabstractor/qpredicate_image.h>
#include <satqe/satqe_satcheck.h>
#include <testing/capture.h>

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

} // namespace
