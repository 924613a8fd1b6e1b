// The three flow-insensitive points-to analyses and the flow-sensitive one
// on generated pointer-heavy programs of 10^2 to 10^4 functions. Each
// function allocates a list node, links it to its argument and a global
// list, copies pointers back and forth (p = q; q = p), stores a pointer
// into the node and calls two further functions (a call tree, so that the
// nested fixed points stay shallow). Reports the time of one whole
// analysis, the peak of heap memory during it (every allocation of the
// process is counted) and how often the flow-insensitive kinds flatten
// an entry.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <new>
#include <string>

#include <ansi-c/c_types.h>
#include <util/arith_tools.h>
#include <util/context.h>
#include <util/std_code.h>
#include <util/std_expr.h>

#include <pointer-analysis/value_set_analysis.h>
#include <pointer-analysis/value_set_analysis_fi.h>
#include <pointer-analysis/value_set_analysis_fivr.h>
#include <pointer-analysis/value_set_analysis_fivrns.h>

// ---- heap accounting

namespace
{
std::size_t heap_now = 0, heap_peak = 0;

void *counted_alloc(std::size_t n)
{
  void *p = std::malloc(n == 0 ? 1 : n);
  if(p == nullptr)
    throw std::bad_alloc();
  heap_now += malloc_usable_size(p);
  if(heap_now > heap_peak)
    heap_peak = heap_now;
  return p;
}

void counted_free(void *p) noexcept
{
  if(p == nullptr)
    return;
  heap_now -= malloc_usable_size(p);
  std::free(p);
}
} // namespace

void *operator new(std::size_t n)
{
  return counted_alloc(n);
}
void *operator new[](std::size_t n)
{
  return counted_alloc(n);
}
void operator delete(void *p) noexcept
{
  counted_free(p);
}
void operator delete[](void *p) noexcept
{
  counted_free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
  counted_free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
  counted_free(p);
}

