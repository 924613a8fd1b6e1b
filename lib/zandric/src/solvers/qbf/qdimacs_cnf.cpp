/*******************************************************************\
 Quantified Boolean formulas in QDIMACS form.
\*******************************************************************/
#include "qdimacs_cnf.h"

#include <cassert>
#include <ostream>

void qdimacs_cnft::write_qdimacs_cnf(std::ostream &out)
{
  write_problem_line(out);
  write_prefix(out);
  write_clauses(out);
}

void qdimacs_cnft::write_prefix(std::ostream &out) const
{
  // The type of the line being written, NONE before the first. Existential 1 and 2 followed by
  // universal 3 give "e 1 2 0" and then "a 3 0".
  quantifiert::typet open = quantifiert::NONE;

  for(const quantifiert &q : quantifiers)
  {
    if(q.type != open)
    {
      if(open != quantifiert::NONE)
        out << " 0\n";

      if(q.type == quantifiert::EXISTENTIAL)
        out << "e";
      else if(q.type == quantifiert::UNIVERSAL)
        out << "a";
      else
        assert(false);

      open = q.type;
    }
    out << " " << q.var_no;
  }

  // Ends the last line; an empty prefix writes nothing at all.
  if(open != quantifiert::NONE)
    out << " 0\n";
}

void qdimacs_cnft::add_quantifier(const quantifiert &quantifier)
{
  quantifiers.push_back(quantifier);
}

// Only the first entry for the variable changes, and it keeps its place in the prefix, which
// matters because quantifier order is part of the formula's meaning.
void qdimacs_cnft::set_quantifier(quantifiert::typet type, literalt l)
{
  for(quantifiert &q : quantifiers)
    if(q.var_no == l.var_no())
    {
      q.type = type;
      return;
    }

  add_quantifier(quantifiert(type, l));
}

void qdimacs_cnft::copy_to(qdimacs_cnft &dest) const
{
  // The variable count is set before any clause is added, so that dest knows the variables the
  // clauses use. The quantifiers are appended to those dest already has.
  dest.set_no_variables(_no_variables);

  for(const quantifiert &q : quantifiers)
    dest.add_quantifier(q);

  for(const bvt &clause : clauses)
    dest.lcnf(clause);
}

// Depends on the order of quantifiers, clauses and literals, as operator== does, so equal formulas
// hash alike.
std::uint64_t qdimacs_cnft::hash() const
{
  std::uint64_t a = 0;
  for(const quantifiert &q : quantifiers)
  {
    // The type goes into the top byte: existential variable 5 gives 0x01000005.
    const std::uint32_t v = (static_cast<std::uint32_t>(q.type) << 24) ^ q.var_no;
    // Unsigned arithmetic wraps on overflow, so long prefixes are well defined.
    a = ((a << 1) ^ v) - a;
  }

  std::uint64_t b = 0;
  for(const bvt &clause : clauses)
  {
    std::uint64_t c = 0;
    for(const literalt &l : clause)
      c = ((c << 2) ^ l.get()) - c;
    b = ((b << 2) ^ c) - b;
  }

  return a ^ b;
}

bool qdimacs_cnft::is_quantified(literalt l) const
{
  quantifiert q;
  return find_quantifier(l, q);
}

// The first match wins when a variable is repeated; q is left unchanged when there is none.
bool qdimacs_cnft::find_quantifier(literalt l, quantifiert &q) const
{
  for(const quantifiert &entry : quantifiers)
    if(entry.var_no == l.var_no())
    {
      q = entry;
      return true;
    }
  return false;
}

bool operator==(const qdimacs_cnft &a, const qdimacs_cnft &b)
{
  // literals compare by their codes
  return a.quantifiers == b.quantifiers && a.get_clauses() == b.get_clauses();
}
