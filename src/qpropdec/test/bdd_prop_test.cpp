// The MTBDD back end: its gates and constraints, the numbering of its
// variables and their names, its limits, the release of every reference,
// and the flattening converting expressions through it.
#include <stdexcept>

#include <ansi-c/c_types.h>
#include <dd/dd_basics.h>
#include <qpropdec/bdd_prop.h>
#include <testing/dd_fixture.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace
{

using velmira::bdd_propt;

class BddPropTest: public dd_testt
{
protected:
  std::map<DdNode *, std::string> names;

  // the MTBDD of l, held until the end of the test
  DdNode *of(bdd_propt &p, literalt l) { return hold(p.get_mtbdd_expr(l)); }

  std::string message(const std::function<void()> &f)
  {
    try
    {
      f();
    }
    catch(const std::runtime_error &e)
    {
      return e.what();
    }
    return "";
  }
};

TEST_F(BddPropTest, GatesMakeNewExpressionLiterals)
{
  bdd_propt p(dd, names);
  EXPECT_EQ(of(p, p.land(bvt())), Cudd_ReadOne(dd));
  EXPECT_EQ(of(p, p.lor(bvt())), Cudd_ReadZero(dd));
  EXPECT_EQ(of(p, p.lxor(bvt())), Cudd_ReadZero(dd));

  literalt a = p.new_variable(), b = p.new_variable(), c = p.new_variable();
  DdNode *A = of(p, a), *B = of(p, b), *C = of(p, c);
  literalt na = p.lnot(a), nna = p.lnot(na);
  EXPECT_EQ(na.var_no(), bdd_propt::expression_var_no);
  EXPECT_NE(nna.aux, na.aux);
  EXPECT_EQ(of(p, nna), A);

  // the truth tables over a, b, c (a most significant)
  const std::vector<DdNode *> vs{A, B, C};
  struct caset
  {
    const char *name;
    literalt l;
    std::vector<double> table;
  } cases[] = {
    {"and", p.land(a, b), {0, 0, 0, 0, 0, 0, 1, 1}},
    {"or", p.lor(a, b), {0, 0, 1, 1, 1, 1, 1, 1}},
    {"xor", p.lxor(a, b), {0, 0, 1, 1, 1, 1, 0, 0}},
    {"nand", p.lnand(a, b), {1, 1, 1, 1, 1, 1, 0, 0}},
    {"nor", p.lnor(a, b), {1, 1, 0, 0, 0, 0, 0, 0}},
    {"equal", p.lequal(a, b), {1, 1, 0, 0, 0, 0, 1, 1}},
    {"implies", p.limplies(a, b), {1, 1, 1, 1, 0, 0, 1, 1}},
    {"select", p.lselect(a, b, c), {0, 1, 0, 1, 0, 0, 1, 1}},
    {"and of three", p.land(bvt{a, b, c}), {0, 0, 0, 0, 0, 0, 0, 1}},
    {"xor of three", p.lxor(bvt{a, b, c}), {0, 1, 1, 0, 1, 0, 0, 1}},
    {"constant", p.land(a, const_literal(false)), {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for(const caset &k : cases)
    EXPECT_EQ(dense(of(p, k.l), vs), k.table) << k.name;

  EXPECT_EQ(p.solver_text(), "mtbdd_qe");
  EXPECT_EQ(p.prop_solve(), propt::P_ERROR);
  EXPECT_TRUE(p.l_get(a).is_unknown());
  EXPECT_EQ(p.no_variables(), unsigned(CUDD_MAXINDEX));
}

TEST_F(BddPropTest, ConstraintsConjoin)
{
  const int before = dd_referenced_nodes(dd);
  {
    bdd_propt p(dd, names);
    literalt a = p.new_variable(), b = p.new_variable();
    p.set_equal(b, const_literal(false));
    p.l_set_to(a, true);
    DdNode *expected = hold(DD_And(dd, p.get_mtbdd_expr(a), DD_Not(dd, p.get_mtbdd_expr(b))));
    EXPECT_EQ(hold(p.get_constraint_mtbdd()), expected);
    for(DdNode *n : held)
      Cudd_RecursiveDeref(dd, n);
    held.clear();
  }
  // the back end gave back every reference it held
  EXPECT_EQ(dd_referenced_nodes(dd), before);
}

TEST_F(BddPropTest, VariableNumbering)
{
  bdd_propt p(dd, names);
  const typet t = unsignedbv_typet(64);

  literalt fresh = p.new_variable();
  EXPECT_EQ(fresh.get(), 2u * 8192);
  EXPECT_EQ(names[of(p, fresh)], "aux1");
  std::string named = "carry";
  literalt aux = p.new_aux_variable(named);
  EXPECT_EQ(aux.get(), 2u * 8193);
  EXPECT_EQ(names[of(p, aux)], "carry");

  // bit b of the pair (identifier, b / 32) in slot s: (b mod 32) * 255 + s
  EXPECT_EQ(p.new_symbol_variable("x#1", 0, t).get(), 2u * 0);
  EXPECT_EQ(p.new_symbol_variable("y#1", 3, t).get(), 2u * (3 * 255 + 1));
  EXPECT_EQ(p.new_symbol_variable("y#1", 35, t).get(), 2u * (3 * 255 + 2));
  EXPECT_EQ(p.new_symbol_variable("x#1", 31, t).get(), 2u * (31 * 255 + 0));
  literalt y3 = p.new_symbol_variable("y#1", 3, t);
  EXPECT_EQ(names[of(p, y3)], "y#1_3");

  // every non-deterministic choice shares one slot per chunk, among the
  // program bits of its position
  literalt n0 = p.new_symbol_variable("symex::nondet3", 0, t);
  EXPECT_EQ(n0.get(), 2u * 3);
  EXPECT_EQ(p.new_symbol_variable("symex::nondet7", 0, t), n0);
  EXPECT_EQ(p.new_symbol_variable("symex::nondet7", 33, t).get(), 2u * (1 * 255 + 4));
  EXPECT_EQ(p.new_symbol_variable("z#1", 0, t).get(), 2u * 5);
  // every probabilistic choice shares the bits below all others
  literalt p0 = p.new_symbol_variable("symex::prob0", 0, t);
  EXPECT_EQ(p0.get(), 2u * 16383);
  EXPECT_EQ(p.new_symbol_variable("symex::prob1", 5, t).get(), 2u * 16388);
  std::vector<unsigned> choices;
  for(DdNode *v : p.get_quant_vars())
    choices.push_back(v->index);
  EXPECT_EQ(choices, (std::vector<unsigned>{3, 259, 16383, 16388}));
  // by bit, bit 33 of the 64-bit choice last
  choices.clear();
  for(DdNode *v : p.get_quant_vars_by_bit())
    choices.push_back(v->index);
  EXPECT_EQ(choices, (std::vector<unsigned>{3, 16383, 16388, 259}));
  EXPECT_EQ(p.get_all_lits().size(), 11u);
}

TEST_F(BddPropTest, CapacityIsChecked)
{
  bdd_propt p(dd, names);
  const typet t = unsignedbv_typet(8);
  for(unsigned i = 0; i < 255; i++)
    p.new_symbol_variable("s" + std::to_string(i), 0, t);
  // a further bit of a known pair is fine, a 256th pair is not
  EXPECT_EQ(message([&] { p.new_symbol_variable("s7", 1, t); }), "");
  EXPECT_EQ(message([&] { p.new_symbol_variable("s255", 0, t); }),
            "MTBDD variable capacity exceeded");
  // probabilistic choice bits take no slot, a non-deterministic choice's
  // chunk takes one
  EXPECT_EQ(message([&] { p.new_symbol_variable("symex::prob1", 0, t); }), "");
  EXPECT_EQ(message([&] { p.new_symbol_variable("symex::nondet1", 0, t); }),
            "MTBDD variable capacity exceeded");

  for(unsigned n = 1; n < 8191; n++)
    p.new_variable();
  literalt last = p.new_variable();
  EXPECT_EQ(last.get(), 2u * 16382);
  EXPECT_EQ(message([&] { p.new_variable(); }), "MTBDD variable capacity exceeded");
  std::string name = "x";
  EXPECT_EQ(message([&] { p.new_aux_variable(name); }), "MTBDD variable capacity exceeded");
}

TEST_F(BddPropTest, FlatteningConvertsThroughIt)
{
  configt::ansi_ct saved = config.ansi_c;
  config.ansi_c.set_32();
  {
    // x#1 = x#0 + 1 over 3 bits; x#1 = 0 holds exactly when x#0 = 7
    bdd_propt p(dd, names);
    bv_pointerst conv(p);
    const typet t = unsignedbv_typet(3);
    const exprt x0 = symbol_exprt("x#0", t), x1 = symbol_exprt("x#1", t);
    exprt sum("+", t);
    sum.copy_to_operands(x0, from_integer(1, t));
    conv.set_to(equality_exprt(x1, sum), true);
    literalt l = conv.convert(equality_exprt(x1, from_integer(0, t)));

    // x#0's bits: slot 0, bits 0, 1, 2 at indices 0, 255, 510
    std::vector<DdNode *> bits{of(p, literalt(510, false)), of(p, literalt(255, false)),
                               of(p, literalt(0, false))};
    DdNode *f = hold(DD_And(dd, p.get_mtbdd_expr(l), p.get_constraint_mtbdd()));
    EXPECT_EQ(dense(f, bits), (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 1}));
    for(DdNode *n : held)
      Cudd_RecursiveDeref(dd, n);
    held.clear();
  }
  config.ansi_c = saved;
}

} // namespace

// An array read at a variable index selects among the elements: a function
// of the index and the elements' bits, with all-false bits for an index out
// of range, and no fresh variable (which would lie below every program bit).
TEST_F(BddPropTest, ArrayReadAtAVariableIndexIsASelection)
{
  configt::ansi_ct saved = config.ansi_c;
  config.ansi_c.set_32();
  {
    bdd_propt p(dd, names);
    velmira::bdd_bv_pointerst conv(p);
    const typet element = unsignedbv_typet(2), index_type = unsignedbv_typet(3);
    const exprt i = symbol_exprt("i", index_type);

    // the constant array {3, 1, 2, 0}, read at i = 0 .. 7
    exprt constant("array", array_typet(element, from_integer(4, index_type)));
    for(int v : {3, 1, 2, 0})
      constant.copy_to_operands(from_integer(v, element));
    const index_exprt read(constant, i, element);
    const literalt is_3 = conv.convert(equality_exprt(read, from_integer(3, element)));
    const literalt is_0 = conv.convert(equality_exprt(read, from_integer(0, element)));
    // i's bits: slot 0, bits 2, 1, 0 at indices 510, 255, 0
    const std::vector<DdNode *> bits{of(p, literalt(510, false)), of(p, literalt(255, false)),
                                     of(p, literalt(0, false))};
    EXPECT_EQ(dense(of(p, is_3), bits), (std::vector<double>{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(dense(of(p, is_0), bits), (std::vector<double>{0, 0, 0, 1, 1, 1, 1, 1}));

    // four ints of a program array: only program bits in the support
    const exprt a = symbol_exprt("a", array_typet(signedbv_typet(32), from_integer(4, index_type)));
    const literalt l = conv.convert(
      equality_exprt(index_exprt(a, i, signedbv_typet(32)), from_integer(1, signedbv_typet(32))));
    DdNode *support = Cudd_Support(dd, of(p, l));
    Cudd_Ref(support);
    for(DdNode *n = Cudd_Regular(support); !Cudd_IsConstant(n); n = Cudd_Regular(Cudd_T(n)))
      EXPECT_LT(n->index, bdd_propt::expression_var_no);
    Cudd_RecursiveDeref(dd, support);
    EXPECT_EQ(hold(p.get_constraint_mtbdd()), Cudd_ReadOne(dd));

    for(DdNode *n : held)
      Cudd_RecursiveDeref(dd, n);
    held.clear();
  }
  config.ansi_c = saved;
}

// A 32-bit word compared with, added to and copied from a non-deterministic
// choice: the choice's bits lie among the word's, so each diagram grows
// with the width, not with 2^32 (with the choice below every program bit,
// x < n alone ran the manager out of memory).
TEST_F(BddPropTest, WordsAgainstANondeterministicChoiceStayLinear)
{
  configt::ansi_ct saved = config.ansi_c;
  config.ansi_c.set_32();
  {
    bdd_propt p(dd, names);
    velmira::bdd_bv_pointerst conv(p);
    const typet t = signedbv_typet(32);
    const exprt x = symbol_exprt("x#0", t), n = symbol_exprt("symex::nondet0", t),
                y = symbol_exprt("y#1", t);
    conv.set_to(equality_exprt(y, n), true);
    exprt less("<", bool_typet());
    less.copy_to_operands(x, n);
    exprt sum("+", t);
    sum.copy_to_operands(x, n);
    for(const exprt &e : {less, exprt(equality_exprt(sum, from_integer(7, t)))})
      EXPECT_LT(Cudd_DagSize(of(p, conv.convert(e))), 1000) << e.pretty();
    EXPECT_LT(Cudd_DagSize(hold(p.get_constraint_mtbdd())), 1000);
    EXPECT_EQ(p.get_quant_vars().size(), 32u);

    for(DdNode *node : held)
      Cudd_RecursiveDeref(dd, node);
    held.clear();
  }
  config.ansi_c = saved;
}
