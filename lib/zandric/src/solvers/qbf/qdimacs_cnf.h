/*******************************************************************\
 Quantified Boolean formulas in QDIMACS form: a clause list whose
 variables may carry an existential or universal quantifier, kept in a
 prefix in declaration order. Variables without a quantifier are free.
\*******************************************************************/
#ifndef ZANDRIC_QBF_QDIMACS_CNF_H
#define ZANDRIC_QBF_QDIMACS_CNF_H

#include <cstdint>
#include <iosfwd>
#include <vector>

#include <solvers/sat/dimacs_cnf.h>

class qdimacs_cnft: public dimacs_cnft
{
public:
  class quantifiert
  {
  public:
    typedef enum: std::uint32_t
    {
      NONE = 0,
      EXISTENTIAL = 1,
      UNIVERSAL = 2
    } typet;

    quantifiert() { }
    quantifiert(typet _type, literalt l): type(_type), var_no(l.var_no()) { }

    typet type = NONE;
    unsigned var_no = 0;

    bool operator==(const quantifiert &other) const
    {
      return type == other.type && var_no == other.var_no;
    }
  };

  typedef std::vector<quantifiert> quantifierst;
  quantifierst quantifiers;

  virtual const std::string solver_text() override { return "QDIMACS CNF"; }

  // the problem line, the prefix and the clauses
  virtual void write_qdimacs_cnf(std::ostream &out);

  // appends to the prefix, repeats included
  virtual void add_quantifier(const quantifiert &quantifier);
  // changes the quantifier of the variable of l, or appends one
  virtual void set_quantifier(quantifiert::typet type, literalt l);

  void add_quantifier(quantifiert::typet type, literalt l) { add_quantifier(quantifiert(type, l)); }

  // the quantifier lines; consecutive quantifiers of one type share a line
  void write_prefix(std::ostream &out) const;

  // gives dest this formula's variables, prefix and clauses (which dest
  // processes again)
  void copy_to(qdimacs_cnft &dest) const;

  std::uint64_t hash() const;

  bool is_quantified(literalt l) const;
  // the first quantifier of the variable of l; false when there is none
  bool find_quantifier(literalt l, quantifiert &q) const;
};

// the same prefix and the same clauses, both in order
bool operator==(const qdimacs_cnft &a, const qdimacs_cnft &b);

#endif
