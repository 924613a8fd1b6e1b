// Block abstraction and transition refinement on generated programs over
// global ints:
// - transition checks along a path that runs twice through a loop whose
//   body is x = x + 1, over the predicates x == i (i < n), each state
//   holding the one for its value: the first round is checked by SAT, the
//   second answered from the cache; checks per second and the hit rate;
// - the SAT image of x = y + 1 over the predicates "bit i of y" before and
//   "bit i of x" after it, k important variables in all (2^(k/2) models);
// - an abstractor_wpt pass over 5,000 assignments x_a = x_b + c among ten
//   variables with 50 predicates x_j > c: with predicates that changed
//   (every instruction again) and with the same ones (only the 50 marked).
#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <ansi-c/ansi_c_language.h>
#include <ansi-c/c_types.h>
#include <cegar/abstractor/abstractor_satqe.h>
#include <cegar/abstractor/abstractor_wp.h>
#include <cegar/abstractor/initial_abstraction.h>
#include <cegar/refiner/refiner_wp.h>
#include <langapi/mode.h>

#include "global_program.h"
#include <cegar/abstractor/predicates/build_equation.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/std_code.h>
#include <util/std_expr.h>

namespace
{

// counts the answers of the transition checks
class check_countert: public message_handlert
{
public:
  unsigned cached = 0, solved = 0;
  void print(unsigned, const std::string &message) override
  {
    if(message == "Transition is in cache")
      cached++;
    else if(message == "Transition is OK" || message == "Transition is spurious, refining")
      solved++;
  }
};

// the number of the last "Generated n cube(s)"
class generated_countert: public message_handlert
{
public:
  double models = 0;
  void print(unsigned, const std::string &message) override
  {
    if(message.rfind("Generated ", 0) == 0)
      models = std::stod(message.substr(10));
  }
};

exprt binary(const char *id, const typet &type, const exprt &a, const exprt &b)
{
  exprt e(id, type);
  e.copy_to_operands(a, b);
  return e;
}

// A program over the globals c::x0 ... in "main", its abstract twin.
struct programt: global_programt
{
  abstract_modelt abstract_model;

  explicit programt(unsigned variables): global_programt(variables) { }

  abstract_programt &abstract_body()
  {
    return abstract_model.goto_functions.function_map["main"].body;
  }

  // ends main and builds its abstract twin into abstract (programs do not
  // copy)
  void finish(abstract_modelt &abstract)
  {
    body().add_instruction(END_FUNCTION);
    body().update();
    std::ostringstream ignored;
    std::streambuf *old = std::cout.rdbuf(ignored.rdbuf());
    initial_abstractiont().build_control_flow(body(),
                                              abstract.goto_functions.function_map["main"].body);
    std::cout.rdbuf(old);
  }

