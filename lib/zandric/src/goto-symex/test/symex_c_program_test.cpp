// Whole runs of the goto executor over C programs compiled by marlcc,
// decided by the solver.
#include <testing/marlcc_program.h>

#include <goto-symex/goto_symex.h>
#include <goto-symex/symex_target_equation.h>
#include <solvers/flattening/bv_pointers.h>
#include <solvers/sat/satcheck.h>

namespace
{

// 1 when some assertion of the program can fail, 2 when none can
int decide(const std::string &program, std::string &listing)
{
  marlcc_programt p;
  if(!p.compile(program))
  {
    ADD_FAILURE() << p.errors;
    return 0;
  }
  listing = p.text("c::main");

  contextt new_symbols;
  const namespacet ns(p.context, new_symbols);
  symex_target_equationt equation(ns);
  goto_symext symex(ns, new_symbols, equation);
  symex(p.functions);

  satcheckt sat;
  bv_pointerst solver(sat);
  equation.convert(solver);
  return solver.dec_solve();
}

TEST(SymexCProgramTest, branch_and_assertion_are_decided)
{
  VELMIRA_REQUIRE_MARLCC();

  const struct
  {
    const char *assertion;
    int result;
  } cases[] = {
    {"x > 0", 2},
    {"x == 1", 1},
  };

  for(const auto &test : cases)
  {
    std::string listing;
    EXPECT_EQ(decide(std::string("void assert(_Bool); int main(){ int x; if (x > 0) x = 1; "
                                 "else x = 2; assert(") +
                       test.assertion + "); }",
                     listing),
              test.result)
      << test.assertion << "\n"
      << listing;
  }
}

} // namespace
