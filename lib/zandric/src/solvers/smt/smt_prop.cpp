/*******************************************************************\
 The propositional layer of SMT-LIB 1.2 benchmarks.
\*******************************************************************/
#include "smt_prop.h"

#include <cassert>

#include <util/i2string.h>

// Writes boolean structure straight to an output stream as SMT-LIB 1.2 text, keeping only a
// variable counter and a table of truth values in memory. The constructor opens the benchmark and
// the destructor closes it, so all declarations and assumptions belong between the two. The
// two-operand gates first fold constants and equal operands; when nothing folds, a gate takes a
// fresh predicate and writes an assumption that ties it to its operands. Values travel the other
// way: reset_assignment sizes the table, set_assignment fills it and l_get reads it.
smt_propt::smt_propt(const std::string &benchmark, const std::string &source,
                     const std::string &logic, std::ostream &_out):
    _no_variables(0),
    out_stream(_out)
{
  out_stream << "(benchmark " << benchmark << std::endl;
  out_stream << ":source { " << source << " }" << std::endl;
  out_stream << ":status unknown" << std::endl;
  out_stream << ":logic " << logic << std::endl;
}

smt_propt::~smt_propt()
{
  out_stream << ") ; benchmark" << std::endl;
}

std::string smt_propt::smt_literal(literalt l)
{
  if(l.is_false())
    return "false";
  if(l.is_true())
    return "true";

  const std::string name = "B" + i2string(static_cast<unsigned long>(l.var_no()));
  // The sign becomes a negation around the name: variable 3 gives "B3", or "(not B3)" when the
  // sign is set.
  return l.sign() ? "(not " + name + ")" : name;
}

literalt smt_propt::new_variable()
{
  // Variables are numbered from 0 without gaps, so the counter is both the next number and the
  // size the value table needs.
  literalt l(_no_variables, false);
  _no_variables++;
  out_stream << ":extrapreds((" << smt_literal(l) << "))" << std::endl;
  return l;
}

literalt smt_propt::gate_begin(const char *gate)
{
  out_stream << std::endl;
  // The declaration has to be out before the ":assumption" line, because the caller writes the
  // formula directly after that line.
  literalt o = new_variable();
  out_stream << ":assumption ; " << gate << std::endl;
  return o;
}

void smt_propt::gate_line(literalt o, const char *op, const bvt &bv)
{
  // An equivalence, not an implication, fixes the predicate in both directions, so callers such as
  // lnand may use the negated literal too.
  out_stream << " (iff " << smt_literal(o) << " (" << op;
  for(literalt l : bv)
    out_stream << " " << smt_literal(l);
  out_stream << "))" << std::endl;
}

literalt smt_propt::land(literalt a, literalt b)
{
  if(a.is_true())
    return b;
  if(b.is_true())
    return a;
  if(a.is_false() || b.is_false())
    return const_literal(false);
  if(a == b)
    return a;

  literalt o = gate_begin("land");
  gate_line(o, "and", bvt{a, b});
  return o;
}

literalt smt_propt::lor(literalt a, literalt b)
{
  if(a.is_false())
    return b;
  if(b.is_false())
    return a;
  if(a.is_true() || b.is_true())
    return const_literal(true);
  if(a == b)
    return a;

  literalt o = gate_begin("lor");
  gate_line(o, "or", bvt{a, b});
  return o;
}

literalt smt_propt::lxor(literalt a, literalt b)
{
  if(a.is_false())
    return b;
  if(b.is_false())
    return a;
  // True xor b is the negation of b, which needs only a flipped sign and no new predicate.
  if(a.is_true())
    return lnot(b);
  if(b.is_true())
    return lnot(a);

  literalt o = gate_begin("lxor");
  gate_line(o, "xor", bvt{a, b});
  return o;
}

// The list gates fold no constants, but an empty list is the constant
// it stands for: "(and)" and "(or)" are no SMT-LIB formulas.
literalt smt_propt::land(const bvt &bv)
{
  if(bv.empty())
    return const_literal(true);

  literalt o = gate_begin("land");
  gate_line(o, "and", bv);
  return o;
}

literalt smt_propt::lor(const bvt &bv)
{
  if(bv.empty())
    return const_literal(false);

  literalt o = gate_begin("lor");
  gate_line(o, "or", bv);
  return o;
}

literalt smt_propt::lxor(const bvt &bv)
{
  if(bv.empty())
    return const_literal(false);
  if(bv.size() == 1)
    return bv.front();

  literalt o = gate_begin("lxor");
  gate_line(o, "xor", bv);
  return o;
}

literalt smt_propt::lnot(literalt a)
{
  a.invert();
  return a;
}

literalt smt_propt::lnand(literalt a, literalt b)
{
  // Folding comes from land: lnand(true, b) is just the negated b and writes nothing.
  return lnot(land(a, b));
}

literalt smt_propt::lnor(literalt a, literalt b)
{
  return lnot(lor(a, b));
}

literalt smt_propt::lequal(literalt a, literalt b)
{
  return lnot(lxor(a, b));
}

literalt smt_propt::limplies(literalt a, literalt b)
{
  return lor(lnot(a), b);
}

literalt smt_propt::lselect(literalt a, literalt b, literalt c)
{
  if(a.is_true())
    return b;
  if(a.is_false())
    return c;
  if(b == c)
    return b;

  literalt o = gate_begin("lselect");
  out_stream << " (iff " << smt_literal(o) << "(if_then_else " << smt_literal(a) << " "
             << smt_literal(b) << " " << smt_literal(c) << "))" << std::endl;
  return o;
}

void smt_propt::lcnf(const bvt &bv)
{
  out_stream << std::endl;
  out_stream << ":assumption ; lcnf" << std::endl;
  out_stream << " ";

  // A clause without literals cannot be satisfied, so it is written as false and makes the whole
  // benchmark unsatisfiable.
  if(bv.empty())
    out_stream << "false ; the empty clause";
  else if(bv.size() == 1)
    out_stream << smt_literal(bv.front());
  else
  {
    out_stream << "(or";
    for(literalt l : bv)
      out_stream << " " << smt_literal(l);
    out_stream << ")";
  }

  out_stream << std::endl;
}

tvt smt_propt::l_get(literalt a) const
{
  if(a.is_true())
    return tvt(true);
  if(a.is_false())
    return tvt(false);

  const unsigned v = a.var_no();
  // Variables made after the last reset_assignment, or read before the first one, have no entry
  // yet and count as unknown.
  if(v >= assignment.size())
    return tvt::unknown();

  const tvt value = assignment[v];
  // The table holds values of variables, so a negated literal gets the opposite of its entry.
  return a.sign() ? !value : value;
}

void smt_propt::set_assignment(literalt a, bool value)
{
  if(a.is_constant())
    return;

  assert(a.var_no() < assignment.size());
  assignment[a.var_no()] = tvt(value);
}

void smt_propt::set_no_variables(unsigned)
{
  assert(false);
}

void smt_propt::reset_assignment()
{
  // Old values are overwritten as well, so nothing of an earlier answer survives.
  assignment.assign(no_variables(), tvt::unknown());
}