  void finish() { finish(abstract_model); }
};

void transition_checks(benchmark::State &state)
{
  const unsigned n = unsigned(state.range(0));
  programt program(1);
  program.assign(program.x(0), binary("+", int_type(), program.x(0), program.number(1)));
  program.finish();

  predicatest predicates;
  for(unsigned i = 0; i < n; i++)
    predicates.lookup(equality_exprt(program.x(0), program.number(i)));

  const abstract_programt::targett body = program.abstract_body().instructions.begin();
  abstract_transition_relationt &relation = body->code.transition_relation;
  for(unsigned i = 0; i < n; i++)
  {
    relation.from_predicates.insert(i);
    relation.to_predicates.insert(i);
    relation.values[i] = static_cast<const exprt &>(get_nil_irep());
  }

  // x runs from 0 to n - 1 twice
  fail_infot fail_info;
  for(unsigned round = 0; round < 2; round++)
    for(unsigned i = 0; i < n; i++)
    {
      abstract_stept step(abstract_stept::STATE);
      step.pc = body;
      step.has_pc = true;
      step.predicate_values.assign(n, false);
      step.predicate_values[i] = true;
      fail_info.steps.push_back(step);
    }

  check_countert counter;
  loop_componentt::argst args(counter, program.ns, program.model);
  unsigned checks = 0;
  for(auto _ : state)
  {
    counter.cached = counter.solved = 0;
    refiner_wpt refiner(args);
    refiner.check_transitions(predicates, program.abstract_model, fail_info);
    checks += counter.cached + counter.solved;
  }
  state.counters["checks/s"] = benchmark::Counter(double(checks), benchmark::Counter::kIsRate);
  state.counters["hit rate"] = double(counter.cached) / double(counter.cached + counter.solved);
}

void image_satqe(benchmark::State &state)
{
  const unsigned k = unsigned(state.range(0));
  programt program(2);
  const goto_programt::targett c =
    program.assign(program.x(0), binary("+", int_type(), program.x(1), program.number(1)));
  program.finish();

  // bit i of y (before) and bit i of x (after)
  predicatest predicates;
  abstract_transition_relationt relation;
  for(unsigned i = 0; i < k / 2; i++)
  {
    const exprt mask = program.number(1l << i);
    for(unsigned v : {1u, 0u})
    {
      const exprt bit = binary("bitand", int_type(), program.x(v), mask);
      const unsigned nr =
        predicates.lookup(binary("notequal", bool_typet(), bit, program.number(0)));
      (v == 1 ? relation.from_predicates : relation.to_predicates).insert(nr);
    }
  }

  generated_countert generated;
  std::ostringstream dots;
  std::streambuf *old = std::cout.rdbuf(dots.rdbuf());
  for(auto _ : state)
  {
    symex_target_equationt equation(program.ns);
    std::vector<exprt> curr, next, wp;
    std::list<exprt> constraints;
    build_equation(program.ns, predicates, program.model, c, constraints, equation, curr, next, wp);
    relation.constraints.clear();
    predicate_image_satqe(&generated, curr, next, constraints, equation, program.ns, relation);
    dots.str("");
  }
  std::cout.rdbuf(old);

  // the constraint is a left-nested disjunction of the cubes
  unsigned cubes = 1;
  for(const exprt *e = &relation.constraints.front(); e->id() == "or"; e = &e->op0())
    cubes++;
  state.counters["models"] = generated.models;
  state.counters["cubes"] = cubes;
}

// counts the instructions abstracted
class counting_abstractort: public abstractor_wpt
{
public:
  using abstractor_wpt::abstractor_wpt;
  unsigned blocks = 0;
  void pred_abstract_block(goto_programt::const_targett c_pc, const predicatest &predicates,
                           abstract_transition_relationt &relation) override
  {
    blocks++;
    abstractor_wpt::pred_abstract_block(c_pc, predicates, relation);
  }
};

// 5,000 assignments x_a = x_b + c over ten variables, 50 predicates
struct wp_passt
{
  static const unsigned instructions = 5000;
  programt program{10};
  null_message_handlert null;
  loop_componentt::argst args{null, program.ns, program.model};
  predicatest predicates, with_new;

  wp_passt()
  {
    for(unsigned i = 0; i < instructions; i++)
      program.assign(program.x(i % 10),
                     binary("+", int_type(), program.x((i * 7 + 3) % 10), program.number(i % 4)));
    for(unsigned j = 0; j < 10; j++)
      for(long c = 0; c < 5; c++)
        predicates.lookup(binary(">", bool_typet(), program.x(j), program.number(c * 3)));
    with_new = predicates;
    with_new.lookup(binary("<", bool_typet(), program.x(0), program.number(-7)));
  }
};

void wp_pass(benchmark::State &state)
{
  const bool changed = state.range(0) != 0;
  wp_passt pass;
  counting_abstractort abstractor(pass.args);
  pass.program.finish(abstractor.abstract_model);
  abstractor.build_abstraction(pass.predicates);

  bool flip = false;
  abstractor.blocks = 0;
  unsigned passes = 0;
  for(auto _ : state)
  {
    if(changed)
    {
      // a set that differs from the last pass's: every instruction again
      flip = !flip;
      abstractor.build_abstraction(flip ? pass.with_new : pass.predicates);
    }
    else
    {
      unsigned i = 0;
      for(auto &a : abstractor.abstract_model.goto_functions.function_map["main"].body.instructions)
        if(i++ % (wp_passt::instructions / 50) == 0)
          a.code.re_abstract = true;
      abstractor.build_abstraction(pass.predicates);
    }
    passes++;
  }
  state.counters["blocks per pass"] = double(abstractor.blocks) / passes;
}

BENCHMARK(transition_checks)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(image_satqe)->DenseRange(4, 16, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(wp_pass)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
