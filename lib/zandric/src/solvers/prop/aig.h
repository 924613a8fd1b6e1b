/*******************************************************************\
 And-inverter graphs.

 A graph is a vector of nodes, each a variable (or next-state
 variable) or the conjunction of two earlier nodes, each possibly
 negated. Inside a graph a literal addresses a node: its variable
 number is the node's index and its sign negates the node; the two
 constants may stand as operands. A graph can be translated into any
 propositional back end, printed as text and as a Graphviz graph, and
 asked which variable nodes each node depends on.
\*******************************************************************/
#ifndef ZANDRIC_PROP_AIG_H
#define ZANDRIC_PROP_AIG_H

#include <cstdint>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "prop.h"

struct aig_nodet
{
  typedef enum: std::uint32_t
  {
    AND = 0,
    VAR = 1,
    NEXT_VAR = 2
  } kindt;

  kindt kind = VAR;
  // a variable node: the variable number of a is the propositional
  // variable it stands for; an and-node: the two operands
  literalt a, b;

  bool is_and() const { return kind == AND; }
  bool is_var() const { return kind != AND; }

  void make_and(literalt _a, literalt _b)
  {
    kind = AND;
    a = _a;
    b = _b;
  }

  void make_var(literalt::var_not v)
  {
    kind = VAR;
    a = literalt(v, false);
  }
};

// names of variables in printed graphs
class aig_variable_labelingt
{
public:
  // "var(" v ")"
  virtual std::string operator()(unsigned v) const;
  virtual std::string dot_label(unsigned v) const { return (*this)(v); }
  virtual ~aig_variable_labelingt() { }
};

class aigt
{
public:
  virtual ~aigt() { }

  typedef std::vector<aig_nodet> nodest;
  nodest nodes;

  // literals[i] receives the literal of prop that node i stands for
  virtual void convert(propt &prop, bvt &literals) const;

  // gives prop every propositional variable a variable node names
  virtual void add_variables(propt &prop) const;

  // one line "n<i> = <formula>" per node
  virtual void print(std::ostream &out, const aig_variable_labelingt &labeling) const;
  // the formula of one literal of the graph
  virtual void print(std::ostream &out, literalt l, const aig_variable_labelingt &labeling) const;

  virtual void output_dot_node(std::ostream &out, unsigned n,
                               const aig_variable_labelingt &labeling) const;
  virtual void output_dot_edge(std::ostream &out, unsigned n, literalt l) const;
  virtual void output_dot(std::ostream &out, const aig_variable_labelingt &labeling) const;

  unsigned number_of_nodes() const { return nodes.size(); }

  // node index to the variable nodes it depends on
  typedef std::set<unsigned> terminal_sett;
  typedef std::map<unsigned, terminal_sett> terminalst;
  void get_terminals(terminalst &terminals) const;
  const terminal_sett &get_terminals_rec(unsigned n, terminalst &terminals) const;
};

std::ostream &operator<<(std::ostream &out, const aigt &aig);

// a graph with the literal of the formula's value
class aig_formulat: public aigt
{
public:
  literalt root;

  void add_variables(propt &prop) const { aigt::add_variables(prop); }

  // the literal of prop that stands for the root
  literalt convert(propt &prop) const;
};

std::ostream &operator<<(std::ostream &out, const aig_formulat &formula);

#endif
