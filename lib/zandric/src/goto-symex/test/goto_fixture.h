// Set-up of the tests of the goto executor: goto programs built by hand
// into a function table, an executor whose loop and recursion bounds a
// test can set, and the error text of a failed run.
#ifndef ZANDRIC_GOTO_SYMEX_TEST_GOTO_FIXTURE_H
#define ZANDRIC_GOTO_SYMEX_TEST_GOTO_FIXTURE_H

#include <initializer_list>
#include <string>

#include <testing/thrown.h>

#include <goto-programs/goto_functions.h>
#include <goto-symex/goto_symex.h>
#include <solvers/flattening/bv_pointers.h>
#include <solvers/sat/satcheck.h>

#include "symex_fixture.h"

namespace symex_test
{

typedef goto_programt::targett targett;

// the executor with bounds: a backward goto passed more than loop_bound
// times, or a call at a recursion depth of recursion_bound, exceeds the
// bound; 0 means no bound
class test_symext: public goto_symext
{
public:
  test_symext(const namespacet &ns, contextt &new_symbols, symex_targett &target):
      goto_symext(ns, new_symbols, target)
  {
  }

  unsigned loop_bound = 0;
  unsigned recursion_bound = 0;

  // the pass counts get_unwind was asked about
  std::vector<unsigned> unwind_queries;

  bool get_unwind(const symex_targett::sourcet &, unsigned unwind) override
  {
    unwind_queries.push_back(unwind);
    return loop_bound != 0 && unwind > loop_bound;
  }

  bool get_unwind_recursion(const irep_idt &, unsigned depth) override
  {
    return recursion_bound != 0 && depth >= recursion_bound;
  }

  using goto_symext::claim;
};

// whether the expression holds a symbol (or choice) of that identifier
inline bool mentions(const exprt &e, const std::string &identifier)
{
  if(e.get_string("identifier") == identifier)
    return true;
  for(const exprt &op : e.operands())
    if(mentions(op, identifier))
      return true;
  return false;
}

inline targett add(goto_programt &p, goto_program_instruction_typet type,
                   const exprt &guard = true_exprt())
{
  targett t = p.add_instruction(type);
  t->guard = guard;
  return t;
}

inline targett add_code(goto_programt &p, goto_program_instruction_typet type, const codet &code)
{
  targett t = p.add_instruction(type);
  t->code = code;
  return t;
}

inline targett add_assign(goto_programt &p, const exprt &lhs, const exprt &rhs)
{
  return add_code(p, ASSIGN, code_assignt(lhs, rhs));
}

// a goto on the condition; its target is set later when it is not known
inline targett add_goto(goto_programt &p, const exprt &condition)
{
  targett t = add(p, GOTO, condition);
  return t;
}

inline codet decl(const exprt &variable)
{
  codet code("decl");
  code.copy_to_operands(variable);
  return code;
}

inline targett add_decl(goto_programt &p, const exprt &variable)
{
  return add_code(p, OTHER, decl(variable));
}

inline targett add_call(goto_programt &p, const exprt &lhs, const irep_idt &function,
                        std::initializer_list<exprt> arguments)
{
  code_function_callt call;
  if(lhs.is_not_nil())
    call.lhs() = lhs;
  call.function() = symbol_exprt(function, code_typet());
  for(const exprt &a : arguments)
    call.arguments().push_back(a);
  return add_code(p, FUNCTION_CALL, call);
}

inline targett add_return(goto_programt &p, const exprt &value)
{
  codet code("return");
  if(value.is_not_nil())
    code.copy_to_operands(value);
  return add_code(p, RETURN, code);
}

inline exprt nil()
{
  return static_cast<const exprt &>(get_nil_irep());
}

class GotoSymexTest: public SymexTest
{
protected:
  contextt new_symbols;
  // the dynamic objects the executor creates are looked up like program
  // symbols
  namespacet full_ns{context, new_symbols};
  goto_functionst functions;
  test_symext symex{full_ns, new_symbols, equation};

  // a function with a body, empty until instructions are added
  goto_programt &body(const irep_idt &name, const code_typet &type = code_typet())
  {
    goto_functionst::goto_functiont &f = functions.function_map[name];
    f.body_available = true;
    f.type = type;
    return f.body;
  }

  // a local variable (no static lifetime) of the symbol table
  exprt local(const std::string &name, const typet &type = int_type())
  {
    return variable(name, type, false);
  }

  // ends the body with END_FUNCTION, makes the listed locals in scope at
  // every instruction, and numbers the instructions
  static void close(goto_programt &p, std::initializer_list<const char *> locals = {})
  {
    p.add_instruction(END_FUNCTION);
    for(goto_programt::instructiont &i : p.instructions)
      for(const char *l : locals)
        i.local_variables.insert(l);
    p.update();
  }

  // the state at the start of p, as a whole-program run sets it up
  void start(const goto_programt &p)
  {
    state.source = symex_targett::sourcet(p.instructions.begin());
    const goto_programt::const_targett last = --p.instructions.end();
    state.top().end_of_function = last;
    state.top().calling_location = symex_targett::sourcet(last);
  }

  void step(unsigned n = 1)
  {
    for(unsigned i = 0; i < n; i++)
      symex.symex_step(functions, state);
  }

  // the instruction n of p, counting from 0
  static goto_programt::const_targett at(const goto_programt &p, unsigned n)
  {
    goto_programt::const_targett t = p.instructions.begin();
    std::advance(t, n);
    return t;
  }

  unsigned count(symex_target_equationt::SSA_stept::kindt kind) const
  {
    unsigned n = 0;
    for(const auto &s : equation.SSA_steps)
      n += s.kind == kind;
    return n;
  }

  // the HIDDEN assignments
  std::vector<const symex_target_equationt::SSA_stept *> hidden() const
  {
    std::vector<const symex_target_equationt::SSA_stept *> r;
    for(const auto &s : equation.SSA_steps)
      if(s.is_assignment() && s.assignment_type == symex_targett::HIDDEN)
        r.push_back(&s);
    return r;
  }

  // converts the equation and decides it: 1 satisfiable (some
  // assertion can fail), 2 unsatisfiable
  int decide()
  {
    satcheckt sat;
    bv_pointerst solver(sat);
    equation.convert(solver);
    return solver.dec_solve();
  }
};

} // namespace symex_test

#endif
