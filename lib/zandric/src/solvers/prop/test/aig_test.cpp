/*
 * Checks and-inverter graphs in three ways: how they print, how the builder simplifies while
 * adding nodes, and whether the translation into clauses keeps the function. A small hand-made
 * graph serves as the fixture for the printing test and as the expected result for the builder.
 * The translation is checked by brute force over the models of the clause list. The last test
 * provokes assertion failures, which need a build with assertions on.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <solvers/prop/aig_prop.h>
#include <solvers/prop/cnf_clause_list.h>

namespace
{

const literalt T = const_literal(true);
const literalt F = const_literal(false);

// The number is only the label that gets printed. Literals refer to a node by its position in the
// graph, so var(1) at position 0 is literal 0.
aig_nodet var(unsigned v)
{
  aig_nodet n;
  n.make_var(v);
  return n;
}

aig_nodet and_node(literalt a, literalt b)
{
  aig_nodet n;
  n.make_and(a, b);
  return n;
}

// [var(1), var(2), var(1) & !var(2)]
aigt small_graph()
{
  aigt g;
  g.nodes = {var(1), var(2), and_node(literalt(0, false), literalt(1, true))};
  return g;
}

std::string text(const aigt &g)
{
  std::ostringstream out;
  out << g;
  return out.str();
}

// Bit v of model is the value of variable v. An empty clause is never satisfied. The clauses must
// hold no constant literals, whose variable number would be far too large for the shift.
bool satisfied(const cnf_clause_listt &cnf, unsigned long model)
{
  for(const bvt &clause : cnf.get_clauses())
  {
    bool sat = false;
    for(const literalt &l : clause)
      sat = sat || (((model >> l.var_no()) & 1) != 0) != l.sign();
    if(!sat)
      return false;
  }
  return true;
}

} // namespace

TEST(AigTest, PrintDotAndTerminals)
{
  const aigt g = small_graph();
  EXPECT_EQ(text(g), "n0 = var(1)\nn1 = var(2)\nn2 = var(1)&!var(2)\n");

  std::ostringstream dot;
  g.output_dot(dot, aig_variable_labelingt());
  EXPECT_EQ(dot.str(),
            "TRUE [label=\"TRUE\", shape=box]\n"
            "0 [label=\"var(1)\",shape=box]\n"
            "1 [label=\"var(2)\",shape=box]\n"
            "2 [label=\"2\"]\n"
            "0 -> 2\n"
            "1 -> 2 [arrowhead=odiamond]\n");

  // Maps a node to the variable nodes it depends on, by position and not by label. A variable node
  // depends on itself, and node 2 on nodes 0 and 1.
  aigt::terminalst terminals;
  g.get_terminals(terminals);
  EXPECT_EQ(terminals, (aigt::terminalst{{0, {0}}, {1, {1}}, {2, {0, 1}}}));

  // constant operands, negated and-nodes, next-state and unknown kinds
  aigt h = g;
  aig_nodet next = var(3);
  next.kind = aig_nodet::NEXT_VAR;
  aig_nodet odd = var(4);
  odd.kind = static_cast<aig_nodet::kindt>(7);
  // The new nodes take positions 3 to 6: TRUE and not node 2, FALSE and node 0, the next-state
  // variable, and the unknown kind.
  h.nodes.push_back(and_node(T, literalt(2, true)));
  h.nodes.push_back(and_node(F, literalt(0, false)));
  h.nodes.push_back(next);
  h.nodes.push_back(odd);
  std::ostringstream out;
  h.print(out, literalt(3, true), aig_variable_labelingt());
  out << "\n";
  h.print(out, literalt(5, true), aig_variable_labelingt());
  out << "\n";
  h.print(out, literalt(6, false), aig_variable_labelingt());
  EXPECT_EQ(out.str(), "!(TRUE&!(var(1)&!var(2)))\n!next(var(3))\nunknown");

  std::ostringstream edges;
  // FALSE has no box of its own: node 4 shows it as a negated edge from TRUE.
  h.output_dot_node(edges, 3, aig_variable_labelingt());
  h.output_dot_node(edges, 4, aig_variable_labelingt());
  EXPECT_EQ(edges.str(),
            "3 [label=\"3\"]\nTRUE -> 3\n2 -> 3 [arrowhead=odiamond]\n"
            "4 [label=\"4\"]\nTRUE -> 4 [arrowhead=odiamond]\n0 -> 4\n");

  aigt::terminalst more;
  // Constant operands add no terminals, so node 4, FALSE and node 0, is left with node 0 alone.
  h.get_terminals(more);
  EXPECT_EQ(more[3], (aigt::terminal_sett{0, 1}));
  EXPECT_EQ(more[4], (aigt::terminal_sett{0}));

  // the formula's stream operator writes nothing
  aig_formulat formula;
  formula.nodes = g.nodes;
  std::ostringstream nothing;
  nothing << formula;
  EXPECT_EQ(nothing.str(), "");
}

TEST(AigTest, BuilderFoldsWithoutNodes)
{
  aigt g;
  aig_propt prop(g);
  const literalt x = prop.new_variable(), y = prop.new_variable();
  EXPECT_EQ(prop.no_variables(), 2u);

  // The builder calls run while this array is initialised, so the node count after the loop covers
  // all of them: only the nodes of x and y exist.
  struct
  {
    literalt result, expected;
  } cases[] = {
    {prop.land(x, prop.lnot(x)), F},
    {prop.land(x, x), x},
    {prop.land(T, y), y},
    {prop.land(x, F), F},
    {prop.lxor(x, x), F},
    {prop.lxor(x, !x), T},
    {prop.lxor(F, y), y},
    {prop.lxor(T, y), !y},
    {prop.lor(x, !x), T},
    {prop.lor(F, y), y},
    {prop.lselect(T, x, y), x},
    {prop.lselect(F, x, y), y},
    {prop.lselect(y, x, x), x},
    {prop.lequal(x, x), T},
    {prop.limplies(x, x), T},
    {prop.land(bvt{}), T},
    {prop.lor(bvt{}), F},
    {prop.lxor(bvt{}), F},
    {prop.land(bvt{y}), y},
  };
  for(const auto &c : cases)
    EXPECT_EQ(c.result, c.expected);
  EXPECT_EQ(g.number_of_nodes(), 2u);

  // a real gate: one and-node, the built graph prints like the fixture
  EXPECT_EQ(prop.land(x, !y), literalt(2, false));
  EXPECT_EQ(text(g), text(small_graph()));
  EXPECT_FALSE(prop.has_set_to());
  EXPECT_EQ(prop.solver_text(), "conversion into and-inverter graph");
}

// A graph built by the builder and translated into clauses has the
// function of its gates: every model of the clauses gives the root the
// value of the formula, and every input assignment has a model.
TEST(AigTest, ConversionKeepsTheFunction)
{
  aig_formulat formula;
  aig_propt prop(formula);
  const literalt a = prop.new_variable(), b = prop.new_variable(), c = prop.new_variable();
  formula.root = prop.lselect(a, prop.lxor(b, c), prop.lnor(b, prop.lequal(a, c)));

  cnf_clause_listt cnf;
  formula.add_variables(cnf);
  EXPECT_EQ(cnf.no_variables(), 4u); // variables 1 to 3 for the three inputs
  const literalt root = formula.convert(cnf);
  // The loop below tries 2 to the power of the variable count, so this bound keeps it short.
  ASSERT_LT(cnf.no_variables(), 20u);

  bool covered[8] = {};
  // Steps by two to leave bit 0 clear, since variable 0 belongs to no input.
  for(unsigned long model = 0; model < (1ul << cnf.no_variables()); model += 2)
  {
    if(!satisfied(cnf, model))
      continue;
    // For example, a=1, b=1, c=0 takes the xor branch and expects true; a=0, b=0, c=0 takes the
    // nor branch, where a equals c, and expects false.
    const bool va = (model >> 1) & 1, vb = (model >> 2) & 1, vc = (model >> 3) & 1;
    const bool expected = va ? vb != vc : !(vb || va == vc);
    EXPECT_EQ((((model >> root.var_no()) & 1) != 0) != root.sign(), expected);
    // The index has a as its lowest bit: a=1, b=0, c=1 marks entry 5. An entry left unmarked means
    // the clauses rule out a legal input.
    covered[va | vb << 1 | vc << 2] = true;
  }
  for(bool c : covered)
    EXPECT_TRUE(c);

  aig_formulat constant;
  constant.root = F;
  EXPECT_EQ(constant.convert(cnf), F);
}

TEST(AigTest, InternalErrorsStopTheProcess)
{
  // An operand must lie before its and-node. Node 0 refers to itself here, so the check 0<0 fails.
  aigt forward;
  forward.nodes = {and_node(literalt(0, false), T)};
  cnf_clause_listt cnf;
  bvt literals;
  EXPECT_DEATH(forward.convert(cnf, literals), "v_a<i");

  aigt g;
  aig_propt prop(g);
  EXPECT_DEATH(prop.lcnf(bvt{}), "0");
  EXPECT_DEATH(prop.prop_solve(), "0");
  aigt::terminalst terminals;
  EXPECT_DEATH(g.get_terminals_rec(3, terminals), "n<nodes.size");
}
