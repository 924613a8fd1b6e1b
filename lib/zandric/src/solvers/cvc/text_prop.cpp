/*******************************************************************\
 The propositional back end that writes its formula as text.
\*******************************************************************/
#include "text_prop.h"

#include <cassert>
#include <ostream>
#include <set>

#include <util/i2string.h>

// Both the stream and the dialect are held by reference, so they must outlive this object. The
// count starts at the dialect's initial_count: a start of 1 with a name_offset of 0 makes the
// first name l1, and so does a start of 0 with an offset of 1.
text_propt::text_propt(std::ostream &_out, const text_prop_dialectt &_dialect):
    _no_variables(_dialect.initial_count), out_stream(_out), dialect(_dialect)
{
}

void text_propt::line_end()
{
  out_stream << '\n' << std::flush;
}

void text_propt::comment(const char *what)
{
  out_stream << dialect.comment << what;
  line_end();
}

// The constants are tested first because they have no numbered name. The parentheses keep a
// negation bound to its own name when the text lands between operators.
std::string text_propt::literal_text(literalt l)
{
  if(l.is_false())
    return "FALSE";
  if(l.is_true())
    return "TRUE";
  std::string name = "l" + i2string(static_cast<unsigned long>(l.var_no()));
  if(l.sign())
    return "(NOT " + name + ")";
  return name;
}

// The number is taken before the count goes up, so variable_limit() is then exactly one past it.
// The caller must stream the right-hand side, ";" and the line end before any other gate writes,
// or the two lines would mix.
literalt text_propt::open_definition()
{
  const unsigned n = _no_variables + dialect.name_offset;
  _no_variables++;
  out_stream << "l" << n << ": " << dialect.boolean << " = ";
  return literalt(n, false);
}

literalt text_propt::def_literal()
{
  return open_definition();
}

literalt text_propt::new_variable()
{
  const unsigned n = _no_variables + dialect.name_offset;
  _no_variables++;
  out_stream << "l" << n << ": " << dialect.boolean << ";";
  line_end();
  return literalt(n, false);
}

void text_propt::set_no_variables(unsigned)
{
  assert(false);
}

namespace
{

// the form with "%a", "%b" and "%o" replaced
std::string fill(const char *form, literalt a, literalt b, literalt o)
{
  // With l3 for a and the negation of l4 for b, "%a XOR %b" becomes "l3 XOR (NOT l4)". A "%"
  // before any other character is copied as it stands.
  std::string result;
  for(const char *p = form; *p != 0; p++)
  {
    if(p[0] == '%' && (p[1] == 'a' || p[1] == 'b' || p[1] == 'o'))
    {
      literalt l = p[1] == 'a' ? a : p[1] == 'b' ? b : o;
      result += text_propt::literal_text(l);
      p++;
    }
    else
      result += *p;
  }
  return result;
}

}

// Constants and equal inputs are folded, so those cases write nothing and use up no name. Only the
// remaining ones define a fresh literal.
literalt text_propt::land(literalt a, literalt b)
{
  if(a.is_true())
    return b;
  if(b.is_true())
    return a;
  if(a.is_false() || b.is_false())
    return const_literal(false);
  if(a == b)
    return a;

  if(dialect.gate_comments)
    comment("land");
  literalt o = open_definition();
  out_stream << literal_text(a) << dialect.and_op << literal_text(b) << ";";
  line_end();
  line_end();
  return o;
}

literalt text_propt::lor(literalt a, literalt b)
{
  if(a.is_false())
    return b;
  if(b.is_false())
    return a;
  if(a.is_true() || b.is_true())
    return const_literal(true);
  if(a == b)
    return a;

  if(dialect.gate_comments)
    comment("lor");
  literalt o = open_definition();
  out_stream << literal_text(a) << dialect.or_op << literal_text(b) << ";";
  line_end();
  line_end();
  return o;
}

literalt text_propt::lxor(literalt a, literalt b)
{
  if(a.is_false())
    return b;
  if(b.is_false())
    return a;
  if(a.is_true())
    return lnot(b);
  if(b.is_true())
    return lnot(a);

  if(dialect.gate_comments)
    comment("lxor");
  literalt o = open_definition();
  // The output is already named to the left of the "=", so a merely fills the unused third slot.
  out_stream << fill(dialect.xor_form, a, b, a) << ";";
  line_end();
  line_end();
  return o;
}

literalt text_propt::lselect(literalt c, literalt a, literalt b)
{
  if(c.is_true())
    return a;
  if(c.is_false())
    return b;
  if(a == b)
    return a;

  comment("lselect");
  literalt o = open_definition();
  out_stream << "IF " << literal_text(c) << " THEN " << literal_text(a) << " ELSE "
             << literal_text(b) << " ENDIF;";
  line_end();
  line_end();
  return o;
}

