/*******************************************************************\
 A decision procedure through an outside SMT solver.

 smt_dect collects the formula as an SMT-LIB 1.2 benchmark in a
 temporary file, runs Boolector, CVC3, Yices or Z3 on it through the
 shell, and reads the verdict and the model from the solver's answer
 file: the truth values of the predicates B<n> go into the literal
 layer, the values of the declared symbols into the identifier table,
 where get() finds them. Solve once; both files go with the procedure.
\*******************************************************************/
#ifndef ZANDRIC_SMT_SMT_DEC_H
#define ZANDRIC_SMT_SMT_DEC_H

#include <functional>
#include <istream>
#include <string>
#include <unordered_map>

#include <solvers/prop/solver_files.h>

#include "smt_conv.h"

// The benchmark and answer files, smt_dec_out_<pid>.tmp and
// smt_dec_result_<pid>.tmp (with "_<n>" before ".tmp" when the name is
// taken).
class smt_temp_filet: public solver_filest
{
public:
  smt_temp_filet(): solver_filest("smt_dec_out_", "smt_dec_result_") { }
};

class smt_dect: protected smt_temp_filet, public smt_convt
{
public:
  // any number is a value; those without a solver are "(unknown)"
  enum solvert : unsigned
  {
    BOOLECTOR = 0,
    CVC3 = 1,
    YICES = 2,
    Z3 = 3
  };

  smt_dect(const namespacet &_ns, const std::string &benchmark, const std::string &source,
           const std::string &_logic, solvert _solver, unsigned _array_index_bits = 32);

  virtual resultt dec_solve() override;

  // "SMT <logic> using <solver>"
  virtual std::string decision_procedure_text() override;

  const std::string &query_file() const { return query_file_name; }
  const std::string &answer_file() const { return answer_file_name; }

protected:
  std::string logic;
  solvert solver;

  // the solver's answer: name of a predicate or symbol to its value text
  typedef std::unordered_map<std::string, std::string> model_valuest;

  resultt read_result_boolector(std::istream &in);
  resultt read_result_cvc3(std::istream &in);
  resultt read_result_yices(std::istream &in);
  resultt read_result_z3(std::istream &in);

  // a Z3 value text as an expression of the type; false when it cannot
  // be read, with out unchanged
  bool string_to_expr_z3(const typet &type, const std::string &value, exprt &out) const;

  // every declared symbol forgets the value of an earlier answer and has
  // the text the model gives its name, when it gives one, stored
  void read_identifiers(const model_valuest &values,
                        const std::function<void(identifiert &, const std::string &)> &store);

  // the predicates B<n> the model names: true when the text is true_word
  void read_predicates(const model_valuest &values, const std::string &true_word);
};

#endif
