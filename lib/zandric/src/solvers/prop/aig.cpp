/*******************************************************************\
 And-inverter graphs: translation, printing, dependencies.
\*******************************************************************/
#include "aig.h"

#include <cassert>
#include <ostream>

std::string aig_variable_labelingt::operator()(unsigned v) const
{
  return "var(" + std::to_string(v) + ")";
}

// Walks the nodes in index order, so the literals of both operands are ready when an and-node is
// reached. Variable nodes keep their own number and allocate nothing, so prop must already have
// those variables; add_variables can supply them. With node 0 as variable 1, node 1 as variable 2
// and node 2 as the conjunction of node 0 and negated node 1, the result is 1, 2 and land(1, !2).
void aigt::convert(propt &prop, bvt &literals) const
{
  literals.resize(nodes.size());

  for(unsigned i = 0; i < nodes.size(); i++)
  {
    const aig_nodet &n = nodes[i];

    if(n.is_var())
    {
      literals[i] = literalt(n.a.var_no(), false);
      continue;
    }

    // an operand is a constant, or the literal of an earlier node
    auto operand = [&](literalt op, bool is_a)
    {
      if(op.is_constant())
        return op;
      const unsigned v = op.var_no();
      if(is_a)
        assert(v < i && "v_a<i");
      else
        assert(v < i && "v_b<i");
      // The stored literal may itself be negated, so the operand's sign is combined with it: two
      // negations cancel.
      return literals[v] ^ op.sign();
    };

    const literalt a = operand(n.a, true);
    const literalt b = operand(n.b, false);
    literals[i] = prop.land(a, b);
  }
}

void aigt::add_variables(propt &prop) const
{
  // The count must exceed the highest number used. If it starts at 1 and each call raises it by
  // one, variable 3 takes three calls, up to 4. A count that is already large enough adds nothing.
  for(const aig_nodet &n : nodes)
    if(n.kind == aig_nodet::VAR)
      while(prop.no_variables() <= n.a.var_no())
        prop.new_variable();
}

void aigt::print(std::ostream &out, const aig_variable_labelingt &labeling) const
{
  for(unsigned i = 0; i < nodes.size(); i++)
  {
    out << "n" << i << " = ";
    print(out, literalt(i, false), labeling);
    out << "\n";
  }
}

// Expands operands recursively down to variables and constants, so a node shared by several others
// is written out again at each use.
void aigt::print(std::ostream &out, literalt l, const aig_variable_labelingt &labeling) const
{
  if(l.is_false())
  {
    out << "FALSE";
    return;
  }
  if(l.is_true())
  {
    out << "TRUE";
    return;
  }

  // Constants had to be dealt with above, as they address no node.
  const aig_nodet &n = nodes[l.var_no()];
  // Means a variable number only in the two variable cases; in an and-node, a is an operand.
  const unsigned v = n.a.var_no();

  switch(n.kind)
  {
  case aig_nodet::VAR: out << (l.sign() ? "!" : "") << labeling(v); break;

  case aig_nodet::NEXT_VAR: out << (l.sign() ? "!" : "") << "next(" << labeling(v) << ")"; break;

  // Parentheses are needed only under a negation, as a chain of conjunctions reads the same
  // without them: var(1)&!var(2), but !(var(1)&!var(2)).
  case aig_nodet::AND:
    if(l.sign())
      out << "!(";
    print(out, n.a, labeling);
    out << "&";
    print(out, n.b, labeling);
    if(l.sign())
      out << ")";
    break;

  default: out << (l.sign() ? "!" : "") << "unknown";
  }
}

// Writes only node and edge statements, so the caller has to supply the enclosing graph. TRUE is
// declared once here because edges from constant operands start at it.
void aigt::output_dot(std::ostream &out, const aig_variable_labelingt &labeling) const
{
  out << "TRUE [label=\"TRUE\", shape=box]\n";
  for(unsigned n = 0; n < nodes.size(); n++)
    output_dot_node(out, n, labeling);
}

void aigt::output_dot_node(std::ostream &out, unsigned n,
                           const aig_variable_labelingt &labeling) const
{
  const aig_nodet &node = nodes[n];

  if(node.is_var())
  {
    out << n << " [label=\"" << labeling.dot_label(node.a.var_no()) << "\",shape=box]\n";
    return;
  }

  out << n << " [label=\"" << n << "\"]\n";
  output_dot_edge(out, n, node.a);
  output_dot_edge(out, n, node.b);
}

void aigt::output_dot_edge(std::ostream &out, unsigned n, literalt l) const
{
  // a negated operand is drawn with a hollow diamond; FALSE is the
  // negated TRUE
  if(l.is_constant())
    out << "TRUE -> " << n << (l.is_false() ? " [arrowhead=odiamond]" : "");
  else
    out << l.var_no() << " -> " << n << (l.sign() ? " [arrowhead=odiamond]" : "");
  out << "\n";
}

void aigt::get_terminals(terminalst &terminals) const
{
  for(unsigned n = 0; n < nodes.size(); n++)
    get_terminals_rec(n, terminals);
}

// The map doubles as a memo: an entry already present is returned as it stands, so a map must not
// be reused after the graph changes. Sets hold node indices, not variable numbers, and ignore
// signs. If node 2 joins nodes 0 and 1, and node 3 joins node 2 and negated node 0, both get {0,
// 1}; constants add nothing.
const aigt::terminal_sett &aigt::get_terminals_rec(unsigned n, terminalst &terminals) const
{
  terminalst::const_iterator it = terminals.find(n);
  if(it != terminals.end())
    return it->second;

  assert(n < nodes.size() && "n<nodes.size()");
  const aig_nodet &node = nodes[n];

  // operands address smaller indices, so the recursion ends; the entry
  // is filled only after the operands' entries exist (map references
  // stay valid while the map grows)
  terminal_sett &t = terminals[n];

  if(node.is_var())
    t.insert(n);
  else
  {
    if(!node.a.is_constant())
    {
      const terminal_sett &ta = get_terminals_rec(node.a.var_no(), terminals);
      t.insert(ta.begin(), ta.end());
    }
    if(!node.b.is_constant())
    {
      const terminal_sett &tb = get_terminals_rec(node.b.var_no(), terminals);
      t.insert(tb.begin(), tb.end());
    }
  }

  return t;
}

std::ostream &operator<<(std::ostream &out, const aigt &aig)
{
  aig.print(out, aig_variable_labelingt());
  return out;
}

// A constant root returns at once and leaves prop untouched. Otherwise the whole graph is
// translated, including nodes the root does not depend on.
literalt aig_formulat::convert(propt &prop) const
{
  if(root.is_constant())
    return root;

  bvt literals;
  // The qualified name is needed because the one-argument convert of this class hides the
  // inherited one.
  aigt::convert(prop, literals);

  const unsigned v = root.var_no();
  assert(v < literals.size() && "v<literals.size()");
  return literals[v] ^ root.sign();
}

std::ostream &operator<<(std::ostream &out, const aig_formulat &)
{
  return out;
}
