/*******************************************************************\
 A propositional back end that solves nothing itself: every variable,
 gate and clause is written at once as a line of an outside tool's
 input language, to a stream given at construction. Literals are the
 names "l" and a number; gates define fresh names or are asserted;
 clauses are asserted. A table of truth values, filled from the tool's
 counter-model by the decision procedure, answers l_get afterwards.

 The CVC Lite and nudex writers share this code and differ only in the
 spellings of their language, which a dialect gives.
\*******************************************************************/
#ifndef ZANDRIC_CVC_TEXT_PROP_H
#define ZANDRIC_CVC_TEXT_PROP_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <solvers/prop/prop.h>

// The spellings of one language. In the gate forms "%a", "%b" and "%o"
// stand for the texts of the two inputs and of the output.
struct text_prop_dialectt
{
  const char *solver_text; // "CVC"
  const char *boolean;     // the type of a literal: "BOOLEAN"
  const char *comment;     // opens a comment line: "%% "
  const char *assertion;   // opens an assertion: "ASSERT "
  const char *query;       // what prop_solve writes: "QUERY FALSE;"
  // the count at construction, and what the count before a fresh name
  // adds to give that name's number
  unsigned initial_count, name_offset;
  // whether the two-input gates put a comment line before their definition
  bool gate_comments;
  const char *and_op, *or_op; // " AND ", " OR "
  const char *xor_form;       // the definition of a fresh xor: "%a XOR %b"
  // the assertions of the three-argument gates
  const char *land_form, *lor_form, *lxor_form, *lnand_form, *lnor_form, *lequal_form,
    *limplies_form;
};

class text_propt: public virtual propt
{
public:
  text_propt(std::ostream &_out, const text_prop_dialectt &_dialect);
  ~text_propt() override { }

  literalt land(literalt a, literalt b) override;
  literalt lor(literalt a, literalt b) override;
  literalt land(const bvt &bv) override;
  literalt lor(const bvt &bv) override;
  literalt lnot(literalt a) override;
  literalt lxor(literalt a, literalt b) override;
  literalt lxor(const bvt &bv) override;
  literalt lnand(literalt a, literalt b) override;
  literalt lnor(literalt a, literalt b) override;
  literalt lequal(literalt a, literalt b) override;
  literalt limplies(literalt a, literalt b) override;
  literalt lselect(literalt a, literalt b, literalt c) override; // a?b:c

  // assert that o equals the gate over a and b
  virtual void land(literalt a, literalt b, literalt o);
  virtual void lor(literalt a, literalt b, literalt o);
  virtual void lxor(literalt a, literalt b, literalt o);
  virtual void lnand(literalt a, literalt b, literalt o);
  virtual void lnor(literalt a, literalt b, literalt o);
  virtual void lequal(literalt a, literalt b, literalt o);
  virtual void limplies(literalt a, literalt b, literalt o);

  // Asserts the disjunction. A clause holding TRUE or a literal and its
  // negation writes nothing; FALSE is left out; a clause with no
  // literal left makes the query contradictory.
  void lcnf(const bvt &bv) override;

  literalt new_variable() override;
  unsigned no_variables() const override { return _no_variables; }
  // the count only grows through the operations above
  virtual void set_no_variables(unsigned count);

  const std::string solver_text() override { return dialect.solver_text; }

  // writes the dialect's query line; the answer comes from the decision
  // procedure that runs the tool, so the result is always P_ERROR
  resultt prop_solve() override;

  // the value from the table; the constants give their own value
  tvt l_get(literalt a) const override;

  // empties the value table; the count stays
  virtual void clear() { literal_values.clear(); }

  // the text of a literal: "TRUE", "FALSE", "l3" or "(NOT l3)"
  static std::string literal_text(literalt l);

  // opens the definition of a fresh name, leaving its line open
  literalt def_literal();

  // one past the highest variable number handed out, the size a table
  // of values for every name needs
  unsigned variable_limit() const { return _no_variables + dialect.name_offset; }

  unsigned _no_variables;
  std::ostream &out_stream;
  std::vector<tvt> literal_values;

protected:
  const text_prop_dialectt &dialect;

  // a newline, and the stream flushed
  void line_end();
  void comment(const char *what);
  // "l" n " : " boolean " = " with the line left open
  literalt open_definition();
  void gate_assertion(const char *comment_text, const char *form, literalt a, literalt b,
                      literalt o);
  literalt list_gate(const char *name, const char *op, const bvt &bv);
};

#endif
