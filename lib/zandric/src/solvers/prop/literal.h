/*******************************************************************\
 Propositional literals and literal vectors.

 A literal is a variable number and a sign packed into one code word
 (variable times two plus sign), which is also the literal encoding of
 the usual SAT solvers, plus an auxiliary word that a back end may use
 for its own bookkeeping. Equality and ordering look at the code only.
\*******************************************************************/
#ifndef ZANDRIC_PROP_LITERAL_H
#define ZANDRIC_PROP_LITERAL_H

#include <cstdint>
#include <iosfwd>
#include <vector>

class literalt
{
public:
  typedef std::uint32_t var_not;

  // the variable number that stands for the two constants
  static constexpr var_not const_var_no() { return 0x7FFFFFFFu; }

  // Callers must assign a value before reading one; the code starts as
  // variable 0, which no clause-based back end hands out, so a literal
  // that was never assigned trips the clause checks.
  literalt(): aux(0), code(0) { }

  literalt(var_not v, bool sign): aux(0), code((v << 1) | (sign ? 1u : 0u)) { }

  var_not var_no() const { return code >> 1; }
  bool sign() const { return (code & 1u) != 0; }

  void set(var_not v, bool sign) { code = (v << 1) | (sign ? 1u : 0u); }
  void set(var_not v) { code = v << 1; }
  void invert() { code ^= 1u; }
  void cond_invert(bool a) { code ^= (a ? 1u : 0u); }

  literalt operator!() const
  {
    literalt l(*this);
    l.invert();
    return l;
  }
  literalt operator^(bool a) const
  {
    literalt l(*this);
    l.cond_invert(a);
    return l;
  }

  bool operator==(const literalt &other) const { return code == other.code; }
  bool operator!=(const literalt &other) const { return code != other.code; }
  bool operator<(const literalt &other) const { return code < other.code; }

  bool is_constant() const { return var_no() == const_var_no(); }
  bool is_true() const { return code == true_code(); }
  bool is_false() const { return code == false_code(); }

  void make_true() { code = true_code(); }
  void make_false() { code = false_code(); }

  // the raw code word: variable times two plus sign
  std::uint32_t get() const { return code; }
  void set_code(std::uint32_t c) { code = c; }

  // signed DIMACS form: the variable number, negative when negated
  int dimacs() const
  {
    int v = static_cast<int>(var_no());
    return sign() ? -v : v;
  }

  // the back end's own word; kept by negation, ignored by comparison
  std::uint32_t aux;

private:
  static constexpr std::uint32_t true_code() { return 0xFFFFFFFFu; }
  static constexpr std::uint32_t false_code() { return 0xFFFFFFFEu; }

  std::uint32_t code;
};

inline literalt const_literal(bool value)
{
  literalt l(literalt::const_var_no(), value);
  return l;
}

inline literalt neg(literalt a)
{
  return !a;
}

// as a bit-vector: least significant bit first; as a clause: a disjunction
typedef std::vector<literalt> bvt;

std::ostream &operator<<(std::ostream &out, literalt l);

#endif
