/*
 * Checks the clause-generating back end from single literals up to whole gates. A clause list that
 * also records its raw input lets the tests compare what a gate emits with what is left after
 * clause processing. The early tests pin down exact clauses, variable counts and simplifications,
 * so a change in how a gate is encoded shows up there. The final test looks only at meaning: it
 * enumerates assignments and compares each gate's clauses with a plain Boolean function.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <solvers/prop/cnf_clause_list.h>

namespace
{

// keeps every clause handed to lcnf, before and after clause processing
class recording_cnft: public cnf_clause_listt
{
public:
  // Records first and then hands the clause on, so raw also holds clauses that processing drops or
  // shortens.
  void lcnf(const bvt &bv) override
  {
    raw.push_back(bv);
    cnf_clause_listt::lcnf(bv);
  }

  // The clauses as stored by the base class. Clearing raw does not touch them, so they add up over
  // a whole test.
  std::vector<bvt> kept() const { return std::vector<bvt>(clauses.begin(), clauses.end()); }

  std::vector<bvt> raw;
};

const literalt T = const_literal(true);
const literalt F = const_literal(false);

// does the assignment (indexed by variable number) satisfy the clauses?
bool satisfies(const std::vector<bvt> &clauses, const std::vector<bool> &value)
{
  for(const bvt &c : clauses)
  {
    // Constants are decided before value is indexed, because their variable number lies far
    // outside it. A clause without a true literal, the empty one included, fails the whole set.
    bool sat = false;
    for(literalt l : c)
      if(l.is_true() || (!l.is_false() && value[l.var_no()] != l.sign()))
        sat = true;
    if(!sat)
      return false;
  }
  return true;
}

} // namespace

TEST(LiteralTest, ConstantsNegationAndComparison)
{
  EXPECT_TRUE(T.is_true());
  EXPECT_EQ(T.get(), 0xFFFFFFFFu);
  EXPECT_EQ(F.get(), 0xFFFFFFFEu);
  EXPECT_EQ(!T, F);
  EXPECT_EQ(!F, T);

  // The word is twice the variable number plus the sign: variable 5 negated gives 2*5+1 = 11.
  // Negation flips the lowest bit only, so doing it twice gives the same word back and carries aux
  // along.
  literalt a(5, true);
  a.aux = 77;
  literalt b = !!a;
  EXPECT_EQ(b.get(), a.get());
  EXPECT_EQ(b.aux, 77u);
  EXPECT_EQ((!a).aux, 77u);
  EXPECT_EQ(a.var_no(), 5u);
  EXPECT_TRUE(a.sign());
  EXPECT_EQ(a.get(), 11u);
  EXPECT_EQ(a.dimacs(), -5);

  // the auxiliary word takes no part in constancy, equality or order
  literalt c = T;
  c.aux = 12345;
  EXPECT_TRUE(c.is_constant());
  EXPECT_EQ(c, T);
  literalt d(5, true);
  d.aux = 1;
  EXPECT_EQ(a, d);
  EXPECT_FALSE(a < d || d < a);
  // The order follows the word, so a variable comes directly before its negation: 4 before 5.
  EXPECT_TRUE(literalt(2, false) < literalt(2, true));
}

TEST(CnfTest, FreshBackEndAndVariables)
{
  // The count starts at 1 because number 0 is reserved and clause processing refuses it. The count
  // is therefore one past the highest variable in use.
  recording_cnft cnf;
  EXPECT_EQ(cnf.no_variables(), 1u);
  EXPECT_TRUE(cnf.new_variables(0).empty());
  EXPECT_EQ(cnf.no_variables(), 1u);

  bvt v = cnf.new_variables(3);
  ASSERT_EQ(v.size(), 3u);
  for(unsigned i = 0; i < 3; i++)
  {
    EXPECT_EQ(v[i].var_no(), i + 1);
    EXPECT_FALSE(v[i].sign());
    EXPECT_EQ(v[i].aux, 0u);
  }
  EXPECT_EQ(cnf.no_variables(), 4u);
  EXPECT_EQ(cnf.no_clauses(), 0u);
  EXPECT_EQ(cnf.prop_solve(), propt::P_ERROR);
  EXPECT_TRUE(cnf.l_get(v[0]).is_unknown());
}

TEST(CnfTest, TwoOperandGatesFoldWithoutVariables)
{
  recording_cnft cnf;
  literalt x = cnf.new_variable();
  literalt y = cnf.new_variable();

  struct casee
  {
    literalt got, expected;
  };
  // All gates are built while this array is initialised. The checks after the loop then show that
  // none of them took a variable or emitted a clause: the count of 3 is the reserved number plus x
  // and y.
  const casee cases[] = {
    {cnf.land(T, x), x},         {cnf.land(x, T), x},         {cnf.land(F, x), F},
    {cnf.land(x, F), F},         {cnf.land(x, x), x},         {cnf.lor(F, x), x},
    {cnf.lor(x, F), x},          {cnf.lor(T, x), T},          {cnf.lor(x, T), T},
    {cnf.lor(x, x), x},          {cnf.lxor(F, x), x},         {cnf.lxor(x, F), x},
    {cnf.lxor(T, x), !x},        {cnf.lxor(x, T), !x},        {cnf.lselect(T, x, y), x},
    {cnf.lselect(F, x, y), y},   {cnf.lselect(y, x, x), x},   {cnf.lnand(T, x), !x},
    {cnf.lnor(F, x), !x},        {cnf.lequal(T, x), x},       {cnf.limplies(T, x), x},
    {cnf.limplies(x, T), T},     {cnf.land(bvt()), T},        {cnf.lor(bvt()), F},
    {cnf.lxor(bvt()), F},        {cnf.land(bvt{x}), x},       {cnf.lor(bvt{y}), y},
    {cnf.lxor(bvt{x}), x},       {cnf.lor(bvt{F, F, F}), F},  {cnf.lor(bvt{x, T, y}), T},
    {cnf.land(bvt{T, T, T}), T}, {cnf.land(bvt{x, F, y}), F},
  };
  for(std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
    EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;

  EXPECT_EQ(cnf.no_variables(), 3u);
  EXPECT_TRUE(cnf.raw.empty());
}

// These operand pairs have a constant result, yet they are built as ordinary gates: land takes
// variable 2 and three clauses, lxor variable 3 and four more. The counts are of raw clauses,
// including those that processing drops because they hold both x and its negation.
TEST(CnfTest, NoTestAgainstTheNegatedOperand)
{
  recording_cnft cnf;
  literalt x = cnf.new_variable();

  literalt o = cnf.land(x, !x);
  EXPECT_EQ(o.var_no(), 2u);
  EXPECT_EQ(cnf.raw.size(), 3u);

  literalt p = cnf.lxor(x, x);
  EXPECT_EQ(p.var_no(), 3u);
  EXPECT_EQ(cnf.raw.size(), 7u);
}

TEST(CnfTest, WideGateClauses)
{
  recording_cnft cnf;
  literalt x = cnf.new_variable();
  literalt y = cnf.new_variable();
  literalt z = cnf.new_variable();

  // repeated operands are dropped before the clauses are built
  literalt o = cnf.lor(bvt{x, y, x});
  // An operand that is true forces o, and o needs at least one true operand. With x listed twice
  // there are still only three clauses.
  const std::vector<bvt> or_clauses = {{!x, o}, {!y, o}, {x, y, !o}};
  EXPECT_EQ(cnf.raw, or_clauses);

  // constants reach lcnf and are removed by clause processing
  cnf.raw.clear();
  literalt a = cnf.land(bvt{x, T, y});
  const std::vector<bvt> and_raw = {{x, !a}, {T, !a}, {y, !a}, {!x, F, !y, a}};
  EXPECT_EQ(cnf.raw, and_raw);
  const std::vector<bvt> kept = cnf.kept();
  // Three clauses are left from the or-gate and three come from the and-gate. The clause with T is
  // already satisfied and vanishes, and F is taken out of the last one.
  ASSERT_EQ(kept.size(), 6u);
  EXPECT_EQ(kept[3], (bvt{x, !a}));
  EXPECT_EQ(kept[4], (bvt{y, !a}));
  EXPECT_EQ(kept[5], (bvt{!x, !y, a}));

  // xor chains: the first step against FALSE folds
  unsigned before = cnf.no_variables();
  // Three operands need two variables: FALSE xor x is x itself, and only the steps with y and z
  // make gates.
  cnf.lxor(bvt{x, y, z});
  EXPECT_EQ(cnf.no_variables(), before + 2);

  before = cnf.no_variables();
  cnf.lselect(z, x, y);
  EXPECT_EQ(cnf.no_variables(), before + 3);
}

// A result of true means that the clause holds anyway and can be dropped. On false, dest receives
// the cleaned clause in order of first occurrence, replacing its old content.
TEST(CnfTest, ProcessClause)
{
  recording_cnft cnf;
  literalt x = cnf.new_variable();
  literalt y = cnf.new_variable();

  bvt dest{y};
  EXPECT_TRUE(cnf.process_clause(bvt{x, !x}, dest));
  EXPECT_TRUE(cnf.process_clause(bvt{x, T}, dest));
  EXPECT_FALSE(cnf.process_clause(bvt{x, F, x, y}, dest));
  EXPECT_EQ(dest, (bvt{x, y}));
  EXPECT_FALSE(cnf.process_clause(bvt{F}, dest));
  EXPECT_TRUE(dest.empty());
  // Puts something into dest, so that the next check shows an empty input clearing it.
  dest.push_back(x);
  EXPECT_FALSE(cnf.process_clause(bvt(), dest));
  EXPECT_TRUE(dest.empty());

  // long clauses take the set-based path; same answers
  bvt long_clause;
  // Alternates y and x, starting with y, so the twenty literals shrink to y, x. Adding the
  // negation of y afterwards makes the clause hold in any model.
  for(int i = 0; i < 20; i++)
    long_clause.push_back(i % 2 ? x : y);
  EXPECT_FALSE(cnf.process_clause(long_clause, dest));
  EXPECT_EQ(dest, (bvt{y, x}));
  long_clause.push_back(!y);
  EXPECT_TRUE(cnf.process_clause(long_clause, dest));

  bvt dup;
  cnft::eliminate_duplicates(bvt{y, x, y, x}, dup);
  EXPECT_EQ(dup, (bvt{y, x}));
}

TEST(CnfTest, ConstraintsThroughClauseProcessing)
{
  recording_cnft cnf;
  literalt a = cnf.new_variable();

  // Contradicting unit clauses are both stored, as nothing is solved here. Setting a equal to
  // itself yields only clauses with a and its negation, which are dropped, so two clauses remain.
  cnf.l_set_to(a, true);
  cnf.l_set_to(a, false);
  cnf.set_equal(a, a);
  const std::vector<bvt> kept = cnf.kept();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0], (bvt{a}));
  EXPECT_EQ(kept[1], (bvt{!a}));

  // the clause FALSE is kept as the empty clause
  cnf.lcnf(bvt{F});
  EXPECT_EQ(cnf.no_clauses(), 3u);
  EXPECT_TRUE(cnf.kept().back().empty());
}

TEST(CnfTest, ClauseProcessingRejectsUnknownVariables)
{
  recording_cnft cnf;
  bvt dest;
  // Only the reserved number exists in a fresh back end, so variable 1 fails the range check, 1 <
  // 1. A default literal has variable number 0 and trips the other check.
  EXPECT_DEATH(cnf.process_clause(bvt{literalt(1, false)}, dest),
               "l.var_no\\(\\) ?< ?_no_variables");
  EXPECT_DEATH(cnf.process_clause(bvt{literalt()}, dest), "l.var_no\\(\\) ?!= ?0");
}

// Every gate's clauses, over all values of operands and output, hold
// exactly when the output is the gate's function of the operands.
TEST(CnfTest, GateClausesDefineTheirFunction)
{
  typedef std::function<literalt(cnft &, const bvt &)> buildt;
  typedef std::function<bool(const std::vector<bool> &)> evalt;
  // build adds the gate to the back end and returns its output literal; eval computes the expected
  // value from the operands in the same order.
  struct gatet
  {
    const char *name;
    unsigned arity;
    buildt build;
    evalt eval;
  };

  const gatet gates[] = {
    {"and", 2, [](cnft &c, const bvt &i) { return c.land(i[0], i[1]); },
     [](const std::vector<bool> &v) { return v[0] && v[1]; }},
    {"or", 2, [](cnft &c, const bvt &i) { return c.lor(i[0], i[1]); },
     [](const std::vector<bool> &v) { return v[0] || v[1]; }},
    {"xor", 2, [](cnft &c, const bvt &i) { return c.lxor(i[0], i[1]); },
     [](const std::vector<bool> &v) { return v[0] != v[1]; }},
    {"nand", 2, [](cnft &c, const bvt &i) { return c.lnand(i[0], i[1]); },
     [](const std::vector<bool> &v) { return !(v[0] && v[1]); }},
    {"nor", 2, [](cnft &c, const bvt &i) { return c.lnor(i[0], i[1]); },
     [](const std::vector<bool> &v) { return !(v[0] || v[1]); }},
    {"equal", 2, [](cnft &c, const bvt &i) { return c.lequal(i[0], i[1]); },
     [](const std::vector<bool> &v) { return v[0] == v[1]; }},
    {"implies", 2, [](cnft &c, const bvt &i) { return c.limplies(i[0], i[1]); },
     [](const std::vector<bool> &v) { return !v[0] || v[1]; }},
    {"select", 3, [](cnft &c, const bvt &i) { return c.lselect(i[0], i[1], i[2]); },
     [](const std::vector<bool> &v) { return v[0] ? v[1] : v[2]; }},
    {"wide and", 4, [](cnft &c, const bvt &i) { return c.land(i); },
     [](const std::vector<bool> &v) { return v[0] && v[1] && v[2] && v[3]; }},
    {"wide or", 4, [](cnft &c, const bvt &i) { return c.lor(i); },
     [](const std::vector<bool> &v) { return v[0] || v[1] || v[2] || v[3]; }},
    {"wide xor", 4, [](cnft &c, const bvt &i) { return c.lxor(i); },
     [](const std::vector<bool> &v) { return ((v[0] != v[1]) != v[2]) != v[3]; }},
    {"gate_nand", 2,
     [](cnft &c, const bvt &i)
     {
       // The gate_ functions constrain an output chosen by the caller. It must be a variable of
       // the back end before the clauses that mention it are processed.
       literalt o = c.new_variable();
       c.gate_nand(i[0], i[1], o);
       return o;
     },
     [](const std::vector<bool> &v) { return !(v[0] && v[1]); }},
    {"gate_nor", 2,
     [](cnft &c, const bvt &i)
     {
       literalt o = c.new_variable();
       c.gate_nor(i[0], i[1], o);
       return o;
     },
     [](const std::vector<bool> &v) { return !(v[0] || v[1]); }},
    {"gate_equal", 2,
     [](cnft &c, const bvt &i)
     {
       literalt o = c.new_variable();
       c.gate_equal(i[0], i[1], o);
       return o;
     },
     [](const std::vector<bool> &v) { return v[0] == v[1]; }},
    {"gate_implies", 2,
     [](cnft &c, const bvt &i)
     {
       literalt o = c.new_variable();
       c.gate_implies(i[0], i[1], o);
       return o;
     },
     [](const std::vector<bool> &v) { return !v[0] || v[1]; }},
  };

  for(const gatet &g : gates)
  {
    recording_cnft cnf;
    // negated operands catch sign mistakes in the clause tables
    bvt in = cnf.new_variables(g.arity);
    in[0] = !in[0];
    literalt o = g.build(cnf, in);
    const std::vector<bvt> clauses = cnf.kept();
    const unsigned n = cnf.no_variables();

    // every assignment of all variables (auxiliary ones included):
    // satisfiable extensions exist exactly when o has the right value
    for(unsigned bits = 0; bits < (1u << g.arity); bits++)
    {
      // Bit i is the value of operand i: with three operands, bits = 5 gives true, false, true.
      std::vector<bool> ops(g.arity);
      for(unsigned i = 0; i < g.arity; i++)
        ops[i] = (bits >> i) & 1;
      const bool expected = g.eval(ops);

      bool can_true = false, can_false = false;
      // Variables that are neither reserved nor operands: the output and any intermediate ones. A
      // two-operand xor has n = 4 and one free variable; the select has n = 7 and three, so eight
      // combinations are tried.
      const unsigned free = n - 1 - g.arity;
      for(unsigned rest = 0; rest < (1u << free); rest++)
      {
        std::vector<bool> value(n, false);
        // ops holds the value of the operand literal, not of its variable. Operand 0 is negated,
        // so its variable gets the opposite value.
        for(unsigned i = 0; i < g.arity; i++)
          value[in[i].var_no()] = ops[i] != in[i].sign();
        // Counts the free variables met so far, so each takes its own bit of rest and the operands
        // keep the values set above.
        unsigned k = 0;
        for(unsigned v = 1; v < n; v++)
        {
          bool is_input = false;
          for(literalt l : in)
            if(l.var_no() == v)
              is_input = true;
          if(!is_input)
            value[v] = (rest >> k++) & 1;
        }
        // Notes which output value this model shows. The sign of o matters because a gate may
        // return a negated literal.
        if(satisfies(clauses, value))
          (value[o.var_no()] != o.sign() ? can_true : can_false) = true;
      }
      // Both flags are needed. If the right value cannot be reached, the clauses are too strict;
      // if the wrong one can, they are too weak.
      EXPECT_EQ(can_true, expected) << g.name << " operands " << bits;
      EXPECT_EQ(can_false, !expected) << g.name << " operands " << bits;
    }
  }
}
