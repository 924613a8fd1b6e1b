/*******************************************************************\
 Quantified Boolean formulas for outside solvers that return more than
 a verdict: the value of a literal in a model of the outermost
 variables (m_get) or in a full certificate (f_get), and the relation
 of QBF variables to the bits of the expressions they encode.
\*******************************************************************/
#ifndef ZANDRIC_QBF_QDIMACS_CORE_H
#define ZANDRIC_QBF_QDIMACS_CORE_H

#include <map>
#include <utility>

#include <util/expr.h>

#include "qdimacs_cnf.h"

class qdimacs_coret: public qdimacs_cnft
{
public:
  virtual tvt l_get(literalt a) const override = 0;
  virtual bool is_in_core(literalt l) const override = 0;

  virtual tvt m_get(literalt a) const = 0;
  virtual tvt f_get(literalt a) = 0;

  // a QBF variable and the expression and bit it encodes
  typedef std::pair<exprt, unsigned> variable_bitt;
  typedef std::map<unsigned, variable_bitt> variable_mapt;
  variable_mapt variable_map;

  // In a conjunction, replaces a complete set of bit constraints on one
  // term (each bit i of x, as extractbit(x, i) or its negation, exactly
  // once) by the equality of x with the constant they spell. Other
  // conjuncts stay, in order; a conjunction whose bits of x are
  // incomplete, repeated or out of range stays as it is.
  void simplify_extractbits(exprt &expr) const;
};

#endif
