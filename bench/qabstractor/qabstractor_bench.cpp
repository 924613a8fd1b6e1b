// The MTBDD back end and the abstractor.
//
// BM_BddPropMultiply: the equation x = a * b + n of one assignment, n a
// choice symbol, converted through the MTBDD back end at several widths
// (the nodes of x's bits are reported).
//
// BM_Abstraction: do_abstraction on a generated probabilistic program,
// one block per variable x_j (unsigned char):
//   b_j = prob(0.5); n_j = nondet; x_j = x_j + n_j; if(b_j) goto L;
//   x_j = x_j + 1; L: assert(x_j != 200);
// over four predicates per variable (b_j, x_j > 10, x_j > 20, x_j < 100),
// all tracked everywhere: the first call abstracts everything, a later
// call the instructions of one block. Models (SAT solutions), cubes
// (guards) and player-1 choices are counted, -A sat against -A mtbdd.
#include <benchmark/benchmark.h>

#include <unordered_set>

#include <ansi-c/ansi_c_language.h>
#include <ansi-c/c_types.h>
#include <qcegar/qabstractor/qabstractor.h>
#include <util/arith_tools.h>
#include <util/context.h>
#include <util/ieee_float.h>
#include <util/std_code.h>
#include <velmira/base/velmira.h>
#include <langapi/mode.h>
#include <qpropdec/bdd_prop.h>
#include <solvers/flattening/bv_pointers.h>
#include <util/config.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include <cuddInt.h>
#include <dd/dd_cudd.h>

namespace
{

// the nodes of all the diagrams, shared ones counted once
std::size_t shared_size(const std::vector<DdNode *> &roots)
{
  // Depth-first walk with an explicit stack. A node reached by two paths may be pushed twice, but
  // only its first insertion into seen expands it. MTBDD edges carry no complement bit, so equal
  // pointers mean equal nodes.
  std::unordered_set<DdNode *> seen;
  std::vector<DdNode *> stack(roots.begin(), roots.end());
  while(!stack.empty())
  {
    DdNode *n = stack.back();
    stack.pop_back();
    // Constants are counted but not expanded, having no children: one variable over the leaves 0
    // and 1 gives 3.
    if(!seen.insert(n).second || Cudd_IsConstant(n))
      continue;
    stack.push_back(Cudd_T(n));
    stack.push_back(Cudd_E(n));
  }
  return seen.size();
}

// One CUDD manager serves all iterations and outlives each back end; nodes and live report the
// last iteration.
void BM_BddPropMultiply(benchmark::State &state)
{
  const unsigned width = unsigned(state.range(0));
  config.ansi_c.set_32();
  DdManager *dd = DD_InitialiseCUDD(4000000, 1e-15);
  const typet t = unsignedbv_typet(width);
  double nodes = 0, live = 0;
  for(auto _ : state)
  {
    // Destruction runs backwards, conv, then prop, then names, and ends within the iteration, so
    // the back end is gone before the manager is closed.
    std::map<DdNode *, std::string> names;
    velmira::bdd_propt prop(dd, names);
    bv_pointerst conv(prop);
    exprt product("*", t), sum("+", t);
    product.copy_to_operands(symbol_exprt("a#0", t), symbol_exprt("b#0", t));
    sum.copy_to_operands(product, symbol_exprt("symex::nondet0", t));
    const exprt x = symbol_exprt("x#1", t);
    // The equation is asserted before x is converted, so the bits fetched below belong to an x
    // that the converter already knows to equal the sum.
    conv.set_to(equality_exprt(x, sum), true);
    bvt bits;
    conv.convert_bv(x, bits);
    std::vector<DdNode *> roots;
    // Each diagram collected here is released once by the Cudd_RecursiveDeref loop below; keep the
    // two loops paired.
    for(literalt l : bits)
      roots.push_back(prop.get_mtbdd_expr(l));
    nodes = double(shared_size(roots));
    live = double(Cudd_ReadNodeCount(dd));
    for(DdNode *r : roots)
      Cudd_RecursiveDeref(dd, r);
  }
  state.counters["nodes"] = nodes;
  // every gate's diagram stays until the back end goes
  state.counters["live"] = live;
  // Peak, collections and memory belong to the manager, hence to all iterations together, and must
  // be read before it is closed.
  state.counters["peak"] = double(Cudd_ReadPeakNodeCount(dd));
  state.counters["gc"] = Cudd_ReadGarbageCollections(dd);
  state.counters["MB"] = double(Cudd_ReadMemoryInUse(dd)) / 1e6;
  DD_CloseDownCUDD(dd);
}

// counts the characters written, and the dots among them
class counting_buft: public std::streambuf
{
public:
  std::size_t dots = 0;

protected:
  // No buffer is ever set, so every character written ends up here. Returning c reports success;
  // EOF would put the stream into a failed state and stop the counting.
  int overflow(int c) override
  {
    if(c == '.')
      dots++;
    return c;
  }
};

// The result type is not derived from the operands: comparisons must be given the boolean type,
// sums that of their operands.
exprt binary(const char *id, const exprt &a, const exprt &b, const typet &type)
{
  exprt e(id, type);
  e.copy_to_operands(a, b);
  return e;
}

struct generated_programt
{
  // Members are initialised in declaration order; ns is built from context and model from ns, so
  // these three cannot be reordered.
  contextt context;
  namespacet ns{context};
  concrete_modelt model{ns};
  std::vector<exprt> predicates;
  // the first instruction of each block
  std::vector<goto_programt::targett> blocks;

