// The generated programs of the CEGAR benchmarks: "main" over the global
// ints c::x0 ..., built instruction by instruction.
#ifndef BENCH_CEGAR_GLOBAL_PROGRAM_H
#define BENCH_CEGAR_GLOBAL_PROGRAM_H

#include <string>

#include <ansi-c/ansi_c_language.h>
#include <ansi-c/c_types.h>
#include <langapi/mode.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <cegar/base/concrete_model.h>

// Declaration order matters, as ns refers to context and model to ns. Derived programs append
// instructions to the body and must end it themselves.
struct global_programt
{
  contextt context;
  namespacet ns{context};
  concrete_modelt model{ns};

  explicit global_programt(unsigned variables)
  {
    // The language list is shared by the whole process, so later programs find it filled and skip
    // this.
    if(languages.empty())
      register_language(new_ansi_c_language);
    config.ansi_c.set_32();
    for(unsigned i = 0; i < variables; i++)
    {
      symbolt symbol;
      symbol.name = "c::x" + std::to_string(i);
      symbol.base_name = "x" + std::to_string(i);
      symbol.mode = "C";
      symbol.type = int_type();
      symbol.lvalue = true;
      symbol.static_lifetime = true;
      context.add(symbol);
    }
    // The lookup also creates the entry for "main".
    model.goto_functions.function_map["main"].body_available = true;
  }

  // Only builds a reference; i must be below the constructor's count for the symbol to exist.
  exprt x(unsigned i) const { return symbol_exprt("c::x" + std::to_string(i), int_type()); }
  exprt number(long value) const { return from_integer(value, int_type()); }
  goto_programt &body() { return model.goto_functions.function_map["main"].body; }

  // Appends at the end, so call order is program order. The returned position lets callers refer
  // to the instruction later.
  goto_programt::targett assign(const exprt &lhs, const exprt &rhs)
  {
    goto_programt::targett it = body().add_instruction(ASSIGN);
    it->code = code_assignt(lhs, rhs);
    return it;
  }
};

#endif