// Constants are not folded here but written as TRUE or FALSE, and a single literal still gets a
// fresh name. The list must not be empty, which the callers check.
literalt text_propt::list_gate(const char *name, const char *op, const bvt &bv)
{
  comment(name);
  literalt o = open_definition();
  for(std::size_t i = 0; i < bv.size(); i++)
  {
    if(i != 0)
      out_stream << op;
    out_stream << literal_text(bv[i]);
  }
  out_stream << ";";
  line_end();
  line_end();
  return o;
}

literalt text_propt::land(const bvt &bv)
{
  // the empty conjunction; a definition would have nothing to the right
  if(bv.empty())
    return const_literal(true);
  return list_gate("land", dialect.and_op, bv);
}

literalt text_propt::lor(const bvt &bv)
{
  if(bv.empty())
    return const_literal(false);
  return list_gate("lor", dialect.or_op, bv);
}

literalt text_propt::lxor(const bvt &bv)
{
  if(bv.empty())
    return const_literal(false);
  if(bv.size() == 1)
    return bv[0];
  if(bv.size() == 2)
    return lxor(bv[0], bv[1]);

  // FALSE is neutral for xor, so the first step folds to bv[0] without a definition. Three
  // variables thus write two gates: bv[1] with bv[0], then bv[2] with that result.
  literalt acc = const_literal(false);
  for(literalt x : bv)
    acc = lxor(x, acc);
  return acc;
}

literalt text_propt::lnot(literalt a)
{
  return !a;
}

literalt text_propt::lnand(literalt a, literalt b)
{
  return lnot(land(a, b));
}

literalt text_propt::lnor(literalt a, literalt b)
{
  return lnot(lor(a, b));
}

// The definition written is the xor; the result is its negated name. Against TRUE nothing is
// written: the xor folds to the negation of a, and negating that gives a back.
literalt text_propt::lequal(literalt a, literalt b)
{
  return lnot(lxor(a, b));
}

literalt text_propt::limplies(literalt a, literalt b)
{
  return lor(lnot(a), b);
}

// Unlike the two-input gates this makes no fresh name and folds nothing: o is constrained by an
// assertion, and constants go out as text.
void text_propt::gate_assertion(const char *comment_text, const char *form, literalt a, literalt b,
                                literalt o)
{
  comment(comment_text);
  out_stream << dialect.assertion << fill(form, a, b, o) << ";";
  line_end();
  line_end();
}

void text_propt::land(literalt a, literalt b, literalt o)
{
  gate_assertion("land", dialect.land_form, a, b, o);
}

void text_propt::lor(literalt a, literalt b, literalt o)
{
  gate_assertion("lor", dialect.lor_form, a, b, o);
}

void text_propt::lxor(literalt a, literalt b, literalt o)
{
  gate_assertion("lxor", dialect.lxor_form, a, b, o);
}

void text_propt::lnand(literalt a, literalt b, literalt o)
{
  gate_assertion("lnand", dialect.lnand_form, a, b, o);
}

void text_propt::lnor(literalt a, literalt b, literalt o)
{
  gate_assertion("lnor", dialect.lnor_form, a, b, o);
}

void text_propt::lequal(literalt a, literalt b, literalt o)
{
  gate_assertion("lequal", dialect.lequal_form, a, b, o);
}

void text_propt::limplies(literalt a, literalt b, literalt o)
{
  gate_assertion("limplies", dialect.limplies_form, a, b, o);
}

// Nothing is written until the whole clause has been scanned, so the early returns leave no
// half-written line.
void text_propt::lcnf(const bvt &bv)
{
  std::set<literalt> seen;
  bvt reduced;
  reduced.reserve(bv.size());

  for(literalt x : bv)
  {
    // a clause holding TRUE holds; FALSE adds nothing to a disjunction
    if(x.is_true())
      return;
    if(x.is_false())
      continue;

    if(seen.insert(x).second)
      reduced.push_back(x);
    // Checking after each insertion finds the pair whichever of the two literals comes first.
    if(seen.count(lnot(x)) != 0)
      return; // a tautology

    assert(x.var_no() < variable_limit());
  }

  comment("lcnf");
  out_stream << dialect.assertion;
  if(reduced.empty())
    out_stream << "FALSE"; // the empty clause: the query is contradictory
  for(std::size_t i = 0; i < reduced.size(); i++)
  {
    if(i != 0)
      out_stream << dialect.or_op;
    out_stream << literal_text(reduced[i]);
  }
  out_stream << ";";
  line_end();
  line_end();
}

propt::resultt text_propt::prop_solve()
{
  out_stream << dialect.query;
  line_end();
  return P_ERROR;
}

tvt text_propt::l_get(literalt a) const
{
  if(a.is_constant())
    return tvt(a.is_true());

  // The table can be shorter than the variable count: it is empty before an answer is read and
  // after clear(), and later variables lie beyond it. Such literals read as unknown.
  const literalt::var_not v = a.var_no();
  if(v >= literal_values.size())
    return tvt::unknown();

  // The table holds values of names, not of signed literals: if l3 is false, its negation reads as
  // true.
  tvt value = literal_values[v];
  return a.sign() ? !value : value;
}