namespace
{

// pairs of global pointers that the functions copy into each other
const unsigned pointer_pairs = 16;

struct programt
{
  contextt context;
  goto_functionst functions;
};

symbolt &add_symbol(contextt &context, const std::string &name, const typet &type,
                    bool global = false)
{
  symbolt s;
  s.name = name;
  s.base_name = name;
  s.mode = "C";
  s.type = type;
  s.lvalue = true;
  s.static_lifetime = global;
  symbolt *stored;
  context.move(s, stored);
  return *stored;
}

exprt member(const exprt &s, const char *component, const typet &type)
{
  exprt e("member", type);
  e.set("component_name", component);
  e.copy_to_operands(s);
  return e;
}

exprt dereference(const exprt &pointer, const typet &type)
{
  exprt e("dereference", type);
  e.copy_to_operands(pointer);
  return e;
}

goto_programt::targett assign(goto_programt &body, const exprt &lhs, const exprt &rhs)
{
  goto_programt::targett i = body.add_instruction(ASSIGN);
  i->code = code_assignt(lhs, rhs);
  return i;
}

void call(goto_programt &body, const exprt &lhs, const std::string &callee, const exprt &argument)
{
  code_function_callt c;
  c.lhs() = lhs;
  c.function() = symbol_exprt(callee, code_typet());
  c.arguments().push_back(argument);
  goto_programt::targett i = body.add_instruction(FUNCTION_CALL);
  i->code = c;
}

// main calls f0; fi(arg) { a = malloc(node); a->next = arg; a->data = p;
// p = q; q = p; p = &x; head = a; a = f(2i+1)(a); head = f(2i+2)(head);
// return a; }
void generate(programt &program, unsigned n)
{
  contextt &context = program.context;

  symbolt &tag = add_symbol(context, "tag-node", typet());
  tag.is_type = true;
  tag.lvalue = false;
  const symbol_typet node_type("tag-node");
  const typet node_ptr = pointer_typet(node_type);
  const typet int_ptr = pointer_typet(int_type());
  struct_typet node;
  node.components().push_back(struct_typet::componentt("next", node_ptr));
  node.components().push_back(struct_typet::componentt("data", int_ptr));
  context.symbols.find("tag-node")->second.type = node;

  for(unsigned k = 0; k < pointer_pairs; k++)
  {
    add_symbol(context, "p" + std::to_string(k), int_ptr, true);
    add_symbol(context, "q" + std::to_string(k), int_ptr, true);
    add_symbol(context, "x" + std::to_string(k), int_type(), true);
  }
  add_symbol(context, "head", node_ptr, true);
  const exprt head = symbol_exprt("head", node_ptr);

  side_effect_exprt allocation("malloc");
  allocation.type() = node_ptr;
  allocation.set("#type", node_type);

  auto name = [](unsigned i) { return "f" + std::to_string(i); };

  for(unsigned i = 0; i < n; i++)
  {
    const std::string f = name(i);
    const std::string arg = f + "::arg", local = f + "::a";
    add_symbol(context, arg, node_ptr);
    add_symbol(context, local, node_ptr);

    code_typet type;
    type.return_type() = node_ptr;
    code_typet::argumentt parameter(node_ptr);
    parameter.set_identifier(arg);
    type.arguments().push_back(parameter);
    add_symbol(context, f, type).lvalue = false;

    goto_functionst::goto_functiont &function = program.functions.function_map[f];
    function.type = type;
    function.body_available = true;
    goto_programt &body = function.body;

    const exprt a = symbol_exprt(local, node_ptr);
    const exprt p = symbol_exprt("p" + std::to_string(i % pointer_pairs), int_ptr);
    const exprt q = symbol_exprt("q" + std::to_string(i % pointer_pairs), int_ptr);
    const exprt x = symbol_exprt("x" + std::to_string(i % pointer_pairs), int_type());
    const exprt node_a = dereference(a, node_type);

    assign(body, a, allocation);
    assign(body, member(node_a, "next", node_ptr), symbol_exprt(arg, node_ptr));
    assign(body, member(node_a, "data", int_ptr), p);
    assign(body, p, q);
    assign(body, q, p);
    assign(body, p, address_of_exprt(x));
    assign(body, head, a);
    if(2 * i + 1 < n)
      call(body, a, name(2 * i + 1), a);
    if(2 * i + 2 < n)
      call(body, head, name(2 * i + 2), head);
    goto_programt::targett ret = body.add_instruction(RETURN);
    code_returnt r;
    r.copy_to_operands(a);
    ret->code = r;
    body.add_instruction(END_FUNCTION);

    for(auto &instruction : body.instructions)
    {
      instruction.function = f;
      instruction.local_variables.insert(arg);
      instruction.local_variables.insert(local);
    }
  }

  code_typet main_type;
  add_symbol(context, "main", main_type).lvalue = false;
  goto_functionst::goto_functiont &main = program.functions.function_map["main"];
  main.type = main_type;
  main.body_available = true;
  call(main.body, head, name(0), head);
  main.body.add_instruction(END_FUNCTION);
  for(auto &instruction : main.body.instructions)
    instruction.function = "main";

  program.functions.update();
}

template<typename analysist> void run(benchmark::State &state)
{
  const unsigned n = static_cast<unsigned>(state.range(0));
  programt program;
  generate(program, n);
  const namespacet ns(program.context);

  std::size_t flattened = 0;
  for(auto _ : state)
  {
    const std::size_t base = heap_now;
    heap_peak = heap_now;
    if constexpr(!std::is_same_v<analysist, value_set_analysist>)
      flattened = analysist::value_sett::flatten_calls;
    {
      analysist analysis(ns);
      analysis(program.functions);
      benchmark::DoNotOptimize(&analysis);
    }
    if constexpr(!std::is_same_v<analysist, value_set_analysist>)
      flattened = analysist::value_sett::flatten_calls - flattened;
    state.counters["peak_MB"] = static_cast<double>(heap_peak - base) / (1024.0 * 1024.0);
  }
  state.counters["flatten_calls"] = static_cast<double>(flattened);
}

void BM_fi(benchmark::State &state)
{
  run<value_set_analysis_fit>(state);
}
void BM_fivr(benchmark::State &state)
{
  run<value_set_analysis_fivrt>(state);
}
void BM_fivrns(benchmark::State &state)
{
  run<value_set_analysis_fivrnst>(state);
}
void BM_flow_sensitive(benchmark::State &state)
{
  run<value_set_analysist>(state);
}

} // namespace

BENCHMARK(BM_fi)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
// The kinds with validity ranges carry every fact of every entry along
// every edge, so time and memory grow with facts times locations; 10^4
// functions are out of reach.
BENCHMARK(BM_fivr)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_fivrns)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_flow_sensitive)
  ->Arg(100)
  ->Arg(1000)
  ->Arg(10000)
  ->Unit(benchmark::kMillisecond)
  ->Iterations(1);

BENCHMARK_MAIN();