  // Enters a global symbol into the context and returns an expression with the same name and type.
  // The block number in the name keeps the symbols distinct.
  exprt variable(const std::string &name, const typet &type)
  {
    symbolt s;
    s.name = s.base_name = name;
    s.type = type;
    s.lvalue = s.static_lifetime = true;
    context.add(s);
    return symbol_exprt(name, type);
  }

  // Each variable adds six instructions and four predicates, and one END_FUNCTION closes the body:
  // 3 variables give 19 instructions and 12 predicates.
  explicit generated_programt(unsigned variables)
  {
    const typet uchar = unsignedbv_typet(8), boolean = bool_typet();
    auto &main = model.goto_functions.function_map["main"];
    main.body_available = true;
    goto_programt &body = main.body;
    for(unsigned j = 0; j < variables; j++)
    {
      const std::string k = std::to_string(j);
      const exprt b = variable("b" + k, boolean), n = variable("n" + k, uchar),
                  x = variable("x" + k, uchar);
      exprt coin("sideeffect", boolean);
      coin.set("statement", "prob");
      ieee_floatt half(ieee_float_spect::double_precision());
      half.from_double(0.5);
      coin.copy_to_operands(half.to_expr());
      exprt choice("sideeffect", uchar);
      choice.set("statement", "nondet");

      auto assign = [&](const exprt &lhs, const exprt &rhs)
      {
        goto_programt::targett t = body.add_instruction(ASSIGN);
        t->code = code_assignt(lhs, rhs);
        return t;
      };
      blocks.push_back(assign(b, coin));
      assign(n, choice);
      assign(x, binary("+", x, n, uchar));
      goto_programt::targett jump = body.add_instruction(GOTO);
      // The jump gets its target only after the assertion exists, since it leads forward over the
      // increment.
      jump->guard = b;
      assign(x, binary("+", x, from_integer(1, uchar), uchar));
      goto_programt::targett check = body.add_instruction(ASSERT);
      check->guard = binary("notequal", x, from_integer(200, uchar), boolean);
      jump->targets.push_back(check);

      predicates.push_back(b);
      predicates.push_back(binary(">", x, from_integer(10, uchar), boolean));
      predicates.push_back(binary(">", x, from_integer(20, uchar), boolean));
      predicates.push_back(binary("<", x, from_integer(100, uchar), boolean));
    }
    body.add_instruction(END_FUNCTION);
    // Comes last, once all instructions and jump targets are in place.
    body.update();
  }
};

void BM_Abstraction(benchmark::State &state)
{
  // The argument counts predicates, four to a variable, so 12, 20 and 40 mean 3, 5 and 10
  // variables.
  const unsigned variables = unsigned(state.range(0) / 4);
  const bool mtbdd = state.range(1) != 0;
  const bool later = state.range(2) != 0;
  config.ansi_c.set_32();
  // The language table is global and this function runs once per argument combination, so the
  // language is registered only the first time.
  if(languages.empty())
    register_language(new_ansi_c_language);

  std::vector<const char *> argv{"velmira", "-A", mtbdd ? "mtbdd" : "sat"};
  velmira::velmirat driver(int(argv.size()), argv.data());
  null_message_handlert handler;

  double models = 0, cubes = 0, choices = 0, symbolic_bits = 0;
  for(auto _ : state)
  {
    state.PauseTiming();
    // Held by pointer so that both objects can be destroyed by hand while the timer is paused.
    auto program = std::make_unique<generated_programt>(variables);
    auto abstractor = std::make_unique<velmira::qabstractort>(
      loop_componentt::argst(handler, program->ns, program->model), driver);
    // Called for its effect of entering the predicate; the loop below then refers to the
    // predicates by index and so has to follow.
    for(const exprt &p : program->predicates)
      abstractor->abstract_model.predicates.lookup(p);
    for(auto &a : abstractor->abstract_model.goto_program.instructions)
      for(unsigned i = 0; i < program->predicates.size(); i++)
        a.code.transition_relation.local_predicates[i] = true;

    counting_buft counter;
    // Progress dots on std::cout are counted instead of printed. The old buffer must be put back
    // before counter goes out of scope, or std::cout would keep a dangling pointer.
    std::streambuf *old = std::cout.rdbuf(&counter);
    if(later)
    {
      abstractor->do_abstraction();
      // the block of the first variable again
      auto a = abstractor->abstract_model.goto_program.instructions.begin();
      // Six is the length of a block: three assignments, the jump, the increment and the
      // assertion. It must change along with generated_programt.
      for(unsigned k = 0; k < 6; k++, a++)
        a->code.reabstract = true;
      // Drops the dots of the untimed first call, so that models covers the timed call alone.
      counter.dots = 0;
    }
    state.ResumeTiming();

    abstractor->do_abstraction();

    state.PauseTiming();
    std::cout.rdbuf(old);
    models = double(counter.dots);
    // Reset in every iteration, so the reported counts are those of one abstraction and not a sum.
    cubes = choices = symbolic_bits = 0;
    for(auto &a : abstractor->abstract_model.goto_program.instructions)
    {
      const auto &r = a.code.transition_relation;
      cubes += double(r.guards.size() + r.neg_guards.size());
      for(const auto &u : r.updates)
        choices += double(u.size());
      // The dynamic type tells how the transition is stored. A null pointer fails every cast, so
      // such an instruction adds only the counts above.
      if(auto *n = dynamic_cast<const explicit_normal_transitiont *>(r.transition))
      {
        cubes += double(n->guards.size());
        for(const auto &u : n->updates)
          choices += double(u.size());
      }
      else if(auto *q = dynamic_cast<const explicit_quant_transitiont *>(r.transition))
      {
        cubes += double(q->guards.size());
        for(const auto &u : q->quant_updates)
          choices += double(u.size());
      }
      else if(auto *s = dynamic_cast<const symbolic_normal_and_nondet_transitiont *>(r.transition))
        symbolic_bits += s->vars.num_ndvars1;
    }
    // The abstractor goes first, as it was built from the program's namespace and model.
    abstractor.reset();
    program.reset();
    state.ResumeTiming();
  }
  state.counters["models"] = models;
  state.counters["cubes"] = cubes;
  state.counters["choices"] = choices;
  state.counters["mtbdd_p1_bits"] = symbolic_bits;
}

} // namespace

// Twelve runs, 3 * 2 * 2; the first argument has to be a multiple of 4.
BENCHMARK(BM_Abstraction)
  ->ArgsProduct({{12, 20, 40}, {0, 1}, {0, 1}})
  ->ArgNames({"predicates", "mtbdd", "later"})
  ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_BddPropMultiply)->DenseRange(4, 12, 1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
